// Explosions: the fireball and smoke payloads, the lift off the floor, blast damage, spark
// showers, repeatable explosions and the one-call helper.
#include "entity/temp_entity.h"
#include "level/brushes/effect_links.h"
#include "tests/level_effects/effects_fixture.h"

namespace effects_test {
namespace {

// Spawns an env_explosion from map keys, uses it, and reads back the temporary effects sent to the
// clients. An explosion runs in two stages: the use sends the fireball, decal, damage and sparks
// at once, and a later think sends the smoke and then removes the entity unless it is repeatable.
// Effects pile up in the records until ClearRecords, so a count covers what was sent since the
// last clearing. Rules for random draws have to be set before the use that makes the draws.
class ExplosionTest : public EffectsFixture {
 protected:
  EntityVars& Explosion(const std::string& origin, const std::string& magnitude,
                        const std::string& flags = "0") {
    return Spawn("env_explosion", {{"origin", origin},
                                   {"iMagnitude", magnitude},
                                   {"spawnflags", flags},
                                   {"targetname", "boom"}});
  }
};

TEST_F(ExplosionTest, BlowsUpWithAFireballThenSmokesAndGoes) {
  // It starts 10 above the floor at z = 0, and the lift is measured from the floor: the height
  // becomes 45.6, not 10 + 45.6.
  EntityVars& boom = Explosion("0 0 10", "100");
  EXPECT_EQ(boom.effects, kEffectNoDraw);
  ClearRecords();
  Use(boom);
  // Lifted off the floor by (100 - 24) x 0.6 along its normal.
  EXPECT_NEAR(boom.origin.z, 45.6f, 0.05f);
  auto fireballs = TempEffects(kTeExplosion);
  ASSERT_EQ(fireballs.size(), 1u);
  // The fields after the position are the sprite, the scale, the frame rate and the flags. The
  // scale is (100 - 50) x 0.6 = 30.
  EXPECT_EQ(fireballs[0],
            (std::vector<float>{kTeExplosion, 0, 0, boom.origin.z,
                                float(ModelIndex("sprites/zerogxplode.spr")), 30, 15, 0}));
  auto messages = MessagesOfType(kTempEntity);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].destination, 5);  // to those who can hear it, after the scorch
  auto decals = TempEffects(kTeWorldDecal);
  ASSERT_EQ(decals.size(), 1u);
  EXPECT_NEAR(decals[0][3], 0, 0.05f);  // on the floor
  // No random rule is set in this test, so either of the two scorch decals is right.
  EXPECT_TRUE(decals[0][4] == 11 || decals[0][4] == 12);

  // Copied now because the smoke has to appear at the height of the fireball, several frames
  // later.
  const float z = boom.origin.z;
  RunFor(0.2);
  EXPECT_TRUE(TempEffects(kTeSmoke).empty());
  RunFor(0.2);
  auto smoke = TempEffects(kTeSmoke);
  ASSERT_EQ(smoke.size(), 1u);
  EXPECT_EQ(smoke[0], (std::vector<float>{kTeSmoke, 0, 0, z,
                                          float(ModelIndex("sprites/steam1.spr")), 30, 12}));
  // The removal takes effect only after the think that sent the smoke, hence one more frame.
  RunFrames(1);
  EXPECT_FALSE(Exists(boom));
}

// The scale is (magnitude - 50) x 0.6 with a floor of 10. So 66 gives 9.6 and is raised to 10, 250
// gives 120, and a negative magnitude also ends at 10.
TEST_F(ExplosionTest, ScaleGrowsWithTheMagnitudeAboveFifty) {
  struct Case {
    const char* magnitude;
    int scale;
  } cases[] = {{"0", 10}, {"60", 10}, {"66", 10}, {"100", 30}, {"250", 120}, {"-40", 10}};
  for (const Case& c : cases) {
    EntityVars& boom = Explosion("0 0 100", c.magnitude, "8");
    // Cleared on each pass, so that the single fireball found belongs to this case.
    ClearRecords();
    Use(boom);
    auto fireballs = TempEffects(kTeExplosion);
    ASSERT_EQ(fireballs.size(), 1u);
    EXPECT_EQ(fireballs[0][5], float(c.scale)) << c.magnitude;
  }
}

TEST_F(ExplosionTest, FarAboveTheFloorItStaysWhereItIsAndDrawsNoDecal) {
  // At 50 the floor is out of reach. A lift would have put it at 45.6, and the fireball is sent
  // all the same.
  EntityVars& boom = Explosion("0 0 50", "100");
  ClearRecords();
  Use(boom);
  EXPECT_FLOAT_EQ(boom.origin.z, 50);
  EXPECT_TRUE(TempEffects(kTeWorldDecal).empty());
  EXPECT_EQ(TempEffects(kTeExplosion).size(), 1u);
}

TEST_F(ExplosionTest, BlastHurtsAroundItUnlessItIsHarmless) {
  EntityVars& near = Target("near", {100, 0, 0});
  EntityVars& far = Target("far", {400, 0, 0});
  EntityVars& boom = Explosion("0 0 50", "100");
  Use(boom);
  EXPECT_GT(Log(near).damage, 0);
  EXPECT_EQ(Log(near).damage_bits & 0x40, 0x40);
  // The entity still exists right after the use, since it waits to send its smoke.
  EXPECT_EQ(Log(near).last_inflictor, boom.containing_slot);
  EXPECT_EQ(Log(far).hits, 0);  // outside 2.5 x 100

  EntityVars& harmless = Explosion("0 0 50", "100", "1");
  // The log adds up over both explosions, so harmless means that the total does not change.
  float before = Log(near).damage;
  Use(harmless);
  EXPECT_FLOAT_EQ(Log(near).damage, before);
}

