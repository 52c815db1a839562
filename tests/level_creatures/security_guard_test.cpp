/*
 * Plays out short scenes around one guard, spawned as monster_dudeze, and checks how it follows a
 * player, fights, turns on whoever shoots it, takes damage, dies and comes through a save. The
 * fixture registers the guard's model first; a test then places entities, lets time run and reads
 * entity fields together with the recorded sentences, sounds, effects and console lines. Reactions
 * such as walking or choosing an enemy need frames to run, so most checks follow a RunFor.
 */
#include "entity/temp_entity.h"
#include "monsters/combat.h"
#include "monsters/damage_links.h"
#include "monsters/talk_monster.h"
#include "player/items/damage_accumulator.h"
#include "tests/level_creatures/creature_fixture.h"

namespace creatures_test {
namespace {

host::ModelDescription GuardModel() {
  host::ModelDescription model;
  model.name = "models/dudeze.mdl";
  model.mins = {-16, -16, 0};
  model.maxs = {16, 16, 72};
  // The order matters, because an entity's sequence field is an index into this list counted from
  // 0. lying_on_side is number 8, which the corpse test expects for pose 1, so inserting a
  // sequence before it breaks that test.
  model.sequences = {
      Sequence("idle", ACT_IDLE, true),
      Sequence("walk", ACT_WALK, true, 11, {66, 0, 0}),
      Sequence("run", ACT_RUN, true, 11, {165, 0, 0}),
      Sequence("draw", ACT_ARM, false, 6, {}, {{3, 2, ""}}),
      Sequence("shoot", ACT_RANGE_ATTACK1, false, 6, {}, {{1, 3, ""}}),
      Sequence("flinch", ACT_SMALL_FLINCH, false, 4),
      Sequence("die", ACT_DIESIMPLE, false),
      Sequence("lying_on_back", 0, false),
      Sequence("lying_on_side", 0, false),
  };
  model.attachments = {{20, 0, 40}};
  return model;
}

class GuardTest : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    // Has to come before any spawn of the guard, which needs its model to be known.
    AddModel(GuardModel());
  }
  EntityVars& SpawnGuard(Vec3 origin, float yaw = 0) {
    return SpawnAt("monster_dudeze", origin, yaw);
  }
  // The cast is unchecked, so pass only the vars of an entity whose class derives from
  // CTalkMonster.
  CTalkMonster& Talker(EntityVars& vars) {
    return *static_cast<CTalkMonster*>(CBaseEntity::Instance(&vars));
  }
};

TEST_F(GuardTest, FollowsThePlayerWhoUsesIt) {
  EntityVars& player = AddPlayer({-100, 0, 36}, 0);
  EntityVars& guard = SpawnGuard({0, 0, 0}, 180);
  EXPECT_EQ(guard.health, 35);
  EXPECT_EQ(EntityOf(guard).Capabilities(), 10);
  RunFor(1);
  Use(guard, &player);
  ASSERT_TRUE(Talker(guard).IsFollowing());
  // The guard is now about 500 units away and must cover more than 300 of them within six seconds
  // to end up nearer than 200.
  UTIL_SetOrigin(&player, {-500, 0, 36});
  RunFor(6);
  float distance = (guard.origin - player.origin).Length2D();
  EXPECT_LT(distance, 200) << "it walked after the player";
  EXPECT_GT(distance, 60) << "and stops within its range";
}

TEST_F(GuardTest, DrawsItsPistolAndShootsAnEnemy) {
  AddPlayer({-300, 300, 36});
  EntityVars& guard = SpawnGuard({0, 0, 0});
  // With 1000 health the grunt outlasts the guard's fire, so it is still the guard's enemy when
  // the checks run.
  EntityVars& grunt = SpawnGrunt({500, 0, 0}, 180, {{"health", "1000"}});
  RunFor(8);
  EXPECT_EQ(MonsterOf(guard).m_hEnemy.Get(), CBaseEntity::Instance(&grunt));
  EXPECT_EQ(guard.body, 1) << "the pistol is drawn";
  EXPECT_TRUE(Played("dudeze/ba_attack2.wav"));
  EXPECT_LT(grunt.health, 1000);
}

