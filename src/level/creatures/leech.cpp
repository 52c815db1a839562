// The leech: a small swimmer that steers itself without schedules. It keeps between the floor and
// the surface, wanders in height and heading while idle, feels its way past obstacles, chases a
// player's eyes in a fight and bites when close and facing. It sinks when it dies.
#include <algorithm>
#include <cmath>

#include "entity/factory.h"
#include "entity/sound.h"
#include "level/creatures/creature_support.h"
#include "level/triggers/base_trigger.h"
#include "monsters/base_monster.h"
#include "monsters/combat.h"
#include "player/skill_data.h"

namespace {

using creatures::AnyOf;
using creatures::ClientInVisibleSet;
using creatures::PrecacheAll;

constexpr const char* kModel = "models/leech.mdl";
constexpr float kSwimSpeed = 50;  // units per second; doubled when chasing straight on
constexpr float kAccelerate = 8;  // speed change per think
constexpr float kTurnRate = 90;   // degrees per second of an avoidance turn
constexpr float kLookDistance = 750;
constexpr float kCheckDistance = 45;    // of the forward obstacle check
constexpr float kSideOffset = 10;       // of the left and right probes when blocked
constexpr float kSideCheckOffset = 20;  // of the side clearance check
constexpr float kBackUpSpeed = -25;     // units per second while blocked or stuck
constexpr float kMinObstacle = 0.1f;
constexpr float kWaterReach = 400;      // units measured below and above
constexpr float kThinkInterval = 0.1f;  // seconds
constexpr float kBiteReach = 40;        // to the enemy's eyes
constexpr float kEyeOffset = 5;         // the leech aims this far below the eyes
constexpr float kChaseCone = 67.5f;     // degrees either side that it turns toward its enemy
constexpr float kHeightSlack = 10;      // units off the target height before it leans
constexpr float kLeanPitch = 30;
constexpr float kLeanStep = 6;  // degrees per think
constexpr float kSharpTurn = 150;
constexpr float kBiteCone = 0.9f;
constexpr float kBiteStateCut = 2;  // seconds taken off the state time by every bite
constexpr float kHitSpeed = 25;     // units per second that a blow pushes it away
constexpr float kDeadGravity = 0.02f;
constexpr float kDeadSpin = 720;  // degrees per second at most
constexpr float kAttnAlert = 0.4f;

enum LeechEvent : int { kEventBite = 1, kEventBiteBack = 2 };

constexpr const char* kBiteSounds[] = {"leech/leech_bite1.wav", "leech/leech_bite2.wav",
                                       "leech/leech_bite3.wav"};
constexpr const char* kAlertSounds[] = {"leech/leech_alert1.wav", "leech/leech_alert2.wav"};

struct Basis {
  Vec3 forward;
  Vec3 right;
};

}  // namespace

class CLeech : public CBaseMonster {
 public:
  void Spawn() override;
  void Precache() override;
  void Activate() override { MeasureWater(); }
  void SetAbsBox() override;
  int RelationshipClass() override { return CLASS_INSECT; }
  int GetBloodColor() override { return kDontBleed; }
  int GetRelationship(CBaseEntity* other) override;
  void AlertSound() override;
  void Touch(CBaseEntity* other) override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
  void Killed(EntityVars* attacker, int gib_mode) override;
  void HandleAnimEvent(AnimationEvent* event) override;

  void SwimThink();
  void DeadThink();

 private:
  void MeasureWater();
  void SwitchState();
  // The clear fraction of the way ahead; the target, when given, does not count as in the way
  // once the leech is level with it.
  float ObstacleDistance(CBaseEntity* target);
  void UpdateMotion();
  void BiteSound();
  void Bite();
  // The leech's model pitch runs the other way from its heading's.
  Basis SwimBasis();

  float m_flTurning = 0;
  int m_fPathBlocked = 0;
  float m_flAccelerate = 0;
  float m_obstacle = 0;
  float m_top = 0;
  float m_bottom = 0;
  float m_height = 0;
  float m_waterTime = 0;
  float m_sideTime = 0;
  float m_zTime = 0;
  float m_stateTime = 0;
  float m_attackSoundTime = 0;
  Vec3 m_oldOrigin;  // where the last think left it; not saved

  SAVE_TABLE(CLeech, CBaseMonster, FIELD(m_flTurning), BOOL_FIELD(m_fPathBlocked),
             FIELD(m_flAccelerate), FIELD(m_obstacle), FIELD(m_top), FIELD(m_bottom),
             FIELD(m_height), TIME_FIELD(m_waterTime), TIME_FIELD(m_sideTime), TIME_FIELD(m_zTime),
             TIME_FIELD(m_stateTime), TIME_FIELD(m_attackSoundTime));
};

