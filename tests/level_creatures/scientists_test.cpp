/*
 * Follows scientists through healing, fear, following, talk, sitting and lying dead. Passing
 * behaviour is caught by sampling the name of the running schedule each frame, while lasting
 * results are read from health, position, skin and sequence. Spawning a scientist reorders a
 * global table of friend classes, so the fixture saves that table and puts it back around each
 * test. The player's Use starts the following that the healing, provocation and save tests build
 * on.
 */
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "monsters/combat.h"
#include "monsters/talk_monster.h"
#include "tests/level_creatures/creature_fixture.h"

namespace creatures_test {
namespace {

host::ModelDescription ScientistModel() {
  host::ModelDescription model;
  model.name = "models/scientist.mdl";
  model.mins = {-16, -16, 0};
  model.maxs = {16, 16, 72};
  // The order matters: tests compare sequence numbers, which are positions in this list. A new
  // entry belongs at the end, or the constants below must move with it.
  model.sequences = {
      Sequence("idle", ACT_IDLE, true),
      Sequence("walk", ACT_WALK, true, 11, {66, 0, 0}),
      Sequence("run", ACT_RUN, true, 11, {165, 0, 0}),
      Sequence("walk_scared", ACT_WALK_SCARED, true, 11, {66, 0, 0}),
      Sequence("run_scared", ACT_RUN_SCARED, true, 11, {220, 0, 0}),
      Sequence("crouch", ACT_CROUCH, false, 4),
      Sequence("crouchidle", ACT_CROUCHIDLE, true),
      Sequence("pull_needle", ACT_ARM, false, 6, {}, {{3, 2, ""}}),
      Sequence("give_shot", ACT_MELEE_ATTACK1, false, 6, {}, {{3, 1, ""}}),
      Sequence("return_needle", ACT_DISARM, false, 6, {}, {{3, 3, ""}}),
      Sequence("flinch", ACT_SMALL_FLINCH, false, 4),
      Sequence("die", ACT_DIESIMPLE, false),
      Sequence("sitlookleft", 0, false, 6),
      Sequence("sitlookright", 0, false, 6),
      Sequence("sitscared", 0, false, 6),
      Sequence("sitting2", 0, false, 6),
      Sequence("sitting3", 0, false, 6),
      Sequence("lying_on_back", 0, false),
      Sequence("dead_table2", 0, false),
  };
  return model;
}
// Counted from 0, sitlookleft is entry 12 and the five sitting sequences fill 12 to 16.
constexpr int kSitLookLeft = 12;
constexpr int kDeadTable2 = 18;

class ScientistTest : public CreatureFixture {
 protected:
  void SetUp() override {
    // The table outlives a test, so it is copied before anything can spawn. Without this the test
    // of the friend order would depend on which tests ran earlier.
    std::copy(std::begin(TalkFriendClasses), std::end(TalkFriendClasses), saved_friends_);
    CreatureFixture::SetUp();
    AddModel(ScientistModel());
  }
  void TearDown() override {
    CreatureFixture::TearDown();
    std::copy(std::begin(saved_friends_), std::end(saved_friends_), TalkFriendClasses);
  }
  CTalkMonster& Talker(EntityVars& vars) {
    // The cast is unchecked, so the entity passed in must be a talking monster.
    return *static_cast<CTalkMonster*>(CBaseEntity::Instance(&vars));
  }
  // Runs for the time and gathers the names of the schedules that the monster went through.
  std::set<std::string> SchedulesDuring(EntityVars& vars, double seconds) {
    std::set<std::string> seen;
    // Time is counted as 0.1 s a frame, so 5 s gives about 50 samples. A schedule that comes and
    // goes within one frame is not seen.
    for (double t = 0; t < seconds; t += 0.1) {
      RunFrames(1);
      seen.insert(ScheduleName(vars));
    }
    return seen;
  }

