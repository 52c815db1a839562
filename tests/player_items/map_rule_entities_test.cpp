// The "game_" entities as a map maker wires them: scores, texts, the end of the match, counters,
// hurting, equipping, zones and teams, each behind its optional master.
#include <string>
#include <vector>

#include "entity/base_entity.h"
#include "entity/factory.h"
#include "entity/util.h"
#include "player/game_rules.h"
#include "player/items/item_info.h"
#include "player/player.h"
#include "player/rules/game_over.h"
#include "tests/player_items/game_fixture.h"
#include "tests/player_items/test_items.h"

namespace {

using items_test::GameFixture;

// Keeps every use it gets.
class CUseLog : public CPointEntity {
 public:
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE type, float value) override {
    uses.push_back({activator, caller, type, value});
  }
  // The entity pointers are borrowed and are meant to be compared with the players and logs of the
  // test. A record says nothing once those entities are gone, so read it before a restore or a
  // frame that could remove them.
  struct Call {
    CBaseEntity* activator;
    CBaseEntity* caller;
    USE_TYPE type;
    float value;
  };
  items_test::FixedLog<Call> uses;
};

// Alice joins before bob, so she has slot 1 and he has slot 2. The save and restore test relies on
// that order when it looks the players up again by slot.
class MapRuleTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    AddFloor();
    alice_ = &Join("alice");
    bob_ = &Join("bob");
  }
  // The name has to match the target key of the entity under test, since that is how the firing
  // finds this log. The cast holds because the factory at the end of the file ties test_use_log to
  // CUseLog.
  CUseLog& Log(const char* name) {
    EntityVars& vars = Spawn("test_use_log", {{"targetname", name}});
    return static_cast<CUseLog&>(*CBaseEntity::Instance(&vars));
  }
  CBaseEntity& Entity(EntityVars& vars) { return *CBaseEntity::Instance(&vars); }
  // The activator is passed as the caller too, so a test that has to tell them apart checks what
  // the used entity passes on. A null activator plays the part of a firing with nobody behind it.
  void UseBy(EntityVars& used, CBaseEntity* activator, USE_TYPE type = USE_TYPE_TOGGLE,
             float value = 0) {
    Entity(used).Use(activator, activator, type, value);
  }
  // Filters the recorded messages anew on each call, so ClearRecords also empties this list. The
  // check for integers comes first because a message of this type may carry none, and index 0
  // would then be out of range.
  std::vector<host::MessageRecord> ScreenTexts() {
    std::vector<host::MessageRecord> texts;
    for (const host::MessageRecord& message : MessagesOfType(23)) {
      if (!message.Integers().empty() && message.Integers()[0] == 29) texts.push_back(message);
    }
    return texts;
  }

  CBasePlayer* alice_ = nullptr;
  CBasePlayer* bob_ = nullptr;
};

TEST_F(MapRuleTest, TextGoesToTheActivatingClientOrToEveryone) {
  EntityVars& text = Spawn("game_text", {{"message", "Welcome"},
                                         {"channel", "2"},
                                         {"x", "0.5"},
                                         {"color", "255 128 0 255"},
                                         {"holdtime", "3"}});
  CUseLog& monster = Log("not_a_client");
  // Drops whatever the joins and spawns sent, so that the counts below belong to the uses alone.
  ClearRecords();
  UseBy(text, &monster);
  UseBy(text, nullptr);
  // Without spawnflags 1 the text needs a client as its activator. Neither an entity that is no
  // player nor a null activator sends anything.
  EXPECT_TRUE(ScreenTexts().empty());
  UseBy(text, alice_);
  ASSERT_EQ(ScreenTexts().size(), 1u);
  EXPECT_EQ(ScreenTexts()[0].client, alice_->EntityIndex());
  EXPECT_EQ(ScreenTexts()[0].Texts(), std::vector<std::string>{"Welcome"});
  // Index 0 still holds the 29 that ScreenTexts matched on, so the settings start at index 1. The
  // position is sent scaled: 0.5 arrives as 4096, which is 0.5 * 8192.
  std::vector<int> values = ScreenTexts()[0].Integers();
  EXPECT_EQ(values[1], 2);     // channel
  EXPECT_EQ(values[2], 4096);  // x 0.5
  EXPECT_EQ(values[5], 255);   // red

  // Spawnflags 1 sends the text to everyone, so even the activator that is no client sets it off.
  // It is recorded once for each player, alice and bob, which makes 2.
  EntityVars& all = Spawn("game_text", {{"message", "Everyone"}, {"spawnflags", "1"}});
  ClearRecords();
  UseBy(all, &monster);
  EXPECT_EQ(ScreenTexts().size(), 2u);
}