void CLeech::Precache() {
  g_engine.PrecacheModel(kModel);
  PrecacheAll(kBiteSounds);
  PrecacheAll(kAlertSounds);
}

void CLeech::Spawn() {
  Precache();
  g_engine.SetModel(Slot(), kModel);
  UTIL_SetSize(m_pVars, {-1, -1, 0}, {1, 1, 2});
  m_pVars->solid = SOLID_SLIDEBOX;
  m_pVars->movetype = MOVETYPE_FLY;
  m_pVars->flags |= FL_SWIM;
  m_pVars->health = gSkillData.leech_health;
  m_flFieldOfView = -0.5f;
  m_flDistLook = kLookDistance;
  MonsterInit();
  SetThink<&CLeech::SwimThink>();
  ClearUse();
  ClearTouch();
  m_pVars->view_ofs = {};
  m_flTurning = 0;
  m_fPathBlocked = 0;
  SetActivity(ACT_SWIM);
  SetState(MONSTERSTATE_IDLE);
  m_stateTime = g_globals->time + g_engine.RandomFloat(1, 5);
}

void CLeech::SetAbsBox() {
  m_pVars->absmin = m_pVars->origin + Vec3{-8, -8, 0};
  m_pVars->absmax = m_pVars->origin + Vec3{8, 8, 2};
}

int CLeech::GetRelationship(CBaseEntity* other) {
  if (other->IsPlayer()) return R_DL;
  return CBaseMonster::GetRelationship(other);
}

void CLeech::AlertSound() {
  EmitEntitySound(this, CHAN_VOICE, AnyOf(kAlertSounds), VOL_NORM, kAttnAlert, 0, PITCH_NORM);
}

void CLeech::BiteSound() {
  float now = g_globals->time;
  if (now <= m_attackSoundTime) return;
  EmitEntitySound(this, CHAN_VOICE, AnyOf(kBiteSounds), VOL_NORM, ATTN_NORM, 0, PITCH_NORM);
  m_attackSoundTime = now + 0.5f;
}

void CLeech::Touch(CBaseEntity* other) {
  // A player swimming through it carries it along.
  if (!other->IsPlayer() || g_globals->trace_hit_entity != Slot()) return;
  m_pVars->basevelocity = other->m_pVars->velocity;
  m_pVars->flags |= kFlagBaseVelocity;
}

int CLeech::TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage, int damage_type) {
  m_pVars->velocity = {};
  if (inflictor) m_pVars->velocity = (m_pVars->origin - inflictor->origin).Normalize() * kHitSpeed;
  return CBaseMonster::TakeDamage(inflictor, attacker, damage, damage_type);
}

void CLeech::HandleAnimEvent(AnimationEvent* event) {
  switch (event->event) {
    case kEventBite:
      Bite();
      break;
    case kEventBiteBack:
      break;
    default:
      CBaseMonster::HandleAnimEvent(event);
  }
}

void CLeech::Bite() {
  BiteSound();
  if (CBaseEntity* enemy = m_hEnemy.Get()) {
    UTIL_ComputeBasisVectors(m_pVars->angles);
    Vec3 facing = g_globals->forward;
    facing.z = 0;
    facing = facing.Normalize();
    Vec3 toward = enemy->m_pVars->origin - m_pVars->origin;
    toward.z = 0;
    toward = toward.Normalize();
    if (DotProduct(facing, toward) > kBiteCone) {
      enemy->TakeDamage(m_pVars, m_pVars, gSkillData.leech_dmg_bite, DMG_SLASH);
    }
  }
  m_stateTime -= kBiteStateCut;
}

void CLeech::MeasureWater() {
  Vec3 origin = m_pVars->origin;
  TraceResult trace;
  UTIL_TraceLine(origin, origin - Vec3{0, 0, kWaterReach}, kTraceMissile, Slot(), &trace);
  float floor = trace.fraction != 1.0f ? trace.end_pos.z + 1 : origin.z - kWaterReach;
  float surface = UTIL_WaterSurfaceHeight(origin, origin.z, origin.z + kWaterReach) - 1;
  // Keep a fifth of the depth away from both.
  m_bottom = floor * 0.8f + surface * 0.2f;
  m_top = floor * 0.2f + surface * 0.8f;
  m_height = g_engine.RandomFloat(m_bottom, m_top);
  m_waterTime = g_globals->time + g_engine.RandomFloat(5, 7);
}

