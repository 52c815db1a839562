// Turrets: stationary gun machines without schedules, their whole behaviour a chain of thinks.
// A turret sleeps retracted, deploys when used (or, auto-activating, when it sees an enemy),
// sweeps its gun while searching, tracks and fires at the best visible enemy, retracts after a
// while without one, goes berserk when badly hurt and dies in smoke and sparks. The large turret
// spins its barrel up and down and has a glowing eye; the mini turret and the floor sentry only
// flag their spin, and a touch wakes the sentry.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/sprite.h"
#include "entity/temp_entity.h"
#include "level/creatures/creature_support.h"
#include "monsters/base_monster.h"
#include "monsters/combat.h"
#include "monsters/damage_links.h"
#include "player/items/player_item.h"
#include "player/skill_data.h"

namespace {

using creatures::AnyOf;
using creatures::PrecacheAll;

constexpr float kRange = 1200;          // look distance, tracking limit and bullet range
constexpr float kMachineVolume = 0.5f;  // of the turret's own mechanical sounds
constexpr float kThinkInterval = 0.1f;
constexpr float kAutoSearchInterval = 0.3f;
constexpr float kInitializeDelay = 0.3f;
constexpr float kLostEnemyGrace = 0.5f;  // seconds an unseen or dead enemy is still tracked
constexpr float kPingInterval = 1;
constexpr float kFireCone = 0.866f;  // dot of the gun's forward and the enemy's direction
constexpr float kBerserkHealth = 10;
constexpr float kOffDamageShare = 0.1f;
constexpr float kArmourDamage = 0.1f;
constexpr int kArmourRicochetOdds = 11;  // one in this many also ricochets in the same frame
constexpr int kDefaultTurnRate = 30;     // degrees per second
constexpr float kDefaultMaxWait = 15;    // seconds
constexpr float kTurnStep = 0.1f;        // of the turn rate, per think
constexpr float kFastTurnFrom = 30;      // degrees to go above which the gun speeds up
constexpr float kSlowTurnAbove = 45;     // turn rate above which a near goal slows the gun
constexpr float kYawSnap = 0.05f;        // of the base turn rate: close enough to the goal
constexpr float kWreckQuietAfter = 5;    // seconds after the fatal damage
constexpr float kRetirePitch = 120;
constexpr float kEyeFull = 255;
constexpr int kEyeDimStep = 30;
constexpr float kFloorDeathPitch = -15;
constexpr float kCeilingDeathPitch = -90;
constexpr int kRetireStartFrame = 255;

constexpr int kSpawnAutoActivate = 0x20;
constexpr int kSpawnStartInactive = 0x40;
constexpr int kOrientationCeiling = 1;
constexpr int kEffectInvertedLight = 0x10;
constexpr int kControllerYaw = 0;
constexpr int kControllerPitch = 1;
constexpr int kAttachmentGun = 0;
constexpr int kAttachmentWreck = 1;  // the sentry's smoke and sparks
constexpr int kAttachmentEye = 2;

// The gun's animation sequences.
enum TurretAnim : int {
  kAnimNone = 0,  // retracted
  kAnimFire = 1,
  kAnimSpin = 2,
  kAnimDeploy = 3,
  kAnimRetire = 4,
  kAnimDie = 5,
};

// The large turret's barrel speeds up from this frame rate by the step until it reaches 1.
constexpr float kSpinFirstRate = 0.1f;
constexpr float kSpinUpStep = 0.075f;
constexpr float kSpinDownStep = 0.02f;
constexpr float kSpinFirstStageDelay = 1;
constexpr float kLargeShotAttenuation = 0.6f;

constexpr const char* kActiveLoop = "turret/tu_active2.wav";
constexpr const char* kDeploySound = "turret/tu_deploy.wav";
constexpr const char* kCommonSounds[] = {
    "turret/tu_fire1.wav",  "turret/tu_ping.wav",   "turret/tu_active2.wav",
    "turret/tu_die.wav",    "turret/tu_die2.wav",   "turret/tu_die3.wav",
    "turret/tu_deploy.wav", "turret/tu_spinup.wav", "turret/tu_spindown.wav",
    "turret/tu_search.wav", "turret/tu_alert.wav"};
constexpr const char* kSmallGunSounds[] = {"weapons/hks1.wav", "weapons/hks2.wav",
                                           "weapons/hks3.wav"};
constexpr const char* kEyeSprite = "sprites/flare3.spr";

float Now() { return g_globals->time; }

}  // namespace

