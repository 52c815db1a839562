/*
 * Steps a roach through light, food, footsteps and a save, and reads back what it did from its
 * activity, its position and the recorded sounds and messages. Each test places a player first,
 * then spawns the roach and lets time pass so that it settles before one condition is changed.
 * Running is judged by m_Activity together with the distance covered on the floor, since an
 * activity alone would not show that it got anywhere. Entities that one loop pass leaves behind
 * would disturb the next, so the food test removes them and moves on.
 */
#include "entity/decals.h"
#include "entity/temp_entity.h"
#include "monsters/combat.h"
#include "monsters/sound_list.h"
#include "tests/level_creatures/creature_fixture.h"

namespace creatures_test {
namespace {

host::ModelDescription RoachModel() {
  host::ModelDescription model;
  model.name = "models/roach.mdl";
  model.mins = {-1, -1, 0};
  model.maxs = {1, 1, 2};
  model.sequences = {
      Sequence("idle", ACT_IDLE, true),
      Sequence("walk", ACT_WALK, true, 11, {30, 0, 0}),
  };
  return model;
}

// A roach in the open; the player keeps out of its sight range unless a test brings it near.
class RoachTest : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    AddModel(RoachModel());
  }
  void BeforeMap() override {
    CreatureFixture::BeforeMap();
    // The engine knows every decal, each at the index of its number.
    Host().Decals().clear();
    // The position in this list becomes the decal's index, so the order of g_decals must be kept.
    // The squash test compares an index from a message with DECAL_YBLOOD1 and would fail if the
    // names were shifted.
    for (const DecalEntry& decal : g_decals) Host().Decals().push_back(decal.name);
  }
  CBaseMonster& Roach(Vec3 origin) { return MonsterOf(SpawnAt("monster_cockroach", origin)); }
  // Either sample counts as the death, so a test need not know which one was picked.
  bool Died() { return Played("roach/rch_die.wav") || Played("roach/rch_smash.wav"); }
};

TEST_F(RoachTest, RunsFromLightUntilItIsAsDarkAsBefore) {
  AddPlayer({-600, 0, 36});
  // The light it settles in is the level it later compares with: 40 here, so 200 drives it off and
  // a return to 40 lets it stop.
  Host().SetLightLevel(40);
  CBaseMonster& roach = Roach({0, 0, 0});
  EntityVars& v = *roach.m_pVars;
  EXPECT_EQ(v.health, 1);
  EXPECT_EQ(roach.GetBloodColor(), 195);
  RunFor(2);
  EXPECT_EQ(roach.m_Activity, ACT_IDLE);
  EXPECT_LT(v.origin.Length2D(), 0.01);
  Host().SetLightLevel(200);
  RunFor(1);
  EXPECT_EQ(roach.m_Activity, ACT_WALK);
  EXPECT_GT(v.origin.Length2D(), 10) << "it ran";
  Host().SetLightLevel(40);
  RunFor(0.3);
  EXPECT_EQ(roach.m_Activity, ACT_IDLE);
  Vec3 hidden = v.origin;
  RunFor(2);
  // The comparison is exact, so even a tiny step during the two seconds fails.
  EXPECT_EQ(v.origin, hidden) << "dark enough: it stays";
}

TEST_F(RoachTest, WaitsASecondBeforeItMeasuresTheLight) {
  AddPlayer({-600, 0, 36});
  // Had it measured at spawn, it would hold 0 as its normal level and run from 100. The change
  // comes at 0.5 s, before the first measurement, so 100 is simply what it is used to.
  Host().SetLightLevel(0);
  CBaseMonster& roach = Roach({0, 0, 0});
  RunFor(0.5);
  Host().SetLightLevel(100);  // the level's lights come up
  RunFor(3);
  EXPECT_EQ(roach.m_Activity, ACT_IDLE);
  EXPECT_LT(roach.m_pVars->origin.Length2D(), 0.01);
}