TEST_F(MapRuleTest, TextAndZonesKeepTheirSettingsThroughSaveAndRestore) {
  Spawn("game_text",
        {{"targetname", "hello"}, {"message", "Hi"}, {"channel", "3"}, {"master", "gate"}});
  Spawn("game_zone_player", {{"targetname", "zone"}, {"intarget", "in"}, {"outcount", "out"}},
        wf_test::Box{Vec3{0, 0, 0}, Vec3{64, 64, 64}, ""});
  // The round trip replaces the entities, so nothing from before it is used afterwards: alice
  // comes from her slot, and the text and the zone are found again by name.
  SaveAndRestore();
  CBasePlayer& alice = PlayerOf(Host().SlotAt(1)->vars);  // restored anew in its slot
  EntityVars* text = Find("hello");
  ASSERT_NE(text, nullptr);
  ClearRecords();
  // The master named by the text exists only from here on. With teamindex -1 and spawnflags 2 it
  // passes any activator, so the text is shown if its message and channel came through.
  Spawn("game_team_master", {{"targetname", "gate"}, {"teamindex", "-1"}, {"spawnflags", "2"}});
  UseBy(*text, &alice);
  ASSERT_EQ(ScreenTexts().size(), 1u);
  EXPECT_EQ(ScreenTexts()[0].Integers()[1], 3);
  CUseLog& in = Log("in");
  // The middle of the zone's box, which runs from 0 to 64 on each axis. With bob at x 1000, only
  // alice can fire the restored intarget, hence a single use.
  UTIL_SetOrigin(alice.m_pVars, Vec3{32, 32, 32});
  UTIL_SetOrigin(&Host().SlotAt(2)->vars, Vec3{1000, 0, 36});  // bob, away
  UseBy(*Find("zone"), &alice);
  EXPECT_EQ(in.uses.size(), 1u);
}

TEST_F(MapRuleTest, ACounterFiresAtItsLimitAndStartsAgain) {
  CUseLog& target = Log("counted");
  EntityVars& counter =
      Spawn("game_counter",
            {{"frags", "0"}, {"health", "3"}, {"spawnflags", "2"}, {"target", "counted"}});
  // The count goes 1, 2, 3, fires and returns to 0, then does the same again. Six uses with a
  // limit of 3 therefore fire twice and leave frags at 0.
  for (int i = 0; i < 6; ++i) UseBy(counter, alice_);
  ASSERT_EQ(target.uses.size(), 2u);
  EXPECT_EQ(target.uses[0].type, USE_TYPE_TOGGLE);
  EXPECT_EQ(target.uses[0].activator, alice_);
  EXPECT_EQ(counter.frags, 0);

  // Off counts down, set sets; a counter that removes itself fires once.
  UseBy(counter, alice_, USE_TYPE_SET, 2.7f);
  // The count is kept whole by cutting, not rounding: 2.7 becomes 2.
  EXPECT_EQ(counter.frags, 2);
  UseBy(counter, alice_, USE_TYPE_OFF);
  EXPECT_EQ(counter.frags, 1);
  EntityVars& once =
      Spawn("game_counter", {{"health", "1"}, {"spawnflags", "1"}, {"target", "counted"}});
  UseBy(once, alice_);
  // Removal is only a mark at this point. No frame has run since the use, so the reference can
  // still be read.
  EXPECT_NE(once.flags & kFlagKillMe, 0);
  // Two firings from the first counter and one from this one. Setting the first counter to 2 and
  // taking it down to 1 added none, as neither reached its limit of 3.
  EXPECT_EQ(target.uses.size(), 3u);
}

