// Beams and lightning: strike payloads by kind of end, restrikes, strike uses, persistent beams
// that switch and hurt, random zaps, bad names, and going on after a restore.
#include "entity/beam.h"
#include "entity/temp_entity.h"
#include "tests/level_effects/effects_fixture.h"

namespace effects_test {
namespace {

// Spawns beams between named ends and checks what the clients are sent and what a target in the
// way suffers. A beam works in one of two ways: with a life or as a ring it strikes, sending a
// temporary effect each time, and otherwise it is persistent, an entity the clients draw while it
// is on. Ends are found by name, and whether they are points or entities with a model decides the
// kind of beam. Persistent beams find their ends when the server is activated, so those tests
// spawn everything first and then call ActivateServer.
class LightningTest : public EffectsFixture {
 protected:
  // A landmark has no model, so a beam takes it as a fixed point and sends its position instead of
  // an entity index.
  EntityVars& Point(const std::string& name, const std::string& origin) {
    return Spawn("info_landmark", {{"targetname", name}, {"origin", origin}});
  }
  // An entity with a model: not a point, for a beam.
  EntityVars& Thing(const std::string& name, const std::string& origin) {
    return Spawn("env_sprite",
                 {{"model", "sprites/glow01.spr"}, {"origin", origin}, {"targetname", name}});
  }
  EntityVars& Beam(Keys keys) {
    keys.insert(keys.begin(), {{"texture", "sprites/lgtning.spr"},
                               {"BoltWidth", "20"},
                               {"NoiseAmplitude", "30"},
                               {"TextureScroll", "35"},
                               {"framestart", "2"},
                               {"framerate", "10.7"},
                               {"rendercolor", "255 128 64"},
                               {"renderamt", "200"}});
    return Spawn("env_beam", keys);
  }
  // The fields that end each beam effect, matching the keys in Beam: sprite, first frame, frame
  // rate (10.7 cut to 10), life in tenths of a second, width, noise, colour, brightness and scroll
  // speed. A life of 0.5 is sent as 5.
  std::vector<float> Tail(float life_tenths) {
    return {float(ModelIndex("sprites/lgtning.spr")),
            2,
            10,
            life_tenths,
            20,
            30,
            255,
            128,
            64,
            200,
            35};
  }
  static std::vector<float> Join(std::vector<float> head, const std::vector<float>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  }
};

TEST_F(LightningTest, StrikesBetweenAnEntityAndAPointWithTheFullPayloadAndRestrikes) {
  Point("a", "0 0 100");
  EntityVars& thing = Thing("b", "50 0 100");
  Beam({{"LightningStart", "a"}, {"LightningEnd", "b"}, {"life", "0.5"}, {"StrikeTime", "1"}});
  // An unnamed beam starts by itself. Its first strike falls between 0.85 and 0.95 s after the
  // spawn.
  RunFor(0.85);
  EXPECT_TRUE(TempEffects(kTeBeamEntityPoint).empty());
  RunFor(0.1);
  auto strikes = TempEffects(kTeBeamEntityPoint);
  ASSERT_EQ(strikes.size(), 1u);
  // The point goes to the end: from the entity to the point.
  EXPECT_EQ(strikes[0], Join({kTeBeamEntityPoint, float(Index(thing)), 0, 0, 100}, Tail(5)));
  EXPECT_EQ(MessagesOfType(kTempEntity).front().destination, 0);
  RunFor(1.35);  // the next after life + pause = 1.5 s
  EXPECT_EQ(TempEffects(kTeBeamEntityPoint).size(), 1u);
  RunFor(0.1);
  EXPECT_EQ(TempEffects(kTeBeamEntityPoint).size(), 2u);
}

TEST_F(LightningTest, TheKindOfStrikeFollowsTheKindsOfItsEnds) {
  Point("p1", "0 0 100");
  Point("p2", "0 64 100");
  EntityVars& e1 = Thing("e1", "64 0 100");
  EntityVars& e2 = Thing("e2", "64 64 100");
  // A pause of 100 s keeps the second strike out of the test.
  const Keys once{{"life", "0.1"}, {"StrikeTime", "100"}};
  Beam({{"LightningStart", "p1"}, {"LightningEnd", "p2"}, once[0], once[1]});
  Beam({{"LightningStart", "e1"}, {"LightningEnd", "e2"}, once[0], once[1]});
  // A ring never makes a persistent beam; with a life of 0 it strikes once.
  Beam({{"LightningStart", "e1"}, {"LightningEnd", "e2"}, {"life", "0"}, {"spawnflags", "8"}});
  Beam({{"LightningStart", "e1"}, {"LightningEnd", "p2"}, {"life", "0"}, {"spawnflags", "8"}});
  RunFor(1.05);
  // One beam for each case: two points, two entities, a ring between entities, and a ring with a
  // point at one end. Each kind has its own code, so the strikes can be told apart.
  auto points = TempEffects(kTeBeamPoints);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0], Join({kTeBeamPoints, 0, 0, 100, 0, 64, 100}, Tail(1)));
  auto entities = TempEffects(kTeBeamEntities);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(entities[0], Join({kTeBeamEntities, float(Index(e1)), float(Index(e2))}, Tail(1)));
  auto rings = TempEffects(kTeBeamRing);
  ASSERT_EQ(rings.size(), 1u);  // a ring to a point draws nothing
  EXPECT_EQ(rings[0], Join({kTeBeamRing, float(Index(e1)), float(Index(e2))}, Tail(0)));
  // The ring with a point does not fall back to a beam from an entity to a point.
  EXPECT_TRUE(TempEffects(kTeBeamEntityPoint).empty());
  RunFor(3);
  // With a life of 0 no second strike follows, even 3 s later.
  EXPECT_EQ(TempEffects(kTeBeamRing).size(), 1u);
}

