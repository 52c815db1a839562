// The small effect entities: blood, shakes, fades, messages, the funnel, the test effect, and
// the drinks machine with its cans.
#include "entity/temp_entity.h"
#include "tests/level_effects/effects_fixture.h"

namespace effects_test {
namespace {

class SmallEffectsTest : public EffectsFixture {
 protected:
  // The can's model is added before the base fixture starts the map, so it is already known when a
  // machine or a can is spawned.
  void StartMap() override {
    host::ModelDescription can;
    can.name = "models/can.mdl";
    AddModel(can);
    EffectsFixture::StartMap();
  }
};

TEST_F(SmallEffectsTest, BloodSpraysOrStreamsInItsColourAndLeavesADecal) {
  SetCvar("violence_hblood", "1");
  // The spawnflags are bits: 10 is 8 for the decal and 2 for the stream. The yellow entity has
  // neither bit, so it answers with a spray.
  EntityVars& red = Spawn("env_blood", {{"origin", "0 0 40"},
                                        {"angles", "90 0 0"},
                                        {"color", "2"},
                                        {"amount", "100"},
                                        {"spawnflags", "10"}});
  EntityVars& yellow = Spawn("env_blood", {{"origin", "0 0 40"}, {"color", "1"}, {"amount", "50"}});
  ClearRecords();
  Use(red);
  auto jets = TempEffects(kTeBloodJet);
  ASSERT_EQ(jets.size(), 1u);
  // A red stream is drawn in colour 70, straight down.
  EXPECT_EQ(std::vector<float>(jets[0].begin(), jets[0].begin() + 4),
            (std::vector<float>{kTeBloodJet, 0, 0, 40}));
  // The direction is compared with a tolerance because a pitch of 90 degrees goes through sine and
  // cosine, which need not give exact zeros in floats.
  EXPECT_VEC_NEAR((Vec3{jets[0][4], jets[0][5], jets[0][6]}), (Vec3{0, 0, -1}), 1e-5f);
  EXPECT_EQ(jets[0][7], 70);
  EXPECT_EQ(jets[0][8], 100);
  auto decals = TempEffects(kTeWorldDecal);
  ASSERT_EQ(decals.size(), 1u);
  // Field 4 follows the type and the three coordinates. Which of the red decals is chosen is left
  // open, so a range is checked.
  EXPECT_GE(decals[0][4], 13);  // a red blood decal
  EXPECT_LE(decals[0][4], 18);
  Use(yellow);
  auto sprays = TempEffects(kTeBloodSpray);
  ASSERT_EQ(sprays.size(), 1u);
  // A spray has its colour and amount in fields 6 and 7, where a jet has them in 7 and 8. The
  // jet's 100 was sent unscaled, while a spray's amount is divided by ten.
  EXPECT_EQ(sprays[0][6], 195);
  EXPECT_EQ(sprays[0][7], 5);  // the amount of 50 makes a spray of 5
}

TEST_F(SmallEffectsTest, BloodAtThePlayerComesFromItsEyesOrFromTheEntityWithoutOne) {
  // Pinning the random offset to its highest value makes it exactly +10 on each axis, so the
  // position at the player's eyes can be calculated below.
  Random().SetFloatRule(-10, 10, host::RandomMode::kHighest);
  EntityVars& blood =
      Spawn("env_blood", {{"origin", "0 0 40"}, {"amount", "20"}, {"spawnflags", "6"}});
  ClearRecords();
  Use(blood);  // nobody in the game yet
  ASSERT_EQ(TempEffects(kTeBloodJet).size(), 1u);
  // The height is the entity's own 40 with no +10 added: without a player the blood falls back to
  // the entity's origin and gets no random offset.
  EXPECT_EQ(TempEffects(kTeBloodJet)[0][3], 40);
  CBasePlayer& player = Join("one");
  // The fallback jet must be dropped here, or the count of one below would include it.
  ClearRecords();
  Use(blood);
  auto jets = TempEffects(kTeBloodJet);
  ASSERT_EQ(jets.size(), 1u);
  // The eyes are the player's origin plus view_ofs; the pinned offset of 10 comes on top on each
  // axis.
  const EntityVars& p = *player.m_pVars;
  EXPECT_VEC_NEAR((Vec3{jets[0][1], jets[0][2], jets[0][3]}),
                  p.origin + p.view_ofs + Vec3(10, 10, 10), 0.01f);
}

TEST_F(SmallEffectsTest, ShakeSendsItsSettingsToPlayersInRangeAndEveryoneWithTheFlag) {
  EntityVars& near = Spawn("env_shake", {{"origin", "64 32 0"},
                                         {"amplitude", "4"},
                                         {"frequency", "2.5"},
                                         {"duration", "1"},
                                         {"radius", "100"}});
  // This one lies thousands of units from the player with a radius of 100, so a shake that arrives
  // can be due to spawnflag 1 alone.
  EntityVars& everywhere =
      Spawn("env_shake",
            {{"origin", "5000 0 0"}, {"amplitude", "1"}, {"radius", "100"}, {"spawnflags", "1"}});
  // With the flag set the radius key is not kept: dmg reads 0 after the spawn, although the map
  // gave 100.
  EXPECT_FLOAT_EQ(everywhere.dmg, 0);
  Join("one");
  RunFor(0.5);  // on the ground
  ClearRecords();
  Use(near);
  auto shakes = MessagesNamed("ScreenShake");
  // The order is amplitude, duration, frequency: 4 becomes 4 * 4096 = 16384, 1 second becomes
  // 4096, and 2.5 becomes 2.5 * 256 = 640.
  ASSERT_EQ(shakes.size(), 1u);
  // Amplitude and duration in 1/4096, frequency in 1/256.
  EXPECT_EQ(shakes[0].Integers(), (std::vector<int>{4 * 4096, 4096, 640}));
  Use(everywhere);
  // The records were not cleared after the first use, so 2 means one new message.
  EXPECT_EQ(MessagesNamed("ScreenShake").size(), 2u);
}

TEST_F(SmallEffectsTest, FadeFlagsFollowTheSpawnFlagsAndTheTargetsFire) {
  struct Case {
    const char* spawnflags;
    // Spawnflag 1 takes bit 1 out of the message's flags, which is set without it, and spawnflag 2
    // adds bit 2. So "2" gives 1 + 2 = 3, and "3" gives 2.
    int fade_flags;
  } cases[] = {{"0", 1}, {"1", 0}, {"2", 3}, {"3", 2}};
  Join("one");
  EntityVars& target = Target("after", {500, 0, 0});
  for (const Case& c : cases) {
    // The 2 seconds are sent as 2 * 4096 = 8192, and the alpha of 128.5 loses its fraction and
    // arrives as 128.
    EntityVars& fade = Spawn("env_fade", {{"duration", "2"},
                                          {"holdtime", "1"},
                                          {"rendercolor", "255 0 0"},
                                          {"renderamt", "128.5"},
                                          {"spawnflags", c.spawnflags},
                                          {"target", "after"}});
    // The fades of earlier rounds stay in the map, but their messages are dropped, so each round
    // sees its own message alone.
    ClearRecords();
    Use(fade);
    auto fades = MessagesNamed("ScreenFade");
    ASSERT_EQ(fades.size(), 1u) << c.spawnflags;
    // Durations in 1/4096 s, the flags, the colour and the alpha.
    EXPECT_EQ(fades[0].Integers(), (std::vector<int>{8192, 4096, c.fade_flags, 255, 0, 0, 128}))
        << c.spawnflags;
  }
  // The target's log is not reset between the rounds: one use for each of the four cases.
  EXPECT_EQ(Log(target).uses, 4);
}

TEST_F(SmallEffectsTest, AFadeForTheActivatorOnlyReachesAClient) {
  CBasePlayer& player = Join("one");
  EntityVars& target = Target("after", {500, 0, 0});
  EntityVars& fade =
      Spawn("env_fade", {{"duration", "1"}, {"spawnflags", "4"}, {"target", "after"}});
  ClearRecords();
  // Spawnflag 4 limits the fade to its activator. A null activator and the world are not clients,
  // so neither use may send anything, yet both must still fire the target.
  UseAs(fade, USE_TYPE_TOGGLE);  // fired with no activator at all
  UseAs(fade, USE_TYPE_TOGGLE, 0, &World());
  EXPECT_TRUE(MessagesNamed("ScreenFade").empty());
  EXPECT_EQ(Log(target).uses, 2);
  UseAs(fade, USE_TYPE_TOGGLE, 0, player.m_pVars);
  auto fades = MessagesNamed("ScreenFade");
  ASSERT_EQ(fades.size(), 1u);
  // No clearing is needed before this use, since the two earlier ones left no fade in the records.
  EXPECT_EQ(fades[0].client, player.EntityIndex());
}

TEST_F(SmallEffectsTest, MessageAttenuationAndVolumeComeFromTheirKeys) {
  struct Case {
    const char* attenuation;
    // Keys outside 0 to 3, here 7 and -1, give the same attenuation as key 0.
    float expected;
  } cases[] = {{"0", 2}, {"1", 1.25f}, {"2", 0.8f}, {"3", 0}, {"7", 2}, {"-1", 2}};
  for (const Case& c : cases) {
    EntityVars& message = Spawn("env_message", {{"messageattenuation", c.attenuation}});
    // The spawn turns the key into an attenuation and leaves it in speed. The key's own number
    // does not remain: impulse reads 0 in all six cases.
    EXPECT_FLOAT_EQ(message.speed, c.expected) << c.attenuation;
    EXPECT_EQ(message.impulse, 0);
    // A missing volume means full volume, not silence.
    EXPECT_FLOAT_EQ(message.scale, 1);  // no volume
  }
  // The volume key counts in tenths: 5 becomes 0.5.
  EXPECT_FLOAT_EQ(Spawn("env_message", {{"messagevolume", "5"}}).scale, 0.5f);
}

TEST_F(SmallEffectsTest, AMessageGoesToItsPlayerWithItsSoundAndFiresItsTargets) {
  EntityVars& target = Target("after", {500, 0, 0});
  EntityVars& message = Spawn("env_message", {{"message", "TITLE1"},
                                              {"messagesound", "misc/talk.wav"},
                                              {"messagevolume", "8"},
                                              {"messageattenuation", "2"},
                                              {"target", "after"}});
  // Nobody in the game: no text, but the sound and the targets.
  ClearRecords();
  Use(message);
  EXPECT_TRUE(MessagesNamed("HudText").empty());
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(Sounds()[0].sample, "misc/talk.wav");
  EXPECT_EQ(Sounds()[0].channel, 4);
  // The two values of 0.8 have different sources: the volume is 8 tenths, and the attenuation is
  // what key 2 stands for in the table of the test above.
  EXPECT_FLOAT_EQ(Sounds()[0].volume, 0.8f);
  EXPECT_FLOAT_EQ(Sounds()[0].attenuation, 0.8f);
  EXPECT_EQ(Sounds()[0].pitch, 100);
  // The target fires even though there was no player to show the text to.
  EXPECT_EQ(Log(target).uses, 1);

  CBasePlayer& one = Join("one");
  CBasePlayer& two = Join("two");
  ClearRecords();
  // The second player is the activator, so the result cannot be confused with the fallback, which
  // picks the first one.
  UseAs(message, USE_TYPE_TOGGLE, 0, two.m_pVars);
  auto texts = MessagesNamed("HudText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].client, two.EntityIndex());
  EXPECT_EQ(texts[0].Texts(), std::vector<std::string>{"TITLE1"});
  ClearRecords();
  UseAs(message, USE_TYPE_TOGGLE, 0, &World());  // not a player: the first one
  ASSERT_EQ(MessagesNamed("HudText").size(), 1u);
  EXPECT_EQ(MessagesNamed("HudText")[0].client, one.EntityIndex());

  // Spawnflags 3 sets two bits at once: the text goes to both players in the game, and the entity
  // is removed after this use.
  EntityVars& once = Spawn("env_message", {{"message", "ALL"}, {"spawnflags", "3"}});
  ClearRecords();
  Use(once);
  EXPECT_EQ(MessagesNamed("HudText").size(), 2u);
  // The entity gets one frame in which to go before the test looks for it.
  RunFrames(1);
  EXPECT_FALSE(Exists(once));
}

TEST_F(SmallEffectsTest, FunnelSendsItsEffectAndIsGone) {
  EntityVars& funnel = Spawn("env_funnel", {{"origin", "10 20 30"}, {"spawnflags", "1"}});
  // The entity itself is not drawn; what the players see is the temporary effect sent on use.
  EXPECT_EQ(funnel.effects, kEffectNoDraw);
  EXPECT_EQ(Object(funnel).Capabilities(), CAP_ACROSS_TRANSITION);
  ClearRecords();
  Use(funnel);
  auto funnels = TempEffects(kTeLargeFunnel);
  ASSERT_EQ(funnels.size(), 1u);
  // The fields are the type, the origin, the sprite's model index and a last value of 1, which
  // goes with spawnflag 1.
  EXPECT_EQ(funnels[0], (std::vector<float>{kTeLargeFunnel, 10, 20, 30,
                                            float(ModelIndex("sprites/flare6.spr")), 1}));
  EXPECT_EQ(MessagesOfType(kTempEntity)[0].destination, 0);
  // No frame is run before this check: the funnel goes during the use itself.
  EXPECT_FALSE(Exists(funnel));
}

TEST_F(SmallEffectsTest, TestEffectGrowsBeamsThatBrightenAndVanishAfterThreeSeconds) {
  EntityVars& effect = Spawn("test_effect", {{"origin", "0 0 100"}});
  Use(effect);
  // A beam comes about every 0.1 s. Stopping at 1.45 s, between two thinks, keeps the count at 14
  // or 15 in spite of rounding.
  RunFor(1.45);
  auto beams = AllOfClass("beam");  // one a think
  ASSERT_GE(beams.size(), 14u);
  ASSERT_LE(beams.size(), 15u);
  // Brightness grows with a beam's age: the oldest is bright, the newest still dark. Slots are
  // reused, so slot order is not the order of creation.
  auto [darkest, brightest] =
      std::minmax_element(beams.begin(), beams.end(),
                          [](EntityVars* a, EntityVars* b) { return a->renderamt < b->renderamt; });
  EXPECT_GT((*brightest)->renderamt, (*darkest)->renderamt);
  EXPECT_LE((*brightest)->renderamt, 255);
  EXPECT_EQ(beams.front()->rendercolor, (Vec3{255, 180, 100}));
  EXPECT_FLOAT_EQ(beams.front()->scale, 100);
  EXPECT_FLOAT_EQ(beams.front()->animtime, 12);
  RunFor(1);
  // At 2.45 s the count is exact and no longer a range, because the effect stops adding beams at
  // 24.
  EXPECT_EQ(AllOfClass("beam").size(), 24u);
  // This brings the time to 3.45 s, past the three seconds after which the effect removes its
  // beams.
  RunFor(1);
  EXPECT_TRUE(AllOfClass("beam").empty());
  // A nextthink of 0 means that no think is pending. The effect is idle but stays in the map, so
  // it can be used again below.
  EXPECT_FLOAT_EQ(effect.nextthink, 0);
  Use(effect);
  RunFor(0.55);
  EXPECT_GE(AllOfClass("beam").size(), 5u);
  EXPECT_LE(AllOfClass("beam").size(), 6u);
}

TEST_F(SmallEffectsTest, TestEffectGoesOnWhenOthersRemoveOneOfItsBeams) {
  EntityVars& effect = Spawn("test_effect", {{"origin", "0 0 100"}});
  Use(effect);
  RunFor(0.55);
  auto beams = AllOfClass("beam");
  ASSERT_GE(beams.size(), 2u);
  // The slot is freed behind the effect's back. From here on the effect must cope with a beam it
  // made that no longer exists, both while it grows and when it cleans up at the end.
  Host().FreeSlot(beams.front()->containing_slot);  // as a "killtarget" would
  RunFor(0.5);
  EXPECT_GE(AllOfClass("beam").size(), 5u);
  // In all 3.55 s have passed since the use, so the final clean-up has run with the missing beam
  // among the others.
  RunFor(2.5);
  EXPECT_TRUE(AllOfClass("beam").empty());
  EXPECT_FLOAT_EQ(effect.nextthink, 0);
}

TEST_F(SmallEffectsTest, TheDrinksMachineVendsOneCanAtATimeUntilItsStockIsGone) {
  CBasePlayer& player = Join("one");
  player.m_pVars->health = 50;
  EntityVars& machine = Spawn("env_beverage", {{"origin", "200 0 40"}, {"skin", "6"}});
  // The stock is kept in health, and a machine without a health key starts with 10 cans.
  EXPECT_FLOAT_EQ(machine.health, 10);
  int vended = 0;
  // Twelve rounds are two more than the stock, so the last two find no can and go on to the next
  // round.
  for (int round = 0; round < 12; ++round) {
    Use(machine);
    Use(machine);  // a can is out: nothing
    auto cans = AllOfClass("item_sodacan");
    if (cans.empty()) continue;
    ASSERT_EQ(cans.size(), 1u);
    ++vended;
    EntityVars& can = *cans[0];
    // The machine's skin of 6 stands for a mixed choice: each can gets one of the skins 0 to 5.
    EXPECT_GE(can.skin, 0);
    EXPECT_LE(can.skin, 5);
    EXPECT_EQ(can.owner, machine.containing_slot);
    // A new can cannot be taken at once. It needs about half a second to become a trigger with a
    // box that a player can touch.
    RunFor(0.6);
    EXPECT_EQ(can.solid, 1);
    EXPECT_EQ(can.maxs, (Vec3{8, 8, 8}));
    Touch(can, *player.m_pVars);
    // Taking the can also frees the machine for the next round; without this touch the following
    // uses would vend nothing.
    EXPECT_FALSE(Exists(can));
  }
  EXPECT_EQ(vended, 10);
  // Each of the ten cans gives one point of health: 50 + 10 = 60.
  EXPECT_FLOAT_EQ(player.m_pVars->health, 60);
  EXPECT_TRUE(Played("weapons/g_bounce3.wav"));
}

TEST_F(SmallEffectsTest, ACanPlacedInTheMapPrecachesWhatItNeedsAndOnlyPlayersTakeIt) {
  EntityVars& can = Spawn("item_sodacan", {{"origin", "300 0 40"}});
  EntityVars& other = Target("other", {500, 0, 0});
  // The wait comes first so that the can is ready to be taken. Otherwise its survival of the next
  // touch would say nothing about who touched it.
  RunFor(0.6);
  Touch(can, other);
  EXPECT_TRUE(Exists(can));
  CBasePlayer& player = Join("one");
  player.m_pVars->health = 50;
  Touch(can, *player.m_pVars);
  EXPECT_FALSE(Exists(can));
  EXPECT_FLOAT_EQ(player.m_pVars->health, 51);
}

}  // namespace
}  // namespace effects_test

namespace effects_test {
namespace {

TEST_F(SmallEffectsTest, ACanOutOfTheMachineSettlesAfterARestoreAndTheMachineVendsAgain) {
  // A stock of two is enough to show one can before the restore and one after it.
  Spawn("env_beverage", {{"origin", "200 0 40"}, {"targetname", "machine"}, {"health", "2"}});
  Use(*Find("machine"));
  // The can is saved before it has settled, so its pending think has to survive the restore for it
  // to become touchable.
  SaveAndRestore();
  // Entities are looked up again by name after a restore; references from before it are not used.
  EntityVars& machine = *Find("machine");
  Use(machine);  // the can is still out
  ASSERT_EQ(AllOfClass("item_sodacan").size(), 1u);
  RunFor(0.6);
  EntityVars& can = *AllOfClass("item_sodacan")[0];
  EXPECT_EQ(can.solid, 1);
  CBasePlayer& player = Join("one");
  player.m_pVars->health = 50;
  Touch(can, *player.m_pVars);
  EXPECT_FLOAT_EQ(player.m_pVars->health, 51);
  Use(machine);
  EXPECT_EQ(AllOfClass("item_sodacan").size(), 1u);
  // Two cans were vended from a stock of 2. The refused use in between cost nothing, or the last
  // can could not have come.
  EXPECT_FLOAT_EQ(machine.health, 0);
}

}  // namespace
}  // namespace effects_test