// What the three turrets share: keys, the think chain, the gun's movement, damage and death.
class CBaseTurret : public CBaseMonster {
 public:
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  int RelationshipClass() override { return m_iOn || m_iAutoStart ? CLASS_MACHINE : CLASS_NONE; }
  int GetBloodColor() override { return kDontBleed; }
  void Gib() override {}
  void TakeTraceHit(EntityVars* attacker, float damage, Vec3 direction, TraceResult* trace,
                    int damage_type) override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;

  // Operations added by turrets, in their declared order.
  virtual void SpinDownCall() { m_iSpin = 0; }
  virtual void SpinUpCall() { m_iSpin = 1; }
  virtual void SearchPing();
  virtual void LightEye();
  virtual void DimEye();
  virtual void FireGun(Vec3 position, Vec3 direction) = 0;

  // Behaviours, exported for save data.
  void Initialize();
  void TurretUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void AutoSearchThink();
  void Deploy();
  void SearchThink();
  void ActiveThink();
  void Retire();
  void TurretDeath();

 protected:
  // What a class sets before the common spawn.
  struct Build {
    const char* model;
    float health;
    float gun_height;  // also the eye height
    float max_spin;
  };
  // What a class sets after it.
  struct Stance {
    int deploy_height;
    int retract_height;
    int min_pitch;
    Vec3 mins;
    Vec3 maxs;
  };
  void SpawnTurret(const Build& build, const Stance& stance);
  void SetTurretAnim(int anim);
  // Turns the gun one step toward the goal angles; whether anything moved.
  bool MoveTurret();
  void SetHalfHeight(int half_height);
  // Health gone: no more damage, no use, the death think; 0, as TakeDamage returns.
  template <auto DeathThink>
  int Die();
  // Every think of a death begins so; the first one (true) also marks the turret dead, plays a
  // dying sound and stops the barrel's loop.
  bool BeginDeathThink();
  // One bullet along the direction with a tracer, its sound and the muzzle flash.
  void FireShot(Vec3 position, Vec3 direction, int bullet_type, const char* sample,
                float attenuation);
  bool IsCeiling() const { return m_iOrientation == kOrientationCeiling; }
  // Searching again after the enemy was lost.
  void ResumeSearch();
  // The grace that follows a lost enemy: true (and searching again) once it has run out.
  bool LostEnemyGraceOver();
  void Smoke(Vec3 position, int scale, int frame_rate);

  float m_flMaxSpin = 0;  // seconds a search keeps the barrel spinning; 0 for no spin-down
  int m_iSpin = 0;
  EntityHandle m_pEyeGlow;  // the eye sprite; saved as an entity like a pointer
  int m_eyeBrightness = 0;
  int m_iDeployHeight = 0;
  int m_iRetractHeight = 0;
  int m_iMinPitch = 0;
  int m_iBaseTurnRate = 0;  // degrees per second
  float m_fTurnRate = 0;
  int m_iOrientation = 0;
  int m_iOn = 0;
  int m_fBeserk = 0;
  int m_iAutoStart = 0;
  Vec3 m_vecLastSight;
  float m_flLastSight = 0;  // deadline to find or see an enemy again; 0 none
  float m_flMaxWait = 0;    // seconds of searching before it retracts
  int m_iSearchSpeed = 0;   // kept and saved only
  float m_flStartYaw = 0;
  Vec3 m_vecCurAngles;  // the gun's pitch and yaw
  Vec3 m_vecGoalAngles;
  float m_flPingTime = 0;
  float m_flSpinUpTime = 0;  // when a searching barrel spins down

  SAVE_TABLE(CBaseTurret, CBaseMonster, FIELD(m_flMaxSpin), FIELD(m_iSpin), FIELD(m_pEyeGlow),
             FIELD(m_eyeBrightness), FIELD(m_iDeployHeight), FIELD(m_iRetractHeight),
             FIELD(m_iMinPitch), FIELD(m_iBaseTurnRate), FIELD(m_fTurnRate), FIELD(m_iOrientation),
             FIELD(m_iOn), FIELD(m_fBeserk), FIELD(m_iAutoStart), POSITION_FIELD(m_vecLastSight),
             TIME_FIELD(m_flLastSight), FIELD(m_flMaxWait), FIELD(m_iSearchSpeed),
             FIELD(m_flStartYaw), FIELD(m_vecCurAngles), FIELD(m_vecGoalAngles),
             TIME_FIELD(m_flPingTime), TIME_FIELD(m_flSpinUpTime));
};

void CBaseTurret::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "maxsleep", m_flMaxWait) || TakeKey(key, "orientation", m_iOrientation) ||
      TakeKey(key, "searchspeed", m_iSearchSpeed) || TakeKey(key, "turnrate", m_iBaseTurnRate)) {
    return;
  }
  for (const char* ignored : {"style", "height", "value1", "value2", "value3"}) {
    if (std::strcmp(key.key, ignored) == 0) {
      key.handled = 1;
      return;
    }
  }
  CBaseMonster::KeyValue(key);
}

