// Room acoustics, speakers and lights: who claims a player's acoustics, announcements and their
// turns with talking monsters, switchable light styles and the sky settings.
#include "monsters/talk_monster.h"
#include "tests/level_effects/effects_fixture.h"

namespace effects_test {
namespace {

// The message type that carries a player's acoustics.
constexpr int kMsgRoomType = 37;

class EnvSoundTest : public EffectsFixture {
 protected:
  EntityVars& Room(const std::string& origin, const std::string& radius, const std::string& type) {
    return Spawn("env_sound", {{"origin", origin}, {"radius", radius}, {"roomtype", type}});
  }
  // Returns a pair of client and room type for each message, in the order sent. A message without
  // an integer makes at() throw, so it fails the test instead of reading past the end.
  std::vector<std::vector<int>> RoomTypesSent() {
    std::vector<std::vector<int>> sent;
    for (const host::MessageRecord& message : MessagesOfType(kMsgRoomType)) {
      EXPECT_EQ(message.destination, 1);
      sent.push_back({message.client, message.Integers().at(0)});
    }
    return sent;
  }
  // The velocity is cleared as well, so that no earlier motion carries the player away from the
  // new place.
  void MoveTo(CBasePlayer& player, Vec3 origin) {
    player.m_pVars->origin = origin;
    player.m_pVars->velocity = Vec3{};
  }
};

TEST_F(EnvSoundTest, TheNearestClaimsThePlayerAndAnotherMustClaimItAfterItLeaves) {
  CBasePlayer& player = Join("one");
  // With player movement off, the player stays where the test puts it and the distances below
  // hold.
  Host().player_movement = nullptr;
  Room("64 300 36", "400", "5");
  EntityVars& near = Room("64 100 36", "400", "9.7");
  RunFor(2);
  ASSERT_FALSE(RoomTypesSent().empty());
  // The farther room may have claimed the player first, so only the last message counts. The type
  // is sent as a whole number, 9.7 as 9, while the player keeps the fraction.
  EXPECT_EQ(RoomTypesSent().back(), (std::vector<int>{player.EntityIndex(), 9}));
  EXPECT_EQ(player.m_pRoomSoundEntity.Slot(), near.containing_slot);
  EXPECT_FLOAT_EQ(player.m_flRoomSoundType, 9.7f);

  // Out of everyone's reach: the acoustics stay as they were, and nothing is sent.
  ClearRecords();
  // At y 1500 the player is 1400 units from the near room and 1200 from the far one, both beyond
  // the radius of 400.
  MoveTo(player, {64, 1500, 36});
  RunFor(2);
  EXPECT_TRUE(RoomTypesSent().empty());
  // The near room gives up its type and reach, but it remains recorded as the player's room until
  // another one claims the player.
  EXPECT_FLOAT_EQ(player.m_flRoomSoundType, 0);
  EXPECT_EQ(player.m_pRoomSoundEntity.Slot(), near.containing_slot);

  // Back within the far one's reach only.
  MoveTo(player, {64, 600, 36});
  // At y 600 the far room is 300 units away, within its 400, and the near one is 500 away. The far
  // room takes over with a single message.
  RunFor(2);
  EXPECT_EQ(RoomTypesSent(), (std::vector<std::vector<int>>{{player.EntityIndex(), 5}}));
}

TEST_F(EnvSoundTest, ALineThroughAWaterSurfaceDoesNotClaimThePlayer) {
  Join("one");
  // The scripted trace reaches its end, with a fraction of 1, but reports both open space and
  // water on the way. That combination must count as blocked, though nothing solid was hit.
  Host().scripted_trace = [](const host::TraceQuery&, TraceResult& result) {
    result = TraceResult{};
    result.fraction = 1;
    result.in_open = 1;
    result.in_water = 1;
    return true;
  };
  Room("64 100 36", "400", "9");
  RunFor(2);
  EXPECT_TRUE(RoomTypesSent().empty());
}

TEST_F(EnvSoundTest, ABlockedLineDoesNotClaimThePlayerAndTheClaimGoesOnAfterARestore) {
  CBasePlayer& player = Join("one");
  // The wall stands at y 80 to 90, between the player and the room of type 4 at y 200. The room of
  // type 6 is on the player's own side, so its line is clear.
  AddBox({0, 80, 0}, {128, 90, 200});
  Room("64 200 36", "400", "4");
  Room("64 -100 36", "400", "6");
  RunFor(2);
  // The index is kept as a number because it is needed after the restore, where the old player
  // reference is not used.
  const int index = player.EntityIndex();
  EXPECT_EQ(RoomTypesSent(), (std::vector<std::vector<int>>{{index, 6}}));
  SaveAndRestore();
  ClearRecords();
  RunFor(2);
  // The player's acoustics are not saved: the one in reach claims the player again.
  EXPECT_EQ(RoomTypesSent(), (std::vector<std::vector<int>>{{index, 6}}));
}

class SpeakerTest : public EffectsFixture {
 protected:
  void SetUp() override {
    // NextTalkTime is a global shared with the talking monsters. A value left by an earlier test
    // would make the speakers here wait, so it is reset before the map starts.
    NextTalkTime = 0;
    EffectsFixture::SetUp();
  }
  void StartMap() override {
    // The sentence file must exist before the base starts the map. The first two lines form the
    // group that preset 1 picks from; HELLO is a sentence of its own.
    WriteGameFile("sound/sentences.txt",
                  "C1A0_0 announcement zero\nC1A0_1 announcement one\nHELLO hello there\n");
    EffectsFixture::StartMap();
  }
  int SoundsFrom(const EntityVars& speaker) {
    int count = 0;
    for (const host::SoundRecord& sound : Sounds()) count += sound.entity == Index(speaker);
    return count;
  }
};

TEST_F(SpeakerTest, AnnouncesAtRandomIntervalsAndHoldsOffTalkingMonsters) {
  // The first rule fixes the wait before the first announcement at 15 s, the second fixes the wait
  // between announcements at 15 s.
  Random().SetFloatRule(5, 15, host::RandomMode::kHighest);
  Random().SetFloatRule(15, 135, host::RandomMode::kLowest);
  EntityVars& speaker = Spawn("speaker", {{"preset", "1"}, {"health", "10"}});
  // At 14.85 s nothing may have been heard yet; the next 0.2 s cross the due time of 15 s.
  RunFor(14.85);
  EXPECT_EQ(SoundsFrom(speaker), 0);
  RunFor(0.2);
  ASSERT_EQ(SoundsFrom(speaker), 1);
  const host::SoundRecord& sound = Sounds().back();
  // The health key holds the volume in tenths, so 10 is full volume.
  EXPECT_FLOAT_EQ(sound.volume, 1);
  EXPECT_FLOAT_EQ(sound.attenuation, 0.3f);
  EXPECT_EQ(sound.pitch, 100);
  // An announcement reserves the next 5 seconds, so monsters do not talk over it. The tolerance
  // covers the frames run since the sound began.
  EXPECT_NEAR(NextTalkTime, Time() + 5, 0.15);
  RunFor(15);
  EXPECT_EQ(SoundsFrom(speaker), 2);
}

TEST_F(SpeakerTest, WaitsUntilFiveToTenSecondsAfterTheTalkingStops) {
  Random().SetFloatRule(5, 15, host::RandomMode::kLowest);
  Random().SetFloatRule(5, 10, host::RandomMode::kHighest);
  EntityVars& speaker = Spawn("speaker", {{"preset", "1"}, {"health", "10"}});
  // This is set after the spawn and lies beyond the speaker's first due time of 5 s, so the
  // speaker finds somebody talking when it thinks.
  NextTalkTime = float(Time()) + 20;
  RunFor(5.05);
  EXPECT_EQ(SoundsFrom(speaker), 0);
  // Instead of announcing at 5 s, the speaker moves its think to the end of the talking plus the
  // pinned 10 s: 20 + 10 = 30 s after the start.
  EXPECT_NEAR(speaker.nextthink, NextTalkTime + 10, 0.001);
}

TEST_F(SpeakerTest, ASingleSentencePlaysOncePerActivation) {
  // Spawnflag 1 keeps the speaker silent until it is used. The 20 s run is longer than the longest
  // first wait of 15 s, so the silence is not just a late start.
  EntityVars& speaker =
      Spawn("speaker", {{"message", "!HELLO"}, {"health", "5"}, {"spawnflags", "1"}});
  RunFor(20);
  EXPECT_EQ(SoundsFrom(speaker), 0);
  UseAs(speaker, USE_TYPE_ON);
  RunFor(5);
  ASSERT_EQ(SoundsFrom(speaker), 1);
  EXPECT_TRUE(Sounds().back().ambient);
  EXPECT_FLOAT_EQ(Sounds().back().volume, 0.5f);
  // After a single sentence no think is pending, so the speaker counts as off, and the toggle
  // below starts it again instead of stopping it.
  EXPECT_FLOAT_EQ(speaker.nextthink, 0);
  UseAs(speaker, USE_TYPE_TOGGLE);
  RunFor(5);
  EXPECT_EQ(SoundsFrom(speaker), 2);
}

TEST_F(SpeakerTest, UsesSwitchItAndAnOnWhileWaitingKeepsTheTime) {
  Random().SetFloatRule(5, 15, host::RandomMode::kHighest);
  EntityVars& speaker = Spawn("speaker", {{"preset", "1"}});
  // The due time is noted to show that switching on a speaker that is already waiting neither
  // restarts nor shortens the wait.
  const float due = speaker.nextthink;
  UseAs(speaker, USE_TYPE_ON);
  EXPECT_FLOAT_EQ(speaker.nextthink, due);
  // Here the SET use works as a switch: it stops the waiting speaker, and the one after the OFF
  // starts it again.
  UseAs(speaker, USE_TYPE_SET);
  EXPECT_FLOAT_EQ(speaker.nextthink, 0);
  UseAs(speaker, USE_TYPE_OFF);
  EXPECT_FLOAT_EQ(speaker.nextthink, 0);
  UseAs(speaker, USE_TYPE_SET);
  // A speaker switched on by a use is due after 0.1 s, not after the random first wait.
  EXPECT_NEAR(speaker.nextthink, Time() + 0.1, 0.001);
}

TEST_F(SpeakerTest, BadSettingsAreReported) {
  EntityVars& bad = Spawn("speaker", {{"message", "NOSUCH_"}, {"health", "10"}});
  // The first toggle cancels the pending first announcement and the second starts the speaker
  // anew, so the bad name comes up within 0.25 s instead of after 5 s or more.
  UseAs(bad, USE_TYPE_TOGGLE);  // the due time, and then at once
  UseAs(bad, USE_TYPE_TOGGLE);
  RunFor(0.25);
  EXPECT_TRUE(ConsoleHas("Level Design Error!\nSPEAKER has bad sentence group name: NOSUCH_\n", 1));
  EntityVars& empty = Spawn("speaker", {{"origin", "1 2 3"}});
  EXPECT_TRUE(ConsoleHas("SPEAKER with no Level/Sentence! at: 1.000000, 2.000000, 3.000000\n", 4));
  // Preset 13 selects no announcement: the speaker is switched on in the same way and must stay
  // silent.
  EntityVars& unknown = Spawn("speaker", {{"preset", "13"}, {"health", "10"}});
  UseAs(unknown, USE_TYPE_TOGGLE);
  UseAs(unknown, USE_TYPE_TOGGLE);
  RunFor(1);
  // A speaker with neither preset nor message removes itself after its report.
  EXPECT_FALSE(Exists(empty));
  EXPECT_EQ(SoundsFrom(unknown), 0);
}

TEST_F(SpeakerTest, GoesOnAnnouncingAfterARestore) {
  Random().SetFloatRule(5, 15, host::RandomMode::kLowest);
  Random().SetFloatRule(15, 135, host::RandomMode::kLowest);
  Spawn("speaker", {{"preset", "1"}, {"health", "10"}, {"targetname", "pa"}});
  // The save falls before the first announcement, which is due at 5 s.
  RunFor(2);
  SaveAndRestore();
  EntityVars& speaker = *Find("pa");
  // In all 22 s have passed, and the announcements are due at 5 s and at 5 + 15 = 20 s. Both must
  // come although the wait began before the save.
  RunFor(20);
  EXPECT_EQ(SoundsFrom(speaker), 2);
}

class LightTest : public EffectsFixture {
 protected:
  std::vector<std::string> StyleCalls(int style) {
    std::vector<std::string> found;
    // The space at the end of the prefix keeps style 4 from matching the calls for style 40.
    const std::string prefix = "LightStyle " + std::to_string(style) + " ";
    for (const host::CallRecord& call : Records().calls) {
      if (call.text.rfind(prefix, 0) == 0) found.push_back(call.text.substr(prefix.size()));
    }
    return found;
  }
  // Spawns the light and reads the colour back from the console variables, cut to whole numbers.
  // The variables outlive the light, so each call shows what the latest light published.
  std::string Sky(const std::string& light) {
    TrySpawn("light_environment", {{"_light", light}});  // an unnamed one goes at once
    return std::to_string(int(Cvar("sv_skycolor_r"))) + " " +
           std::to_string(int(Cvar("sv_skycolor_g"))) + " " +
           std::to_string(int(Cvar("sv_skycolor_b")));
  }
};

TEST_F(LightTest, ANamedSwitchableLightSwitchesBetweenItsPatternAndDarkness) {
  EntityVars& lamp = Spawn(
      "light", {{"targetname", "lamp"}, {"style", "40"}, {"pattern", "abcz"}, {"spawnflags", "1"}});
  EntityVars& spot = Spawn("light_spot", {{"targetname", "spot"}, {"style", "41"}});
  // Spawnflag 1 starts the lamp dark, so it sends "a" and not its pattern. The spot has no pattern
  // and starts on with "m".
  EXPECT_EQ(StyleCalls(40), (std::vector<std::string>{"a"}));
  EXPECT_EQ(StyleCalls(41), (std::vector<std::string>{"m"}));
  Use(lamp);
  Use(lamp);
  UseAs(lamp, USE_TYPE_OFF);  // already off
  Use(spot);
  // Three calls for three uses after the spawn's "a" would be four entries: the OFF on a dark lamp
  // sends nothing, so there are three in all.
  EXPECT_EQ(StyleCalls(40), (std::vector<std::string>{"a", "abcz", "a"}));
  EXPECT_EQ(StyleCalls(41), (std::vector<std::string>{"m", "a"}));
  SaveAndRestore();
  // The lamp was dark when saved. If that state were lost, this use would send "a" instead of the
  // pattern.
  Use(*Find("lamp"));
  EXPECT_EQ(StyleCalls(40).back(), "abcz");
}

TEST_F(LightTest, UnnamedLightsGoAndNamedOnesOutsideTheSwitchableStylesDoNothing) {
  EXPECT_EQ(TrySpawn("light", {{"style", "40"}}), nullptr);
  // Style 20 lies below the switchable styles, so a named light with it stays in the map but
  // leaves the style alone, both at the spawn and on use.
  EntityVars& fixed = Spawn("light", {{"targetname", "fixed"}, {"style", "20"}});
  Use(fixed);
  EXPECT_TRUE(StyleCalls(20).empty());
  // The engine has styles 0 to 63 only: a light of a larger number never reaches it.
  for (int style : {64, 99}) {
    EntityVars& beyond =
        Spawn("light", {{"targetname", "beyond"}, {"style", std::to_string(style)}});
    Use(beyond);
    EXPECT_TRUE(StyleCalls(style).empty()) << style;
  }
}

TEST_F(LightTest, TheEnvironmentLightPublishesTheSkyColour) {
  EXPECT_EQ(Sky("255"), "427 427 427");
  // Four numbers scale the colours by the intensity first: to 200, 100 and 0.
  const std::string scaled = Sky("255 128 0 200");
  // The scaling is channel * intensity / 255: 255 gives 200, and 128 * 200 / 255 = 100.4 gives
  // 100. Comparing with plain lights of 200 and 100 keeps the colour curve out of the test.
  const std::string r = Sky("200");
  const std::string g = Sky("100");
  EXPECT_EQ(scaled, r.substr(0, r.find(' ')) + " " + g.substr(0, g.find(' ')) + " 0");
  // Missing channels are 0, and so are negative ones.
  EXPECT_EQ(Sky("255 255"), "427 427 0");
  EXPECT_EQ(Sky("-50"), "0 0 0");
  // A product beyond the integers is kept at the largest colour, not wrapped.
  const std::string largest = Sky("2147483647");
  // 2000000000 * 2000000000 / 255 is about 1.6e16, far beyond the largest 32-bit integer of
  // 2147483647, so the result must equal that of the largest plain value.
  EXPECT_EQ(Sky("2000000000 0 0 2000000000"), largest.substr(0, largest.find(' ')) + " 0 0");
}

TEST_F(LightTest, TheEnvironmentLightPublishesTheSunDirectionAndGoesWithoutAName) {
  EXPECT_EQ(TrySpawn("light_environment", {{"angles", "0 90 0"}}), nullptr);
  // A yaw of 90 degrees points along +y. The light itself is gone by now, but its direction stays
  // in the console variables.
  EXPECT_NEAR(Cvar("sv_skyvec_y"), 1, 1e-6);
  EXPECT_NEAR(Cvar("sv_skyvec_z"), 0, 1e-6);
  // The "pitch" key is the pitch angle, and it is turned over: a light pitched at -30 looks 30
  // degrees down.
  EXPECT_EQ(TrySpawn("light_environment", {{"angles", "0 0 0"}, {"pitch", "-30"}}), nullptr);
  // For 30 degrees down the forward part is cos 30 = 0.866 and the height is -sin 30 = -0.5.
  EXPECT_NEAR(Cvar("sv_skyvec_x"), 0.866025, 1e-6);
  EXPECT_NEAR(Cvar("sv_skyvec_y"), 0, 1e-6);
  EXPECT_NEAR(Cvar("sv_skyvec_z"), -0.5, 1e-6);
}

}  // namespace
}  // namespace effects_test
