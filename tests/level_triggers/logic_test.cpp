// Logic entities: relays, managers, automatic triggers, render setters, target changers,
// friction; and a button, a multisource, a manager, a relay and a door working as one chain.
#include <gtest/gtest.h>

#include <vector>

#include "entity/global_state.h"
#include "tests/level_triggers/level_fixture.h"
#include "tests/support/saved_fields.h"

namespace {

using level_test::Cube;
using level_test::UseRecord;
using level_test::Uses;
using wf_test::Keys;

// A relay's effect can be checked straight after its use. Managers, automatic triggers and doors
// work over time, so their tests let time run before they look at the records.
class LogicTest : public level_test::LevelFixture {};

TEST_F(LogicTest, RelayFiresWithItsTriggerState) {
  Target("door");
  struct Case {
    const char* state;
    USE_TYPE type;
  };
  // 0, 1 and 2 map to off, on and toggle; 7 stands for a value outside these and comes out as on.
  for (const Case& c : {Case{"0", USE_TYPE_OFF}, Case{"1", USE_TYPE_ON}, Case{"2", USE_TYPE_TOGGLE},
                        Case{"7", USE_TYPE_ON}}) {
    // All passes share one "door" recorder, so without this the count of one use would fail from
    // the second pass on.
    Uses().clear();
    EntityVars& relay = Spawn("trigger_relay", {{"target", "door"}, {"triggerstate", c.state}});
    Use(relay);
    ASSERT_EQ(UsesOf("door").size(), 1u) << c.state;
    EXPECT_EQ(UsesOf("door")[0].type, c.type) << c.state;
    // The target sees the relay itself as its activator, not whoever used the relay.
    EXPECT_EQ(UsesOf("door")[0].activator, Index(relay));
  }
  EntityVars& once = Spawn("trigger_relay", {{"target", "door"}, {"spawnflags", "1"}});
  Use(once);
  // With spawnflag 1 the relay removes itself after its use; the removal shows once a frame has
  // run.
  RunFrames(1);
  EXPECT_FALSE(Exists(once));
}

TEST_F(LogicTest, ManagerFiresEachTargetAfterItsDelayAndIgnoresUsesMeanwhile) {
  Target("door");
  Target("light");
  // The "#1" and "#2" endings make two distinct keys for one target, so "door" can be fired twice
  // in a run; the ending is no part of the name that is fired.
  EntityVars& manager = Spawn(
      "multi_manager", {{"targetname", "mm"}, {"door#1", "0.5"}, {"door#2", "2"}, {"light", "1"}});
  const double start = Time();
  Use(manager);
  RunFor(1.5);
  // At 1.5 the last target, due at 2.0, is still waiting. Had this use started a run, "light"
  // would fire again at 2.5, before the check at 3.5, and its count would be 2.
  Use(manager);  // still running: ignored
  RunFor(2.0);
  std::vector<UseRecord> doors = UsesOf("door");
  std::vector<UseRecord> lights = UsesOf("light");
  ASSERT_EQ(doors.size(), 2u);
  ASSERT_EQ(lights.size(), 1u);
  EXPECT_NEAR(doors[0].time - start, 0.5, 1e-4);
  EXPECT_NEAR(lights[0].time - start, 1.0, 1e-4);
  EXPECT_NEAR(doors[1].time - start, 2.0, 1e-4);
  EXPECT_EQ(doors[0].type, USE_TYPE_TOGGLE);

  // Once the run is over it can be used again.
  Use(manager);
  RunFor(2.5);
  // Two uses from the first run and two from this one; the ignored use added none.
  EXPECT_EQ(UsesOf("door").size(), 4u);
}

TEST_F(LogicTest, ThreadedManagerRunsEachUseInACopyThatRemovesItself) {
  Target("door");
  EntityVars& manager =
      Spawn("multi_manager", {{"targetname", "mm"}, {"spawnflags", "1"}, {"door", "1"}});
  Use(manager);
  // Half a second is less than the delay of 1, so the first copy is still waiting when the second
  // use comes, and both are alive for the count below.
  RunFor(0.5);
  Use(manager);
  const int copies = [&] {
    int n = 0;
    for (EntitySlot* slot : Host().UsedSlots())
      n += std::string(Text(slot->vars.classname)) == "multi_manager";
    return n;
  }();
  EXPECT_EQ(copies, 3);  // the manager and two running copies
  // The copies fire 1 second after their own uses, at 1.0 and 1.5, and this runs on to 2.5. Both
  // have fired and gone by then, and the manager that made them is left.
  RunFor(2.0);
  EXPECT_EQ(UsesOf("door").size(), 2u);
  int left = 0;
  for (EntitySlot* slot : Host().UsedSlots())
    left += std::string(Text(slot->vars.classname)) == "multi_manager";
  EXPECT_EQ(left, 1);
}

TEST_F(LogicTest, ManagerKeepsTheFirstSixteenTargets) {
  Keys keys = {{"targetname", "mm"}};
  for (int i = 0; i < 17; ++i) keys.emplace_back("t" + std::to_string(i), "0");
  // Created without being spawned yet, so that the keys can be handed over one at a time below and
  // the answer to each one read.
  EntityVars& manager = Create("multi_manager", {{"targetname", "mm"}});
  // All 17 targets exist, so the silence of t16 at the end means that the manager dropped it, not
  // that there was nobody to fire.
  for (int i = 0; i < 17; ++i) Target("t" + std::to_string(i));
  for (int i = 0; i < 17; ++i) {
    KeyValueRecord key{};
    std::string name = "t" + std::to_string(i);
    key.class_name = "multi_manager";
    // The record only points into `name`, which therefore has to live until HandleKeyValue has
    // returned.
    key.key = name.c_str();
    key.value = "0";
    Host().Entries().HandleKeyValue(manager.containing_slot, &key);
    // Indexes 0 to 15 fill the sixteen places; the seventeenth key, t16, is left unhandled.
    EXPECT_EQ(key.handled, i < 16 ? 1 : 0) << i;
  }
  SpawnResult(manager);
  Use(manager);
  RunFrames(2);
  EXPECT_EQ(UsesOf("t15").size(), 1u);
  EXPECT_TRUE(UsesOf("t16").empty());
}

TEST_F(LogicTest, AutoTriggerWaitsForItsGlobalStateAndFiresAgainAfterARestore) {
  Target("door");
  Spawn("trigger_auto", {{"target", "door"}, {"globalstate", "power"}, {"triggerstate", "1"}});
  RunFor(0.5);
  EXPECT_TRUE(UsesOf("door").empty());  // the state is off (unknown)

  // The first trigger has already looked and found the state off. It does not look again when the
  // state comes on, so the count below is 1, from the second trigger alone.
  g_globalEntityStates.Add(AllocString("power"), Globals().map_name, GLOBALSTATE_ON);
  Spawn("trigger_auto", {{"target", "door"}, {"globalstate", "power"}, {"triggerstate", "1"}});
  RunFor(0.5);
  ASSERT_EQ(UsesOf("door").size(), 1u);
  EXPECT_EQ(UsesOf("door")[0].type, USE_TYPE_ON);
  // A restore schedules both again, and the state is on for both now.
  SaveAndRestore();
  RunFor(0.5);
  // One use from before the restore and one from each trigger after it. The records are the test's
  // own and are not rolled back with the game.
  EXPECT_EQ(UsesOf("door").size(), 3u);
}

TEST_F(LogicTest, FrictionVolumeChangesWalkersButNotBouncers) {
  EntityVars& friction = Spawn("func_friction", {{"modifier", "10"}}, Cube({300, 0, 36}, 64));
  CBasePlayer& alice = Join("alice");
  Touch(friction, *alice.m_pVars);
  // The modifier is a percentage: 10 becomes 0.1.
  EXPECT_FLOAT_EQ(alice.m_pVars->friction, 0.1f);
  EntityVars& grenade = Spawn("test_target", {});
  grenade.movetype = 10;
  grenade.friction = 0.5f;
  Touch(friction, grenade);
  // Starting from 0.5, a value the volume would not give, shows that the touch left it alone.
  EXPECT_EQ(grenade.friction, 0.5f);
}

TEST_F(LogicTest, RenderSetterCopiesWhatItsFlagsDoNotMask) {
  EntityVars& wall =
      Spawn("test_target",
            {{"targetname", "wall"}, {"rendermode", "1"}, {"renderamt", "10"}, {"renderfx", "3"}});
  // Spawnflags 5 is 1 + 4: two bits set, and two of the four settings held back, the effect and
  // the mode. The amount and the colour have no bit set against them and are copied.
  EntityVars& setter = Spawn("env_render", {{"target", "wall"},
                                            {"rendermode", "4"},
                                            {"renderamt", "200"},
                                            {"renderfx", "5"},
                                            {"rendercolor", "1 2 3"},
                                            {"spawnflags", "5"}});
  Use(setter);
  EXPECT_EQ(wall.renderfx, 3);  // masked
  EXPECT_EQ(wall.renderamt, 200);
  EXPECT_EQ(wall.rendermode, 1);  // masked
  EXPECT_EQ(wall.rendercolor, (Vec3{1, 2, 3}));
}

TEST_F(LogicTest, ChangeTargetRepointsTheFirstNamedEntity) {
  EntityVars& train = Spawn("test_target", {{"targetname", "train"}, {"target", "a"}});
  EntityVars& changer =
      Spawn("trigger_changetarget", {{"target", "train"}, {"m_iszNewTarget", "b"}});
  Use(changer);
  EXPECT_STREQ(Text(train.target), "b");
  // No entity has this name, so there is nothing to repoint; the test asks only that the use
  // returns normally.
  Use(Spawn("trigger_changetarget", {{"target", "nothing"}, {"m_iszNewTarget", "c"}}));
}

TEST_F(LogicTest, ButtonMultisourceManagerRelayAndDoorWorkAsAChain) {
  CBasePlayer& alice = Join("alice");
  EntityVars& door = Spawn("func_door",
                           {{"targetname", "door"},
                            {"master", "gate"},
                            {"angles", "0 -1 0"},
                            {"speed", "100"},
                            {"wait", "-1"},
                            {"lip", "0"}},
                           host::Box{{200, -32, 0}, {232, 32, 96}, ""});
  Spawn("multisource", {{"targetname", "gate"}});
  // The gate is fired at once and the relay a second later, so the door is already unlocked when
  // the relay reaches it. The other way round, the door would refuse the use.
  Spawn("multi_manager", {{"targetname", "mm"}, {"gate#1", "0"}, {"relay", "1"}});
  Spawn("trigger_relay", {{"targetname", "relay"}, {"target", "door"}});
  EntityVars& button = Spawn("func_button", {{"target", "mm"}, {"wait", "-1"}},
                             host::Box{{-100, -8, 40}, {-96, 8, 56}, ""});
  RunFor(0.5);  // the multisource finds its inputs

  // Fired before the chain has run, the relay finds the door locked.
  Use(*Find("relay"));
  RunFor(1.0);
  // The door's origin is its offset from where it was placed, so zero means that it has not moved.
  EXPECT_EQ(door.origin, Vec3{});

  Use(button, alice.m_pVars);
  // The relay fires at 1 second and 94 units at speed 100 take 0.94 more, so the door is at rest
  // by about 2. Its wait of -1 keeps it there for the check.
  RunFor(3.0);
  EXPECT_EQ(door.origin, (Vec3{0, 0, 94}));  // its height less the two units doors keep
}

// Save data that claims 33 inputs gets a multisource of at most 32: its inputs and their states
// are never read past the last one, whoever uses it.
TEST_F(LogicTest, AMultisourceRestoredWithTooManyInputsKeepsToThirtyTwo) {
  Target("opened");
  Spawn("multisource", {{"targetname", "gate"}, {"target", "opened"}});
  EntityVars& first = Spawn("test_target", {{"targetname", "first"}, {"target", "gate"}});
  Spawn("test_target", {{"targetname", "second"}, {"target", "gate"}});
  Spawn("test_target", {{"targetname", "stranger"}});
  RunFor(0.5);  // the multisource finds its two inputs
  Use(*Find("gate"), &first);

  host::SavedGame game = Host().SaveGame();
  std::vector<int> triggered(32, 1);
  // Index 1 belongs to "second", the later of the two real inputs. Leaving just that one off lets
  // a single use complete the set at the end.
  triggered[1] = 0;  // every input on but the second one
  ASSERT_TRUE(
      wf_test::SetSavedField(game.current, Index(*Find("gate")), "m_iTotal", std::vector<int>{33}));
  ASSERT_TRUE(
      wf_test::SetSavedField(game.current, Index(*Find("gate")), "m_rgTriggered", triggered));
  ASSERT_TRUE(Host().LoadGame(game)) << Host().Error();

  EntityVars& gate = *Find("gate");
  // Taken after the load, which makes the objects behind the records anew.
  CBaseEntity& master = *CBaseEntity::Instance(&gate);
  EXPECT_EQ(master.PassesMaster(nullptr), 0);
  // The stranger matches no input, so the search goes through the whole list; this is where a
  // count of 33 would lead beyond the last place.
  Use(gate, Find("stranger"));
  EXPECT_TRUE(ConsoleHas("MultiSrc:Used by non member test_target.\n", kConsoleNotice));
  EXPECT_TRUE(UsesOf("opened").empty());

  Use(gate, Find("second"));  // the last input that was off: all 32 are on now
  EXPECT_EQ(master.PassesMaster(nullptr), 1);
  EXPECT_EQ(UsesOf("opened").size(), 1u);
}

}  // namespace
