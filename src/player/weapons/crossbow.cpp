// The crossbow ("weapon_crossbow") and its bolt ("crossbow_bolt"). One primary fire spends one
// bolt of the clip and launches three; each bolt in flight lets a snark go every 0.1 s, sticks in
// walls, hurts what it hits and, in multiplayer, bursts just after. Zoomed in multiplayer the
// crossbow strikes at once instead.
#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/temp_entity.h"
#include "monsters/combat.h"
#include "player/items/damage_accumulator.h"
#include "player/items/player_item.h"
#include "player/skill_data.h"
#include "player/weapons/weapon_common.h"

namespace {

// Primary fire picks one of two shots: three bolt entities, or a trace that hurts its target at
// once and leaves a bolt only as a mark. Both spend a single round through PlayShot, which also
// picks the sound and animation from what is left in the clip. CreateBolt returns a bolt that is
// already spawned, with touch and think set, and the firing method then places it and adjusts it.
// In flight, BubbleThink repeats until BoltTouch ends it; in multiplayer BoltTouch then hands over
// to ExplodeThink. Zoom is a toggle in SecondaryFire that Holster and Reload also use to zoom out.
constexpr int kClipSize = 5;
constexpr int kDefaultAmmo = 5;
constexpr int kMaxCarry = 50;
constexpr float kCycle = 0.75f;       // seconds between shots
constexpr float kReloadDelay = 4.5f;  // seconds
constexpr float kZoomDelay = 1.0f;    // seconds between zoom toggles
constexpr int kZoomedFov = 20;        // degrees
constexpr int kVolume = 200;
constexpr float kSideOffset = 25;     // units along the world x axis
constexpr float kSidePitch = 0.175f;  // degrees
constexpr float kSideSpread = 0.175f;
constexpr float kBoltSpeed = 2000;
constexpr float kBoltSpeedInWater = 1000;
constexpr float kSpin = 10;  // degrees a second of the middle bolt
constexpr float kKick = 2;   // degrees of punch
constexpr float kInstantDamage = 120;
constexpr float kInstantStickTime = 5;  // seconds a missed instant bolt stays in the world

// The loaded and empty variants are chosen by whether m_iClip is nonzero, and the values are
// sequence numbers of the view model.
enum CrossbowAnimation : int {
  kIdleLoaded = 0,
  kIdleEmpty = 1,
  kFidgetLoaded = 2,
  kFidgetEmpty = 3,
  kFire = 4,
  kFireLast = 6,
  kReloadAnimation = 7,
  kDrawLoaded = 8,
  kDrawEmpty = 9,
  kHolsterLoaded = 10,
  kHolsterEmpty = 11,
};

// The bolt.
constexpr float kFirstReleaseDelay = 0.2f;  // seconds from launch to the first snark
// Each BubbleThink schedules the next, so a bolt launched at 10.0 releases at 10.2, 10.3, 10.4 and
// so on until it touches something.
constexpr float kReleaseInterval = 0.1f;    // seconds between snarks
constexpr float kSnarkOffset = 16;
constexpr float kStuckBackOff = 12;  // units the bolt backs out of a wall
constexpr float kStuckTime = 10;     // seconds a stuck bolt stays
constexpr float kBurstDelay = 0.1f;  // seconds from a multiplayer impact to the burst
constexpr float kBurstDamage = 40;
constexpr float kBurstRadius = 128;
constexpr int kBurstScale = 10;

constexpr const char* kBodyHits[] = {"weapons/xbow_hitbod1.wav", "weapons/xbow_hitbod2.wav"};

}  // namespace

// The projectile; never made from a map, and named "bolt" once made.
class CCrossbowBolt : public CBaseEntity {
 public:
  void Spawn() override;
  void Precache() override;

  // Saved behaviours.
  void BoltTouch(CBaseEntity* other);
  void BubbleThink();
  void ExplodeThink();

  // Returns null when no entity can be made, so callers must check.
  static CCrossbowBolt* CreateBolt();
};

