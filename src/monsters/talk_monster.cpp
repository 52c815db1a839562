/*
 * Gives friendly monsters their speech, their following of a player and their reactions to being
 * pushed or shot. GetScheduleOfType picks a schedule, whose tasks reach the speaking methods
 * through StartTask, while RunTask keeps the head on m_hTalkTarget as long as the sentence lasts.
 * Speech passes through PlaySentence, which sets this monster's m_flStopTalkTime and the global
 * NextTalkTime that keeps talkers from chattering over each other. m_bitsSaid stops remarks from
 * being repeated, and MEMORY_PROVOKED turns a talker against players for good reason: it blocks
 * following and changes the relationship to hatred.
 */
#include "monsters/talk_monster.h"

#include <cmath>
#include <cstring>

#include "entity/saturating_int.h"
#include "monsters/scripted.h"

std::span<const Schedule> TalkSchedules();

const char* TalkFriendClasses[kTalkFriendClassCount] = {"monster_dudeze", "monster_scientist",
                                                        "monster_sitting_scientist"};
// Shared by all talkers: IsOkToSpeak refuses until game time has passed it.
float NextTalkTime = 0;

namespace {

constexpr float kFriendRange = 500;
constexpr float kFriendSearchStart = 10000000;
constexpr float kNoTarget = 1000000;
constexpr float kStareRange = 128;
constexpr float kPushSpeed = 50;
constexpr float kTalkGap = 2;  // seconds of quiet after any talker's sentence
constexpr float kSmellCommentGap = 60;
constexpr float kHeadFreeTurn = 45;  // degrees that the head covers before the body turns
constexpr float kFacePlayerTolerance = 10;

float Random(float low, float high) { return g_engine.RandomFloat(low, high); }

// The top of an entity's box straight above its origin.
Vec3 BoxTop(const CBaseEntity* entity) {
  return entity->m_pVars->origin + Vec3{0, 0, entity->m_pVars->maxs.z};
}

bool ClearLine(Vec3 from, Vec3 to, EntitySlot* ignore) {
  TraceResult trace;
  UTIL_TraceLine(from, to, kTraceIgnoreMonsters, ignore, &trace);
  return trace.fraction == 1.0f;
}

CTalkMonster* AsTalker(CBaseEntity* entity) { return dynamic_cast<CTalkMonster*>(entity); }

float WrapToHalfTurn(float angle) {
  while (angle < -180) angle += 360;
  while (angle > 180) angle -= 360;
  return angle;
}

}  // namespace

void CTalkMonster::InitTalk() {
  m_iBasePitch = PITCH_NORM;
  // A later time left standing here would keep all talkers quiet until the clock passed it.
  NextTalkTime = 0;
}

// Sentence names set by the map replace the groups in the table. A class that fills in its own
// defaults must do so before calling this, or it overwrites the map's choice.
void CTalkMonster::Precache() {
  if (m_iszUse) m_rgszTalkGroup[TLK_USE] = Text(m_iszUse);
  if (m_iszUnUse) m_rgszTalkGroup[TLK_UNUSE] = Text(m_iszUnUse);
}

void CTalkMonster::KeyValue(KeyValueRecord& key) {
  if (std::strcmp(key.key, "UseSentence") == 0) {
    m_iszUse = AllocString(key.value);
    key.handled = 1;
  } else if (std::strcmp(key.key, "UnUseSentence") == 0) {
    m_iszUnUse = AllocString(key.value);
    key.handled = 1;
  } else {
    CBaseMonster::KeyValue(key);
  }
}

// The base fields come first, and Restore reads in the same order; a failure in the base ends the
// work with 0.
int CTalkMonster::Save(CSave& save) {
  if (!CBaseMonster::Save(save)) return 0;
  return save.WriteFields("CTalkMonster", this, SaveTable());
}

int CTalkMonster::Restore(CSaveReader& reader) {
  if (!CBaseMonster::Restore(reader)) return 0;
  return reader.ReadFields("CTalkMonster", this, SaveTable());
}

void CTalkMonster::Speak(int group, float duration, float volume, float attenuation) {
  PlaySentence(m_rgszTalkGroup[group], duration, volume, attenuation);
}

void CTalkMonster::HeadStraight() { SetControllerValue(0, 0); }

void CTalkMonster::ChangeToNamedSchedule(const char* name) {
  if (const Schedule* schedule = ScheduleFromName(name)) ChangeSchedule(schedule);
}

int CTalkMonster::VoicePitch() { return m_iBasePitch + g_engine.RandomInt(0, 3); }

