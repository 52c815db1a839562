// Schedules and tasks: a schedule is a constant list of tasks with the conditions that interrupt
// it and the sounds that it hears. Monsters point at schedules and never own or change them.
#pragma once

#include <cstdint>
#include <span>

// Task numbers. Creatures add their own from 91 on and pass the rest to the base.
enum TaskNumber : int {
  TASK_WAIT = 1,
  TASK_WAIT_FACE_ENEMY = 2,
  TASK_WAIT_PVS = 3,
  TASK_SET_IDEAL_STATE = 4,
  TASK_WALK_TO_TARGET = 5,
  TASK_RUN_TO_TARGET = 6,
  TASK_MOVE_TO_TARGET_RANGE = 7,
  TASK_GET_PATH_TO_ENEMY = 8,
  TASK_GET_PATH_TO_ENEMY_LKP = 9,
  TASK_GET_PATH_TO_ENEMY_CORPSE = 10,
  TASK_GET_PATH_TO_SPOT = 12,
  TASK_GET_PATH_TO_TARGET = 13,
  TASK_GET_PATH_TO_HINTNODE = 14,
  TASK_GET_PATH_TO_LASTPOSITION = 15,
  TASK_GET_PATH_TO_BESTSOUND = 16,
  TASK_GET_PATH_TO_BESTSCENT = 17,
  TASK_RUN_PATH = 18,
  TASK_WALK_PATH = 19,
  TASK_STRAFE_PATH = 20,
  TASK_CLEAR_MOVE_WAIT = 21,
  TASK_STORE_LASTPOSITION = 22,
  TASK_CLEAR_LASTPOSITION = 23,
  TASK_PLAY_ACTIVE_IDLE = 24,
  TASK_FIND_HINTNODE = 25,
  TASK_CLEAR_HINTNODE = 26,
  TASK_SMALL_FLINCH = 27,
  TASK_FACE_IDEAL = 28,
  TASK_FACE_ROUTE = 29,
  TASK_FACE_ENEMY = 30,
  TASK_FACE_HINTNODE = 31,
  TASK_FACE_TARGET = 32,
  TASK_FACE_LASTPOSITION = 33,
  TASK_RANGE_ATTACK1 = 34,
  TASK_RANGE_ATTACK2 = 35,
  TASK_MELEE_ATTACK1 = 36,
  TASK_MELEE_ATTACK2 = 37,
  TASK_RELOAD = 38,
  TASK_RANGE_ATTACK1_NOTURN = 39,
  TASK_RANGE_ATTACK2_NOTURN = 40,
  TASK_MELEE_ATTACK1_NOTURN = 41,
  TASK_MELEE_ATTACK2_NOTURN = 42,
  TASK_RELOAD_NOTURN = 43,
  TASK_SPECIAL_ATTACK1 = 44,
  TASK_SPECIAL_ATTACK2 = 45,
  TASK_SOUND_PLAYED = 55,
  TASK_SOUND_DEATH_START = 56,
  TASK_SET_ACTIVITY = 57,
  TASK_SET_SCHEDULE = 58,
  TASK_SET_FAIL_SCHEDULE = 59,
  TASK_CLEAR_FAIL_SCHEDULE = 60,
  TASK_PLAY_SEQUENCE = 61,
  TASK_PLAY_SEQUENCE_FACE_ENEMY = 62,
  TASK_PLAY_SEQUENCE_FACE_TARGET = 63,
  TASK_SOUND_IDLE = 64,
  TASK_SOUND_ALERT = 65,
  TASK_SOUND_PAIN = 66,
  TASK_SOUND_DEATH = 67,
  TASK_FIND_COVER_FROM_BEST_SOUND = 68,
  TASK_FIND_COVER_FROM_ENEMY = 69,
  TASK_FIND_NODE_COVER_FROM_ENEMY = 71,
  TASK_FIND_NEAR_NODE_COVER_FROM_ENEMY = 72,
  TASK_FIND_FAR_NODE_COVER_FROM_ENEMY = 73,
  TASK_FIND_COVER_FROM_ORIGIN = 74,
  TASK_EAT = 75,
  TASK_DIE = 76,
  TASK_WAIT_FOR_SCRIPT = 77,
  TASK_PLAY_SCRIPT = 78,
  TASK_ENABLE_SCRIPT = 79,
  TASK_PLANT_ON_SCRIPT = 80,
  TASK_FACE_SCRIPT = 81,
  TASK_WAIT_RANDOM = 82,
  TASK_WAIT_INDEFINITE = 83,
  TASK_STOP_MOVING = 84,
  TASK_TURN_LEFT = 85,
  TASK_TURN_RIGHT = 86,
  TASK_REMEMBER = 87,
  TASK_FORGET = 88,
  TASK_WAIT_FOR_MOVEMENT = 89,
};

