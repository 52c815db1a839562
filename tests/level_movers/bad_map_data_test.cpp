// Movers given bad map data: out-of-range indexes, missing or killed targets, zero speeds and
// distances. Nothing may crash, hang or turn to NaN; and movers saved in mid-move arrive on time.
#include <string>

#include "tests/level_movers/level_fixture.h"

namespace level_test {
namespace {

// A cube of 64 units about its origin; the travel distances in the tests below follow from that
// size.
const Box kBrush{{-32, -32, -32}, {32, 32, 32}, ""};

class BadMapDataTest : public LevelFixture {};

TEST_F(BadMapDataTest, IndexesOutOfRangeChooseTheFallbackSounds) {
  CBasePlayer& player = Join("Ann");
  EntityVars& door = Spawn("func_door",
                           {{"movesnd", "99"},
                            {"stopsnd", "-4"},
                            {"locked_sound", "300"},
                            {"locked_sentence", "77"},
                            {"unlocked_sentence", "9"},
                            {"targetname", "d"}},
                           kBrush);
  // Both indexes lie outside the tables, one of them below zero, and must not be used to read from
  // them.
  EntityVars& button = Spawn("func_button", {{"sounds", "-5"}, {"locked_sound", "17"}}, kBrush);
  Spawn("func_plat", {{"movesnd", "14"}, {"stopsnd", "255"}}, kBrush);
  Spawn("func_tracktrain", {{"sounds", "7"}}, kBrush);
  Spawn("func_rotating", {{"sounds", "6"}, {"Volume", "40"}}, kBrush);
  Touch(door, *player.m_pVars);  // "locked_sound" 300 is 44 in a byte: button9
  EXPECT_TRUE(Played("buttons/button9.wav"));
  Use(button, player.m_pVars);
  EXPECT_TRUE(Played("buttons/button9.wav"));
  // The moving sound of 99 has no entry, so the door moves with the silent sound.
  EXPECT_EQ(Text(door.noise1), std::string("common/null.wav"));
  // The remaining movers have no expectations of their own: they only have to get through the
  // spawn and three seconds of frames.
  RunFor(3);
}

TEST_F(BadMapDataTest, MissingAndKilledTargetsStopTheMoversQuietly) {
  Spawn("path_corner", {{"targetname", "c1"}, {"origin", "0 0 0"}, {"target", "c2"}});
  Spawn("path_corner", {{"targetname", "c2"}, {"origin", "300 0 0"}, {"target", "c3"}});
  Spawn("path_corner", {{"targetname", "c3"}, {"origin", "300 300 0"}});
  EntityVars& train = Spawn("func_train", {{"target", "c1"}}, kBrush);
  // This train names a target that does not exist, and the next one names none at all; only the
  // latter is reported at its spawn.
  EntityVars& lost = Spawn("func_train", {{"target", "nowhere"}}, kBrush);
  EntityVars& untargeted = Spawn("func_train", {}, kBrush);
  EXPECT_TRUE(ConsoleHas("FuncTrain with no target", 1));
  Spawn("func_trackchange", {{"toptrack", "none"}, {"bottomtrack", "none"}, {"train", "none"}},
        kBrush);
  Spawn("func_trackautochange", {{"targetname", "auto"}}, kBrush);
  EntityVars& plat = Spawn("func_plat", {{"origin", "0 600 100"}}, kBrush);
  // Activation comes after all the spawns, so the movers look for their targets when everything
  // that exists is in place.
  ActivateServer();
  // At the default speed of 100 the train covers about 150 of the 300 units to c2, so it is in
  // mid-segment when the corner goes.
  RunFor(1.5);
  // The corner ahead is killed while the train heads for it; the plat is killed under its field.
  UTIL_MarkForRemoval(CBaseEntity::Instance(Find("c2")));
  UTIL_MarkForRemoval(CBaseEntity::Instance(&plat));
  UseAs(*FindClass("func_trackautochange"), USE_TYPE_TOGGLE);
  RunFor(5);
  EXPECT_TRUE(ConsoleHas("Can't find top track for track change! \n", 4));
  EXPECT_TRUE(ConsoleHas("Can't find top track for track change! auto\n", 4));
  for (EntityVars* vars : {&train, &lost, &untargeted}) {
    EXPECT_TRUE(Finite(vars->origin));
    EXPECT_TRUE(Finite(vars->velocity));
  }
  // Without a first corner the train has nowhere to be placed and stays at the origin.
  EXPECT_EQ(lost.origin, Vec3{});
  for (EntitySlot* slot : Host().UsedSlots()) {
    // The plat's touch field has no class name and is a trigger, solid 1, which is how it is found
    // here. Touching it must not reach for the plat that was removed.
    if (slot->vars.solid != 1 || slot->vars.classname) continue;
    CBasePlayer& player = Join("Bob");
    player.m_pVars->origin = BrushModelCenter(&slot->vars);
    Touch(slot->vars, *player.m_pVars);  // the field of a plat that is gone
  }
}

TEST_F(BadMapDataTest, ZeroSpeedsTakeTheirDefaults) {
  Spawn("path_corner", {{"targetname", "c1"}, {"origin", "0 0 0"}, {"target", "c2"}});
  Spawn("path_corner", {{"targetname", "c2"}, {"origin", "100 0 0"}});
  EntityVars& train = Spawn("func_train", {{"target", "c1"}, {"speed", "0"}}, kBrush);
  EntityVars& door = Spawn("func_door", {{"speed", "0"}, {"angles", "0 -1 0"}}, kBrush);
  EntityVars& button = Spawn("func_button", {{"speed", "0"}}, kBrush);
  // With no distance the door has nothing to turn through, so a travel time or speed worked out
  // from it must not end in a division by zero.
  EntityVars& rot = Spawn("func_door_rotating", {{"speed", "0"}}, kBrush);  // no distance
  ActivateServer();
  EXPECT_EQ(train.speed, 100);
  EXPECT_EQ(door.speed, 100);
  EXPECT_EQ(button.speed, 40);
  Use(rot);
  RunFor(2);
  // The corners are 100 units apart, so the train at its default speed arrives after about one
  // second, well within the two.
  EXPECT_EQ(train.origin, (Vec3{100, 0, 0}));
  EXPECT_EQ(rot.angles, Vec3{});
  EXPECT_TRUE(Finite(rot.avelocity));
}

TEST_F(BadMapDataTest, PlatsButtonsAndPendulumsSavedInMidMoveArriveOnTime) {
  Spawn("func_plat", {{"origin", "0 0 100"}, {"targetname", "lift"}, {"speed", "32"}}, kBrush);
  // A wait of -1 keeps the button at the end of its travel, so its final place can still be
  // checked after the arrival.
  Spawn("func_button", {{"targetname", "b"}, {"speed", "29"}, {"wait", "-1"}}, kBrush);
  Spawn("func_rot_button",
        {{"targetname", "r"}, {"distance", "90"}, {"speed", "45"}, {"wait", "-1"}}, kBrush);
  UseAs(*Find("lift"), USE_TYPE_TOGGLE);
  CBasePlayer& player = Join("Ann");
  Use(*Find("b"), player.m_pVars);
  Use(*Find("r"), player.m_pVars);
  RunFor(0.5);
  // The movers are saved 0.5 s into their moves. Both the remaining time and the end position must
  // survive for the numbers below to come out.
  SaveAndRestore();
  RunFor(1.0);
  // After 1.5 s in all, the plat has gone 32 * 1.5 = 48 units down from 100, the rotating button
  // has turned 45 * 1.5 = 67.5 degrees, and the button has moved 29 * 1.5 = 43.5 units.
  EXPECT_VEC_NEAR(Find("lift")->origin, (Vec3{0, 0, 52}), 0.01f);
  EXPECT_VEC_NEAR(Find("r")->angles, (Vec3{0, 67.5f, 0}), 0.01f);
  EXPECT_VEC_NEAR(Find("b")->origin, (Vec3{43.5f, 0, 0}), 0.01f);
  // At 2.1 s all three have arrived: the plat needs 56 / 32 = 1.75 s, the buttons 58 / 29 and 90 /
  // 45, both 2 s. On arrival a mover is set exactly on its end position, so the comparisons are
  // exact.
  RunFor(0.6);
  EXPECT_EQ(Find("lift")->origin, (Vec3{0, 0, 44}));  // 56 units down: size.z - 8
  EXPECT_EQ(Find("b")->origin, (Vec3{58, 0, 0}));
  EXPECT_EQ(Find("b")->frame, 1);
  EXPECT_EQ(Find("r")->angles, (Vec3{0, 90, 0}));
}

}  // namespace
}  // namespace level_test