void CBaseTurret::Precache() { PrecacheAll(kCommonSounds); }

void CBaseTurret::SpawnTurret(const Build& build, const Stance& stance) {
  EntityVars& v = *m_pVars;
  Precache();
  g_engine.SetModel(Slot(), build.model);
  v.health = build.health;
  m_HackedGunPos = {0, 0, build.gun_height};
  v.view_ofs.z = build.gun_height;
  m_flMaxSpin = build.max_spin;

  v.movetype = MOVETYPE_FLY;
  v.sequence = kAnimNone;
  v.frame = 0;
  v.solid = SOLID_SLIDEBOX;
  v.takedamage = DAMAGE_AIM;
  v.flags |= FL_MONSTER;
  SetUse<&CBaseTurret::TurretUse>();
  m_iAutoStart = HasSpawnFlag(kSpawnAutoActivate) && !HasSpawnFlag(kSpawnStartInactive);
  ReloadSequenceInfo();
  SetControllerValue(kControllerYaw, 0);
  SetControllerValue(kControllerPitch, 0);
  m_flFieldOfView = -1;  // sees all round

  m_iDeployHeight = stance.deploy_height;
  m_iRetractHeight = stance.retract_height;
  m_iMinPitch = stance.min_pitch;
  UTIL_SetSize(m_pVars, stance.mins, stance.maxs);
  SetThink<&CBaseTurret::Initialize>();
  v.nextthink = Now() + kInitializeDelay;
}

void CBaseTurret::Initialize() {
  EntityVars& v = *m_pVars;
  m_iOn = 0;
  m_fBeserk = 0;
  m_iSpin = 0;
  SetControllerValue(kControllerYaw, 0);
  SetControllerValue(kControllerPitch, 0);
  // The current rate stays 0 until the gun first moves, so the first sweep holds still.
  if (m_iBaseTurnRate == 0) m_iBaseTurnRate = kDefaultTurnRate;
  if (m_flMaxWait == 0) m_flMaxWait = kDefaultMaxWait;
  m_flStartYaw = v.angles.y;
  if (IsCeiling()) {
    v.idealpitch = 180;
    v.angles.x = 180;
    v.view_ofs.z = -v.view_ofs.z;
    v.effects |= kEffectInvertedLight;
    v.angles.y += 180;
    if (v.angles.y > 360) v.angles.y -= 360;
  }
  m_vecGoalAngles.x = 0;
  if (m_iAutoStart) {
    m_flLastSight = Now() + m_flMaxWait;
    SetThink<&CBaseTurret::AutoSearchThink>();
    v.nextthink = Now() + kThinkInterval;
  } else {
    SetThink<&CBaseEntity::SUB_DoNothing>();
  }
}

void CBaseTurret::TurretUse(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE use_type,
                            float /*value*/) {
  if (!UseChangesState(use_type, m_iOn != 0)) return;
  if (m_iOn) {
    m_hEnemy.Clear();
    m_pVars->nextthink = Now() + kThinkInterval;
    m_iAutoStart = 0;
    SetThink<&CBaseTurret::Retire>();
  } else {
    m_pVars->nextthink = Now() + kThinkInterval;
    if (HasSpawnFlag(kSpawnAutoActivate)) m_iAutoStart = 1;
    SetThink<&CBaseTurret::Deploy>();
  }
}

void CBaseTurret::SetTurretAnim(int anim) {
  EntityVars& v = *m_pVars;
  if (v.sequence == anim) return;
  auto spinning = [](int sequence) { return sequence == kAnimFire || sequence == kAnimSpin; };
  if (!spinning(v.sequence) || !spinning(anim)) v.frame = 0;
  v.sequence = anim;
  ReloadSequenceInfo();
  if (anim == kAnimRetire) {
    v.frame = kRetireStartFrame;
    v.framerate = -1;
  } else if (anim == kAnimDie) {
    v.framerate = 1;
  }
}

void CBaseTurret::SetHalfHeight(int half_height) {
  EntityVars& v = *m_pVars;
  UTIL_SetSize(m_pVars, {v.mins.x, v.mins.y, -float(half_height)},
               {v.maxs.x, v.maxs.y, float(half_height)});
}