// Sets two clocks. A 3 second sentence at time 100 keeps this monster talking until 103 and the
// others quiet until 105. A duration of 0 still counts as 3 seconds of talking, but sets
// NextTalkTime only 2 seconds ahead.
void CTalkMonster::SetTalkTime(float duration) {
  float now = g_globals->time;
  m_flStopTalkTime = now + (duration <= 0 ? 3 : duration);
  NextTalkTime = now + duration + kTalkGap;
}

bool CTalkMonster::IsTalking() const { return m_flStopTalkTime > g_globals->time; }

// A name starting with '!' is played as it stands; another name is a group from which a sentence
// is picked at random. A null or empty name returns before the clocks are touched, so a missing
// group causes no silence.
void CTalkMonster::PlaySentence(const char* name, float duration, float volume, float attenuation) {
  if (!name || !*name) return;
  SetTalkTime(duration);
  if (name[0] == '!') {
    EmitEntitySound(this, CHAN_VOICE, name, volume, attenuation, 0, VoicePitch());
  } else {
    PlayRandomGroupSentence(this, name, volume, attenuation, 0, VoicePitch());
  }
  // Any sentence counts as a greeting, so a monster that has already spoken won't say hello
  // afterwards.
  m_bitsSaid |= bit_saidHelloPlayer;
}

void CTalkMonster::PlayScriptedSentence(const char* name, float duration, float volume,
                                        float attenuation, bool concurrent, CBaseEntity* listener) {
  // Friends in view are cut off unless the sentence may overlap with theirs. NextFriend skips this
  // monster, so its own speech is not stopped here.
  if (!concurrent) SilenceFriends();
  ClearConditions(COND_PLAYER_PUSHES);
  // FollowerUse ignores the player until this time, so the use key can't break into the sentence.
  m_useTime = g_globals->time + duration;
  PlaySentence(name, duration, volume, attenuation);
  m_hTalkTarget.Set(listener);
}

bool CTalkMonster::CanPlaySentence(bool ignore_state) {
  if (ignore_state) return IsAlive();
  return IsOkToSpeak();
}

bool CTalkMonster::IsOkToSpeak() {
  if (m_MonsterState == MONSTERSTATE_PRONE || m_IdealMonsterState == MONSTERSTATE_PRONE) {
    return false;
  }
  if (m_pVars->deadflag != DEAD_NO || g_globals->time <= NextTalkTime) return false;
  if (HasSpawnFlag(SF_TALKMONSTER_GAG) || !IsAlive()) return false;
  EntitySlot* client = g_engine.FindClientInVisibleSet(Slot());
  // The search may return the world entity at offset 0, which means that no client was found.
  // Nobody speaks without a player around to hear it.
  if (!client || g_engine.OffsetOfEntity(client) == 0) return false;
  CBaseEntity* enemy = m_hEnemy.Get();
  // An enemy that is out of sight does not prevent talk.
  return !(enemy && IsEntityVisible(enemy));
}

