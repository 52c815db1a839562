// A deathmatch as its players and its operator see it: joins, kills and the scoreboard, the frag
// and time limits, the intermission and the change to the next map of the cycle, and the server
// log line by line.
#include <string>

#include "entity/base_entity.h"
#include "player/game_rules.h"
#include "player/player.h"
#include "player/rules/game_over.h"
#include "tests/player_items/game_fixture.h"
#include "tests/player_items/test_items.h"

namespace {

class MultiplayerTest : public items_test::GameFixture {};

TEST_F(MultiplayerTest, JoiningIsAnnouncedLoggedAndScored) {
  // 500 characters are more than the message can show. Four chunks of 60 carry 240, and the rest
  // is cut off. The file is written before anyone joins, because the text goes out on joining.
  WriteGameFile("motd.txt", std::string(500, 'm'));
  // Alice has to be there before bob: the announcement and the score checked below are about what
  // is sent when a second player enters.
  CBasePlayer& alice = Join("alice");
  CBasePlayer& bob = Join("bob");

  EXPECT_TRUE(g_pGameRules->IsDeathmatch());
  EXPECT_NE(Log().find(Tag(alice) + " has entered the game\n"), std::string::npos);
  EXPECT_NE(Log().find(Tag(bob) + " has entered the game\n"), std::string::npos);

  bool announced = false;
  for (const host::MessageRecord& message : MessagesNamed("TextMsg")) {
    // The format and the player's name travel as separate texts, so both are compared, with the
    // placeholder left as it is.
    if (message.Texts() == std::vector<std::string>{"%s has joined the game\n", "bob"}) {
      announced = true;
      EXPECT_EQ(message.destination, kMsgAll);
    }
  }
  EXPECT_TRUE(announced);

  // Four chunks of the message of the day, 60 characters each, the last one flagged.
  std::vector<host::MessageRecord> motd;
  for (const host::MessageRecord& message : MessagesNamed("MOTD")) {
    // Only bob's copy is kept. Alice was sent the message on her own join, and counting both would
    // give twice the chunks.
    if (message.client == bob.EntityIndex()) motd.push_back(message);
  }
  ASSERT_EQ(motd.size(), 4u);
  for (std::size_t i = 0; i < motd.size(); ++i) {
    // The first integer tells the client whether the text is complete: 0, 0, 0 and then 1.
    EXPECT_EQ(motd[i].Integers()[0], i == 3 ? 1 : 0);
    EXPECT_EQ(motd[i].Texts()[0], std::string(60, 'm'));
  }

  // The newcomer is told everyone's score.
  bool told_of_alice = false;
  for (const host::MessageRecord& message : MessagesNamed("ScoreInfo")) {
    if (message.client == bob.EntityIndex() &&
        message.Integers() == std::vector<int>{alice.EntityIndex(), 0, 0}) {
      told_of_alice = true;
    }
  }
  EXPECT_TRUE(told_of_alice);

  // Leaving is logged, and the leaver's items go.
  bob.GiveNamedItem("weapon_testgun");
  // The tag is built while bob is still connected, as the log line is checked only after he has
  // gone.
  std::string bob_tag = Tag(bob);
  Host().DisconnectClient(bob.EntityIndex());
  EXPECT_TRUE(Logged(bob_tag + " disconnected\n"));
}

TEST_F(MultiplayerTest, NobodyHearsOfALeaverOnceTheGameIsOver) {
  CBasePlayer& alice = Join("alice");
  const std::string tag = Tag(alice);
  // Set by hand rather than by playing a match to its end. The flag is a global, so it goes back
  // to 0 straight after the disconnect.
  g_fGameOver = 1;
  ClearRecords();
  Host().DisconnectClient(alice.EntityIndex());
  g_fGameOver = 0;
  EXPECT_TRUE(MessagesNamed("SayText").empty());
  EXPECT_FALSE(Logged(tag + " disconnected\n"));  // the rules are not told
  // The leaver's entity is left as it was, still able to take damage, because nothing of the usual
  // leaving is carried out.
  EXPECT_EQ(alice.m_pVars->takedamage, DAMAGE_AIM);
}

TEST_F(MultiplayerTest, KillsSuicidesAndWorldDeathsScoreAndLog) {
  CBasePlayer& alice = Join("alice");
  CBasePlayer& bob = Join("bob");
  // The active weapon gives the kill its name. The log and the death message both show
  // weapon_testgun without its prefix.
  alice.GiveNamedItem("weapon_testgun");
  ASSERT_NE(alice.m_pActiveItem, nullptr);

  Kill(bob, alice.m_pVars);
  EXPECT_EQ(alice.m_pVars->frags, 1);
  EXPECT_EQ(bob.m_iDeathCount, 1);
  EXPECT_NE(Log().find(Tag(alice) + " killed " + Tag(bob) + " with testgun\n"), std::string::npos);
  auto deaths = MessagesNamed("DeathMsg");
  ASSERT_FALSE(deaths.empty());
  // The killer comes first and the victim second.
  EXPECT_EQ(deaths.back().Integers(), (std::vector<int>{alice.EntityIndex(), bob.EntityIndex()}));
  EXPECT_EQ(deaths.back().Texts(), std::vector<std::string>{"testgun"});

  ClearRecords();
  Kill(alice, alice.m_pVars);
  // A suicide costs a point, so the one gained from bob goes again: 1 - 1 = 0.
  EXPECT_EQ(alice.m_pVars->frags, 0);
  EXPECT_NE(Log().find(Tag(alice) + " killed self with testgun\n"), std::string::npos);

  CBasePlayer& carol = Join("carol");
  ClearRecords();
  // Earlier deaths may already have changed the world's score, so only the difference is checked.
  float world_frags = World().frags;
  // With no attacker the world counts as the killer. The lost point is the world's: carol keeps 0
  // frags but still gets a death.
  Kill(carol, nullptr);
  EXPECT_EQ(carol.m_pVars->frags, 0);
  EXPECT_EQ(carol.m_iDeathCount, 1);
  EXPECT_EQ(World().frags, world_frags - 1);
  EXPECT_NE(Log().find(Tag(carol) + " killed by world with world\n"), std::string::npos);
}

TEST_F(MultiplayerTest, TheLogNamesTheBeamGunsByTheirOldNames) {
  CBasePlayer& alice = Join("alice");
  CBasePlayer& bob = Join("bob");
  EntityVars& beam = Create("info_landmark");
  // A plain entity is renamed to pass for the weapon, so no real one has to exist. The kill takes
  // its name from the class name of the inflictor.
  beam.classname = AllocString("weapon_egon");
  // The beam is the inflictor and alice the attacker, with 1000 damage to be certain of the kill.
  bob.TakeDamage(&beam, alice.m_pVars, 1000, 0);
  // The two outputs differ: the log uses the old name, while the death message carries the class
  // name without its prefix.
  EXPECT_NE(Log().find(" with gluon gun\n"), std::string::npos);
  EXPECT_EQ(MessagesNamed("DeathMsg").back().Texts(), std::vector<std::string>{"egon"});
}

TEST_F(MultiplayerTest, TheFragLimitEndsTheMatchAndAKeyChangesTheLevel) {
  SetCvar("mp_fraglimit", "2");
  CBasePlayer& alice = Join("alice");
  CBasePlayer& bob = Join("bob");
  CBasePlayer& carol = Join("carol");
  // The rules publish the frags left when a frame runs, not at the moment of a kill. That is why
  // each kill below is followed by a frame before the cvar is read.
  RunFrames(1);
  EXPECT_EQ(Cvar("mp_fragsleft"), 2);

  Kill(bob, alice.m_pVars);
  RunFrames(1);
  EXPECT_EQ(Cvar("mp_fragsleft"), 1);
  EXPECT_EQ(g_fGameOver, 0);
  Kill(carol, alice.m_pVars);
  // Cleared between the deciding kill and the frame that notices it, so the single message of type
  // 30 found below was sent as the match ended.
  ClearRecords();
  RunFrames(1);
  EXPECT_EQ(g_fGameOver, 1);
  ASSERT_EQ(MessagesOfType(30).size(), 1u);
  EXPECT_EQ(MessagesOfType(30)[0].destination, kMsgAll);

  // Nothing changes for six seconds, nor later until a key is pressed.
  RunFor(6.5);
  EXPECT_EQ(ChangedTo(), "");
  // Pressed at 6.5 seconds, after the wait is over, so the next frames may act on it.
  Host().Client(alice.EntityIndex()).command.buttons = IN_JUMP;
  RunFrames(2);
  EXPECT_EQ(ChangedTo(), "alpha");
  EXPECT_TRUE(ConsoleHas("CHANGE LEVEL: alpha\n", kConsoleNotice));
}

TEST_F(MultiplayerTest, TheTimeLimitEndsTheMatchAndTheIntermissionEndsByItself) {
  // The limit is in minutes, so the match ends at about 60 seconds. After 10 seconds at most 50
  // are left, and the two checks below allow for a figure slightly behind the clock.
  SetCvar("mp_timelimit", "1");
  Join("alice");
  RunFor(10);
  EXPECT_GT(Cvar("mp_timeleft"), 40);
  EXPECT_LE(Cvar("mp_timeleft"), 50);
  // The cap on frames makes a limit that never takes effect fail the check below instead of
  // looping for ever.
  for (int frame = 0; frame < 1000 && !g_fGameOver; ++frame) RunFrames(1);
  ASSERT_EQ(g_fGameOver, 1);
  EXPECT_NEAR(Time(), 60, 0.15);
  double start = Time();
  for (int frame = 0; frame < 2000 && ChangedTo().empty(); ++frame) RunFrames(1);
  // Nobody presses a key, so the intermission runs its full 126 seconds, from about 60 to about
  // 186. The tolerance covers the length of a frame.
  EXPECT_NEAR(Time() - start, 126, 0.15) << start;
  EXPECT_EQ(ChangedTo(), "alpha");

  // On the next map the match starts afresh, and its end goes on round the cycle.
  ASSERT_TRUE(Host().PerformLevelChange());
  EXPECT_STREQ(Text(Globals().map_name), "alpha");
  EXPECT_EQ(g_fGameOver, 0);
  ClearRecords();
  // Called directly, without playing a second match. Alpha is the current map, so the cycle moves
  // on to bravo.
  g_pGameRules->ChangeLevel();
  EXPECT_EQ(ChangedTo(), "bravo");
  EXPECT_TRUE(ConsoleHas("CHANGE LEVEL: bravo\n", kConsoleNotice));
  // The settings listed for bravo are printed as an info string, with a backslash before each key
  // and value, and also sent as server commands, the last of which sets the frag limit.
  EXPECT_TRUE(ConsoleHas("RULES:  \\mp_fraglimit\\30\n", kConsoleNotice));
  EXPECT_EQ(Records().server_commands.back(), "mp_fraglimit 30\n");
}

TEST_F(MultiplayerTest, NoLimitsPublishNothingAndNeverEnd) {
  Join("alice");
  // Five minutes with neither limit set. Both cvars stay at 0, which here means that there is no
  // limit and not that none is left.
  RunFor(300);
  EXPECT_EQ(Cvar("mp_fragsleft"), 0);
  EXPECT_EQ(Cvar("mp_timeleft"), 0);
  EXPECT_EQ(g_fGameOver, 0);
}

TEST_F(MultiplayerTest, WeaponStayKeepsPlacedWeaponsForOthers) {
  SetCvar("mp_weaponstay", "1");
  CBasePlayer& alice = Join("alice");
  alice.GiveNamedItem("weapon_testgun");
  EntityVars& placed = Spawn("weapon_testgun");
  auto* weapon = static_cast<CBasePlayerItem*>(CBaseEntity::Instance(&placed));
  // Alice already owns this gun, so under weapon stay the placed one is refused and remains for
  // others.
  EXPECT_EQ(g_pGameRules->MayPickUpWeapon(&alice, weapon), 0);
  // A respawn time equal to now means no wait at all. Time() is cast to float so that the two
  // values can be compared exactly.
  EXPECT_EQ(g_pGameRules->WeaponRespawnTime(weapon), float(Time()));
  EXPECT_EQ(g_pGameRules->WeaponRespawnPolicy(weapon), GR_WEAPON_RESPAWN_YES);
  placed.spawnflags |= kSpawnFlagNoRespawn;
  EXPECT_EQ(g_pGameRules->WeaponRespawnPolicy(weapon), GR_WEAPON_RESPAWN_NO);
}

TEST_F(MultiplayerTest, ALimitedWeaponWaitsItsRespawnDelayNearTheEntityLimit) {
  // Moves the clock well past 20, so that the last check can tell a delay of 20 from a moment in
  // time, which would be about 120.
  RunFor(100);
  EntityVars& placed = Spawn("weapon_testgun");
  auto* weapon = static_cast<CBasePlayerItem*>(CBaseEntity::Instance(&placed));
  EXPECT_EQ(g_pGameRules->WeaponMaterializeDelay(weapon), 0);  // not limited in the world
  // Leaves room for just 50 more entities. That alone changes nothing: the delay is still 0 until
  // the weapon is also flagged as limited in the world.
  Globals().max_entities = g_engine.EntityCount() + 50;
  EXPECT_EQ(g_pGameRules->WeaponMaterializeDelay(weapon), 0);
  // This is a copy of the item's entry, so the added flag counts only after StoreItemInfo has put
  // it back.
  auto info = ItemInfoOf(items_test::kTestGunId);
  info.flags |= kItemFlagLimitInWorld;
  StoreItemInfo(info);
  EXPECT_FLOAT_EQ(g_pGameRules->WeaponMaterializeDelay(weapon), 20);
}

}  // namespace
