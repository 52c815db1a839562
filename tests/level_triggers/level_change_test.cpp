// Level changes between two maps that share a landmark: what travels, where it lands, the target
// fired in the next level, and a global entity that keeps its state there and back.
#include <gtest/gtest.h>

#include "engine/entries.h"
#include "entity/base_toggle.h"
#include "tests/level_triggers/level_fixture.h"

namespace {

// Map "one": the landmark at x 256, the change volume over it, a transition volume around it;
// a global door, a render setter inside the transition volume and one outside it.
constexpr const char* kMapOne = R"({
"classname" "worldspawn"
box -1024 -1024 -16 1024 1024 0 floor
}
{
"classname" "info_player_start"
"origin" "0 0 36"
}
{
"classname" "info_landmark"
"targetname" "gate"
"origin" "256 0 0"
}
{
"classname" "trigger_changelevel"
"map" "two"
"landmark" "gate"
"changetarget" "arrived"
"changedelay" "1"
box 224 -32 0 288 32 72
}
{
"classname" "trigger_transition"
"targetname" "gate"
box -64 -128 0 320 128 128
}
{
"classname" "env_render"
"targetname" "near"
"origin" "200 40 10"
}
{
"classname" "env_render"
"targetname" "far"
"origin" "-600 0 10"
}
{
"classname" "func_door"
"targetname" "door"
"globalname" "gdoor"
"angles" "0 -1 0"
"wait" "-1"
box 100 -100 0 132 -36 96
}
)";

// Map "two": the same landmark at x -256, a change volume back, the same global door, the
// entity that the change target names.
constexpr const char* kMapTwo = R"({
"classname" "worldspawn"
box -1024 -1024 -16 1024 1024 0 floor
}
{
"classname" "info_player_start"
"origin" "-700 0 36"
}
{
"classname" "info_landmark"
"targetname" "gate"
"origin" "-256 0 0"
}
{
"classname" "trigger_changelevel"
"map" "one"
"landmark" "gate"
box -288 200 0 -224 264 72
}
{
"classname" "test_target"
"targetname" "arrived"
}
{
"classname" "func_door"
"targetname" "door"
"globalname" "gdoor"
"angles" "0 -1 0"
"wait" "-1"
box -412 -100 0 -380 -36 96
}
)";

// Each test starts in map "one". The landmark is at x 256 there and at -256 in "two", so whatever
// crosses over is shifted by -512 in x and keeps its y and z; coming back adds 512.
class LevelChangeTest : public level_test::LevelFixture {
 protected:
  // Both maps are written before the first is loaded, so that "two" is there when a test performs
  // the change. The weapons are registered before the load as well, since the first test expects
  // the player to carry some.
  void StartMap() override {
    player_test::AddStandInWeapons(Host());
    WriteGameFile("maps/one.wmap", kMapOne);
    WriteGameFile("maps/two.wmap", kMapTwo);
    ASSERT_TRUE(Host().LoadMap("one")) << Host().Error();
  }
  // Looked up in slot 1 on each call, so no test depends on a player pointer taken before a level
  // change. Someone must have joined, as the result is dereferenced unchecked.
  CBasePlayer& Player() {
    return *static_cast<CBasePlayer*>(CBaseEntity::Instance(Host().SlotAt(1)));
  }
  // Works in either level, because both maps call their door "door". A state of 0 means open.
  int DoorState() {
    return static_cast<CBaseToggle*>(CBaseEntity::Instance(Find("door")))->m_toggle_state;
  }
  // Moving into the volume only makes a change pending; PerformLevelChange then carries it out.
  // Tests of refused changes therefore stop at the pending check. A failed ASSERT in here ends
  // this helper, not the test that called it.
  void ChangeThrough(Vec3 volume) {
    MoveTo(*Player().m_pVars, volume);
    ASSERT_TRUE(Host().PendingLevelChange().has_value());
    ASSERT_TRUE(Host().PerformLevelChange()) << Host().Error();
  }
};

