// Jumping and the long jump, ducking and standing up, and the landing after a fall.
#include <cmath>

#include "tests/player_movement/movement_fixture.h"

namespace wf_test {
namespace {

using JumpDuckFallTest = MovementTest;

TEST_F(JumpDuckFallTest, JumpsFortyFiveUnitsOnceWhileTheButtonIsHeld) {
  PlaceMover({0, 0, kStandingHeight});
  Command().buttons = IN_JUMP;
  // sqrt(72000) up, less half a frame of gravity (40) before the move and half after.
  RunFrames(1);
  EXPECT_NEAR(Mover().origin.z, kStandingHeight + 22.8328f, 1e-3);
  EXPECT_NEAR(Mover().velocity.z, 188.3282f, 1e-3);
  RunFrames(2);
  EXPECT_NEAR(Mover().origin.z, kStandingHeight + 44.4984f, 1e-3);  // the top of the jump
  RunFrames(17);
  EXPECT_NEAR(Mover().origin.z, kStandingHeight, 0.05);
  EXPECT_TRUE(Mover().flags & kOnGround);
  // Held all along: one jump, whose footstep on concrete plays at full volume.
  auto steps = SoundsStarting("player/pl_step");
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].volume, 1.0f);
  EXPECT_EQ(steps[0].channel, 4);
  Command().buttons = 0;
  RunFrames(1);
  Command().buttons = IN_JUMP;
  RunFrames(1);
  EXPECT_GT(Mover().origin.z, kStandingHeight + 20);
}

TEST_F(JumpDuckFallTest, LongJumpNeedsTheModuleDuckingAndSpeed) {
  struct Case {
    const char* slj;
    float forward, up;
  };
  // The long jump throws the player 560 ahead and sqrt(89600) up; a plain one keeps the 120
  // left after a frame of friction and goes sqrt(72000) up. Both lose 80 to gravity.
  const Case cases[] = {{"1", 560, 299.3326f - 80}, {"0", 120, 268.3282f - 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slj);
    Host().Client(1).physics[0] = 0;
    SetPhysicsKey("slj", c.slj);
    PlaceMover({0, 0, kStandingHeight}).velocity = Vec3{200, 0, 0};
    Mover().flags &= ~kDucking;
    Mover().in_duck = 0;
    Command().buttons = IN_DUCK;
    RunFrames(1);
    Command().buttons = IN_DUCK | IN_JUMP;
    RunFrames(1);
    EXPECT_NEAR(Mover().velocity.x, c.forward, 1e-3);
    EXPECT_NEAR(Mover().velocity.z, c.up, 1e-3);
    EXPECT_EQ(Mover().punchangle.x, c.slj[0] == '1' ? -5.0f : 0.0f);
    Command().buttons = 0;
    RunFrames(20);
  }
}

TEST_F(JumpDuckFallTest, DuckingLowersTheViewThenTheHull) {
  PlaceMover({0, 0, kStandingHeight});
  Command().buttons = IN_DUCK;
  // The view follows 28 - 34 x spline((1 - t) x 2.5) while more than 0.6 s are left.
  const float views[] = {28, 22.6875f, 11, -0.6875f};
  for (float view : views) {
    RunFrames(1);
    EXPECT_NEAR(Mover().view_ofs.z, view, 1e-3);
    EXPECT_FALSE(Mover().flags & kDucking);
  }
  RunFrames(1);
  EXPECT_EQ(Mover().view_ofs.z, 12);
  EXPECT_TRUE(Mover().flags & kDucking);
  EXPECT_EQ(Mover().origin.z, 18);  // the feet stay on the floor
  EXPECT_EQ(Mover().mins.z, -18);
}

TEST_F(JumpDuckFallTest, StandsUpOnlyWhereTheStandingHullFits) {
  for (bool low_ceiling : {false, true}) {
    SCOPED_TRACE(low_ceiling);
    Host().World().boxes.clear();
    AddFloor();
    PlaceMover({0, 0, kStandingHeight});
    Mover().flags &= ~kDucking;
    Command().buttons = IN_DUCK;
    RunFrames(5);
    ASSERT_TRUE(Mover().flags & kDucking);
    if (low_ceiling) AddBox({-100, -100, 60}, {100, 100, 80}, "ceiling");
    Command().buttons = 0;
    RunFrames(1);
    EXPECT_EQ((Mover().flags & kDucking) != 0, low_ceiling);
    EXPECT_EQ(Mover().origin.z, low_ceiling ? 18 : kStandingHeight);
    EXPECT_EQ(Mover().view_ofs.z, low_ceiling ? 12 : 28);
  }
}

TEST_F(JumpDuckFallTest, LandingPlaysAFootstepByFallSpeed) {
  struct Case {
    float speed;
    bool water;
    float volume;  // 0 for no landing step
    bool pain;
  };
  const Case cases[] = {{300, false, 0, false},
                        {350, false, 0.85f, false},
                        {580, false, 0.85f, false},
                        {600, false, 1.0f, true},
                        {600, true, 0.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " " << c.water);
    Host().World().water.clear();
    if (c.water) AddWater({-100, -100, 0}, {100, 100, 20});
    PlaceMover({0, 0, kStandingHeight + 10}, false).velocity = Vec3{0, 0, -c.speed};
    Mover().punchangle = Vec3{};
    ClearRecords();
    RunFrames(1);
    ASSERT_TRUE(Mover().flags & kOnGround);
    auto steps = SoundsStarting("player/pl_step");
    if (c.volume == 0) {
      EXPECT_TRUE(steps.empty());
    } else {
      ASSERT_EQ(steps.size(), 1u);
      EXPECT_FLOAT_EQ(steps[0].volume, c.volume);
      EXPECT_NEAR(Mover().punchangle.z, c.speed * 0.013f, 1e-4);
    }
    auto pain = SoundsStarting("player/pl_fallpain3.wav");
    EXPECT_EQ(pain.size(), c.pain ? 1u : 0u);
    if (c.pain) {
      EXPECT_EQ(pain[0].channel, 2);
    }
    EXPECT_EQ(Mover().fall_velocity, 0);
  }
}

}  // namespace
}  // namespace wf_test
