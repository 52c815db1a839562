// The monster's life cycle: keys, saving, spawning and starting, the think loop and its states.
#include <cstdlib>
#include <cstring>

#include "entity/saturating_int.h"
#include "entity/text_compare.h"
#include "monsters/base_monster.h"
#include "monsters/rules_links.h"
#include "monsters/scripted.h"
#include "monsters/sound_list.h"

namespace {

// Carries a monster from spawn through its repeated think. MonsterInit sets the defaults and the
// first think, and ReadyMonster places the monster, starts any patrol and installs
// CallMonsterThink. MonsterThink runs ThinkAI, then advances the animation, sends its events and
// moves. ThinkAI gathers conditions before it drives the schedule; ComputeIdealState turns
// conditions into a wanted state in m_IdealMonsterState, and SetState makes a state current.
constexpr float kThinkInterval = 0.1f;  // monsters think ten times a second
constexpr float kDefaultDistTooFar = 1024;
constexpr float kDefaultDistLook = 2048;
constexpr int kWalkMoveNormal = 0;

}  // namespace

void CBaseMonster::KeyValue(KeyValueRecord& key) {
  if (std::strcmp(key.key, "TriggerTarget") == 0) {
    m_iszTriggerTarget = AllocString(key.value);
    key.handled = 1;
  } else if (std::strcmp(key.key, "TriggerCondition") == 0) {
    // A number that FireAITrigger has no case for is kept but never fires.
    m_iTriggerCondition = ParseSaturatingInt(key.value);
    key.handled = 1;
  } else {
    CBaseToggle::KeyValue(key);
  }
}

// Base fields go first, and Restore reads in the same order; a failure in the base stops both.
int CBaseMonster::Save(CSave& save) {
  if (!CBaseToggle::Save(save)) return 0;
  return save.WriteFields("CBaseMonster", this, SaveTable());
}

int CBaseMonster::Restore(CSaveReader& reader) {
  if (!CBaseToggle::Restore(reader)) return 0;
  int status = reader.ReadFields("CBaseMonster", this, SaveTable());
  // Routes and schedules are not saved: the first think chooses a schedule anew, and a
  // patrolling monster stands until something sends it on.
  ClearRoute();
  m_pCurrentSchedule = nullptr;
  m_iScheduleIndex = 0;
  m_iTaskStatus = TASKSTATUS_NEW;
  m_Activity = ACT_RESET;
  m_iHeardSoundList = kSoundListEnd;
  // Without a restored enemy all condition bits are dropped, not only those about the enemy.
  if (!m_hEnemy) m_afConditions = 0;
  return status;
}

CBaseEntity* CBaseMonster::GoalEntity() { return m_pGoalEnt; }

void CBaseMonster::SetGoalEntity(CBaseEntity* goal) { m_pGoalEnt = goal; }

// The caller must set health and angles first, because max_health and ideal_yaw are copied from
// them, and the model, because the eye position is read from it.
void CBaseMonster::MonsterInit() {
  if (!RulesAllowMonsters()) {
    // Where the rules forbid monsters, the entity is marked for removal and gets no think or use
    // function.
    m_pVars->flags |= kFlagKillMe;
    return;
  }
  m_pVars->effects = 0;
  m_pVars->takedamage = DAMAGE_AIM;
  m_pVars->ideal_yaw = m_pVars->angles.y;
  m_pVars->max_health = m_pVars->health;
  m_pVars->deadflag = DEAD_NO;
  m_IdealMonsterState = MONSTERSTATE_IDLE;
  m_IdealActivity = ACT_IDLE;
  m_pVars->flags |= FL_MONSTER;
  if (HasSpawnFlag(SF_MONSTER_HITMONSTERCLIP)) m_pVars->flags |= FL_MONSTERCLIP;

  ClearSchedule();
  ClearRoute();
  ZeroControllers();

  m_iHintNode = -1;
  m_afMemory = 0;
  m_hEnemy.Clear();
  m_flDistTooFar = kDefaultDistTooFar;
  m_flDistLook = kDefaultDistLook;

  GetEyePosition(ModelData(), &m_pVars->view_ofs);
  if (m_pVars->view_ofs.IsZero()) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "%s has no view_ofs!\n", ClassName());
  }
  SetThink<&CBaseMonster::MonsterInitThink>();
  m_pVars->nextthink = g_globals->time + kThinkInterval;
  SetUse<&CBaseMonster::MonsterUse>();
}

