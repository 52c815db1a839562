// Scientists: unarmed talkers. A standing scientist follows a player who uses it, heals a hurt
// leader with a needle, screams and runs for cover from enemies and hides crouched; a sitting
// one stays in its chair, turns its head and trades questions and answers with its friends; a
// corpse lies in one of seven poses. They speak the "SC_" sentence groups.
#include <cmath>
#include <cstring>

#include "entity/factory.h"
#include "entity/sound.h"
#include "level/creatures/creature_support.h"
#include "monsters/combat.h"
#include "monsters/sound_list.h"
#include "monsters/talk_monster.h"
#include "player/skill_data.h"

namespace {

// Map entities built from these classes take two different paths. The standing scientist works by
// schedules: ComputeIdealState settles the monster state, GetSchedule picks a schedule for it, and
// StartTask and RunTask carry out its tasks, while animation events give the healing and swap the
// body that shows the needle. The sitting one shares the voice and head set-up but runs on its own
// think function, which changes pose when a sequence ends. The corpse only picks a pose and a
// head. Talk groups, friend classes and pitch are filled in at precache, and the pitch is set
// again once the head is known.
constexpr const char* kModel = "models/scientist.mdl";
constexpr int kCapabilities = 0x7C0;         // doors, the head turning toward a speaker
constexpr int kSittingCapabilities = 0x480;  // the head turning toward a speaker
constexpr float kHealReach = 100;
// Kept below kHealReach, so a leader whom the needle still follows is normally also near enough
// for Heal to work.
constexpr float kHealWithin = 90;  // the needle is put away when the leader steps farther off
constexpr float kHealInterval = 60;
constexpr float kFearMemory = 15;  // seconds an unseen enemy is still feared
constexpr float kStartleGap = 3;   // seconds between startles
constexpr float kLeaderNear = 128;
// Between this distance and kScaredRunFrom the current gait is kept. A leader hovering around one
// limit therefore doesn't make the scientist switch between walking and running at every step.
constexpr float kScaredWalkBelow = 190;
constexpr float kScaredRunFrom = 270;
constexpr float kScaredMoveWait = 0.5f;
constexpr float kCoverRadius = 1200;

// Tasks of scientists, after those of talkers.
enum ScientistTask : int {
  // The numbers that follow count up from this one. StartTask and RunTask switch on them and hand
  // every other number to CTalkMonster, so they must not collide with a number that the base uses.
  TASK_SAY_HEAL = 106,
  TASK_HEAL,
  TASK_SAY_FEAR,
  TASK_RUN_PATH_SCARED,
  TASK_SCREAM,
  TASK_RANDOM_SCREAM,
  TASK_MOVE_TO_TARGET_RANGE_SCARED,
};

// Schedule types of scientists.
constexpr int SCHED_CANT_FOLLOW = 43;
constexpr int SCHED_HIDE = 48;
constexpr int SCHED_FEAR = 49;
constexpr int SCHED_PANIC = 50;
constexpr int SCHED_STARTLE = 51;
constexpr int SCHED_TARGET_CHASE_SCARED = 52;
constexpr int SCHED_TARGET_FACE_SCARED = 53;

enum ScientistEvent : int { kEventHeal = 1, kEventNeedleShown = 2, kEventNeedleHidden = 3 };
constexpr int kHeadCount = 4;
// Equal to kHeadCount, so the head is always the body modulo kHeadCount, with or without the
// needle.
constexpr int kNeedleBodies = 4;  // added to the head while the needle shows
constexpr int kRandomHead = -1;
constexpr int kSkinnedHead = 2;

constexpr const char* kPainSounds[] = {"scientist/sci_pain1.wav", "scientist/sci_pain2.wav",
                                       "scientist/sci_pain3.wav", "scientist/sci_pain4.wav",
                                       "scientist/sci_pain5.wav"};

// The position in this table is the TLK_ group number, as in m_rgszTalkGroup[TLK_PIDLE], so
// entries must stay in the order of that enumeration. An entry left out at the end would become a
// null pointer.
constexpr const char* kTalkGroups[TLK_GROUP_COUNT] = {
    "SC_ANSWER", "SC_QUESTION", "SC_IDLE",   "SC_STARE",  "SC_OK",    "SC_WAIT",
    "SC_STOP",   "SC_SCARED",   "SC_HELLO",  "SC_PHELLO", "SC_PIDLE", "SC_PQUEST",
    "!SC_CUREA", "!SC_CUREB",   "!SC_CUREC", "SC_SMELL",  "SC_WOUND", "SC_MORTAL"};

constexpr const char* kFriendOrder[kTalkFriendClassCount] = {
    "monster_scientist", "monster_sitting_scientist", "monster_dudeze"};

// Arrival is within 128 units. If the walk fails, SCHED_CANT_FOLLOW leads to the StopFollowing
// schedule, so a scientist who can't reach the leader gives up following.
constexpr Task kFollow[] = {{TASK_SET_FAIL_SCHEDULE, SCHED_CANT_FOLLOW},
                            {TASK_MOVE_TO_TARGET_RANGE, 128}};
// A failure here falls back to the ordinary chase rather than to giving up. That is also the way
// out when the enemy is gone, because the scared move fails as soon as there is no enemy.
constexpr Task kFollowScared[] = {{TASK_SET_FAIL_SCHEDULE, SCHED_TARGET_CHASE},
                                  {TASK_MOVE_TO_TARGET_RANGE_SCARED, 128}};
constexpr Task kFaceTargetScared[] = {{TASK_FACE_TARGET, 0},
                                      {TASK_SET_ACTIVITY, ACT_CROUCHIDLE},
                                      {TASK_SET_SCHEDULE, SCHED_TARGET_CHASE_SCARED}};
constexpr Task kStopFollowing[] = {{TASK_CANT_FOLLOW, 0}};
// The walk ends at 50 units, well inside the 90 at which TASK_HEAL stops, so the leader has some
// room to move. The needle is drawn by ACT_ARM and put away by ACT_DISARM, so TASK_HEAL has to
// complete, not fail, for the last step to run.
constexpr Task kHeal[] = {{TASK_MOVE_TO_TARGET_RANGE, 50},
                          {TASK_SET_FAIL_SCHEDULE, SCHED_TARGET_CHASE},
                          {TASK_FACE_IDEAL, 0},
                          {TASK_SAY_HEAL, 0},
                          {TASK_PLAY_SEQUENCE_FACE_TARGET, ACT_ARM},
                          {TASK_HEAL, 0},
                          {TASK_PLAY_SEQUENCE_FACE_TARGET, ACT_DISARM}};
// Ends by asking for SCHED_TARGET_CHASE, which GetScheduleOfType turns into Follow; facing and
// walking thus alternate for as long as the scientist follows.
constexpr Task kFaceTarget[] = {{TASK_STOP_MOVING, 0},
                                {TASK_FACE_TARGET, 0},
                                {TASK_SET_ACTIVITY, ACT_IDLE},
                                {TASK_SET_SCHEDULE, SCHED_TARGET_CHASE}};
constexpr Task kPanic[] = {{TASK_STOP_MOVING, 0},
                           {TASK_FACE_ENEMY, 0},
                           {TASK_SCREAM, 0},
                           {TASK_PLAY_SEQUENCE_FACE_ENEMY, ACT_EXCITED},
                           {TASK_SET_ACTIVITY, ACT_IDLE}};
constexpr Task kIdleStand[] = {
    {TASK_STOP_MOVING, 0}, {TASK_SET_ACTIVITY, ACT_IDLE}, {TASK_WAIT, 2}, {TASK_TLK_HEADRESET, 0}};
// With no cover to be found, the fail schedule makes the scientist panic in the open. After the
// run it turns nearly about before it hides, since it arrives facing the way it ran.
constexpr Task kCover[] = {{TASK_SET_FAIL_SCHEDULE, SCHED_PANIC},
                           {TASK_STOP_MOVING, 0},
                           {TASK_FIND_COVER_FROM_ENEMY, 0},
                           {TASK_RUN_PATH_SCARED, 0},
                           {TASK_TURN_LEFT, 179},
                           {TASK_SET_SCHEDULE, SCHED_HIDE}};
constexpr Task kHide[] = {{TASK_SET_FAIL_SCHEDULE, SCHED_PANIC},
                          {TASK_STOP_MOVING, 0},
                          {TASK_PLAY_SEQUENCE, ACT_CROUCH},
                          {TASK_SET_ACTIVITY, ACT_CROUCHIDLE},
                          {TASK_WAIT_RANDOM, 10}};
// The data of TASK_RANDOM_SCREAM is a probability: 0.3 gives a scream about three times in ten,
// and the second try only one in ten.
constexpr Task kStartle[] = {{TASK_SET_FAIL_SCHEDULE, SCHED_PANIC},
                             {TASK_RANDOM_SCREAM, 0.3f},
                             {TASK_STOP_MOVING, 0},
                             {TASK_PLAY_SEQUENCE_FACE_ENEMY, ACT_CROUCH},
                             {TASK_RANDOM_SCREAM, 0.1f},
                             {TASK_PLAY_SEQUENCE_FACE_ENEMY, ACT_CROUCHIDLE},
                             {TASK_WAIT_RANDOM, 1}};
constexpr Task kFear[] = {{TASK_STOP_MOVING, 0}, {TASK_FACE_ENEMY, 0}, {TASK_SAY_FEAR, 0}};

// Schedules are found by the name given here, and GetScheduleOfType and GetSchedule spell these
// names out again. Renaming one means changing both places, or the lookup goes on to the base
// class's schedules.
constexpr Schedule kSchedules[] = {
    MakeSchedule("Follow", kFollow, 0x30300, 0x21),
    MakeSchedule("FollowScared", kFollowScared, 0x30300, 0x20),
    MakeSchedule("FaceTargetScared", kFaceTargetScared, 0x30000, 0x20),
    MakeSchedule("StopFollowing", kStopFollowing, 0, 0),
    MakeSchedule("Heal", kHeal, 0, 0),
    MakeSchedule("FaceTarget", kFaceTarget, 0x10030000, 0x21),
    MakeSchedule("SciPanic", kPanic, 0, 0),
    MakeSchedule("IdleSciStand", kIdleStand, 0x10078300, 0x79),
    MakeSchedule("ScientistCover", kCover, 0x10000, 0),
    MakeSchedule("ScientistHide", kHide, 0x3001E, 0x20),
    MakeSchedule("ScientistStartle", kStartle, 0x1001E, 0),
    MakeSchedule("Fear", kFear, 0x10000, 0),
};

// Compares the text and not the pointer. A null schedule or a schedule without a name counts as no
// match, so callers can pass on whatever the base class returned.
bool IsNamed(const Schedule* schedule, const char* name) {
  return schedule && schedule->name && std::strcmp(schedule->name, name) == 0;
}

// A body of -1 in the map is a random head; the third head has its own skin.
void ChooseHead(EntityVars* vars) {
  // The random pick comes before the skin test, so a head drawn at random gets its skin too. Other
  // heads leave the skin untouched; a caller that needs a plain skin has to set it itself.
  if (vars->body == kRandomHead) vars->body = g_engine.RandomInt(0, kHeadCount - 1);
  if (vars->body == kSkinnedHead) vars->skin = 1;
}

// Brings a difference of two yaws into -180 to 180, both ends included, so that its sign tells the
// shorter way round. For example 340 becomes -20, and -200 becomes 160.
float WrapToHalfTurn(float angle) {
  while (angle > 180) angle -= 360;
  while (angle < -180) angle += 360;
  return angle;
}

}  // namespace

