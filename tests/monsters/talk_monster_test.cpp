/*
 * Checks monsters that talk and follow: being used, limits on followers, anger, greeting, idle
 * speech and where the head turns. The fixture places a player and makes the test talker count as
 * a friend class, so that talkers know each other as they would in the game. Speech state lives
 * partly in each talker, such as what it has said and when it stops talking, and partly in the
 * shared NextTalkTime. Several tests therefore set those fields by hand before the step they
 * examine.
 */
#include "monsters/talk_monster.h"

#include <climits>

#include "monsters/scripted.h"
#include "tests/monsters/test_creatures.h"

namespace monsters_test {
namespace {

class TalkMonsterTest : public MonsterFixture {
 protected:
  void SetUp() override {
    MonsterFixture::SetUp();
    // The table is global and outlives the test, so the entry is kept here and put back in
    // TearDown; otherwise later tests would see the test class in it.
    saved_friend_class_ = TalkFriendClasses[1];
    TalkFriendClasses[1] = "monster_test_talker";
    player_ = &AddPlayer({-200, 0, 36}, 0);
  }
  void TearDown() override {
    TalkFriendClasses[1] = saved_friend_class_;
    MonsterFixture::TearDown();
  }
  EntityVars& SpawnTalker(Vec3 origin, const wf_test::Keys& extra = {}) {
    // Yaw 180 faces the player, who stands at x = -200.
    return SpawnAt("monster_test_talker", origin, 180, extra);
  }
  // The cast isn't checked at run time, so the entity has to be a talker.
  CTalkMonster& TalkerOf(EntityVars& vars) {
    return *static_cast<CTalkMonster*>(CBaseEntity::Instance(&vars));
  }
  CBaseEntity* Player() { return CBaseEntity::Instance(player_); }

