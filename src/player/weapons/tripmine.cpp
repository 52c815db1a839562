// The tripmine ("weapon_tripmine") plants a mine ("monster_tripmine") on the surface in front of
// the player. Powered up, the mine casts a laser along its facing and explodes when anything
// changes the beam's length or the surface under it moves; a mine whose surface moves while it
// powers up becomes a pickup again.
#include "entity/beam.h"
#include "entity/factory.h"
#include "entity/sound.h"
#include "monsters/combat.h"
#include "player/items/grenade.h"
#include "player/skill_data.h"
#include "player/weapons/weapon_common.h"

namespace {

constexpr int kDefaultAmmo = 1;
constexpr int kMaxCarry = 5;
constexpr int kFlags = kItemFlagLimitInWorld | kItemFlagExhaustible;
// Measured from the gun position, so a surface beyond 128 units gets no mine.
constexpr float kPlantReach = 128;
constexpr float kPlantOffset = 8;  // units off the surface
constexpr int kWeaponBit = WEAPON_TRIPMINE;
constexpr int kMineBody = 3;
constexpr int kGroundSequence = 8;  // of the world model lying on the ground
constexpr int kPlantedSequence = 7;

enum TripmineAnimation : int {
  kIdle1 = 0,
  kIdle2 = 1,
  kFidget = 4,
  kHolster = 5,
  kDraw = 6,
};

// The mine.
constexpr int kSpawnFlagQuickPowerUp = 0x1;
constexpr float kPowerUpTime = 2.5f;  // seconds
constexpr float kQuickPowerUpTime = 1.0f;
constexpr float kThinkInterval = 0.1f;
constexpr float kBeamRange = 2048;
// A share of kBeamRange, not units: 0.001 of 2048 lets the beam's end shift by about 2 units
// before the mine goes off.
constexpr float kBeamTolerance = 0.001f;
constexpr float kDropOffset = 24;  // units in front of a mine that turns back into a pickup
constexpr int kTraceSimpleBoxes = 1;
constexpr int kSoundChangeVolume = 1;

}  // namespace

// One mine, run as a chain of thinks: Spawn schedules PowerupThink, which finds the surface and
// waits out the charge; MakeBeam switches to BeamBreakThink, which watches the beam; Killed
// switches to DelayDeathThink, which explodes. vars.owner changes meaning on the way: the planter
// at first, then the surface, and after a beam break the planter again.
class CTripmineGrenade : public CGrenade {
 public:
  void Spawn() override;
  void Precache() override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
  void Killed(EntityVars* attacker, int gib_mode) override;

  // Saved behaviours.
  void PowerupThink();
  void BeamBreakThink();
  void DelayDeathThink();
  void WarningThink() {
    SetThink<&CTripmineGrenade::PowerupThink>();
    m_pVars->nextthink = g_globals->time + 1.0f;
  }

 private:
  void MakeBeam();
  void KillBeam();
  void StopSounds();
  // Compares exactly, so the least move or turn counts. It is false when the surface is gone,
  // which is why BeamBreakThink tests m_hOwner as well.
  bool SurfaceMoved() {
    CBaseEntity* surface = m_hOwner.Get();
    return surface &&
           (surface->m_pVars->origin != m_posOwner || surface->m_pVars->angles != m_angleOwner);
  }

  float m_flPowerUp = 0;
  Vec3 m_vecDir;
  // Fixed at spawn, 2048 units out, so that MakeBeam and BeamBreakThink trace the same line and
  // their fractions can be compared.
  Vec3 m_vecEnd;
  // A fraction of the line to m_vecEnd, not units, as the trace in MakeBeam gave it.
  float m_flBeamLength = 0;
  EntityHandle m_hOwner;          // the surface the mine sticks to
  EntityHandleOf<CBeam> m_pBeam;  // null once removed, by the mine or by anything else
  Vec3 m_posOwner;
  Vec3 m_angleOwner;
  // Kept apart because PowerupThink overwrites vars.owner with the surface.
  EntityHandle m_pRealOwner;  // the player who planted it

