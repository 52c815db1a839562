// The words of a monster's mind: states, condition and memory bits, capabilities, activities,
// relationships and the goal kinds of routes. Every monster file and every creature speaks them.
#pragma once

#include <cstdint>

// Monster states (m_MonsterState, m_IdealMonsterState). The numbers are saved.
enum MonsterState : int {
  MONSTERSTATE_NONE = 0,
  MONSTERSTATE_IDLE = 1,
  MONSTERSTATE_COMBAT = 2,
  MONSTERSTATE_ALERT = 3,
  MONSTERSTATE_HUNT = 4,  // named, never entered
  MONSTERSTATE_PRONE = 5,
  MONSTERSTATE_SCRIPT = 6,
  MONSTERSTATE_PLAYDEAD = 7,  // reported as "Dead", never entered
  MONSTERSTATE_DEAD = 8,
};

// Condition bits (m_afConditions), recomputed every think.
constexpr int COND_CLIP_EMPTY = 0x1;
constexpr int COND_SEES_HATED = 0x2;
constexpr int COND_SEES_FEARED = 0x4;
constexpr int COND_SEES_DISLIKED = 0x8;
constexpr int COND_ENEMY_IN_SIGHT = 0x10;
constexpr int COND_ENEMY_HIDDEN = 0x20;
constexpr int COND_FOOD_SMELLED = 0x40;
constexpr int COND_ENEMY_OUT_OF_RANGE = 0x80;
constexpr int COND_DAMAGED = 0x100;
constexpr int COND_BADLY_DAMAGED = 0x200;
constexpr int COND_RANGED1_READY = 0x400;
constexpr int COND_MELEE1_READY = 0x800;
constexpr int COND_RANGED2_READY = 0x1000;
constexpr int COND_MELEE2_READY = 0x2000;
constexpr int COND_SPECIAL1 = 0x8000;  // set by no base code; creatures may use it to wake up
constexpr int COND_ENEMY_CHANGED = 0x10000;
constexpr int COND_HEAR_SOUND = 0x20000;
constexpr int COND_SMELL_NOTICED = 0x40000;
constexpr int COND_ENEMY_FACES_ME = 0x80000;
constexpr int COND_ENEMY_KILLED = 0x100000;
constexpr int COND_PLAYER_IN_SIGHT = 0x200000;
constexpr int COND_SEES_NEMESIS = 0x400000;
constexpr int COND_PLAYER_PUSHES = 0x10000000;
constexpr int COND_PLAYER_OUT_OF_SIGHT = 0x20000000;
constexpr int COND_TASK_FAILURE = 0x40000000;
constexpr int COND_SCHEDULE_FINISHED = int(0x80000000);

constexpr int kAttackReadyConditions =
    COND_RANGED1_READY | COND_MELEE1_READY | COND_RANGED2_READY | COND_MELEE2_READY;
constexpr int kDamageConditions = COND_DAMAGED | COND_BADLY_DAMAGED;

// Memory bits (m_afMemory).
constexpr int MEMORY_PROVOKED = 0x1;
constexpr int MEMORY_IN_COVER = 0x2;
constexpr int MEMORY_MOVE_FAILED = 0x20;
constexpr int MEMORY_FLINCHED = 0x40;
constexpr int MEMORY_KILLED = 0x80;

// Capability bits (m_afCapability). The graph tests links against the whole word.
constexpr int CAP_TURN_HEAD = 0x400;
constexpr int CAP_RANGE_ATTACK1 = 0x800;
constexpr int CAP_RANGE_ATTACK2 = 0x1000;
constexpr int CAP_MELEE_ATTACK1 = 0x2000;
constexpr int CAP_MELEE_ATTACK2 = 0x4000;

// Relationships of CBaseMonster::GetRelationship.
constexpr int R_AL = -2;  // ally
constexpr int R_FR = -1;  // fear
constexpr int R_NO = 0;   // ignored
constexpr int R_DL = 1;   // dislike
constexpr int R_HT = 2;   // hate
constexpr int R_NM = 3;   // nemesis