class CCrossbowWeapon : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  void Precache() override;
  int GiveToPlayer(CBasePlayer* player) override {
    return weapons::GiveWithPickupNotice(*this, player);
  }
  int FillItemInfo(ItemInfo* info) override;
  int Deploy() override;
  void Holster(int skip_local) override;
  int HudSlot() override { return 3; }
  void PrimaryFire() override;
  void SecondaryFire() override;
  void Reload() override;
  void Idle() override;

 private:
  void FireTripleBolt();
  void FireInstantBolt();
  // The fire and reload sounds and the fire animation of a shot.
  void PlayShot();
  // Counts the bolts carried outside the clip.
  int Stock() const { return weapons::AmmoStock(m_pPlayer, m_iPrimaryAmmoType); }
  void PlayBowSound(int channel, const char* sample) {
    // One draw to a statement: the order of a call's arguments is the compiler's choice.
    const float volume = weapons::RandomFloat(0.95f, 1.0f);
    const int pitch = 93 + weapons::RandomInt(0, 15);
    EmitEntitySound(m_pPlayer, channel, sample, volume, ATTN_NORM, 0, pitch);
  }

  // Kept in step with the player's m_iFOV: SecondaryFire changes the two together.
  int m_fZoomed = 0;
};

// CCrossbowWeapon

void CCrossbowWeapon::Spawn() {
  weapons::SpawnInWorld(*this, WEAPON_CROSSBOW, "models/w_crossbow.mdl", kDefaultAmmo);
}

void CCrossbowWeapon::Precache() {
  weapons::PrecacheModels(
      {"models/w_crossbow.mdl", "models/v_crossbow.mdl", "models/p_crossbow.mdl"});
  g_engine.PrecacheSound("weapons/xbow_fire1.wav");
  g_engine.PrecacheSound("weapons/xbow_reload1.wav");
  // Loads the bolt's models and sounds along with the weapon, because the engine refuses new
  // precaches once the map is running and bolts are first made when fired.
  UTIL_PrecacheOther("crossbow_bolt");
}

int CCrossbowWeapon::FillItemInfo(ItemInfo* info) {
  *info = ItemInfo{2,           2,         "bolts",         kMaxCarry, nullptr, -1,
                   ClassName(), kClipSize, WEAPON_CROSSBOW, 0,         10};
  return 1;
}

int CCrossbowWeapon::Deploy() {
  return DeployWithModels("models/v_crossbow.mdl", "models/p_crossbow.mdl",
                          m_iClip ? kDrawLoaded : kDrawEmpty, "bow", 0);
}

void CCrossbowWeapon::Holster(int /*skip_local*/) {
  // Drops a reload in progress, so it is not completed after the weapon is put away.
  m_fReloading = 0;
  // SecondaryFire is a toggle, so the test matters: without it, holstering an unzoomed crossbow
  // would zoom the player in.
  if (m_fZoomed) SecondaryFire();
  m_pPlayer->m_flNextAttack = g_globals->time + 0.5f;
  PlayViewAnimation(m_iClip ? kHolsterLoaded : kHolsterEmpty);
}

void CCrossbowWeapon::PrimaryFire() {
  // Both conditions are needed; zoomed in single player, the crossbow still launches three bolts.
  if (m_fZoomed && weapons::IsMultiplayer()) {
    FireInstantBolt();
  } else {
    FireTripleBolt();
  }
}

void CCrossbowWeapon::PlayShot() {
  m_pPlayer->m_iWeaponVolume = kVolume;
  // Callers check for an empty clip first, or the count would go below zero. What follows looks at
  // the rounds left after this shot.
  --m_iClip;
  PlayBowSound(CHAN_WEAPON, "weapons/xbow_fire1.wav");
  // Going from 5 to 4 plays the reload sound and kFire. Going from 1 to 0 plays kFireLast if the
  // stock is empty too, and no view animation if bolts remain in stock.
  if (m_iClip) {
    PlayBowSound(CHAN_ITEM, "weapons/xbow_reload1.wav");
    PlayViewAnimation(kFire);
  } else if (Stock() == 0) {
    PlayViewAnimation(kFireLast);
  }
}

