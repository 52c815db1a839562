// The trigger camera: it takes the view of the first player, follows its path and gives the
// view back when its wait is over, firing its target, which is also what it looks at.
#include <gtest/gtest.h>

#include "tests/level_triggers/level_fixture.h"

namespace {

using level_test::Uses;

constexpr int kFlagFrozen = 0x1000;

class CameraTest : public level_test::LevelFixture {
 protected:
  EntityVars& Camera(const wf_test::Keys& extra = {}) {
    Spawn("test_target", {{"targetname", "subject"}, {"origin", "400 0 36"}});
    wf_test::Keys keys = {
        {"targetname", "cam"}, {"target", "subject"}, {"wait", "2"}, {"origin", "0 0 100"}};
    keys.insert(keys.end(), extra.begin(), extra.end());
    return Spawn("trigger_camera", keys);
  }
  bool ViewIs(int client, int entity) {
    return CallsHave("SetView " + std::to_string(client) + " " + std::to_string(entity));
  }
};

TEST_F(CameraTest, UsedByARelayItTakesTheFirstPlayersViewAndGivesItBack) {
  CBasePlayer& alice = Join("alice");
  EntityVars& camera = Camera({{"spawnflags", "4"}});
  EntityVars& relay = Spawn("trigger_relay", {{"target", "cam"}, {"triggerstate", "2"}});
  Use(relay);
  EXPECT_TRUE(ViewIs(1, Index(camera)));
  EXPECT_NE(alice.m_pVars->flags & kFlagFrozen, 0);
  RunFor(1.0);
  EXPECT_NEAR(camera.angles.y, 0, 1);  // turned toward the subject, along x
  EXPECT_TRUE(UsesOf("subject").empty());
  RunFor(1.5);
  EXPECT_TRUE(ViewIs(1, 1));
  EXPECT_EQ(alice.m_pVars->flags & kFlagFrozen, 0);
  ASSERT_EQ(UsesOf("subject").size(), 1u);
  EXPECT_EQ(UsesOf("subject")[0].activator, Index(camera));
}

TEST_F(CameraTest, ASecondUseEndsTheSceneAtTheNextThink) {
  Join("alice");
  EntityVars& camera = Camera({{"wait", "10"}});
  Use(camera);
  RunFor(0.3);
  Use(camera);
  RunFor(0.2);
  EXPECT_EQ(UsesOf("subject").size(), 1u);
  EXPECT_TRUE(ViewIs(1, 1));
}

TEST_F(CameraTest, WithNoPlayerTheCameraStaysOff) {
  EntityVars& camera = Camera();
  Use(camera);
  RunFor(3.0);
  EXPECT_FALSE(CallsHave("SetView"));
  EXPECT_TRUE(UsesOf("subject").empty());
}

TEST_F(CameraTest, ADeadPlayerIsNotGivenTheViewBack) {
  CBasePlayer& alice = Join("alice");
  EntityVars& camera = Camera({{"spawnflags", "4"}});
  Use(camera, alice.m_pVars);
  alice.m_pVars->health = 0;
  alice.m_pVars->deadflag = 2;
  RunFor(2.5);
  EXPECT_EQ(UsesOf("subject").size(), 1u);
  EXPECT_FALSE(ViewIs(1, 1));
}

TEST_F(CameraTest, ItSlowsToAStopAtEachCornerAndSpeedsUpAgain) {
  Join("alice");
  // The first corner is where it starts; heading for the next it brakes for that one's wait.
  Spawn("path_corner", {{"targetname", "c1"}, {"origin", "0 0 100"}, {"target", "c2"}});
  Spawn("path_corner",
        {{"targetname", "c2"}, {"origin", "300 0 100"}, {"speed", "200"}, {"wait", "1"}});
  EntityVars& camera = Camera({{"moveto", "c1"}, {"speed", "100"}, {"wait", "6"}});
  Use(camera);
  RunFor(0.5);
  EXPECT_LT(camera.speed, 100);
  RunFor(2.0);
  EXPECT_GT(camera.speed, 100);  // toward the second corner's speed
  EXPECT_GT(camera.origin.x, 10);
}

}  // namespace