 public:
  SAVE_TABLE(CTripmineGrenade, CGrenade, TIME_FIELD(m_flPowerUp), FIELD(m_vecDir),
             POSITION_FIELD(m_vecEnd), FIELD(m_flBeamLength), FIELD(m_hOwner), FIELD(m_pBeam),
             POSITION_FIELD(m_posOwner), FIELD(m_angleOwner), FIELD(m_pRealOwner));
};

class CTripmineWeapon : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  void Precache() override;
  void SetAbsBox() override {
    m_pVars->absmin = m_pVars->origin - Vec3{16, 16, 5};
    m_pVars->absmax = m_pVars->origin + Vec3{16, 16, 28};
  }
  int FillItemInfo(ItemInfo* info) override;
  int Deploy() override {
    m_pVars->body = 0;
    return DeployWithModels("models/v_tripmine.mdl", "models/p_tripmine.mdl", kDraw, "trip", 0);
  }
  void Holster(int skip_local) override;
  int HudSlot() override { return 5; }
  void PrimaryFire() override;
  void Idle() override;

 private:
  int Stock() const { return weapons::AmmoStock(m_pPlayer, m_iPrimaryAmmoType); }
};

// CTripmineWeapon

void CTripmineWeapon::Spawn() {
  Precache();
  m_iId = WEAPON_TRIPMINE;
  EntityVars& vars = *m_pVars;
  g_engine.SetModel(Slot(), "models/v_tripmine.mdl");
  vars.frame = 0;
  vars.body = kMineBody;
  vars.sequence = kGroundSequence;
  vars.framerate = 0;
  StartFalling();
  m_iDefaultAmmo = kDefaultAmmo;
  if (!weapons::IsDeathmatch()) UTIL_SetSize(&vars, Vec3{-16, -16, 0}, Vec3{16, 16, 28});
}

void CTripmineWeapon::Precache() {
  g_engine.PrecacheModel("models/v_tripmine.mdl");
  g_engine.PrecacheModel("models/p_tripmine.mdl");
  UTIL_PrecacheOther("monster_tripmine");
}

int CTripmineWeapon::FillItemInfo(ItemInfo* info) {
  *info = ItemInfo{4,           2,  "Trip Mine",     kMaxCarry, nullptr, -1,
                   ClassName(), -1, WEAPON_TRIPMINE, kFlags,    -10};
  return 1;
}

// Putting away an empty tripmine also takes it from the player: the weapon bit is cleared at once,
// and the item destroys itself 0.1 seconds later, after the animation and sound have been started.
void CTripmineWeapon::Holster(int /*skip_local*/) {
  m_pPlayer->m_flNextAttack = g_globals->time + 0.5f;
  if (Stock() <= 0) {
    m_pPlayer->m_pVars->weapons &= ~(1 << kWeaponBit);
    SetThink<&CBasePlayerItem::DestroyItem>();
    m_pVars->nextthink = g_globals->time + 0.1f;
  }
  PlayViewAnimation(kHolster);
  EmitEntitySound(m_pPlayer, CHAN_WEAPON, "common/null.wav", 1.0f, ATTN_NORM, 0, 100);
}