// Only asks for the alert state; m_MonsterState itself stays unchanged until SetState runs.
void CBaseMonster::MonsterUse(CBaseEntity*, CBaseEntity*, USE_TYPE, float) {
  m_IdealMonsterState = MONSTERSTATE_ALERT;
}

void CBaseMonster::ReadyMonster() {
  // Attack capabilities follow from the sequences the model has. Bits are only added, so those a
  // creature has already set survive.
  if (HasActivity(ACT_RANGE_ATTACK1)) m_afCapability |= CAP_RANGE_ATTACK1;
  if (HasActivity(ACT_RANGE_ATTACK2)) m_afCapability |= CAP_RANGE_ATTACK2;
  if (HasActivity(ACT_MELEE_ATTACK1)) m_afCapability |= CAP_MELEE_ATTACK1;
  if (HasActivity(ACT_MELEE_ATTACK2)) m_afCapability |= CAP_MELEE_ATTACK2;

  if (m_pVars->movetype != MOVETYPE_FLY && !HasSpawnFlag(SF_MONSTER_DONT_DROP)) {
    // Lifted by one unit so that an origin level with the floor does not start the drop inside it.
    m_pVars->origin.z += 1;
    g_engine.DropToFloor(Slot());
    // A move of zero length changes nothing but fails if the monster does not fit where it stands.
    if (!g_engine.WalkMove(Slot(), 0, 0, kWalkMoveNormal)) {
      g_engine.ConsoleMessage(kConsoleLevelData, "Monster %s stuck in wall--level design error",
                              ClassName());
      m_pVars->effects = 1;  // a bright field marks it
    }
  } else {
    m_pVars->flags &= ~FL_ONGROUND;
  }

  // Goal entity, goal kind and movement activity are stored before RouteRefresh, which takes no
  // arguments. A failed route is only reported, and the walking schedule is still set.
  if (m_pVars->target) {
    CBaseEntity* corner = UTIL_NextEntityByName(nullptr, Text(m_pVars->target));
    SetGoalEntity(corner);
    if (corner) {
      SetIdealYawToward(corner->m_pVars->origin);
      m_iMoveGoalKind = MOVEGOAL_PATHCORNER;
      m_movementActivity = m_pVars->movetype == MOVETYPE_FLY ? ACT_FLY : ACT_WALK;
      if (!RouteRefresh()) g_engine.ConsoleMessage(kConsoleDeveloper, "Can't Create Route!\n");
      SetState(MONSTERSTATE_IDLE);
      ChangeSchedule(GetScheduleOfType(SCHED_IDLE_WALK));
    } else {
      g_engine.ConsoleMessage(kConsoleLevelData, "ReadyMonster()--%s couldn't find target %s",
                              ClassName(), Text(m_pVars->target));
    }
  }

  SetThink<&CBaseMonster::CallMonsterThink>();
  // Monsters spawned together do not think in the same frame.
  m_pVars->nextthink = g_globals->time + g_engine.RandomFloat(0.1f, 0.4f);

  // Comes after the patrol setup, so a monster with both a target and a name ends up with the
  // waiting schedule.
  if (m_pVars->targetname) {
    SetState(MONSTERSTATE_IDLE);
    SetActivity(ACT_IDLE);
    ChangeSchedule(GetScheduleOfType(SCHED_WAIT_TRIGGER));
  }
}

