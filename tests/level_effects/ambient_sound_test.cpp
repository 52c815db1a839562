// Ambient sound: what the clients are sent as the pitch and volume ramp, the oscillator
// modulates, presets load, uses switch, set and step the sound, and after a restore.
#include <climits>

#include "tests/level_effects/effects_fixture.h"
#include "tests/support/saved_fields.h"

namespace effects_test {
namespace {

constexpr const char* kFan = "ambience/fan.wav";

struct Emission {
  // In the lists expected below, 256 marks the start at spawn, 0 a start by a use, 64 a step of
  // the volume, 128 a step of the pitch, and 32 a stop, which carries pitch and volume 0.
  int flags;
  int pitch;
  int volume;  // percent
  friend bool operator==(const Emission&, const Emission&) = default;
  // GoogleTest prints values through this operator, so a failed comparison shows readable lists.
  friend std::ostream& operator<<(std::ostream& out, const Emission& s) {
    return out << "{" << s.flags << ", " << s.pitch << ", " << s.volume << "}";
  }
};

class AmbientSoundTest : public EffectsFixture {
 protected:
  // The defaults go in front and the test's own keys after them, so that a repeated key overrides
  // its default: "health" "8" gives volume 80 instead of the 100 that "10" gives.
  EntityVars& Ambient(Keys keys) {
    keys.insert(keys.begin(), {{"message", kFan}, {"health", "10"}});
    return Spawn("ambient_generic", keys);
  }
  std::vector<Emission> Emissions() {
    std::vector<Emission> sent;
    for (const host::SoundRecord& sound : AmbientSounds(kFan)) {
      // Adding 0.5 rounds to the nearest percent; a plain cast could turn a volume stored slightly
      // below 0.7 into 69.
      sent.push_back({sound.flags, sound.pitch, int(sound.volume * 100 + 0.5f)});
    }
    return sent;
  }
};

TEST_F(AmbientSoundTest, SpinsUpFromItsStartPitchByTheStoredSpeed) {
  // "spinup" 1 adds (101 - 1) x 64 = 6400 to the fraction each step: 25 pitch units.
  Ambient({{"pitch", "150"}, {"pitchstart", "100"}, {"spinup", "1"}});
  RunFor(2);
  EXPECT_EQ(Emissions(),
            (std::vector<Emission>{{256, 101, 100}, {128, 125, 100}, {128, 150, 100}}));
  // The comparison above does not end the test when it fails, so the size is asserted before the
  // first element is read.
  ASSERT_EQ(AmbientSounds(kFan).size(), 3u);
  EXPECT_FLOAT_EQ(AmbientSounds(kFan)[0].attenuation, 1.25f);
}

TEST_F(AmbientSoundTest, AOneCharacterSampleIsNeitherPrecachedNorPlayed) {
  EntityVars& odd = Spawn("ambient_generic", {{"message", "x"}, {"health", "10"}});
  RunFor(1);
  Use(odd);
  // A second use covers the other direction of the switch.
  Use(odd);
  EXPECT_FALSE(Host().SoundPrecached("x"));
  EXPECT_TRUE(AmbientSounds("x").empty());
}

TEST_F(AmbientSoundTest, SpinsDownWhenSwitchedOffAndStopsBelowItsStartPitch) {
  EntityVars& fan = Ambient({{"pitch", "150"},
                             {"pitchstart", "100"},
                             {"spinup", "1"},
                             {"spindown", "1"},
                             {"targetname", "fan"}});
  RunFor(2);
  ClearRecords();
  UseAs(fan, USE_TYPE_OFF);
  RunFor(2);
  // The fraction ran on to 175 while the pitch was held at 150.
  EXPECT_EQ(Emissions(),
            (std::vector<Emission>{{128, 150, 100}, {128, 125, 100}, {128, 101, 100}, {32, 0, 0}}));
  // 16 is the flag with which the switching test spawns a silent sound; a sound that has run down
  // ends up with the same mark.
  EXPECT_EQ(fan.spawnflags & 0x10, 0x10);
  EXPECT_FLOAT_EQ(fan.nextthink, 0);
}

TEST_F(AmbientSoundTest, FadesInToItsVolumeAndOutBelowItsStartVolume) {
  // Volume 80, starting at 20, with (101 - 1) x 64 = 6400 a step, or 25 percent: 20, 45, 70, then
  // 95, which is held at 80.
  EntityVars& fan = Ambient(
      {{"health", "8"}, {"volstart", "2"}, {"fadein", "1"}, {"fadeout", "1"}, {"pitch", "90"}});
  RunFor(2);
  EXPECT_EQ(Emissions(),
            (std::vector<Emission>{{256, 90, 20}, {64, 90, 45}, {64, 90, 70}, {64, 90, 80}}));
  ClearRecords();
  Use(fan);
  RunFor(2);
  // From the fraction of 95 that ran past the volume of 80; 20 is not below the start.
  EXPECT_EQ(Emissions(),
            (std::vector<Emission>{{64, 90, 70}, {64, 90, 45}, {64, 90, 20}, {32, 0, 0}}));
}

TEST_F(AmbientSoundTest, ASquareOscillatorModulatesTheVolumeAndTurnsAtTheTop) {
  // lforate 64 moves the phase 64 positions a step; depth 50 moves the volume by
  // (255 - 128) x 50 / 100 = 63 up or (0 - 128) x 50 / 100 = 64 down.
  Ambient({{"health", "5"},
           {"lfotype", "1"},
           {"lforate", "64"},
           {"lfomodvol", "50"},
           {"pitch", "100"}});
  // Long enough for six steps after the start, and too short for a seventh.
  RunFor(1.25);
  // From volume 50, up gives 50 + 63 = 113, clamped to 100, and down gives 50 - 64 = -14, clamped
  // to 0.
  EXPECT_EQ(Emissions(), (std::vector<Emission>{{256, 100, 50},
                                                {64, 101, 100},     // position 64: up, clamped
                                                {64, 101, 0},       // 128
                                                {64, 101, 0},       // 192
                                                {64, 101, 0},       // 255, turning
                                                {64, 101, 0},       // 191
                                                {64, 101, 100}}));  // 127
}

TEST_F(AmbientSoundTest, AnOscillatedPitchThatLandsOnTheNormalPitchIsSentAsOneAbove) {
  // A triangle's value is its position: 127 takes one unit off the starting 101.
  Ambient({{"pitch", "100"}, {"lfotype", "2"}, {"lforate", "127"}, {"lfomodpitch", "100"}});
  RunFor(0.15);
  EXPECT_EQ(Emissions(), (std::vector<Emission>{{256, 101, 100}, {128, 101, 100}}));
  RunFor(0.2);
  // Position 254: 101 + 126.
  EXPECT_EQ(Emissions().back(), (Emission{128, 227, 100}));
}

TEST_F(AmbientSoundTest, KeysAreClampedAndConverted) {
  // "spinup" 100 is the slowest ramp: 64 a step, a quarter of a pitch unit.
  Ambient({{"pitch", "300"}, {"pitchstart", "-20"}, {"spinup", "100"}});
  RunFor(1.05);
  // Starts at 0, which plays as 100 (101, as it will change pitch), and the running pitch is 255.
  EXPECT_EQ(Emissions().front(), (Emission{256, 101, 100}));
  // At four steps a unit, the way from 100 to 255 would take 155 x 4 = 620 steps.
  EXPECT_EQ(Emissions().back(), (Emission{128, 101, 100}));  // 25600 + 6 x 64 is still 101
}

TEST_F(AmbientSoundTest, PresetsOutsideTheTableLoadNothing) {
  for (const char* preset : {"0", "28", "-4"}) {
    ClearRecords();
    EntityVars& fan = Ambient({{"preset", preset}, {"pitch", "80"}, {"health", "3"}});
    RunFrames(1);
    // The entity's own keys stay in force: pitch 80, and health 3 as 30 percent.
    EXPECT_EQ(Emissions(), (std::vector<Emission>{{256, 80, 30}})) << preset;
    // Freed at once, so that a single fan exists in each round.
    Host().FreeSlot(fan.containing_slot);
  }
}

TEST_F(AmbientSoundTest, APresetReplacesTheWholeRecord) {
  // Preset 13: pitch 50, volume 10 x 10, fade in 20 from 10, no pitch ramp.
  Ambient({{"preset", "13"}, {"pitch", "200"}, {"health", "3"}});
  RunFor(0.15);
  // (101 - 20) x 64 = 5184 on 2560.
  EXPECT_EQ(Emissions(), (std::vector<Emission>{{256, 50, 10}, {64, 50, 30}}));
}

TEST_F(AmbientSoundTest, ACyclicSpinUpRaisesThePitchOneStepAUseAndNeverSwitchesOff) {
  EntityVars& fan = Ambient({{"preset", "23"}, {"targetname", "fan"}});
  RunFor(30);
  EXPECT_EQ(Emissions().back().pitch, 75 + 36);
  // The start counts as the first step, so the loop begins at 2: 147, 183, 219, 255, and then 291,
  // held at 255. The 30 seconds let each ramp finish before the next use.
  for (int count = 2; count <= 6; ++count) {
    Use(fan);
    RunFor(30);
    EXPECT_EQ(Emissions().back().pitch, std::min(75 + 36 * count, 255)) << count;
  }
  ClearRecords();
  // At the top a further use sends neither a pitch step nor a stop.
  Use(fan);
  RunFor(5);
  EXPECT_TRUE(Emissions().empty());
}

TEST_F(AmbientSoundTest, ASetUseBendsThePitchOfAPlayingSound) {
  EntityVars& fan = Ambient({{"targetname", "fan"}});
  struct Case {
    float value;
    int pitch;
  } cases[] = {{0.5f, 127}, {-1, 2}, {3, 255}};
  // The value is a fraction of 255: 0.5 gives 127.5, cut to 127, and 3 is limited to 255. A
  // negative value ends at 2, not at 0.
  for (const Case& c : cases) {
    ClearRecords();
    UseAs(fan, USE_TYPE_SET, c.value);
    // Kept in a variable, because AmbientSounds returns a new vector and the reference below needs
    // it to stay alive.
    const auto sounds = AmbientSounds(kFan);
    ASSERT_EQ(sounds.size(), 1u);
    const host::SoundRecord& sound = sounds[0];
    EXPECT_EQ(sound.pitch, c.pitch) << c.value;
    EXPECT_EQ(sound.flags, 128);
    EXPECT_FLOAT_EQ(sound.volume, 0);
    EXPECT_FLOAT_EQ(sound.attenuation, 0);
  }
}

TEST_F(AmbientSoundTest, SwitchingFollowsTheUseTypes) {
  EntityVars& fan = Ambient({{"targetname", "fan"}, {"spawnflags", "16"}});
  RunFor(1);
  EXPECT_TRUE(Emissions().empty());  // starts silent
  UseAs(fan, USE_TYPE_OFF);
  EXPECT_TRUE(Emissions().empty());
  UseAs(fan, USE_TYPE_ON);
  EXPECT_EQ(Emissions(), (std::vector<Emission>{{0, 100, 100}}));
  // The records are not cleared in this test, so the sizes add up: switching on a playing sound
  // must leave the count at 1, and the set use makes it 2.
  UseAs(fan, USE_TYPE_ON);
  EXPECT_EQ(Emissions().size(), 1u);
  UseAs(fan, USE_TYPE_SET, 0.5f);
  EXPECT_EQ(Emissions().size(), 2u);
  UseAs(fan, USE_TYPE_TOGGLE);
  EXPECT_EQ(Emissions().back(), (Emission{32, 0, 0}));
}

TEST_F(AmbientSoundTest, AOneShotSoundRestartsAtEveryUse) {
  EntityVars& shot = Ambient({{"spawnflags", "32"}, {"targetname", "shot"}});
  RunFor(0.5);
  EXPECT_TRUE(Emissions().empty());
  Use(shot);
  Use(shot);
  // Each use sends a stop before the start, even the first, when nothing is playing yet.
  EXPECT_EQ(Emissions(),
            (std::vector<Emission>{{32, 0, 0}, {0, 100, 100}, {32, 0, 0}, {0, 100, 100}}));
}

TEST_F(AmbientSoundTest, AttenuationComesFromTheFirstRadiusFlag) {
  struct Case {
    const char* spawnflags;
    float attenuation;
  } cases[] = {{"0", 1.25f}, {"1", 0}, {"2", 2}, {"4", 1.25f}, {"8", 0.8f}, {"14", 2}, {"9", 0}};
  for (const Case& c : cases) {
    ClearRecords();
    Ambient({{"spawnflags", c.spawnflags}});
    ASSERT_EQ(AmbientSounds(kFan).size(), 1u) << c.spawnflags;
    EXPECT_FLOAT_EQ(AmbientSounds(kFan)[0].attenuation, c.attenuation) << c.spawnflags;
  }
}

TEST_F(AmbientSoundTest, WithoutASoundItIsReportedAndRemoved) {
  // Spawned without the Ambient helper, which would add a "message" key.
  EntityVars& empty = Spawn("ambient_generic", {{"origin", "1 2 3"}});
  EXPECT_TRUE(ConsoleHas("EMPTY AMBIENT AT: 1.000000, 2.000000, 3.000000\n", 4));
  RunFrames(2);
  EXPECT_FALSE(Exists(empty));
}

TEST_F(AmbientSoundTest, APlayingSoundStartsAgainAfterARestoreAndASwitchedOffOneStaysSilent) {
  Ambient({{"targetname", "on"}, {"pitch", "150"}, {"pitchstart", "100"}, {"spinup", "1"}});
  // Both entities use the same sample, so anything the silent one sent would also appear in the
  // list compared below.
  EntityVars& off = Ambient({{"targetname", "off"}});
  RunFor(1);
  Use(off);
  ClearRecords();
  SaveAndRestore();
  RunFor(1);
  // The playing one starts over with its ramp; the one switched off says nothing.
  EXPECT_EQ(Emissions(),
            (std::vector<Emission>{{256, 101, 100}, {128, 125, 100}, {128, 150, 100}}));
}

TEST_F(AmbientSoundTest, ARestoredRecordOutsideItsRangesPlaysAsOneAtTheNearestBound) {
  // Fields of the saved record, counted from 0, and what no key or preset can give them.
  struct Case {
    const char* what;
    int field;
    int saved;
    int bound;
  };
  // The ramp bound 100 x 64 is the fastest speed a key can give, (101 - 1) x 64.
  const Case cases[] = {
      {"pitch depth", 11, 1819500396, 100}, {"volume depth", 12, INT_MAX, 100},
      {"volume depth", 12, INT_MIN, 0},     {"oscillator rate", 10, INT_MIN, -(1000 * 256)},
      {"spin-up", 16, INT_MAX, 100 * 64},   {"fade-in", 20, INT_MAX, 100 * 64},
      {"start pitch", 2, INT_MIN, 0},       {"pitch", 1, INT_MAX, 255},
  };
  // Both ramps and both modulation depths are in use, so a changed field has an effect on what is
  // sent.
  EntityVars& ambient = Ambient({{"pitch", "150"},
                                 {"pitchstart", "100"},
                                 {"spinup", "50"},
                                 {"volstart", "1"},
                                 {"fadein", "50"},
                                 {"lfotype", "2"},
                                 {"lforate", "10"},
                                 {"lfomodpitch", "50"},
                                 {"lfomodvol", "50"}});
  const int index = Index(ambient);
  RunFor(0.5);
  host::SavedGame game = Host().SaveGame();
  const std::vector<int> record = wf_test::SavedField<int>(game.current, index, "m_dpv");
  ASSERT_EQ(record.size(), 25u);

  // Loads a copy of the one saved game with a single field of the record replaced, and returns
  // what is sent in the two seconds after. Since the save itself is never changed, two runs differ
  // in that field alone.
  const auto played_with = [&](int field, int value) {
    host::SavedGame changed = game;
    std::vector<int> values = record;
    values[std::size_t(field)] = value;
    EXPECT_TRUE(wf_test::SetSavedField(changed.current, index, "m_dpv", values));
    EXPECT_TRUE(Host().LoadGame(changed)) << Host().Error();
    ClearRecords();
    RunFor(2);
    return Emissions();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Emission> hostile = played_with(c.field, c.saved);
    // Without this check, two runs that both stayed silent would count as equal.
    EXPECT_FALSE(hostile.empty());
    EXPECT_EQ(hostile, played_with(c.field, c.bound));
  }
}

}  // namespace
}  // namespace effects_test
