// The default schedules that every monster falls back to.
#include <iterator>
#include "monsters/monster_types.h"
#include "monsters/schedule.h"
#include "monsters/sound_list.h"

#include "entity/text_compare.h"

namespace {

// A zero mask. In the table below, each schedule that lists COND_HEAR_SOUND carries a non-zero
// sound mask, and the ones without it carry this; keep the two in step when editing a row.
constexpr int kNoSounds = 0;

// A task's second value changes meaning with the task: here it is unused for the stop, an activity
// for the second task and a length of time for the wait. Two schedules share this list, IdleStand
// and Idle Trigger, and differ only in what interrupts them.
constexpr Task kIdleStand[] = {
    {TASK_STOP_MOVING, 0}, {TASK_SET_ACTIVITY, ACT_IDLE}, {TASK_WAIT, 5}};
constexpr Task kIdleWalk[] = {{TASK_WALK_PATH, 9999}, {TASK_WAIT_FOR_MOVEMENT, 0}};
// The last task sets no time limit, so the way out is an interrupt: damage, a changed enemy or
// COND_SPECIAL1.
constexpr Task kAmbush[] = {
    {TASK_STOP_MOVING, 0}, {TASK_SET_ACTIVITY, ACT_IDLE}, {TASK_WAIT_INDEFINITE, 0}};
// Order matters: the hint node must be found before a path to it can be built, and the starting
// place must be stored before the walk begins, or the return path would have no goal. Both are
// cleared only after the way back is finished.
constexpr Task kActiveIdle[] = {
    {TASK_FIND_HINTNODE, 0},     {TASK_GET_PATH_TO_HINTNODE, 0},     {TASK_STORE_LASTPOSITION, 0},
    {TASK_WALK_PATH, 0},         {TASK_WAIT_FOR_MOVEMENT, 0},        {TASK_FACE_HINTNODE, 0},
    {TASK_PLAY_ACTIVE_IDLE, 0},  {TASK_GET_PATH_TO_LASTPOSITION, 0}, {TASK_WALK_PATH, 0},
    {TASK_WAIT_FOR_MOVEMENT, 0}, {TASK_CLEAR_LASTPOSITION, 0},       {TASK_CLEAR_HINTNODE, 0},
};
// Runs with an empty interrupt mask, so the alert sound and the turn are not cut short by a
// condition.
constexpr Task kWakeAngry[] = {{TASK_STOP_MOVING, 0},
                               {TASK_SET_ACTIVITY, ACT_IDLE},
                               {TASK_SOUND_ALERT, 0},
                               {TASK_FACE_IDEAL, 0}};
constexpr Task kAlertFace[] = {
    {TASK_STOP_MOVING, 0}, {TASK_SET_ACTIVITY, ACT_IDLE}, {TASK_FACE_IDEAL, 0}};
// Remembers the flinch before playing it, then hands over to SCHED_ALERT_FACE, so the monster
// turns once the flinch is done. The last value is a schedule number, not a time.
constexpr Task kAlertSmallFlinch[] = {{TASK_STOP_MOVING, 0},
                                      {TASK_REMEMBER, MEMORY_FLINCHED},
                                      {TASK_SMALL_FLINCH, 0},
                                      {TASK_SET_SCHEDULE, SCHED_ALERT_FACE}};
// The way back to calm: only when the wait of 20 runs out undisturbed does the last task ask for
// the idle state. An interrupt, such as an enemy in sight, leaves the list before that.
constexpr Task kAlertStand[] = {{TASK_STOP_MOVING, 0},
                                {TASK_SET_ACTIVITY, ACT_IDLE},
                                {TASK_WAIT, 20},
                                {TASK_SET_IDEAL_STATE, MONSTERSTATE_IDLE}};
// Goes out and comes back, so the last position is stored before the path to the sound is built
// and cleared after the return. In between the monster stands at the spot, plays an idle sequence
// and waits 10.
constexpr Task kInvestigateSound[] = {
    {TASK_STOP_MOVING, 0},
    {TASK_STORE_LASTPOSITION, 0},
    {TASK_GET_PATH_TO_BESTSOUND, 0},
    {TASK_FACE_IDEAL, 0},
    {TASK_WALK_PATH, 0},
    {TASK_WAIT_FOR_MOVEMENT, 0},
    {TASK_PLAY_SEQUENCE, ACT_IDLE},
    {TASK_WAIT, 10},
    {TASK_GET_PATH_TO_LASTPOSITION, 0},
    {TASK_WALK_PATH, 0},
    {TASK_WAIT_FOR_MOVEMENT, 0},
    {TASK_CLEAR_LASTPOSITION, 0},
};
// The same tasks as kAmbush; the difference lies in the table, where this one also breaks off when
// an attack becomes ready or the enemy is killed.
constexpr Task kCombatStand[] = {
    {TASK_STOP_MOVING, 0}, {TASK_SET_ACTIVITY, ACT_IDLE}, {TASK_WAIT_INDEFINITE, 0}};
// Ends by itself once the enemy is faced. Damage is not among its interrupts, unlike Combat Stand.
constexpr Task kCombatFace[] = {
    {TASK_STOP_MOVING, 0}, {TASK_SET_ACTIVITY, ACT_IDLE}, {TASK_FACE_ENEMY, 0}};
constexpr Task kStandoff[] = {
    {TASK_STOP_MOVING, 0}, {TASK_SET_ACTIVITY, ACT_IDLE}, {TASK_WAIT_FACE_ENEMY, 2}};
// Arming has no interrupts at all, while the reload that follows can be broken by
// COND_BADLY_DAMAGED but not by ordinary damage.
constexpr Task kArmWeapon[] = {{TASK_STOP_MOVING, 0}, {TASK_PLAY_SEQUENCE, ACT_ARM}};
constexpr Task kReload[] = {{TASK_STOP_MOVING, 0}, {TASK_PLAY_SEQUENCE, ACT_RELOAD}};
// The six attack lists from here on share one shape: stop, face the enemy, attack. Facing comes
// before the attack task so that the attack does not begin while the monster still looks
// elsewhere.
constexpr Task kRangeAttack1[] = {
    {TASK_STOP_MOVING, 0}, {TASK_FACE_ENEMY, 0}, {TASK_RANGE_ATTACK1, 0}};
constexpr Task kRangeAttack2[] = {
    {TASK_STOP_MOVING, 0}, {TASK_FACE_ENEMY, 0}, {TASK_RANGE_ATTACK2, 0}};
constexpr Task kPrimaryMeleeAttack[] = {
    {TASK_STOP_MOVING, 0}, {TASK_FACE_ENEMY, 0}, {TASK_MELEE_ATTACK1, 0}};
constexpr Task kSecondaryMeleeAttack[] = {
    {TASK_STOP_MOVING, 0}, {TASK_FACE_ENEMY, 0}, {TASK_MELEE_ATTACK2, 0}};
constexpr Task kSpecialAttack1[] = {
    {TASK_STOP_MOVING, 0}, {TASK_FACE_ENEMY, 0}, {TASK_SPECIAL_ATTACK1, 0}};
constexpr Task kSpecialAttack2[] = {
    {TASK_STOP_MOVING, 0}, {TASK_FACE_ENEMY, 0}, {TASK_SPECIAL_ATTACK2, 0}};
// The fail schedule is set first because the very next task, finding a path, can fail; set any
// later, it would not be in place for that failure.
constexpr Task kChaseEnemy[] = {{TASK_SET_FAIL_SCHEDULE, SCHED_CHASE_ENEMY_FAILED},
                                {TASK_GET_PATH_TO_ENEMY, 0},
                                {TASK_RUN_PATH, 0},
                                {TASK_WAIT_FOR_MOVEMENT, 0}};
// Hides from the enemy, then looks out again.
constexpr Task kTakeCoverFromEnemyThenFace[] = {
    {TASK_STOP_MOVING, 0},
    {TASK_WAIT, 0.2f},
    {TASK_FIND_COVER_FROM_ENEMY, 0},
    {TASK_RUN_PATH, 0},
    {TASK_WAIT_FOR_MOVEMENT, 0},
    {TASK_REMEMBER, MEMORY_IN_COVER},
    {TASK_FACE_ENEMY, 0},
    {TASK_WAIT, 1},
};
// With no interrupts in the table, the flinch is played out. The memory is set first, so it holds
// from the start of the flinch.
constexpr Task kSmallFlinch[] = {
    {TASK_REMEMBER, MEMORY_FLINCHED}, {TASK_STOP_MOVING, 0}, {TASK_SMALL_FLINCH, 0}};
constexpr Task kDie[] = {{TASK_STOP_MOVING, 0}, {TASK_SOUND_DEATH, 0}, {TASK_DIE, 0}};
constexpr Task kVictoryDance[] = {
    {TASK_STOP_MOVING, 0}, {TASK_PLAY_SEQUENCE, ACT_VICTORY_DANCE}, {TASK_WAIT, 0}};
// Plays the hit once, then holds the pull activity. The wait has no end and the table gives no
// interrupts, so this schedule has to be replaced from outside; kBarnacleChomp works the same way.
constexpr Task kBarnacleVictim[] = {{TASK_STOP_MOVING, 0},
                                    {TASK_PLAY_SEQUENCE, ACT_BARNACLE_HIT},
                                    {TASK_SET_ACTIVITY, ACT_BARNACLE_PULL},
                                    {TASK_WAIT_INDEFINITE, 0}};
constexpr Task kBarnacleChomp[] = {{TASK_STOP_MOVING, 0},
                                   {TASK_PLAY_SEQUENCE, ACT_BARNACLE_CHOMP},
                                   {TASK_SET_ACTIVITY, ACT_BARNACLE_CHEW},
                                   {TASK_WAIT_INDEFINITE, 0}};
// Parks the monster: no activity is chosen, the wait has no end and no condition interrupts it.
constexpr Task kError[] = {{TASK_STOP_MOVING, 0}, {TASK_WAIT_INDEFINITE, 0}};
// The monster arrives, is planted on the script's spot and turned, and only then enables the
// script and waits for it; enabling earlier would let the script count on a monster still out of
// place. kRunToScript differs only in its first task.
constexpr Task kWalkToScript[] = {
    {TASK_WALK_TO_TARGET, 1},  {TASK_WAIT_FOR_MOVEMENT, 0}, {TASK_PLANT_ON_SCRIPT, 0},
    {TASK_FACE_SCRIPT, 0},     {TASK_FACE_IDEAL, 0},        {TASK_ENABLE_SCRIPT, 0},
    {TASK_WAIT_FOR_SCRIPT, 0}, {TASK_PLAY_SCRIPT, 0},
};
constexpr Task kRunToScript[] = {
    {TASK_RUN_TO_TARGET, 1},   {TASK_WAIT_FOR_MOVEMENT, 0}, {TASK_PLANT_ON_SCRIPT, 0},
    {TASK_FACE_SCRIPT, 0},     {TASK_FACE_IDEAL, 0},        {TASK_ENABLE_SCRIPT, 0},
    {TASK_WAIT_FOR_SCRIPT, 0}, {TASK_PLAY_SCRIPT, 0},
};
// For a monster that needs neither to move nor to turn: it stops and waits. kFaceScript adds the
// two facing tasks before the wait.
constexpr Task kWaitForScript[] = {
    {TASK_STOP_MOVING, 0}, {TASK_WAIT_FOR_SCRIPT, 0}, {TASK_PLAY_SCRIPT, 0}};
constexpr Task kFaceScript[] = {{TASK_STOP_MOVING, 0},
                                {TASK_FACE_SCRIPT, 0},
                                {TASK_FACE_IDEAL, 0},
                                {TASK_WAIT_FOR_SCRIPT, 0},
                                {TASK_PLAY_SCRIPT, 0}};
constexpr Task kCower[] = {{TASK_STOP_MOVING, 0}, {TASK_PLAY_SEQUENCE, ACT_COWER}};
// MEMORY_IN_COVER is set only after the movement is over, so a run that is broken off does not
// count as being in cover. The list ends in a fixed turn, not in facing an enemy, and
// kTakeCoverFromBestSound differs only in how it finds the cover.
constexpr Task kTakeCoverFromOrigin[] = {
    {TASK_STOP_MOVING, 0},       {TASK_FIND_COVER_FROM_ORIGIN, 0}, {TASK_RUN_PATH, 0},
    {TASK_WAIT_FOR_MOVEMENT, 0}, {TASK_REMEMBER, MEMORY_IN_COVER}, {TASK_TURN_LEFT, 179}};
constexpr Task kTakeCoverFromBestSound[] = {
    {TASK_STOP_MOVING, 0},       {TASK_FIND_COVER_FROM_BEST_SOUND, 0}, {TASK_RUN_PATH, 0},
    {TASK_WAIT_FOR_MOVEMENT, 0}, {TASK_REMEMBER, MEMORY_IN_COVER},     {TASK_TURN_LEFT, 179}};
// A pause after a failure: idle for 2, then TASK_WAIT_PVS. An attack that becomes ready ends it
// early.
constexpr Task kFail[] = {
    {TASK_STOP_MOVING, 0}, {TASK_SET_ACTIVITY, ACT_IDLE}, {TASK_WAIT, 2}, {TASK_WAIT_PVS, 0}};

constexpr int kIdleInterrupts = COND_SEES_FEARED | COND_FOOD_SMELLED | COND_DAMAGED |
                                COND_BADLY_DAMAGED | COND_ENEMY_CHANGED | COND_HEAR_SOUND |
                                COND_SMELL_NOTICED | COND_SPECIAL1;
constexpr int kMeleeInterrupts =
    COND_ENEMY_HIDDEN | COND_DAMAGED | COND_BADLY_DAMAGED | COND_ENEMY_CHANGED | COND_ENEMY_KILLED;
// The melee set plus an empty clip and sounds. Range Attack2 takes COND_CLIP_EMPTY out again, so
// an empty clip does not stop that attack while the other seven conditions still do.
constexpr int kRangedInterrupts = COND_CLIP_EMPTY | kMeleeInterrupts | COND_HEAR_SOUND;
constexpr int kScriptInterrupts = COND_DAMAGED | COND_BADLY_DAMAGED;

// One row per schedule: the name it is looked up by, its tasks, the conditions that interrupt it
// and the sounds it listens for. Names are keys and must match in everything but case: "combat
// stand" finds its row, but "Idle Stand" finds nothing because that row is spelled "IdleStand".
// Keep names unique, since the search stops at the first match.
constexpr Schedule kDefaultSchedules[] = {
    MakeSchedule("IdleStand", kIdleStand, kIdleInterrupts, bits_SOUND_ALL),
    MakeSchedule("Idle Trigger", kIdleStand, COND_DAMAGED | COND_BADLY_DAMAGED, kNoSounds),
    MakeSchedule("Idle Walk", kIdleWalk,
                 COND_FOOD_SMELLED | COND_DAMAGED | COND_BADLY_DAMAGED | COND_ENEMY_CHANGED |
                     COND_HEAR_SOUND | COND_SMELL_NOTICED | COND_SPECIAL1,
                 bits_SOUND_COMBAT | bits_SOUND_CARCASS | bits_SOUND_MEAT | bits_SOUND_GARBAGE),
    MakeSchedule("Ambush", kAmbush,
                 COND_DAMAGED | COND_BADLY_DAMAGED | COND_ENEMY_CHANGED | COND_SPECIAL1, kNoSounds),
    MakeSchedule(
        "Active Idle", kActiveIdle,
        COND_DAMAGED | COND_BADLY_DAMAGED | COND_ENEMY_CHANGED | COND_HEAR_SOUND | COND_SPECIAL1,
        bits_SOUND_COMBAT | bits_SOUND_WORLD | bits_SOUND_PLAYER | bits_SOUND_DANGER),
    MakeSchedule("Wake Angry", kWakeAngry, 0, kNoSounds),
    MakeSchedule(
        "Alert Face", kAlertFace,
        COND_SEES_FEARED | COND_DAMAGED | COND_BADLY_DAMAGED | COND_ENEMY_CHANGED | COND_SPECIAL1,
        kNoSounds),
    MakeSchedule("Alert Small Flinch", kAlertSmallFlinch, 0, kNoSounds),
    MakeSchedule("Alert Stand", kAlertStand, kIdleInterrupts | COND_ENEMY_IN_SIGHT, bits_SOUND_ALL),
    MakeSchedule(
        "InvestigateSound", kInvestigateSound,
        COND_SEES_FEARED | COND_DAMAGED | COND_BADLY_DAMAGED | COND_ENEMY_CHANGED | COND_HEAR_SOUND,
        bits_SOUND_DANGER),
    MakeSchedule("Combat Stand", kCombatStand,
                 COND_DAMAGED | COND_BADLY_DAMAGED | kAttackReadyConditions | COND_ENEMY_CHANGED |
                     COND_ENEMY_KILLED,
                 kNoSounds),
    MakeSchedule("Combat Face", kCombatFace,
                 kAttackReadyConditions | COND_ENEMY_CHANGED | COND_ENEMY_KILLED, kNoSounds),
    MakeSchedule("Standoff", kStandoff,
                 COND_RANGED1_READY | COND_RANGED2_READY | COND_ENEMY_CHANGED | COND_HEAR_SOUND |
                     COND_ENEMY_KILLED,
                 bits_SOUND_DANGER),
    MakeSchedule("Arm Weapon", kArmWeapon, 0, kNoSounds),
    MakeSchedule("Reload", kReload, COND_BADLY_DAMAGED, kNoSounds),
    MakeSchedule("Range Attack1", kRangeAttack1, kRangedInterrupts, bits_SOUND_DANGER),
    MakeSchedule("Range Attack2", kRangeAttack2, kRangedInterrupts & ~COND_CLIP_EMPTY,
                 bits_SOUND_DANGER),
    MakeSchedule("Primary Melee Attack", kPrimaryMeleeAttack, kMeleeInterrupts, kNoSounds),
    MakeSchedule("Secondary Melee Attack", kSecondaryMeleeAttack, kMeleeInterrupts, kNoSounds),
    MakeSchedule("Special Attack1", kSpecialAttack1, kRangedInterrupts, bits_SOUND_DANGER),
    MakeSchedule("Special Attack2", kSpecialAttack2, kRangedInterrupts, bits_SOUND_DANGER),
    MakeSchedule("Chase Enemy", kChaseEnemy,
                 kAttackReadyConditions | COND_ENEMY_CHANGED | COND_HEAR_SOUND | COND_TASK_FAILURE,
                 bits_SOUND_DANGER),
    MakeSchedule("tlChaseEnemyFailed", kTakeCoverFromEnemyThenFace,
                 kAttackReadyConditions | COND_ENEMY_CHANGED | COND_HEAR_SOUND, bits_SOUND_DANGER),
    MakeSchedule("Small Flinch", kSmallFlinch, 0, kNoSounds),
    MakeSchedule("Die", kDie, 0, kNoSounds),
    MakeSchedule("Victory Dance", kVictoryDance, 0, kNoSounds),
    MakeSchedule("Barnacle Victim", kBarnacleVictim, 0, kNoSounds),
    MakeSchedule("Barnacle Chomp", kBarnacleChomp, 0, kNoSounds),
    MakeSchedule("Error", kError, 0, kNoSounds),
    MakeSchedule("WalkToScript", kWalkToScript, kScriptInterrupts, kNoSounds),
    MakeSchedule("RunToScript", kRunToScript, kScriptInterrupts, kNoSounds),
    MakeSchedule("WaitForScript", kWaitForScript, kScriptInterrupts, kNoSounds),
    MakeSchedule("FaceScript", kFaceScript, kScriptInterrupts, kNoSounds),
    MakeSchedule("Cower", kCower, 0, kNoSounds),
    MakeSchedule("TakeCoverFromOrigin", kTakeCoverFromOrigin, COND_ENEMY_CHANGED, kNoSounds),
    MakeSchedule("TakeCoverFromBestSound", kTakeCoverFromBestSound, COND_ENEMY_CHANGED, kNoSounds),
    MakeSchedule("tlTakeCoverFromEnemy", kTakeCoverFromEnemyThenFace, COND_ENEMY_CHANGED,
                 kNoSounds),
    MakeSchedule("Fail", kFail, kAttackReadyConditions, kNoSounds),
};
// Adding or removing a row stops the build until this count is changed too, so a row cannot vanish
// unnoticed.
static_assert(std::size(kDefaultSchedules) == 38);

}  // namespace

// A view of the static table, not a copy, so it stays valid for the whole run of the program.
std::span<const Schedule> DefaultSchedules() { return kDefaultSchedules; }

// Walks the table from the top and gives nullptr when no name matches, which callers must check
// for.
const Schedule* DefaultSchedule(const char* name) {
  for (const Schedule& schedule : kDefaultSchedules) {
    // The loop variable has to be a reference: the address returned is that of the table row
    // itself, and with a copy it would dangle.
    if (EqualsIgnoringCase(schedule.name, name)) return &schedule;
  }
  return nullptr;
}
