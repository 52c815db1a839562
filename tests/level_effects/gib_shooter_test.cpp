// Gib shooters: volleys of gibs and debris, their count, direction, bodies, materials and lives,
// repeatable shooters, the violence setting, and a volley that goes on after a restore.
#include "monsters/gib.h"
#include "tests/level_effects/effects_fixture.h"

namespace effects_test {
namespace {

// Describes gib models to the host, spawns shooters from map keys, and inspects the gibs that are
// in the game as a volley runs. A use starts the volley, each think throws one gib and counts
// down, and the shooter then removes itself or, if repeatable, stops until the next use. The
// models are described before the base fixture starts the map, and the violence setting is
// switched on after it. Gibs from earlier volleys stay in the count for as long as they exist.
class GibShooterTest : public EffectsFixture {
 protected:
  void StartMap() override {
    // The frame count is what a shooter takes as its number of bodies, so a shooter of this model
    // has a body of 6.
    AddGibModel("models/hgibs.mdl", 6);
    AddGibModel("models/germanygibs.mdl", 4);
    AddGibModel("models/rock.mdl", 1);
    AddGibModel("models/chunks.mdl", 5);
    EffectsFixture::StartMap();
    // Human gibs are thrown only while this is on. A test that wants it off sets it again before
    // it uses the shooter.
    SetCvar("violence_hgibs", "1");
  }
  void AddGibModel(const std::string& name, int frames) {
    host::ModelDescription model;
    model.name = name;
    model.frames = frames;
    AddModel(model);
  }
  // A snapshot of the moment: the pointers are good only while those gibs exist, so tests call
  // this again after running frames.
  std::vector<CGib*> Gibs() {
    std::vector<CGib*> gibs;
    // As casts without a check, and the class name is what makes the cast to CGib right.
    for (EntityVars* vars : AllOfClass("gib")) gibs.push_back(&As<CGib>(*vars));
    return gibs;
  }
};

TEST_F(GibShooterTest, ThrowsItsVolleyAtItsIntervalsAndRemovesItself) {
  // The middle of 0.95 to 1.05 is 1, so speed and life come out exactly as the keys give them.
  // With no variance and a yaw of 90 the whole speed lies along y.
  Random().SetFloatRule(0.95f, 1.05f, host::RandomMode::kMiddle);
  EntityVars& shooter = Spawn("gibshooter", {{"origin", "0 0 100"},
                                             {"angles", "0 90 0"},
                                             {"m_iGibs", "3"},
                                             {"delay", "0.5"},
                                             {"m_flVelocity", "200"},
                                             {"m_flVariance", "0"},
                                             {"m_flGibLife", "2"}});
  EXPECT_EQ(shooter.effects, kEffectNoDraw);
  EXPECT_EQ(shooter.body, 6);
  Use(shooter);
  RunFrames(1);
  auto gibs = Gibs();
  ASSERT_EQ(gibs.size(), 1u);
  EntityVars& gib = *gibs[0]->m_pVars;
  EXPECT_STREQ(Text(gib.model), "models/hgibs.mdl");
  EXPECT_NEAR(gib.velocity.x, 0, 0.01f);
  EXPECT_NEAR(gib.velocity.y, 200, 0.01f);  // and falling since
  // Of the six bodies of the human model, body 0 is left out, which leaves 1 to 5.
  EXPECT_GE(gib.body, 1);
  EXPECT_LE(gib.body, 5);
  EXPECT_EQ(gibs[0]->m_bloodColor, 247);
  // A life of 2 s is shorter than the wait before its first landing check.
  EXPECT_FLOAT_EQ(gibs[0]->m_lifeTime, 0);
  // The gib was thrown up to a frame ago, so a little less than its 2 s remains. The tolerance
  // accepts 1.79 to 2.01.
  EXPECT_NEAR(gib.nextthink - Time(), 2 - 0.1, 0.11);

  RunFor(0.3);
  EXPECT_EQ(Gibs().size(), 1u);
  // The second gib is due 0.5 s after the first, and the host runs its think in this last 0.1 s.
  RunFor(0.1);
  EXPECT_EQ(Gibs().size(), 2u);
  RunFor(0.5);
  EXPECT_EQ(Gibs().size(), 3u);
  // The last gib ends the volley, and the removal shows within two frames.
  RunFrames(2);
  EXPECT_FALSE(Exists(shooter));
}

TEST_F(GibShooterTest, ARepeatableShooterStopsAndThrowsAFullVolleyAgain) {
  EntityVars& shooter =
      Spawn("gibshooter", {{"m_iGibs", "2"}, {"spawnflags", "1"}, {"m_flVelocity", "100"}});
  Use(shooter);
  RunFor(1);
  EXPECT_EQ(Gibs().size(), 2u);
  ASSERT_TRUE(Exists(shooter));
  Use(shooter);
  RunFor(1);
  // The first two gibs are still there, so four in all means that the count was filled up again
  // for the second volley.
  EXPECT_EQ(Gibs().size(), 4u);
  EXPECT_TRUE(Exists(shooter));
}

TEST_F(GibShooterTest, WithoutViolenceTheCountRunsDownAndNothingIsThrown) {
  // StartMap switched the setting on, so it has to be switched off here, after the map has
  // started.
  SetCvar("violence_hgibs", "0");
  EntityVars& shooter = Spawn("gibshooter", {{"m_iGibs", "3"}});
  Use(shooter);
  RunFor(1);
  EXPECT_TRUE(Gibs().empty());
  // The thinks go on without throwing, so the shooter ends its volley and goes away as usual.
  EXPECT_FALSE(Exists(shooter));
}

// A gib is thrown before the count is tested, so a count of 0 still yields one.
TEST_F(GibShooterTest, AVolleyOfNoneThrowsOneAndEnds) {
  EntityVars& shooter = Spawn("gibshooter", {});
  Use(shooter);
  RunFor(2);
  EXPECT_EQ(Gibs().size(), 1u);
  EXPECT_FALSE(Exists(shooter));
}

TEST_F(GibShooterTest, DebrisShooterThrowsItsModelAsTheMaterialWithTheShootersLooks) {
  struct Case {
    const char* sounds;
    // Sounds 0 to 3 keep their number as the material, 4 becomes 8, and a value outside that
    // range, such as -1 or 7, becomes 9.
    int material;
  } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 8}, {"-1", 9}, {"7", 9}};
  for (const Case& c : cases) {
    EntityVars& shooter = Spawn("env_shooter", {{"shootmodel", "models/chunks.mdl"},
                                                {"shootsounds", c.sounds},
                                                {"m_iGibs", "1"},
                                                {"rendermode", "2"},
                                                {"renderamt", "150"},
                                                {"rendercolor", "10 20 30"},
                                                {"renderfx", "1"},
                                                {"scale", "2"},
                                                {"skin", "3"}});
    Use(shooter);
    RunFrames(1);
    auto gibs = Gibs();
    ASSERT_EQ(gibs.size(), 1u);
    CGib& gib = *gibs[0];
    EXPECT_EQ(gib.m_material, c.material) << c.sounds;
    EXPECT_EQ(gib.m_bloodColor, -1);
    EntityVars& g = *gib.m_pVars;
    EXPECT_STREQ(Text(g.model), "models/chunks.mdl");
    // Five bodies give 0 to 4. Unlike the human gibs, debris may use body 0.
    EXPECT_LE(g.body, 4);
    EXPECT_EQ(g.rendermode, 2);
    EXPECT_FLOAT_EQ(g.renderamt, 150);
    EXPECT_EQ(g.rendercolor, (Vec3{10, 20, 30}));
    EXPECT_EQ(g.renderfx, 1);
    EXPECT_FLOAT_EQ(g.scale, 2);
    EXPECT_EQ(g.skin, 3);
    // Frees the gib, so that the next case again finds exactly one.
    Host().FreeSlot(g.containing_slot);
  }
}