// Tries a remark on the followed player's health first, then a question to a friend, then a line
// to a player. With a friend standing near, the odds of the last steps are 75% question, 12.5%
// line to the player and 12.5% silence.
void CTalkMonster::IdleSpeak() {
  if (!IsOkToSpeak()) return;
  bool predisaster = HasSpawnFlag(SF_TALKMONSTER_PREDISASTER);
  int idle = predisaster ? TLK_PIDLE : TLK_IDLE;
  int question = predisaster ? TLK_PQUESTION : TLK_QUESTION;
  float duration = predisaster ? Random(4.8f, 5.2f) : Random(2.8f, 3.2f);

  CBaseEntity* leader = m_hTargetEnt.Get();
  if (leader && leader->IsPlayer() && leader->IsAlive()) {
    m_hTalkTarget.Set(leader);
    float health = leader->m_pVars->health;
    float most = leader->m_pVars->max_health;
    int group = -1;
    // Tested from worst to mildest, each said once. With a maximum of 100 the limits are 12.5, 25
    // and 50; a player who stays at 10 gets the heavy remark first and the two milder ones on
    // later calls.
    if (!(m_bitsSaid & bit_saidDamageHeavy) && health <= most / 8) {
      group = TLK_PLHURT3;
      m_bitsSaid |= bit_saidDamageHeavy;
    } else if (!(m_bitsSaid & bit_saidDamageMedium) && health <= most / 4) {
      group = TLK_PLHURT2;
      m_bitsSaid |= bit_saidDamageMedium;
    } else if (!(m_bitsSaid & bit_saidDamageLight) && health <= most / 2) {
      group = TLK_PLHURT1;
      m_bitsSaid |= bit_saidDamageLight;
    }
    if (group >= 0) {
      Speak(group, Random(2.8f, 3.2f), 1, ATTN_IDLE);
      return;
    }
  }

  CBaseEntity* found = FindNearestFriend(false);
  CTalkMonster* talker = AsTalker(found);
  if (talker && !talker->IsMoving() && g_engine.RandomInt(0, 99) <= 74) {
    Speak(question, duration, 1, ATTN_IDLE);
    m_hTalkTarget.Set(talker);
    talker->AnswerQuestion(this);
    // The friend counts as talking for as long as the question lasts, so its head stays turned to
    // the speaker.
    talker->m_flStopTalkTime = m_flStopTalkTime;
  } else if (g_engine.RandomInt(0, 1) == 0) {
    CBaseEntity* player = FindNearestFriend(true);
    if (!player) {
      // Nothing was said, yet this monster counts as talking for 3 seconds, which delays its next
      // try. Clearing NextTalkTime lets the other talkers speak at once.
      SetTalkTime(0);
      NextTalkTime = 0;
      return;
    }
    m_hTalkTarget.Set(player);
    Speak(idle, duration, 1, ATTN_IDLE);
  } else {
    SetTalkTime(0);
    NextTalkTime = 0;
    return;
  }
  // The count makes idle talk rarer over time, in the idle schedule and on the move. It is added
  // in 64 bits and then narrowed, so it stops at the limit instead of overflowing.
  m_nSpeak = SaturatingNarrow(std::int64_t(m_nSpeak) + 1);
}

void CTalkMonster::AnswerQuestion(CTalkMonster* speaker) {
  // A monster in a script keeps its schedule and only gets the speaker as its talk target.
  if (!Cine()) ChangeToNamedSchedule("Idle Response");
  m_hTalkTarget.Set(speaker);
}

// Does not ask IsOkToSpeak, which would refuse: the question has just moved NextTalkTime past its
// own end.
void CTalkMonster::SpeakAnswer() { Speak(TLK_ANSWER, Random(2.8f, 3.2f), 1, ATTN_IDLE); }

bool CTalkMonster::GreetPlayer() {
  if (!IsOkToSpeak() || (m_bitsSaid & bit_saidHelloPlayer)) return false;
  CBaseEntity* player = FindNearestFriend(true);
  // FindNearestFriend only checks distance and a clear line, so the view cone is tested here to
  // avoid greeting a player behind the monster's back.
  if (!player || !IsInViewCone(player) || !IsEntityVisible(player)) return false;
  m_hTalkTarget.Set(player);
  Speak(HasSpawnFlag(SF_TALKMONSTER_PREDISASTER) ? TLK_PHELLO : TLK_HELLO, Random(3, 3.5f), 1,
        ATTN_IDLE);
  m_bitsSaid |= bit_saidHelloPlayer;
  return true;
}

void CTalkMonster::StareRemark() {
  if (!IsOkToSpeak()) return;
  Speak(TLK_STARE, Random(5, 7.5f), 1, ATTN_IDLE);
  m_hTalkTarget.Set(FindNearestFriend(true));
}

void CTalkMonster::CommentOnSmell() {
  if (!IsOkToSpeak()) return;
  // m_flLastSaidSmelled holds the time when the next comment is allowed, not the time of the last
  // one. Once it has passed, the bit is cleared and a smell can be remarked on again.
  if (m_flLastSaidSmelled < g_globals->time) m_bitsSaid &= ~bit_saidSmelled;
  if (!(m_bitsSaid & bit_saidSmelled) && HasConditions(COND_SMELL_NOTICED)) {
    Speak(TLK_SMELL, Random(2.8f, 3.2f), 1, ATTN_IDLE);
    m_flLastSaidSmelled = g_globals->time + kSmellCommentGap;
    m_bitsSaid |= bit_saidSmelled;
  }
}

// Steps through the living monsters of one friend class, this one excluded. Pass null to start and
// the last result to go on; null comes back at the end or for a slot outside the table.
CBaseEntity* CTalkMonster::NextFriend(CBaseEntity* previous, int index, bool visible_only) {
  int slot = FriendSlot(index);
  if (slot < 0 || slot >= kTalkFriendClassCount) return nullptr;
  const char* wanted = TalkFriendClasses[slot];
  for (CBaseEntity* friend_ = UTIL_NextEntityByClass(previous, wanted); friend_;
       friend_ = UTIL_NextEntityByClass(friend_, wanted)) {
    if (friend_ == this || !friend_->IsAlive()) continue;
    if (visible_only && !ClearLine(m_pVars->origin, BoxTop(friend_), Slot())) continue;
    return friend_;
  }
  return nullptr;
}