// Traces from the gun along the punched view and plants only on a live entity that is not a
// conveyor. A miss costs no ammunition but still sets the delays at the end.
void CTripmineWeapon::PrimaryFire() {
  if (Stock() <= 0) return;
  CBasePlayer* player = m_pPlayer;
  const float now = g_globals->time;
  weapons::ComputeViewVectors(player, true);
  const Vec3 source = player->GunPosition();
  TraceResult trace;
  UTIL_TraceLine(source, source + weapons::Forward() * kPlantReach, kTraceHitMonsters,
                 player->Slot(), &trace);

  if (trace.fraction < 1.0f) {
    CBaseEntity* surface = weapons::LiveEntity(trace.hit_entity);
    if (surface && !(surface->m_pVars->flags & kFlagConveyor)) {
      CBaseEntity::Create("monster_tripmine", trace.end_pos + trace.plane_normal * kPlantOffset,
                          UTIL_AnglesOfVector(trace.plane_normal), player->Slot());
      weapons::UseAmmo(player, m_iPrimaryAmmoType, 1);
      player->SetPlayerAnimation(PLAYER_ATTACK1);
      if (Stock() <= 0) {
        Retire();
        return;
      }
      PlayViewAnimation(kDraw);
    }
  }
  m_flNextPrimaryAttack = now + 0.3f;
  m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
}

void CTripmineWeapon::Idle() {
  const float now = g_globals->time;
  if (m_flTimeWeaponIdle > now) return;
  if (Stock() <= 0) {
    Retire();
    return;
  }
  PlayViewAnimation(kDraw);
  // Shares of a quarter, a half and a quarter: a draw of 0.5 passes 0.25, stops at 0.75, and plays
  // kIdle2 with the next idle 2 seconds later.
  static constexpr weapons::IdleChoice kIdles[] = {
      {0.25f, kIdle1, 3.0f}, {0.75f, kIdle2, 2.0f}, {1.0f, kFidget, 3.3333333333333335f}};
  weapons::PlayIdleChoice(*this, weapons::RandomFloat(0, 1), kIdles);
}

// CTripmineGrenade

void CTripmineGrenade::Spawn() {
  Precache();
  EntityVars& vars = *m_pVars;
  const float now = g_globals->time;
  vars.movetype = MOVETYPE_FLY;
  vars.solid = SOLID_NOT;
  g_engine.SetModel(Slot(), "models/v_tripmine.mdl");
  vars.frame = 0;
  vars.body = kMineBody;
  vars.sequence = kPlantedSequence;
  ReloadSequenceInfo();
  vars.framerate = 0;
  UTIL_SetSize(&vars, Vec3{-8, -8, -8}, Vec3{8, 8, 8});
  UTIL_SetOrigin(&vars, vars.origin);
  m_flPowerUp = now + (HasSpawnFlag(kSpawnFlagQuickPowerUp) ? kQuickPowerUpTime : kPowerUpTime);
  SetThink<&CTripmineGrenade::PowerupThink>();
  vars.nextthink = now + 0.2f;
  vars.takedamage = DAMAGE_YES;
  vars.dmg = gSkillData.plr_tripmine;
  vars.health = 1;
  if (vars.owner) {
    EmitEntitySound(this, CHAN_VOICE, "weapons/mine_deploy.wav", 1.0f, ATTN_NORM, 0, 100);
    EmitEntitySound(this, CHAN_BODY, "weapons/mine_charge.wav", 0.2f, ATTN_NORM, 0, 100);
    m_pRealOwner.Set(vars.owner);
  }
  // Turns the angles into directions in the globals, so forward must be copied before another call
  // overwrites it. For a planted mine it points away from the surface.
  UTIL_MakeVectorsPitchFlipped(vars.angles);
  m_vecDir = g_globals->forward;
  m_vecEnd = vars.origin + m_vecDir * kBeamRange;
}

void CTripmineGrenade::Precache() {
  g_engine.PrecacheModel("models/v_tripmine.mdl");
  weapons::PrecacheSounds(
      {"weapons/mine_deploy.wav", "weapons/mine_activate.wav", "weapons/mine_charge.wav"});
}

void CTripmineGrenade::StopSounds() {
  EmitEntitySound(this, CHAN_VOICE, "weapons/mine_deploy.wav", 0, ATTN_NONE, SND_STOP, 100);
  EmitEntitySound(this, CHAN_BODY, "weapons/mine_charge.wav", 0, ATTN_NONE, SND_STOP, 100);
}