TEST_F(RoachTest, WalksToFoodOnlyAtItsOwnHeight) {
  AddPlayer({-600, 0, 36});
  struct Case {
    float food_height;
    bool eats;
  };
  float y = 0;
  // The roach stands at height 0. Food 2.5 above or 3.5 below is still reached, while 4.5 and 10
  // above are ignored.
  for (Case c :
       {Case{0, true}, Case{2.5f, true}, Case{-3.5f, true}, Case{4.5f, false}, Case{10, false}}) {
    CBaseMonster& roach = Roach({0, y, 0});
    RunFor(1.5);
    Vec3 food{60, y, c.food_height};
    InsertSound(bits_SOUND_MEAT, food, 100, 10);
    RunFor(5);
    EntityVars& v = *roach.m_pVars;
    if (c.eats) {
      // The food lies 60 units away at the start, so less than 8 means that it walked there.
      EXPECT_LT((v.origin - food).Length2D(), 8) << "food at height " << c.food_height;
      EXPECT_EQ(roach.m_Activity, ACT_IDLE) << "eating";
    } else {
      EXPECT_LT((v.origin - Vec3{0, y, 0}).Length2D(), 0.01) << "food at height " << c.food_height;
    }
    UTIL_MarkForRemoval(&roach);
    RunFor(10);  // the smell fades
    // Each roach starts 400 units beyond the last, which keeps it away from the places where
    // earlier food lay.
    y += 400;
  }
}

TEST_F(RoachTest, RunsFromAPlayerWhoComesNear) {
  EntityVars& player = AddPlayer({-600, 0, 36});
  CBaseMonster& roach = Roach({0, 0, 0});
  RunFor(2);
  EXPECT_EQ(roach.m_Activity, ACT_IDLE);
  // The player goes from 600 units away to 100 and nothing else changes, so only the approach can
  // set it running.
  UTIL_SetOrigin(&player, {-100, 0, 36});
  RunFor(3);
  EXPECT_EQ(roach.m_Activity, ACT_WALK);
  EXPECT_GT(roach.m_pVars->origin.Length2D(), 1);
}

TEST_F(RoachTest, OnlyAMovingPlayerSquashesIt) {
  EntityVars& player = AddPlayer({-600, 0, 36});
  EntityVars& roach = SpawnAt("monster_cockroach", {0, 0, 0});
  RunFor(1);
  Touch(roach, player);
  EXPECT_EQ(roach.health, 1) << "standing still on it";
  EXPECT_FALSE(Died());
  player.velocity = {0, 50, 0};
  // The records are emptied so that the single message expected below can only come from the
  // second touch.
  ClearRecords();
  Touch(roach, player);
  EXPECT_TRUE(Died());
  std::vector<host::MessageRecord> effects = MessagesOfType(23);
  ASSERT_EQ(effects.size(), 1u);
  std::vector<int> stain = effects[0].Integers();
  // The first integer tells the kind of effect and the last one the decal index, which may be any
  // of six neighbours.
  EXPECT_EQ(stain.front(), kTeWorldDecal);
  EXPECT_GE(stain.back(), DECAL_YBLOOD1) << "yellow blood on the floor";
  EXPECT_LE(stain.back(), DECAL_YBLOOD1 + 5);
  EXPECT_EQ(roach.solid, SOLID_NOT);
  RunFrames(1);
  EXPECT_FALSE(Exists(roach)) << "no corpse";
}

TEST_F(RoachTest, SettlesAfterSaveAndRestoreAndStillFleesLight) {
  AddPlayer({-600, 0, 36});
  Host().SetLightLevel(40);
  SpawnAt("monster_cockroach", {300, 300, 0});
  RunFor(2);
  Host().SetLightLevel(100);
  RunFor(1);
  ASSERT_EQ(MonsterOf(*FindClass("monster_cockroach")).m_Activity, ACT_WALK);
  SaveAndRestore();
  EntityVars* roach = FindClass("monster_cockroach");
  ASSERT_NE(roach, nullptr);
  EXPECT_EQ(ThinkName(*roach), "CBaseMonster::CallMonsterThink");
  Vec3 restored = roach->origin;
  // The light is still 100, the level that made it run before the save, yet it rests. To set it
  // off again the level has to rise once more, to 200.
  RunFor(3);
  EXPECT_EQ(MonsterOf(*roach).m_Activity, ACT_IDLE);
  EXPECT_LT((roach->origin - restored).Length2D(), 1) << "its way was not saved: it rests";
  Host().SetLightLevel(200);
  RunFor(1);
  EXPECT_EQ(MonsterOf(*roach).m_Activity, ACT_WALK);
  EXPECT_GT((roach->origin - restored).Length2D(), 10);
}

}  // namespace
}  // namespace creatures_test
