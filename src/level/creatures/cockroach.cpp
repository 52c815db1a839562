// The cockroach: a small state machine in place of the monster think. It sits still, runs from
// light and from creatures it fears, wanders when bored, walks to food smells and eats, and dies
// squashed under a moving player. It leaves no corpse.
#include <cmath>
#include <cstdlib>

#include "entity/decals.h"
#include "entity/factory.h"
#include "entity/sound.h"
#include "level/creatures/creature_support.h"
#include "monsters/base_monster.h"
#include "monsters/combat.h"
#include "monsters/sound_list.h"

namespace {

using creatures::ClientInVisibleSet;

constexpr const char* kModel = "models/roach.mdl";
constexpr const char* kDieSound = "roach/rch_die.wav";
constexpr const char* kWalkSound = "roach/rch_walk.wav";
constexpr const char* kSmashSound = "roach/rch_smash.wav";
constexpr int kSmells = bits_SOUND_CARCASS | bits_SOUND_MEAT;
constexpr float kYawSpeed = 120;
constexpr float kThinkInterval = 0.1f;  // seconds, with a player near
constexpr float kSettleTime = 1;        // seconds before the first light measurement
constexpr int kLookDistance = 150;
constexpr int kFoodHeight = 3;     // units above or below that food may lie
constexpr int kFoodScatter = 3;    // units: the goal lies 3 - (0..5) off the smell
constexpr float kMinWander = 128;  // units away horizontally that a new destination lies
constexpr float kWanderDistance = 256;
constexpr float kProbeStep = 4;  // units of the occasional test walk
constexpr float kSquashLift = 8;
constexpr float kSquashDepth = 24;
constexpr float kDeathSoundDuration = 1;  // seconds
constexpr int kDeathSoundVolume = 128;
constexpr int kWalkMoveNormal = 0;

enum RoachMode : int {
  kModeIdle = 0,
  kModeBored = 1,
  kModeScaredByCreature = 2,
  kModeScaredByLight = 3,
  kModeGoingToFood = 4,
  kModeEating = 5,
};

int RoachPitch() { return 80 + g_engine.RandomInt(0, 39); }

}  // namespace

class CRoach : public CBaseMonster {
 public:
  void Spawn() override;
  void Precache() override;
  int RelationshipClass() override { return CLASS_INSECT; }
  int SoundMask() override { return kSmells; }
  void UpdateYawSpeed() override { m_pVars->yaw_speed = kYawSpeed; }
  void Touch(CBaseEntity* other) override;
  void MonsterThink() override;
  void Look(int distance) override;
  void Move(float interval) override;
  void Killed(EntityVars* attacker, int gib_mode) override;

 private:
  void PickDestination(int mode);
  void Scurry(int mode);
  // The record of the smell heard last, or null.
  CSound* HeardSmell();
  void KeepAwayFromFood() { SetWaitTime(30.0f + float(g_engine.RandomInt(0, 14))); }

  // None of these are saved: a restored roach measures its light again.
  int m_iLastLightLevel = -1;  // where it settled; -1 not yet measured
  float m_flNextSmellTime = 0;
  int m_fLightMeasured = 0;  // the first think has waited
  int m_iMode = kModeIdle;
};

void CRoach::Precache() {
  g_engine.PrecacheModel(kModel);
  for (const char* sample : {kDieSound, kWalkSound, kSmashSound}) g_engine.PrecacheSound(sample);
}

void CRoach::Spawn() {
  Precache();
  g_engine.SetModel(Slot(), kModel);
  UTIL_SetSize(m_pVars, {-1, -1, 0}, {1, 1, 2});
  m_pVars->solid = SOLID_SLIDEBOX;
  m_pVars->movetype = MOVETYPE_STEP;
  m_bloodColor = kBloodColorYellow;
  m_pVars->effects = 0;
  m_pVars->health = 1;
  m_flFieldOfView = 0.5f;
  m_MonsterState = MONSTERSTATE_NONE;
  MonsterInit();
  SetActivity(ACT_IDLE);
  m_pVars->view_ofs = {0, 0, 1};
  m_pVars->takedamage = DAMAGE_YES;
  m_fLightMeasured = 0;
  m_iLastLightLevel = -1;
  m_iMode = kModeIdle;
  m_flNextSmellTime = g_globals->time;
}

