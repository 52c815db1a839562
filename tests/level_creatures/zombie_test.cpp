/*
 * Checks a zombie's hunt, how it takes damage and how often it flinches. The hunt tests let the
 * simulated clock run and judge the outcome by distance, while the damage and flinch tests call
 * into the monster directly to pin down exact amounts and times. SetUp registers the model whose
 * sequences the monster walks, attacks and flinches with.
 */
#include "monsters/combat.h"
#include "tests/level_creatures/creature_fixture.h"

namespace creatures_test {
namespace {

host::ModelDescription ZombieModel() {
  host::ModelDescription model;
  model.name = "models/zombie.mdl";
  model.mins = {-16, -16, 0};
  model.maxs = {16, 16, 72};
  model.sequences = {
      Sequence("idle", ACT_IDLE, true),
      Sequence("walk", ACT_WALK, true, 11, {44, 0, 0}),
      Sequence("run", ACT_RUN, true, 11, {88, 0, 0}),
      Sequence("attack", ACT_MELEE_ATTACK1, false, 11, {}, {{3, 1, ""}, {7, 2, ""}}),
      Sequence("flinch", ACT_SMALL_FLINCH, false, 6),
      Sequence("die", ACT_DIESIMPLE, false),
  };
  return model;
}

class ZombieTest : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    AddModel(ZombieModel());
  }
};

TEST_F(ZombieTest, FindsReachesAndClawsThePlayer) {
  EntityVars& player = AddPlayer({300, 0, 36}, 180);
  EntityVars& zombie = SpawnAt("monster_zombie", {0, 0, 0});
  CBaseMonster& monster = MonsterOf(zombie);
  EXPECT_EQ(zombie.health, 50);
  EXPECT_EQ(monster.GetBloodColor(), 195);
  RunFor(8);
  EXPECT_EQ(monster.m_hEnemy.Get(), CBaseEntity::Instance(&player));
  // Measured in the plane, because the player's origin starts 36 units up and the zombie's at 0.
  EXPECT_LT((zombie.origin - player.origin).Length2D(), 80);
  EXPECT_LT(player.health, 100);
  EXPECT_TRUE(Played("zombie/claw_strike1.wav") || Played("zombie/claw_strike2.wav") ||
              Played("zombie/claw_strike3.wav"));
  EXPECT_GT(player.punchangle.x, 0) << "the claws punch the view up (it settles back over time)";
}

TEST_F(ZombieTest, OnlyPureBulletDamageIsReducedAndPushesTheZombie) {
  EntityVars& player = AddPlayer({-300, 0, 36});
  struct Case {
    int type;
    float lost;
  };
  // A plain bullet takes 3 of 10, leaving 47. With a second flag the full 10 are lost, so the type
  // has to equal DMG_BULLET, not merely contain it.
  for (Case c : {Case{DMG_BULLET, 3}, Case{DMG_BULLET | DMG_NEVERGIB, 10}, Case{DMG_SLASH, 10}}) {
    EntityVars& zombie = SpawnAt("monster_zombie", {0, 0, 0});
    Hurt(zombie, player, 10, c.type);
    EXPECT_FLOAT_EQ(zombie.health, 50 - c.lost) << "damage type " << c.type;
    if (c.type == DMG_BULLET) {
      EXPECT_GT(zombie.velocity.x, 0) << "pushed away from the shooter";
    }
  }
}

TEST_F(ZombieTest, FlinchesAtMostOnceEveryTwoSecondsDuringItsAttack) {
  CBaseMonster& zombie = MonsterOf(SpawnAt("monster_zombie", {0, 0, 0}));
  RunFor(0.5);
  auto ignored_in_attack = [&] {
    // Set before each question, since the steps in between change the activity or let the monster
    // run.
    zombie.m_Activity = ACT_MELEE_ATTACK1;
    return zombie.IgnoreConditions() & kDamageConditions;
  };
  EXPECT_EQ(ignored_in_attack(), 0) << "it has not flinched yet";
  zombie.m_Activity = ACT_SMALL_FLINCH;
  // The result is not needed: asked during a flinch, the call also notes the time, which starts
  // the two seconds measured below.
  zombie.IgnoreConditions();
  EXPECT_EQ(ignored_in_attack(), kDamageConditions);
  RunFor(1.9);
  EXPECT_EQ(ignored_in_attack(), kDamageConditions);
  RunFor(0.2);
  EXPECT_EQ(ignored_in_attack(), 0);
  EXPECT_FALSE(zombie.CheckRangeAttack1(1, 100));
  EXPECT_FALSE(zombie.CheckRangeAttack2(1, 100));
}

TEST_F(ZombieTest, GoesOnAfterSaveAndRestore) {
  EntityVars& player = AddPlayer({300, 0, 36}, 180);
  SpawnAt("monster_zombie", {0, 0, 0});
  RunFor(1);
  SaveAndRestore();
  EntityVars* zombie = FindClass("monster_zombie");
  ASSERT_NE(zombie, nullptr);
  RunFor(7);
  // The player is looked up again too. 1 + 7 seconds match the eight of the hunt test.
  EXPECT_LT((zombie->origin - FindClass("player")->origin).Length2D(), 80);
  (void)player;
}

}  // namespace
}  // namespace creatures_test