TEST_F(GuardTest, APlayerWhoShootsItTwiceMakesItMad) {
  EntityVars& player = AddPlayer({-200, 100, 36}, 90);  // looking past the guard
  EntityVars& guard = SpawnGuard({0, 0, 0});
  CTalkMonster& talker = Talker(guard);
  RunFor(1);
  Use(guard, &player);
  ASSERT_TRUE(talker.IsFollowing());
  // The player looks along +y while the guard stands off to the right, so the first hit only
  // brings a complaint and sets memory bit 0x4. The second hit, half a second later, provokes the
  // guard and ends the following.
  Hurt(guard, player, 1, DMG_BULLET);
  EXPECT_TRUE(Said("BA_SHOT"));
  EXPECT_FALSE(Said("BA_MAD"));
  EXPECT_TRUE(talker.HasMemory(0x4));
  EXPECT_TRUE(talker.IsFollowing());
  RunFor(0.5);
  Hurt(guard, player, 1, DMG_BULLET);
  EXPECT_TRUE(Said("BA_MAD"));
  EXPECT_TRUE(talker.HasMemory(MEMORY_PROVOKED));
  EXPECT_FALSE(talker.IsFollowing());
  EXPECT_EQ(talker.GetRelationship(CBaseEntity::Instance(&player)), R_HT);
}

TEST_F(GuardTest, APlayerWhoFacesItIsAnEnemyAfterOneShot) {
  // From x = -200 a yaw of 0 looks straight at the guard, so there is no milder first step here:
  // one hit provokes it.
  EntityVars& player = AddPlayer({-200, 0, 36}, 0);
  EntityVars& guard = SpawnGuard({0, 0, 0}, 180);
  RunFor(1);
  Hurt(guard, player, 1, DMG_BULLET);
  EXPECT_TRUE(Said("BA_MAD"));
  EXPECT_TRUE(Talker(guard).HasMemory(MEMORY_PROVOKED));
  RunFor(3);
  EXPECT_EQ(Talker(guard).m_hEnemy.Get(), CBaseEntity::Instance(&player));
}

TEST_F(GuardTest, AGuardFightingAnotherEnemyIsNeverProvoked) {
  EntityVars& player = AddPlayer({-200, 0, 36}, 0);
  EntityVars& guard = SpawnGuard({0, 0, 0});
  SpawnGrunt({400, 0, 0}, 180, {{"health", "1000"}});
  RunFor(1);
  // The enemy must be in place before the hits. This player faces the guard, and without the grunt
  // a single shot would provoke it, as in the test above.
  ASSERT_TRUE(Talker(guard).m_hEnemy);
  Hurt(guard, player, 1, DMG_BULLET);
  RunFor(0.2);
  Hurt(guard, player, 1, DMG_BULLET);
  EXPECT_TRUE(Said("BA_SHOT"));
  EXPECT_FALSE(Said("BA_MAD"));
  EXPECT_FALSE(Talker(guard).HasMemory(MEMORY_PROVOKED | 0x4));
}

TEST_F(GuardTest, ItsArmourStopsWeakHitsAndHalvesBodyHits) {
  EntityVars& player = AddPlayer({-200, 300, 36});
  struct Case {
    int group;
    int type;
    float damage;
    float lost;  // with the head counting three times
    bool ricochet;
    int hit_group;
  };
  // Worked for the club: the armour takes 20 of the 30, and the remaining 10 count three times on
  // the head, so 30 of the 35 health is lost. A bullet of 15 is stopped but for 0.01, which makes
  // 0.03. Burning passes the armour by: 10 times three on the head, and a plain 10 on group 3. No
  // case kills the guard.
  for (Case c : {Case{10, DMG_BULLET, 15, 0.03f, true, 1}, Case{10, DMG_CLUB, 30, 30, false, 1},
                 Case{10, DMG_BURN, 10, 30, false, 1}, Case{2, DMG_BULLET, 10, 5, false, 2},
                 Case{3, DMG_BURN, 10, 10, false, 3}}) {
    EntityVars& guard = SpawnGuard({0, 0, 0});
    CBaseMonster& monster = MonsterOf(guard);
    ClearRecords();
    TraceResult trace;
    trace.hit_group = c.group;
    trace.end_pos = {0, 0, 60};
    trace.hit_entity = guard.containing_slot;
    ResetPendingDamage();  // as every attack does before its hits
    monster.TakeTraceHit(&player, c.damage, {1, 0, 0}, &trace, c.type);
    // The hit is only gathered until this call, so the health is compared after it.
    ApplyPendingDamage(&player, &player);
    EXPECT_NEAR(guard.health, 35 - c.lost, 0.001) << "group " << c.group << " type " << c.type;
    EXPECT_EQ(monster.m_LastHitGroup, c.hit_group);
    EXPECT_EQ(TempEffects(kTeRicochet), c.ricochet ? 1 : 0);
    UTIL_MarkForRemoval(&EntityOf(guard));
    RunFrames(1);
  }
}