CSound* CRoach::HeardSmell() {
  return m_iHeardSoundList == kSoundListEnd ? nullptr : SoundPointerForIndex(m_iHeardSoundList);
}

void CRoach::Scurry(int mode) {
  PickDestination(mode);
  SetActivity(ACT_WALK);
}

void CRoach::MonsterThink() {
  EntityVars& v = *m_pVars;
  float now = g_globals->time;
  v.nextthink =
      ClientInVisibleSet(*this) ? now + kThinkInterval : now + g_engine.RandomFloat(1, 1.5f);
  float interval = AdvanceFrame();

  // The level's lights are not all up at the first think. The flag is not saved, so a restored
  // roach comes here too; its mode and way are gone with it, and it rests instead of walking on.
  if (!m_fLightMeasured) {
    m_fLightMeasured = 1;
    if (m_Activity != ACT_IDLE) SetActivity(ACT_IDLE);
    v.nextthink = now + kSettleTime;
    return;
  }
  if (m_iLastLightLevel < 0) m_iLastLightLevel = LightLevel();

  if (m_iMode == kModeIdle || m_iMode == kModeEating) {
    if (g_engine.RandomInt(0, 3) == 1) {
      Look(kLookDistance);
      if (HasConditions(COND_SEES_FEARED)) {
        KeepAwayFromFood();
        Scurry(kModeScaredByCreature);
      } else if (g_engine.RandomInt(0, 149) == 1) {
        bool was_eating = m_iMode == kModeEating;
        Scurry(kModeBored);
        if (was_eating) KeepAwayFromFood();
      }
    }
    if (m_iMode == kModeIdle) {
      if (IsHungry()) Listen();
      if (LightLevel() > m_iLastLightLevel) {
        Scurry(kModeScaredByLight);
      } else if (HasConditions(COND_FOOD_SMELLED)) {
        CSound* smell = HeardSmell();
        if (smell && std::fabs(std::trunc(smell->m_vecPosition.z - v.origin.z)) <= kFoodHeight) {
          Scurry(kModeGoingToFood);
        }
      }
    }
  }
  if (m_iMode == kModeScaredByLight) {
    int light = LightLevel();
    if (light <= m_iLastLightLevel) {
      SetActivity(ACT_IDLE);
      m_iLastLightLevel = light;
    }
  }
  if (m_flGroundSpeed != 0) Move(interval);
}

void CRoach::PickDestination(int mode) {
  EntityVars& v = *m_pVars;
  m_iMode = mode;
  CSound* smell = HeardSmell();
  Vec3 goal;
  bool to_food = mode == kModeGoingToFood && smell;
  if (to_food) {
    goal = smell->m_vecPosition;
    goal.x += float(kFoodScatter - g_engine.RandomInt(0, 5));
    goal.y += float(kFoodScatter - g_engine.RandomInt(0, 5));
  } else {
    do {
      Vec3 direction{g_engine.RandomFloat(-1, 1), g_engine.RandomFloat(-1, 1), 0};
      float distance = kWanderDistance + float(g_engine.RandomInt(0, 255));
      goal = v.origin + direction * distance;
    } while ((goal - v.origin).Length2D() < kMinWander);
    goal.z = v.origin.z;
  }
  m_aWaypoints[0].location = goal;
  m_aWaypoints[0].type = MOVEGOAL_LOCATION;
  m_iMoveGoalKind = GoalTypeOfWaypoint(MOVEGOAL_LOCATION);
  if (!to_food && g_engine.RandomInt(0, 9) == 1) {
    EmitEntitySound(this, CHAN_BODY, kWalkSound, VOL_NORM, ATTN_NORM, 0, RoachPitch());
  }
}