TEST_F(LightningTest, AStrikeDoesItsDamageOnceWhateverTheTimeSinceTheLast) {
  Point("a", "0 0 36");
  Point("b", "200 0 36");
  EntityVars& victim = Target("victim", {100, 0, 0});
  Beam({{"LightningStart", "a"},
        {"LightningEnd", "b"},
        {"life", "0.2"},
        {"StrikeTime", "2.8"},
        {"damage", "25"}});
  RunFor(1.05);
  // A strike deals the whole 25, not 25 a second.
  EXPECT_FLOAT_EQ(Log(victim).damage, 25);
  EXPECT_EQ(Log(victim).damage_bits, 0x400);
  RunFor(3);
  // The strikes are 0.2 + 2.8 = 3 s apart, so exactly one more has fallen: 2 x 25 = 50.
  EXPECT_FLOAT_EQ(Log(victim).damage, 50);
}

TEST_F(LightningTest, AStrikeUseStartsStrikesOnceUnlessItMayBeRepeated) {
  Point("a", "0 0 100");
  Point("b", "0 64 100");
  EntityVars& once = Beam({{"targetname", "once"},
                           {"LightningStart", "a"},
                           {"LightningEnd", "b"},
                           {"life", "0.5"},
                           {"StrikeTime", "0.5"}});
  RunFor(2);
  // A named beam waits for its use, where an unnamed one would have struck by now.
  EXPECT_TRUE(TempEffects(kTeBeamPoints).empty());
  Use(once);
  RunFor(0.15);
  EXPECT_EQ(TempEffects(kTeBeamPoints).size(), 1u);
  Use(once);  // the use went with the first
  RunFor(1.05);
  // Had the second use switched the beam off, the strike due after 0.5 + 0.5 = 1 s would be
  // missing.
  EXPECT_EQ(TempEffects(kTeBeamPoints).size(), 2u);

  EntityVars& toggle = Beam({{"targetname", "toggle"},
                             {"LightningStart", "a"},
                             {"LightningEnd", "b"},
                             {"life", "0.5"},
                             {"StrikeTime", "0.5"},
                             {"spawnflags", "2"}});
  // The first beam is still striking, and its strikes would be counted with those of the toggled
  // one.
  Host().FreeSlot(once.containing_slot);
  ClearRecords();
  Use(toggle);
  RunFor(0.15);
  Use(toggle);  // and off again
  RunFor(3);
  EXPECT_EQ(TempEffects(kTeBeamPoints).size(), 1u);
  // Switched off, it has no think pending, so no strike is left over from before the second use.
  EXPECT_FLOAT_EQ(toggle.nextthink, 0);
}