  const char* saved_friends_[kTalkFriendClassCount] = {};
};

TEST_F(ScientistTest, HealsALeaderAtHalfHealthOrLessOnceAMinute) {
  EntityVars& player = AddPlayer({-150, 0, 36}, 0);
  player.max_health = 100;
  // The maximum is 100, so 50 is the highest health that still earns a shot and 51 is just above
  // it.
  for (float health : {51.0f, 50.0f}) {
    EntityVars& scientist = SpawnAt("monster_scientist", {0, 0, 0}, 180, {{"body", "1"}});
    RunFor(1);
    player.health = health;
    Use(scientist, &player);
    ASSERT_TRUE(Talker(scientist).IsFollowing());
    UTIL_SetOrigin(&player, {-70, 0, 36});  // the player steps up to it
    std::set<std::string> seen = SchedulesDuring(scientist, 5);
    if (health > 50) {
      EXPECT_EQ(seen.count("Heal"), 0u) << "more than half of its health";
      EXPECT_EQ(player.health, health);
    } else {
      EXPECT_EQ(seen.count("Heal"), 1u);
      EXPECT_TRUE(Said("SC_HEAL"));
      // The 25 is the sk_scientist_heal1 setting from the fixture: 50 becomes 75.
      EXPECT_EQ(player.health, health + 25);
      EXPECT_EQ(scientist.body, 1) << "the needle is put away again";
      // At 10 health the player clearly needs help, so only the waiting time can hold the second
      // shot back.
      player.health = 10;
      seen = SchedulesDuring(scientist, 5);
      EXPECT_EQ(seen.count("Heal"), 0u) << "a minute must pass";
      EXPECT_EQ(player.health, 10);
    }
    UTIL_MarkForRemoval(&EntityOf(scientist));
    RunFrames(1);
  }
}

TEST_F(ScientistTest, FearsAnArmedEnemyAndRunsForCover) {
  AddPlayer({-600, 600, 36});
  // The wall stands between the two along x, from y 30 to 300. At y 0 the scientist still sees the
  // enemy past its end, and by moving along y it gets out of sight.
  AddBox({40, 30, 0}, {60, 300, 128}, "wall");
  EntityVars& scientist = SpawnAt("monster_scientist", {0, 0, 0});
  SpawnGrunt({700, 0, 0}, 180, {{"class", "7"}});  // an alien monster
  std::set<std::string> seen = SchedulesDuring(scientist, 4);
  EXPECT_TRUE(seen.count("Fear"));
  EXPECT_TRUE(seen.count("ScientistCover"));
  EXPECT_GT(scientist.origin.y, 40) << "it ran behind the wall";
}

TEST_F(ScientistTest, APlayerWhoHurtsItEndsItsFollowing) {
  EntityVars& player = AddPlayer({-150, 0, 36}, 0);
  EntityVars& scientist = SpawnAt("monster_scientist", {0, 0, 0}, 180);
  RunFor(1);
  Use(scientist, &player);
  ASSERT_TRUE(Talker(scientist).IsFollowing());
  Hurt(scientist, player, 1, DMG_CLUB);
  EXPECT_FALSE(Talker(scientist).IsFollowing());
  EXPECT_TRUE(Talker(scientist).HasMemory(MEMORY_PROVOKED));
  ClearRecords();
  // A second Use must not win it back, because it remembers that the player provoked it.
  Use(scientist, &player);
  EXPECT_FALSE(Talker(scientist).IsFollowing());
}

TEST_F(ScientistTest, HeadsChooseSkinAndVoice) {
  struct Case {
    int body;
    int skin;
    int pitch;
  };
  // Only head 2 has the other skin. Head 3 shares the pitch of head 0, and the voice may lie up to
  // 3 above the base.
  for (Case c : {Case{0, 0, 105}, Case{1, 0, 100}, Case{2, 1, 95}, Case{3, 0, 105}}) {
    EntityVars& scientist =
        SpawnAt("monster_scientist", {0, 0, 0}, 0, {{"body", std::to_string(c.body)}});
    EXPECT_EQ(scientist.skin, c.skin) << c.body;
    int pitch = Talker(scientist).VoicePitch();
    EXPECT_GE(pitch, c.pitch) << c.body;
    EXPECT_LE(pitch, c.pitch + 3) << c.body;
  }
  for (int i = 0; i < 20; ++i) {
    // A body of -1 asks for a random head, so the checks compare skin and voice with whichever
    // head came out. Twenty spawns make it likely that several heads turn up.
    EntityVars& random = SpawnAt("monster_scientist", {0, 0, 0}, 0, {{"body", "-1"}});
    EXPECT_GE(random.body, 0);
    EXPECT_LE(random.body, 3);
    EXPECT_EQ(random.skin, random.body == 2 ? 1 : 0);
    constexpr int kPitchOfHead[] = {105, 100, 95};
    // The remainder maps head 3 to entry 0, so it expects 105 like head 0.
    int base = kPitchOfHead[random.body % 3];
    int pitch = Talker(random).VoicePitch();
    EXPECT_GE(pitch, base) << "the voice follows the head drawn at spawn";
    EXPECT_LE(pitch, base + 3);
  }
}

TEST_F(ScientistTest, AScientistPutsScientistsFirstAmongFriends) {
  EXPECT_STREQ(TalkFriendClasses[0], "monster_dudeze");
  SpawnAt("monster_scientist", {0, 0, 0});
  EXPECT_STREQ(TalkFriendClasses[0], "monster_scientist");
  EXPECT_STREQ(TalkFriendClasses[1], "monster_sitting_scientist");
  // The old first entry is pushed down by the two scientist classes and is not lost.
  EXPECT_STREQ(TalkFriendClasses[2], "monster_dudeze");
}

TEST_F(ScientistTest, ASittingScientistStaysPutLooksAtThePlayerAndAnswers) {
  EntityVars& sitting = SpawnAt("monster_sitting_scientist", {0, 0, 0});
  EXPECT_GE(sitting.sequence, kSitLookLeft);
  EXPECT_LE(sitting.sequence, kSitLookLeft + 4);
  EXPECT_TRUE(sitting.spawnflags & 0x100);
  EXPECT_EQ(ThinkName(sitting), "CSittingScientist::SittingThink");
  EntityVars& player = AddPlayer({100, 100, 36}, 180);  // to its left
  // The loop ends on the frame of the greeting, so the sequence is read before the scientist can
  // move on to another pose. Twenty frames are the limit if it stays silent.
  for (int frame = 0; frame < 20 && !Said("SC_PHELLO"); ++frame) RunFrames(1);
  EXPECT_TRUE(Said("SC_PHELLO")) << "it greets before the disaster";
  EXPECT_EQ(sitting.sequence, kSitLookLeft) << "and looks to its left at the player";
  ClearRecords();
  // It is given itself as the one who asked, which saves a second talker. The answer is still
  // pending when the game is saved.
  Talker(sitting).AnswerQuestion(&Talker(sitting));
  SaveAndRestore();
  EntityVars* restored = FindClass("monster_sitting_scientist");
  ASSERT_NE(restored, nullptr);
  RunFor(6);
  EXPECT_TRUE(Said("SC_ANSWER")) << "the pending answer survives a save";
  EXPECT_EQ(restored->origin.x, 0);
  EXPECT_EQ(ThinkName(*restored), "CSittingScientist::SittingThink");
  (void)player;
}

TEST_F(ScientistTest, ASittingScientistAloneInAMapCriesOutWhenHurt) {
  EntityVars& player = AddPlayer({100, 0, 36}, 180);
  // A chair-bound scientist takes no damage unless the map says so.
  EntityVars& sitting = SpawnAt("monster_sitting_scientist", {0, 0, 0}, 0, {{"takedamage", "1"}});
  RunFor(1);
  ClearRecords();
  Hurt(sitting, player, 1, DMG_CLUB);
  bool cried = false;
  // Any of the five pain samples will do, since the test does not control which one is played.
  for (int i = 1; i <= 5; ++i) cried |= Played("scientist/sci_pain" + std::to_string(i) + ".wav");
  EXPECT_TRUE(cried);
}

TEST_F(ScientistTest, ACorpseLiesInItsPoseOrSaysThePoseIsBad) {
  EXPECT_EQ(Spawn("monster_scientist_dead", {{"pose", "5"}}).sequence, kDeadTable2);
  EXPECT_FALSE(ConsoleHas("Dead scientist with bad pose\n"));
  // Each of these poses must leave the corpse in sequence 0. The records are cleared every time so
  // that an earlier corpse's message does not pass for this one's.
  for (const char* pose : {"1", "7", "-3"}) {
    ClearRecords();
    EntityVars& bad = Spawn("monster_scientist_dead", {{"pose", pose}, {"body", "2"}});
    EXPECT_EQ(bad.sequence, 0) << pose;
    // Body 2 gets skin 1, the same rule that holds for living scientists.
    EXPECT_EQ(bad.skin, 1);
    EXPECT_TRUE(ConsoleHas("Dead scientist with bad pose\n", 1)) << pose;
  }
}

TEST_F(ScientistTest, AFollowingScientistGoesOnAfterSaveAndRestore) {
  EntityVars& player = AddPlayer({-100, 0, 36}, 90);
  EntityVars& scientist = SpawnAt("monster_scientist", {0, 0, 0}, 180);
  RunFor(1);
  Use(scientist, &player);
  SaveAndRestore();
  EntityVars* restored = FindClass("monster_scientist");
  EntityVars* me = FindClass("player");
  ASSERT_TRUE(restored && me);
  EXPECT_TRUE(Talker(*restored).IsFollowing());
  UTIL_SetOrigin(me, {-600, 0, 36});
  RunFor(6);
  // The player was moved 600 units from where the scientist stood, so it must have covered at
  // least 400 of them after the restore.
  EXPECT_LT((restored->origin - me->origin).Length2D(), 200);
}

}  // namespace
}  // namespace creatures_test