// Returns the nearest living candidate within kFriendRange that has a clear line between the box
// tops, or null. Monsters in a script or prone are left out, since they can't hold a conversation.
CBaseEntity* CTalkMonster::FindNearestFriend(bool players_only) {
  Vec3 from = BoxTop(this);
  CBaseEntity* nearest = nullptr;
  float best = kFriendSearchStart;
  auto consider = [&](const char* klass) {
    for (CBaseEntity* e = UTIL_NextEntityByClass(nullptr, klass); e;
         e = UTIL_NextEntityByClass(e, klass)) {
      if (e == this || !e->IsAlive()) continue;
      CBaseMonster* monster = e->GetMonsterPointer();
      if (!monster || monster->m_MonsterState == MONSTERSTATE_SCRIPT ||
          monster->m_MonsterState == MONSTERSTATE_PRONE) {
        continue;
      }
      Vec3 top = BoxTop(e);
      float distance = (top - from).Length();
      // The trace comes last, so it runs only for a candidate that is nearer than the best so far.
      if (distance < best && distance < kFriendRange && ClearLine(from, top, Slot())) {
        best = distance;
        nearest = e;
      }
    }
  };
  if (players_only) {
    consider("player");
  } else {
    for (int i = kTalkFriendClassCount - 1; i >= 0; --i) consider(TalkFriendClasses[i]);
  }
  return nearest;
}

// Reaches only friends with a clear line to this monster; those behind walls don't learn of it.
void CTalkMonster::ProvokeFriends() {
  for (int i = 0; i < kTalkFriendClassCount; ++i) {
    for (CBaseEntity* e = NextFriend(nullptr, i, true); e; e = NextFriend(e, i, true)) {
      if (CBaseMonster* monster = e->GetMonsterPointer()) monster->Remember(MEMORY_PROVOKED);
    }
  }
}

void CTalkMonster::SilenceFriends() {
  for (int i = 0; i < kTalkFriendClassCount; ++i) {
    for (CBaseEntity* e = NextFriend(nullptr, i, true); e; e = NextFriend(e, i, true)) {
      if (CBaseMonster* monster = e->GetMonsterPointer()) monster->StopSentence();
    }
  }
}

// Keeps the first followers found, up to maximum, and dismisses the rest, seen or not. This
// monster isn't counted, so a maximum of 1 before it joins leaves the player with two.
void CTalkMonster::CapFollowers(CBaseEntity* player, int maximum) {
  int followers = 0;
  for (int i = 0; i < kTalkFriendClassCount; ++i) {
    for (CBaseEntity* e = NextFriend(nullptr, i, false); e; e = NextFriend(e, i, false)) {
      CBaseMonster* monster = e->GetMonsterPointer();
      if (!monster || monster->m_hTargetEnt.Get() != player) continue;
      if (++followers > maximum) monster->StopFollowing(true);
    }
  }
}

float CTalkMonster::TargetDistance() {
  CBaseEntity* target = m_hTargetEnt.Get();
  // Without a living target the distance is a huge value, so comparisons with a range treat it as
  // out of reach.
  if (!target || !target->IsAlive()) return kNoTarget;
  return (target->m_pVars->origin - m_pVars->origin).Length();
}

// The controller takes an angle relative to the body, wrapped to half a turn. A body at 350
// degrees and a target at 10 give -340, which becomes 20, so the head takes the short way.
void CTalkMonster::TurnHeadToward(Vec3 position) {
  if (!(m_afCapability & CAP_TURN_HEAD)) return;
  float yaw = UTIL_YawOfVector(position - m_pVars->origin);
  SetControllerValue(0, WrapToHalfTurn(yaw - m_pVars->angles.y));
}

bool CTalkMonster::IsFollowing() {
  CBaseEntity* leader = m_hTargetEnt.Get();
  return leader && leader->IsPlayer();
}

bool CTalkMonster::CanFollow() {
  if (m_MonsterState == MONSTERSTATE_SCRIPT) {
    CCineMonster* cine = Cine();
    // A script that can't be interrupted keeps the monster from following.
    if (!cine || !cine->CanInterrupt()) return false;
  }
  return IsAlive() && !IsFollowing();
}