TEST_F(LightningTest, AnUnknownStartWithNoEndIsReportedAtEveryStrike) {
  Beam({{"LightningStart", "nobody"}, {"life", "0.5"}, {"StrikeTime", "0.5"}});
  RunFor(2.05);
  std::string text = ConsoleText(1);
  int count = 0;
  // Each search begins one character past the last match, so that a message is counted once.
  for (std::size_t at = text.find("env_beam: unknown entity \"nobody\"\n"); at != std::string::npos;
       at = text.find("env_beam: unknown entity", at + 1)) {
    ++count;
  }
  // Strikes come at about 1 s and 2 s, and each looks the name up again and reports it.
  EXPECT_EQ(count, 2);
}

TEST_F(LightningTest, RandomStrikesZapFromTheirSourceToWhatIsWithinReach) {
  // The room's longest diagonal is about 346, less than the reach of 400, so a zap can meet a wall
  // in whatever direction it is drawn.
  AddRoom({-100, -100, 0}, {100, 100, 200});
  Point("source", "0 0 100");
  // With no start named, this one zaps around its own origin. The second beam zaps from its named
  // source.
  Beam({{"origin", "0 0 100"}, {"Radius", "400"}, {"life", "0.1"}, {"StrikeTime", "100"}});
  Beam({{"LightningStart", "source"},
        {"Radius", "400"},
        {"life", "0.1"},
        {"StrikeTime", "100"},
        {"spawnflags", "16"}});
  RunFor(1.05);
  auto zaps = TempEffects(kTeBeamPoints);
  ASSERT_EQ(zaps.size(), 2u);
  for (const auto& zap : zaps) {
    // The code, two positions of three numbers and the 11 of the tail: 1 + 6 + 11 = 18.
    ASSERT_EQ(zap.size(), 18u);
    Vec3 from{zap[1], zap[2], zap[3]};
    Vec3 to{zap[4], zap[5], zap[6]};
    // The ends are drawn at random, so only the length can be checked: from 40, a tenth of the
    // radius, up to the radius itself.
    EXPECT_GE((to - from).Length(), 40);
    EXPECT_LE((to - from).Length(), 400);
    EXPECT_EQ(std::vector<float>(zap.begin() + 7, zap.end()), Tail(1));
  }
  // The zap from the named source starts there and sparks at its start.
  bool from_source = false;
  // The test does not depend on which of the two beams zapped first.
  for (const auto& zap : zaps) from_source |= Vec3{zap[1], zap[2], zap[3]} == Vec3{0, 0, 100};
  EXPECT_TRUE(from_source);
  // Only the second beam has the spawnflag for sparks, so there is one burst for two zaps.
  EXPECT_EQ(TempEffects(kTeSparks).size(), 1u);
}

TEST_F(LightningTest, APersistentBeamSwitchesAndHurtsPerSecondWithANewClockEachTime) {
  Point("a", "0 0 36");
  Point("b", "200 0 36");
  EntityVars& victim = Target("victim", {100, 0, 0});
  EntityVars& beam = Beam({{"targetname", "beam"},
                           {"LightningStart", "a"},
                           {"LightningEnd", "b"},
                           {"damage", "100"},
                           {"spawnflags", "128"}});
  // Finds the ends by name, which needs both points to be spawned already.
  Host().ActivateServer();
  EXPECT_EQ(beam.effects, kEffectNoDraw);
  // The kind of beam and its flags share this field. Points add nothing to it, so only the shading
  // flag is seen.
  EXPECT_EQ(beam.rendermode, 0x40);  // points, shaded in
  // The beam's two ends are kept in origin and angles.
  EXPECT_EQ(beam.origin, (Vec3{0, 0, 36}));
  EXPECT_EQ(beam.angles, (Vec3{200, 0, 36}));
  EXPECT_FLOAT_EQ(beam.scale, 20);
  EXPECT_EQ(beam.body, 30);
  EXPECT_FLOAT_EQ(beam.frame, 2);
  EXPECT_FLOAT_EQ(beam.animtime, 35);
  EXPECT_EQ(beam.modelindex, ModelIndex("sprites/lgtning.spr"));
  RunFor(1);
  EXPECT_EQ(Log(victim).damage, 0);

  Use(beam);
  EXPECT_EQ(beam.effects, 0);
  RunFor(0.05);
  // The first think after a use starts the clock and deals nothing.
  EXPECT_FLOAT_EQ(Log(victim).damage, 0);
  RunFor(0.3);
  // Three thinks 0.1 s apart at 100 a second: 3 x 10 = 30.
  EXPECT_NEAR(Log(victim).damage, 30, 0.01f);
  EXPECT_NEAR(Log(victim).last_damage, 10, 0.01f);
  Use(beam);
  RunFor(2);
  EXPECT_NEAR(Log(victim).damage, 30, 0.01f);
  Use(beam);
  RunFor(0.05);
  // Had the clock kept running, the 2 s switched off would have added about 200.
  EXPECT_NEAR(Log(victim).damage, 30, 0.01f);  // the time switched off counts for nothing
}