void CBaseTurret::AutoSearchThink() {
  AdvanceFrame();
  m_pVars->nextthink = Now() + kAutoSearchInterval;
  if (CBaseEntity* enemy = m_hEnemy.Get(); enemy && !enemy->IsAlive()) m_hEnemy.Clear();
  if (!m_hEnemy) {
    Look(int(kRange));
    m_hEnemy.Set(BestVisibleEnemy());
  }
  if (m_hEnemy) {
    SetThink<&CBaseTurret::Deploy>();
    EmitEntitySound(this, CHAN_BODY, "turret/tu_alert.wav", kMachineVolume, ATTN_NORM, 0,
                    PITCH_NORM);
  }
}

void CBaseTurret::Deploy() {
  EntityVars& v = *m_pVars;
  v.nextthink = Now() + kThinkInterval;
  AdvanceFrame();
  if (v.sequence != kAnimDeploy) {
    m_iOn = 1;
    SetTurretAnim(kAnimDeploy);
    EmitEntitySound(this, CHAN_BODY, kDeploySound, kMachineVolume, ATTN_NORM, 0, PITCH_NORM);
    UseTargets(this, USE_TYPE_ON, 0);
  }
  if (m_fSequenceFinished) {
    SetHalfHeight(m_iDeployHeight);
    m_vecCurAngles.x = 0;
    m_vecCurAngles.y = UTIL_WrapAngle360(IsCeiling() ? v.angles.y + 180 : v.angles.y);
    SetTurretAnim(kAnimSpin);
    v.framerate = 0;
    SetThink<&CBaseTurret::SearchThink>();
  }
  m_flLastSight = Now() + m_flMaxWait;
}

void CBaseTurret::SearchPing() {
  float now = Now();
  if (m_flPingTime == 0) {
    m_flPingTime = now + kPingInterval;
  } else if (now > m_flPingTime) {
    m_flPingTime = now + kPingInterval;
    EmitEntitySound(this, CHAN_ITEM, "turret/tu_ping.wav", VOL_NORM, ATTN_NORM, 0, PITCH_NORM);
    LightEye();
  } else if (m_eyeBrightness > 0) {
    DimEye();
  }
}

void CBaseTurret::LightEye() {
  CBaseEntity* eye = m_pEyeGlow.Get();
  if (!eye) return;
  m_eyeBrightness = int(kEyeFull);
  eye->m_pVars->renderamt = float(m_eyeBrightness);
}

void CBaseTurret::DimEye() {
  CBaseEntity* eye = m_pEyeGlow.Get();
  if (!eye || m_eyeBrightness <= 0) return;
  m_eyeBrightness = std::max(0, m_eyeBrightness - kEyeDimStep);
  eye->m_pVars->renderamt = float(m_eyeBrightness);
}

void CBaseTurret::SearchThink() {
  float now = Now();
  SetTurretAnim(kAnimSpin);
  AdvanceFrame();
  m_pVars->nextthink = now + kThinkInterval;
  if (m_flSpinUpTime == 0 && m_flMaxSpin != 0) m_flSpinUpTime = now + m_flMaxSpin;
  SearchPing();

  if (CBaseEntity* enemy = m_hEnemy.Get(); enemy && !enemy->IsAlive()) m_hEnemy.Clear();
  if (!m_hEnemy) {
    Look(int(kRange));
    m_hEnemy.Set(BestVisibleEnemy());
  }
  if (m_hEnemy) {
    m_flLastSight = 0;
    m_flSpinUpTime = 0;
    SetThink<&CBaseTurret::ActiveThink>();
    return;
  }
  if (now > m_flLastSight) {
    m_flLastSight = 0;
    m_flSpinUpTime = 0;
    SetThink<&CBaseTurret::Retire>();
  } else if (m_flSpinUpTime != 0 && now > m_flSpinUpTime) {
    SpinDownCall();
  }
  m_vecGoalAngles.y += kTurnStep * m_fTurnRate;
  if (m_vecGoalAngles.y >= 360) m_vecGoalAngles.y -= 360;
  MoveTurret();
}

void CBaseTurret::ResumeSearch() {
  m_hEnemy.Clear();
  m_flLastSight = Now() + m_flMaxWait;
  SetThink<&CBaseTurret::SearchThink>();
}

bool CBaseTurret::LostEnemyGraceOver() {
  float now = Now();
  if (m_flLastSight == 0) m_flLastSight = now + kLostEnemyGrace;
  if (now <= m_flLastSight) return false;
  ResumeSearch();
  return true;
}