void CTalkMonster::StartFollowing(CBaseEntity* leader) {
  // The script is cancelled before the target is set, so that the monster is free to follow.
  if (CCineMonster* cine = Cine()) cine->CancelScript();
  // Following takes precedence over a fight: the monster drops to alert here, and StopFollowing
  // sends it back to combat if it still has an enemy.
  if (m_hEnemy) m_IdealMonsterState = MONSTERSTATE_ALERT;
  m_hTargetEnt.Set(leader);
  Speak(TLK_USE, Random(2.8f, 3.2f), 1, ATTN_IDLE);
  m_hTalkTarget.Set(leader);
  ClearConditions(COND_PLAYER_PUSHES);
  ClearSchedule();
}

void CTalkMonster::StopFollowing(bool clear_schedule) {
  if (!IsFollowing()) return;
  // A provoked monster leaves without a word. The talk target is copied before m_hTargetEnt is
  // cleared, or the farewell would have nobody to look at.
  if (!HasMemory(MEMORY_PROVOKED)) {
    Speak(TLK_UNUSE, Random(2.8f, 3.2f), 1, ATTN_IDLE);
    m_hTalkTarget = m_hTargetEnt;
  }
  // A route to the leader has no purpose once the leader is dropped; other routes are kept.
  if (m_iMoveGoalKind == MOVEGOAL_TARGETENT) ClearRoute();
  m_hTargetEnt.Clear();
  if (clear_schedule) ClearSchedule();
  if (m_hEnemy) m_IdealMonsterState = MONSTERSTATE_COMBAT;
}

// Works as a toggle: a monster that can follow starts, and one that already follows fails
// CanFollow and is stopped. StopFollowing does nothing for one that can't follow for another
// reason, such as a script.
void CTalkMonster::FollowerUse(CBaseEntity* /*activator*/, CBaseEntity* caller, USE_TYPE, float) {
  if (m_useTime > g_globals->time || !caller || !caller->IsPlayer()) return;
  if (HasSpawnFlag(SF_TALKMONSTER_PREDISASTER)) {
    DeclineFollowing();
  } else if (CanFollow()) {
    // Makes room first: one other follower may stay, and this monster becomes the second.
    CapFollowers(caller, 1);
    if (HasMemory(MEMORY_PROVOKED)) {
      g_engine.ConsoleMessage(kConsoleNotice, "I'm not following you, you evil person!\n");
    } else {
      StartFollowing(caller);
      m_bitsSaid |= bit_saidHelloPlayer;
    }
  } else {
    StopFollowing(true);
  }
}

int CTalkMonster::TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                             int damage_type) {
  // When a player hurts this monster, the nearest talker asks for the shooting to stop. This is
  // checked before the damage is applied, as the hit may kill.
  if (IsAlive() && m_MonsterState != MONSTERSTATE_PRONE && attacker &&
      (attacker->flags & FL_CLIENT)) {
    CTalkMonster* friend_ = AsTalker(FindNearestFriend(false));
    if (friend_ && friend_->IsAlive()) friend_->ChangeToNamedSchedule("Idle Stop Shooting");
  }
  return CBaseMonster::TakeDamage(inflictor, attacker, damage, damage_type);
}

void CTalkMonster::Killed(EntityVars* attacker, int gib_mode) {
  if (attacker && (attacker->flags & FL_CLIENT) && m_MonsterState != MONSTERSTATE_PRONE) {
    // Provoking comes before the dismissal, so friends who saw the killing leave the killer
    // without the usual farewell. A maximum of 0 dismisses all the killer's followers.
    ProvokeFriends();
    if (CBaseEntity* killer = Instance(attacker)) CapFollowers(killer, 0);
  }
  m_hTargetEnt.Clear();
  StopSentence();
  ClearUse();
  CBaseMonster::Killed(attacker, gib_mode);
}

void CTalkMonster::Touch(CBaseEntity* other) {
  if (!other || !other->IsPlayer()) return;
  Vec3 velocity = other->m_pVars->velocity;
  // Adds the two horizontal speeds instead of taking the true length: 30 and 30 make 60 and count
  // as a push, although the real speed is about 42.
  if (std::fabs(velocity.x) + std::fabs(velocity.y) <= kPushSpeed) return;
  if (HasMemory(MEMORY_PROVOKED) || IsTalking()) return;
  SetConditions(COND_PLAYER_PUSHES);
  // Facing the player also prepares the way out, because TASK_MOVE_AWAY_PATH walks opposite to the
  // ideal yaw.
  SetIdealYawToward(other->m_pVars->origin);
}