// Relationship classes (CBaseEntity::RelationshipClass).
enum RelationshipClassId : int {
  CLASS_NONE = 0,
  CLASS_MACHINE = 1,
  CLASS_PLAYER = 2,
  CLASS_HUMAN_PASSIVE = 3,
  CLASS_HUMAN_MILITARY = 4,
  CLASS_ALIEN_MILITARY = 5,
  CLASS_ALIEN_PASSIVE = 6,
  CLASS_ALIEN_MONSTER = 7,
  CLASS_ALIEN_PREY = 8,
  CLASS_ALIEN_PREDATOR = 9,
  CLASS_INSECT = 10,
  CLASS_PLAYER_ALLY = 11,
  CLASS_PLAYER_BIOWEAPON = 12,
  CLASS_ALIEN_BIOWEAPON = 13,
  CLASS_BARNACLE = 99,  // the alien tree and hull; no monster looks it up
};
constexpr int kRelationshipClassCount = 14;

// Activities: what a sequence shows. 0 is the reset value; -1 means no sequence.
enum Activity : int {
  ACT_RESET = 0,
  ACT_IDLE = 1,
  ACT_GUARD,
  ACT_WALK,
  ACT_RUN,
  ACT_FLY,
  ACT_SWIM,
  ACT_HOP,
  ACT_LEAP,
  ACT_FALL,
  ACT_LAND,
  ACT_STRAFE_LEFT,
  ACT_STRAFE_RIGHT,
  ACT_ROLL_LEFT,
  ACT_ROLL_RIGHT,
  ACT_TURN_LEFT,
  ACT_TURN_RIGHT,
  ACT_CROUCH,
  ACT_CROUCHIDLE,
  ACT_STAND,
  ACT_USE,
  ACT_SIGNAL1,
  ACT_SIGNAL2,
  ACT_SIGNAL3,
  ACT_TWITCH,
  ACT_COWER,
  ACT_SMALL_FLINCH,
  ACT_BIG_FLINCH,
  ACT_RANGE_ATTACK1,
  ACT_RANGE_ATTACK2,
  ACT_MELEE_ATTACK1,
  ACT_MELEE_ATTACK2,
  ACT_RELOAD,
  ACT_ARM,
  ACT_DISARM,
  ACT_EAT,
  ACT_DIESIMPLE,
  ACT_DIEBACKWARD,
  ACT_DIEFORWARD,
  ACT_DIEVIOLENT,
  ACT_BARNACLE_HIT,
  ACT_BARNACLE_PULL,
  ACT_BARNACLE_CHOMP,
  ACT_BARNACLE_CHEW,
  ACT_SLEEP,
  ACT_INSPECT_FLOOR,
  ACT_INSPECT_WALL,
  ACT_IDLE_ANGRY,
  ACT_WALK_HURT,
  ACT_RUN_HURT,
  ACT_HOVER,
  ACT_GLIDE,
  ACT_FLY_LEFT,
  ACT_FLY_RIGHT,
  ACT_DETECT_SCENT,
  ACT_SNIFF,
  ACT_BITE,
  ACT_THREAT_DISPLAY,
  ACT_FEAR_DISPLAY,
  ACT_EXCITED,
  ACT_SPECIAL_ATTACK1,
  ACT_SPECIAL_ATTACK2,
  ACT_COMBAT_IDLE,
  ACT_WALK_SCARED,
  ACT_RUN_SCARED,
  ACT_VICTORY_DANCE,
  ACT_DIE_HEADSHOT,
  ACT_DIE_CHESTSHOT,
  ACT_DIE_GUTSHOT,
  ACT_DIE_BACKSHOT,
  ACT_FLINCH_HEAD,
  ACT_FLINCH_CHEST,
  ACT_FLINCH_STOMACH,
  ACT_FLINCH_LEFTARM,
  ACT_FLINCH_RIGHTARM,
  ACT_FLINCH_LEFTLEG,
  ACT_FLINCH_RIGHTLEG,
};
static_assert(ACT_FLINCH_RIGHTLEG == 76);