// Whatever this class doesn't decide itself goes to CTalkMonster, apart from a few schedule
// choices that go straight to CBaseMonster. Following uses m_hTargetEnt as the leader and fear
// uses m_hEnemy, and both can be set at once; the scared schedules exist for that case.
class CScientist : public CTalkMonster {
 public:
  void Spawn() override;
  void Precache() override;
  int Capabilities() override { return CAP_ACROSS_TRANSITION | CAP_IMPULSE_USE; }
  int RelationshipClass() override { return CLASS_HUMAN_PASSIVE; }
  int SoundMask() override {
    return bits_SOUND_WORLD | bits_SOUND_COMBAT | bits_SOUND_PLAYER | bits_SOUND_DANGER;
  }
  float CoverRadius() override { return kCoverRadius; }
  int StoppedActivity() override { return m_hEnemy ? ACT_EXCITED : ACT_IDLE; }
  void SetActivity(int activity) override;
  void UpdateYawSpeed() override;
  void PainSound() override;
  // Shares the timer of PainSound, so a death right after a cry of pain makes no second sound.
  void DeathSound() override { PainSound(); }
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
  void Killed(EntityVars* attacker, int gib_mode) override;
  void HandleAnimEvent(AnimationEvent* event) override;
  void DeclineFollowing() override;
  // Rotates the index by one: with the three classes listed above, 0, 1 and 2 become 1, 2 and 0.
  // Each slot is still reached exactly once.
  int FriendSlot(int index) override { return (index + 1) % kTalkFriendClassCount; }
  const Schedule* ScheduleFromName(const char* name) override;
  void StartTask(const Task* task) override;
  void RunTask(const Task* task) override;
  const Schedule* GetScheduleOfType(int type) override;
  const Schedule* GetSchedule() override;
  int ComputeIdealState() override;