TEST_F(GuardTest, TheLineOfFireIsCheckedAtMostEveryOneAndAHalfSeconds) {
  AddPlayer({-300, 300, 36});
  EntityVars& guard = SpawnGuard({0, 0, 0});
  EntityVars& grunt = SpawnGrunt({300, 0, 0}, 180);
  CBaseMonster& monster = MonsterOf(guard);
  // Set by hand instead of waiting for the guard to notice the grunt, so that no time passes
  // before the first check.
  monster.m_hEnemy.Set(CBaseEntity::Instance(&grunt));
  monster.m_vecEnemyLKP = grunt.origin;
  EXPECT_TRUE(monster.CheckRangeAttack1(1, 300));
  AddBox({100, -64, 0}, {120, 64, 128}, "wall");
  EXPECT_TRUE(monster.CheckRangeAttack1(1, 300)) << "the answer is kept";
  // Sixteen frames of a tenth of a second make 1.6 s, just past the time for which an answer is
  // kept, so the wall now counts.
  Host().RunFrames(16);
  EXPECT_FALSE(monster.CheckRangeAttack1(1, 300));
  EXPECT_FALSE(monster.CheckRangeAttack1(1, 1025)) << "beyond its range";
  EXPECT_FALSE(monster.CheckRangeAttack1(0.4f, 300)) << "outside its cone";
}

TEST_F(GuardTest, TurnsFasterWhileItRuns) {
  CBaseMonster& guard = MonsterOf(SpawnGuard({0, 0, 0}));
  // Running comes up a second time after walking, to show that the speed is set anew at each
  // change and not just once.
  for (auto [activity, yaw_speed] :
       {std::pair{ACT_RUN, 90}, {ACT_WALK, 70}, {ACT_RUN, 90}, {ACT_IDLE, 70}}) {
    guard.SetActivity(activity);
    EXPECT_EQ(guard.m_pVars->yaw_speed, yaw_speed) << "activity " << activity;
  }
}

TEST_F(GuardTest, DyingDropsThePistolOnceAndEndsItsUse) {
  EntityVars& player = AddPlayer({-200, 300, 36});
  EntityVars& guard = SpawnGuard({0, 0, 0});
  RunFor(1);
  // DMG_NEVERGIB keeps 500 points against 35 health from gibbing the guard, so its fields can
  // still be read.
  Hurt(guard, player, 500, DMG_BULLET | DMG_NEVERGIB);
  EXPECT_EQ(guard.body, 2);
  EXPECT_EQ(EntityOf(guard).m_pfnUse, nullptr);
}

TEST_F(GuardTest, ACorpseLiesInItsPoseOrSaysThePoseIsBad) {
  EntityVars& side = Spawn("monster_dudeze_dead", {{"pose", "1"}});
  EXPECT_EQ(side.sequence, 8);
  EXPECT_FALSE(ConsoleHas("Dead dudeze with bad pose\n"));
  // The pose is refused on both sides of the valid range; a negative one must not become an index
  // either.
  for (const char* pose : {"2", "3", "-1"}) {
    ClearRecords();
    EntityVars& bad = Spawn("monster_dudeze_dead", {{"pose", pose}});
    EXPECT_EQ(bad.sequence, 0) << pose;
    EXPECT_TRUE(ConsoleHas("Dead dudeze with bad pose\n", 1)) << pose;
    EXPECT_EQ(bad.deadflag, DEAD_DEAD) << "still a corpse";
  }
}

TEST_F(GuardTest, AFollowingGuardGoesOnFollowingAfterSaveAndRestore) {
  EntityVars& player = AddPlayer({-100, 0, 36}, 90);
  EntityVars& guard = SpawnGuard({0, 0, 0}, 180);
  RunFor(1);
  Use(guard, &player);
  Hurt(guard, player, 1, DMG_BULLET);  // shot once by a player looking away: remembered
  SaveAndRestore();
  // Both entities are looked up again by class, and the references from before the save are not
  // used any more.
  EntityVars* restored = FindClass("monster_dudeze");
  EntityVars* me = FindClass("player");
  ASSERT_TRUE(restored && me);
  EXPECT_TRUE(Talker(*restored).IsFollowing());
  EXPECT_TRUE(Talker(*restored).HasMemory(0x4));
  UTIL_SetOrigin(me, {-500, 0, 36});
  RunFor(6);
  EXPECT_LT((restored->origin - me->origin).Length2D(), 200);
}

}  // namespace
}  // namespace creatures_test
