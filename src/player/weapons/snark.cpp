// Snarks ("weapon_snark" throws them, "monster_snark" is one): small hostile creatures that hunt
// for 15 s, bite what they find (each bite adds to their final burst) and then burst.
#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "monsters/combat.h"
#include "monsters/sound_list.h"
#include "player/items/damage_accumulator.h"
#include "player/items/grenade.h"
#include "player/skill_data.h"
#include "player/weapons/weapon_common.h"

namespace {

constexpr int kDefaultAmmo = 5;
constexpr int kMaxCarry = 15;
constexpr int kFlags = kItemFlagLimitInWorld | kItemFlagExhaustible;
constexpr int kWeaponBit = WEAPON_SNARK;
constexpr float kThrowNear = 20;  // units: the throw's trace runs from here ...
constexpr float kThrowFar = 64;   // ... to here in front of the player
// Share of the trace from kThrowNear to kThrowFar that must be exceeded. The trace is 44 units
// long, so more than 11 units of it must be clear.
constexpr float kThrowRoom = 0.25f;
constexpr float kDuckRaise = 18;
constexpr float kThrowSpeed = 200;
constexpr int kVolume = 200;

enum SnarkAnimation : int {
  kIdle = 0,
  kFidgetFit = 1,
  kFidgetNip = 2,
  kHolster = 3,
  kDraw = 4,
  kThrow = 5,
};

// The snark.
constexpr float kLifeTime = 15;         // seconds to the burst
// Far beyond the 15 s life, so the hunt never falls due by itself; SuperBounceTouch brings it
// forward.
constexpr float kNoHuntYet = 1000000;   // seconds: no hunting before the first touch
constexpr float kHuntInterval = 2;      // seconds
constexpr float kTouchInterval = 0.1f;  // seconds between touch reactions
constexpr float kBiteInterval = 0.5f;   // seconds between bites
constexpr float kBounceSoundInterval = 0.5f;
constexpr float kSightRange = 512;
constexpr float kHuntSpeed = 300;
constexpr float kBlastRadiusPerDamage = 2.5f;
constexpr int kBloodColor = kBloodColorYellow;

constexpr const char* kHuntSounds[] = {"squeek/sqk_hunt1.wav", "squeek/sqk_hunt2.wav",
                                       "squeek/sqk_hunt3.wav"};

// Before this time no snark makes a bounce sound in multiplayer; every snark's spawn sets it.
float SnarkBounceSoundTime = 0;

const char* CallSound() {
  return weapons::RandomFloat(0, 1) > 0.5f ? "squeek/sqk_hunt3.wav" : "squeek/sqk_hunt2.wav";
}

}  // namespace

// Spawn installs two handlers that work as a pair. SuperBounceTouch bites, and by setting
// m_flNextHunt makes the next HuntThink steer at once; HuntThink finds an enemy, drives the snark
// at it and calls Killed when the life runs out. Killed does the burst, whatever the cause of
// death.
class CSqueakGrenade : public CGrenade {
 public:
  void Spawn() override;
  void Precache() override;
  int RelationshipClass() override;
  void Killed(EntityVars* attacker, int gib_mode) override;
  int GetBloodColor() override { return kBloodColor; }
  void Gib() override {
    EmitEntitySound(this, CHAN_VOICE, "common/bodysplat.wav", 0.75f, ATTN_NORM, 0, 200);
  }

  // Saved behaviours.
  void HuntThink();
  void SuperBounceTouch(CBaseEntity* other);

 private:
  // The thrower, kept after the owner field is cleared; the snark itself when gone.
  EntityVars* Thrower() {
    CBaseEntity* thrower = m_hOwner.Get();
    return thrower ? thrower->m_pVars : m_pVars;
  }

  // Set once in Spawn. It decides the time of the burst and, through the time left, the pitch of
  // the sounds.
  float m_flDie = 0;
  // Direction to the enemy when last seen, not a position; the snark keeps to it while the enemy
  // is out of sight.
  Vec3 m_vecTarget;
  float m_flNextHunt = 0;
  float m_flNextHit = 0;
  // Where the last hunt step left the snark, compared at the next one to tell whether it is stuck.
  Vec3 m_posPrev;
  EntityHandle m_hOwner;
  // Nonzero only while RelationshipClass is asking the enemy, so it needs no place in the save
  // table.
  int m_iClassCache = 0;  // the class answer in progress

