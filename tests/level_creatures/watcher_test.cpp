/*
 * Drives a watcher monster and a generic monster through a simulated map and checks their outward
 * state. The tests spawn their entities, run the clock and read the entity variables directly: the
 * head angle in controller 0, health, conditions, hull and solidity. SetUp registers the watcher's
 * model ahead of the test body, and Speak starts a sentence whose duration decides how long the
 * head stays on a listener. After a restore the monster is looked up again by class.
 */
#include "entity/temp_entity.h"
#include "monsters/combat.h"
#include "monsters/damage_links.h"
#include "tests/level_creatures/creature_fixture.h"

namespace creatures_test {
namespace {

// The head turns from -90 (its right) to 90 degrees (its left): 255 x (yaw + 90) / 180.
constexpr int kHeadAhead = 127;
// Yaw 45 gives 255 x 135 / 180 = 191.25.
constexpr int kHeadLeft45 = 191;
// 255 x 45 / 180 = 63.75 is expected as 63, so the fraction is cut off, not rounded.
constexpr int kHeadRight45 = 63;

host::ModelDescription WatcherModel() {
  host::ModelDescription model;
  model.name = "models/watcher.mdl";
  model.eye = {0, 0, 64};
  model.mins = {-16, -16, 0};
  model.maxs = {16, 16, 72};
  model.sequences = {Sequence("idle", ACT_IDLE, true), Sequence("gesture", 0, true)};
  model.controllers = {{0, 0x20, -90, 90}};
  return model;
}

class WatcherTest : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    AddModel(WatcherModel());
  }
  void Speak(EntityVars& watcher, EntityVars& listener, float duration) {
    MonsterOf(watcher).PlayScriptedSentence("!WATCHER_WORDS", duration, 1, ATTN_NORM, true,
                                            &EntityOf(listener));
  }
};

TEST_F(WatcherTest, LooksAtThePlayerAndAtWhomItSpeaksTo) {
  EntityVars& player = AddPlayer({100, 100, 0});
  EntityVars& watcher = SpawnAt("monster_watcher", {0, 0, 0});
  EntityVars& listener = SpawnGrunt({100, -100, 0}, 0, {{"class", "0"}});
  EXPECT_EQ(EntityOf(watcher).RelationshipClass(), 0);
  EXPECT_EQ(MonsterOf(watcher).GetBloodColor(), -1);
  RunFor(1.5);
  EXPECT_EQ(watcher.controller[0], kHeadLeft45) << "the player stands 45 degrees to its left";

  Speak(watcher, listener, 2);
  RunFor(1);
  EXPECT_EQ(watcher.controller[0], kHeadRight45) << "the listener stands 45 degrees to its right";
  // 1 + 1.5 seconds pass the two seconds of the sentence and leave half a second for the head to
  // come back.
  RunFor(1.5);
  EXPECT_EQ(watcher.controller[0], kHeadLeft45) << "the sentence is over";

  watcher.sequence = 1;
  RunFor(0.3);
  EXPECT_EQ(watcher.controller[0], kHeadAhead) << "in another sequence it looks ahead";
  (void)player;
}

TEST_F(WatcherTest, ShotItStaysAtHalfHealthAndNeverDies) {
  EntityVars& player = AddPlayer({-300, 0, 0});
  EntityVars& watcher = SpawnAt("monster_watcher", {0, 0, 0});
  CBaseMonster& monster = MonsterOf(watcher);
  RunFor(0.5);
  struct Case {
    float damage;
    int conditions;
  };
  // The watcher starts with 100 health, as the restore test reads it, and even a hit of 0 brings
  // it to 50. The second condition sets in at 20; 19.9 is just below.
  for (Case c : {Case{0, 0}, Case{5, COND_DAMAGED}, Case{19.9f, COND_DAMAGED},
                 Case{20, COND_DAMAGED | COND_BADLY_DAMAGED},
                 Case{500, COND_DAMAGED | COND_BADLY_DAMAGED}}) {
    // Conditions left from the previous case would otherwise show up in this one.
    monster.ClearConditions(kDamageConditions);
    EXPECT_EQ(Hurt(watcher, player, c.damage, DMG_BULLET), 1);
    EXPECT_EQ(watcher.health, 50) << c.damage;
    EXPECT_EQ(monster.m_afConditions & kDamageConditions, c.conditions) << c.damage;
  }

  ClearRecords();
  TraceResult trace;
  trace.end_pos = {0, 0, 60};
  trace.hit_entity = watcher.containing_slot;
  ResetPendingDamage();
  monster.TakeTraceHit(&player, 1000, {1, 0, 0}, &trace, DMG_BULLET);
  // The trace hit collects damage between the reset and this call, so the health check has to come
  // after it.
  ApplyPendingDamage(&player, &player);
  EXPECT_EQ(TempEffects(kTeRicochet), 1);
  EXPECT_EQ(watcher.health, 50);
  EXPECT_TRUE(monster.IsAlive());
  RunFor(1);
  EXPECT_TRUE(Exists(watcher));
}

