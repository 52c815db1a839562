// What the base monster does when each task starts and while it runs.
#include "monsters/base_monster.h"
#include "monsters/graph_queries.h"
#include "monsters/scripted.h"
#include "monsters/sound_list.h"

namespace {

constexpr float kTargetReached = 1;
// The gap up to kRunFrom keeps the gait from flickering: at a distance of 230 the monster goes on
// walking or running as it did before.
constexpr float kWalkBelow = 190;  // move-within-range: walk nearer than this, run beyond the next
constexpr float kRunFrom = 270;
constexpr float kCorpseStandOff = 64;
constexpr int kCarcassVolume = 384;
constexpr float kCarcassDuration = 30;
constexpr float kTargetMoveWait = 2;
constexpr float kFinalFrame = 255;

// Hits on a part without a case of its own fall back to the small flinch.
int FlinchActivity(int hit_group) {
  switch (hit_group) {
    case HITGROUP_HEAD:
      return ACT_FLINCH_HEAD;
    case HITGROUP_STOMACH:
      return ACT_FLINCH_STOMACH;
    case HITGROUP_LEFTARM:
      return ACT_FLINCH_LEFTARM;
    case HITGROUP_RIGHTARM:
      return ACT_FLINCH_RIGHTARM;
    case HITGROUP_LEFTLEG:
      return ACT_FLINCH_LEFTLEG;
    case HITGROUP_RIGHTLEG:
      return ACT_FLINCH_RIGHTLEG;
    default:
      return ACT_SMALL_FLINCH;
  }
}

// An attack and its NOTURN form share one animation; they differ only in RunTask, where the plain
// form also turns toward the enemy. The default stands for TASK_SPECIAL_ATTACK2, so a new attack
// task needs its own case here or it plays that animation.
int AttackActivity(int task) {
  switch (task) {
    case TASK_RANGE_ATTACK1:
    case TASK_RANGE_ATTACK1_NOTURN:
      return ACT_RANGE_ATTACK1;
    case TASK_RANGE_ATTACK2:
    case TASK_RANGE_ATTACK2_NOTURN:
      return ACT_RANGE_ATTACK2;
    case TASK_MELEE_ATTACK1:
    case TASK_MELEE_ATTACK1_NOTURN:
      return ACT_MELEE_ATTACK1;
    case TASK_MELEE_ATTACK2:
    case TASK_MELEE_ATTACK2_NOTURN:
      return ACT_MELEE_ATTACK2;
    case TASK_RELOAD:
    case TASK_RELOAD_NOTURN:
      return ACT_RELOAD;
    case TASK_SPECIAL_ATTACK1:
      return ACT_SPECIAL_ATTACK1;
    default:
      return ACT_SPECIAL_ATTACK2;
  }
}

// Ignores height, so a target on a ledge straight above counts as distance 0.
float Distance2D(Vec3 a, Vec3 b) { return (a - b).Length2D(); }

}  // namespace

// Ends the current task from a single result, for tasks that are decided as soon as they start.
// The notice is optional and goes out only on failure.
void CBaseMonster::CompleteOrFail(bool done, const char* notice) {
  if (done) {
    TaskComplete();
    return;
  }
  if (notice) g_engine.ConsoleMessage(kConsoleDeveloper, "%s", notice);
  TaskFail();
}

// The handle is tested first, so MoveToTarget is not called once the target entity is gone; the
// missing target then reads as a failed move.
bool CBaseMonster::MoveToTargetForTask(int activity, float wait_time) {
  return m_hTargetEnt && MoveToTarget(activity, wait_time);
}

// Leaves the task open after a successful start. RunTask then compares its distance with
// m_vecMoveGoal, which is why the goal is stored here before the move begins.
void CBaseMonster::StartMoveToTargetRange(int activity, float wait_time) {
  CBaseEntity* target = m_hTargetEnt.Get();
  if (!target) {
    TaskFail();
  } else if ((target->m_pVars->origin - m_pVars->origin).Length() < kTargetReached) {
    TaskComplete();
  } else {
    m_vecMoveGoal = target->m_pVars->origin;
    if (!MoveToTarget(activity, wait_time)) TaskFail();
  }
}

