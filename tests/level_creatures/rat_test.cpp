/*
 * Checks in a single test that a rat spawns with its own model, health, blood colour and class,
 * thinks like any other monster, and keeps its health and its think through a save.
 */
#include "tests/level_creatures/creature_fixture.h"

namespace creatures_test {
namespace {

host::ModelDescription RatModel() {
  host::ModelDescription model;
  model.name = "models/bigrat.mdl";
  model.sequences = {
      Sequence("idle", ACT_IDLE, true),
      Sequence("walk", ACT_WALK, true, 11, {40, 0, 0}),
      Sequence("run", ACT_RUN, true, 11, {80, 0, 0}),
  };
  return model;
}

// The plain fixture is enough here, so the test itself adds the model, which must be there before
// the rat spawns.
TEST_F(CreatureFixture, ARatIsAPlainMonsterThatOutlivesASave) {
  AddModel(RatModel());
  AddPlayer({-600, 0, 36});
  EntityVars& rat = SpawnAt("monster_rat", {0, 0, 0});
  EXPECT_STREQ(Text(rat.model), "models/bigrat.mdl");
  EXPECT_EQ(rat.health, 8);
  EXPECT_EQ(MonsterOf(rat).GetBloodColor(), 247);
  EXPECT_EQ(EntityOf(rat).RelationshipClass(), 10);
  RunFor(1);
  EXPECT_EQ(ThinkName(rat), "CBaseMonster::CallMonsterThink");
  EXPECT_EQ(rat.yaw_speed, 45);
  SaveAndRestore();
  // The rat is looked up by class again, since the restore brings back the entities.
  EntityVars* restored = FindClass("monster_rat");
  ASSERT_NE(restored, nullptr);
  RunFor(1);
  EXPECT_EQ(ThinkName(*restored), "CBaseMonster::CallMonsterThink");
  EXPECT_EQ(restored->health, 8);
}

}  // namespace
}  // namespace creatures_test
