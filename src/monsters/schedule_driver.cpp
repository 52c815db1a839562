// The schedule driver: finishing tasks, replacing schedules that are done, failed or
// interrupted, and choosing the next one for the monster's state.
#include <cmath>

#include "entity/text_compare.h"
#include "monsters/base_monster.h"
#include "monsters/scripted.h"

namespace {

// When ten rounds pass without a task that keeps running, the loop just ends and the next call
// carries on from the same schedule and index.
constexpr int kMaxDriverRounds = 10;  // a chain of tasks that complete at once cannot loop
// One idle choice in this many plays the active idle: the draw runs from 0 to 14 and only 0 picks
// it.
constexpr int kActiveIdleChance = 15;

}  // namespace

// Case is ignored and the first match wins. An unnamed entry is reported and skipped, so it does
// not end the search. The result points into the list, so the list must outlive its use.
const Schedule* CBaseMonster::FindScheduleInList(const char* name, std::span<const Schedule> list) {
  if (!name) {
    g_engine.ConsoleMessage(kConsoleNotice, "%s set to unnamed schedule!\n", ClassName());
    return nullptr;
  }
  for (const Schedule& schedule : list) {
    if (!schedule.name) {
      g_engine.ConsoleMessage(kConsoleNotice, "Unnamed schedule!\n");
      continue;
    }
    if (EqualsIgnoringCase(schedule.name, name)) return &schedule;
  }
  return nullptr;
}

const Schedule* CBaseMonster::ScheduleFromName(const char* name) {
  return FindScheduleInList(name, DefaultSchedules());
}

// Installs a schedule from its first task. Clearing the conditions keeps whatever ended the last
// schedule, including failure and finish, from ending the new one at once. Anything that has to
// read the conditions, the index or m_failSchedule must therefore do so before this call. Null is
// accepted and leaves the monster with no schedule.
void CBaseMonster::ChangeSchedule(const Schedule* schedule) {
  m_pCurrentSchedule = schedule;
  m_iScheduleIndex = 0;
  m_iTaskStatus = TASKSTATUS_NEW;
  m_afConditions = 0;
  m_failSchedule = SCHED_NONE;
  if (!schedule) return;
  // A sound mask and the COND_HEAR_SOUND interrupt belong together. A mismatch is only reported;
  // the schedule is already installed and stays.
  bool hears = schedule->interrupt_mask & COND_HEAR_SOUND;
  if (hears && schedule->sound_mask == 0) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "COND_HEAR_SOUND with no sound mask!\n");
  } else if (schedule->sound_mask != 0 && !hears) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Sound mask without COND_HEAR_SOUND!\n");
  }
}

// Unlike ChangeSchedule, this leaves the conditions and m_failSchedule as they are. With no
// schedule IsScheduleValid is false, so the next DriveSchedule picks a new one.
void CBaseMonster::ClearSchedule() {
  m_iTaskStatus = TASKSTATUS_NEW;
  m_pCurrentSchedule = nullptr;
  m_iScheduleIndex = 0;
}

// Stepping past the last task is what ends a schedule. With three tasks the index goes from 2 to
// 3, the finished condition is set, and IsScheduleValid turns false.
void CBaseMonster::AdvanceTask() {
  m_iTaskStatus = TASKSTATUS_NEW;
  ++m_iScheduleIndex;
  if (!m_pCurrentSchedule || m_iScheduleIndex >= m_pCurrentSchedule->task_count) {
    SetConditions(COND_SCHEDULE_FINISHED);
  }
}

// Failure and finish end a schedule whatever its own mask says; other conditions count only if the
// mask names them.
bool CBaseMonster::IsScheduleValid() const {
  if (!m_pCurrentSchedule) return false;
  int ends = m_pCurrentSchedule->interrupt_mask | COND_TASK_FAILURE | COND_SCHEDULE_FINISHED;
  return !HasConditions(ends);
}

// Returns the interrupting bits themselves, not just a yes or no. Failure and finish appear only
// if the mask names them.
int CBaseMonster::IsScheduleInterrupted() const {
  return m_pCurrentSchedule ? m_afConditions & m_pCurrentSchedule->interrupt_mask : 0;
}