  EntityVars* player_ = nullptr;
  const char* saved_friend_class_ = nullptr;
};

TEST_F(TalkMonsterTest, ATalkerFollowsThePlayerWhoUsesItAndStopsWhenUsedAgain) {
  EntityVars& talker = SpawnTalker({0, 0, 0});
  CTalkMonster& guard = TalkerOf(talker);
  RunFor(1);
  Use(talker, player_);
  EXPECT_TRUE(guard.IsFollowing());
  EXPECT_EQ(guard.m_hTargetEnt.Get(), Player());
  EXPECT_EQ(guard.m_hTalkTarget.Get(), Player());
  EXPECT_TRUE(guard.m_bitsSaid & bit_saidHelloPlayer);
  RunFor(0.5);
  Use(talker, player_);
  EXPECT_FALSE(guard.IsFollowing());
  EXPECT_FALSE(guard.m_hTargetEnt);
}

// Two followers are allowed, so the third use has to send one away. It isn't picked by distance:
// the second talker is the nearest to the player, at 200 units against about 224 for the others.
TEST_F(TalkMonsterTest, UsingAThirdFollowerSendsTheSecondAway) {
  EntityVars& first = SpawnTalker({0, 100, 0});
  EntityVars& second = SpawnTalker({0, 0, 0});
  EntityVars& third = SpawnTalker({0, -100, 0});
  RunFor(1);
  Use(first, player_);
  Use(second, player_);
  EXPECT_TRUE(TalkerOf(first).IsFollowing());
  EXPECT_TRUE(TalkerOf(second).IsFollowing());
  Use(third, player_);
  EXPECT_TRUE(TalkerOf(first).IsFollowing());
  EXPECT_FALSE(TalkerOf(second).IsFollowing());
  EXPECT_TRUE(TalkerOf(third).IsFollowing());
}

TEST_F(TalkMonsterTest, KillingAFriendTurnsTheOthersAgainstThePlayer) {
  EntityVars& victim = SpawnTalker({0, 0, 0});
  EntityVars& witness = SpawnTalker({0, 150, 0});
  RunFor(1);
  CBaseEntity::Instance(&victim)->TakeDamage(player_, player_, 500, 0x2);
  CTalkMonster& angry = TalkerOf(witness);
  // The memory of the killing is what counts afterwards: it turns the relationship to hate, and a
  // later use is refused with a notice.
  EXPECT_TRUE(angry.HasMemory(MEMORY_PROVOKED));
  EXPECT_EQ(angry.GetRelationship(Player()), R_HT);
  Use(witness, player_);
  EXPECT_FALSE(angry.IsFollowing());
  EXPECT_TRUE(ConsoleHas("I'm not following you, you evil person!\n"));
}

TEST_F(TalkMonsterTest, ATalkerBeforeTheDisasterDeclinesToFollow) {
  EntityVars& talker = SpawnTalker({0, 0, 0}, {{"spawnflags", "256"}});
  RunFor(1);
  Use(talker, player_);
  EXPECT_FALSE(TalkerOf(talker).IsFollowing());
}

TEST_F(TalkMonsterTest, OnlyAPlayerWhoPushesFastMovesATalker) {
  EntityVars& talker = SpawnTalker({0, 0, 0});
  CTalkMonster& guard = TalkerOf(talker);
  RunFor(1);
  // Makes the talker count as silent, so that the push alone decides.
  guard.m_flStopTalkTime = 0;
  // Speed is taken as the sum of the two horizontal parts and must be above 50. Here 30 + 20 = 50
  // isn't enough, while 30 + 21 = 51 below is.
  player_->velocity = {30, 20, 0};
  Touch(talker, *player_);
  EXPECT_FALSE(guard.HasConditions(COND_PLAYER_PUSHES));
  player_->velocity = {30, 21, 0};
  Touch(talker, *player_);
  EXPECT_TRUE(guard.HasConditions(COND_PLAYER_PUSHES));
}

TEST_F(TalkMonsterTest, ATalkerGreetsAPlayerItSeesOnce) {
  player_->origin = {-200, 0, 36};
  EntityVars& talker = SpawnTalker({0, 0, 0});
  CTalkMonster& guard = TalkerOf(talker);
  RunFor(3);
  EXPECT_TRUE(guard.m_bitsSaid & bit_saidHelloPlayer);
  EXPECT_EQ(guard.m_hTalkTarget.Get(), Player());
  EXPECT_FALSE(guard.GreetPlayer()) << "having spoken, it never greets again";
}

TEST_F(TalkMonsterTest, IdleSpeechWaitsTwoSecondsAfterAnySentence) {
  EntityVars& talker = SpawnTalker({0, 0, 0});
  CTalkMonster& guard = TalkerOf(talker);
  RunFor(1);
  guard.PlaySentence("TT_IDLE", 3, 1, 2);
  // Three seconds of speech and two of pause: 3 + 2 = 5 from now. NextTalkTime is shared, so the
  // pause holds back other talkers as well.
  EXPECT_FLOAT_EQ(NextTalkTime, float(Time()) + 5);
  EXPECT_TRUE(guard.IsTalking());
  EXPECT_FALSE(guard.IsOkToSpeak());
}

// A player who looks at an idle talker from within 128 units in 2-D, that distance itself
// included, gets the stare schedule.
TEST_F(TalkMonsterTest, APlayerWithin128UnitsIsStaredAt) {
  EntityVars& talker = SpawnTalker({0, 0, 0});
  CTalkMonster& guard = TalkerOf(talker);
  RunFor(0.5);
  // Marks the greeting as done, since a talker that hasn't said hello could choose to greet the
  // player instead of staring.
  guard.m_bitsSaid |= bit_saidHelloPlayer;
  guard.m_flStopTalkTime = 0;
  guard.m_nSpeak = 1;  // no idle speech: its draw gives the highest
  Random().SetIntRule(0, guard.m_nSpeak * 2, host::RandomMode::kHighest);
  // The draw from 0 to 6 must give 0 for the talker to watch the player at all; left to chance,
  // the cases would seldom reach the distance check.
  Random().SetIntRule(0, 6, host::RandomMode::kLowest);
  struct Case {
    float distance;
    const char* schedule;
  };
  for (Case c : {Case{127, "TlkIdleWatchClientStare"}, Case{128, "TlkIdleWatchClientStare"},
                 Case{129, "TlkIdleWatchClient"}}) {
    player_->origin = {-c.distance, 0, 36};
    player_->angles = {};  // looking at the talker
    guard.SetConditions(COND_PLAYER_IN_SIGHT);
    const Schedule* schedule = guard.GetScheduleOfType(SCHED_IDLE_STAND);
    ASSERT_NE(schedule, nullptr);
    EXPECT_STREQ(schedule->name, c.schedule) << c.distance << " units";
  }
}

// While a script plays, the script owns the head: the talker neither turns it toward its partner
// nor straightens it.
TEST_F(TalkMonsterTest, PlayingAScriptLeavesTheHeadAlone) {
  EntityVars& talker = SpawnTalker({0, 0, 0});
  CTalkMonster& guard = TalkerOf(talker);
  RunFor(0.5);
  const Task play{TASK_PLAY_SCRIPT, 0};
  for (bool talking : {false, true}) {
    guard.m_hTalkTarget = Player();
    guard.m_flStopTalkTime = talking ? float(Time()) + 5 : 0;
    // 45 degrees is off centre, and the player stands straight ahead of the talker. Both
    // straightening the head and turning it to him would move it toward 0, so either would change
    // the stored byte.
    guard.SetControllerValue(0, 45);
    std::uint8_t turned = talker.controller[0];
    guard.RunTask(&play);
    EXPECT_EQ(talker.controller[0], turned) << (talking ? "talking" : "silent");
  }
}

TEST_F(TalkMonsterTest, ARestoredCountOfIdleTalkAtTheIntegerTopNeitherWrapsNorOverflowsItsChance) {
  EntityVars& talker = SpawnTalker({0, 0, 0});
  CTalkMonster& guard = TalkerOf(talker);
  RunFor(1);
  // One more would wrap the count to a negative number, and twice this value, the upper end of the
  // chance to speak, doesn't fit in an int. The count has to stay where it is.
  guard.m_nSpeak = INT_MAX;  // as save data can hold it
  RunFor(10);
  EXPECT_EQ(guard.m_nSpeak, INT_MAX);
  // Called directly as well, because the ten seconds above don't guarantee that the talker chose
  // to speak.
  guard.IdleSpeak();
  EXPECT_EQ(guard.m_nSpeak, INT_MAX);
}

}  // namespace
}  // namespace monsters_test