  // The talk set-up that every scientist's precache runs.
  void InitScientistTalk();

 protected:
  void SetVoicePitchByHead();

 private:
  void Scream();
  bool CanHeal();
  void Heal();

  // The earliest game time of the next cry.
  float m_painTime = 0;
  // The earliest game time of the next healing; 0 lets the first one happen at once.
  float m_healTime = 0;
  // Unlike the two times above, this one lies in the past: when an enemy was last seen or a noise
  // last startled the scientist. Both the fading of fear and the gap between startles are measured
  // from it.
  float m_fearTime = 0;

  SAVE_TABLE(CScientist, CTalkMonster, TIME_FIELD(m_painTime), TIME_FIELD(m_healTime),
             TIME_FIELD(m_fearTime));
};

void CScientist::InitScientistTalk() {
  InitTalk();
  for (int i = 0; i < kTalkFriendClassCount; ++i) TalkFriendClasses[i] = kFriendOrder[i];
  for (int i = 0; i < TLK_GROUP_COUNT; ++i) m_rgszTalkGroup[i] = kTalkGroups[i];
  SetVoicePitchByHead();
}

void CScientist::SetVoicePitchByHead() {
  static constexpr int kPitchByHead[] = {105, 100, 95};
  // Taking the body modulo 3 gives heads 0 to 2 their own pitch, and head 3 shares the 105 of head
  // 0. The remainder of a negative body is not positive in C++: the -1 of a random head stays -1,
  // so it is replaced by 0 before it can index the table.
  int head = m_pVars->body % 3;
  m_iBasePitch = kPitchByHead[head < 0 ? 0 : head];
}

void CScientist::Precache() {
  g_engine.PrecacheModel(kModel);
  creatures::PrecacheAll(kPainSounds);
  InitScientistTalk();
  CTalkMonster::Precache();
}