constexpr int kNoSequence = -1;

// The name of an activity as the report prints it, or null for an unknown number.
const char* ActivityName(int activity);

// Hit groups of studio models, as trace results report them.
enum HitGroup : int {
  HITGROUP_GENERIC = 0,
  HITGROUP_HEAD = 1,
  HITGROUP_CHEST = 2,
  HITGROUP_STOMACH = 3,
  HITGROUP_LEFTARM = 4,
  HITGROUP_RIGHTARM = 5,
  HITGROUP_LEFTLEG = 6,
  HITGROUP_RIGHTLEG = 7,
};

// What a route leads to (m_iMoveGoalKind) and the type bits of its waypoints.
constexpr int MOVEGOAL_NONE = 0;
constexpr int MOVEGOAL_TARGETENT = 0x1;
constexpr int MOVEGOAL_ENEMY = 0x2;
constexpr int MOVEGOAL_PATHCORNER = 0x10;
constexpr int MOVEGOAL_NODE = 0x20;
constexpr int MOVEGOAL_LOCATION = 0x40;
constexpr int MOVEGOAL_KINDS =
    MOVEGOAL_TARGETENT | MOVEGOAL_ENEMY | MOVEGOAL_PATHCORNER | MOVEGOAL_NODE | MOVEGOAL_LOCATION;
constexpr int WAYPOINT_DETOUR = 0x8;
constexpr int WAYPOINT_LAST = 0x80;
constexpr int WAYPOINT_DONT_SIMPLIFY = 0x100;

// Results of CBaseMonster::TestLocalMove.
constexpr int LOCALMOVE_INVALID = 0;                   // blocked; a detour may help
constexpr int LOCALMOVE_INVALID_DONT_TRIANGULATE = 1;  // blocked in height: use the graph
constexpr int LOCALMOVE_VALID = 2;

// Task status (m_iTaskStatus).
constexpr int TASKSTATUS_NEW = 0;
constexpr int TASKSTATUS_RUNNING = 1;
constexpr int TASKSTATUS_RUNNING_MOVEMENT = 2;
constexpr int TASKSTATUS_RUNNING_TASK = 3;
constexpr int TASKSTATUS_COMPLETE = 4;

// States inside a scripted sequence (m_scriptState).
constexpr int SCRIPT_PLAYING = 0;
constexpr int SCRIPT_WAIT = 1;
constexpr int SCRIPT_CLEANUP = 2;
constexpr int SCRIPT_WALK_TO_MARK = 3;
constexpr int SCRIPT_RUN_TO_MARK = 4;

// Spawn flags that the monster base reads.
constexpr int SF_MONSTER_WAIT_TILL_SEEN = 0x1;
constexpr int SF_MONSTER_GAG = 0x2;
constexpr int SF_MONSTER_HITMONSTERCLIP = 0x4;
constexpr int SF_MONSTER_PRISONER = 0x10;
constexpr int SF_MONSTER_WAIT_FOR_SCRIPT = 0x80;
constexpr int SF_MONSTER_PREDISASTER = 0x100;
constexpr int SF_MONSTER_FADECORPSE = 0x200;
constexpr int SF_MONSTER_DONT_DROP = int(0x80000000);

// Engine entity flags that monsters read and set.
constexpr int FL_FLY = 0x1;
constexpr int FL_SWIM = 0x2;
constexpr int FL_NO_IDLE_SOUNDS = 0x2;  // the same bit, read by the think loop
constexpr int FL_CLIENT = 0x8;
constexpr int FL_GODMODE = 0x40;
constexpr int FL_MONSTER = 0x20;
constexpr int FL_NOTARGET = 0x80;
constexpr int FL_ONGROUND = 0x200;
constexpr int FL_MONSTERCLIP = 0x800000;
constexpr int kCreatureFlags = FL_CLIENT | FL_MONSTER;

// Attenuation of idle speech and of sounds heard only nearby.
constexpr float ATTN_IDLE = 2.0f;

// The engine's hull of a head-sized box.
constexpr int kHullHead = 3;