void CBaseTurret::ActiveThink() {
  EntityVars& v = *m_pVars;
  AdvanceFrame();
  v.nextthink = Now() + kThinkInterval;
  CBaseEntity* enemy = m_hEnemy.Get();
  if (!m_iOn || !enemy) {
    ResumeSearch();
    return;
  }
  if (!enemy->IsAlive() && LostEnemyGraceOver()) return;

  Vec3 eye = v.origin + v.view_ofs;
  Vec3 aim = enemy->AimPoint(eye);
  bool visible = FindVisiblePointInBox(m_pVars, enemy->m_pVars, &aim, 0);
  Vec3 direction = aim - eye;
  if (!visible || direction.Length() > kRange) {
    if (LostEnemyGraceOver()) return;
    visible = false;
  } else {
    m_vecLastSight = aim;
  }

  UTIL_MakeVectorsPitchFlipped(m_vecCurAngles);
  Vec3 forward = g_globals->forward;
  bool may_fire = DotProduct(direction.Normalize(), forward) > kFireCone;
  if (m_iSpin && (may_fire || m_fBeserk)) {
    Vec3 gun;
    Vec3 gun_angles;
    AttachmentPosition(kAttachmentGun, gun, gun_angles);
    SetTurretAnim(kAnimFire);
    FireGun(gun, forward);
  } else {
    SetTurretAnim(kAnimSpin);
  }

  if (m_fBeserk) {
    if (g_engine.RandomInt(0, 9) == 0) {
      m_vecGoalAngles.y = g_engine.RandomFloat(0, 360);
      m_vecGoalAngles.x = g_engine.RandomFloat(0, 90) - 90 * float(m_iOrientation);
      TakeDamage(m_pVars, m_pVars, 1, DMG_GENERIC);
      return;
    }
  } else if (visible) {
    Vec3 angles = UTIL_AnglesOfVector(direction);
    angles.y = UTIL_WrapAngle360(angles.y);
    if (angles.x > 180) angles.x -= 360;
    if (angles.x < -180) angles.x += 360;
    if (IsCeiling()) {
      angles.x = std::min(std::max(angles.x, -90.0f), -float(m_iMinPitch));
    } else {
      angles.x = std::max(std::min(angles.x, 90.0f), float(m_iMinPitch));
    }
    m_vecGoalAngles.x = angles.x;
    m_vecGoalAngles.y = angles.y;
  }
  SpinUpCall();
  MoveTurret();
}

bool CBaseTurret::MoveTurret() {
  // Whether anything moved is whether an angle changed: at a rate of 0 the pitch steps by
  // nothing, and the rate then starts again from the base.
  const Vec3 before = m_vecCurAngles;
  float step = kTurnStep * m_fTurnRate;
  if (m_vecCurAngles.x != m_vecGoalAngles.x) {
    if (m_vecCurAngles.x < m_vecGoalAngles.x) {
      m_vecCurAngles.x = std::min(m_vecCurAngles.x + step, m_vecGoalAngles.x);
    } else {
      m_vecCurAngles.x = std::max(m_vecCurAngles.x - step, m_vecGoalAngles.x);
    }
    SetControllerValue(kControllerPitch, IsCeiling() ? m_vecCurAngles.x : -m_vecCurAngles.x);
  }
  if (m_vecCurAngles.y != m_vecGoalAngles.y) {
    float distance = std::fabs(m_vecGoalAngles.y - m_vecCurAngles.y);
    float direction = m_vecGoalAngles.y > m_vecCurAngles.y ? 1.0f : -1.0f;
    if (distance > 180) {
      distance = 360 - distance;
      direction = -direction;
    }
    float base = float(m_iBaseTurnRate);
    if (distance > kFastTurnFrom) {
      if (m_fTurnRate < base * 10) m_fTurnRate += base;
    } else if (m_fTurnRate > kSlowTurnAbove) {
      m_fTurnRate -= base;
    } else {
      m_fTurnRate += base;
    }
    m_vecCurAngles.y = UTIL_WrapAngle360(m_vecCurAngles.y + kTurnStep * m_fTurnRate * direction);
    if (distance < kYawSnap * base) m_vecCurAngles.y = m_vecGoalAngles.y;
    float yaw = m_pVars->angles.y;
    SetControllerValue(kControllerYaw,
                       IsCeiling() ? yaw - 180 - m_vecCurAngles.y : m_vecCurAngles.y - yaw);
  }
  bool moved = m_vecCurAngles.x != before.x || m_vecCurAngles.y != before.y;
  if (!moved) m_fTurnRate = float(m_iBaseTurnRate);
  return moved;
}