// Null also covers the index one past the end, where AdvanceTask leaves a finished schedule.
const Task* CBaseMonster::CurrentTask() const {
  if (!m_pCurrentSchedule || m_iScheduleIndex < 0 ||
      m_iScheduleIndex >= m_pCurrentSchedule->task_count) {
    return nullptr;
  }
  return &m_pCurrentSchedule->tasks[m_iScheduleIndex];
}

// A new task counts as running too. A task in TASKSTATUS_RUNNING_MOVEMENT does not, so the driver
// stops calling RunTask for it, yet does not advance past it until it is complete.
bool CBaseMonster::TaskIsRunning() const {
  return m_iTaskStatus != TASKSTATUS_COMPLETE && m_iTaskStatus != TASKSTATUS_RUNNING_MOVEMENT;
}

// Failure wins over completion: a failed task keeps its status, so the driver takes the failure
// path instead of moving on to the next task.
void CBaseMonster::TaskComplete() {
  if (!HasConditions(COND_TASK_FAILURE)) m_iTaskStatus = TASKSTATUS_COMPLETE;
}

// Each round advances a completed task, replaces a schedule that no longer holds, and starts a new
// task. Rounds repeat while tasks complete as they start, so several instant tasks can pass in one
// call. A task still running afterwards gets one RunTask.
void CBaseMonster::DriveSchedule() {
  for (int round = 0; round < kMaxDriverRounds; ++round) {
    // Advancing comes before the validity test, so finishing the last task leads to a new schedule
    // in the same round.
    if (m_pCurrentSchedule && m_iTaskStatus == TASKSTATUS_COMPLETE) AdvanceTask();

    if (!IsScheduleValid() || m_MonsterState != m_IdealMonsterState) {
      OnScheduleChange();
      bool entering_script =
          m_IdealMonsterState == MONSTERSTATE_SCRIPT && m_MonsterState != MONSTERSTATE_SCRIPT;
      // A monster bound for death or just entering a script keeps that ideal state; recomputing it
      // here could overturn the decision.
      if (m_IdealMonsterState != MONSTERSTATE_DEAD && !entering_script) {
        // The ideal state is worked out again after an interruption, for a schedule that lists its
        // own finish as an interrupt, or in combat without an enemy. A plain finish otherwise
        // keeps the state.
        bool reconsider =
            (m_afConditions && !HasConditions(COND_SCHEDULE_FINISHED)) ||
            (m_pCurrentSchedule && (m_pCurrentSchedule->interrupt_mask & COND_SCHEDULE_FINISHED)) ||
            (m_MonsterState == MONSTERSTATE_COMBAT && !m_hEnemy);
        if (reconsider) ComputeIdealState();
      }
      const Schedule* next;
      // The fail schedule applies only while the state stays the same; a pending state change
      // overrides the failure and picks a schedule for the new state.
      if (HasConditions(COND_TASK_FAILURE) && m_MonsterState == m_IdealMonsterState) {
        next = GetScheduleOfType(m_failSchedule != SCHED_NONE ? m_failSchedule : SCHED_FAIL);
        g_engine.ConsoleMessage(kConsoleDeveloper, "Schedule Failed at %d!\n", m_iScheduleIndex);
      } else {
        // The state must change first, because GetSchedule chooses by m_MonsterState.
        SetState(m_IdealMonsterState);
        // Creatures cannot divert a scripted or a dead monster.
        next = (m_MonsterState == MONSTERSTATE_SCRIPT || m_MonsterState == MONSTERSTATE_DEAD)
                   ? CBaseMonster::GetSchedule()
                   : GetSchedule();
      }
      // A driver without a schedule stands still rather than run nothing.
      if (!next) next = DefaultSchedule("IdleStand");
      // This comes last because choosing the schedule reads the conditions that this call wipes.
      ChangeSchedule(next);
    }

    if (m_iTaskStatus == TASKSTATUS_NEW) {
      const Task* task = CurrentTask();
      if (!task) break;
      // Set before StartTask, so that a task which completes inside StartTask keeps its completed
      // status.
      m_iTaskStatus = TASKSTATUS_RUNNING;
      StartTask(task);
    }
    if (m_Activity != m_IdealActivity) SetActivity(m_IdealActivity);
    // Another round is needed only if the task completed or a fresh schedule was put in place
    // during the start.
    if (m_iTaskStatus != TASKSTATUS_COMPLETE && m_iTaskStatus != TASKSTATUS_NEW) break;
  }

  if (TaskIsRunning()) {
    if (const Task* task = CurrentTask()) RunTask(task);
  }
  // RunTask may have asked for another activity, so the check is repeated.
  if (m_Activity != m_IdealActivity) SetActivity(m_IdealActivity);
}