TEST_F(GibShooterTest, ASingleFrameModelAlwaysGivesBodyZero) {
  // The highest draw is the one that would go past the end: with one body the last valid index is
  // 0.
  Random().SetDefaultMode(host::RandomMode::kHighest);
  EntityVars& debris = Spawn("env_shooter", {{"shootmodel", "models/rock.mdl"}, {"m_iGibs", "3"}});
  Use(debris);
  RunFor(1);
  auto gibs = Gibs();
  ASSERT_EQ(gibs.size(), 3u);
  for (CGib* gib : gibs) EXPECT_EQ(gib->m_pVars->body, 0);
}

TEST_F(GibShooterTest, AHumanGibModelOfOneBodyIsReportedAndGivesBodyZero) {
  host::ModelDescription single;
  single.name = "models/hgibs.mdl";
  single.frames = 1;
  // Describes the model anew under the same name before the shooter spawns and takes its body
  // count from it.
  Host().AddModel(single);
  EntityVars& shooter = Spawn("gibshooter", {{"m_iGibs", "1"}});
  Use(shooter);
  RunFrames(1);
  auto gibs = Gibs();
  ASSERT_EQ(gibs.size(), 1u);
  EXPECT_EQ(gibs[0]->m_pVars->body, 0);
  EXPECT_TRUE(ConsoleHas("GibShooter Body is <= 1!\n", 2));
}