void CBaseTurret::Retire() {
  EntityVars& v = *m_pVars;
  m_vecGoalAngles.x = 0;
  m_vecGoalAngles.y = m_flStartYaw;
  v.nextthink = Now() + kThinkInterval;
  AdvanceFrame();
  DimEye();
  if (MoveTurret()) {
    SetTurretAnim(kAnimSpin);
    return;
  }
  if (m_iSpin) {
    SpinDownCall();
  } else if (v.sequence != kAnimRetire) {
    SetTurretAnim(kAnimRetire);
    EmitEntitySound(this, CHAN_BODY, kDeploySound, kMachineVolume, ATTN_NORM, 0, int(kRetirePitch));
    UseTargets(this, USE_TYPE_OFF, 0);
  } else if (m_fSequenceFinished) {
    m_iOn = 0;
    m_flLastSight = 0;
    SetTurretAnim(kAnimNone);
    SetHalfHeight(m_iRetractHeight);
    if (m_iAutoStart) {
      SetThink<&CBaseTurret::AutoSearchThink>();
      v.nextthink = Now() + kThinkInterval;
    } else {
      SetThink<&CBaseEntity::SUB_DoNothing>();
    }
  }
}

void CBaseTurret::TakeTraceHit(EntityVars* attacker, float damage, Vec3 /*direction*/,
                               TraceResult* trace, int damage_type) {
  EntityVars& v = *m_pVars;
  if (trace->hit_group == creatures::kHitGroupArmour) {
    // Many pellets of one shot make one ricochet, now and then another.
    if (v.dmgtime != Now() || g_engine.RandomInt(0, kArmourRicochetOdds - 1) < 1) {
      UTIL_Ricochet(trace->end_pos, g_engine.RandomFloat(1, 2));
      v.dmgtime = Now();
    }
    damage = kArmourDamage;
  }
  if (v.takedamage == DAMAGE_NO) return;
  AddPendingDamage(attacker, this, damage, damage_type);
}

template <auto DeathThink>
int CBaseTurret::Die() {
  EntityVars& v = *m_pVars;
  v.health = 0;
  v.takedamage = DAMAGE_NO;
  v.dmgtime = Now();
  v.flags &= ~FL_MONSTER;
  ClearUse();
  SetThink<DeathThink>();
  v.nextthink = Now() + kThinkInterval;
  UseTargets(this, USE_TYPE_ON, 0);
  return 0;
}

int CBaseTurret::TakeDamage(EntityVars* /*inflictor*/, EntityVars* /*attacker*/, float damage,
                            int /*damage_type*/) {
  EntityVars& v = *m_pVars;
  if (v.takedamage == DAMAGE_NO) return 0;
  if (!m_iOn) damage *= kOffDamageShare;
  v.health -= damage;
  if (v.health <= 0) return Die<&CBaseTurret::TurretDeath>();
  if (v.health <= kBerserkHealth && m_iOn) {
    m_fBeserk = 1;
    SetThink<&CBaseTurret::SearchThink>();
  }
  return 1;
}

bool CBaseTurret::BeginDeathThink() {
  AdvanceFrame();
  m_pVars->nextthink = Now() + kThinkInterval;
  if (m_pVars->deadflag == DEAD_DEAD) return false;
  m_pVars->deadflag = DEAD_DEAD;
  float r = g_engine.RandomFloat(0, 1);
  const char* sample = r <= 0.33f   ? "turret/tu_die.wav"
                       : r <= 0.66f ? "turret/tu_die2.wav"
                                    : "turret/tu_die3.wav";
  EmitEntitySound(this, CHAN_BODY, sample, VOL_NORM, ATTN_NORM, 0, PITCH_NORM);
  EmitEntitySound(this, CHAN_STATIC, kActiveLoop, 0, ATTN_NORM, SND_STOP, PITCH_NORM);
  return true;
}

void CBaseTurret::FireShot(Vec3 position, Vec3 direction, int bullet_type, const char* sample,
                           float attenuation) {
  FireHitscanShots(1, position, direction, {}, kRange, bullet_type, 1, 0);
  EmitEntitySound(this, CHAN_WEAPON, sample, VOL_NORM, attenuation, 0, PITCH_NORM);
  m_pVars->effects |= kEffectMuzzleFlash;
}

void CBaseTurret::Smoke(Vec3 position, int scale, int frame_rate) {
  g_engine.MessageBegin(kMsgAllUnreliable, kMsgTempEntity, nullptr, nullptr);
  g_engine.WriteByte(kTeSmoke);
  WriteCoords(position);
  g_engine.WriteShort(g_weaponSprites.smoke);
  g_engine.WriteByte(scale);
  g_engine.WriteByte(frame_rate);
  g_engine.MessageEnd();
}