TEST_F(WatcherTest, GoesOnAfterSaveAndRestore) {
  AddPlayer({100, 100, 0});
  EntityVars& watcher = SpawnAt("monster_watcher", {0, 0, 0});
  EntityVars& listener = SpawnGrunt({100, -100, 0}, 0, {{"class", "0"}});
  RunFor(1.5);
  Speak(watcher, listener, 4);
  RunFor(0.5);
  SaveAndRestore();
  EntityVars* restored = FindClass("monster_watcher");
  ASSERT_NE(restored, nullptr);
  RunFor(1);
  // 1.5 of the sentence's 4 seconds have passed here, so both the listener and the remaining time
  // must survive the save.
  EXPECT_EQ(restored->controller[0], kHeadRight45) << "it still faces its listener";
  RunFor(8);  // the sentence ends, and the next wait finds the player again
  EXPECT_EQ(restored->controller[0], kHeadLeft45);
  EXPECT_EQ(restored->health, 100);
}

TEST_F(WatcherTest, AGenericMonsterTakesTheMapsModel) {
  host::ModelDescription scientist = WatcherModel();
  for (const char* name : {"models/player.mdl", "models/holo.mdl", "models/scientist.mdl"}) {
    scientist.name = name;
    AddModel(scientist);
  }
  struct Case {
    const char* model;
    const char* flags;
    Vec3 mins;
    Vec3 maxs;
    int solid;
  };
  // Two models get a hull centred on the origin, the third a hull standing on it. Flag 4 takes
  // away solidity and damage.
  for (Case c : {Case{"models/player.mdl", "0", {-16, -16, -36}, {16, 16, 36}, 3},
                 Case{"models/holo.mdl", "0", {-16, -16, -36}, {16, 16, 36}, 3},
                 Case{"models/scientist.mdl", "0", {-16, -16, 0}, {16, 16, 72}, 3},
                 Case{"models/scientist.mdl", "4", {-16, -16, 0}, {16, 16, 72}, 0}}) {
    EntityVars& generic =
        SpawnAt("monster_generic", {0, 0, 40}, 0, {{"model", c.model}, {"spawnflags", c.flags}});
    CBaseMonster& monster = MonsterOf(generic);
    EXPECT_EQ(generic.mins, c.mins) << c.model;
    EXPECT_EQ(generic.maxs, c.maxs) << c.model;
    EXPECT_EQ(generic.solid, c.solid) << c.model << " " << c.flags;
    EXPECT_EQ(generic.takedamage, c.solid ? 2 : 0) << c.model << " " << c.flags;
    EXPECT_EQ(generic.health, 8);
    EXPECT_EQ(monster.GetBloodColor(), 247);
    EXPECT_EQ(monster.RelationshipClass(), 11);
    EXPECT_EQ(monster.SoundMask(), 0);
    TraceResult trace;
    // Spawned at height 40, the centred hull spans 4 to 76 and the standing one 40 to 112, so a
    // line at height 60 crosses both.
    UTIL_TraceLine({-100, 0, 60}, {100, 0, 60}, kTraceHitMonsters, nullptr, &trace);
    EXPECT_EQ(trace.hit_entity == generic.containing_slot, c.solid != 0) << c.flags;
    // The next case spawns at the same place, so this monster has to be gone first; the frame lets
    // the marked removal happen.
    UTIL_MarkForRemoval(&monster);
    RunFrames(1);
  }
}

}  // namespace
}  // namespace creatures_test