 public:
  SAVE_TABLE(CSqueakGrenade, CGrenade, TIME_FIELD(m_flDie), FIELD(m_vecTarget),
             TIME_FIELD(m_flNextHunt), TIME_FIELD(m_flNextHit), POSITION_FIELD(m_posPrev),
             FIELD(m_hOwner));
};

// PrimaryFire creates a monster_snark and leaves a mark in m_fThrewSnark. The next Idle that is
// due sees the mark and either draws another snark or, with the stock gone, retires the weapon.
// The snark itself then lives on without the weapon.
class CSnarkWeapon : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  void Precache() override;
  int FillItemInfo(ItemInfo* info) override;
  int Deploy() override;
  void Holster(int skip_local) override;
  int HudSlot() override { return 5; }
  void PrimaryFire() override;
  void SecondaryFire() override {}
  void Idle() override;

 private:
  int Stock() const { return weapons::AmmoStock(m_pPlayer, m_iPrimaryAmmoType); }

  int m_fThrewSnark = 0;
};

// CSnarkWeapon

void CSnarkWeapon::Spawn() {
  weapons::SpawnInWorld(*this, WEAPON_SNARK, "models/w_sqknest.mdl", kDefaultAmmo);
  // The nest lives.
  m_pVars->sequence = 1;
  m_pVars->animtime = g_globals->time;
  m_pVars->framerate = 1.0f;
}

void CSnarkWeapon::Precache() {
  weapons::PrecacheModels({"models/w_sqknest.mdl", "models/v_squeak.mdl", "models/p_squeak.mdl"});
  g_engine.PrecacheSound("squeek/sqk_hunt2.wav");
  g_engine.PrecacheSound("squeek/sqk_hunt3.wav");
  UTIL_PrecacheOther("monster_snark");
}

int CSnarkWeapon::FillItemInfo(ItemInfo* info) {
  *info =
      ItemInfo{4, 3, "Snarks", kMaxCarry, nullptr, -1, ClassName(), -1, WEAPON_SNARK, kFlags, 5};
  return 1;
}

int CSnarkWeapon::Deploy() {
  EmitEntitySound(this, CHAN_VOICE, CallSound(), 1.0f, ATTN_NORM, 0, 100);
  m_pPlayer->m_iWeaponVolume = kVolume;
  return DeployWithModels("models/v_squeak.mdl", "models/p_squeak.mdl", kDraw, "squeak", 0);
}

void CSnarkWeapon::Holster(int /*skip_local*/) {
  m_pPlayer->m_flNextAttack = g_globals->time + 0.5f;
  // With snarks left this is a plain holster. Without, the weapon bit goes and the item is
  // destroyed by a think 0.1 s later, after this method has ended.
  if (Stock() > 0) {
    PlayViewAnimation(kHolster);
    EmitEntitySound(m_pPlayer, CHAN_WEAPON, "common/null.wav", 1.0f, ATTN_NORM, 0, 100);
  } else {
    m_pPlayer->m_pVars->weapons &= ~(1 << kWeaponBit);
    SetThink<&CBasePlayerItem::DestroyItem>();
    m_pVars->nextthink = g_globals->time + 0.1f;
  }
}

void CSnarkWeapon::PrimaryFire() {
  if (Stock() <= 0) return;
  CBasePlayer* player = m_pPlayer;
  EntityVars& vars = *player->m_pVars;
  const float now = g_globals->time;
  // Must come before Forward, which reads the vectors computed here.
  weapons::ComputeViewVectors(player, false);
  const Vec3 forward = weapons::Forward();
  Vec3 base = vars.origin;
  // A ducked player's origin lies lower, so the trace start is raised to make up for it.
  if (vars.flags & kFlagDucking) base.z += kDuckRaise;

  // Room in front for the snark: more than a quarter of the way clear.
  TraceResult trace;
  UTIL_TraceLine(base + forward * kThrowNear, base + forward * kThrowFar, kTraceHitMonsters,
                 nullptr, &trace);
  // Nothing has changed yet, so a blocked throw costs no snark and no delay. A trace that starts
  // inside something is refused as well.
  if (trace.all_solid || trace.start_solid || trace.fraction <= kThrowRoom) return;

  PlayViewAnimation(kThrow);
  player->SetPlayerAnimation(PLAYER_ATTACK1);
  // The snark appears where the trace ended, at most 64 units ahead. The player's slot becomes its
  // owner, which Spawn turns into a lasting handle.
  if (CBaseEntity* snark =
          CBaseEntity::Create("monster_snark", trace.end_pos, vars.v_angle, player->Slot())) {
    snark->m_pVars->velocity = forward * kThrowSpeed + vars.velocity;
  }
  EmitEntitySound(this, CHAN_VOICE, CallSound(), 1.0f, ATTN_NORM, 0, 105);
  player->m_iWeaponVolume = kVolume;
  weapons::UseAmmo(player, m_iPrimaryAmmoType, 1);
  m_fThrewSnark = 1;
  // The next throw is possible after 0.3 s, but the draw animation waits for the idle time, so
  // quick throws follow one another without it.
  m_flNextPrimaryAttack = now + 0.3f;
  m_flTimeWeaponIdle = now + 1.0f;
}