void CBaseTurret::TurretDeath() {
  EntityVars& v = *m_pVars;
  float now = Now();
  if (BeginDeathThink()) {
    m_vecGoalAngles.x = IsCeiling() ? kCeilingDeathPitch : kFloorDeathPitch;
    SetTurretAnim(kAnimDie);
    LightEye();
  }
  DimEye();
  float orientation = float(m_iOrientation);
  if (v.dmgtime + g_engine.RandomFloat(0, 2) > now) {
    Vec3 puff{g_engine.RandomFloat(v.absmin.x, v.absmax.x),
              g_engine.RandomFloat(v.absmin.y, v.absmax.y), v.origin.z - 64 * orientation};
    Smoke(puff, 25, int(10 - 5 * orientation));
  }
  if (v.dmgtime + g_engine.RandomFloat(0, 5) > now) {
    Vec3 spark{g_engine.RandomFloat(v.absmin.x, v.absmax.x),
               g_engine.RandomFloat(v.absmin.y, v.absmax.y),
               IsCeiling() ? g_engine.RandomFloat(v.absmin.z, v.origin.z)
                           : g_engine.RandomFloat(v.origin.z, v.absmax.z)};
    UTIL_Sparks(spark);
  }
  if (m_fSequenceFinished && !MoveTurret() && now - v.dmgtime > kWreckQuietAfter) {
    v.framerate = 0;
    ClearThink();
  }
}

// The large turret: a barrel that spins up in two stages before it fires, and a red eye.
class CTurret : public CBaseTurret {
 public:
  void Spawn() override;
  void Precache() override;
  void SpinDownCall() override;
  void SpinUpCall() override;
  void FireGun(Vec3 position, Vec3 direction) override;

 private:
  int m_iStartSpin = 0;

  SAVE_TABLE(CTurret, CBaseTurret, FIELD(m_iStartSpin));
};

void CTurret::Precache() {
  CBaseTurret::Precache();
  g_engine.PrecacheModel("models/turret.mdl");
  g_engine.PrecacheModel(kEyeSprite);
}

void CTurret::Spawn() {
  SpawnTurret({"models/turret.mdl", gSkillData.turret_health, 12.75f, 5},
              {32, 16, -15, {-32, -32, -16}, {32, 32, 16}});
  if (CSprite* eye = CSprite::CreateSprite(kEyeSprite, m_pVars->origin, false)) {
    EntityVars& e = *eye->m_pVars;
    e.rendermode = kRenderGlow;
    e.rendercolor = {255, 0, 0};
    e.renderamt = 0;
    e.renderfx = kRenderFxNoDissipation;
    eye->SetAttachment(Slot(), kAttachmentEye);
    m_pEyeGlow.Set(eye);
  }
}

void CTurret::SpinUpCall() {
  EntityVars& v = *m_pVars;
  AdvanceFrame();
  v.nextthink = Now() + kThinkInterval;
  if (!m_iSpin) {
    SetTurretAnim(kAnimSpin);
    if (!m_iStartSpin) {
      v.nextthink = Now() + kSpinFirstStageDelay;
      EmitEntitySound(this, CHAN_BODY, "turret/tu_spinup.wav", kMachineVolume, ATTN_NORM, 0,
                      PITCH_NORM);
      m_iStartSpin = 1;
      v.framerate = kSpinFirstRate;
    } else if (v.framerate >= 1) {
      v.nextthink = Now() + kThinkInterval;
      EmitEntitySound(this, CHAN_STATIC, kActiveLoop, kMachineVolume, ATTN_NORM, 0, PITCH_NORM);
      m_iStartSpin = 0;
      m_iSpin = 1;
    } else {
      // Capped, so that the full speed is exactly 1 whatever the rounding of the steps.
      v.framerate = std::min(1.0f, v.framerate + kSpinUpStep);
    }
  }
  if (m_iSpin) SetThink<&CBaseTurret::ActiveThink>();
}

void CTurret::SpinDownCall() {
  EntityVars& v = *m_pVars;
  if (!m_iSpin) return;
  SetTurretAnim(kAnimSpin);
  if (v.framerate == 1) {
    EmitEntitySound(this, CHAN_STATIC, kActiveLoop, 0, ATTN_NORM, SND_STOP, PITCH_NORM);
    EmitEntitySound(this, CHAN_ITEM, "turret/tu_spindown.wav", kMachineVolume, ATTN_NORM, 0,
                    PITCH_NORM);
  }
  v.framerate -= kSpinDownStep;
  if (v.framerate <= 0) {
    v.framerate = 0;
    m_iSpin = 0;
  }
}

void CTurret::FireGun(Vec3 position, Vec3 direction) {
  FireShot(position, direction, BULLET_MONSTER_12MM, "turret/tu_fire1.wav", kLargeShotAttenuation);
}