void CLeech::SwitchState() {
  float now = g_globals->time;
  m_stateTime = now + g_engine.RandomFloat(3, 6);
  if (m_MonsterState == MONSTERSTATE_COMBAT) {
    m_hEnemy.Clear();
    SetState(MONSTERSTATE_IDLE);
    m_sideTime = 0;
    return;
  }
  Look(int(kLookDistance));
  CBaseEntity* enemy = BestVisibleEnemy();
  // It hunts only what shares its water.
  if (enemy && enemy->m_pVars->waterlevel != 0) {
    m_hEnemy.Set(enemy);
    SetState(MONSTERSTATE_COMBAT);
    m_stateTime = now + g_engine.RandomFloat(18, 25);
    AlertSound();
  }
}

Basis CLeech::SwimBasis() {
  UTIL_MakeVectorsPitchFlipped(m_pVars->angles);
  return {g_globals->forward, g_globals->right};
}

float CLeech::ObstacleDistance(CBaseEntity* target) {
  EntityVars& v = *m_pVars;
  Basis basis = SwimBasis();
  Vec3 ahead = v.origin + basis.forward * kCheckDistance;
  TraceResult trace;
  UTIL_TraceLine(v.origin, ahead, kTraceMissile, Slot(), &trace);
  if (trace.start_solid) v.speed = kBackUpSpeed;
  if (trace.fraction != 1.0f) {
    bool level_with_target = target && Instance(trace.hit_entity) == target &&
                             std::fabs(m_height - v.origin.z) <= kHeightSlack;
    if (!level_with_target) return trace.fraction;
  }
  float now = g_globals->time;
  if (m_sideTime < now) {
    for (float side : {kSideCheckOffset, -kSideCheckOffset}) {
      UTIL_TraceLine(v.origin, ahead + basis.right * side, kTraceMissile, Slot(), &trace);
      if (trace.fraction != 1.0f) return trace.fraction;
    }
    m_sideTime = now + g_engine.RandomFloat(0.5f, 1);
  }
  return 1;
}

void CLeech::SwimThink() {
  EntityVars& v = *m_pVars;
  float now = g_globals->time;
  if (!ClientInVisibleSet(*this)) {
    v.nextthink = now + g_engine.RandomFloat(1, 1.5f);
    v.velocity = {};
    return;
  }
  v.nextthink = now + kThinkInterval;

  float target_speed = kSwimSpeed;
  float target_yaw = 0;
  if (m_waterTime < now) MeasureWater();
  if (m_stateTime < now) SwitchState();
  ClearConditions(COND_MELEE1_READY);

  if (m_MonsterState == MONSTERSTATE_COMBAT) {
    if (CBaseEntity* enemy = m_hEnemy.Get()) {
      Vec3 eyes = enemy->m_pVars->origin + enemy->m_pVars->view_ofs;
      m_height = UTIL_ClampBetween(eyes.z - kEyeOffset, m_bottom, m_top);
      Vec3 toward = eyes - v.origin;
      if (toward.Length() < kBiteReach) SetConditions(COND_MELEE1_READY);
      target_yaw =
          UTIL_WrapAngleDifference(UTIL_YawOfVector(toward), UTIL_WrapAngle360(v.angles.y));
      if (target_yaw < -kChaseCone) {
        target_yaw = -kChaseCone;
      } else if (target_yaw > kChaseCone) {
        target_yaw = kChaseCone;
      } else {
        target_speed *= 2;
      }
    } else {
      SwitchState();
    }
  } else {
    if (m_zTime < now) {
      float wander = g_engine.RandomFloat(m_bottom, m_top);
      m_height = (m_height + wander) / 2;
      m_zTime = now + g_engine.RandomFloat(1, 4);
    }
    if (g_engine.RandomInt(0, 100) < 10) target_yaw = float(g_engine.RandomInt(-30, 30));
    // Stuck where it is: look to the sides again.
    if ((v.origin - m_oldOrigin).Length() < 1) m_sideTime = 0;
  }

  m_obstacle = ObstacleDistance(m_MonsterState == MONSTERSTATE_COMBAT ? m_hEnemy.Get() : nullptr);
  m_oldOrigin = v.origin;
  m_obstacle = std::max(m_obstacle, kMinObstacle);

  Basis basis = SwimBasis();
  if (m_obstacle == 1.0f) {
    m_flTurning = 0;
    m_fPathBlocked = 0;
    v.speed = UTIL_MoveValueToward(target_speed, v.speed, kAccelerate);
  } else {
    m_obstacle = 1 / m_obstacle;
    m_fPathBlocked = 1;
    if (m_flTurning == 0) {
      Vec3 ahead = v.origin + basis.forward * kCheckDistance;
      TraceResult trace;
      UTIL_TraceLine(v.origin, ahead + basis.right * kSideOffset, kTraceMissile, Slot(), &trace);
      float right = trace.fraction;
      UTIL_TraceLine(v.origin, ahead - basis.right * kSideOffset, kTraceMissile, Slot(), &trace);
      float left = trace.fraction;
      float d = right - left;
      bool turn_right = d > 0.1f || (d > -0.1f && g_engine.RandomInt(0, 100) < 50);
      m_flTurning = turn_right ? -kTurnRate : kTurnRate;
    }
    v.speed = UTIL_MoveValueToward(kBackUpSpeed, v.speed, m_obstacle);
  }
  v.velocity = basis.forward * v.speed;
  v.ideal_yaw = m_flTurning + target_yaw;
  UpdateMotion();
}