void CScientist::Spawn() {
  Precache();
  g_engine.SetModel(Slot(), kModel);
  UTIL_SetSize(m_pVars, {-16, -16, 0}, {16, 16, 72});
  m_pVars->solid = SOLID_SLIDEBOX;
  m_pVars->movetype = MOVETYPE_STEP;
  m_bloodColor = kBloodColorRed;
  m_pVars->health = gSkillData.scientist_health;
  m_pVars->view_ofs = {0, 0, 50};
  m_flFieldOfView = -0.7f;
  m_MonsterState = MONSTERSTATE_NONE;
  m_afCapability = kCapabilities;
  // Cleared first, because ChooseHead only ever sets the skin to 1.
  m_pVars->skin = 0;
  ChooseHead(m_pVars);
  // The precache set the pitch before a random head was known.
  SetVoicePitchByHead();
  MonsterInit();
  SetUse<&CTalkMonster::FollowerUse>();
}

void CScientist::SetActivity(int activity) {
  // An activity for which the model has no sequence is replaced by idling, so the schedules may
  // ask for the scared and crouching ones without checking the model.
  if (!HasActivity(activity)) activity = ACT_IDLE;
  CTalkMonster::SetActivity(activity);
}

void CScientist::UpdateYawSpeed() {
  switch (m_Activity) {
    case ACT_IDLE:
    case ACT_TURN_LEFT:
    case ACT_TURN_RIGHT:
      m_pVars->yaw_speed = 120;
      break;
    case ACT_WALK:
      m_pVars->yaw_speed = 180;
      break;
    case ACT_RUN:
      m_pVars->yaw_speed = 150;
      break;
    default:
      m_pVars->yaw_speed = 90;
  }
}

void CScientist::PainSound() {
  float now = g_globals->time;
  if (now < m_painTime) return;
  m_painTime = now + g_engine.RandomFloat(0.5f, 0.75f);
  // The range matches the five entries of kPainSounds and has to change with them.
  EmitEntitySound(this, CHAN_VOICE, kPainSounds[g_engine.RandomInt(0, 4)], VOL_NORM, ATTN_NORM, 0,
                  VoicePitch());
}

int CScientist::TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                           int damage_type) {
  // Any harm from a player ends the following, whether or not that player is the leader. A null
  // attacker skips this and only takes the damage.
  if (attacker && (attacker->flags & FL_CLIENT)) {
    Remember(MEMORY_PROVOKED);
    StopFollowing(true);
  }
  return CTalkMonster::TakeDamage(inflictor, attacker, damage, damage_type);
}

void CScientist::Killed(EntityVars* attacker, int gib_mode) {
  // Drops the follow handler that Spawn installed, so using the body can't start it following.
  ClearUse();
  CTalkMonster::Killed(attacker, gib_mode);
}

void CScientist::HandleAnimEvent(AnimationEvent* event) {
  switch (event->event) {
    case kEventHeal:
      Heal();
      break;
    case kEventNeedleShown:
      // The modulo first removes a needle that already shows, so a repeated event does no harm:
      // head 2 gives 6, and 6 gives 6 again. Hiding takes 6 back to 2.
      m_pVars->body = m_pVars->body % kHeadCount + kNeedleBodies;
      break;
    case kEventNeedleHidden:
      m_pVars->body = m_pVars->body % kHeadCount;
      break;
    default:
      CTalkMonster::HandleAnimEvent(event);
  }
}

void CScientist::DeclineFollowing() {
  SetTalkTime(10);
  m_hTalkTarget = m_hEnemy;
  PlaySentence("SC_POK", 2, VOL_NORM, ATTN_NORM);
}

void CScientist::Scream() {
  // Tasks call this freely, some on every run, and this check together with the talk time set
  // below keeps the screams apart.
  if (!IsOkToSpeak()) return;
  SetTalkTime(10);
  m_hTalkTarget = m_hEnemy;
  PlaySentence("SC_SCREAM", g_engine.RandomFloat(3, 6), VOL_NORM, ATTN_NORM);
}

bool CScientist::CanHeal() {
  CBaseEntity* target = m_hTargetEnt.Get();
  // The leader must be at half health or less: with a maximum of 100, 50 qualifies and 51 doesn't.
  return g_globals->time >= m_healTime && target &&
         target->m_pVars->health <= target->m_pVars->max_health * 0.5f;
}

void CScientist::Heal() {
  // Everything is tested again here because the leader may have been healed, moved off or gone
  // since the schedule was chosen. The waiting time starts only after a healing that was given, so
  // a miss can be tried again at once.
  if (!CanHeal()) return;
  CBaseEntity* target = m_hTargetEnt.Get();
  if ((target->m_pVars->origin - m_pVars->origin).Length() > kHealReach) return;
  target->TakeHealth(gSkillData.scientist_heal, DMG_GENERIC);
  m_healTime = g_globals->time + kHealInterval;
}

const Schedule* CScientist::ScheduleFromName(const char* name) {
  // Own schedules come first, so one that shares its name with a schedule of the base class
  // replaces it.
  if (const Schedule* own = FindScheduleInList(name, kSchedules)) return own;
  return CTalkMonster::ScheduleFromName(name);
}