TEST_F(LevelChangeTest, CarriesThePlayerItsWeaponsAndNearbyEntitiesOverTheLandmark) {
  Join("alice");
  ASSERT_TRUE(Player().HasAnyItems());
  ChangeThrough({256, 10, 36});
  EXPECT_EQ(Host().MapName(), "two");
  EXPECT_TRUE(ConsoleHas("CHANGE LEVEL: two gate\n", kConsoleNotice));

  EntityVars& v = *Player().m_pVars;
  EXPECT_NEAR(v.origin.x, -256, 1e-3);  // the same place relative to the landmark
  EXPECT_NEAR(v.origin.y, 10, 1e-3);
  EXPECT_TRUE(Player().HasAnyItems());

  EntityVars* near = Find("near");
  ASSERT_NE(near, nullptr);
  // "near" stood 56 short of the landmark in map one, so it lands 56 short of it in map two: -256
  // - 56 = -312.
  EXPECT_NEAR(near->origin.x, 200 - 512, 1e-3);
  // Its x of -600 is far below the transition volume's lower edge at -64, so it stays behind.
  EXPECT_EQ(Find("far"), nullptr);  // outside the transition volume

  // The change target fires once its delay has counted twice.
  const double arrived = Time();
  // The delay is 1 second. Counted once, the target would have fired within this 1.5; counted
  // twice, it fires at about 2, inside the next second.
  RunFor(1.5);
  EXPECT_TRUE(UsesOf("arrived").empty());
  RunFor(1.0);
  ASSERT_EQ(UsesOf("arrived").size(), 1u);
  EXPECT_NEAR(UsesOf("arrived")[0].time - arrived, 2.0, 0.11);
}

TEST_F(LevelChangeTest, AGlobalEntityKeepsItsStateThereAndBack) {
  Join("alice");
  // With a wait of -1 the door stays open once it gets there, so any other state after the change
  // would be a loss in the transfer and not the door closing by itself.
  Use(*Find("door"));
  RunFor(2.0);
  ASSERT_EQ(DoorState(), 0);  // open, at the top
  ChangeThrough({256, 0, 36});
  EXPECT_EQ(DoorState(), 0);
  // The way back is set apart at y 200 to 264, so the player arriving at y 0 does not land in it.
  // The return likewise ends at (256, 232), outside map one's own change volume.
  ChangeThrough({-256, 232, 36});
  EXPECT_EQ(Host().MapName(), "one");
  EXPECT_EQ(DoorState(), 0);
}

TEST_F(LevelChangeTest, TheTransitionListHasOneEntryPerMapAndLandmark) {
  // A second volume to the same map through the same landmark adds nothing; another landmark
  // adds an entry.
  Spawn("trigger_changelevel", {{"map", "two"}, {"landmark", "gate"}},
        level_test::Cube({0, 500, 36}, 16));
  Spawn("info_landmark", {{"targetname", "side"}, {"origin", "0 900 0"}});
  Spawn("trigger_changelevel", {{"map", "two"}, {"landmark", "side"}},
        level_test::Cube({0, 800, 36}, 16));
  Spawn("trigger_changelevel", {{"map", "three"}, {"landmark", "nowhere"}},
        level_test::Cube({0, -800, 36}, 16));
  // Four volumes stand in the level by now: the map's own, its duplicate, the one through "side",
  // and the one whose landmark does not exist. Two entries remain, in the order gate, side.
  host::SavedLevel saved = Host().SaveLevel(true);
  ASSERT_EQ(saved.connection_count, 2);
  EXPECT_STREQ(saved.connections[0].landmark_name, "gate");
  EXPECT_STREQ(saved.connections[1].landmark_name, "side");
  EXPECT_TRUE(ConsoleHas("Can't find landmark nowhere\n", kConsoleLevelData));
}

TEST_F(LevelChangeTest, SixteenEntriesAtMost) {
  // Each volume has its own map name and an existing landmark, so none is dropped as a duplicate
  // or for want of a landmark. With the map's own volume there are 18 candidates, and the limit
  // alone brings them to 16.
  for (int i = 0; i < 17; ++i) {
    const std::string name = "mark" + std::to_string(i);
    Spawn("info_landmark", {{"targetname", name}, {"origin", "0 0 0"}});
    Spawn("trigger_changelevel", {{"map", "m" + std::to_string(i)}, {"landmark", name}},
          level_test::Cube({0, 500, 36}, 16));
  }
  host::SavedLevel saved = Host().SaveLevel(true);
  EXPECT_EQ(saved.connection_count, 16);
}