void CSnarkWeapon::Idle() {
  const float now = g_globals->time;
  if (m_flTimeWeaponIdle > now) return;
  if (m_fThrewSnark) {
    // Cleared first, so the draw or the retirement happens once for a run of throws.
    m_fThrewSnark = 0;
    if (Stock() <= 0) {
      Retire();
      return;
    }
    PlayViewAnimation(kDraw);
    m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
    return;
  }
  static constexpr weapons::IdleChoice kIdles[] = {
      {0.75f, kIdle, 3.75f}, {0.875f, kFidgetFit, 4.375f}, {1.0f, kFidgetNip, 5.0f}};
  weapons::PlayIdleChoice(*this, weapons::RandomFloat(0, 1), kIdles);
}

// CSqueakGrenade

void CSqueakGrenade::Spawn() {
  Precache();
  EntityVars& vars = *m_pVars;
  const float now = g_globals->time;
  vars.movetype = MOVETYPE_BOUNCE;
  vars.solid = SOLID_BBOX;
  g_engine.SetModel(Slot(), "models/w_squeak.mdl");
  // The box starts at the origin's height and reaches 8 units up, so the origin sits at the
  // snark's feet.
  UTIL_SetSize(&vars, Vec3{-4, -4, 0}, Vec3{4, 4, 8});
  UTIL_SetOrigin(&vars, vars.origin);
  SetTouch<&CSqueakGrenade::SuperBounceTouch>();
  SetThink<&CSqueakGrenade::HuntThink>();
  vars.nextthink = now + 0.1f;
  m_flNextHunt = now + kNoHuntYet;
  vars.flags |= kFlagMonster;
  vars.takedamage = DAMAGE_AIM;
  vars.health = gSkillData.snark_health;
  vars.gravity = 0.5f;
  vars.friction = 0.5f;
  // The burst starts at one unit of pop damage; each bite adds another.
  vars.dmg = gSkillData.snark_dmg_pop;
  m_flFieldOfView = 0;
  m_flDie = now + kLifeTime;
  // The owner field is cleared at the first touch of anything else, so the thrower is also kept in
  // a handle, which gives null once the thrower is gone.
  if (CBaseEntity* owner = weapons::LiveEntity(vars.owner)) m_hOwner.Set(owner);
  SnarkBounceSoundTime = now;
  vars.sequence = 3;
  // Has to follow the change of sequence, whose data it loads.
  ReloadSequenceInfo();
}

void CSqueakGrenade::Precache() {
  g_engine.PrecacheModel("models/w_squeak.mdl");
  weapons::PrecacheSounds({"squeek/sqk_blast1.wav", "common/bodysplat.wav", "squeek/sqk_die1.wav",
                           "squeek/sqk_hunt1.wav", "squeek/sqk_hunt2.wav", "squeek/sqk_hunt3.wav",
                           "squeek/sqk_deploy1.wav"});
}

int CSqueakGrenade::RelationshipClass() {
  // A snark hunting a snark would ask forever: the answer in progress stands.
  if (m_iClassCache != 0) return m_iClassCache;
  CBaseEntity* enemy = m_hEnemy.Get();
  if (!enemy) return CLASS_ALIEN_BIOWEAPON;
  // Two snarks hunting each other: the first asks the second, which asks the first and gets
  // CLASS_INSECT. That matches no case below, so the second answers CLASS_ALIEN_BIOWEAPON, and so
  // does the first.
  m_iClassCache = CLASS_INSECT;
  const int enemy_class = enemy->RelationshipClass();
  m_iClassCache = 0;
  // A snark that hunts a player or one of these humans counts as alien military for as long as
  // that enemy stands.
  if (enemy_class == CLASS_PLAYER || enemy_class == CLASS_HUMAN_PASSIVE ||
      enemy_class == CLASS_HUMAN_MILITARY) {
    return CLASS_ALIEN_MILITARY;
  }
  return CLASS_ALIEN_BIOWEAPON;
}