TEST_F(MapRuleTest, CounterSetAndTeamSetFireWithTheirValues) {
  CUseLog& target = Log("set_me");
  EntityVars& set = Spawn("game_counter_set", {{"frags", "7"}, {"target", "set_me"}});
  UseBy(set, alice_);
  // Spawnflags 3 joins two bits: 1 marks the entity for removal once it has fired, and 2 makes it
  // send -1 in place of a team index.
  EntityVars& team = Spawn("game_team_set", {{"target", "set_me"}, {"spawnflags", "3"}});
  UseBy(team, alice_);
  // The log keeps the order of firing, so entry 0 comes from the counter set and entry 1 from the
  // team set.
  ASSERT_EQ(target.uses.size(), 2u);
  EXPECT_EQ(target.uses[0].type, USE_TYPE_SET);
  EXPECT_EQ(target.uses[0].value, 7);
  EXPECT_EQ(target.uses[1].type, USE_TYPE_SET);
  EXPECT_EQ(target.uses[1].value, -1);
  EXPECT_NE(team.flags & kFlagKillMe, 0);
}

TEST_F(MapRuleTest, TheEquipmentGoesToWhoeverTouchesOrUsesIt) {
  // A "#2" after the class name lets a map list the same class twice. Both entries count towards
  // ammo_testclip, 2 + 1 = 3 clips.
  EntityVars& equip =
      Spawn("game_player_equip",
            {{"weapon_testgun", "1"}, {"ammo_testclip", "2"}, {"ammo_testclip#2", "1"}});
  Touch(equip, *alice_->m_pVars);
  EXPECT_NE(alice_->m_pVars->weapons & (1 << items_test::kTestGunId), 0);
  // Three clips of 17 on top of 5 other rounds, 56 in all.
  EXPECT_EQ(alice_->m_rgAmmo[AmmoIndexByName("9mm")], 5 + 3 * 17);

  // With spawnflags 1 a touch gives nothing, so the bit of the test bar stays clear until bob uses
  // the entity.
  EntityVars& use_only = Spawn("game_player_equip", {{"weapon_testbar", "1"}, {"spawnflags", "1"}});
  Touch(use_only, *bob_->m_pVars);
  EXPECT_EQ(bob_->m_pVars->weapons & (1 << items_test::kTestBarId), 0);
  UseBy(use_only, bob_);
  EXPECT_NE(bob_->m_pVars->weapons & (1 << items_test::kTestBarId), 0);
  UseBy(use_only, nullptr);  // a delayed firing has no activator: nothing
}

// A class that cannot be made is tried once, not for every count, and a count beyond the integer
// range is read as the largest count rather than as whatever the platform's conversion makes.
TEST_F(MapRuleTest, EquipmentTriesAnUnknownClassOnceWhateverItsCount) {
  // The unknown classes ask for 5 items and for more than an integer can hold. Unless the entity
  // gives up after the first failure, the second would go on for as many rounds as the largest
  // count.
  EntityVars& equip = Spawn("game_player_equip", {{"no_such_item", "5"},
                                                  {"no_such_thing", "99999999999999999999"},
                                                  {"ammo_testclip", "3"},
                                                  {"ammo_testclip#2", "-5"}});
  ClearRecords();
  // The rounds are compared as a difference, so whatever alice already carries does not matter.
  const int before = alice_->m_rgAmmo[AmmoIndexByName("9mm")];
  Touch(equip, *alice_->m_pVars);
  std::string console = ConsoleText();
  int refused = 0;
  // Each search starts one character past the last match, so every refusal is counted once.
  for (std::size_t at = console.find("NULL Ent in GiveNamedItem!"); at != std::string::npos;
       at = console.find("NULL Ent in GiveNamedItem!", at + 1)) {
    ++refused;
  }
  // One refusal for each unknown class, not 5 for the first and a flood for the second.
  EXPECT_EQ(refused, 2);
  // A count below 1 still gives one item, so -5 adds a single clip to the 3: 4 * 17 = 68 rounds.
  EXPECT_EQ(alice_->m_rgAmmo[AmmoIndexByName("9mm")] - before, 4 * 17);  // 3 clips and 1
}

