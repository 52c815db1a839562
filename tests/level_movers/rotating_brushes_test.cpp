// Rotating and pendulum brushes, the simple brush entities and the bubble emitter.
#include <algorithm>
#include <vector>

#include "tests/level_movers/level_fixture.h"

namespace level_test {
namespace {

// Centred on the origin, so a turn about the entity's own origin keeps the brush in its place.
const Box kWheelBrush{{-32, -32, -32}, {32, 32, 32}, ""};

class RotatingTest : public LevelFixture {
 protected:
  // Picks out, in the order they were played, the pitches of this sample's records whose flags are
  // exactly 192. Other records of the same sample, such as the one that first starts a fan or the
  // one with flags 32 at its end, stay out, so the list holds the ramp alone.
  std::vector<int> RampPitches(const std::string& sample) {
    std::vector<int> pitches;
    for (const host::SoundRecord& sound : Sounds()) {
      if (sound.sample == sample && sound.flags == 192) pitches.push_back(sound.pitch);
    }
    return pitches;
  }
};

TEST_F(RotatingTest, AFanSpeedsUpAndSlowsDownInStepsWithItsSound) {
  EntityVars& fan =
      Spawn("func_rotating",
            {{"speed", "100"}, {"fanfriction", "10"}, {"spawnflags", "16"}, {"sounds", "2"}},
            kWheelBrush);
  UseAs(fan, USE_TYPE_TOGGLE);
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(Sounds()[0].pitch, 30);
  // Each step comes 0.1 s after the last and adds a tenth of the top speed: six steps give 60, ten
  // give 100.
  RunFor(0.6);
  EXPECT_EQ(fan.avelocity.y, 60);
  RunFor(0.4);
  EXPECT_EQ(fan.avelocity, (Vec3{0, 100, 0}));
  const std::vector<int> up = RampPitches("fans/fan2.wav");
  ASSERT_EQ(up.size(), 10u);  // nine steps of the ramp, then full pitch
  for (std::size_t i = 1; i < up.size(); ++i) EXPECT_GT(up[i], up[i - 1]);
  // The pitch climbs from 30 to 100, so the first step, at a tenth of the speed, gives 30 + 70 *
  // 0.1 = 37.
  EXPECT_EQ(up.front(), 37);
  EXPECT_EQ(up.back(), 100);

  UseAs(fan, USE_TYPE_TOGGLE);
  // Ten steps down take 1 s; the extra 0.1 s leaves room for the stop and its single record with
  // flags 32.
  RunFor(1.1);
  EXPECT_EQ(fan.avelocity, Vec3{});
  EXPECT_EQ(CountSounds("fans/fan2.wav", 32), 1);
}

TEST_F(RotatingTest, OnlyANamedSoundReplacesThePreset) {
  struct Case {
    const char* message;
    const char* sample;
  } cases[] = {{"", "fans/fan3.wav"}, {"ambience/drone.wav", "ambience/drone.wav"}};
  for (const Case& c : cases) {
    EntityVars& fan = Spawn(
        "func_rotating", {{"speed", "100"}, {"sounds", "3"}, {"message", c.message}}, kWheelBrush);
    // An empty message has to count as none at all, so that the preset chosen by sounds still
    // applies.
    EXPECT_STREQ(Text(fan.noise3), c.sample) << c.message;
    // Drops what the previous case's fan played, else the first record below could belong to it.
    ClearRecords();
    UseAs(fan, USE_TYPE_TOGGLE);
    ASSERT_FALSE(Sounds().empty()) << c.message;
    EXPECT_EQ(Sounds()[0].sample, c.sample);
  }
}

TEST_F(RotatingTest, APlainBrushStartsAtOnceButStillSlowsDownAndHurtsByItsSpeed) {
  CBasePlayer& player = Join("Ann");
  EntityVars& wheel = Spawn("func_rotating", {{"speed", "200"}, {"spawnflags", "36"}}, kWheelBrush);
  UseAs(wheel, USE_TYPE_TOGGLE);
  // No frame has run since the use, so the full speed is there without a ramp.
  EXPECT_EQ(wheel.avelocity, (Vec3{0, 0, 200}));
  const float health = player.m_pVars->health;
  Touch(wheel, *player.m_pVars);
  // The damage is a tenth of the speed: 200 / 10 = 20.
  EXPECT_EQ(player.m_pVars->health, health - 20);
  UseAs(wheel, USE_TYPE_TOGGLE);
  RunFor(0.15);
  EXPECT_NEAR(wheel.avelocity.z, 0, 0.01f);  // friction 1: a single step
  // Saved while spinning, it starts its sound again after the restore.
  UseAs(wheel, USE_TYPE_TOGGLE);
  SaveAndRestore();
  ClearRecords();
  // The records were cleared after the restore, so a sound found now was not left over from the
  // first spin.
  RunFor(1.7);
  EXPECT_FALSE(Sounds().empty());
  EXPECT_EQ(Find("")->avelocity, (Vec3{}));  // the world does not spin
}

TEST_F(RotatingTest, APendulumSwingsAboutItsCentreAndDampedSettlesThere) {
  EntityVars& pendulum =
      Spawn("func_pendulum", {{"distance", "90"}, {"speed", "100"}, {"damp", "100"}}, kWheelBrush);
  UseAs(pendulum, USE_TYPE_TOGGLE);
  // The peak has to be sampled during the swing, since the resting angle says nothing about it.
  // From 0 with a distance of 90 the centre is 45: the swing must pass that, yet barely exceed 90.
  float highest = 0;
  for (int i = 0; i < 30; ++i) {
    RunFor(0.1);
    highest = std::max(highest, pendulum.angles.y);
  }
  EXPECT_GT(highest, 45);
  EXPECT_LT(highest, 95);
  RunFor(30);
  EXPECT_EQ(pendulum.angles, (Vec3{0, 45, 0}));
  EXPECT_EQ(pendulum.speed, 0);
  EXPECT_EQ(pendulum.avelocity, Vec3{});
}

TEST_F(RotatingTest, AnAutoReturnPendulumTurnsBackToItsStartAndStops) {
  EntityVars& pendulum = Spawn(
      "func_pendulum", {{"distance", "90"}, {"speed", "100"}, {"spawnflags", "16"}}, kWheelBrush);
  UseAs(pendulum, USE_TYPE_TOGGLE);
  RunFor(0.8);
  // Had the swing already stopped, the next use would start it instead of sending it back.
  ASSERT_NE(pendulum.speed, 0);
  UseAs(pendulum, USE_TYPE_TOGGLE);
  EXPECT_EQ(pendulum.avelocity, (Vec3{0, 100, 0}));
  RunFor(1.5);
  EXPECT_EQ(pendulum.angles, Vec3{});
  EXPECT_EQ(pendulum.speed, 0);
  // Without a distance it does nothing at all.
  EntityVars& idle = Spawn("func_pendulum", {{"speed", "100"}}, kWheelBrush);
  UseAs(idle, USE_TYPE_TOGGLE);
  RunFor(1);
  EXPECT_EQ(idle.angles, Vec3{});
}

class BrushModelTest : public LevelFixture {};

TEST_F(BrushModelTest, ConveyorEncodesItsSpeedInItsColourAndReversesOnUse) {
  EntityVars& belt = Spawn("func_conveyor", {{"speed", "-50"}}, kWheelBrush);
  // The speed is held in sixteenths, high byte in green and low byte in blue, with red set to 1
  // for a negative one: 50 * 16 = 800 = 3 * 256 + 32.
  EXPECT_EQ(belt.rendercolor, (Vec3{1, 3, 32}));
  EXPECT_TRUE(belt.flags & 0x4);
  UseAs(belt, USE_TYPE_TOGGLE);
  EXPECT_EQ(belt.rendercolor, (Vec3{0, 3, 32}));
  EntityVars& visual = Spawn("func_conveyor", {{"spawnflags", "3"}}, kWheelBrush);
  EXPECT_FALSE(visual.flags & 0x4);
  EXPECT_EQ(visual.solid, 0);
  EXPECT_EQ(visual.rendercolor, (Vec3{0, 6, 64}));  // 100 by default
}

TEST_F(BrushModelTest, WallsSwitchAndMonsterClipsHideUnlessTriggersAreShown) {
  EntityVars& wall = Spawn("func_wall", {}, kWheelBrush);
  EXPECT_TRUE(wall.flags & 0x2000000);
  UseAs(wall, USE_TYPE_ON);
  EXPECT_EQ(wall.frame, 1);
  UseAs(wall, USE_TYPE_ON);
  EXPECT_EQ(wall.frame, 1);

  EntityVars& toggle = Spawn("func_wall_toggle", {}, kWheelBrush);
  UseAs(toggle, USE_TYPE_ON);
  // The wall is present from the start, so ON changes nothing; the toggle after it is what hides
  // it.
  EXPECT_EQ(toggle.solid, 4);
  UseAs(toggle, USE_TYPE_TOGGLE);
  EXPECT_EQ(toggle.solid, 0);
  EXPECT_TRUE(toggle.effects & 0x80);
  EntityVars& off = Spawn("func_wall_toggle", {{"spawnflags", "1"}}, kWheelBrush);
  EXPECT_EQ(off.solid, 0);

  EntityVars& clip = Spawn("func_monsterclip", {}, kWheelBrush);
  EXPECT_EQ(clip.effects, 0x80);
  EXPECT_TRUE(clip.flags & 0x800000);
  SetCvar("showtriggers", "1");
  // The setting takes effect at spawn, so a second clip is needed to see it.
  EntityVars& shown = Spawn("func_monsterclip", {}, kWheelBrush);
  EXPECT_EQ(shown.effects, 0);

  EntityVars& illusion = Spawn("func_illusionary", {{"skin", "-3"}}, kWheelBrush);
  EXPECT_EQ(illusion.solid, 0);
  EXPECT_EQ(Object(illusion).Capabilities(), 0);
  EXPECT_NE(Object(Spawn("info_target", {{"targetname", "aim"}})).Capabilities(), -1);
}

TEST_F(BrushModelTest, BubblesBurstByTheirFrequency) {
  Spawn("env_bubbles", {{"frequency", "20"}, {"density", "3"}, {"current", "-300"}}, kWheelBrush);
  EntityVars& slow = Spawn("env_bubbles", {{"spawnflags", "1"}}, kWheelBrush);
  // The current of -300 is split into bytes, 300 = 1 * 256 + 44, and its sign sits in blue, unlike
  // the conveyor's, which sits in red.
  EXPECT_EQ(FindClass("env_bubbles")->rendercolor, (Vec3{1, 44, 1}));
  RunFor(2.05);
  EXPECT_EQ(MessagesOfType(23).size(), 1u);
  RunFor(2.0);
  // The first burst comes 2 s after the spawn; those at 2.5, 3, 3.5 and 4 s make five by 4.05 s.
  EXPECT_EQ(MessagesOfType(23).size(), 5u);  // every 0.5 s
  UseAs(slow, USE_TYPE_ON);
  RunFor(0.15);
  // Taken once the slow emitter's first burst is over, so the next 2.5 s hold five bursts of the
  // fast one and one of the slow one.
  const std::size_t after_start = MessagesOfType(23).size();
  RunFor(2.5);
  // The slow one burst once on being switched on and once 2.5 s later.
  EXPECT_EQ(MessagesOfType(23).size(), after_start + 5 + 1);
}

}  // namespace
}  // namespace level_test