void CSqueakGrenade::Killed(EntityVars* attacker, int /*gib_mode*/) {
  EntityVars& vars = *m_pVars;
  vars.model = StringHandle{};
  // The entity has to outlive this call, so it goes by a think 0.1 s later.
  SetThink<&CBaseEntity::SUB_Remove>();
  vars.nextthink = g_globals->time + 0.1f;
  ClearTouch();
  // Set before the blast, which is centred on the snark itself, so that its own damage cannot kill
  // it a second time.
  vars.takedamage = DAMAGE_NO;
  EmitEntitySound(this, CHAN_ITEM, "squeek/sqk_blast1.wav", 1.0f, 0.5f, 0, 100);
  InsertSound(bits_SOUND_COMBAT, vars.origin, 512, 3.0f);
  UTIL_BloodSpray(vars.origin, Vec3{}, GetBloodColor(), 80);

  EntityVars* thrower = Thrower();
  // Damage and radius grow together. With a pop damage of 5, a snark that has bitten three times
  // holds 20 and reaches 50 units.
  ApplyBlastDamage(vars.origin, &vars, thrower, vars.dmg, vars.dmg * kBlastRadiusPerDamage, 0,
                   DMG_BLAST);
  // The thrower gets the credit for what the burst kills.
  CBaseEntity* owner = m_hOwner.Get();
  vars.owner = owner ? owner->Slot() : nullptr;
  CBaseMonster::Killed(attacker, GIB_ALWAYS);
}

void CSqueakGrenade::HuntThink() {
  EntityVars& vars = *m_pVars;
  const float now = g_globals->time;
  if (!InsideWorldBounds()) {
    ClearTouch();
    // Outside the world it just disappears, without a burst.
    UTIL_MarkForRemoval(this);
    return;
  }
  AdvanceFrame();
  // Set before the life check, because Killed puts its own think and time in place of these.
  vars.nextthink = now + 0.1f;

  if (now >= m_flDie) {
    LastAttackDirection = vars.velocity.Normalize();
    // Below zero, so the snark counts as dead when it is killed by its own clock.
    vars.health = -1;
    Killed(&vars, GIB_NORMAL);
    return;
  }

  if (vars.waterlevel != 0) {
    // Swims up.
    if (vars.movetype == MOVETYPE_BOUNCE) vars.movetype = MOVETYPE_FLY;
    // From rest the rise goes 8, 15.2, 21.68 units a second over successive thinks and tends to
    // 80, if nothing else acts on it.
    vars.velocity *= 0.9f;
    vars.velocity.z += 8;
  } else {
    vars.movetype = MOVETYPE_BOUNCE;
  }

  // Everything above runs every 0.1 s. The steering below runs every 2 s, or at the next think
  // after a touch.
  if (now < m_flNextHunt) return;
  m_flNextHunt = now + kHuntInterval;

  UTIL_ComputeBasisVectors(vars.angles);
  CBaseEntity* enemy = m_hEnemy.Get();
  // A living enemy is kept, even out of sight; a new one is looked for only when it is dead or
  // gone.
  if (!enemy || !enemy->IsAlive()) {
    Look(int(kSightRange));
    enemy = BestVisibleEnemy();
    m_hEnemy.Set(enemy);
  }

  const float left = m_flDie - now;
  // A last squeal shortly before the burst, given only when a hunt step falls inside this window.
  if (left >= 0.3f && left <= 0.5f) {
    EmitEntitySound(this, CHAN_VOICE, "squeek/sqk_die1.wav", 1.0f, ATTN_NORM, 0,
                    100 + weapons::RandomInt(0, 63));
    InsertSound(bits_SOUND_COMBAT, vars.origin, 256, 0.25f);
  }

  if (enemy) {
    if (IsEntityVisible(enemy)) m_vecTarget = (enemy->EyePosition() - vars.origin).Normalize();
    // Turns sharply when fast: at 300 units a second the factor is 50 / 310, so about 48 of the
    // old speed stay beside 300 toward the enemy. At rest it would be 5 and is capped at 1.2. The
    // 10 keeps the divisor above zero.
    float adjust = 50 / (vars.velocity.Length() + 10);
    if (adjust > 1.2f) adjust = 1.2f;
    vars.velocity = vars.velocity * adjust + m_vecTarget * kHuntSpeed;
  }

  if (vars.flags & kFlagOnGround) {
    vars.avelocity = Vec3{};
  } else if (vars.avelocity.IsZero()) {
    vars.avelocity.x = weapons::RandomFloat(-100, 100);
    vars.avelocity.z = weapons::RandomFloat(-100, 100);
  }

  // Stuck: a random shove.
  if ((vars.origin - m_posPrev).Length() < 1) {
    vars.velocity.x = weapons::RandomFloat(-100, 100);
    vars.velocity.y = weapons::RandomFloat(-100, 100);
  }
  m_posPrev = vars.origin;

  // The snark faces where it is going. Pitch and roll are cleared, so it stays level on a steep
  // path.
  vars.angles = UTIL_AnglesOfVector(vars.velocity);
  vars.angles.x = 0;
  vars.angles.z = 0;
}