// The mini turret: the large one's behaviour with a small gun and no barrel to spin.
class CMiniTurret : public CBaseTurret {
 public:
  void Spawn() override {
    SpawnTurret({"models/miniturret.mdl", gSkillData.miniturret_health, 12.75f, 0},
                {32, 16, -15, {-16, -16, -16}, {16, 16, 16}});
  }
  void Precache() override {
    CBaseTurret::Precache();
    g_engine.PrecacheModel("models/miniturret.mdl");
    PrecacheAll(kSmallGunSounds);
  }
  void FireGun(Vec3 position, Vec3 direction) override {
    FireShot(position, direction, BULLET_MONSTER_9MM, AnyOf(kSmallGunSounds), ATTN_NORM);
  }
};

// The floor sentry: never gives up searching, wakes at any damage or touch, and takes its
// damage in full.
class CSentry : public CBaseTurret {
 public:
  void Spawn() override;
  void Precache() override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
  void FireGun(Vec3 position, Vec3 direction) override;

  void SentryTouch(CBaseEntity* other);
  void SentryDeath();
};

namespace {

constexpr float kSentryPatience = 1000000;  // seconds: in effect for ever
constexpr float kSentryYawStep = 120;       // a dying sentry topples by a multiple of this
constexpr float kSentrySmokeSpread = 16;
constexpr float kSentrySmokeDrop = 32;

}  // namespace

void CSentry::Precache() {
  CBaseTurret::Precache();
  g_engine.PrecacheModel("models/sentry.mdl");
}

void CSentry::Spawn() {
  SpawnTurret({"models/sentry.mdl", gSkillData.sentry_health, 48, kSentryPatience},
              {64, 64, -60, {-16, -16, -64}, {16, 16, 64}});
  m_flMaxWait = kSentryPatience;
  SetTouch<&CSentry::SentryTouch>();
}

int CSentry::TakeDamage(EntityVars* /*inflictor*/, EntityVars* /*attacker*/, float damage,
                        int /*damage_type*/) {
  EntityVars& v = *m_pVars;
  if (v.takedamage == DAMAGE_NO) return 0;
  if (!m_iOn) {
    SetThink<&CBaseTurret::Deploy>();
    ClearUse();
    v.nextthink = Now() + kThinkInterval;
  }
  v.health -= damage;
  if (v.health <= 0) return Die<&CSentry::SentryDeath>();
  return 1;
}

void CSentry::SentryTouch(CBaseEntity* other) {
  if (other && (other->m_pVars->flags & kCreatureFlags)) {
    TakeDamage(other->m_pVars, other->m_pVars, 0, DMG_GENERIC);
  }
}

void CSentry::FireGun(Vec3 position, Vec3 direction) {
  FireShot(position, direction, BULLET_MONSTER_MP5, AnyOf(kSmallGunSounds), ATTN_NORM);
}

void CSentry::SentryDeath() {
  EntityVars& v = *m_pVars;
  float now = Now();
  if (BeginDeathThink()) {
    SetControllerValue(kControllerYaw, 0);
    SetControllerValue(kControllerPitch, 0);
    v.solid = SOLID_NOT;
    v.angles.y = UTIL_WrapAngle360(v.angles.y + float(g_engine.RandomInt(0, 2)) * kSentryYawStep);
    SetTurretAnim(kAnimDie);
    LightEye();
  }
  DimEye();
  Vec3 wreck;
  Vec3 wreck_angles;
  AttachmentPosition(kAttachmentWreck, wreck, wreck_angles);
  if (v.dmgtime + g_engine.RandomFloat(0, 2) > now) {
    Vec3 puff = wreck + Vec3{g_engine.RandomFloat(-kSentrySmokeSpread, kSentrySmokeSpread),
                             g_engine.RandomFloat(-kSentrySmokeSpread, kSentrySmokeSpread),
                             -kSentrySmokeDrop};
    Smoke(puff, 15, 8);
  }
  if (v.dmgtime + g_engine.RandomFloat(0, 8) > now) UTIL_Sparks(wreck);
  if (m_fSequenceFinished && now - v.dmgtime > kWreckQuietAfter) {
    v.framerate = 0;
    ClearThink();
  }
}

ENTITY_FACTORY(monster_turret, CTurret)
ENTITY_FACTORY(monster_miniturret, CMiniTurret)
ENTITY_FACTORY(monster_sentry, CSentry)
EXPORT_THINK(CBaseTurret, Initialize)
EXPORT_USE(CBaseTurret, TurretUse)
EXPORT_THINK(CBaseTurret, AutoSearchThink)
EXPORT_THINK(CBaseTurret, Deploy)
EXPORT_THINK(CBaseTurret, SearchThink)
EXPORT_THINK(CBaseTurret, ActiveThink)
EXPORT_THINK(CBaseTurret, Retire)
EXPORT_THINK(CBaseTurret, TurretDeath)
EXPORT_TOUCH(CSentry, SentryTouch)
EXPORT_THINK(CSentry, SentryDeath)