void CCrossbowWeapon::FireTripleBolt() {
  if (m_iClip <= 0) {
    EmptyClick();
    return;
  }
  CBasePlayer* player = m_pPlayer;
  EntityVars& vars = *player->m_pVars;
  const float now = g_globals->time;
  PlayShot();
  player->SetPlayerAnimation(PLAYER_ATTACK1);

  Vec3 aim = vars.v_angle + vars.punchangle;
  // The basis vectors come from the unchanged aim. The pitch is negated only afterwards, for the
  // bolt's model angles, whose pitch runs the other way from the view's.
  UTIL_ComputeBasisVectors(aim);
  aim.x = -aim.x;
  const Vec3 source = player->GunPosition() - weapons::Up() * 2;
  // Copied before the loop, so all three bolts use the same direction even if the shared view
  // vectors change meanwhile.
  const Vec3 direction = weapons::Forward();
  const bool in_water = weapons::HeadUnderWater(player);
  const float speed = in_water ? kBoltSpeedInWater : kBoltSpeed;

  // Offset and spread lie along the world x axis whichever way the player faces. The spread is
  // added before the speed is applied, so 0.175 becomes 350 units a second sideways in air and 175
  // under water.
  struct Launch {
    Vec3 offset;
    float pitch;
    Vec3 spread;
  };
  const Launch launches[] = {
      {Vec3{}, 0, Vec3{}},
      {Vec3{kSideOffset, 0, 0}, kSidePitch, Vec3{kSideSpread, 0, 0}},
      {Vec3{-kSideOffset, 0, 0}, -kSidePitch, Vec3{-kSideSpread, 0, 0}},
  };
  for (const Launch& launch : launches) {
    CCrossbowBolt* bolt = CCrossbowBolt::CreateBolt();
    // A bolt that cannot be made is skipped and the others still fly; the round is already spent.
    if (!bolt) continue;
    EntityVars& b = *bolt->m_pVars;
    UTIL_SetOrigin(&b, source + launch.offset);
    b.angles = aim;
    // This turns only the model; the path comes from the velocity below.
    b.angles.x += launch.pitch;
    // BoltTouch and ExplodeThink credit the damage to this owner, and the engine does not let a
    // projectile collide with its owner.
    b.owner = player->Slot();
    b.velocity = (direction + launch.spread) * speed;
    b.speed = speed;
    // A pitch of exactly 0 marks the middle bolt, the only one that spins.
    if (launch.pitch == 0) b.avelocity.z = kSpin;
  }

  weapons::WarnWhenDry(player, m_iClip, Stock());
  m_flNextPrimaryAttack = m_flNextSecondaryAttack = now + kCycle;
  // Empty, the idle time is a fixed time long past, so Idle runs at the next frame.
  m_flTimeWeaponIdle = m_iClip ? now + 5.0f : kCycle;
  // Applied after the aim was read, so the kick affects later shots only.
  vars.punchangle.x -= kKick;
}