void CSqueakGrenade::SuperBounceTouch(CBaseEntity* other) {
  EntityVars& vars = *m_pVars;
  const float now = g_globals->time;
  // Until it has touched something else, the snark passes over its thrower, beside whom it was
  // created.
  if (vars.owner && other && other->Slot() == vars.owner) return;
  // From now on it can bite its thrower too.
  vars.owner = nullptr;
  vars.angles.x = 0;
  vars.angles.z = 0;
  // Contact can repeat many times a second; only one touch in 0.1 s gets a reaction.
  if (now < m_flNextHit) return;

  // The sounds rise as the burst nears.
  const int pitch = SaturatingInt(155 - 60 * ((m_flDie - now) / kLifeTime));

  TraceResult trace;
  // The bite needs to know where it landed, so it uses the engine's last trace, and only if that
  // trace hit the same entity.
  UTIL_CopyLastTrace(&trace);
  // Comparing model indexes keeps snarks from biting each other.
  if (other && other->m_pVars->takedamage != DAMAGE_NO && m_flNextAttack < now &&
      trace.hit_entity == other->Slot() && other->m_pVars->modelindex != vars.modelindex) {
    // Collects this bite alone: the pending damage is emptied, filled by the hit and then applied,
    // with the thrower as the attacker.
    ResetPendingDamage();
    other->TakeTraceHit(&vars, gSkillData.snark_dmg_bite, g_globals->forward, &trace, DMG_SLASH);
    ApplyPendingDamage(&vars, Thrower());
    vars.dmg += gSkillData.snark_dmg_pop;
    // The pitch is 95 with 15 s left, 125 with 7.5 s left and 155 at the end.
    EmitEntitySound(this, CHAN_WEAPON, "squeek/sqk_deploy1.wav", 1.0f, ATTN_NORM, 0, pitch);
    m_flNextAttack = now + kBiteInterval;
  }

  m_flNextHit = now + kTouchInterval;
  // Makes the hunt due at the next think. The first touch after the throw starts the hunting this
  // way.
  m_flNextHunt = now;

  // The time is shared by all snarks, so in multiplayer a crowd of them makes one bounce noise per
  // half second. The bite above is not held back by it.
  if (weapons::IsMultiplayer() && now < SnarkBounceSoundTime) return;
  if (!(vars.flags & kFlagOnGround)) {
    float r = weapons::RandomFloat(0, 1);
    const char* sample = r <= 0.33f ? kHuntSounds[0] : r <= 0.66f ? kHuntSounds[1] : kHuntSounds[2];
    EmitEntitySound(this, CHAN_VOICE, sample, 1.0f, ATTN_NORM, 0, pitch);
    InsertSound(bits_SOUND_COMBAT, vars.origin, 256, 0.25f);
  } else {
    // On the ground no sample plays; only the sound list gets an entry, with a smaller volume and
    // a shorter life than for a bounce in the air.
    InsertSound(bits_SOUND_COMBAT, vars.origin, 100, 0.1f);
  }
  SnarkBounceSoundTime = now + kBounceSoundInterval;
}

ENTITY_FACTORY(weapon_snark, CSnarkWeapon)
ENTITY_FACTORY(monster_snark, CSqueakGrenade)
EXPORT_THINK(CSqueakGrenade, HuntThink)
EXPORT_TOUCH(CSqueakGrenade, SuperBounceTouch)