void CRoach::Move(float interval) {
  EntityVars& v = *m_pVars;
  Vec3 waypoint = m_aWaypoints[m_iWaypoint].location;
  float distance = (waypoint - v.origin).Length2D();
  SetIdealYawToward(waypoint);
  ChangeYaw(v.yaw_speed);
  UTIL_ComputeBasisVectors(v.angles);

  if (g_engine.RandomInt(0, 7) == 1 &&
      !g_engine.WalkMove(Slot(), v.ideal_yaw, kProbeStep, kWalkMoveNormal)) {
    PickDestination(m_iMode);
  }
  float step = m_flGroundSpeed * interval;
  g_engine.WalkMove(Slot(), v.ideal_yaw, step, kWalkMoveNormal);
  if (distance <= step) {
    SetActivity(ACT_IDLE);
    m_iLastLightLevel = LightLevel();
    m_iMode = m_iMode == kModeGoingToFood ? kModeEating : kModeIdle;
  }
  if (g_engine.RandomInt(0, 149) == 1 && m_iMode != kModeScaredByLight &&
      m_iMode != kModeGoingToFood) {
    PickDestination(kModeIdle);
  }
}

void CRoach::Look(int distance) {
  ClearConditions(COND_SEES_HATED | COND_SEES_FEARED | COND_SEES_DISLIKED | COND_ENEMY_IN_SIGHT);
  if (!ClientInVisibleSet(*this)) return;
  m_pSightLink = nullptr;
  int found = 0;
  for (CBaseEntity* other = UTIL_NextEntityInRadius(nullptr, m_pVars->origin, float(distance));
       other; other = UTIL_NextEntityInRadius(other, m_pVars->origin, float(distance))) {
    EntityVars& theirs = *other->m_pVars;
    // Itself is no company: linking it would close the list on itself.
    if (other == this) continue;
    if (!other->IsPlayer() && !(theirs.flags & FL_MONSTER)) continue;
    if ((theirs.flags & FL_NOTARGET) || theirs.health <= 0) continue;
    other->m_pSightLink = m_pSightLink;
    m_pSightLink = other;
    switch (GetRelationship(other)) {
      case R_FR:
        found |= COND_SEES_FEARED;
        break;
      case R_NO:
        break;
      default:
        g_engine.ConsoleMessage(kConsoleNotice, "%s can't asses %s\n", ClassName(),
                                other->ClassName());
        break;
    }
  }
  SetConditions(found);
}

void CRoach::Touch(CBaseEntity* other) {
  if (!other->IsPlayer() || other->m_pVars->velocity.IsZero()) return;
  Vec3 top = m_pVars->origin + Vec3{0, 0, kSquashLift};
  TraceResult trace;
  UTIL_TraceLine(top, top - Vec3{0, 0, kSquashDepth}, kTraceIgnoreMonsters, Slot(), &trace);
  // Its own stain: not subject to the violence settings.
  UTIL_DecalAtTraceEnd(trace, DECAL_YBLOOD1 + g_engine.RandomInt(0, 5));
  TakeDamage(other->m_pVars, other->m_pVars, m_pVars->health, DMG_CRUSH);
}

void CRoach::Killed(EntityVars* /*attacker*/, int /*gib_mode*/) {
  EntityVars& v = *m_pVars;
  v.solid = SOLID_NOT;
  if (g_engine.RandomInt(0, 4) == 1) {
    EmitEntitySound(this, CHAN_VOICE, kDieSound, 0.8f, ATTN_NORM, 0, RoachPitch());
  } else {
    EmitEntitySound(this, CHAN_BODY, kSmashSound, 0.7f, ATTN_NORM, 0, RoachPitch());
  }
  InsertSound(bits_SOUND_WORLD, v.origin, kDeathSoundVolume, kDeathSoundDuration);
  if (CBaseEntity* owner = Instance(v.owner)) owner->OnOwnedDeath(m_pVars);
  UTIL_MarkForRemoval(this);
}

ENTITY_FACTORY(monster_cockroach, CRoach)