void CScientist::StartTask(const Task* task) {
  switch (task->number) {
    case TASK_SAY_HEAL:
      SetTalkTime(2);
      m_hTalkTarget = m_hTargetEnt;
      PlaySentence("SC_HEAL", 2, VOL_NORM, ATTN_IDLE);
      TaskComplete();
      break;
    case TASK_HEAL:
      // Doesn't complete the task; RunTask does that when the sequence ends. The health itself is
      // given by the animation's kEventHeal, not by the task.
      m_IdealActivity = ACT_MELEE_ATTACK1;
      break;
    case TASK_SAY_FEAR:
      if (IsOkToSpeak()) {
        CBaseEntity* enemy = m_hEnemy.Get();
        SetTalkTime(2);
        m_hTalkTarget = m_hEnemy;
        PlaySentence(enemy && enemy->IsPlayer() ? "SC_PLFEAR" : "SC_FEAR", 5, VOL_NORM, ATTN_NORM);
      }
      TaskComplete();
      break;
    case TASK_RUN_PATH_SCARED:
      // Only sets the gait. The task goes on in RunTask until the route has been run.
      m_movementActivity = ACT_RUN_SCARED;
      break;
    case TASK_SCREAM:
      Scream();
      TaskComplete();
      break;
    case TASK_RANDOM_SCREAM:
      if (g_engine.RandomFloat(0, 1) < task->data) Scream();
      TaskComplete();
      break;
    case TASK_MOVE_TO_TARGET_RANGE_SCARED:
      StartMoveToTargetRange(ACT_WALK_SCARED, kScaredMoveWait);
      break;
    default:
      CTalkMonster::StartTask(task);
  }
}

void CScientist::RunTask(const Task* task) {
  switch (task->number) {
    case TASK_HEAL: {
      if (m_fSequenceFinished) {
        TaskComplete();
        break;
      }
      CBaseEntity* target = m_hTargetEnt.Get();
      // A leader who is gone or has stepped away completes the task instead of failing it, so the
      // schedule still goes on to put the needle away.
      if (!target || TargetDistance() > kHealWithin) {
        TaskComplete();
        break;
      }
      m_pVars->ideal_yaw = UTIL_YawOfVector(target->m_pVars->origin - m_pVars->origin);
      ChangeYaw(m_pVars->yaw_speed);
      break;
    }
    case TASK_RUN_PATH_SCARED:
      // Eight of 32 values, a chance of one in four on each run, though Scream stays silent when
      // it isn't yet time to speak.
      if (g_engine.RandomInt(0, 31) < 8) Scream();
      if (m_iMoveGoalKind == MOVEGOAL_NONE) TaskComplete();
      break;
    case TASK_MOVE_TO_TARGET_RANGE_SCARED: {
      if (g_engine.RandomInt(0, 63) < 8) Scream();
      CBaseEntity* target = m_hTargetEnt.Get();
      if (!m_hEnemy || !target) {
        TaskFail();
        break;
      }
      float distance = (m_vecMoveGoal - m_pVars->origin).Length2D();
      // The goal is a copy of where the leader stood, and it holds while the leader stays within
      // half the range of it, 64 units for a range of 128.
      bool target_kept = (target->m_pVars->origin - m_vecMoveGoal).Length() <= task->data / 2;
      // Reaching the old goal isn't enough, since the leader may have moved on. The goal is
      // refreshed and the distance measured again before the task may complete: 100 units from the
      // old spot but 300 from the leader means running on, not arriving.
      if (distance < task->data || !target_kept) {
        m_vecMoveGoal = target->m_pVars->origin;
        distance = (m_vecMoveGoal - m_pVars->origin).Length2D();
        RouteRefresh();
      }
      if (distance < task->data) {
        TaskComplete();
        ClearRoute();
      } else if (distance < kScaredWalkBelow) {
        m_movementActivity = ACT_WALK_SCARED;
      } else if (distance >= kScaredRunFrom) {
        m_movementActivity = ACT_RUN_SCARED;
      }
      break;
    }
    default:
      CTalkMonster::RunTask(task);
  }
}

const Schedule* CScientist::GetScheduleOfType(int type) {
  switch (type) {
    case SCHED_IDLE_STAND: {
      // The base class is asked first because it may choose to talk instead of standing. Only its
      // plain IdleStand is replaced; any other answer passes through unchanged.
      const Schedule* talk = CTalkMonster::GetScheduleOfType(type);
      return IsNamed(talk, "IdleStand") ? ScheduleFromName("IdleSciStand") : talk;
    }
    case SCHED_TARGET_FACE: {
      // The same exchange as for idling: the scientist turns to the leader only when the base
      // class had nothing better than to stand.
      const Schedule* talk = CTalkMonster::GetScheduleOfType(type);
      return IsNamed(talk, "IdleStand") ? ScheduleFromName("FaceTarget") : talk;
    }
    case SCHED_TARGET_CHASE:
      return ScheduleFromName("Follow");
    case SCHED_CANT_FOLLOW:
      return ScheduleFromName("StopFollowing");
    case SCHED_HIDE:
      return ScheduleFromName("ScientistHide");
    case SCHED_FEAR:
      return ScheduleFromName("Fear");
    case SCHED_PANIC:
      return ScheduleFromName("SciPanic");
    case SCHED_STARTLE:
      return ScheduleFromName("ScientistStartle");
    case SCHED_TARGET_CHASE_SCARED:
      return ScheduleFromName("FollowScared");
    case SCHED_TARGET_FACE_SCARED:
      return ScheduleFromName("FaceTargetScared");
    default:
      return CTalkMonster::GetScheduleOfType(type);
  }
}