void CTalkMonster::HandleAnimEvent(AnimationEvent* event) {
  constexpr int kSentenceEvent = 1005;
  constexpr int kSometimesSentenceEvent = 1009;
  // The second event speaks for rolls of 75 to 99, one time in four. When it stays silent it still
  // ends here and is not passed to the base class.
  if (event->event == kSentenceEvent ||
      (event->event == kSometimesSentenceEvent && g_engine.RandomInt(0, 99) >= 75)) {
    SilenceFriends();
    PlaySentence(event->options, Random(2.8f, 3.4f), 1, ATTN_IDLE);
  } else if (event->event != kSometimesSentenceEvent) {
    CBaseMonster::HandleAnimEvent(event);
  }
}

int CTalkMonster::GetRelationship(CBaseEntity* other) {
  if (other && other->IsPlayer() && HasMemory(MEMORY_PROVOKED)) return R_HT;
  return CBaseMonster::GetRelationship(other);
}

void CTalkMonster::BeforeScheduleThink() {
  // Turns the absence of one condition into a condition of its own, which schedules can then react
  // to.
  if (!HasConditions(COND_PLAYER_IN_SIGHT)) SetConditions(COND_PLAYER_OUT_OF_SIGHT);
}

void CTalkMonster::SetActivity(int activity) {
  // A monster that talks while idle plays ACT_SIGNAL3. A model without that activity falls back to
  // ACT_IDLE, even when ACT_SIGNAL3 was asked for directly.
  if ((activity == ACT_IDLE && IsTalking()) || activity == ACT_SIGNAL3) {
    activity = HasActivity(ACT_SIGNAL3) ? ACT_SIGNAL3 : ACT_IDLE;
  }
  CBaseMonster::SetActivity(activity);
}

const Schedule* CTalkMonster::ScheduleFromName(const char* name) {
  // The talk schedules are searched first, so they win over base schedules of the same name.
  if (const Schedule* own = FindScheduleInList(name, TalkSchedules())) return own;
  return CBaseMonster::ScheduleFromName(name);
}

const Schedule* CTalkMonster::GetScheduleOfType(int type) {
  switch (type) {
    case SCHED_MOVE_AWAY:
      return ScheduleFromName("MoveAway");
    case SCHED_MOVE_AWAY_FOLLOW:
      return ScheduleFromName("MoveAwayFollow");
    case SCHED_MOVE_AWAY_FAIL:
      return ScheduleFromName("MoveAwayFail");
    case SCHED_TARGET_FACE:
      if (g_engine.RandomInt(0, 99) < 2) return ScheduleFromName("Idle Speak Wait");
      return ScheduleFromName("IdleStand");
    case SCHED_IDLE_STAND: {
      // The order sets the priority: greeting, wounds, idle talk, watching the player, then plain
      // standing. Each wound remark is made once, at three quarters and at half of full health.
      if (!(m_bitsSaid & bit_saidHelloPlayer)) return ScheduleFromName("Idle Hello");
      float health = m_pVars->health;
      float most = m_pVars->max_health;
      if (!(m_bitsSaid & bit_saidWoundLight) && health <= most * 0.75f) {
        Speak(TLK_WOUND, Random(2.8f, 3.2f), 1, ATTN_IDLE);
        m_bitsSaid |= bit_saidWoundLight;
        return ScheduleFromName("IdleStand");
      }
      if (!(m_bitsSaid & bit_saidWoundHeavy) && health <= most * 0.5f) {
        Speak(TLK_MORTAL, Random(2.8f, 3.2f), 1, ATTN_IDLE);
        m_bitsSaid |= bit_saidWoundHeavy;
        return ScheduleFromName("IdleStand");
      }
      // The chance falls with each idle remark: certain at a count of 0, one in 7 at a count of 3.
      if (IsOkToSpeak() &&
          g_engine.RandomInt(0, SaturatingNarrow(std::int64_t(m_nSpeak) * 2)) == 0) {
        return ScheduleFromName("Idle Speak");
      }
      if (!IsTalking() && HasConditions(COND_PLAYER_IN_SIGHT) && g_engine.RandomInt(0, 6) == 0) {
        CBaseEntity* player = UTIL_PlayerInSlot(1);
        if (!player) return CBaseMonster::GetScheduleOfType(SCHED_IDLE_STAND);
        // Points from the player to this monster, so the product with the player's forward vector
        // tells how directly the player faces it. Both are flattened first, so looking up or down
        // makes no difference.
        Vec3 toward = m_pVars->origin - player->m_pVars->origin;
        float distance = toward.Length2D();
        toward.z = 0;
        toward = toward.Normalize();
        UTIL_ComputeBasisVectors(player->m_pVars->angles);
        Vec3 forward = g_globals->forward;
        forward.z = 0;
        forward = forward.Normalize();
        bool seen_by_player = DotProduct(forward, toward) >= m_flFieldOfView;
        if (distance <= kStareRange && seen_by_player) {
          return ScheduleFromName("TlkIdleWatchClientStare");
        }
        return ScheduleFromName("TlkIdleWatchClient");
      }
      return ScheduleFromName(IsTalking() ? "TlkIdleEyecontact" : "IdleStand");
    }
    default:
      return CBaseMonster::GetScheduleOfType(type);
  }
}