// Starts one task. A case either settles the task at once with TaskComplete or TaskFail, or only
// sets up state (a wait time, an ideal activity, an ideal yaw) and leaves the task open for
// RunTask to finish. A new task of the second kind therefore needs a case in both methods, or it
// will not end by itself.
void CBaseMonster::StartTask(const Task* task) {
  float now = g_globals->time;
  switch (task->number) {
    case TASK_WAIT:
    case TASK_WAIT_FACE_ENEMY:
      // An absolute time: started at 12.0 with an argument of 0.5, the wait ends at 12.5.
      m_flWaitFinished = now + task->data;
      break;
    // Nothing to prepare. TASK_WAIT_PVS is polled in RunTask, while TASK_WAIT_INDEFINITE has no
    // case there and lasts until something else changes the schedule.
    case TASK_WAIT_PVS:
    case TASK_WAIT_INDEFINITE:
      break;
    case TASK_WAIT_RANDOM:
      m_flWaitFinished = now + g_engine.RandomFloat(0.1f, task->data);
      break;
    case TASK_SET_IDEAL_STATE:
      m_IdealMonsterState = int(task->data);
      TaskComplete();
      break;
    case TASK_WALK_TO_TARGET:
    case TASK_RUN_TO_TARGET: {
      int activity = task->number == TASK_WALK_TO_TARGET ? ACT_WALK : ACT_RUN;
      CBaseEntity* target = m_hTargetEnt.Get();
      // Being within 1 unit of the target counts as arrival, and so does lacking the animation for
      // the gait, so such a model skips the move instead of failing.
      if ((target && (target->m_pVars->origin - m_pVars->origin).Length() < kTargetReached) ||
          !HasActivity(activity)) {
        TaskComplete();
        break;
      }
      if (!MoveToTargetForTask(activity, kTargetMoveWait)) {
        TaskFail();
        g_engine.ConsoleMessage(kConsoleDeveloper, "%s Failed to reach target!!!\n", ClassName());
        ClearRoute();
      }
      TaskComplete();
      break;
    }
    case TASK_MOVE_TO_TARGET_RANGE:
      StartMoveToTargetRange(ACT_WALK, kTargetMoveWait);
      break;
    case TASK_GET_PATH_TO_ENEMY: {
      CBaseEntity* enemy = m_hEnemy.Get();
      if (!enemy) {
        TaskFail();
        break;
      }
      // The nearest route is tried only when no direct route can be built, and the task fails only
      // if both attempts do.
      CompleteOrFail(BuildRoute(enemy->m_pVars->origin, MOVEGOAL_ENEMY, enemy) ||
                         BuildNearestRoute(enemy->m_pVars->origin, enemy->m_pVars->view_ofs, 0,
                                           (enemy->m_pVars->origin - m_pVars->origin).Length()),
                     "GetPathToEnemy failed!!\n");
      break;
    }
    case TASK_GET_PATH_TO_ENEMY_LKP:
      // Works from the remembered position alone, so it needs no valid enemy handle. The fallback
      // passes the monster's own eye offset, where the case above passes the enemy's.
      CompleteOrFail(BuildRoute(m_vecEnemyLKP, MOVEGOAL_LOCATION, nullptr) ||
                         BuildNearestRoute(m_vecEnemyLKP, m_pVars->view_ofs, 0,
                                           (m_vecEnemyLKP - m_pVars->origin).Length()),
                     "GetPathToEnemyLKP failed!!\n");
      break;
    case TASK_GET_PATH_TO_ENEMY_CORPSE:
      // Fills the shared g_globals->forward that the next statement reads, so no other basis
      // computation may come between them. Facing along +x with the enemy last known at x = 500,
      // the goal becomes x = 500 - 64 = 436.
      UTIL_ComputeBasisVectors(m_pVars->angles);
      CompleteOrFail(BuildRoute(m_vecEnemyLKP - g_globals->forward * kCorpseStandOff,
                                MOVEGOAL_LOCATION, nullptr),
                     "GetPathToEnemyCorpse failed!!\n");
      break;
    case TASK_GET_PATH_TO_SPOT: {
      CBaseEntity* player = UTIL_NextEntityByClass(nullptr, "player");
      // The destination is m_vecMoveGoal, which must have been set beforehand; the player is only
      // passed along as the entity argument.
      CompleteOrFail(BuildRoute(m_vecMoveGoal, MOVEGOAL_LOCATION, player),
                     "GetPathToSpot failed!!\n");
      break;
    }
    case TASK_GET_PATH_TO_TARGET:
      // The old route is dropped before the new move is requested, so the monster does not
      // continue on a stale one.
      ClearRoute();
      CompleteOrFail(MoveToTargetForTask(m_movementActivity, 1), "GetPathToSpot failed!!\n");
      break;
    case TASK_GET_PATH_TO_HINTNODE:
      // The node test must stay on the left of the &&, so that NodeOrigin is not asked for
      // kNoNode.
      CompleteOrFail(m_iHintNode != kNoNode && MoveToLocation(m_movementActivity, 2,
                                                              route_graph::NodeOrigin(m_iHintNode)),
                     "GetPathToHintNode failed!!\n");
      break;
    case TASK_GET_PATH_TO_LASTPOSITION:
      m_vecMoveGoal = m_vecLastPosition;
      CompleteOrFail(MoveToLocation(m_movementActivity, 2, m_vecMoveGoal),
                     "GetPathToLastPosition failed!!\n");
      break;
    case TASK_GET_PATH_TO_BESTSOUND: {
      // The search may find no sound; the task then fails without reading a position.
      CSound* sound = PNearestSound();
      CompleteOrFail(sound && MoveToLocation(m_movementActivity, 2, sound->m_vecPosition),
                     "GetPathToBestSound failed!!\n");
      break;
    }
    case TASK_GET_PATH_TO_BESTSCENT: {
      CSound* scent = PBestScent();
      CompleteOrFail(scent && MoveToLocation(m_movementActivity, 2, scent->m_vecPosition),
                     "GetPathToBestScent failed!!\n");
      break;
    }
    case TASK_RUN_PATH:
      // Falls back to walking when the model cannot run; TASK_WALK_PATH does the reverse. Only the
      // gait is chosen here, and the task does not wait for the movement.
      m_movementActivity = HasActivity(ACT_RUN) ? ACT_RUN : ACT_WALK;
      TaskComplete();
      break;
    case TASK_WALK_PATH:
      m_movementActivity = HasActivity(ACT_WALK) ? ACT_WALK : ACT_RUN;
      TaskComplete();
      break;
    case TASK_STRAFE_PATH: {
      Vec3 toward = m_aWaypoints[0].location - m_pVars->origin;
      toward.z = 0;
      toward = toward.Normalize();
      UTIL_ComputeBasisVectors(m_pVars->angles);
      // The dot product with the right vector gives the side by its sign. Facing +x, right points
      // along -y, so a first waypoint toward +y gives -1 and a strafe to the left. A waypoint
      // straight ahead gives 0, which also counts as left.
      float side = toward.x * g_globals->right.x + toward.y * g_globals->right.y;
      m_movementActivity = side > 0 ? ACT_STRAFE_RIGHT : ACT_STRAFE_LEFT;
      TaskComplete();
      break;
    }
    case TASK_CLEAR_MOVE_WAIT:
      // Moving the end of the wait to the present lets movement resume without delay.
      m_flMoveWaitFinished = now;
      TaskComplete();
      break;
    case TASK_STORE_LASTPOSITION:
      m_vecLastPosition = m_pVars->origin;
      TaskComplete();
      break;
    case TASK_CLEAR_LASTPOSITION:
      // Resets to the world origin. No separate flag marks the position as unset, so a later task
      // that uses it would head for or face that point.
      m_vecLastPosition = {};
      TaskComplete();
      break;
    case TASK_PLAY_ACTIVE_IDLE:
      if (m_iHintNode == kNoNode) {
        TaskFail();
      } else {
        // No TaskComplete here: RunTask ends the task when the sequence has finished.
        m_IdealActivity = route_graph::NodeHintActivity(m_iHintNode);
      }
      break;
    case TASK_FIND_HINTNODE:
      // The result is stored even when the search fails, so an earlier hint node is forgotten
      // either way.
      m_iHintNode = find_hintnode();
      if (m_iHintNode == kNoNode) {
        TaskFail();
      } else {
        TaskComplete();
      }
      break;
    case TASK_CLEAR_HINTNODE:
      m_iHintNode = kNoNode;
      TaskComplete();
      break;
    case TASK_SMALL_FLINCH: {
      int activity = FlinchActivity(m_LastHitGroup);
      // A model without the animation for the hit part plays the small flinch instead.
      m_IdealActivity = HasActivity(activity) ? activity : ACT_SMALL_FLINCH;
      break;
    }
    // Relies on an earlier task having set ideal_yaw, as TASK_TLK_IDEALYAW precedes it in the talk
    // schedules.
    case TASK_FACE_IDEAL:
      SetTurnActivity();
      break;
    case TASK_FACE_ROUTE:
      if (IsRouteClear()) {
        g_engine.ConsoleMessage(kConsoleDeveloper, "No route to face!\n");
        TaskFail();
      } else {
        // Faces the waypoint the monster is heading for now, not the end of the route.
        SetIdealYawToward(m_aWaypoints[m_iWaypoint].location);
        SetTurnActivity();
      }
      break;
    case TASK_FACE_ENEMY:
      // Aims at the last known position rather than the enemy entity, so it also works when the
      // enemy is out of sight or gone.
      SetIdealYawToward(m_vecEnemyLKP);
      SetTurnActivity();
      break;
    case TASK_FACE_HINTNODE:
      if (m_iHintNode == kNoNode) {
        TaskFail();
      } else {
        m_pVars->ideal_yaw = route_graph::NodeHintYaw(m_iHintNode);
        SetTurnActivity();
      }
      break;
    case TASK_FACE_TARGET:
      if (CBaseEntity* target = m_hTargetEnt.Get()) {
        SetIdealYawToward(target->m_pVars->origin);
        SetTurnActivity();
      } else {
        TaskFail();
      }
      break;
    case TASK_FACE_LASTPOSITION:
      SetIdealYawToward(m_vecLastPosition);
      SetTurnActivity();
      break;
    case TASK_RANGE_ATTACK1:
    case TASK_RANGE_ATTACK2:
    case TASK_MELEE_ATTACK1:
    case TASK_MELEE_ATTACK2:
    case TASK_RELOAD:
    case TASK_RANGE_ATTACK1_NOTURN:
    case TASK_RANGE_ATTACK2_NOTURN:
    case TASK_MELEE_ATTACK1_NOTURN:
    case TASK_MELEE_ATTACK2_NOTURN:
    case TASK_RELOAD_NOTURN:
    case TASK_SPECIAL_ATTACK1:
    case TASK_SPECIAL_ATTACK2:
      m_IdealActivity = AttackActivity(task->number);
      break;
    case TASK_SOUND_PLAYED:
      g_engine.ConsoleMessage(kConsoleDeveloper, "SOUND\n");
      TaskComplete();
      break;
    case TASK_SOUND_DEATH_START:
    case TASK_SOUND_DEATH:
      DeathSound();
      TaskComplete();
      break;
    case TASK_SET_ACTIVITY:
      m_IdealActivity = int(task->data);
      TaskComplete();
      break;
    case TASK_SET_SCHEDULE:
      if (const Schedule* schedule = GetScheduleOfType(int(task->data))) {
        // No TaskComplete follows, because the schedule this task belonged to has just been
        // replaced.
        ChangeSchedule(schedule);
      } else {
        TaskFail();
      }
      break;
    case TASK_SET_FAIL_SCHEDULE:
      // Stays in force for the tasks that follow, so it has to come before the ones whose failure
      // it should catch.
      m_failSchedule = int(task->data);
      TaskComplete();
      break;
    case TASK_CLEAR_FAIL_SCHEDULE:
      m_failSchedule = SCHED_NONE;
      TaskComplete();
      break;
    case TASK_PLAY_SEQUENCE:
    case TASK_PLAY_SEQUENCE_FACE_ENEMY:
    case TASK_PLAY_SEQUENCE_FACE_TARGET:
      m_IdealActivity = int(task->data);
      break;
    case TASK_SOUND_IDLE:
      IdleSound();
      TaskComplete();
      break;
    case TASK_SOUND_ALERT:
      AlertSound();
      TaskComplete();
      break;
    case TASK_SOUND_PAIN:
      PainSound();
      TaskComplete();
      break;
    case TASK_FIND_COVER_FROM_BEST_SOUND: {
      CSound* sound = PNearestSound();
      if (sound &&
          FindCover(sound->m_vecPosition, Vec3{}, float(sound->m_iRadius), CoverRadius())) {
        m_flMoveWaitFinished = now + task->data;
        TaskComplete();
      } else {
        TaskFail();
      }
      break;
    }
    case TASK_FIND_COVER_FROM_ENEMY: {
      CBaseEntity* threat = m_hEnemy.Get();
      // Without an enemy the monster treats its own position as the threat and so looks for cover
      // away from where it stands.
      if (!threat) threat = this;
      Vec3 origin = threat->m_pVars->origin;
      Vec3 eyes = threat->m_pVars->view_ofs;
      // A sidestep into cover is tried first, and the wider search runs only if that fails.
      if (FindSideCover(origin, eyes) || FindCover(origin, eyes, 0, CoverRadius())) {
        m_flMoveWaitFinished = now + task->data;
        TaskComplete();
      } else {
        TaskFail();
      }
      break;
    }
    case TASK_FIND_NODE_COVER_FROM_ENEMY:
    case TASK_FIND_NEAR_NODE_COVER_FROM_ENEMY:
    case TASK_FIND_FAR_NODE_COVER_FROM_ENEMY: {
      CBaseEntity* enemy = m_hEnemy.Get();
      // The far form uses its argument as the minimum and the near form as the maximum. With 300,
      // far searches from 300 to CoverRadius() and near from 0 to 300; the plain form searches
      // from 0 to CoverRadius(). Unlike TASK_FIND_COVER_FROM_ENEMY, all three fail without an
      // enemy and set no move wait.
      float minimum = task->number == TASK_FIND_FAR_NODE_COVER_FROM_ENEMY ? task->data : 0;
      float maximum =
          task->number == TASK_FIND_NEAR_NODE_COVER_FROM_ENEMY ? task->data : CoverRadius();
      CompleteOrFail(enemy &&
                     FindCover(enemy->m_pVars->origin, enemy->m_pVars->view_ofs, minimum, maximum));
      break;
    }
    case TASK_FIND_COVER_FROM_ORIGIN:
      if (FindCover(m_pVars->origin, m_pVars->view_ofs, 0, CoverRadius())) {
        m_flMoveWaitFinished = now + task->data;
        TaskComplete();
      } else {
        TaskFail();
      }
      break;
    case TASK_EAT:
      SetWaitTime(task->data);
      TaskComplete();
      break;
    case TASK_DIE:
      ClearRoute();
      m_IdealActivity = DeathActivity();
      // Only marks the monster as dying; RunTask sets DEAD_DEAD after the death animation.
      m_pVars->deadflag = DEAD_DYING;
      break;
    case TASK_WAIT_FOR_SCRIPT:
      if (CCineMonster* cine = Cine()) {
        cine->StartWaiting(this);
      } else {
        TaskFail();
      }
      break;
    case TASK_PLAY_SCRIPT:
      if (!Cine()) {
        TaskFail();
        break;
      }
      // Flying movement is free of gravity, so the scripted animation is not pulled down while it
      // plays; the ground flag is cleared to match.
      m_pVars->movetype = MOVETYPE_FLY;
      m_pVars->flags &= ~FL_ONGROUND;
      m_scriptState = SCRIPT_PLAYING;
      break;
    case TASK_ENABLE_SCRIPT:
      if (CCineMonster* cine = Cine()) {
        cine->DelayStart(false);
        TaskComplete();
      } else {
        TaskFail();
      }
      break;
    case TASK_PLANT_ON_SCRIPT:
      // A missing target is tolerated: the monster stays where it is and the task still completes.
      if (CBaseEntity* target = m_hTargetEnt.Get()) m_pVars->origin = target->m_pVars->origin;
      TaskComplete();
      break;
    case TASK_FACE_SCRIPT:
      if (CBaseEntity* target = m_hTargetEnt.Get()) {
        // Copies the yaw of the target itself, not the direction toward it. The body is not turned
        // here; that takes a later facing task.
        m_pVars->ideal_yaw = UTIL_WrapAngle360(target->m_pVars->angles.y);
      }
      TaskComplete();
      m_IdealActivity = ACT_IDLE;
      ClearRoute();
      break;
    case TASK_STOP_MOVING:
      // The animation is changed only if it is the movement one, so another activity already
      // requested is kept.
      if (m_IdealActivity == m_movementActivity) m_IdealActivity = StoppedActivity();
      ClearRoute();
      TaskComplete();
      break;
    case TASK_TURN_LEFT:
    case TASK_TURN_RIGHT: {
      // Yaw grows to the left, so a right turn is subtracted. From yaw 350, a left turn of 20
      // gives 370, which wraps to 10.
      float turn = task->number == TASK_TURN_LEFT ? task->data : -task->data;
      m_pVars->ideal_yaw = UTIL_WrapAngle360(m_pVars->angles.y + turn);
      SetTurnActivity();
      break;
    }
    case TASK_REMEMBER:
      // The memory bits travel as a float, which holds every integer exactly only up to 2^24 =
      // 16777216, so a single higher bit still fits but combinations with low bits may be rounded.
      Remember(int(task->data));
      TaskComplete();
      break;
    case TASK_FORGET:
      Forget(int(task->data));
      TaskComplete();
      break;
    case TASK_WAIT_FOR_MOVEMENT:
      // With no route there is nothing to wait for; otherwise RunTask watches for the end of the
      // movement.
      if (IsRouteClear()) TaskComplete();
      break;
    default:
      // An unknown task is reported but neither completed nor failed, so a derived class must
      // handle its own task numbers before passing the rest on to this method.
      g_engine.ConsoleMessage(kConsoleDeveloper, "No StartTask entry for %d\n", task->number);
      break;
  }
}

