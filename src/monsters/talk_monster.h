// CTalkMonster: the base of friendly characters. They greet the player, chat in turns, remark on
// wounds and smells, follow the player when used and stop when used again, step out of the way,
// look at whoever they talk to, and turn on the player together when he attacks one of them.
#pragma once

#include "monsters/base_monster.h"

// Roles of the sentence groups that each talker names.
enum TalkGroup : int {
  TLK_ANSWER = 0,
  TLK_QUESTION,
  TLK_IDLE,
  TLK_STARE,
  TLK_USE,
  TLK_UNUSE,
  TLK_STOP,
  TLK_NOSHOOT,
  TLK_HELLO,
  TLK_PHELLO,
  TLK_PIDLE,
  TLK_PQUESTION,
  TLK_PLHURT1,
  TLK_PLHURT2,
  TLK_PLHURT3,
  TLK_SMELL,
  TLK_WOUND,
  TLK_MORTAL,
  TLK_GROUP_COUNT,
};

// What a talker has said (m_bitsSaid).
constexpr int bit_saidDamageLight = 0x1;   // the player below half health
constexpr int bit_saidDamageMedium = 0x2;  // below a quarter
constexpr int bit_saidDamageHeavy = 0x4;   // below an eighth
constexpr int bit_saidHelloPlayer = 0x8;   // has spoken at all
constexpr int bit_saidWoundLight = 0x10;
constexpr int bit_saidWoundHeavy = 0x20;
constexpr int bit_saidSmelled = 0x80;

// Tasks of talkers.
enum TalkTask : int {
  TASK_CANT_FOLLOW = 91,
  TASK_MOVE_AWAY_PATH = 92,
  TASK_WALK_PATH_FOR_UNITS = 93,
  TASK_TLK_RESPOND = 94,
  TASK_TLK_SPEAK = 95,
  TASK_TLK_HELLO = 96,
  TASK_TLK_HEADRESET = 97,
  TASK_TLK_STOPSHOOTING = 98,
  TASK_TLK_STARE = 99,
  TASK_TLK_LOOK_AT_CLIENT = 100,
  TASK_TLK_CLIENT_STARE = 101,
  TASK_TLK_EYECONTACT = 102,
  TASK_TLK_IDEALYAW = 103,
  TASK_FACE_PLAYER = 104,
};

// Schedule types of talkers.
constexpr int SCHED_MOVE_AWAY = 44;
constexpr int SCHED_MOVE_AWAY_FOLLOW = 45;
constexpr int SCHED_MOVE_AWAY_FAIL = 46;

constexpr int SF_TALKMONSTER_GAG = 0x2;
constexpr int SF_TALKMONSTER_PREDISASTER = 0x100;

constexpr int kTalkFriendClassCount = 3;
// Module-wide: the classes that count as friends (a scientist's set-up reorders them), and the
// time before which no talker starts idle speech.
extern const char* TalkFriendClasses[kTalkFriendClassCount];
extern float NextTalkTime;

class CTalkMonster : public CBaseMonster {
 public:
  void Precache() override;
  void KeyValue(KeyValueRecord& key) override;
  int Save(CSave& save) override;
  int Restore(CSaveReader& reader) override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
  void Killed(EntityVars* attacker, int gib_mode) override;
  void Touch(CBaseEntity* other) override;
  void HandleAnimEvent(AnimationEvent* event) override;
  int GetRelationship(CBaseEntity* other) override;
  const Schedule* ScheduleFromName(const char* name) override;
  void StartTask(const Task* task) override;
  void RunTask(const Task* task) override;
  const Schedule* GetScheduleOfType(int type) override;
  bool CanPlaySentence(bool ignore_state) override;
  void PlaySentence(const char* name, float duration, float volume, float attenuation) override;
  void PlayScriptedSentence(const char* name, float duration, float volume, float attenuation,
                            bool concurrent, CBaseEntity* listener) override;
  void SetActivity(int activity) override;
  void BeforeScheduleThink() override;
  void StopFollowing(bool clear_schedule) override;

  virtual void DeclineFollowing() {}
  virtual void AnswerQuestion(CTalkMonster* speaker);
  virtual int FriendSlot(int index) { return index; }

  void FollowerUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);

  void StartFollowing(CBaseEntity* leader);
  bool CanFollow();
  bool IsFollowing();
  bool IsTalking() const;
  bool IsOkToSpeak();
  void IdleSpeak();
  bool GreetPlayer();
  void StareRemark();
  void SpeakAnswer();
  void CommentOnSmell();
  CBaseEntity* FindNearestFriend(bool players_only);
  CBaseEntity* NextFriend(CBaseEntity* previous, int index, bool visible_only);
  void ProvokeFriends();
  void SilenceFriends();
  void CapFollowers(CBaseEntity* player, int maximum);
  float TargetDistance();
  int VoicePitch();
  void SetTalkTime(float duration);
  void TurnHeadToward(Vec3 position);
  void InitTalk();

  int m_bitsSaid = 0;
  int m_nSpeak = 0;
  int m_iBasePitch = 0;
  const char* m_rgszTalkGroup[TLK_GROUP_COUNT] = {};
  float m_useTime = 0;
  StringHandle m_iszUse;
  StringHandle m_iszUnUse;
  float m_flLastSaidSmelled = 0;
  float m_flStopTalkTime = 0;
  EntityHandle m_hTalkTarget;

 private:
  // Speaks the sentence group of a role for the duration.
  void Speak(int group, float duration, float volume, float attenuation);
  void HeadStraight();
  void ChangeToNamedSchedule(const char* name);

  SAVE_FIELDS(CTalkMonster, FIELD(m_bitsSaid), FIELD(m_nSpeak), TIME_FIELD(m_useTime),
              FIELD(m_iszUse), FIELD(m_iszUnUse), TIME_FIELD(m_flLastSaidSmelled),
              TIME_FIELD(m_flStopTalkTime), FIELD(m_hTalkTarget));
};