// Runs every 0.1 seconds until the beam is made. A mine that has just found its surface, or whose
// surface stayed put, goes on to the time check in the same call.
void CTripmineGrenade::PowerupThink() {
  EntityVars& vars = *m_pVars;
  const float now = g_globals->time;
  if (!m_hOwner) {
    // Find the surface to stick to; the planter standing in the way only delays it.
    EntitySlot* planter = vars.owner;
    // The engine lets a trace pass through the owner of the entity it ignores, so the owner is
    // cleared to let this trace hit the planter.
    vars.owner = nullptr;
    TraceResult trace;
    // Runs from 8 units in front of the mine to 32 behind. A planted mine sits 8 units off its
    // surface, so the hit comes 16 units into the 40, at a fraction of 0.4.
    UTIL_TraceLine(vars.origin + m_vecDir * 8, vars.origin - m_vecDir * 32, kTraceHitMonsters,
                   Slot(), &trace);
    if (trace.start_solid || (planter && trace.hit_entity == planter)) {
      vars.owner = planter;
      // Pushes the end of the charge back by the same step as the think, so time spent blocked
      // does not count.
      m_flPowerUp += kThinkInterval;
      vars.nextthink = now + kThinkInterval;
      return;
    }
    CBaseEntity* surface = trace.fraction < 1.0f ? weapons::LiveEntity(trace.hit_entity) : nullptr;
    if (!surface) {
      StopSounds();
      SetThink<&CBaseEntity::SUB_Remove>();
      vars.nextthink = now + kThinkInterval;
      g_engine.ConsoleMessage(kConsoleNotice, "WARNING:Tripmine at %.0f, %.0f, %.0f removed\n",
                              double(vars.origin.x), double(vars.origin.y), double(vars.origin.z));
      KillBeam();
      return;
    }
    // From here the owner is the surface. Its position and angles are stored in the same step,
    // since SurfaceMoved compares against them from the next think on.
    vars.owner = surface->Slot();
    m_hOwner.Set(surface);
    m_posOwner = surface->m_pVars->origin;
    m_angleOwner = surface->m_pVars->angles;
  } else if (SurfaceMoved()) {
    // Back to a pickup, one that never respawns.
    StopSounds();
    if (CBaseEntity* pickup = CBaseEntity::Create(
            "weapon_tripmine", vars.origin + m_vecDir * kDropOffset, vars.angles)) {
      pickup->m_pVars->spawnflags |= kSpawnFlagNoRespawn;
    }
    SetThink<&CBaseEntity::SUB_Remove>();
    KillBeam();
    vars.nextthink = now + kThinkInterval;
    return;
  }

  if (now > m_flPowerUp) {
    vars.solid = SOLID_BBOX;
    // The same origin is set again to relink the mine in the engine with its new solidity.
    UTIL_SetOrigin(&vars, vars.origin);
    MakeBeam();
    EmitEntitySound(this, CHAN_VOICE, "weapons/mine_activate.wav", 0.5f, ATTN_NORM,
                    kSoundChangeVolume, 75);
  }
  vars.nextthink = now + kThinkInterval;
}

// Measures the free line, and switches to BeamBreakThink before it tries for the beam. If no beam
// can be had, m_pBeam stays null and BeamBreakThink calls this again at its next run.
void CTripmineGrenade::MakeBeam() {
  EntityVars& vars = *m_pVars;
  TraceResult trace;
  UTIL_TraceLine(vars.origin, m_vecEnd, kTraceHitMonsters, Slot(), &trace);
  m_flBeamLength = trace.fraction;
  SetThink<&CTripmineGrenade::BeamBreakThink>();
  vars.nextthink = g_globals->time + kThinkInterval;

  CBeam* beam = CBeam::CreateBeam("sprites/laserbeam.spr", 10);
  m_pBeam = beam;
  if (!beam) return;
  beam->InitPointToEntity(vars.origin + m_vecDir * kBeamRange * m_flBeamLength, EntityIndex());
  beam->SetColor(0, 214, 198);
  beam->SetScrollRate(255);
  beam->SetBrightness(64);
}