void CCrossbowWeapon::FireInstantBolt() {
  const float now = g_globals->time;
  // Set before the clip is checked, so clicks on an empty clip are also 0.75 s apart.
  m_flNextPrimaryAttack = now + kCycle;
  if (m_iClip <= 0) {
    EmptyClick();
    return;
  }
  CBasePlayer* player = m_pPlayer;
  EntityVars& vars = *player->m_pVars;
  PlayShot();
  player->SetPlayerAnimation(PLAYER_ATTACK1);

  UTIL_ComputeBasisVectors(vars.v_angle + vars.punchangle);
  const Vec3 forward = weapons::Forward();
  const Vec3 source = player->GunPosition() - weapons::Up() * 2;
  TraceResult trace;
  UTIL_TraceLine(source, source + forward * weapons::kHitscanRange, kTraceHitMonsters,
                 player->Slot(), &trace);

  CBaseEntity* struck = weapons::LiveEntity(trace.hit_entity);
  if (struck && struck->m_pVars->takedamage != DAMAGE_NO) {
    EmitEntitySound(struck, CHAN_BODY, weapons::AnyOf(kBodyHits), 1.0f, ATTN_NORM, 0, 100);
    // The order is reset, hit, apply: the hit's damage is gathered first and dealt by
    // ApplyPendingDamage, and the reset keeps earlier hits out of it.
    ResetPendingDamage();
    struck->TakeTraceHit(&vars, kInstantDamage, forward, &trace, DMG_BULLET | DMG_NEVERGIB);
    ApplyPendingDamage(m_pVars, &vars);
    // A target that takes damage gets no bolt; the code below is for everything else.
    return;
  }

  CCrossbowBolt* bolt = CCrossbowBolt::CreateBolt();
  if (!bolt) return;
  EntityVars& b = *bolt->m_pVars;
  // Placed 10 units short of the impact so that the model shows outside the surface.
  UTIL_SetOrigin(&b, trace.end_pos - forward * 10);
  b.angles = UTIL_AnglesOfVector(forward);
  b.solid = SOLID_NOT;
  // CreateBolt has already set touch and think through Spawn. Replacing them here makes this bolt
  // a mere mark that neither hurts nor releases snarks.
  bolt->ClearTouch();
  bolt->SetThink<&CBaseEntity::SUB_Remove>();
  EmitEntitySound(bolt, CHAN_WEAPON, "weapons/xbow_hit1.wav", weapons::RandomFloat(0.95f, 1.0f),
                  ATTN_NORM, 0, 100);
  if (UTIL_ContentsAt(trace.end_pos) != kContentsWater) UTIL_Sparks(trace.end_pos);
  const bool world = struck && struck->EntityIndex() == 0;
  // Entity 0 is the world: there the bolt stays 5 s. On anything else, or when nothing was struck,
  // it is due for removal at once.
  b.nextthink = now + (world ? kInstantStickTime : 0);
}

void CCrossbowWeapon::SecondaryFire() {
  if (m_fZoomed) {
    // A field of view of 0 means the player's normal view.
    m_pPlayer->m_iFOV = 0;
    m_fZoomed = 0;
  } else {
    m_pPlayer->m_iFOV = kZoomedFov;
    m_fZoomed = 1;
  }
  m_flNextSecondaryAttack = g_globals->time + kZoomDelay;
}

void CCrossbowWeapon::Reload() {
  // Runs even when the reload below does not start, so the reload key always ends a zoom.
  if (m_fZoomed) SecondaryFire();
  // The sound plays only if a reload really began.
  if (ReloadFromStock(kClipSize, kReloadAnimation, kReloadDelay)) {
    PlayBowSound(CHAN_ITEM, "weapons/xbow_reload1.wav");
  }
}

void CCrossbowWeapon::Idle() {
  // The aim is only refreshed; its direction is not used.
  m_pPlayer->AutoaimDirection(weapons::kAutoaimCone2Degrees);
  ArmEmptyClick();
  const float now = g_globals->time;
  if (m_flTimeWeaponIdle > now) return;
  // Three times in four this plays the plain idle and waits 10 to 15 s; otherwise it fidgets and
  // looks again after about 3 s.
  if (weapons::RandomFloat(0, 1) <= 0.75f) {
    PlayViewAnimation(m_iClip ? kIdleLoaded : kIdleEmpty);
    m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
  } else if (m_iClip) {
    PlayViewAnimation(kFidgetLoaded);
    m_flTimeWeaponIdle = now + 3.0f;
  } else {
    PlayViewAnimation(kFidgetEmpty);
    m_flTimeWeaponIdle = now + 2.6666666666666665f;
  }
}

// CCrossbowBolt