TEST_F(LightningTest, APersistentBeamFromAPointToAnEntityStartsAtThePoint) {
  EntityVars& thing = Thing("e", "64 0 100");
  Point("p", "0 0 100");
  EntityVars& beam = Beam({{"LightningStart", "e"}, {"LightningEnd", "p"}, {"spawnflags", "256"}});
  Host().ActivateServer();
  CBeam& object = As<CBeam>(beam);
  EXPECT_EQ(object.GetType(), BEAMTYPE_ENTITY_POINT);
  EXPECT_EQ(object.GetFlags(), 0x80);  // shaded out
  // The keys name the entity as the start and the point as the end, and the beam swaps them, so
  // its origin is the point's.
  EXPECT_EQ(beam.origin, (Vec3{0, 0, 100}));
  EXPECT_EQ(object.GetEndEntity(), Index(thing));
  // The end follows the entity, so this is the entity's origin.
  EXPECT_EQ(object.GetEndPos(), (Vec3{64, 0, 100}));
  EXPECT_EQ(beam.effects, 0);  // unnamed: drawn at once
}

TEST_F(LightningTest, APersistentBeamWithAMissingEndStaysHiddenAndHarmless) {
  Point("a", "0 0 36");
  EntityVars& victim = Target("victim", {100, 0, 0});
  EntityVars& beam = Beam({{"targetname", "beam"},
                           {"LightningStart", "a"},
                           {"LightningEnd", "nobody"},
                           {"damage", "100"},
                           {"spawnflags", "1"}});
  Host().ActivateServer();
  EXPECT_EQ(beam.effects & kEffectNoDraw, kEffectNoDraw);
  // A use does not bring it up either, and no damage thinks start.
  Use(beam);
  RunFor(1);
  EXPECT_EQ(beam.effects & kEffectNoDraw, kEffectNoDraw);
  EXPECT_EQ(Log(victim).hits, 0);
}

TEST_F(LightningTest, WithoutATextureItRemovesItself) {
  // Spawned directly, because Beam would add a texture.
  EntityVars& beam = Spawn("env_lightning", {{"LightningStart", "a"}});
  RunFrames(2);
  EXPECT_FALSE(Exists(beam));
}

TEST_F(LightningTest, BeamsGoOnAfterARestore) {
  Point("a", "0 0 36");
  Point("b", "200 0 36");
  Target("victim", {100, 0, 0});
  Beam({{"targetname", "beam"},
        {"LightningStart", "a"},
        {"LightningEnd", "b"},
        {"damage", "100"},
        {"spawnflags", "1"}});
  Beam({{"LightningStart", "a"}, {"LightningEnd", "b"}, {"life", "0.5"}, {"StrikeTime", "0.5"}});
  Host().ActivateServer();
  RunFor(1.5);
  SaveAndRestore();
  // The ends are looked up again for the restored entities, as at the start of a map.
  Host().ActivateServer();
  EntityVars& victim = *Find("victim");
  ClearRecords();
  // Only the damage after the restore counts, so the total so far is taken off.
  float before = Log(victim).damage;
  RunFor(1.05);
  // Ten or eleven damage thinks 0.1 s apart fall within 1.05 s, each of 100 a second.
  EXPECT_GE(Log(victim).damage - before, 99.9f);
  EXPECT_LE(Log(victim).damage - before, 110.1f);
  // The striking beam has a period of 0.5 + 0.5 = 1 s, so one strike falls within 1.05 s.
  EXPECT_EQ(TempEffects(kTeBeamPoints).size(), 1u);
  // The persistent beam was on when saved, and neither the restore nor the second activation hides
  // it.
  EXPECT_EQ(Find("beam")->effects, 0);
}

}  // namespace
}  // namespace effects_test