TEST_F(MapRuleTest, HurtingAndHealing) {
  // Starts well below full so that the healing has room to show: 50 + 25 = 75, then 75 - 10 = 65.
  alice_->m_pVars->health = 50;
  // Negative damage heals.
  EntityVars& heal = Spawn("game_player_hurt", {{"dmg", "-25"}});
  UseBy(heal, alice_);
  EXPECT_EQ(alice_->m_pVars->health, 75);
  // Spawnflags 1 makes the entity good for one use, after which it is marked for removal.
  EntityVars& hurt = Spawn("game_player_hurt", {{"dmg", "10"}, {"spawnflags", "1"}});
  UseBy(hurt, alice_);
  EXPECT_EQ(alice_->m_pVars->health, 65);
  EXPECT_NE(hurt.flags & kFlagKillMe, 0);
  // There is nobody to heal. The use only has to return without reaching through the null
  // activator.
  UseBy(heal, nullptr);
}

TEST_F(MapRuleTest, ScoresAndAMasterThatPassesEveryTeam) {
  EntityVars& score = Spawn("game_score", {{"points", "3"}});
  UseBy(score, alice_);
  EXPECT_EQ(alice_->m_pVars->frags, 3);
  UseBy(score, nullptr);

  // Negative points do not take a score below 0 unless allowed.
  EntityVars& penalty = Spawn("game_score", {{"points", "-5"}});
  UseBy(penalty, alice_);
  // 3 - 5 would be -2, and the score stops at 0.
  EXPECT_EQ(alice_->m_pVars->frags, 0);
  EntityVars& allowed = Spawn("game_score", {{"points", "-5"}, {"spawnflags", "1"}});
  UseBy(allowed, alice_);
  // Spawnflags 1 lifts that floor, so the same penalty takes the score from 0 to -5.
  EXPECT_EQ(alice_->m_pVars->frags, -5);

  Spawn("game_team_master", {{"targetname", "anyone"}, {"teamindex", "-1"}, {"spawnflags", "2"}});
  EntityVars& gated = Spawn("game_score", {{"points", "2"}, {"master", "anyone"}});
  UseBy(gated, bob_);
  EXPECT_EQ(bob_->m_pVars->frags, 2);
  EntityVars& master = *Find("anyone");
  EXPECT_EQ(Entity(master).Capabilities(), 130);
  // A master for any team needs no activator to judge, so null passes as well. One bound to a team
  // does not fire for null, as the team test shows.
  EXPECT_EQ(Entity(master).PassesMaster(nullptr), 1);
}

TEST_F(MapRuleTest, AZoneCountsThePlayersInsideAndOutside) {
  CUseLog& inside = Log("inside");
  CUseLog& outside = Log("outside");
  CUseLog& count = Log("count");
  Spawn("game_zone_player",
        {{"targetname", "zone"},
         {"intarget", "inside"},
         {"outtarget", "outside"},
         {"incount", "count"}},
        wf_test::Box{Vec3{-64, -64, 0}, Vec3{64, 64, 128}, ""});
  // Alice stands inside the box on every axis, with z 36 between 0 and 128. Bob at x 1000 is far
  // past its edge at 64.
  UTIL_SetOrigin(alice_->m_pVars, Vec3{0, 0, 36});
  UTIL_SetOrigin(bob_->m_pVars, Vec3{1000, 0, 36});
  // This log is only the activator and caller of the zone. It differs from both players, so the
  // checks can tell what the zone replaces from what it hands on.
  CUseLog& trigger = Log("trigger");
  UseBy(*Find("zone"), &trigger, USE_TYPE_ON, 4);
  ASSERT_EQ(inside.uses.size(), 1u);
  // The zone fires once for each player with that player as the activator, while the caller, type
  // and value of the original use pass through unchanged.
  EXPECT_EQ(inside.uses[0].activator, alice_);
  EXPECT_EQ(inside.uses[0].caller, &trigger);
  EXPECT_EQ(inside.uses[0].type, USE_TYPE_ON);
  EXPECT_EQ(inside.uses[0].value, 4);
  ASSERT_EQ(outside.uses.size(), 1u);
  EXPECT_EQ(outside.uses[0].activator, bob_);
  ASSERT_EQ(count.uses.size(), 1u);
  // The count target gets a set with the number of players inside, not the type and value that the
  // zone was used with.
  EXPECT_EQ(count.uses[0].type, USE_TYPE_SET);
  EXPECT_EQ(count.uses[0].value, 1);
}