void CBaseMonster::MonsterThink() {
  // Set before the work below, so that code called from this think can still choose another time.
  m_pVars->nextthink = g_globals->time + kThinkInterval;
  ThinkAI();
  float interval = AdvanceFrame();

  if (m_MonsterState != MONSTERSTATE_SCRIPT && m_MonsterState != MONSTERSTATE_DEAD &&
      m_Activity == ACT_IDLE && m_fSequenceFinished) {
    // Fidgets return to the subtle idle.
    int sequence =
        m_fSequenceLoops ? SequenceForActivity(ACT_IDLE) : HeaviestSequenceForActivity(ACT_IDLE);
    if (sequence != kNoSequence) {
      // Written directly instead of through SetActivity, which would set the frame to 0 for a new
      // or one-shot sequence.
      m_pVars->sequence = sequence;
      ReloadSequenceInfo();
    }
  }
  // Events and movement use the interval that AdvanceFrame returned, so both cover the same
  // stretch of animation.
  DispatchAnimEvents(interval);
  if (m_iMoveGoalKind != MOVEGOAL_NONE) Move(interval);
}

// The order matters: senses set the bits, the trigger and the schedule read them, and the damage
// bits are cleared last. A hit taken between two thinks therefore stays visible for one whole
// pass.
void CBaseMonster::ThinkAI() {
  // A chance of 1 in 100 at ten thinks a second gives an idle sound about every ten seconds on
  // average.
  if ((m_MonsterState == MONSTERSTATE_IDLE || m_MonsterState == MONSTERSTATE_ALERT) &&
      g_engine.RandomInt(0, 99) == 0 && !(m_pVars->flags & FL_NO_IDLE_SOUNDS)) {
    IdleSound();
  }
  if (m_MonsterState != MONSTERSTATE_NONE && m_MonsterState != MONSTERSTATE_PRONE &&
      m_MonsterState != MONSTERSTATE_DEAD) {
    // Monsters far from every player stay quiet until one comes near; a fight goes on.
    EntitySlot* client = g_engine.FindClientInVisibleSet(Slot());
    // The engine answers with the world entity, at offset 0, when it finds no client, so a
    // non-null slot alone proves nothing.
    bool client_near = client && g_engine.OffsetOfEntity(client) != 0 && Instance(client);
    if (client_near || m_MonsterState == MONSTERSTATE_COMBAT) {
      Look(SaturatingInt(m_flDistLook));
      Listen();
      // Ignored bits are removed after Look and Listen may have set them and before UpdateEnemy
      // runs.
      ClearConditions(IgnoreConditions());
      UpdateEnemy();
    }
    // Outside the distance check above, so an enemy already held is still evaluated when no player
    // is near.
    if (CBaseEntity* enemy = m_hEnemy.Get()) UpdateEnemyConditions(enemy);
    UpdateExtraConditions();
  }
  FireAITrigger();
  BeforeScheduleThink();
  DriveSchedule();
  ClearConditions(kDamageConditions);
}

// Collects the bits ThinkAI should strip: the smell of food while the monster is not hungry, and
// whatever a running script wants ignored.
int CBaseMonster::IgnoreConditions() {
  int ignored = 0;
  if (m_flHungryTime > g_globals->time) ignored |= COND_FOOD_SMELLED;
  if (m_MonsterState == MONSTERSTATE_SCRIPT && Cine()) {
    ignored |= Cine()->IgnoreConditions();
  }
  return ignored;
}

// Delays hunger: 30 seconds set at time 100 makes IsHungry true from 130 on, the same moment
// IgnoreConditions stops hiding food.
void CBaseMonster::SetWaitTime(float seconds) { m_flHungryTime = g_globals->time + seconds; }

bool CBaseMonster::IsHungry() const { return m_flHungryTime <= g_globals->time; }

bool CBaseMonster::CanCheckAttacks() {
  return HasConditions(COND_ENEMY_IN_SIGHT) && !HasConditions(COND_ENEMY_OUT_OF_RANGE);
}

// Exactly 64 units belongs to the melee checks and anything beyond it to the ranged ones, so the
// two kinds never overlap. This attack reaches 784, the second only 512.
bool CBaseMonster::CheckRangeAttack1(float dot, float distance) {
  return distance > 64 && distance <= 784 && dot >= 0.5f;
}

