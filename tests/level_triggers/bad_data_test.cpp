// Map data that makes no sense gives no crash, no hang and no value that is not a number.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/level_triggers/level_fixture.h"

namespace {

using level_test::Cube;

class BadDataTest : public level_test::LevelFixture {
 protected:
  // False for NaN as well as for both infinities. A plain comparison would not do, since NaN
  // compares unequal even to itself.
  static bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  }
};

TEST_F(BadDataTest, TanksNearerThanTheirBarrelAndWithWrongSpreadsStayFinite) {
  CBasePlayer& alice = Join("alice");
  // Only 10 units from the tank, far nearer than the barrel's offsets. An aim that takes the root
  // of distance squared less offset squared would get 100 - 90000 here, and the root of a negative
  // number is NaN.
  alice.m_pVars->origin = Vec3{10, 0, 36};
  EntityVars& tank = Spawn("func_tank",
                           {{"spawnflags", "1"},
                            {"barrel", "400"},
                            {"barrely", "300"},
                            {"barrelz", "300"},
                            {"firespread", "-3"},
                            {"firerate", "nan"},
                            {"yawrate", "90"},
                            {"yawrange", "180"},
                            {"pitchrate", "90"},
                            {"pitchrange", "90"},
                            {"persistence", "5"},
                            {"bullet", "9"}},
                           Cube({0, 0, 36}, 8));
  // Target and name are the same, so the search finds the controls themselves, which must be
  // turned down as a tank.
  EntityVars& controls = Spawn("func_tankcontrols", {{"target", "self"}, {"targetname", "self"}},
                               Cube({0, 64, 36}, 16));
  RunFor(3.0);
  EXPECT_TRUE(Finite(tank.angles));
  EXPECT_TRUE(Finite(tank.avelocity));
  EXPECT_TRUE(ConsoleHas("No tank self\n", kConsoleNotice));  // it is no tank of its own
  // Nothing is checked after this: using controls that found no tank only has to return.
  Use(controls, alice.m_pVars);
}

TEST_F(BadDataTest, LogicWithMissingTargetsAndNonsenseNumbers) {
  CBasePlayer& alice = Join("alice");
  // Each unknown key is a target name with its delay, so these are a delay of NaN and one below
  // zero. Comparisons with NaN are false, which could keep a manager waiting for ever.
  EntityVars& manager = Spawn("multi_manager", {{"missing", "nan"}, {"gone", "-5"}});
  Use(manager);
  RunFor(0.5);
  Use(manager);  // it ran to the end and can run again
  RunFor(0.5);
  Use(Spawn("trigger_counter", {{"count", "-4"}, {"target", "missing"}}), alice.m_pVars);
  Use(Spawn("trigger_changetarget", {{"target", "missing"}}));
  Use(Spawn("env_render", {{"target", "missing"}}));
  EntityVars& camera = Spawn("trigger_camera", {{"target", "missing"}, {"moveto", "nowhere"}});
  Use(camera);
  RunFor(0.5);
  EXPECT_TRUE(Finite(camera.origin));
  EntityVars& hurt = Spawn("trigger_hurt", {{"damage", "nan"}}, Cube({300, 0, 36}, 32));
  Touch(hurt, *alice.m_pVars);
  // NaN spreads through arithmetic, so one bad subtraction would spoil the health for good.
  EXPECT_TRUE(std::isfinite(alice.m_pVars->health));
  // A change volume without a map goes nowhere.
  EntityVars& change = Spawn("trigger_changelevel", {{"targetname", "go"}}, Cube({0, 500, 36}, 8));
  EXPECT_TRUE(ConsoleHas("a trigger_changelevel doesn't have a map", kConsoleNotice));
  Use(change, alice.m_pVars);
  // Using the volume must not ask for a change to a map with no name.
  EXPECT_FALSE(Host().PendingLevelChange().has_value());
}

TEST_F(BadDataTest, AMortarFieldAskedForEndlessShellsLeavesTheLevelItsEntities) {
  EntityVars& field = Spawn("func_mortar_field", {{"m_iCount", "100000000"}, {"m_flSpread", "nan"}},
                            host::Box{{-100, -100, 0}, {100, 100, 200}, ""});
  Use(field);
  // However many shells are asked for, at least 100 slots stay free for the rest of the level.
  EXPECT_LE(int(Host().UsedSlots().size()), Globals().max_entities - 100);
  EXPECT_TRUE(TrySpawn("trigger_relay") != nullptr);
  for (EntitySlot* slot : Host().UsedSlots()) EXPECT_TRUE(Finite(slot->vars.origin));
}

}  // namespace