TEST_F(ExplosionTest, FlagsLeaveOutTheirParts) {
  // No fireball still sends the fireball, with scale 0; no smoke, no decal, no sparks, repeatable.
  Random().SetIntRule(0, 3, host::RandomMode::kHighest);
  // 62 is 2 + 4 + 8 + 16 + 32. Bit 1, which makes an explosion harmless, is left out.
  EntityVars& boom = Explosion("0 0 10", "100", "62");
  ClearRecords();
  Use(boom);
  auto fireballs = TempEffects(kTeExplosion);
  ASSERT_EQ(fireballs.size(), 1u);
  EXPECT_EQ(fireballs[0][5], 0);
  EXPECT_TRUE(TempEffects(kTeWorldDecal).empty());
  // The rule above forces the highest draw of sparks, so an empty list comes from the flag and not
  // from a draw of zero.
  EXPECT_TRUE(AllOfClass("spark_shower").empty());
  RunFor(1);
  EXPECT_TRUE(TempEffects(kTeSmoke).empty());
  // Repeatable: it stays, and a second use blows up where the first one moved it.
  ASSERT_TRUE(Exists(boom));
  float lifted = boom.origin.z;
  Use(boom);
  // The records were not cleared between the uses, so both fireballs are counted.
  EXPECT_EQ(TempEffects(kTeExplosion).size(), 2u);
  EXPECT_FLOAT_EQ(boom.origin.z, lifted);
}

TEST_F(ExplosionTest, SparkShowersFlyOutSparkAndDie) {
  // Fixed draws make the result exact: three showers, a speed of 200, no sideways spread and a
  // life of 1.5 s.
  Random().SetIntRule(0, 3, host::RandomMode::kHighest);
  Random().SetFloatRule(200, 300, host::RandomMode::kLowest);
  Random().SetFloatRule(-100, 100, host::RandomMode::kMiddle);
  Random().SetFloatRule(0.5f, 1.5f, host::RandomMode::kHighest);
  EntityVars& boom = Explosion("0 0 10", "100");
  Use(boom);
  auto showers = AllOfClass("spark_shower");
  ASSERT_EQ(showers.size(), 3u);
  EntityVars& shower = *showers[0];
  // Along the floor's normal at 200, plus 200 upward.
  EXPECT_VEC_NEAR(shower.velocity, (Vec3{0, 0, 400}), 0.01f);
  EXPECT_EQ(shower.movetype, 10);
  EXPECT_FLOAT_EQ(shower.gravity, 0.5f);
  EXPECT_EQ(shower.effects & kEffectNoDraw, kEffectNoDraw);
  EXPECT_EQ(shower.angles, Vec3{});
  EXPECT_FLOAT_EQ(shower.speed, 1.5f);
  EXPECT_EQ(Object(shower).Capabilities(), CAP_DONT_SAVE);
  ClearRecords();
  RunFor(0.55);
  // Each of the three showers has sent at least five sparks by now, about one every 0.1 s.
  EXPECT_GE(TempEffects(9).size(), 3u * 5);
  // 0.55 + 1.2 = 1.75 s, which is past the life of 1.5 s.
  RunFor(1.2);
  EXPECT_TRUE(AllOfClass("spark_shower").empty());
}

TEST_F(ExplosionTest, CreateExplosionMakesTheFullEffectWithOrWithoutDamage) {
  EntityVars& near = Target("near", {100, 0, 0});
  CreateExplosion({0, 0, 10}, {0, 90, 0}, nullptr, 5, false);
  // The helper hands nothing back, so the explosion is looked up by class while it waits for its
  // smoke.
  EntityVars* boom = FindClass("env_explosion");
  ASSERT_NE(boom, nullptr);
  // Read back from "  5": the lift off the floor is (5 - 24) x 0.6.
  EXPECT_NEAR(boom->origin.z, -11.4f, 0.05f);
  EXPECT_EQ(boom->angles, (Vec3{0, 90, 0}));
  EXPECT_EQ(TempEffects(kTeExplosion).size(), 1u);
  EXPECT_EQ(Log(near).hits, 0);
  CreateExplosion({0, 0, 50}, {}, near.containing_slot, 100, true);
  EXPECT_GT(Log(near).damage, 0);
  RunFor(1);
  // One smoke from each of the two calls, as nothing was cleared between them.
  EXPECT_EQ(TempEffects(kTeSmoke).size(), 2u);
  EXPECT_EQ(FindClass("env_explosion"), nullptr);
}

TEST_F(ExplosionTest, AnExplosionWaitingForItsSmokeGoesOnAfterARestore) {
  EntityVars& boom = Explosion("0 0 10", "100");
  Use(boom);
  SaveAndRestore();
  // Drops the records of the first stage, so that what is found next was sent after the restore.
  // The scale of 30 must have come through the save.
  ClearRecords();
  RunFor(0.5);
  auto smoke = TempEffects(kTeSmoke);
  ASSERT_EQ(smoke.size(), 1u);
  EXPECT_EQ(smoke[0][5], 30);
  EXPECT_EQ(FindClass("env_explosion"), nullptr);
}

}  // namespace
}  // namespace effects_test