// Also called where no beam was made, as when PowerupThink finds no surface. The handle is cleared
// so that a null m_pBeam means no beam.
void CTripmineGrenade::KillBeam() {
  UTIL_MarkForRemoval(m_pBeam);
  m_pBeam.Clear();
}

void CTripmineGrenade::BeamBreakThink() {
  EntityVars& vars = *m_pVars;
  g_globals->trace_flags = kTraceSimpleBoxes;
  TraceResult trace;
  UTIL_TraceLine(vars.origin, m_vecEnd, kTraceHitMonsters, Slot(), &trace);

  if (!m_pBeam) {
    // After a restore: the beam again, and what the mine sticks to learnt again.
    MakeBeam();
    if (CBaseEntity* hit = weapons::LiveEntity(trace.hit_entity)) m_hOwner.Set(hit);
  }

  // A longer line counts as much as a shorter one. With a wall at 512 units the fraction is 0.25;
  // someone crossing at 500 gives about 0.244, off by 0.006, and the mine goes off.
  if (std::fabs(m_flBeamLength - trace.fraction) > kBeamTolerance || !m_hOwner || SurfaceMoved()) {
    // The planter gets the credit; a mine from the map blows up for the world.
    EntitySlot* real_owner = m_pRealOwner.Slot();
    vars.owner = real_owner;
    vars.health = 0;
    EntityVars* planter = weapons::LiveOwnerVars(real_owner);
    Killed(planter ? planter : &g_engine.EntityOfIndex(0)->vars, GIB_NORMAL);
    return;
  }
  vars.nextthink = g_globals->time + kThinkInterval;
}

// Before the charge ends, damage below the health removes the mine with no blast: with a health of
// 1, a hit of 0.5 disarms it and a hit of 1 goes on to CGrenade.
int CTripmineGrenade::TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                                 int damage_type) {
  if (g_globals->time < m_flPowerUp && damage < m_pVars->health) {
    // Disarmed while it powers up.
    SetThink<&CBaseEntity::SUB_Remove>();
    m_pVars->nextthink = g_globals->time + kThinkInterval;
    KillBeam();
    return 0;
  }
  return CGrenade::TakeDamage(inflictor, attacker, damage, damage_type);
}

// Does not explode itself but hands over to DelayDeathThink after 0.1 to 0.3 seconds, so mines set
// off together do not all blast at once. Damage is turned off first, so a second hit does not
// restart the wait.
void CTripmineGrenade::Killed(EntityVars* attacker, int /*gib_mode*/) {
  EntityVars& vars = *m_pVars;
  vars.takedamage = DAMAGE_NO;
  if (attacker && (attacker->flags & kFlagClient)) vars.owner = SlotOf(attacker);
  SetThink<&CTripmineGrenade::DelayDeathThink>();
  vars.nextthink = g_globals->time + weapons::RandomFloat(0.1f, 0.3f);
  // Silences the charge sound.
  EmitEntitySound(this, CHAN_BODY, "common/null.wav", 0.5f, ATTN_NORM, 0, 100);
}

void CTripmineGrenade::DelayDeathThink() {
  KillBeam();
  EntityVars& vars = *m_pVars;
  TraceResult trace;
  UTIL_TraceLine(vars.origin + m_vecDir * 8, vars.origin - m_vecDir * 64, kTraceHitMonsters, Slot(),
                 &trace);
  Explode(&trace, DMG_BLAST);
}

ENTITY_FACTORY(weapon_tripmine, CTripmineWeapon)
ENTITY_FACTORY(monster_tripmine, CTripmineGrenade)
EXPORT_THINK(CTripmineGrenade, PowerupThink)
EXPORT_THINK(CTripmineGrenade, BeamBreakThink)
EXPORT_THINK(CTripmineGrenade, DelayDeathThink)
EXPORT_THINK(CTripmineGrenade, WarningThink)
