// Walking: the speed limit, friction and ledges, sliding along walls, climbing steps, when the
// player counts as on the ground, the move types the driver refuses and the velocity limits.
#include "tests/player_movement/movement_fixture.h"

namespace wf_test {
namespace {

using WalkingTest = MovementTest;

TEST_F(WalkingTest, CommandSpeedIsCutToTheLimitOnEveryAxisTogether) {
  struct Case {
    float forward, side;
    Vec3 velocity;  // after 0.1 s from standing: accelerate 10 reaches the wish at once
  };
  // 270 is the maximum; 300 forward and 400 to the right are 500, scaled by 0.54.
  const Case cases[] = {{400, 0, {270, 0, 0}}, {300, 400, {162, -216, 0}}, {100, 0, {100, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forward);
    PlaceMover({0, 0, kStandingHeight}).velocity = Vec3{};
    Command().forward_move = c.forward;
    Command().side_move = c.side;
    RunFrames(1);
    EXPECT_NEAR(Mover().velocity.x, c.velocity.x, 1e-3);
    EXPECT_NEAR(Mover().velocity.y, c.velocity.y, 1e-3);
    EXPECT_NEAR(Mover().origin.x, c.velocity.x * 0.1f, 1e-3);
    EXPECT_EQ(Mover().origin.z, kStandingHeight);
    EXPECT_TRUE(Mover().flags & kOnGround);
  }
}

TEST_F(WalkingTest, KeepsWalkingAtTwoHundredSeventyAgainstFriction) {
  PlaceMover({0, 0, kStandingHeight});
  Command().forward_move = 270;
  RunFrames(4);
  // Friction takes 270 x 4 x 0.1 = 108 each frame; acceleration gives it back.
  EXPECT_FLOAT_EQ(Mover().velocity.x, 270);
  EXPECT_FLOAT_EQ(Mover().origin.x, 108);
}

TEST_F(WalkingTest, FrictionStopsHarderAtALedgeAndNeverBelowTheStopSpeed) {
  Host().World().boxes.clear();
  AddBox({-1000, -1000, -16}, {100, 1000, 0});
  struct Case {
    float x, speed, kept;
  };
  const Case cases[] = {
      {0, 100, 60},    // drop 100 x 4 x 0.1
      {105, 100, 20},  // nothing 34 below a point 16 ahead: friction 4 x edge friction 2
      {0, 50, 10},     // the drop is figured from the stop speed of 100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    PlaceMover({c.x, 0, kStandingHeight}).velocity = Vec3{c.speed, 0, 0};
    RunFrames(1);
    EXPECT_FLOAT_EQ(Mover().velocity.x, c.kept);
    EXPECT_FLOAT_EQ(Mover().origin.x, c.x + c.kept * 0.1f);
  }
}

TEST_F(WalkingTest, SlidesAlongAWallItRunsInto) {
  SetCvar("sv_friction", "0");
  AddBox({100, -1000, 0}, {116, 1000, 200}, "wall");
  PlaceMover({80, 0, kStandingHeight}).velocity = Vec3{200, 100, 0};
  RunFrames(1);
  // A fifth of the way the box meets the wall; the rest of the frame goes along it.
  EXPECT_NEAR(Mover().origin.x, 84, 0.05);
  EXPECT_NEAR(Mover().origin.y, 10, 1e-3);
  EXPECT_NEAR(Mover().origin.z, kStandingHeight, 0.05);
  EXPECT_EQ(Mover().velocity, (Vec3{0, 100, 0}));
}

TEST_F(WalkingTest, ClimbsAStepOnlyFromTheGroundAndOnlyAsHighAsTheStepSize) {
  SetCvar("sv_friction", "0");
  struct Case {
    bool on_ground;
    float step;
    float x, z;
  };
  const Case cases[] = {
      {true, 16, 100, 52},               // up 18, across, down onto the step
      {false, 16, 80, kStandingHeight},  // blocked this command: no slide, no step
      {true, 20, 84, kStandingHeight},   // higher than the step size of 18
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.on_ground << " " << c.step);
    Host().World().boxes.clear();
    AddFloor();
    AddBox({100, -1000, 0}, {300, 1000, c.step}, "step");
    PlaceMover({80, 0, kStandingHeight}, c.on_ground).velocity = Vec3{200, 0, 0};
    RunFrames(1);
    EXPECT_NEAR(Mover().origin.x, c.x, 0.05);
    EXPECT_NEAR(Mover().origin.z, c.z, 0.05);
  }
}

TEST_F(WalkingTest, RisingFasterThan180IsNeverOnTheGround) {
  const std::pair<float, bool> cases[] = {{200, false}, {180, true}};
  for (auto [rise, grounded] : cases) {
    SCOPED_TRACE(rise);
    PlaceMover({0, 0, kStandingHeight}).velocity = Vec3{0, 0, rise};
    RunFrames(1);
    EXPECT_EQ((Mover().flags & kOnGround) != 0, grounded);
  }
}

TEST_F(WalkingTest, OtherMoveTypesWalkWhileAliveAndAreRefusedWhenDead) {
  SetCvar("developer", "1");
  for (int type : {1, 2, 4, 7, 9}) {
    SCOPED_TRACE(type);
    ClearRecords();
    EntityVars& vars = PlaceMover({0, 0, kStandingHeight});
    vars.movetype = type;
    vars.velocity = Vec3{100, 0, 0};
    RunFrames(1);
    EXPECT_EQ(Mover().movetype, 3);
    EXPECT_FLOAT_EQ(Mover().origin.x, 6);

    PlaceMover({0, 0, kStandingHeight}).movetype = type;
    Mover().health = 0;
    Mover().velocity = Vec3{100, 0, 0};
    RunFrames(1);
    EXPECT_TRUE(
        ConsoleHas("Bogus pmove player movetype " + std::to_string(type) + " on (1) 0=cl 1=sv\n"));
    EXPECT_FLOAT_EQ(Mover().origin.x, 0);
  }
}

TEST_F(WalkingTest, VelocityAboveTheMaximumIsCutAndReported) {
  SetCvar("developer", "1");
  struct Case {
    float speed, kept;
    const char* report;
  };
  const Case cases[] = {{2000, 2000, nullptr},
                        {2500, 2000, "PM  Got a velocity too high on 0\n"},
                        {-2500, -2000, "PM  Got a velocity too low on 0\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    ClearRecords();
    PlaceMover({0, 0, 1000}, false).velocity = Vec3{c.speed, 0, 0};
    RunFrames(1);
    EXPECT_FLOAT_EQ(Mover().velocity.x, c.kept);
    EXPECT_EQ(ConsoleHas("PM  Got a velocity"), c.report != nullptr);
    if (c.report) {
      EXPECT_TRUE(ConsoleHas(c.report));
    }
  }
}

}  // namespace
}  // namespace wf_test