const Schedule* CBaseMonster::GetScheduleOfType(int type) {
  auto named = [](const char* name) { return DefaultSchedule(name); };
  switch (type) {
    case SCHED_IDLE_STAND:
      // The random draw is made only if the monster can play an active idle.
      if (CanActiveIdle() && g_engine.RandomInt(0, kActiveIdleChance - 1) == 0) {
        return named("Active Idle");
      }
      return named("IdleStand");
    case SCHED_IDLE_WALK:
      return named("Idle Walk");
    case SCHED_WAKE_ANGRY:
      return named("Wake Angry");
    case SCHED_ALERT_FACE:
      return named("Alert Face");
    case SCHED_ALERT_SMALL_FLINCH:
      return named("Alert Small Flinch");
    case SCHED_ALERT_STAND:
      return named("Alert Stand");
    case SCHED_INVESTIGATE_SOUND:
      return named("InvestigateSound");
    case SCHED_COMBAT_FACE:
      return named("Combat Face");
    case SCHED_COMBAT_STAND:
      return named("Combat Stand");
    case SCHED_CHASE_ENEMY:
      return named("Chase Enemy");
    case SCHED_CHASE_ENEMY_FAILED:
    case SCHED_FAIL:
      return named("Fail");
    case SCHED_VICTORY_DANCE:
      return named("Victory Dance");
    case SCHED_SMALL_FLINCH:
      return named("Small Flinch");
    case SCHED_TAKE_COVER_FROM_ENEMY:
      return named("tlTakeCoverFromEnemy");
    case SCHED_TAKE_COVER_FROM_BEST_SOUND:
      return named("TakeCoverFromBestSound");
    case SCHED_TAKE_COVER_FROM_ORIGIN:
      return named("TakeCoverFromOrigin");
    case SCHED_COWER:
      return named("Cower");
    case SCHED_MELEE_ATTACK1:
      return named("Primary Melee Attack");
    case SCHED_MELEE_ATTACK2:
      return named("Secondary Melee Attack");
    case SCHED_RANGE_ATTACK1:
      return named("Range Attack1");
    case SCHED_RANGE_ATTACK2:
      return named("Range Attack2");
    case SCHED_SPECIAL_ATTACK1:
      return named("Special Attack1");
    case SCHED_SPECIAL_ATTACK2:
      return named("Special Attack2");
    case SCHED_STANDOFF:
      return named("Standoff");
    case SCHED_ARM_WEAPON:
      return named("Arm Weapon");
    case SCHED_RELOAD:
      return named("Reload");
    case SCHED_AMBUSH:
      return named("Ambush");
    case SCHED_DIE:
      return named("Die");
    case SCHED_WAIT_TRIGGER:
      return named("Idle Trigger");
    case SCHED_BARNACLE_VICTIM_GRAB:
      return named("Barnacle Victim");
    case SCHED_BARNACLE_VICTIM_CHOMP:
      return named("Barnacle Chomp");
    // The schedule follows the sequence's way of moving. Values 0 and 4 only wait, since a
    // teleported monster is already on its mark.
    case SCHED_AISCRIPT: {
      CCineMonster* cine = Cine();
      if (!cine) {
        g_engine.ConsoleMessage(kConsoleDeveloper, "Script failed for %s\n", ClassName());
        LeaveScript();
        return GetScheduleOfType(SCHED_IDLE_STAND);
      }
      switch (cine->m_fMoveTo) {
        case 0:
        case 4:
          return named("WaitForScript");
        case 1:
          return named("WalkToScript");
        case 2:
          return named("RunToScript");
        case 5:
          return named("FaceScript");
        // With no schedule for other values the result is null, which DriveSchedule replaces with
        // "IdleStand".
        default:
          return nullptr;
      }
    }
    // Types without a case, such as SCHED_GUARD, are reported and end up standing idle.
    default:
      g_engine.ConsoleMessage(kConsoleNotice,
                              "GetScheduleOfType()\nNo CASE for Schedule Type %d!\n", type);
      return named("IdleStand");
  }
}