const Schedule* CScientist::GetSchedule() {
  float now = g_globals->time;
  // Tested before the state, so a danger sound interrupts the choice of healing, following and
  // hiding alike.
  if (HasConditions(COND_HEAR_SOUND)) {
    CSound* sound = PNearestSound();
    if (sound && (sound->m_iTypeBits & bits_SOUND_DANGER)) {
      return GetScheduleOfType(SCHED_TAKE_COVER_FROM_BEST_SOUND);
    }
  }
  switch (m_MonsterState) {
    case MONSTERSTATE_IDLE:
    case MONSTERSTATE_ALERT: {
      if (CBaseEntity* enemy = m_hEnemy.Get()) {
        // An enemy in sight renews the fear. One out of sight is forgotten when it dies or more
        // than 15 seconds after it was last seen: last seen at 100, it is still feared at 115 and
        // dropped at the first choice after that.
        if (HasConditions(COND_ENEMY_IN_SIGHT)) {
          m_fearTime = now;
        } else if (!enemy->IsAlive() || now - m_fearTime > kFearMemory) {
          m_hEnemy.Clear();
        }
      }
      if (HasConditions(kDamageConditions)) return GetScheduleOfType(SCHED_SMALL_FLINCH);
      if (HasConditions(COND_HEAR_SOUND)) {
        CSound* sound = PNearestSound();
        // The gap is counted from m_fearTime, so a recently seen enemy also holds startles back.
        // The startle then renews the same time, which lengthens the fear of an enemy that is out
        // of sight.
        if (sound && (sound->m_iTypeBits & (bits_SOUND_DANGER | bits_SOUND_COMBAT)) &&
            now - m_fearTime > kStartleGap) {
          m_fearTime = now;
          return GetScheduleOfType(SCHED_STARTLE);
        }
      }
      if (IsFollowing()) {
        // A dead leader ends the following quietly, and the base class chooses what comes next.
        if (!m_hTargetEnt.Get()->IsAlive()) {
          StopFollowing(false);
          break;
        }
        if (CBaseEntity* enemy = m_hEnemy.Get()) {
          int relationship = GetRelationship(enemy);
          if (relationship == R_DL || relationship == R_HT) {
            // A newly met enemy is first answered with the Fear schedule; after that the scientist
            // keeps to its leader in the scared manner. Enemies of any other relationship don't
            // disturb the following.
            return GetScheduleOfType(HasConditions(COND_ENEMY_CHANGED) ? SCHED_FEAR
                                                                       : SCHED_TARGET_FACE_SCARED);
          }
        }
        // Healing and stepping aside are considered only close to the leader. Healing goes first,
        // so a hurt player who pushes against the scientist is treated rather than given room.
        if (TargetDistance() < kLeaderNear) {
          if (CanHeal()) return ScheduleFromName("Heal");
          if (HasConditions(COND_PLAYER_PUSHES)) return GetScheduleOfType(SCHED_MOVE_AWAY_FOLLOW);
        }
        return GetScheduleOfType(SCHED_TARGET_FACE);
      }
      if (HasConditions(COND_PLAYER_PUSHES)) return GetScheduleOfType(SCHED_MOVE_AWAY);
      CommentOnSmell();
      break;
    }
    case MONSTERSTATE_COMBAT:
      // The order matters: a new enemy is remarked on, one in sight is fled from, and only with
      // none in sight does a sound decide where to take cover from.
      if (HasConditions(COND_ENEMY_CHANGED)) return ScheduleFromName("Fear");
      if (HasConditions(COND_ENEMY_IN_SIGHT)) return ScheduleFromName("ScientistCover");
      if (HasConditions(COND_HEAR_SOUND)) {
        return CBaseMonster::GetScheduleOfType(SCHED_TAKE_COVER_FROM_BEST_SOUND);
      }
      return ScheduleFromName("ScientistCover");
    default:
      break;
  }
  return CBaseMonster::GetSchedule();
}

int CScientist::ComputeIdealState() {
  float now = g_globals->time;
  switch (m_MonsterState) {
    case MONSTERSTATE_IDLE:
    case MONSTERSTATE_ALERT:
      // A follower who meets a new enemy is held at alert instead of going into combat, because
      // GetSchedule deals with following only in the idle and alert states. The exception is a
      // hurt follower whose enemy counts as a friend: it stops following and the base class
      // decides.
      if (HasConditions(COND_ENEMY_CHANGED)) {
        if (IsFollowing()) {
          CBaseEntity* enemy = m_hEnemy.Get();
          if (enemy && GetRelationship(enemy) == R_FR && HasConditions(kDamageConditions)) {
            StopFollowing(true);
          } else {
            m_IdealMonsterState = MONSTERSTATE_ALERT;
            return m_IdealMonsterState;
          }
        }
      } else if (HasConditions(kDamageConditions) && IsFollowing()) {
        StopFollowing(true);
      }
      break;
    case MONSTERSTATE_COMBAT:
      if (CBaseEntity* enemy = m_hEnemy.Get()) {
        // Clearing the enemy goes together with leaving combat, so the next choice of schedule
        // doesn't start from a stale enemy.
        if (!enemy->IsAlive() || now - m_fearTime > kFearMemory) {
          m_IdealMonsterState = MONSTERSTATE_ALERT;
          m_hEnemy.Clear();
          return m_IdealMonsterState;
        }
        // With a leader set, combat gives way to alert, which brings back the scared following.
        if (m_hTargetEnt) {
          m_IdealMonsterState = MONSTERSTATE_ALERT;
          return m_IdealMonsterState;
        }
        if (HasConditions(COND_ENEMY_IN_SIGHT)) {
          m_fearTime = now;
          m_IdealMonsterState = MONSTERSTATE_COMBAT;
          return m_IdealMonsterState;
        }
      }
      break;
    default:
      break;
  }
  return CTalkMonster::ComputeIdealState();
}

