// The schedules of talkers, searched before the defaults.
#include <iterator>

#include "monsters/sound_list.h"
#include "monsters/talk_monster.h"

namespace {

// The lists below run from top to bottom, and the number beside a task is its argument. An
// activity or schedule number stored there is read back with int(task->data) in the base
// StartTask, which is exact for integers this small. TASK_TLK_IDEALYAW has to come before
// TASK_FACE_IDEAL, because the latter only turns toward an ideal yaw that is already set.
constexpr Task kIdleResponse[] = {
    {TASK_SET_ACTIVITY, ACT_IDLE},    {TASK_WAIT, 0.5f},
    {TASK_TLK_EYECONTACT, 0},         {TASK_TLK_RESPOND, 0},
    {TASK_TLK_IDEALYAW, 0},           {TASK_FACE_IDEAL, 0},
    {TASK_SET_ACTIVITY, ACT_SIGNAL3}, {TASK_TLK_EYECONTACT, 0},
};
constexpr Task kIdleSpeak[] = {
    {TASK_TLK_SPEAK, 0},      {TASK_TLK_IDEALYAW, 0},
    {TASK_FACE_IDEAL, 0},     {TASK_SET_ACTIVITY, ACT_SIGNAL3},
    {TASK_TLK_EYECONTACT, 0}, {TASK_WAIT_RANDOM, 0.5f},
};
// Four equal rounds, with 4 * 0.5 = 2 seconds of waiting in total.
constexpr Task kIdleHello[] = {
    {TASK_SET_ACTIVITY, ACT_SIGNAL3},
    {TASK_TLK_HELLO, 0},
    {TASK_TLK_EYECONTACT, 0},
    {TASK_WAIT, 0.5f},
    {TASK_TLK_HELLO, 0},
    {TASK_TLK_EYECONTACT, 0},
    {TASK_WAIT, 0.5f},
    {TASK_TLK_HELLO, 0},
    {TASK_TLK_EYECONTACT, 0},
    {TASK_WAIT, 0.5f},
    {TASK_TLK_HELLO, 0},
    {TASK_TLK_EYECONTACT, 0},
    {TASK_WAIT, 0.5f},
};
constexpr Task kIdleSpeakWait[] = {{TASK_SET_ACTIVITY, ACT_SIGNAL3},
                                   {TASK_TLK_SPEAK, 0},
                                   {TASK_TLK_EYECONTACT, 0},
                                   {TASK_WAIT, 2}};
constexpr Task kIdleStopShooting[] = {{TASK_TLK_STOPSHOOTING, 0}};
// The fail schedule is set first so that it already applies if the path search or the walk fails.
// The position is stored before the walk because TASK_STORE_LASTPOSITION records the current
// origin.
constexpr Task kMoveAway[] = {
    {TASK_SET_FAIL_SCHEDULE, SCHED_MOVE_AWAY_FAIL},
    {TASK_STORE_LASTPOSITION, 0},
    {TASK_MOVE_AWAY_PATH, 100},
    {TASK_WALK_PATH_FOR_UNITS, 100},
    {TASK_STOP_MOVING, 0},
    {TASK_FACE_PLAYER, 0.5f},
};
// Success and failure both lead to SCHED_TARGET_FACE. TASK_SET_SCHEDULE must stay last, since it
// replaces this schedule and a task placed after it would not be reached.
constexpr Task kMoveAwayFollow[] = {
    {TASK_SET_FAIL_SCHEDULE, SCHED_TARGET_FACE},
    {TASK_STORE_LASTPOSITION, 0},
    {TASK_MOVE_AWAY_PATH, 100},
    {TASK_WALK_PATH_FOR_UNITS, 100},
    {TASK_STOP_MOVING, 0},
    {TASK_SET_SCHEDULE, SCHED_TARGET_FACE},
};
constexpr Task kMoveAwayFail[] = {{TASK_STOP_MOVING, 0}, {TASK_FACE_PLAYER, 0.5f}};
constexpr Task kWatchClient[] = {
    {TASK_STOP_MOVING, 0}, {TASK_SET_ACTIVITY, ACT_IDLE}, {TASK_TLK_LOOK_AT_CLIENT, 6}};
constexpr Task kWatchClientStare[] = {
    {TASK_STOP_MOVING, 0},
    {TASK_SET_ACTIVITY, ACT_IDLE},
    {TASK_TLK_CLIENT_STARE, 6},
    {TASK_TLK_STARE, 0},
    {TASK_TLK_IDEALYAW, 0},
    {TASK_FACE_IDEAL, 0},
    {TASK_SET_ACTIVITY, ACT_SIGNAL3},
    {TASK_TLK_EYECONTACT, 0},
};
constexpr Task kEyeContact[] = {{TASK_TLK_IDEALYAW, 0},
                                {TASK_FACE_IDEAL, 0},
                                {TASK_SET_ACTIVITY, ACT_SIGNAL3},
                                {TASK_TLK_EYECONTACT, 0}};

constexpr int kTalkInterrupts = COND_DAMAGED | COND_BADLY_DAMAGED | COND_ENEMY_CHANGED;
// COND_HEAR_SOUND goes with the sound mask kWatchSounds in the table; change the two together.
constexpr int kWatchInterrupts = kTalkInterrupts | COND_HEAR_SOUND | COND_SMELL_NOTICED |
                                 COND_PLAYER_PUSHES | COND_PLAYER_OUT_OF_SIGHT | COND_SPECIAL1;
constexpr int kWatchSounds = bits_SOUND_COMBAT | bits_SOUND_CARCASS | bits_SOUND_MEAT |
                             bits_SOUND_DANGER | bits_SOUND_GARBAGE;

// The last two arguments are the interrupting conditions and the sounds listened for. The three
// MoveAway entries name no conditions, so a push or a wound does not cut a step aside short.
constexpr Schedule kTalkSchedules[] = {
    MakeSchedule("Idle Response", kIdleResponse, kTalkInterrupts, 0),
    MakeSchedule("Idle Speak", kIdleSpeak, kTalkInterrupts | COND_PLAYER_PUSHES, 0),
    MakeSchedule("Idle Hello", kIdleHello,
                 kTalkInterrupts | COND_HEAR_SOUND | COND_PLAYER_PUSHES | COND_SPECIAL1,
                 bits_SOUND_COMBAT),
    MakeSchedule("Idle Speak Wait", kIdleSpeakWait, kTalkInterrupts | COND_PLAYER_PUSHES, 0),
    // Hears without a sound mask: the driver's consistency notice comes each time.
    MakeSchedule("Idle Stop Shooting", kIdleStopShooting, kTalkInterrupts | COND_HEAR_SOUND, 0),
    MakeSchedule("MoveAway", kMoveAway, 0, 0),
    MakeSchedule("MoveAwayFollow", kMoveAwayFollow, 0, 0),
    MakeSchedule("MoveAwayFail", kMoveAwayFail, 0, 0),
    MakeSchedule("TlkIdleWatchClient", kWatchClient, kWatchInterrupts, kWatchSounds),
    MakeSchedule("TlkIdleWatchClientStare", kWatchClientStare, kWatchInterrupts, kWatchSounds),
    MakeSchedule("TlkIdleEyecontact", kEyeContact, kTalkInterrupts | COND_PLAYER_PUSHES, 0),
};
static_assert(std::size(kTalkSchedules) == 11);

}  // namespace

// The span points at a constant table with static storage, so it stays valid for the whole run.
std::span<const Schedule> TalkSchedules() { return kTalkSchedules; }