TEST_F(MapRuleTest, TheEndOfTheGameStartsTheIntermission) {
  EntityVars& end = Spawn("game_end");
  // Ending the match needs no activator, so a delayed or unattended firing works too.
  UseBy(end, nullptr);
  EXPECT_EQ(g_fGameOver, 1);
}

// The same two players under team play. Alice lands on hgrunt and bob on scientist, which the
// first two checks pin down because everything after them depends on it.
class TeamRuleTest : public MapRuleTest {
 protected:
  bool TeamPlay() override { return true; }
};

TEST_F(TeamRuleTest, TeamMastersFilterByTeamAndPlayerTeamMovesPlayers) {
  ASSERT_STREQ(alice_->TeamName(), "hgrunt");
  ASSERT_STREQ(bob_->TeamName(), "scientist");
  CUseLog& target = Log("grunts_only");
  // Index 0 is hgrunt, so only alice sets off the target. Triggerstate 2 makes the master fire a
  // toggle.
  EntityVars& master = Spawn("game_team_master", {{"targetname", "grunts"},
                                                  {"teamindex", "0"},
                                                  {"triggerstate", "2"},
                                                  {"target", "grunts_only"}});
  EXPECT_STREQ(Entity(master).TeamName(), "hgrunt");
  UseBy(master, bob_);
  EXPECT_TRUE(target.uses.empty());
  UseBy(master, alice_);
  ASSERT_EQ(target.uses.size(), 1u);
  EXPECT_EQ(target.uses[0].type, USE_TYPE_TOGGLE);
  UseBy(master, nullptr);
  // With no activator there is no team to compare, so the master stays quiet and the count remains
  // 1.
  EXPECT_EQ(target.uses.size(), 1u);

  // Set to the activator's team, it now passes the scientists.
  UseBy(master, bob_, USE_TYPE_SET, 1);
  EXPECT_STREQ(Entity(master).TeamName(), "scientist");
  EXPECT_EQ(Entity(master).PassesMaster(bob_), 1);
  EXPECT_EQ(Entity(master).PassesMaster(alice_), 0);

  // A team score goes to the activator's teammates.
  CBasePlayer& carol = Join("carol", "scientist");
  // Spawnflags 2 scores for the whole team. Bob is the activator, carol shares his team and gets
  // the 4 points, and alice on the other team gets none.
  EntityVars& team_score = Spawn("game_score", {{"points", "4"}, {"spawnflags", "2"}});
  UseBy(team_score, bob_);
  EXPECT_EQ(carol.m_pVars->frags, 4);
  EXPECT_EQ(alice_->m_pVars->frags, 0);

  // The mover's target names a master, and the player is moved to whatever team that master holds
  // at the time of use.
  EntityVars& mover = Spawn("game_player_team", {{"target", "grunts"}});
  UseBy(mover, bob_);
  EXPECT_STREQ(bob_->TeamName(), "scientist");  // the master is on bob's team now
  // Alice is on hgrunt, so this set gives the master back to her team, and the next use of the
  // mover takes bob there.
  UseBy(master, alice_, USE_TYPE_SET, 0);
  UseBy(mover, bob_);
  EXPECT_STREQ(bob_->TeamName(), "hgrunt");
  UseBy(mover, nullptr);
}

}  // namespace

// Lets Spawn make a CUseLog from the class name that Log passes. Without it the helper would have
// no such class to spawn.
ENTITY_FACTORY(test_use_log, CUseLog)