void CTalkMonster::StartTask(const Task* task) {
  float now = g_globals->time;
  switch (task->number) {
    case TASK_CANT_FOLLOW:
      // Called from within a running task, so the schedule must stay; TaskComplete below still
      // needs it.
      StopFollowing(false);
      Speak(TLK_STOP, Random(2, 2.5f), 1, ATTN_NORM);
      TaskComplete();
      break;
    case TASK_MOVE_AWAY_PATH: {
      // Half a turn from the ideal yaw, which Touch has pointed at the pushing player. If no walk
      // that way is possible, a cover position will do, and only when both fail does the task
      // fail.
      Vec3 away{m_pVars->angles.x, m_pVars->ideal_yaw + 180, m_pVars->angles.z};
      UTIL_ComputeBasisVectors(away);
      Vec3 point = m_pVars->origin + g_globals->forward * task->data;
      if (MoveToLocation(ACT_WALK, 2, point)) {
        TaskComplete();
      } else if (FindCover(m_pVars->origin, m_pVars->view_ofs, 0, CoverRadius())) {
        m_flMoveWaitFinished = now + 2;
        TaskComplete();
      } else {
        TaskFail();
      }
      break;
    }
    case TASK_WALK_PATH_FOR_UNITS:
      m_movementActivity = ACT_WALK;
      break;
    case TASK_TLK_RESPOND:
      SpeakAnswer();
      TaskComplete();
      break;
    case TASK_TLK_SPEAK:
      IdleSpeak();
      TaskComplete();
      break;
    case TASK_TLK_HELLO:
      GreetPlayer();
      TaskComplete();
      break;
    case TASK_TLK_HEADRESET:
      m_hTalkTarget.Clear();
      TaskComplete();
      break;
    case TASK_TLK_STOPSHOOTING:
      Speak(TLK_NOSHOOT, Random(2.8f, 3.2f), 1, ATTN_NORM);
      TaskComplete();
      break;
    case TASK_TLK_STARE:
      StareRemark();
      TaskComplete();
      break;
    case TASK_TLK_LOOK_AT_CLIENT:
    case TASK_TLK_CLIENT_STARE:
    case TASK_FACE_PLAYER:
      // Only sets the deadline; RunTask does the turning and ends the task after it.
      m_flWaitFinished = now + task->data;
      break;
    case TASK_TLK_EYECONTACT:
      break;
    case TASK_TLK_IDEALYAW:
      if (CBaseEntity* partner = m_hTalkTarget.Get()) {
        m_pVars->yaw_speed = 60;
        float yaw = UTIL_YawOfVector(partner->m_pVars->origin - m_pVars->origin);
        // With the body at 0 and the partner at 100, the body turns to 55 and the head covers the
        // other 45. A partner at -100 gives -55, stored as 305.
        float turn = WrapToHalfTurn(yaw - m_pVars->angles.y);
        // The head covers the first 45 degrees; the body turns for the rest.
        if (turn > kHeadFreeTurn) {
          m_pVars->ideal_yaw = UTIL_WrapAngle360(m_pVars->angles.y + turn - kHeadFreeTurn);
        } else if (turn < -kHeadFreeTurn) {
          m_pVars->ideal_yaw = UTIL_WrapAngle360(m_pVars->angles.y + turn + kHeadFreeTurn);
        } else {
          m_pVars->ideal_yaw = UTIL_WrapAngle360(m_pVars->angles.y);
        }
      }
      TaskComplete();
      break;
    case TASK_PLAY_SCRIPT:
      // Without a talk target, the head isn't drawn to an old partner once the script is over.
      m_hTalkTarget.Clear();
      CBaseMonster::StartTask(task);
      break;
    default:
      CBaseMonster::StartTask(task);
      break;
  }
}

