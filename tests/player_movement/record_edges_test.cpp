// Edges of the movement that a world of boxes cannot show, on a record of the test's own: a
// ground plane of exactly 0.7, a full touch list, values that are not numbers, and the stuck
// nudges with their pace.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <memory>

#include "player/movement/mover.h"
#include "tests/player_movement/bare_record.h"

namespace wf_test {
namespace {

class RecordEdgesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<BareWorld>();
    SetUpBareWorld(*world_);
    movement::BuildStuckTable();
  }
  PlayerMove& Record() { return world_->record; }
  std::unique_ptr<BareWorld> world_;
};

TEST_F(RecordEdgesTest, APlaneOfSevenTenthsIsStillGround) {
  for (auto [normal_z, ground] : {std::pair{0.7f, 0}, std::pair{0.69f, -1}}) {
    world_->floor_normal_z = normal_z;
    Record().origin = Vec3{0, 0, 37};
    movement::Mover(Record()).CategorizePosition();
    EXPECT_EQ(Record().on_ground, ground) << normal_z;
  }
}

TEST_F(RecordEdgesTest, TheTouchListKeepsSixHundredDistinctEntities) {
  movement::Mover mover(Record());
  MoveTrace trace;
  for (int entity = 1; entity <= 601; ++entity) {
    trace.entity = entity;
    mover.AddToTouched(trace, Vec3{1, 2, 3});
    if (entity <= 600) mover.AddToTouched(trace, Vec3{});  // listed once only
  }
  EXPECT_EQ(Record().num_touch, 600);
  EXPECT_EQ(Record().touch[599].entity, 600);
  EXPECT_EQ(Record().touch[0].delta_velocity, (Vec3{1, 2, 3}));
  EXPECT_EQ(world_->printed, "Too many entities were touched!\n");
}

TEST_F(RecordEdgesTest, ValuesThatAreNotNumbersAreResetAndReported) {
  Record().velocity = Vec3{std::numeric_limits<float>::quiet_NaN(), 0, 0};
  Record().origin = Vec3{0, std::numeric_limits<float>::infinity(), 36};
  movement::Mover(Record()).CheckVelocity();
  EXPECT_EQ(Record().velocity, Vec3{});
  EXPECT_EQ(Record().origin, (Vec3{0, 0, 36}));
  EXPECT_EQ(world_->printed, "PM  Got a NaN velocity 0\nPM  Got a NaN origin on 1\n");
}

TEST_F(RecordEdgesTest, StuckChecksRunAtMostEveryFiftiethOfASecondAndSmallNudgesMoveNothing) {
  world_->now = 5000;
  movement::Mover mover(Record());
  EXPECT_FALSE(mover.CheckStuck());  // free: the nudge counter starts again

  // Stuck wherever the origin lies, free anywhere else: the second nudge (0, 0, 0.125) frees
  // the player but leaves it in place.
  world_->free_at = [](Vec3 point) { return !(point == Vec3{0, 0, 36}); };
  world_->now = 5001;
  EXPECT_TRUE(mover.CheckStuck());  // the first nudge is (0, 0, 0)
  world_->now = 5001.02;
  EXPECT_TRUE(mover.CheckStuck());  // too soon: not even touched
  EXPECT_EQ(world_->stuck_touches, 1);
  world_->now = 5001.1;
  EXPECT_FALSE(mover.CheckStuck());
  EXPECT_EQ(world_->stuck_touches, 2);
  EXPECT_EQ(Record().origin, (Vec3{0, 0, 36}));

  // Free only 2 back, 2 left and 1 up: the 35th nudge, which moves the player there.
  world_->free_at = [](Vec3 point) { return point.x <= -2 && point.y <= -2 && point.z >= 37; };
  int checks = 0;
  for (bool stuck = true; stuck && checks < 100; ++checks) {
    world_->now += 0.1;
    stuck = mover.CheckStuck();
  }
  EXPECT_EQ(checks, 35);
  EXPECT_EQ(Record().origin, (Vec3{-2, -2, 37}));
}

}  // namespace
}  // namespace wf_test