bool CBaseMonster::CheckRangeAttack2(float dot, float distance) {
  return distance > 64 && distance <= 512 && dot >= 0.5f;
}

// Needs an enemy standing on the ground, a test the second melee attack does not make.
bool CBaseMonster::CheckMeleeAttack1(float dot, float distance) {
  CBaseEntity* enemy = m_hEnemy.Get();
  return distance <= 64 && dot >= 0.7f && enemy && (enemy->m_pVars->flags & FL_ONGROUND);
}

bool CBaseMonster::CheckMeleeAttack2(float dot, float distance) {
  return distance <= 64 && dot >= 0.7f;
}

// Works only on the bits IsScheduleInterrupted returns, and the first matching branch wins: when
// idle, a changed enemy outranks damage, damage outranks sound, and sound outranks smell. If
// nothing matches, the earlier wish is returned, such as the alert state asked for by MonsterUse.
int CBaseMonster::ComputeIdealState() {
  int conditions = IsScheduleInterrupted();
  auto has = [conditions](int bits) { return (conditions & bits) != 0; };

  switch (m_MonsterState) {
    case MONSTERSTATE_IDLE:
      if (has(COND_ENEMY_CHANGED)) {
        m_IdealMonsterState = MONSTERSTATE_COMBAT;
      } else if (has(kDamageConditions)) {
        SetIdealYawToward(m_vecEnemyLKP);
        m_IdealMonsterState = MONSTERSTATE_ALERT;
      } else if (has(COND_HEAR_SOUND)) {
        if (CSound* sound = PNearestSound()) {
          SetIdealYawToward(sound->m_vecPosition);
          // Other sounds only turn the ideal yaw; the monster stays idle.
          if (sound->m_iTypeBits & (bits_SOUND_COMBAT | bits_SOUND_DANGER)) {
            m_IdealMonsterState = MONSTERSTATE_ALERT;
          }
        }
      } else if (has(COND_SMELL_NOTICED | COND_FOOD_SMELLED)) {
        m_IdealMonsterState = MONSTERSTATE_ALERT;
      }
      break;
    case MONSTERSTATE_COMBAT:
      if (!m_hEnemy) {
        m_IdealMonsterState = MONSTERSTATE_ALERT;
        g_engine.ConsoleMessage(kConsoleDeveloper, "***Combat state with no enemy!\n");
      }
      break;
    case MONSTERSTATE_ALERT:
      // Seeing the enemy is enough once alert, while an idle monster needs COND_ENEMY_CHANGED.
      if (has(COND_ENEMY_CHANGED | COND_ENEMY_IN_SIGHT)) {
        m_IdealMonsterState = MONSTERSTATE_COMBAT;
      } else if (has(COND_HEAR_SOUND)) {
        m_IdealMonsterState = MONSTERSTATE_ALERT;
        if (CSound* sound = PNearestSound()) SetIdealYawToward(sound->m_vecPosition);
      }
      break;
    case MONSTERSTATE_SCRIPT:
      // Other interrupting conditions leave the script running.
      if (has(COND_TASK_FAILURE | kDamageConditions)) LeaveScript();
      break;
    case MONSTERSTATE_DEAD:
      // Overwrites any other wish, so a dead monster is not sent to another state from here.
      m_IdealMonsterState = MONSTERSTATE_DEAD;
      break;
    default:
      break;
  }
  return m_IdealMonsterState;
}

// An idle monster holds no enemy, so entering idle drops it. Both state members are set, which
// also cancels a pending wish for a different state.
void CBaseMonster::SetState(int state) {
  if (state == MONSTERSTATE_IDLE && m_hEnemy) {
    m_hEnemy.Clear();
    g_engine.ConsoleMessage(kConsoleDeveloper, "Stripped\n");
  }
  m_MonsterState = state;
  m_IdealMonsterState = state;
}

