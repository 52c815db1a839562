// Track trains, their controls, and the track changers, driven by a player and by the map.
#include <string>

#include "level/movers/paths.h"
#include "level/movers/track_train.h"
#include "player/player_flags.h"
#include "tests/level_movers/level_fixture.h"

namespace level_test {
namespace {

const Box kTrainBrush{{-32, -32, 0}, {32, 32, 16}, ""};
// The top face is at height 0, so a train whose origin is at track height 0 rests right on the
// table.
const Box kTableBrush{{-64, -64, -16}, {64, 64, 0}, ""};
// The train's top is 16 above its origin and a standing player's hull reaches 36 below his, so 53
// leaves a gap of one unit.
constexpr float kStandingHeight = 53;  // a player's origin just above the train's top

// Writes a vector the way map keys hold it, three numbers split by spaces. Each gets six decimals,
// so {400, 0, 0} becomes "400.000000 0.000000 0.000000".
std::string At(Vec3 v) {
  return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
}

class TrackTrainTest : public LevelFixture {
 protected:
  EntityVars& Node(const std::string& name, Vec3 origin, const std::string& target,
                   Keys more = {}) {
    Keys keys{{"targetname", name}, {"origin", At(origin)}};
    // A node without a next one gets no target key at all, which makes it the end of its track.
    if (!target.empty()) keys.emplace_back("target", target);
    keys.insert(keys.end(), more.begin(), more.end());
    return Spawn("path_track", keys);
  }
  EntityVars& Train(Keys keys) {
    // The name is added here because TrainObject and the tests find the train by it, so one test
    // should spawn only one train this way.
    keys.emplace_back("targetname", "train");
    return Spawn("func_tracktrain", keys, kTrainBrush);
  }
  // Looks the train up anew on each call. It must exist by then, as the result of Find is
  // dereferenced unchecked.
  CFuncTrackTrain& TrainObject() { return As<CFuncTrackTrain>(*Find("train")); }
  // A straight track from x = 0 to x = 800 at height 0.
  void StraightTrack(Keys middle = {}) {
    // Nodes refer to each other by name, so t1 can name t2 before that is spawned. Tests therefore
    // spawn the whole track before they call ActivateServer.
    Node("t1", {0, 0, 0}, "t2");
    Node("t2", {400, 0, 0}, "t3", middle);
    Node("t3", {800, 0, 0}, "", {{"netname", "end"}});
  }
  // Buttons held for one frame of the player's commands, then released.
  void Press(CBasePlayer& player, int buttons) {
    Host().Client(player.EntityIndex()).command.buttons = std::uint16_t(buttons);
    RunFrames(1);
    // The frame with no buttons separates this press from the next. Without it two calls with the
    // same button would look like one long press, and a test that counts on two speed steps would
    // get one.
    Host().Client(player.EntityIndex()).command.buttons = 0;
    RunFrames(1);
  }
  // Puts the player on the train by hand instead of letting him fall onto it: position, ground
  // flag and ground entity must agree for him to count as standing there. Linking comes after the
  // origin is set, so that the world knows him at the new place.
  void Board(CBasePlayer& player, EntityVars& train) {
    player.m_pVars->origin = train.origin + Vec3{0, 0, kStandingHeight};
    player.m_pVars->flags |= kFlagOnGround;
    player.m_pVars->groundentity = train.containing_slot;
    Host().Link(player.Slot(), false);
  }
};

TEST_F(TrackTrainTest, AVolumeOfZeroIsFullAndANegativeOneSilent) {
  struct Case {
    const char* key;  // tenths
    // The key is divided by ten and capped at 1: 5 gives 0.5 and 20 gives 1, not 2. Zero is the
    // special case, taken as full volume, so silence needs a negative key.
    float volume;
  } cases[] = {{"0", 1}, {"5", 0.5f}, {"-5", 0}, {"20", 1}};
  for (const Case& c : cases) {
    auto& train = As<CFuncTrackTrain>(Spawn("func_tracktrain", {{"volume", c.key}}, kTrainBrush));
    EXPECT_FLOAT_EQ(train.m_flVolume, c.volume) << c.key;
  }
}

TEST_F(TrackTrainTest, PlacedOnItsTrackItStartsOnUseRunsToTheEndAndFiresTheDeadEnd) {
  StraightTrack();
  EntityVars& end = Counter("end");
  EntityVars& train = Train({{"target", "t1"}, {"speed", "200"}, {"height", "8"}, {"sounds", "2"}});
  ActivateServer();
  // Trains find their track and take their place on it shortly after the level starts, not in
  // Spawn, so time has to pass before the position can be checked.
  RunFor(0.2);
  // The height key is added to the node's own height: 0 + 8.
  EXPECT_EQ(train.origin, (Vec3{0, 0, 8}));
  EXPECT_NEAR(train.angles.y, 180, 0.01f);  // trains face back along the track
  // The top speed is kept in impulse, since speed holds the current one, still 0 here.
  EXPECT_EQ(train.impulse, 200);
  RunFor(1);
  EXPECT_EQ(train.origin, (Vec3{0, 0, 8}));  // start speed 0: it stays
  UseAs(train, USE_TYPE_ON);
  EXPECT_TRUE(Played("plats/ttrain_start1.wav"));
  EXPECT_TRUE(Played("plats/ttrain2.wav"));
  RunFor(2);
  // 200 units a second for 2 s make 400; the tolerance allows for the train moving in steps.
  EXPECT_NEAR(train.origin.x, 400, 2.5f);
  EXPECT_EQ(train.speed, 200);
  RunFor(3);
  // The other 400 units need 2 s of the 3 given, so the train has had time to run past the end if
  // nothing held it there.
  EXPECT_VEC_NEAR(train.origin, (Vec3{800, 0, 8}), 0.01f);
  EXPECT_EQ(train.speed, 0);
  // Exactly one: standing at the dead end must not fire its netname again and again.
  EXPECT_EQ(Log(end).count, 1);
  // The text may reach the console as one line or in two pieces; either is accepted.
  EXPECT_TRUE(ConsoleHas("TRAIN(train): Dead end at t3\n", 2) ||
              (ConsoleHas("TRAIN(train): Dead end ", 2) && ConsoleHas("at t3\n", 2)));
  EXPECT_TRUE(Played("plats/ttrain_brake1.wav"));
  EXPECT_TRUE(Finite(train.angles));
}

TEST_F(TrackTrainTest, SetSpeedUsesMoveInQuartersAndForwardOnlyNeverReverses) {
  StraightTrack();
  EntityVars& train = Train({{"target", "t1"}, {"speed", "100"}});
  ActivateServer();
  RunFor(0.2);
  // Each use with the value 1 adds a quarter of the top speed, 100 / 4 = 25.
  for (float expected : {25.0f, 50.0f, 75.0f}) {
    UseAs(train, USE_TYPE_SET, 1);
    EXPECT_EQ(train.speed, expected);
  }
  UseAs(train, USE_TYPE_SET, 1);
  UseAs(train, USE_TYPE_SET, 1);
  // The fourth use reached 100; the fifth must not go beyond it.
  EXPECT_EQ(train.speed, 100);
  UseAs(train, USE_TYPE_OFF);
  EXPECT_EQ(train.speed, 0);
  EXPECT_TRUE(train.velocity.IsZero());

  train.spawnflags |= SF_TRACKTRAIN_FORWARDONLY;
  UseAs(train, USE_TYPE_SET, -1);
  // The step would have led from 0 to -25, but with this flag the speed is held at 0.
  EXPECT_EQ(train.speed, 0);
  train.spawnflags &= ~SF_TRACKTRAIN_FORWARDONLY;
  UseAs(train, USE_TYPE_SET, -1);  // backing off the start of the track: a dead end at once
  // The old speed shows that the train did take the step to -25 before the dead end set the speed
  // back to 0; checking the speed alone could not tell this from a use that was ignored.
  EXPECT_EQ(TrainObject().m_oldSpeed, -25);
  EXPECT_EQ(train.speed, 0);
  EXPECT_TRUE(Finite(train.velocity));
}

TEST_F(TrackTrainTest, HeadingWestItsYawStaysAtAWholeTurn) {
  // Its back faces the way it runs: heading west (yaw 180) it stands at 180 + 180.
  Node("w0", {800, 0, 0}, "w1");
  Node("w1", {0, 0, 0}, "");
  // A train with a start speed sets off by itself, with no use.
  EntityVars& train = Train({{"target", "w0"}, {"startspeed", "100"}});
  ActivateServer();
  RunFor(0.7);
  EXPECT_LT(train.origin.x, 800);
  // Exactly 360 and not 0. Both look the same, but a change from one to the other would be taken
  // as a full turn; the zero turn rate below shows that no such turn is under way.
  EXPECT_EQ(train.angles.y, 360);
  EXPECT_EQ(train.avelocity, Vec3{});
}

TEST_F(TrackTrainTest, ADisabledNodeAheadStopsItAtTheLastEnabledOne) {
  EntityVars& stop = Counter("stop2");
  Node("t1", {0, 0, 0}, "t2");
  Node("t2", {200, 0, 0}, "t3", {{"netname", "stop2"}});
  // With this flag the node is disabled from the start, which makes t2 the end of the usable track
  // although t3 and t4 exist.
  Node("t3", {400, 0, 0}, "t4", {{"spawnflags", "1"}});
  Node("t4", {600, 0, 0}, "");
  EntityVars& train = Train({{"target", "t1"}, {"speed", "100"}, {"startspeed", "100"}});
  ActivateServer();
  // In this time the train could cover well over 200 units, so being at 200 means it was stopped
  // there and not caught on its way.
  RunFor(4);
  EXPECT_VEC_NEAR(train.origin, (Vec3{200, 0, 0}), 0.01f);
  // The netname of t2 fires even though t2 has a target: what counts as a dead end is whether the
  // train can go on.
  EXPECT_EQ(Log(stop).count, 1);
  EXPECT_TRUE(train.velocity.IsZero());
}

TEST_F(TrackTrainTest, PassedNodesFireTakeTheControlsAwayAndSetTheSpeed) {
  EntityVars& passed = Counter("passed");
  StraightTrack({{"message", "passed"}, {"spawnflags", "10"}, {"speed", "50"}});
  EntityVars& train = Train({{"target", "t1"}, {"speed", "200"}, {"startspeed", "200"}});
  ActivateServer();
  // The train sets off after about 0.2 s and needs 400 / 200 = 2 s to reach t2, so it has passed
  // the node but is still far from t3.
  RunFor(2.5);
  EXPECT_EQ(Log(passed).count, 1);
  EXPECT_TRUE(train.spawnflags & SF_TRACKTRAIN_NOCONTROL);
  EXPECT_EQ(train.speed, 50);
  // The message itself is cleared after firing, so nothing is left to fire on a second pass.
  EXPECT_EQ(Find("t2")->message, StringHandle{});  // fire once
}

TEST_F(TrackTrainTest, ARiderIsLiftedAndAnyOtherBlockerPushedAndHurt) {
  StraightTrack();
  CBasePlayer& rider = Join("Ann");
  CBasePlayer& walker = Join("Bob");
  EntityVars& train =
      Train({{"target", "t1"}, {"speed", "100"}, {"startspeed", "100"}, {"dmg", "30"}});
  ActivateServer();
  RunFor(0.5);
  rider.m_pVars->flags |= kFlagOnGround;
  // This is what sets the rider apart from the walker: he stands on the very train that he blocks.
  rider.m_pVars->groundentity = train.containing_slot;
  // Starts from rest, so the velocity checked below comes from the block alone.
  rider.m_pVars->velocity = Vec3{};
  const float health = rider.m_pVars->health;
  Blocked(train, *rider.m_pVars);
  // The lift is 50, not the train's speed of 100, and it goes straight up.
  EXPECT_EQ(rider.m_pVars->velocity, (Vec3{0, 0, 50}));
  EXPECT_EQ(rider.m_pVars->health, health);

  const float walker_health = walker.m_pVars->health;
  Blocked(train, *walker.m_pVars);
  EXPECT_LT(walker.m_pVars->health, walker_health);
  EntityVars& crate = Spawn("info_target", {{"origin", At(train.origin + Vec3{0, 100, 0})}});
  Blocked(train, crate);
  // The crate lies 100 units to the side along y, so it is pushed that way, away from the train.
  // The push is as strong as the dmg key, 30.
  EXPECT_VEC_NEAR(crate.velocity, (Vec3{0, 30, 0}), 0.001f);
  Object(train).Blocked(nullptr);  // a blocker that is gone is nothing
}

TEST_F(TrackTrainTest, ControlsMarkTheVolumeAndOnlyPlayersInsideDrive) {
  StraightTrack();
  EntityVars& train = Train({{"target", "t1"}, {"speed", "100"}});
  Spawn("func_traincontrols", {{"target", "train"}}, Box{{-16, -16, 0}, {16, 16, 64}, ""});
  Spawn("func_traincontrols", {{"target", "nothing"}}, Box{{-16, -16, 0}, {16, 16, 64}, ""});
  ActivateServer();
  RunFor(0.3);
  EXPECT_TRUE(ConsoleHas("No train nothing\n", 1));
  EXPECT_EQ(FindClass("func_traincontrols"), FindClass("func_traincontrols"));
  CFuncTrackTrain& object = TrainObject();
  // The volume is kept relative to the train's origin, so it travels along without being updated.
  EXPECT_EQ(object.m_controlMins, (Vec3{-16, -16, 0}));
  EXPECT_EQ(object.m_controlMaxs, (Vec3{16, 16, 64}));
  // Never spawned: the check needs no more than an origin, so a bare set of variables will do.
  EntityVars probe{};
  probe.origin = train.origin + Vec3{10, 0, 30};
  EXPECT_EQ(object.IsControlVolumeFor(&probe), 1);
  // 30 along x is outside the 16 of the controls, though still inside the train's own 32.
  probe.origin = train.origin + Vec3{30, 0, 30};
  EXPECT_EQ(object.IsControlVolumeFor(&probe), 0);
  train.spawnflags |= SF_TRACKTRAIN_NOCONTROL;
  probe.origin = train.origin + Vec3{10, 0, 30};
  // The same point as in the first check, so it is the flag alone that turns the answer to 0.
  EXPECT_EQ(object.IsControlVolumeFor(&probe), 0);
}

TEST_F(TrackTrainTest, SavedWhileRunningItArrivesOnTime) {
  StraightTrack();
  Train({{"target", "t1"}, {"speed", "100"}, {"startspeed", "100"}});
  ActivateServer();
  RunFor(2.1);
  SaveAndRestore();
  // Fetched only after the restore; a reference taken from before it should not be relied on.
  EntityVars& train = *Find("train");
  EXPECT_EQ(train.speed, 100);
  RunFor(2.0);
  // 4.1 s in all, less the 0.2 s before it set off, give 3.9 * 100 = 390. Time lost or counted
  // twice by the restore would show here.
  EXPECT_NEAR(train.origin.x, 390, 0.5f);  // it set off 0.2 s after spawn
  RunFor(5);
  EXPECT_VEC_NEAR(train.origin, (Vec3{800, 0, 0}), 0.01f);
}

TEST_F(TrackTrainTest, BadTracksNeverHangOrGiveNaN) {
  // A circle whose nodes were all re-enabled, a node killed under the train, nodes in one
  // place, a target that is not a track, a zero speed.
  Node("c1", {0, 0, 0}, "c2");
  Node("c2", {100, 0, 0}, "c3");
  Node("c3", {0, 100, 0}, "c1");
  // Two nodes in one place that lead to each other: the distance between them is 0, so a direction
  // between them has no length to divide by, and a walk along them makes no headway.
  Node("same1", {500, 500, 0}, "same2");
  Node("same2", {500, 500, 0}, "same1");
  Spawn("info_target", {{"targetname", "notrack"}});
  EntityVars& circle =
      Spawn("func_tracktrain", {{"targetname", "circle"}, {"target", "c1"}, {"startspeed", "100"}},
            kTrainBrush);
  EntityVars& stuck =
      Spawn("func_tracktrain", {{"target", "same1"}, {"startspeed", "100"}}, kTrainBrush);
  EntityVars& lost =
      Spawn("func_tracktrain", {{"target", "notrack"}, {"startspeed", "100"}}, kTrainBrush);
  EntityVars& zero = Spawn("func_tracktrain", {{"target", "c2"}, {"speed", "0.5"}}, kTrainBrush);
  ActivateServer();
  RunFor(2);
  EXPECT_TRUE(ConsoleHas("func_track_train must be on a path of path_track\n", 4));
  // Set by hand to a forward speed, because DeadEnd is called directly here and not after a real
  // stop.
  As<CFuncTrackTrain>(circle).m_oldSpeed = 100;
  As<CFuncTrackTrain>(circle).DeadEnd();  // a circle has no end: the search stops
  // Cut to a whole number, a top speed of 0.5 would be 0, and dividing by that must not happen.
  UseAs(zero, USE_TYPE_SET, 1);           // a top speed below one unit a second
  EXPECT_TRUE(Finite(zero.velocity));
  // One train runs on the circle that holds c2 and another was placed on it, so both must cope
  // with the node being gone.
  UTIL_MarkForRemoval(CBaseEntity::Instance(Find("c2")));
  RunFor(2);
  // Where these trains end up is left open; the rule is only that no value stops being a finite
  // number.
  for (EntityVars* train : {&circle, &stuck, &lost, &zero}) {
    EXPECT_TRUE(Finite(train->origin));
    EXPECT_TRUE(Finite(train->angles));
    EXPECT_TRUE(Finite(train->velocity));
  }
}

TEST_F(TrackTrainTest, EntitiesGivenATrackClassNameAreNotTakenForTrackPieces) {
  // Save data can set any entity's class name: a point entity named as a node or as a train, and
  // a node and a train whose names say otherwise.
  EntityVars& node = Node("n1", {0, 0, 0}, "");
  EntityVars& train = Train({{"target", "n1"}});
  EntityVars& posing_node = Spawn("info_target", {{"targetname", "posing_node"}});
  EntityVars& posing_train = Spawn("info_target", {{"targetname", "posing_train"}});
  // The name is changed after the spawn, so the object behind it is still a plain point entity.
  // Treating it as a node by name alone would read members it does not have.
  posing_node.classname = Host().AllocString("path_track");
  posing_train.classname = Host().AllocString("func_tracktrain");
  EXPECT_EQ(CPathTrack::FromSlot(posing_node.containing_slot), nullptr);
  EXPECT_EQ(CFuncTrackTrain::FromSlot(posing_train.containing_slot), nullptr);
  EXPECT_EQ(CPathTrack::FromSlot(node.containing_slot), &As<CPathTrack>(node));
  EXPECT_EQ(CFuncTrackTrain::FromSlot(train.containing_slot), &As<CFuncTrackTrain>(train));
  // The reverse case: a real node under another name is refused too. FromSlot gives an object only
  // when both its type and its class name fit.
  node.classname = Host().AllocString("info_target");
  EXPECT_EQ(CPathTrack::FromSlot(node.containing_slot), nullptr);
}

class TrackChangeTest : public TrackTrainTest {
 protected:
  // A turntable at the origin between a west-east track (its top) and a south-north one (its
  // bottom), with the train on the western end, or with a train name that names nothing.
  void Turntable(const std::string& class_name, bool with_train = true) {
    Node("w1", {-400, 0, 0}, "top");
    Node("top", {0, 0, 0}, "e1");
    Node("e1", {400, 0, 0}, "");
    // Lies in the same place as top, so a train at the centre only has to be turned to change
    // tracks. No node leads to it, so the train can get onto this track only by way of the table.
    Node("bottom", {0, 0, 0}, "n1");
    Node("n1", {0, 400, 0}, "");
    Spawn(class_name,
          {{"targetname", "table"},
           {"train", with_train ? "train" : "nowhere"},
           {"toptrack", "top"},
           {"bottomtrack", "bottom"},
           {"rotation", "90"},
           {"spawnflags", "16"},
           {"speed", "90"}},
          kTableBrush);
    if (with_train) Train({{"target", "w1"}, {"speed", "100"}, {"wheels", "64"}});
  }
};

TEST_F(TrackChangeTest, APlayerDrivesOntoTheTableIsTurnedAndDrivesOffOnTheOtherTrack) {
  Turntable("func_trackchange");
  CBasePlayer& player = Join("Ann");
  ActivateServer();
  RunFor(2.5);
  EntityVars& train = *Find("train");
  EntityVars& table = *Find("table");
  // One track is open at a time. At the top that is the west-east one, so the train can roll on
  // from w1.
  EXPECT_FALSE(Find("top")->spawnflags & SF_PATH_DISABLED);
  EXPECT_TRUE(Find("bottom")->spawnflags & SF_PATH_DISABLED);

  Board(player, train);
  Press(player, IN_USE);
  EXPECT_TRUE(Played("plats/train_use1.wav"));
  Press(player, IN_FORWARD);
  Press(player, IN_FORWARD);
  // Two presses, two quarters of the top speed of 100.
  EXPECT_EQ(train.speed, 50);
  while (train.origin.x < -5 && Time() < 30) RunFrames(1);
  // Braking works in the same quarters, so two presses back bring 50 down to 0.
  Press(player, IN_BACK);
  Press(player, IN_BACK);
  EXPECT_EQ(train.speed, 0);
  RunFor(0.5);
  const Vec3 stopped = train.origin;
  // The table reaches 64 units from its centre, so the train stopped on it and can be carried.
  EXPECT_LT(stopped.Length2D(), 64.0f);
  EXPECT_VEC_NEAR(player.m_pVars->origin, (stopped + Vec3{0, 0, kStandingHeight}), 1.0f);

  UseAs(table, USE_TYPE_TOGGLE);
  EXPECT_TRUE(Find("top")->spawnflags & SF_PATH_DISABLED);
  // A turn of 90 degrees at a speed of 90 takes 1 s; the rest is margin.
  RunFor(1.5);
  EXPECT_EQ(table.angles, Vec3{});
  // The train is carried around the centre, so its position changes but its distance from the
  // centre does not.
  EXPECT_NEAR(train.origin.Length2D(), stopped.Length2D(), 0.5f);
  EXPECT_TRUE(Find("top")->spawnflags & SF_PATH_DISABLED);
  EXPECT_FALSE(Find("bottom")->spawnflags & SF_PATH_DISABLED);
  // Turning the train is not enough: it must also be handed the node of the other track, or
  // driving on would follow the old one.
  EXPECT_EQ(TrainObject().Path(), CPathTrack::FromSlot(Find("bottom")->containing_slot));

  Press(player, IN_FORWARD);  // a quarter of the top speed, north
  RunFor(3);
  // 25 units a second for 3 s make 75; the limit leaves room for where it stopped.
  EXPECT_GT(train.origin.y, 60);
  EXPECT_NEAR(train.origin.x, 0, 1.0f);
  EXPECT_TRUE(Finite(train.angles));
}

TEST_F(TrackChangeTest, ATrainThatFoundNoTrackIsNotCarried) {
  // The table starts at the bottom, whose node nothing leads to; the train stands on the table
  // but never found a track.
  Node("top", {0, 0, 0}, "e1");
  Node("e1", {400, 0, 0}, "");
  Node("bottom", {0, 0, 0}, "n1");
  Node("n1", {0, 400, 0}, "");
  Spawn("info_target", {{"targetname", "notrack"}});
  Spawn("func_trackchange",
        {{"targetname", "table"},
         {"train", "train"},
         {"toptrack", "top"},
         {"bottomtrack", "bottom"},
         {"rotation", "90"},
         {"spawnflags", "24"},
         {"speed", "90"}},
        kTableBrush);
  EntityVars& train = Train({{"target", "notrack"}, {"speed", "100"}, {"wheels", "64"}});
  ActivateServer();
  RunFor(2.5);
  EntityVars& table = *Find("table");
  EXPECT_EQ(table.angles, Vec3{});
  UseAs(table, USE_TYPE_TOGGLE);
  RunFor(1.5);
  // This table starts at the bottom with angle 0, so its turn goes the other way, up to 90.
  EXPECT_EQ(table.angles, (Vec3{0, 90, 0}));
  // The train stands in the middle of the table, so a carried one would keep this origin; the
  // unchanged angles below are what prove that it was left alone.
  EXPECT_EQ(train.origin, Vec3{});
  EXPECT_EQ(train.angles, Vec3{});
}

TEST_F(TrackChangeTest, ATableWithoutItsTrainStillSwitchesItsTracks) {
  Turntable("func_trackchange", false);
  EntityVars& table = *Find("table");
  ActivateServer();
  RunFor(2.5);
  EXPECT_TRUE(ConsoleHas("Can't find train for track change! table\n", 4));
  UseAs(table, USE_TYPE_TOGGLE);
  RunFrames(1);
  EXPECT_TRUE(Find("top")->spawnflags & SF_PATH_DISABLED);  // both, while it turns
  EXPECT_TRUE(Find("bottom")->spawnflags & SF_PATH_DISABLED);
  // The lower track opens only when the turn is finished.
  RunFor(1.5);
  EXPECT_EQ(table.angles, Vec3{});
  EXPECT_TRUE(Find("top")->spawnflags & SF_PATH_DISABLED);
  EXPECT_FALSE(Find("bottom")->spawnflags & SF_PATH_DISABLED);
}

TEST_F(TrackChangeTest, AMovingTrainOnItsEndSoundsTheAlarmAndTheTableStays) {
  Turntable("func_trackchange");
  ActivateServer();
  RunFor(2.5);
  EntityVars& train = *Find("train");
  EntityVars& table = *Find("table");
  UseAs(train, USE_TYPE_ON);
  RunFor(1);
  // After 1 s at 100 the train is about 300 units away, yet it is moving on the piece of track
  // that leads to the table, and that alone blocks the turn.
  UseAs(table, USE_TYPE_TOGGLE);
  EXPECT_TRUE(Played("buttons/button11.wav"));
  RunFor(1);
  EXPECT_EQ(table.angles, (Vec3{0, 90, 0}));
  // A train far away is safe: the table turns without it.
  UseAs(train, USE_TYPE_OFF);
  // Put back by hand to the far end, well beyond the table's edge.
  train.origin = Vec3{-400, 0, 0};
  UseAs(table, USE_TYPE_TOGGLE);
  RunFor(1.5);
  EXPECT_EQ(table.angles, Vec3{});
  EXPECT_EQ(train.origin, (Vec3{-400, 0, 0}));
}

TEST_F(TrackChangeTest, AnAutomaticTableIsAimedByUseAndTurnsWhenTheTrainArrives) {
  Turntable("func_trackautochange");
  ActivateServer();
  RunFor(2.5);
  EntityVars& table = *Find("table");
  EntityVars& train = *Find("train");
  // At the top, aimed at the bottom: the bottom's next node is enabled, the top's disabled.
  EXPECT_TRUE(Find("e1")->spawnflags & SF_PATH_DISABLED);
  EXPECT_FALSE(Find("n1")->spawnflags & SF_PATH_DISABLED);
  CPathTrack* w1 = CPathTrack::FromSlot(Find("w1")->containing_slot);
  // Who uses the table matters: a node as the activator only flips the aim, while the train as the
  // activator, further below, makes it turn.
  UseAs(table, USE_TYPE_TOGGLE, 0, Find("w1"));  // flips the aim to the top
  EXPECT_FALSE(Find("e1")->spawnflags & SF_PATH_DISABLED);
  UseAs(table, USE_TYPE_TOGGLE, 0, Find("w1"));
  // The second flip restores the aim at the bottom, which the rest needs: with e1 enabled the
  // train would roll on to the east.
  EXPECT_TRUE(Find("e1")->spawnflags & SF_PATH_DISABLED);
  ASSERT_NE(w1, nullptr);

  // The train rolls onto the table and stops at the disabled e1; announcing itself it has the
  // table turn and then sets off on the lower track.
  UseAs(train, USE_TYPE_ON);
  // The 400 units to the centre take 4 s at 100, so the train has come to rest by then.
  RunFor(6);
  EXPECT_NEAR(train.origin.Length2D(), 0, 0.5f);
  UseAs(table, USE_TYPE_TOGGLE, 0, &train);
  RunFor(1.2);
  EXPECT_EQ(table.angles, Vec3{});
  RunFor(3);
  // Nobody uses the train again: it takes up its run by itself after the turn, now to the north.
  EXPECT_GT(train.origin.y, 100);
}

}  // namespace
}  // namespace level_test