// Continues the task that StartTask left open and is meant to be called repeatedly until a case
// completes or fails it. Tasks that StartTask settles at once have no case here.
void CBaseMonster::RunTask(const Task* task) {
  float now = g_globals->time;
  // Turns first and checks afterwards, so the task completes in the same call in which the turn
  // reaches the ideal yaw.
  auto turn_until_facing = [this] {
    ChangeYaw(m_pVars->yaw_speed);
    if (FacesIdealYaw()) TaskComplete();
  };
  switch (task->number) {
    case TASK_WAIT:
    case TASK_WAIT_RANDOM:
      if (now >= m_flWaitFinished) TaskComplete();
      break;
    case TASK_WAIT_FACE_ENEMY:
      // The yaw is set anew on each call, so the monster keeps following an enemy position that
      // changes during the wait.
      SetIdealYawToward(m_vecEnemyLKP);
      ChangeYaw(m_pVars->yaw_speed);
      if (now >= m_flWaitFinished) TaskComplete();
      break;
    case TASK_WAIT_PVS: {
      EntitySlot* client = g_engine.FindClientInVisibleSet(Slot());
      // Slot 0 is the world entity, which the engine returns when no client is found, so a
      // non-null result alone is not enough.
      if (client && g_engine.OffsetOfEntity(client) != 0) TaskComplete();
      break;
    }
    case TASK_MOVE_TO_TARGET_RANGE: {
      CBaseEntity* target = m_hTargetEnt.Get();
      if (!target) {
        TaskFail();
        break;
      }
      float distance = Distance2D(m_vecMoveGoal, m_pVars->origin);
      // The goal may lag behind the target by up to half the range. With an argument of 128, the
      // route is refreshed once the target is more than 64 units from the stored goal.
      bool target_kept = (target->m_pVars->origin - m_vecMoveGoal).Length() <= task->data / 2;
      // Coming near the stored goal also forces a refresh, so arrival is judged by where the
      // target is now. With a range of 128, a goal 100 away and the target now 300 away, the
      // distance becomes 300 and the monster runs on instead of completing.
      if (distance < task->data || !target_kept) {
        m_vecMoveGoal = target->m_pVars->origin;
        RouteRefresh();
        distance = Distance2D(m_vecMoveGoal, m_pVars->origin);
      }
      if (distance < task->data) {
        TaskComplete();
        ClearRoute();
      } else if (distance < kWalkBelow) {
        // Between kWalkBelow and kRunFrom neither branch applies, and the current gait is kept.
        m_movementActivity = ACT_WALK;
      } else if (distance >= kRunFrom) {
        m_movementActivity = ACT_RUN;
      }
      break;
    }
    case TASK_PLAY_ACTIVE_IDLE:
    case TASK_SMALL_FLINCH:
    case TASK_PLAY_SEQUENCE:
      if (m_fSequenceFinished) TaskComplete();
      break;
    case TASK_FACE_IDEAL:
    case TASK_FACE_ROUTE:
    case TASK_FACE_HINTNODE:
    case TASK_FACE_TARGET:
    case TASK_FACE_LASTPOSITION:
    case TASK_TURN_LEFT:
    case TASK_TURN_RIGHT:
      turn_until_facing();
      break;
    case TASK_FACE_ENEMY:
      SetIdealYawToward(m_vecEnemyLKP);
      turn_until_facing();
      break;
    case TASK_RANGE_ATTACK1:
    case TASK_RANGE_ATTACK2:
    case TASK_MELEE_ATTACK1:
    case TASK_MELEE_ATTACK2:
    case TASK_RELOAD:
    case TASK_SPECIAL_ATTACK1:
    case TASK_SPECIAL_ATTACK2:
      // Only the turning attacks come through here; they then share the end-of-sequence check with
      // the NOTURN forms.
      SetIdealYawToward(m_vecEnemyLKP);
      ChangeYaw(m_pVars->yaw_speed);
      [[fallthrough]];
    case TASK_RANGE_ATTACK1_NOTURN:
    case TASK_RANGE_ATTACK2_NOTURN:
    case TASK_MELEE_ATTACK1_NOTURN:
    case TASK_MELEE_ATTACK2_NOTURN:
    case TASK_RELOAD_NOTURN:
      if (m_fSequenceFinished) {
        m_Activity = ACT_RESET;  // the next attack restarts the sequence
        TaskComplete();
      }
      break;
    case TASK_PLAY_SEQUENCE_FACE_ENEMY:
    case TASK_PLAY_SEQUENCE_FACE_TARGET: {
      CBaseEntity* facing =
          task->number == TASK_PLAY_SEQUENCE_FACE_ENEMY ? m_hEnemy.Get() : m_hTargetEnt.Get();
      // Losing the entity only stops the turning; the animation still plays to its end.
      if (facing) {
        SetIdealYawToward(facing->m_pVars->origin);
        ChangeYaw(m_pVars->yaw_speed);
      }
      if (m_fSequenceFinished) TaskComplete();
      break;
    }
    case TASK_DIE:
      // Both tests must hold before the body is treated as dead. The task is never completed, so
      // the schedule does not move on from it.
      if (m_fSequenceFinished && m_pVars->frame >= kFinalFrame) {
        m_pVars->deadflag = DEAD_DEAD;
        ClearThink();
        // Freezes the corpse on the last frame of the death animation.
        m_pVars->framerate = 0;
        if (IsFlatCorpseBox()) {
          Vec3 maxs = m_pVars->maxs;
          // Keeps the width of the box but leaves it 1 unit high: with mins.z at 0 and maxs.z at
          // 72, the top drops to 1.
          maxs.z = m_pVars->mins.z + 1;
          UTIL_SetSize(m_pVars, m_pVars->mins, maxs);
        } else {
          UTIL_SetSize(m_pVars, Vec3{-4, -4, 0}, Vec3{4, 4, 1});
        }
        if (ShouldFadeOnDeath()) {
          SUB_StartFadeOut();
        } else {
          // A body that stays leaves a carcass entry in the sound list for 30 seconds, which other
          // monsters can notice as a smell; a fading one leaves none.
          InsertSound(bits_SOUND_CARCASS, m_pVars->origin, kCarcassVolume, kCarcassDuration);
        }
      }
      break;
    case TASK_WAIT_FOR_SCRIPT:
      if (CCineMonster* cine = Cine()) {
        // The script decides when the waiting ends; the task is not completed here.
        cine->RunWaiting(this);
      } else {
        TaskFail();
      }
      break;
    case TASK_PLAY_SCRIPT:
      if (m_fSequenceFinished) {
        if (CCineMonster* cine = Cine()) {
          // Hands control back to the script, which takes over from here instead of a
          // TaskComplete.
          cine->SequenceDone(this);
        } else {
          TaskFail();
        }
      }
      break;
    case TASK_WAIT_FOR_MOVEMENT:
      // A goal kind of none means that no movement is in progress any more.
      if (m_iMoveGoalKind == MOVEGOAL_NONE) {
        TaskComplete();
        ClearRoute();
      }
      break;
    default:
      break;
  }
}