void CTalkMonster::RunTask(const Task* task) {
  float now = g_globals->time;
  switch (task->number) {
    case TASK_TLK_LOOK_AT_CLIENT:
    case TASK_TLK_CLIENT_STARE: {
      CBaseEntity* player = UTIL_PlayerInSlot(1);
      // Watching the player is only for an idle, silent, standing monster; any change ends it by
      // failing the task.
      if (!player || m_MonsterState != MONSTERSTATE_IDLE || IsMoving() || IsTalking()) {
        TaskFail();
        break;
      }
      // The stare also needs the player to stay close and keep facing this monster, so both are
      // tested again on each run.
      if (task->number == TASK_TLK_CLIENT_STARE) {
        Vec3 toward = m_pVars->origin - player->m_pVars->origin;
        if (toward.Length2D() > kStareRange) {
          TaskFail();
          break;
        }
        UTIL_ComputeBasisVectors(player->m_pVars->angles);
        if (DotProduct(g_globals->forward, toward.Normalize()) < m_flFieldOfView) {
          TaskFail();
          break;
        }
      }
      TurnHeadToward(player->m_pVars->origin + player->m_pVars->view_ofs);
      if (now > m_flWaitFinished) TaskComplete();
      break;
    }
    case TASK_FACE_PLAYER: {
      CBaseEntity* player = UTIL_PlayerInSlot(1);
      if (!player) {
        TaskFail();
        break;
      }
      SetIdealYawToward(player->m_pVars->origin);
      ChangeYaw(m_pVars->yaw_speed);
      TurnHeadToward(player->m_pVars->origin + player->m_pVars->view_ofs);
      // Needs both the time to be up and the body to be nearly turned, so the task can outlast its
      // time.
      if (now > m_flWaitFinished && std::fabs(YawToIdeal()) < kFacePlayerTolerance) {
        TaskComplete();
      }
      break;
    }
    case TASK_TLK_EYECONTACT: {
      CBaseEntity* partner = m_hTalkTarget.Get();
      // Ends as soon as the sentence is over, the partner is gone or the monster starts to move.
      if (!IsMoving() && IsTalking() && partner) {
        TurnHeadToward(partner->m_pVars->origin + partner->m_pVars->view_ofs);
      } else {
        TaskComplete();
      }
      break;
    }
    case TASK_WALK_PATH_FOR_UNITS: {
      float walked = (m_pVars->origin - m_vecLastPosition).Length2D();
      // The distance is measured flat from m_vecLastPosition. A route that ended early also
      // completes the task, or the monster would wait for units it can no longer walk.
      if (walked > task->data || m_iMoveGoalKind == MOVEGOAL_NONE) {
        TaskComplete();
        ClearRoute();
      }
      break;
    }
    case TASK_WAIT_FOR_MOVEMENT: {
      CBaseEntity* partner = m_hTalkTarget.Get();
      if (IsTalking() && partner) {
        TurnHeadToward(partner->m_pVars->origin + partner->m_pVars->view_ofs);
      } else {
        HeadStraight();
        // A greeting moves NextTalkTime forward, so an IdleSpeak right after it is refused. At a
        // count of 1 the idle remark has one chance in 21 on each run.
        GreetPlayer();
        if (g_engine.RandomInt(0, SaturatingNarrow(std::int64_t(m_nSpeak) * 20)) == 0) IdleSpeak();
      }
      CBaseMonster::RunTask(task);
      // The base class may have just finished the movement, so the status is read after its run;
      // the head is then straight on arrival.
      if (m_iTaskStatus == TASKSTATUS_COMPLETE) HeadStraight();
      break;
    }
    case TASK_PLAY_SCRIPT:
      // The script owns the head while it plays.
      CBaseMonster::RunTask(task);
      break;
    default: {
      // During other tasks the head follows the partner while talking and is straightened
      // otherwise, before the base class does the actual work.
      CBaseEntity* partner = m_hTalkTarget.Get();
      if (IsTalking() && partner) {
        TurnHeadToward(partner->m_pVars->origin + partner->m_pVars->view_ofs);
      } else {
        HeadStraight();
      }
      CBaseMonster::RunTask(task);
      break;
    }
  }
}

EXPORT_USE(CTalkMonster, FollowerUse)