TEST_F(LevelChangeTest, NoChangeFromOutsideTheTransitionVolume) {
  Join("alice");
  EntityVars& change = *FindClass("trigger_changelevel");
  Player().m_pVars->origin = Vec3{-800, 0, 36};
  // Linked with false so that no touches run on the way; the one below is delivered by hand, from
  // a place where the player could not really touch the volume.
  Host().Link(Player().Slot(), false);
  Touch(change, *Player().m_pVars);
  EXPECT_FALSE(Host().PendingLevelChange().has_value());
  EXPECT_TRUE(
      ConsoleHas("Player isn't in the transition volume gate, aborting\n", kConsoleDeveloper));
}

TEST_F(LevelChangeTest, ASecondTouchInTheSameFrameStartsNoSecondChange) {
  Join("alice");
  EntityVars& change = *FindClass("trigger_changelevel");
  // This move already starts the change through the overlap; the explicit touch after it is the
  // second one.
  MoveTo(*Player().m_pVars, {256, 0, 36});
  Touch(change, *Player().m_pVars);
  const std::string text = ConsoleText(kConsoleNotice);
  // First and last occurrence being the same rules out two notices, but it would also hold with
  // none, since both searches then return npos. The check after it rules that out.
  EXPECT_EQ(text.find("CHANGE LEVEL"), text.rfind("CHANGE LEVEL"));
  EXPECT_NE(text.find("CHANGE LEVEL: two gate\n"), std::string::npos);
}

class DeathmatchLevelChangeTest : public LevelChangeTest {
 protected:
  // Calls the base first to keep the recorder class registered, then sets deathmatch here so that
  // it already holds when the map starts.
  void BeforeMap() override {
    LevelChangeTest::BeforeMap();
    Globals().deathmatch = 1;
  }
};

TEST_F(DeathmatchLevelChangeTest, NoChangeInDeathmatch) {
  Join("alice");
  // The same kind of move starts a change in the other tests, so the deathmatch setting is what
  // stops it.
  MoveTo(*Player().m_pVars, {256, 0, 36});
  EXPECT_FALSE(Host().PendingLevelChange().has_value());
}

TEST_F(LevelChangeTest, LongNamesAreCutAndReported) {
  // The landmark name has exactly 32 letters and is already too long, because the terminating zero
  // needs a place too.
  EntityVars& change = Spawn("trigger_changelevel",
                             {{"map", std::string(40, 'm')}, {"landmark", std::string(32, 'l')}},
                             level_test::Cube({0, 500, 36}, 16));
  EXPECT_TRUE(ConsoleHas("Map name '" + std::string(40, 'm') + "' too long (32 chars)\n",
                         kConsoleLevelData));
  EXPECT_TRUE(ConsoleHas("Landmark name '" + std::string(32, 'l') + "' too long (32 chars)\n",
                         kConsoleLevelData));
  (void)change;
}

TEST_F(LevelChangeTest, AVolumeWithoutAMapFiresEverythingButGoesNowhere) {
  Join("alice");
  Target("bell");
  // x 200 lies within the transition volume's -64 to 320 and 24 short of the other change volume's
  // edge at 224.
  MoveTo(*Player().m_pVars, {200, 0, 36});  // in the transition volume, off the other change
  EntityVars& change = Spawn(
      "trigger_changelevel",
      {{"targetname", "go"}, {"landmark", "gate"}, {"target", "bell"}, {"changetarget", "arrived"}},
      level_test::Cube({0, 500, 36}, 8));
  Use(change, Player().m_pVars);
  EXPECT_FALSE(Host().PendingLevelChange().has_value());
  // The two spaces are the empty map name printed between its separators.
  EXPECT_TRUE(ConsoleHas("CHANGE LEVEL:  gate\n", kConsoleNotice));
  EXPECT_EQ(UsesOf("bell").size(), 1u);
  // The entity that is to fire the change target gets made even though no change follows.
  EXPECT_NE(FindClass("fireanddie"), nullptr);
}

TEST_F(LevelChangeTest, AChangeWithoutAPlayerDoesNothing) {
  EntityVars& change =
      Spawn("trigger_changelevel", {{"map", "two"}, {"landmark", "gate"}, {"targetname", "go"}},
            level_test::Cube({0, 500, 36}, 16));
  // Map and landmark are both valid here, so the missing player is the only reason for nothing to
  // happen.
  Use(change);
  EXPECT_FALSE(Host().PendingLevelChange().has_value());
}

}  // namespace