CCrossbowBolt* CCrossbowBolt::CreateBolt() {
  CCrossbowBolt* bolt = ConstructEntity<CCrossbowBolt>(nullptr);
  if (!bolt) return nullptr;
  bolt->m_pVars->classname = LiteralHandle("bolt");
  // Spawn leaves the bolt wherever its origin stands, so the caller must move it and, if it is to
  // fly, give it a velocity.
  bolt->Spawn();
  return bolt;
}

void CCrossbowBolt::Spawn() {
  Precache();
  // Gravity does not act on MOVETYPE_FLY, so the bolt keeps its launch velocity until it touches
  // something.
  m_pVars->movetype = MOVETYPE_FLY;
  m_pVars->solid = SOLID_BBOX;
  m_pVars->gravity = 0.5f;
  g_engine.SetModel(Slot(), "models/crossbow_bolt.mdl");
  UTIL_SetOrigin(m_pVars, m_pVars->origin);
  // A box of zero size makes the bolt collide as a point.
  UTIL_SetSize(m_pVars, Vec3{}, Vec3{});
  SetTouch<&CCrossbowBolt::BoltTouch>();
  SetThink<&CCrossbowBolt::BubbleThink>();
  m_pVars->nextthink = g_globals->time + kFirstReleaseDelay;
}

void CCrossbowBolt::Precache() {
  g_engine.PrecacheModel("models/crossbow_bolt.mdl");
  weapons::PrecacheSounds({"weapons/xbow_hitbod1.wav", "weapons/xbow_hitbod2.wav",
                           "weapons/xbow_fly1.wav", "weapons/xbow_hit1.wav", "fvox/beep.wav"});
  g_engine.PrecacheModel("sprites/streak.spr");
}

void CCrossbowBolt::BubbleThink() {
  EntityVars& vars = *m_pVars;
  // Along the last forward vector that anything computed.
  CBaseEntity::Create("monster_snark",
                      vars.origin + vars.view_ofs + g_globals->forward * kSnarkOffset, vars.v_angle,
                      vars.owner);
  EmitEntitySound(
      this, CHAN_VOICE,
      weapons::RandomFloat(0, 1) <= 0.5f ? "squeek/sqk_hunt2.wav" : "squeek/sqk_hunt3.wav", 1.0f,
      ATTN_NORM, 0, 105);
  // A think runs once for each time set, so without this line the bolt would release a single
  // snark.
  vars.nextthink = g_globals->time + kReleaseInterval;
  // In water the bubbles cover the last 0.1 s of flight, which is 100 units at 1000 units a second
  // and matches the think interval.
  if (vars.waterlevel != 0) UTIL_BubbleLine(vars.origin - vars.velocity * 0.1f, vars.origin, 1);
}