// A scientist in a chair: it never moves, only looks about and talks.
class CSittingScientist : public CScientist {
 public:
  void Spawn() override;
  void Precache() override;
  // Runs through the classes backwards: with three of them, 0, 1 and 2 become 2, 1 and 0, so a
  // sitting scientist's order differs from a standing one's.
  int FriendSlot(int index) override { return kTalkFriendClassCount - 1 - index; }
  void AnswerQuestion(CTalkMonster* speaker) override;

  void SittingThink();

 private:
  // Idle speech of its own: a question to a friend or a remark; false when it stays quiet.
  bool SittingIdleSpeak();
  // Looks left or right toward the entity.
  void LookToward(CBaseEntity* other);

  int m_baseSequence = 0;       // of "sitlookleft"; looked up at precache, not saved
  int m_headTurn = 0;           // degrees of the head controller
  float m_flResponseDelay = 0;  // game time of the answer to give; 0 none. Saved as a float.

  SAVE_TABLE(CSittingScientist, CScientist, FIELD(m_headTurn), FIELD(m_flResponseDelay));
};

namespace {

constexpr float kSittingThinkInterval = 0.1f;
// Offsets from m_baseSequence. The model must hold these five sequences one after another in this
// order, beginning with sitlookleft.
enum SittingPose : int { kLookLeft = 0, kLookRight, kScared, kSitIdleA, kSitIdleB };

}  // namespace

void CSittingScientist::Precache() {
  // It is hurt like any scientist and cries out the same, also in a map with no standing one.
  creatures::PrecacheAll(kPainSounds);
  m_baseSequence = SequenceByName("sitlookleft");
  InitScientistTalk();
}

void CSittingScientist::Spawn() {
  g_engine.PrecacheModel(kModel);
  g_engine.SetModel(Slot(), kModel);
  // Runs after SetModel because Precache looks up a sequence by name, which needs the entity's
  // model.
  Precache();
  ZeroControllers();
  UTIL_SetSize(m_pVars, {-14, -14, 0}, {14, 14, 36});
  m_pVars->solid = SOLID_SLIDEBOX;
  m_pVars->movetype = MOVETYPE_STEP;
  m_pVars->effects = 0;
  m_pVars->health = 50;
  m_bloodColor = kBloodColorRed;
  m_flFieldOfView = -0.7f;
  m_afCapability = kSittingCapabilities;
  m_pVars->spawnflags |= SF_TALKMONSTER_PREDISASTER;
  ChooseHead(m_pVars);
  SetVoicePitchByHead();
  m_baseSequence = SequenceByName("sitlookleft");
  // Starts in any of the five sitting poses, so that several seated scientists don't all begin
  // alike.
  m_pVars->sequence = m_baseSequence + g_engine.RandomInt(0, 4);
  ReloadSequenceInfo();
  SetThink<&CSittingScientist::SittingThink>();
  m_pVars->nextthink = g_globals->time + kSittingThinkInterval;
  g_engine.DropToFloor(Slot());
}

void CSittingScientist::AnswerQuestion(CTalkMonster* speaker) {
  // Only notes when to answer; SittingThink speaks once that time has passed and the running
  // sequence has ended. A second question before then replaces both the time and the person
  // answered.
  m_flResponseDelay = g_globals->time + g_engine.RandomFloat(3, 4);
  m_hTalkTarget.Set(speaker);
}

void CSittingScientist::LookToward(CBaseEntity* other) {
  // Wrapping keeps the side right across the half turn: a direction of 170 seen while facing -170
  // differs by 340, which becomes -20 and so a look to the right. Only the sequence number is set
  // here, and the caller must reload the sequence and restart its frame.
  float yaw = WrapToHalfTurn(VecToYawOrCurrent(other->m_pVars->origin - m_pVars->origin) -
                             m_pVars->angles.y);
  m_pVars->sequence = m_baseSequence + (yaw > 0 ? kLookLeft : kLookRight);
}