// A script, death or the prone state refuses even with ignore_state. Otherwise an alert monster
// accepts at interrupt_level 1 but not at 0, unless its ideal state is already idle; a fighting
// one also needs that ideal state.
bool CBaseMonster::CanPlaySequence(bool ignore_state, int interrupt_level) {
  if (Cine() || !IsAlive() || m_MonsterState == MONSTERSTATE_PRONE) return false;
  if (ignore_state) return true;
  if (m_MonsterState == MONSTERSTATE_NONE || m_MonsterState == MONSTERSTATE_IDLE ||
      m_IdealMonsterState == MONSTERSTATE_IDLE) {
    return true;
  }
  return m_MonsterState == MONSTERSTATE_ALERT && interrupt_level > 0;
}

// Only requests the prone state and always returns 1.
int CBaseMonster::BecomeProne() {
  m_pVars->flags &= ~FL_ONGROUND;
  m_IdealMonsterState = MONSTERSTATE_PRONE;
  return 1;
}

void CBaseMonster::GrabbedByBarnacle(EntityVars* /*barnacle*/) {
  // A creature without this schedule keeps its current one.
  if (const Schedule* chomp = GetScheduleOfType(SCHED_BARNACLE_VICTIM_CHOMP)) {
    ChangeSchedule(chomp);
  }
}

void CBaseMonster::ReleasedByBarnacle() {
  m_IdealMonsterState = MONSTERSTATE_IDLE;
  // Clears the speed left from the pull, and stepping movement lets the monster walk again.
  m_pVars->velocity = {};
  m_pVars->movetype = MOVETYPE_STEP;
}

// Weighted toward the body's centre: eyes at height 64 and a centre at 36 give 16 + 27 = 43.
Vec3 CBaseMonster::AimPoint(Vec3 /*looker*/) { return EyePosition() * 0.25f + Center() * 0.75f; }

// The offset's y runs forward, x to the right and z up. The basis vectors in g_globals are shared
// and get overwritten, so a caller must not rely on older ones.
Vec3 CBaseMonster::GunPosition() {
  UTIL_ComputeBasisVectors(m_pVars->angles);
  return m_pVars->origin + g_globals->forward * m_HackedGunPos.y +
         g_globals->right * m_HackedGunPos.x + g_globals->up * m_HackedGunPos.z;
}

// Shifts the aim point by the gap between the last known and the real position: an enemy at x 100
// last known at x 60 is aimed at 40 units short. Without an enemy the shot goes straight ahead.
Vec3 CBaseMonster::ShootDirection(Vec3 gun_position) {
  CBaseEntity* enemy = m_hEnemy.Get();
  if (!enemy) {
    UTIL_ComputeBasisVectors(m_pVars->angles);
    return g_globals->forward;
  }
  // The shot goes where the monster believes the enemy to be.
  Vec3 target = enemy->AimPoint(gun_position) + (m_vecEnemyLKP - enemy->m_pVars->origin);
  return (target - gun_position).Normalize();
}

// Returns null for a missing name or a failed creation, so the caller must check. The item keeps
// the monster's velocity and gets a random spin about the vertical axis.
CBaseEntity* CBaseMonster::DropItem(const char* class_name, Vec3 position, Vec3 angles) {
  if (!class_name || !*class_name) {
    g_engine.ConsoleMessage(kConsoleNotice, "DropItem() - No item name!\n");
    return nullptr;
  }
  CBaseEntity* item = Create(class_name, position, angles, Slot());
  if (!item) {
    g_engine.ConsoleMessage(kConsoleNotice, "DropItem() - Didn't create!\n");
    return nullptr;
  }
  item->m_pVars->velocity = m_pVars->velocity;
  item->m_pVars->avelocity = {0, g_engine.RandomFloat(0, 100), 0};
  return item;
}

EXPORT_THINK(CBaseMonster, CallMonsterThink)
EXPORT_THINK(CBaseMonster, MonsterInitThink)
EXPORT_USE(CBaseMonster, MonsterUse)
EXPORT_THINK(CBaseMonster, CorpseFallThink)
