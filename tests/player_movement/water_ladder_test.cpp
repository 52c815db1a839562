// Swimming, currents, going into water, and climbing a ladder.
#include "tests/player_movement/movement_fixture.h"

namespace wf_test {
namespace {

using WaterLadderTest = MovementTest;

TEST_F(WaterLadderTest, AStillSwimmerSinksAtFortyEightUnitsASecond) {
  AddWater({-1000, -1000, 0}, {1000, 1000, 500});
  PlaceMover({0, 0, 200}, false);
  RunFrames(1);
  // A wish of 60 down, times 0.8, reached at once; water friction 4 takes 0.4 of it each frame.
  EXPECT_EQ(Mover().waterlevel, 3);
  EXPECT_NEAR(Mover().velocity.z, -48, 1e-3);
  EXPECT_NEAR(Mover().origin.z, 195.2f, 1e-3);
  RunFrames(4);
  EXPECT_NEAR(Mover().origin.z, 176, 1e-3);
}

TEST_F(WaterLadderTest, ACurrentAddsFiftyPerWaterLevelAtEveryWaterCheck) {
  Host().World().water.push_back(host::WaterVolume{{-1000, -1000, 0}, {1000, 1000, 500}, -13});
  PlaceMover({0, 0, 200}, false);
  RunFrames(1);
  // 150 up, less water friction (0.4 of it), moves 9; the current is taken off again after.
  EXPECT_NEAR(Mover().origin.z, 209, 1e-3);
  EXPECT_NEAR(Mover().velocity.z, -60, 1e-3);
  EXPECT_EQ(Record().base_velocity, (Vec3{0, 0, 300}));  // two water checks in the command
}

TEST_F(WaterLadderTest, FallingIntoWaterSplashes) {
  AddWater({-1000, -1000, 0}, {1000, 1000, 50});
  PlaceMover({0, 0, 100}, false).velocity = Vec3{0, 0, -300};
  RunFrames(1);
  EXPECT_EQ(Mover().waterlevel, 1);
  auto splashes = SoundsStarting("player/pl_wade");
  ASSERT_EQ(splashes.size(), 1u);
  EXPECT_EQ(splashes[0].channel, 4);
  EXPECT_EQ(splashes[0].volume, 1.0f);
}

TEST_F(WaterLadderTest, ClimbsALadderAndJumpsOffIt) {
  AddLadder();
  PlaceMover({86, 0, kStandingHeight});
  Command().buttons = IN_FORWARD;
  RunFrames(1);
  // Forward into the ladder becomes up along it, at 200 units a second.
  EXPECT_EQ(Mover().movetype, 5);
  EXPECT_NEAR(Mover().velocity.z, 200, 1e-3);
  EXPECT_NEAR(Mover().origin.z, kStandingHeight + 20, 1e-3);
  EXPECT_NEAR(Mover().origin.x, 86, 1e-3);
  RunFrames(1);
  EXPECT_NEAR(Mover().origin.z, kStandingHeight + 40, 1e-3);
  auto rungs = SoundsStarting("player/pl_ladder");
  ASSERT_EQ(rungs.size(), 1u);
  EXPECT_FLOAT_EQ(rungs[0].volume, 0.35f);

  Command().buttons = IN_JUMP;
  RunFrames(1);
  EXPECT_EQ(Mover().movetype, 3);
  EXPECT_NEAR(Mover().velocity.x, -270, 1e-3);  // away from the ladder's face
}

}  // namespace
}  // namespace wf_test