void CSittingScientist::SittingThink() {
  float now = g_globals->time;
  AdvanceFrame();
  CBaseEntity* player = nullptr;
  // A greeting interrupts the current sequence; all other changes wait for its end. The head is
  // centred because the chosen sequence already looks to one side.
  if (GreetPlayer() && (player = FindNearestFriend(true)) != nullptr) {
    LookToward(player);
    ReloadSequenceInfo();
    m_pVars->frame = 0;
    SetControllerValue(0, 0);
  } else if (m_fSequenceFinished) {
    int r = g_engine.RandomInt(0, 99);
    m_headTurn = 0;
    // A due answer comes before the random choice. Otherwise r splits into 30 percent trying to
    // talk, 30 percent looking about, with a remark one time in twenty, and 20 percent for each of
    // the last two poses.
    if (m_flResponseDelay != 0 && now > m_flResponseDelay) {
      SpeakAnswer();
      m_pVars->sequence = m_baseSequence + kScared;
      m_flResponseDelay = 0;
    } else if (r < 30) {
      m_pVars->sequence = m_baseSequence + kSitIdleB;
      CBaseEntity* friend_ = FindNearestFriend(!(m_bitsSaid & bit_saidHelloPlayer));
      if (SittingIdleSpeak() && friend_) {
        LookToward(friend_);
      } else {
        // One of nine head positions in steps of 10 degrees: 0 gives -40, 4 gives 0 and 8 gives
        // 40.
        m_headTurn = g_engine.RandomInt(0, 8) * 10 - 40;
        m_pVars->sequence = m_baseSequence + kSitIdleB;
      }
    } else if (r < 60) {
      m_pVars->sequence = m_baseSequence + kSitIdleB;
      m_headTurn = g_engine.RandomInt(0, 8) * 10 - 40;
      if (g_engine.RandomInt(0, 99) < 5) SittingIdleSpeak();
    } else if (r < 80) {
      m_pVars->sequence = m_baseSequence + kSitIdleA;
    } else {
      m_pVars->sequence = m_baseSequence + kScared;
    }
    ReloadSequenceInfo();
    m_pVars->frame = 0;
    SetControllerValue(0, float(m_headTurn));
  }
  m_pVars->nextthink = now + kSittingThinkInterval;
}

bool CSittingScientist::SittingIdleSpeak() {
  if (!IsOkToSpeak()) return false;
  float now = g_globals->time;
  // Holds the talk time before anything is said; if both draws below fail, it is set back to 0 so
  // that silence delays nobody. With a friend near, the odds are one half for a question, one
  // quarter for a remark and one quarter for silence.
  NextTalkTime = now + g_engine.RandomFloat(4.8f, 5.2f);
  CBaseEntity* friend_ = FindNearestFriend(false);
  if (friend_ && g_engine.RandomInt(0, 1) == 1) {
    // A friend that isn't a talker can't be told to answer, but the question is still spoken. A
    // seated friend answers no sooner than 3 to 4 seconds later.
    if (auto* talker = dynamic_cast<CTalkMonster*>(friend_)) talker->AnswerQuestion(this);
    TurnHeadToward(friend_->m_pVars->origin);
    PlayRandomGroupSentence(this, m_rgszTalkGroup[TLK_PQUESTION], VOL_NORM, ATTN_IDLE, 0,
                            VoicePitch());
    NextTalkTime = now + g_engine.RandomFloat(4.8f, 5.2f);
    return true;
  }
  if (g_engine.RandomInt(0, 1) == 1) {
    PlayRandomGroupSentence(this, m_rgszTalkGroup[TLK_PIDLE], VOL_NORM, ATTN_IDLE, 0, VoicePitch());
    NextTalkTime = now + g_engine.RandomFloat(4.8f, 5.2f);
    return true;
  }
  NextTalkTime = 0;
  return false;
}

EXPORT_THINK(CSittingScientist, SittingThink)

namespace {

constexpr const char* kDeadPoses[] = {"lying_on_back", "lying_on_stomach", "dead_sitting",
                                      "dead_hang",     "dead_table1",      "dead_table2",
                                      "dead_table3"};

// A scientist's corpse, in the pose that the map names.
class CDeadScientist : public CBaseMonster {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override {
    if (!TakeKey(key, "pose", m_iPose)) CBaseMonster::KeyValue(key);
  }
  int RelationshipClass() override { return CLASS_HUMAN_PASSIVE; }

 private:
  int m_iPose = 0;  // from the map; not saved
};

void CDeadScientist::Spawn() {
  g_engine.PrecacheModel(kModel);
  g_engine.SetModel(Slot(), kModel);
  m_pVars->effects = 0;
  m_pVars->sequence = 0;
  m_pVars->health = 8;
  m_bloodColor = kBloodColorRed;
  ChooseHead(m_pVars);
  // Sets the skin both ways, unlike ChooseHead, so any skin given by the map is overruled by the
  // head.
  m_pVars->skin = m_pVars->body == kSkinnedHead ? 1 : 0;
  // Stays at this value when the map's number is outside the table, and is also the result when
  // the model lacks the named sequence. Both cases share the notice below and fall back to
  // sequence 0, so a wrong pose still leaves a visible corpse.
  int sequence = kNoSequence;
  if (m_iPose >= 0 && m_iPose < int(std::size(kDeadPoses))) {
    sequence = SequenceByName(kDeadPoses[m_iPose]);
  }
  if (sequence == kNoSequence) {
    g_engine.ConsoleMessage(kConsoleNotice, "Dead scientist with bad pose\n");
    sequence = 0;
  }
  m_pVars->sequence = sequence;
  InitCorpse();
}

}  // namespace

ENTITY_FACTORY(monster_scientist, CScientist)
ENTITY_FACTORY(monster_sitting_scientist, CSittingScientist)
ENTITY_FACTORY(monster_scientist_dead, CDeadScientist)