void CCrossbowBolt::BoltTouch(CBaseEntity* other) {
  EntityVars& vars = *m_pVars;
  const float now = g_globals->time;
  // Clearing both first means one impact counts once and the snarks stop; the branches below set a
  // new think where one is needed.
  ClearTouch();
  ClearThink();

  if (other && other->m_pVars->takedamage != DAMAGE_NO) {
    TraceResult trace;
    // Copies the engine's trace of this very impact, before any later trace can overwrite it.
    UTIL_CopyLastTrace(&trace);
    // A shooter who is gone leaves the bolt as the attacker.
    EntityVars* attacker = weapons::LiveOwnerVars(vars.owner);
    if (!attacker) attacker = &vars;
    // A bolt at rest has no direction to normalize, so straight up stands in.
    const Vec3 direction = vars.velocity.IsZero() ? Vec3{0, 0, 1} : vars.velocity.Normalize();
    ResetPendingDamage();
    // Players and other targets take their damage from separate skill values, and a hit on a
    // player does not carry DMG_BULLET.
    if (other->IsPlayer()) {
      other->TakeTraceHit(attacker, gSkillData.plr_xbow_bolt_client, direction, &trace,
                          DMG_NEVERGIB);
    } else {
      other->TakeTraceHit(attacker, gSkillData.plr_xbow_bolt_monster, direction, &trace,
                          DMG_BULLET | DMG_NEVERGIB);
    }
    ApplyPendingDamage(&vars, attacker);
    // Cleared only after the direction was taken from it.
    vars.velocity = Vec3{};
    EmitEntitySound(this, CHAN_WEAPON, weapons::AnyOf(kBodyHits), 1.0f, ATTN_NORM, 0, 100);
    // In single player the bolt ends here. In multiplayer it goes on to the burst set at the end
    // of the method.
    if (!weapons::IsMultiplayer()) {
      Killed(&vars, GIB_NEVER);
      return;
    }
  } else {
    const float volume = weapons::RandomFloat(0.95f, 1.0f);
    const int pitch = 98 + weapons::RandomInt(0, 7);
    EmitEntitySound(this, CHAN_WEAPON, "weapons/xbow_hit1.wav", volume, ATTN_NORM, 0, pitch);
    // By default the bolt goes at once; the world branch below extends that to 10 s.
    SetThink<&CBaseEntity::SUB_Remove>();
    vars.nextthink = now;
    if (other && other->EntityIndex() == 0) {
      // Sticks in the wall.
      const Vec3 direction = vars.velocity.IsZero() ? Vec3{0, 0, 1} : vars.velocity.Normalize();
      // Moves the bolt back against its flight, using the direction taken before the velocity is
      // cleared.
      UTIL_SetOrigin(&vars, vars.origin - direction * kStuckBackOff);
      vars.angles = UTIL_AnglesOfVector(direction);
      vars.solid = SOLID_NOT;
      vars.movetype = MOVETYPE_FLY;
      vars.velocity = Vec3{};
      vars.avelocity.z = 0;
      // The roll must be set after the angles are assigned as a whole, or it would be overwritten.
      vars.angles.z = weapons::RandomFloat(0, 360);
      vars.nextthink = now + kStuckTime;
    }
    if (UTIL_ContentsAt(vars.origin) != kContentsWater) UTIL_Sparks(vars.origin);
  }

  // Replaces the removal set above, so in multiplayer even a bolt stuck in a wall lasts 0.1 s, not
  // 10.
  if (weapons::IsMultiplayer()) {
    SetThink<&CCrossbowBolt::ExplodeThink>();
    vars.nextthink = now + kBurstDelay;
  }
}

void CCrossbowBolt::ExplodeThink() {
  EntityVars& vars = *m_pVars;
  vars.dmg = kBurstDamage;
  const Vec3 origin = vars.origin;
  const bool in_water = UTIL_ContentsAt(origin) == kContentsWater;
  // Nothing else may be sent between MessageBegin and MessageEnd, and the writes must keep the
  // order that clients read for this effect. Only clients who could see the spot receive it.
  g_engine.MessageBegin(kMsgPvs, kMsgTempEntity, &origin, nullptr);
  g_engine.WriteByte(kTeExplosion);
  WriteCoords(origin);
  g_engine.WriteShort(in_water ? g_weaponSprites.water_explosion : g_weaponSprites.explosion);
  g_engine.WriteByte(kBurstScale);
  g_engine.WriteByte(15);  // frame rate
  g_engine.WriteByte(0);   // flags
  g_engine.MessageEnd();

  // Read before the owner is cleared on the next line, or the blast would lose its attacker.
  EntityVars* attacker = weapons::LiveOwnerVars(vars.owner);
  vars.owner = nullptr;
  ApplyBlastDamage(origin, &vars, attacker, kBurstDamage, kBurstRadius, 0,
                   DMG_BLAST | DMG_ALWAYSGIB);
  // Comes last, because the blast still uses this bolt's variables.
  UTIL_MarkForRemoval(this);
}

ENTITY_FACTORY(weapon_crossbow, CCrossbowWeapon)
ENTITY_FACTORY(crossbow_bolt, CCrossbowBolt)
EXPORT_TOUCH(CCrossbowBolt, BoltTouch)
EXPORT_THINK(CCrossbowBolt, BubbleThink)
EXPORT_THINK(CCrossbowBolt, ExplodeThink)
