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
    saved_friend_class_ = TalkFriendClasses[1];
    TalkFriendClasses[1] = "monster_test_talker";
    player_ = &AddPlayer({-200, 0, 36}, 0);
  }
  void TearDown() override {
    TalkFriendClasses[1] = saved_friend_class_;
    MonsterFixture::TearDown();
  }
  EntityVars& SpawnTalker(Vec3 origin, const wf_test::Keys& extra = {}) {
    return SpawnAt("monster_test_talker", origin, 180, extra);
  }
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
  guard.m_flStopTalkTime = 0;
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
  EXPECT_FLOAT_EQ(NextTalkTime, float(Time()) + 5);
  EXPECT_TRUE(guard.IsTalking());
  EXPECT_FALSE(guard.IsOkToSpeak());
}

TEST_F(TalkMonsterTest, ARestoredCountOfIdleTalkAtTheIntegerTopNeitherWrapsNorOverflowsItsChance) {
  EntityVars& talker = SpawnTalker({0, 0, 0});
  CTalkMonster& guard = TalkerOf(talker);
  RunFor(1);
  guard.m_nSpeak = INT_MAX;  // as save data can hold it
  RunFor(10);
  EXPECT_EQ(guard.m_nSpeak, INT_MAX);
  guard.IdleSpeak();
  EXPECT_EQ(guard.m_nSpeak, INT_MAX);
}

}  // namespace
}  // namespace monsters_test