TEST_F(GibShooterTest, AVolleyGoesOnAfterARestore) {
  EntityVars& shooter = Spawn("gibshooter", {{"m_iGibs", "4"}, {"delay", "0.5"}});
  Use(shooter);
  RunFor(0.3);
  SaveAndRestore();
  // One gib was thrown before the save. The other three need about 1.5 s at 0.5 s apart, so 2 s is
  // enough.
  RunFor(2);
  // Gibs are never saved: the three thrown after the restore remain.
  EXPECT_EQ(Gibs().size(), 3u);
  EXPECT_EQ(FindClass("gibshooter"), nullptr);
}

TEST_F(GibShooterTest, ADebrisVolleyKeepsItsModelAndMaterialAfterARestore) {
  Spawn("env_shooter", {{"shootmodel", "models/chunks.mdl"},
                        {"shootsounds", "4"},
                        {"m_iGibs", "3"},
                        {"delay", "0.5"},
                        {"targetname", "debris"}});
  Use(*Find("debris"));
  RunFor(0.3);
  SaveAndRestore();
  RunFor(2);
  auto gibs = Gibs();
  // One of the three was thrown before the save and is not restored, which leaves two.
  ASSERT_EQ(gibs.size(), 2u);
  for (CGib* gib : gibs) {
    // Sounds 4 maps to material 8, and the mapping has to hold for gibs thrown after the restore.
    EXPECT_EQ(gib->m_material, 8);
    EXPECT_STREQ(Text(gib->m_pVars->model), "models/chunks.mdl");
  }
  EXPECT_EQ(Find("debris"), nullptr);
}

class LowViolenceGibShooterTest : public GibShooterTest {
 protected:
  // Given with the map's cvars, so that the setting is in force before a shooter picks and
  // precaches its model.
  wf_test::Keys MapCvars() override { return {{"sv_language", "1"}}; }
};

TEST_F(LowViolenceGibShooterTest, ThrowsTheModelItPrecached) {
  EntityVars& shooter = Spawn("gibshooter", {{"m_iGibs", "1"}});
  // The four frames of the other model, where the default one has six.
  EXPECT_EQ(shooter.body, 4);
  Use(shooter);
  RunFrames(1);
  auto gibs = Gibs();
  ASSERT_EQ(gibs.size(), 1u);
  EXPECT_STREQ(Text(gibs[0]->m_pVars->model), "models/germanygibs.mdl");
}

}  // namespace
}  // namespace effects_test