void CLeech::UpdateMotion() {
  EntityVars& v = *m_pVars;
  float flap = std::clamp(std::fabs(v.speed - m_flAccelerate) / 10 + 1, 0.5f, 1.9f);
  v.framerate = flap;
  m_flAccelerate = m_flAccelerate * 0.8f + v.speed * 0.2f;

  v.avelocity.y = m_fPathBlocked ? v.ideal_yaw * m_obstacle : v.ideal_yaw;
  int ideal = ACT_SWIM;
  if (v.avelocity.y > kSharpTurn) {
    ideal = ACT_TURN_LEFT;
  } else if (v.avelocity.y < -kSharpTurn) {
    ideal = ACT_TURN_RIGHT;
  }

  float lean = 0;
  if (v.origin.z > m_height + kHeightSlack) {
    lean = -kLeanPitch;
  } else if (v.origin.z < m_height - kHeightSlack) {
    lean = kLeanPitch;
  }
  v.angles.x = UTIL_MoveValueToward(lean, v.angles.x, kLeanStep);
  v.avelocity.z = -(v.angles.z + v.avelocity.y * 0.25f);

  if (m_MonsterState == MONSTERSTATE_COMBAT && HasConditions(COND_MELEE1_READY)) {
    ideal = ACT_MELEE_ATTACK1;
  }

  if (v.waterlevel == 0) {
    // Stranded: it falls and flops until water reaches it.
    v.movetype = MOVETYPE_TOSS;
    ideal = ACT_TWITCH;
    v.velocity = {};
    v.angles.x = 0;
    v.angles.z = 0;
    v.framerate = std::max(v.framerate, 1.0f);
  } else if (v.movetype == MOVETYPE_TOSS) {
    v.movetype = MOVETYPE_FLY;
    v.flags &= ~FL_ONGROUND;
    MeasureWater();
    m_waterTime = g_globals->time + 2;
  }

  if (m_Activity != ideal) SetActivity(ideal);
  float interval = AdvanceFrame();
  DispatchAnimEvents(interval);
}

void CLeech::Killed(EntityVars* /*attacker*/, int /*gib_mode*/) {
  EntityVars& v = *m_pVars;
  if (CBaseEntity* owner = Instance(v.owner)) owner->OnOwnedDeath(m_pVars);
  if (v.waterlevel != 0) {
    v.angles.x = 0;
    v.angles.z = 0;
    v.origin.z += 1;
    v.avelocity = {};
    if (g_engine.RandomInt(0, 99) < 70) v.avelocity.y = g_engine.RandomFloat(-kDeadSpin, kDeadSpin);
    v.gravity = kDeadGravity;
    v.flags &= ~FL_ONGROUND;
    SetActivity(ACT_DIESIMPLE);
  } else {
    SetActivity(ACT_DIEFORWARD);
  }
  v.movetype = MOVETYPE_TOSS;
  v.takedamage = DAMAGE_NO;
  // The pending think time stands; the next one is the corpse's.
  SetThink<&CLeech::DeadThink>();
}

void CLeech::DeadThink() {
  EntityVars& v = *m_pVars;
  if (m_fSequenceFinished) {
    if (m_Activity == ACT_DIEFORWARD) {
      ClearThink();
      v.framerate = 0;
      return;
    }
    if (v.flags & FL_ONGROUND) {
      v.solid = SOLID_NOT;
      SetActivity(ACT_DIEFORWARD);
    }
  }
  AdvanceFrame();
  v.nextthink = g_globals->time + kThinkInterval;

  // It drifts no further once something is in the way.
  if (v.velocity.x != 0 || v.velocity.y != 0) {
    TraceResult trace;
    UTIL_TraceLine(v.origin, v.origin + v.velocity * 0.5f, kTraceMissile, Slot(), &trace);
    if (trace.fraction != 1.0f) {
      v.velocity.x = 0;
      v.velocity.y = 0;
    }
  }
}

ENTITY_FACTORY(monster_leech, CLeech)
EXPORT_THINK(CLeech, SwimThink)
EXPORT_THINK(CLeech, DeadThink)
