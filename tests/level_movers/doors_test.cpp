// Doors and the momentary door, as a player and a map maker see them.
#include <string>
#include <vector>

#include "tests/level_movers/level_fixture.h"

namespace level_test {
namespace {

// 16 x 64 x 112 units; with lip 10 an upward door travels 100 units.
const Box kDoorBrush{{-8, -32, 0}, {8, 32, 112}, ""};

class DoorTest : public LevelFixture {};

TEST_F(DoorTest, OpensWaitsClosesAndFiresAtBothStops) {
  EntityVars& counter = Counter("lamp");
  EntityVars& closed = Counter("closed");
  EntityVars& door = Spawn("func_door",
                           {{"angles", "0 -1 0"},
                            {"speed", "100"},
                            {"wait", "2"},
                            {"lip", "10"},
                            {"movesnd", "3"},
                            {"stopsnd", "2"},
                            {"target", "lamp"},
                            {"netname", "closed"}},
                           kDoorBrush);
  Use(door);
  RunFor(0.5);
  EXPECT_VEC_NEAR(door.origin, (Vec3{0, 0, 50}), 0.01f);
  EXPECT_EQ(Log(counter).count, 0);
  RunFor(0.5);
  EXPECT_EQ(door.origin, (Vec3{0, 0, 100}));
  EXPECT_EQ(Log(counter).count, 1);
  EXPECT_EQ(Log(counter).last_type, USE_TYPE_TOGGLE);
  EXPECT_EQ(CountSounds("doors/doormove3.wav", 0), 1);
  EXPECT_EQ(CountSounds("doors/doormove3.wav", 32), 1);
  EXPECT_EQ(CountSounds("doors/doorstop2.wav"), 1);

  RunFor(1.9);  // the wait
  EXPECT_EQ(door.origin, (Vec3{0, 0, 100}));
  RunFor(1.3);  // and the way down, to within a frame or two
  EXPECT_EQ(door.origin, Vec3{});
  EXPECT_EQ(Log(counter).count, 2);
  EXPECT_EQ(Log(closed).count, 1);
  EXPECT_EQ(CountSounds("doors/doormove3.wav", 0), 2);
}

TEST_F(DoorTest, TouchOpensAnUnnamedDoorOnlyAndANamedOnePlaysItsLockedSound) {
  CBasePlayer& player = Join("Ann");
  EntityVars& open =
      Spawn("func_door", {{"angles", "0 -1 0"}, {"lip", "10"}, {"wait", "4"}}, kDoorBrush);
  EntityVars& named =
      Spawn("func_door", {{"angles", "0 -1 0"}, {"targetname", "vault"}, {"locked_sound", "2"}},
            kDoorBrush);
  Touch(open, *player.m_pVars);
  Touch(named, *player.m_pVars);
  RunFor(1.0);
  EXPECT_EQ(open.origin, (Vec3{0, 0, 100}));
  EXPECT_EQ(named.origin, Vec3{});
  EXPECT_EQ(CountSounds("buttons/button2.wav"), 1);
  // A door waits 3 s between locked sounds.
  Touch(named, *player.m_pVars);
  RunFor(1.5);
  Touch(named, *player.m_pVars);
  EXPECT_EQ(CountSounds("buttons/button2.wav"), 1);
  RunFor(0.6);
  Touch(named, *player.m_pVars);
  EXPECT_EQ(CountSounds("buttons/button2.wav"), 2);
}

TEST_F(DoorTest, ALockedSentenceGroupPlaysInOrderOnceEverySixSecondsUntilItsLastSentence) {
  CBasePlayer& player = Join("Ann");
  EntityVars& door =
      Spawn("func_door", {{"targetname", "vault"}, {"locked_sound", "2"}, {"locked_sentence", "1"}},
            kDoorBrush);
  // The player keeps walking into the door for half a minute.
  for (int i = 0; i < 300; ++i) {
    Touch(door, *player.m_pVars);
    RunFor(0.1);
  }
  std::vector<std::string> sentences;
  std::vector<float> shared_volumes;
  for (const host::SoundRecord& sound : Sounds()) {
    if (sound.entity != Index(door)) continue;
    if (sound.channel == 2) sentences.push_back(sound.sample);
    if (sound.sample == "buttons/button2.wav" && sound.volume < 1)
      shared_volumes.push_back(sound.volume);
  }
  // The table's group "NA" holds two sentences; the last one plays twice before the group
  // counts as spent, and the locked sound goes on alone.
  ASSERT_EQ(sentences.size(), 3u);
  EXPECT_NE(sentences[0], sentences[1]);
  EXPECT_EQ(sentences[1], sentences[2]);
  ASSERT_FALSE(shared_volumes.empty());  // played with a sentence, the sound is quieter
  EXPECT_FLOAT_EQ(shared_volumes.front(), 0.25f);
  EXPECT_EQ(CountSounds("buttons/button2.wav"), 10);  // every 3 s
}

TEST_F(DoorTest, AGroupThatTheSentenceTableLacksStillHoldsBackTheNextSentence) {
  CBasePlayer& player = Join("Ann");
  // "ND" is not in the table: nothing is said, yet the try counts as a sentence for the wait.
  EntityVars& door = Spawn("func_door",
                           {{"angles", "0 -1 0"},
                            {"targetname", "vault"},
                            {"wait", "1"},
                            {"locked_sentence", "2"},
                            {"unlocked_sentence", "1"}},
                           kDoorBrush);
  auto spoken = [&] {
    int count = 0;
    for (const host::SoundRecord& sound : Sounds()) {
      if (sound.entity == Index(door) && sound.channel == 2) ++count;
    }
    return count;
  };
  Touch(door, *player.m_pVars);
  RunFor(1);
  Use(door);
  EXPECT_EQ(spoken(), 0);
  RunFor(10);
  Use(door);
  EXPECT_EQ(spoken(), 1);
}

TEST_F(DoorTest, WaitMinusOneStaysOpenAndNoAutoReturnClosesOnTheNextUse) {
  EntityVars& stays =
      Spawn("func_door", {{"angles", "0 -1 0"}, {"lip", "10"}, {"wait", "-1"}}, kDoorBrush);
  EntityVars& toggled =
      Spawn("func_door", {{"angles", "0 -1 0"}, {"lip", "10"}, {"spawnflags", "32"}}, kDoorBrush);
  Use(stays);
  Use(toggled);
  RunFor(10);
  EXPECT_EQ(stays.origin, (Vec3{0, 0, 100}));
  EXPECT_EQ(toggled.origin, (Vec3{0, 0, 100}));
  Use(stays);
  Use(toggled);
  RunFor(1.0);
  EXPECT_EQ(stays.origin, (Vec3{0, 0, 100}));
  EXPECT_EQ(toggled.origin, Vec3{});
}

TEST_F(DoorTest, ABlockedDoorHurtsAndTurnsBackUnlessItNeverWaits) {
  CBasePlayer& player = Join("Ann");
  const float health = player.m_pVars->health;
  // A door above the player that comes down on its head.
  const Box above{{40, 8, 80}, {88, 56, 200}, ""};
  EntityVars& door = Spawn(
      "func_door", {{"angles", "0 -2 0"}, {"dmg", "5"}, {"wait", "2"}, {"speed", "100"}}, above);
  Use(door);
  RunFor(0.5);
  EXPECT_LT(player.m_pVars->health, health);
  // Turned back to where it started, and it stays there.
  EXPECT_EQ(As<CBaseToggle>(door).m_toggle_state, 1);
  EXPECT_EQ(door.origin, Vec3{});

  EntityVars& pushing = Spawn(
      "func_door", {{"angles", "0 -2 0"}, {"dmg", "1"}, {"wait", "-1"}, {"speed", "100"}}, above);
  door.solid = 0;
  const float before = player.m_pVars->health;
  Use(pushing);
  RunFor(1.0);
  EXPECT_EQ(As<CBaseToggle>(pushing).m_toggle_state, 2);
  EXPECT_LE(player.m_pVars->health, before - 3);

  // A blocker that is already gone still turns a waiting door back.
  As<CBaseToggle>(pushing).m_flWait = 1;
  Object(pushing).Blocked(nullptr);
  EXPECT_EQ(As<CBaseToggle>(pushing).m_toggle_state, 1);
}

TEST_F(DoorTest, DoorsOfOneNameTurnBackTogether) {
  EntityVars& left = Spawn(
      "func_door", {{"angles", "0 -1 0"}, {"lip", "10"}, {"targetname", "pair"}, {"wait", "3"}},
      kDoorBrush);
  EntityVars& right = Spawn(
      "func_door", {{"angles", "0 -1 0"}, {"lip", "10"}, {"targetname", "pair"}, {"wait", "3"}},
      kDoorBrush);
  // Save data can give any entity a door's class name: one of the same name is no door.
  EntityVars& posing = Spawn("info_target", {{"targetname", "pair"}, {"origin", "0 200 0"}});
  posing.classname = Host().AllocString("func_door");
  FireNamedTargets("pair", nullptr, nullptr, USE_TYPE_TOGGLE, 0);
  RunFor(0.5);
  Blocked(left, *Find("pair"));
  EXPECT_EQ(As<CBaseToggle>(left).m_toggle_state, 3);
  EXPECT_EQ(As<CBaseToggle>(right).m_toggle_state, 3);
  RunFor(0.6);
  EXPECT_EQ(left.origin, Vec3{});
  EXPECT_EQ(right.origin, Vec3{});
  EXPECT_EQ(posing.origin, (Vec3{0, 200, 0}));
}

TEST_F(DoorTest, StartOpenRotatingDoorClosesFirstThenOpensAfterItsWait) {
  EntityVars& door = Spawn("func_door_rotating",
                           {{"angles", "0 0 0"},
                            {"distance", "90"},
                            {"speed", "90"},
                            {"spawnflags", "1"},
                            {"wait", "1"}},
                           kDoorBrush);
  EXPECT_EQ(door.angles, (Vec3{0, 90, 0}));
  Use(door);
  RunFor(1.0);
  EXPECT_EQ(door.angles, Vec3{});
  RunFor(1.0);  // the wait
  RunFor(1.0);
  EXPECT_EQ(door.angles, (Vec3{0, 90, 0}));
}

TEST_F(DoorTest, WaterVolumeIsNotSolidAndSilent) {
  EntityVars& water = Spawn("func_water", {{"angles", "0 -1 0"}, {"skin", "-3"}}, kDoorBrush);
  EXPECT_EQ(water.solid, 0);
  EXPECT_EQ(water.skin, -3);
  Use(water);
  RunFor(3);
  EXPECT_FALSE(Played("common/null.wav"));
  EXPECT_FALSE(Played("doors/doorstop1.wav"));
}

TEST_F(DoorTest, SavedInMidMoveItArrivesOnTime) {
  Counter("lamp");
  Spawn("func_door",
        {{"angles", "0 -1 0"},
         {"lip", "10"},
         {"wait", "-1"},
         {"targetname", "d"},
         {"target", "lamp"}},
        kDoorBrush);
  FireNamedTargets("d", nullptr, nullptr, USE_TYPE_TOGGLE, 0);
  RunFor(0.4);
  SaveAndRestore();
  EntityVars& door = *Find("d");
  RunFor(0.3);
  EXPECT_VEC_NEAR(door.origin, (Vec3{0, 0, 70}), 0.01f);
  RunFor(0.3);
  EXPECT_EQ(door.origin, (Vec3{0, 0, 100}));
  EXPECT_EQ(Log(*Find("lamp")).count, 1);
}

TEST_F(DoorTest, MomentaryDoorFollowsTheSetValue) {
  EntityVars& door =
      Spawn("momentary_door", {{"angles", "0 -1 0"}, {"lip", "10"}, {"movesnd", "9"}}, kDoorBrush);
  UseAs(door, USE_TYPE_SET, 0.5f);
  RunFor(0.1);
  EXPECT_EQ(door.origin, (Vec3{0, 0, 50}));
  UseAs(door, USE_TYPE_SET, 0.5f);
  EXPECT_TRUE(door.velocity.IsZero());
  UseAs(door, USE_TYPE_SET, 3.0f);  // taken as 1
  RunFor(0.1);
  EXPECT_EQ(door.origin, (Vec3{0, 0, 100}));
  UseAs(door, USE_TYPE_TOGGLE, 0);
  RunFor(0.1);
  EXPECT_EQ(door.origin, (Vec3{0, 0, 100}));
  // The momentary door knows eight moving sounds only.
  EXPECT_TRUE(Played("common/null.wav"));
}

}  // namespace
}  // namespace level_test
