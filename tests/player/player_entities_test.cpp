// The player-side map entities and the server entries around the players: activation, the game
// description, spray customization and spectators.
#include <gtest/gtest.h>

#include <string>

#include "engine/customization.h"
#include "player/items/player_item.h"
#include "tests/player/player_fixture.h"

namespace {

class PlayerEntitiesTest : public player_test::PlayerFixture {
 protected:
  // The player model is described before the base class starts the map, so that it is known by the
  // time anything there asks for it.
  void StartMap() override {
    host::ModelDescription model;
    model.name = "models/player.mdl";
    model.mins = Vec3{-16, -16, 0};
    model.maxs = Vec3{16, 16, 72};
    // The order decides the sequence numbers: idle is 0 and deadstomach is 3. With idle in front,
    // the 0 of a failed pose differs from every dead pose.
    for (const char* label : {"idle", "deadback", "deadsitting", "deadstomach", "deadtable"}) {
      host::ModelSequence sequence;
      sequence.label = label;
      model.sequences.push_back(sequence);
    }
    Host().AddModel(model);
    PlayerFixture::StartMap();
  }
};

TEST_F(PlayerEntitiesTest, DeadSuitLiesInItsPoseOrReportsABadOne) {
  EntityVars& lying = Spawn("monster_hevsuit_dead", {{"pose", "2"}});
  EXPECT_EQ(lying.sequence, 3);  // "deadstomach"
  EXPECT_EQ(lying.health, 4);    // 8, of which a corpse keeps half
  EXPECT_EQ(lying.effects, 0);
  EXPECT_FALSE(ConsoleHas("Dead hevsuit with bad pose\n"));
  // Pose 7 has no sequence. The entity still spawns, but reports the pose, falls back to sequence
  // 0 and is marked by its effects.
  EntityVars& odd = Spawn("monster_hevsuit_dead", {{"pose", "7"}});
  EXPECT_TRUE(ConsoleHas("Dead hevsuit with bad pose\n", kConsoleNotice));
  EXPECT_EQ(odd.sequence, 0);
  EXPECT_EQ(odd.effects, 1);
}

TEST_F(PlayerEntitiesTest, WeaponStripTakesTheWeaponsButLeavesTheSuit) {
  CBasePlayer& alice = Join("alice");
  EntityVars& strip = Spawn("player_weaponstrip", {{"targetname", "strip"}});
  Use(strip);  // by the world: the first player is stripped
  EXPECT_FALSE(alice.HasAnyItems());
  EXPECT_EQ(alice.m_pActiveItem, nullptr);
  // Bit 31, the suit, is all that remains. The cast to unsigned is there because this is the sign
  // bit of a 32-bit integer.
  EXPECT_EQ(unsigned(alice.m_pVars->weapons), 1u << 31);
}

TEST_F(PlayerEntitiesTest, LoadSavedFadesShowsItsMessageAndReloads) {
  Join("alice");
  // Both times count from the use: the message is due after 2 seconds and the reload after 5,
  // while the fade starts at once.
  EntityVars& revert = Spawn("player_loadsaved", {{"messagetime", "2"},
                                                  {"loadtime", "5"},
                                                  {"duration", "1.5"},
                                                  {"holdtime", "3"},
                                                  {"message", "You failed"}});
  ClearRecords();
  Use(revert);
  ASSERT_EQ(MessagesNamed("ScreenFade").size(), 1u);
  // The checks stand close on both sides of each moment: 1.9 and 2.1 seconds around the message,
  // 4.9 and 5.2 around the reload.
  RunFor(1.9);
  EXPECT_TRUE(MessagesNamed("HudText").empty());
  RunFor(0.2);
  ASSERT_EQ(MessagesNamed("HudText").size(), 1u);
  EXPECT_EQ(TextOf(MessagesNamed("HudText")[0]), "You failed");
  RunFor(2.8);
  EXPECT_EQ(CountOf("reload\n"), 0);
  RunFor(0.3);
  EXPECT_EQ(CountOf("reload\n"), 1);
}

TEST_F(PlayerEntitiesTest, IntermissionSpotFacesItsTarget) {
  Spawn("info_player_start", {{"targetname", "view"}, {"origin", "100 100 0"}});
  EntityVars& aimed = Spawn("info_intermission", {{"target", "view"}, {"origin", "0 0 0"}});
  EntityVars& blind = Spawn("info_intermission", {{"origin", "0 0 0"}});
  EXPECT_EQ(aimed.effects, 0x80);
  // The view angle is checked only after some time has run, which gives the spot the chance to
  // find its target after spawning.
  RunFor(2.5);
  // Seen from the origin, (100, 100) lies at a yaw of 45 degrees, and the equal height gives a
  // pitch of 0. The spot without a target keeps its zero angles.
  EXPECT_NEAR(aimed.v_angle.y, 45, 1e-3);
  EXPECT_NEAR(aimed.v_angle.x, 0, 1e-3);
  EXPECT_EQ(blind.v_angle, Vec3{});
}

TEST_F(PlayerEntitiesTest, ActivationSkipsThePlayersAndReportsDormantEntities) {
  EntityVars& sleeper = Spawn("player_weaponstrip", {{"targetname", "sleeper"}});
  // Sets the top bit, which marks an entity as dormant. The cast is needed because the value does
  // not fit a signed integer.
  sleeper.flags |= int(0x80000000u);
  Join("alice").m_pVars->flags |= int(0x80000000u);  // a player slot is never looked at
  ClearRecords();
  Host().ActivateServer();
  // The whole notice text is compared, so a further report, for instance about alice's slot, would
  // fail the test.
  EXPECT_EQ(ConsoleText(kConsoleNotice), "Can't instance player_weaponstrip\n");
  EXPECT_STREQ(Host().Entries().GameDescriptionText(), "Wrenfall");
}

TEST_F(PlayerEntitiesTest, SprayLogoCustomizationKeepsOnlyOneToSevenFrames) {
  CBasePlayer& alice = Join("alice");
  EXPECT_EQ(alice.m_iSprayFrames, -1);
  // A customization of type 3 is the spray logo, and its frame count is what the player keeps.
  Customization logo{3, 5};
  Host().Entries().PlayerCustomization(alice.Slot(), &logo);
  EXPECT_EQ(alice.m_iSprayFrames, 5);
  // 9 lies beyond the upper limit of 7, so the stored 5 is not kept but replaced by -1, the value
  // for no spray.
  logo.frame_count = 9;
  Host().Entries().PlayerCustomization(alice.Slot(), &logo);
  EXPECT_EQ(alice.m_iSprayFrames, -1);
  // Another known type leaves the spray alone: its 4 would be a valid frame count but is not taken
  // over.
  Customization sound{1, 4};
  Host().Entries().PlayerCustomization(alice.Slot(), &sound);
  EXPECT_EQ(alice.m_iSprayFrames, -1);
  // An unknown type, a missing customization and a missing player each end in a notice of their
  // own. The notices add up, so they are checked together afterwards.
  Customization odd{7, 1};
  Host().Entries().PlayerCustomization(alice.Slot(), &odd);
  Host().Entries().PlayerCustomization(alice.Slot(), nullptr);
  Host().Entries().PlayerCustomization(nullptr, &logo);
  EXPECT_TRUE(ConsoleHas("PlayerCustomization:  Unknown customization type!\n", kConsoleNotice));
  EXPECT_TRUE(ConsoleHas("PlayerCustomization:  NULL customization!\n", kConsoleNotice));
  EXPECT_TRUE(ConsoleHas("PlayerCustomization:  Couldn't get player!\n", kConsoleNotice));
}

TEST_F(PlayerEntitiesTest, SpectatorHopsBetweenDeathmatchSpots) {
  CBasePlayer& alice = Join("alice");
  EntityVars& v = *alice.m_pVars;
  Host().Entries().OnSpectatorConnect(alice.Slot());
  EXPECT_EQ(v.flags, 0x4000000);
  EXPECT_EQ(v.movetype, MOVETYPE_NOCLIP);
  // No spot at all: the search ends after one round.
  v.impulse = 1;
  Host().Entries().OnSpectatorThink(alice.Slot());
  EXPECT_TRUE(ConsoleHas("Could not find a spawn spot.\n", kConsoleNotice));
  // The impulse is used up even when the search fails, so one key press does not start a search in
  // every frame.
  EXPECT_EQ(v.impulse, 0);

  Spawn("info_player_deathmatch", {{"origin", "300 0 40"}, {"angles", "0 180 0"}});
  for (int use = 0; use < 4; ++use) {
    ClearRecords();
    // Back to the origin before each try, so that a spectator who was not moved can be told from
    // one who reached the spot again.
    v.origin = Vec3{};
    v.impulse = 1;
    Host().Entries().OnSpectatorThink(alice.Slot());
    const bool moved = use % 2 == 0;  // a single spot is reached every second time
    EXPECT_EQ(v.origin, moved ? (Vec3{300, 0, 40}) : Vec3{}) << use;
    EXPECT_EQ(ConsoleHas("Could not find a spawn spot.\n"), !moved) << use;
  }
  // The last try found nothing, so these angles are still those taken from the spot on the third.
  EXPECT_EQ(v.angles, (Vec3{0, 180, 0}));
  // An impulse other than the one for hopping is reported.
  v.impulse = 5;
  Host().Entries().OnSpectatorThink(alice.Slot());
  EXPECT_TRUE(ConsoleHas("Unknown spectator impulse\n", kConsoleNotice));
}

}  // namespace
