// Entity creation and dispatch as the host drives them: keys, spawn, think, use, touch and
// delayed firing.
#include <gtest/gtest.h>

#include "engine/entries.h"
#include "entity/factory.h"
#include "entity/global_state.h"
#include "entity/util.h"
#include "tests/entity/test_entities.h"
#include "tests/support/host_fixture.h"

namespace {

using wf_test::HostFixture;

// The cast is not checked, so the slot must hold a CTestCounter; the variables of another class
// would give a reference to an object of the wrong type.
CTestCounter& Counter(EntityVars& vars) {
  return *static_cast<CTestCounter*>(CBaseEntity::Instance(&vars));
}

class DispatchTest : public HostFixture {};

TEST_F(DispatchTest, KeysGoToTheVariablesFirstIgnoringCase) {
  // ORIGIN and Health are written with capitals and still reach origin and health. The two numbers
  // of "10 20" fill x and y and leave z at 0, while uses ends up in the object's m_iUses.
  EntityVars& counter =
      Spawn("test_counter", {{"ORIGIN", "10 20"}, {"uses", "4"}, {"Health", "7"}});
  EXPECT_EQ(counter.origin, (Vec3{10, 20, 0}));
  EXPECT_EQ(counter.health, 7);
  EXPECT_EQ(Counter(counter).m_iUses, 4);
}

TEST_F(DispatchTest, AnEntitySlotKeyIsABadFieldButHandled) {
  EntityVars& counter = Create("test_counter");
  KeyValueRecord key{"test_counter", "chain", "5", 0};
  // The text "5" cannot become a slot pointer, yet the key counts as handled, and a message tells
  // of the bad field.
  Host().Entries().HandleKeyValue(counter.containing_slot, &key);
  EXPECT_EQ(key.handled, 1);
  EXPECT_TRUE(ConsoleHas("Bad field in entity!!\n", 4));
  // Without a class name, a key that no variable takes reaches no object.
  KeyValueRecord nameless{nullptr, "uses", "3", 0};
  // The counter's object exists already, so m_iUses still being 0 shows that the record was not
  // passed on to it.
  Host().Entries().HandleKeyValue(counter.containing_slot, &nameless);
  EXPECT_EQ(Counter(counter).m_iUses, 0);
  EXPECT_EQ(nameless.handled, 0);
}

TEST_F(DispatchTest, AnEntityThatRemovesItselfInSpawnIsGone) {
  EntityVars& null_entity = Create("info_null");
  // The slot is kept because the entity does not outlive the spawn, and the slot's free flag is
  // what the test reads afterwards.
  EntitySlot* slot = null_entity.containing_slot;
  EXPECT_EQ(Host().Entries().HandleSpawn(slot), 0);
  EXPECT_TRUE(slot->free);
  // Creating by class name spawns too, so the caller must be ready for null when the entity
  // removes itself.
  EXPECT_EQ(CBaseEntity::Create("info_null", Vec3{}, Vec3{}), nullptr);
}

TEST_F(DispatchTest, AFactoryKeepsTheObjectOfASlotAndDoesNotTakeAnotherClassForItsOwn) {
  EntityVars& counter = Spawn("test_counter", {{"uses", "2"}});
  void* object = counter.containing_slot->private_data;
  // Asking for the class that the slot already holds gives back the same object. A new object in
  // its place would lose the 2 uses checked at the end.
  EXPECT_EQ(ConstructEntity<CTestCounter>(&counter), object);
  // The world's slot named as a counter, as a damaged save can name it.
  EXPECT_EQ(ConstructEntity<CTestCounter>(&World()), nullptr);
  EXPECT_EQ(Counter(counter).m_iUses, 2);
}

// Every entity relies on what the world's precache sets up, so a damaged save that names the
// world's slot as another class, or as none, restores nothing else and says so.
TEST_F(DispatchTest, ALevelSavedWithoutItsWorldRestoresNothingElse) {
  Spawn("test_counter", {{"uses", "2"}});
  // The first name belongs to no class, the second to a real class that is not the world; both
  // must end the same way.
  for (const char* world_class : {"no_such_class", "test_counter"}) {
    // Each pass takes its own saved game, so the changed name does not carry over. The second pass
    // saves the counter that the end of the first pass restored.
    host::SavedGame game = Host().SaveGame();
    ASSERT_FALSE(game.current.entities.empty());
    ASSERT_EQ(game.current.entities[0].classname, "worldspawn");
    ASSERT_EQ(game.current.entities[0].index, 0);
    game.current.entities[0].classname = world_class;
    // Messages of an earlier pass are dropped, so the notice found below comes from this load.
    ClearRecords();
    // The load as a whole still succeeds; the damage shows in the entities that are left out.
    ASSERT_TRUE(Host().LoadGame(game)) << Host().Error();
    EXPECT_EQ(FindClass("test_counter"), nullptr) << world_class;
    EXPECT_TRUE(
        ConsoleHas("The saved level has no world: test_counter is left out\n", kConsoleNotice))
        << world_class;
    // The level must also survive running frames while its world was not restored.
    RunFrames(2);

    // A level that has its world again restores as before.
    Host().StartEmptyMap("dispatch");
    Spawn("test_counter", {{"uses", "2"}});
    SaveAndRestore();
    ASSERT_NE(FindClass("test_counter"), nullptr);
    EXPECT_EQ(Counter(*FindClass("test_counter")).m_iUses, 2);
  }
}

TEST_F(DispatchTest, ABoxWhoseCornersAreSwappedReachesTheEngineLeastCornerFirst) {
  EntityVars& counter = Spawn("test_counter");
  // The x and z corners are swapped and y is in order, so each axis has to be sorted by itself.
  // The size follows from the sorted corners: 16 - (-16) = 32 and 36 - (-36) = 72.
  UTIL_SetSize(&counter, {16, -16, 36}, {-16, 16, -36});
  EXPECT_EQ(counter.mins, (Vec3{-16, -16, -36}));
  EXPECT_EQ(counter.maxs, (Vec3{16, 16, 36}));
  EXPECT_EQ(counter.size, (Vec3{32, 32, 72}));
}

TEST_F(DispatchTest, ThinkRunsTheStoredBehaviourOnTime) {
  EntityVars& counter = Spawn("test_counter");
  Counter(counter).SetThink<&CTestCounter::CountThink>();
  counter.nextthink = float(Time() + 1.0);
  RunFor(0.9);  // the frame that ends at the think time runs it
  EXPECT_EQ(Counter(counter).m_iUses, 0);
  RunFor(0.1);
  EXPECT_EQ(Counter(counter).m_iUses, 1);
  // The time is cleared once the think has run, so a think that wants to run again has to set it
  // anew.
  EXPECT_EQ(counter.nextthink, 0);
}

TEST_F(DispatchTest, DormantEntitiesStillThinkWithAWarning) {
  EntityVars& counter = Spawn("test_counter");
  Counter(counter).MakeDormant();
  Think(counter);
  EXPECT_TRUE(ConsoleHas("Dormant entity test_counter is thinking!!\n", 4));
}

TEST_F(DispatchTest, TouchesSkipMarkedEntitiesAndTheGraphBuild) {
  EntityVars& a = Spawn("test_counter");
  EntityVars& b = Spawn("test_counter");
  Touch(a, b);
  EXPECT_EQ(Counter(a).m_iTouches, 1);
  EXPECT_EQ(Counter(a).m_hOther.Get(), CBaseEntity::Instance(&b));
  // The mark is on the other entity, not on the one whose touch is counted, and it still stops the
  // dispatch.
  b.flags |= kFlagKillMe;
  Touch(a, b);
  EXPECT_EQ(Counter(a).m_iTouches, 1);
  // The mark comes off first, so the next refused touch can only be due to g_touchDisabled.
  b.flags &= ~kFlagKillMe;
  g_touchDisabled = true;
  Touch(a, b);
  // The flag is global and would outlive this test, so it is reset before the check.
  g_touchDisabled = false;
  EXPECT_EQ(Counter(a).m_iTouches, 1);
}

// Every test of this class runs twice, with entity searches that end at the world and with
// searches that end at null. A loop over targets that knew just one of the two endings would fail
// in the other run.
class DelayedFiringTest : public HostFixture, public ::testing::WithParamInterface<bool> {
  host::HostOptions Options() override {
    host::HostOptions options;
    options.searches_end_with_world = GetParam();
    return options;
  }
};

TEST_P(DelayedFiringTest, FiresTargetsThroughARelayAfterTheDelay) {
  EntityVars& relay = Spawn("test_counter", {{"target", "lamp"}, {"delay", "2"}});
  EntityVars& lamp = Spawn("test_counter", {{"targetname", "lamp"}});
  EntityVars& other = Spawn("test_counter", {{"targetname", "lamp"}});
  // The relay has a delay, so its use is counted at once but its target is not fired yet. A
  // DelayedUse entity is made to think 2 seconds from now and do the firing.
  Use(relay);
  EXPECT_EQ(Counter(relay).m_iUses, 1);
  EntityVars* delayed = FindClass("DelayedUse");
  ASSERT_NE(delayed, nullptr);
  EXPECT_NEAR(delayed->nextthink, Time() + 2, 1e-5);
  // The two runs stand on either side of the delay: 1.9 seconds is too early, 2.1 is past it.
  RunFor(1.9);
  EXPECT_EQ(Counter(lamp).m_iUses, 0);
  RunFor(0.2);
  EXPECT_EQ(Counter(lamp).m_iUses, 1);
  // Both counters carry the name lamp, so the firing has to go on after the first match.
  EXPECT_EQ(Counter(other).m_iUses, 1);
  EXPECT_EQ(FindClass("DelayedUse"), nullptr);  // the relay removed itself
}

TEST_P(DelayedFiringTest, KillTargetMarksTheNamedEntitiesForRemoval) {
  EntityVars& killer = Spawn("test_counter", {{"killtarget", "victim"}});
  EntityVars& victim = Spawn("test_counter", {{"targetname", "victim"}});
  // The use only marks the victim, which can still be read here; the entity goes when the next
  // frame has run.
  Use(killer);
  EXPECT_TRUE(victim.flags & kFlagKillMe);
  EXPECT_TRUE(ConsoleHas("KillTarget: victim\n", 2));
  RunFrames(1);
  EXPECT_FALSE(Exists(victim));
}

INSTANTIATE_TEST_SUITE_P(SearchEnds, DelayedFiringTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           // The name tells in the test output which ending of the searches a run
                           // used.
                           return param.param ? "World" : "Null";
                         });

TEST_F(DispatchTest, GlobalEntitiesAreUniqueAcrossLevels) {
  // The names must be in the table before the spawns, since a spawning entity looks its globalname
  // up there. A dead name refuses the spawn, and a name owned by another level gives a dormant,
  // undrawn copy.
  g_globalEntityStates.Add(AllocString("dead_one"), AllocString("test"), GLOBALSTATE_DEAD);
  g_globalEntityStates.Add(AllocString("elsewhere"), AllocString("other"), GLOBALSTATE_ON);
  EXPECT_EQ(TrySpawn("test_counter", {{"globalname", "dead_one"}}), nullptr);
  EntityVars& dormant = Spawn("test_counter", {{"globalname", "elsewhere"}});
  EXPECT_TRUE(dormant.flags & kFlagDormant);
  EXPECT_TRUE(dormant.effects & kEffectNoDraw);
  // A name that the table does not know yet is added by the spawn itself, as On and owned by the
  // current level, which is "test" here.
  Spawn("test_counter", {{"globalname", "new_one"}});
  const GlobalEntityEntry* entry = g_globalEntityStates.Find(AllocString("new_one"));
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->levelName, "test");
  EXPECT_EQ(entry->state, GLOBALSTATE_ON);
}

}  // namespace