// Within a state the first test that holds wins, so the order of the tests is their priority.
const Schedule* CBaseMonster::GetSchedule() {
  switch (m_MonsterState) {
    case MONSTERSTATE_NONE:
      g_engine.ConsoleMessage(kConsoleDeveloper, "MONSTERSTATE IS NONE!\n");
      return DefaultSchedule("Error");
    case MONSTERSTATE_IDLE:
      if (HasConditions(COND_HEAR_SOUND)) return GetScheduleOfType(SCHED_ALERT_FACE);
      if (IsRouteClear()) return GetScheduleOfType(SCHED_IDLE_STAND);
      return GetScheduleOfType(SCHED_IDLE_WALK);
    case MONSTERSTATE_COMBAT:
      // A new enemy clears the condition, so the repeated call goes on with combat. Without one
      // the state becomes alert and the condition stays set, which lets the alert case choose the
      // victory dance.
      if (HasConditions(COND_ENEMY_KILLED)) {
        m_hEnemy.Clear();
        if (UpdateEnemy()) {
          ClearConditions(COND_ENEMY_KILLED);
        } else {
          SetState(MONSTERSTATE_ALERT);
        }
        return GetSchedule();
      }
      if (HasConditions(COND_ENEMY_CHANGED)) return GetScheduleOfType(SCHED_WAKE_ANGRY);
      if (HasConditions(COND_DAMAGED) && !HasMemory(MEMORY_FLINCHED)) {
        return GetScheduleOfType(SCHED_SMALL_FLINCH);
      }
      if (!HasConditions(COND_ENEMY_IN_SIGHT)) {
        return GetScheduleOfType(HasConditions(COND_ENEMY_HIDDEN) ? SCHED_CHASE_ENEMY
                                                                  : SCHED_COMBAT_FACE);
      }
      // Ranged attacks come before melee, and a monster that can see its enemy but has no attack
      // ready closes in.
      if (HasConditions(COND_RANGED1_READY)) return GetScheduleOfType(SCHED_RANGE_ATTACK1);
      if (HasConditions(COND_RANGED2_READY)) return GetScheduleOfType(SCHED_RANGE_ATTACK2);
      if (HasConditions(COND_MELEE1_READY)) return GetScheduleOfType(SCHED_MELEE_ATTACK1);
      if (HasConditions(COND_MELEE2_READY)) return GetScheduleOfType(SCHED_MELEE_ATTACK2);
      return GetScheduleOfType(SCHED_CHASE_ENEMY);
    case MONSTERSTATE_ALERT:
      if (HasConditions(COND_ENEMY_KILLED) && HasActivity(ACT_VICTORY_DANCE)) {
        return GetScheduleOfType(SCHED_VICTORY_DANCE);
      }
      if (HasConditions(kDamageConditions)) {
        // The limit narrows as the field of view value rises. At 0.5 it is (1 - 0.5) * 60 = 30
        // degrees: a monster 20 degrees off its ideal yaw takes cover, one 45 degrees off
        // flinches.
        if (std::fabs(YawToIdeal()) < (1 - m_flFieldOfView) * 60) {
          return GetScheduleOfType(SCHED_TAKE_COVER_FROM_ORIGIN);
        }
        return GetScheduleOfType(SCHED_ALERT_SMALL_FLINCH);
      }
      if (HasConditions(COND_HEAR_SOUND)) return GetScheduleOfType(SCHED_ALERT_FACE);
      return GetScheduleOfType(SCHED_ALERT_STAND);
    case MONSTERSTATE_PRONE:
      return GetScheduleOfType(SCHED_BARNACLE_VICTIM_GRAB);
    case MONSTERSTATE_SCRIPT:
      if (Cine()) return GetScheduleOfType(SCHED_AISCRIPT);
      g_engine.ConsoleMessage(kConsoleDeveloper, "Script failed for %s\n", ClassName());
      LeaveScript();
      return GetScheduleOfType(SCHED_IDLE_STAND);
    case MONSTERSTATE_DEAD:
      return GetScheduleOfType(SCHED_DIE);
    default:
      g_engine.ConsoleMessage(kConsoleDeveloper, "Invalid State for GetSchedule!\n");
      return DefaultSchedule("Error");
  }
}