// Schedule types that GetScheduleOfType maps to schedules.
enum ScheduleType : int {
  SCHED_NONE = 0,
  SCHED_IDLE_STAND = 1,
  SCHED_IDLE_WALK = 2,
  SCHED_WAKE_ANGRY = 3,
  SCHED_WAKE_CALLED = 4,
  SCHED_ALERT_FACE = 5,
  SCHED_ALERT_SMALL_FLINCH = 6,
  SCHED_ALERT_BIG_FLINCH = 7,
  SCHED_ALERT_STAND = 8,
  SCHED_INVESTIGATE_SOUND = 9,
  SCHED_COMBAT_FACE = 10,
  SCHED_COMBAT_STAND = 11,
  SCHED_CHASE_ENEMY = 12,
  SCHED_CHASE_ENEMY_FAILED = 13,
  SCHED_VICTORY_DANCE = 14,
  SCHED_TARGET_FACE = 15,
  SCHED_TARGET_CHASE = 16,
  SCHED_SMALL_FLINCH = 17,
  SCHED_TAKE_COVER_FROM_ENEMY = 18,
  SCHED_TAKE_COVER_FROM_BEST_SOUND = 19,
  SCHED_TAKE_COVER_FROM_ORIGIN = 20,
  SCHED_COWER = 21,
  SCHED_MELEE_ATTACK1 = 22,
  SCHED_MELEE_ATTACK2 = 23,
  SCHED_RANGE_ATTACK1 = 24,
  SCHED_RANGE_ATTACK2 = 25,
  SCHED_SPECIAL_ATTACK1 = 26,
  SCHED_SPECIAL_ATTACK2 = 27,
  SCHED_STANDOFF = 28,
  SCHED_ARM_WEAPON = 29,
  SCHED_RELOAD = 30,
  SCHED_GUARD = 31,
  SCHED_AMBUSH = 32,
  SCHED_DIE = 33,
  SCHED_WAIT_TRIGGER = 34,
  SCHED_FOLLOW = 35,
  SCHED_SLEEP = 36,
  SCHED_WAKE = 37,
  SCHED_BARNACLE_VICTIM_GRAB = 38,
  SCHED_BARNACLE_VICTIM_CHOMP = 39,
  SCHED_AISCRIPT = 40,
  SCHED_FAIL = 41,
};

// One step of a schedule (8 bytes): what to do and its datum (seconds, an activity, a schedule
// type, memory bits or degrees, by task).
struct Task {
  std::int32_t number = 0;
  float data = 0;
};

struct Schedule {
  const Task* tasks = nullptr;
  std::int32_t task_count = 0;
  std::int32_t interrupt_mask = 0;
  std::int32_t sound_mask = 0;
  const char* name = nullptr;
};

// Builds a schedule from a constant task list.
template <std::size_t N>
constexpr Schedule MakeSchedule(const char* name, const Task (&tasks)[N], int interrupt_mask,
                                int sound_mask) {
  return Schedule{tasks, std::int32_t(N), interrupt_mask, sound_mask, name};
}

// The 38 default schedules, in the order that ScheduleFromName searches them.
std::span<const Schedule> DefaultSchedules();
// The default schedule of a name, for creatures that reuse one directly; null when none.
const Schedule* DefaultSchedule(const char* name);
