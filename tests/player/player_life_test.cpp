// A client's life as the server sees it: it connects, spawns with its weapons, gets its HUD once
// and then only what changed, chats, changes its name, dies, respawns and leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "player/items/item_info.h"
#include "player/items/player_item.h"
#include "player/player.h"
#include "tests/player/player_fixture.h"

namespace {

using host::MessageRecord;
using player_test::kButtonAttack;

class PlayerLifeTest : public player_test::PlayerFixture {};

TEST_F(PlayerLifeTest, SpawnsAtTheStartWithItsThreeWeaponsAndTheSuit) {
  CBasePlayer& alice = Join("alice");
  EntityVars& v = *alice.m_pVars;
  EXPECT_STREQ(Text(v.classname), "player");
  EXPECT_EQ(v.origin, (Vec3{64, 32, 37}));  // the spot raised by one unit
  EXPECT_EQ(v.angles, (Vec3{0, 90, 0}));
  EXPECT_EQ(v.health, 100);
  EXPECT_EQ(v.max_health, 100);
  EXPECT_EQ(v.armorvalue, 0);
  EXPECT_EQ(v.takedamage, DAMAGE_AIM);
  EXPECT_EQ(v.view_ofs, (Vec3{0, 0, 28}));
  EXPECT_TRUE(v.weapons & (1u << 31));  // the suit
  for (const char* weapon : {"weapon_crowbar", "weapon_expand", "weapon_short"}) {
    EXPECT_TRUE(alice.HasItemNamed(weapon)) << weapon;
  }
  ASSERT_NE(alice.m_pActiveItem, nullptr);
  EXPECT_STREQ(alice.m_pActiveItem->ClassName(), "weapon_short");  // the last one given
  EXPECT_EQ(alice.m_pLastItem, nullptr);
}

TEST_F(PlayerLifeTest, TheHudIsSentWholeOnceAndThenOnlyWhatChanged) {
  CBasePlayer& alice = Join("alice");
  const int me = alice.EntityIndex();
  RunFrames(1);
  const std::vector<std::string> first = NamesOfMessagesTo(me);
  for (const char* name :
       {"ResetHUD", "InitHUD", "HideWeapon", "SetFOV", "Health", "Battery", "Damage", "Train"}) {
    EXPECT_EQ(std::count(first.begin(), first.end(), name), 1) << name;
  }
  // One for each weapon of the item-info table.
  long weapons = 0;
  for (const ItemInfo& info : ItemInfoTable()) weapons += info.name ? 1 : 0;
  EXPECT_GE(weapons, 3);
  EXPECT_EQ(std::count(first.begin(), first.end(), "WeaponList"), weapons);
  EXPECT_EQ(Sent("Health", me).front().Integers(), std::vector<int>{100});
  EXPECT_EQ(Sent("Battery", me).front().Integers(), std::vector<int>{0});
  std::vector<MessageRecord> in_hand = Sent("CurWeapon", me);
  ASSERT_EQ(in_hand.size(), 3u);  // each carried weapon once, the one in hand active
  int active = 0;
  for (const MessageRecord& message : in_hand) {
    if (message.Integers().at(1) != WEAPON_SHORT_BEAM) continue;
    // A beam weapon names no ammunition, so its clip is never set and stays 0.
    EXPECT_EQ(message.Integers(), (std::vector<int>{1, WEAPON_SHORT_BEAM, 0}));
    ++active;
  }
  EXPECT_EQ(active, 1);

  // The flashlight's battery, started at 99, fills up and the geiger counter says "none" once
  // its first reading is due; after that nothing is sent.
  RunFor(2.5);
  ClearRecords();
  RunFor(3.0);
  EXPECT_EQ(NamesOfMessagesTo(me), std::vector<std::string>{});

  // A hit: the new health and the damage, and nothing else.
  alice.TakeDamage(&World(), &World(), 10, 0x8);
  RunFrames(1);
  EXPECT_EQ(NamesOfMessagesTo(me), (std::vector<std::string>{"Health", "Damage"}));
  EXPECT_EQ(Sent("Health", me).front().Integers(), std::vector<int>{90});
  EXPECT_EQ(Sent("Damage", me).front().Integers(), (std::vector<int>{0, 10, 0x8}));
  ClearRecords();
  RunFrames(1);
  // The hit's bits are reported once more as cleared, then the HUD is quiet again.
  EXPECT_EQ(NamesOfMessagesTo(me), std::vector<std::string>{"Damage"});
  ClearRecords();
  RunFor(1.0);
  EXPECT_EQ(NamesOfMessagesTo(me), std::vector<std::string>{});
}

TEST_F(PlayerLifeTest, ChatReachesEveryoneAndTheServerConsole) {
  CBasePlayer& alice = Join("alice");
  CBasePlayer& bob = Join("bob");
  ClearRecords();
  ClientCommand(alice.EntityIndex(), "say hello there");
  const std::string line =
      "\x02"
      "alice: hello there\n";
  for (CBasePlayer* reader : {&alice, &bob}) {
    std::vector<MessageRecord> said = Sent("SayText", reader->EntityIndex());
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].destination, kMsgOne);
    EXPECT_EQ(said[0].Integers(), std::vector<int>{alice.EntityIndex()});
    EXPECT_EQ(TextOf(said[0]), line);
  }
  EXPECT_TRUE(ConsoleHas(line));

  // Quoted text loses its quotes; team chat without teammates reaches only the sender.
  ClearRecords();
  ClientCommand(bob.EntityIndex(), "say_team \"over here\"");
  EXPECT_TRUE(Sent("SayText", alice.EntityIndex()).empty());
  ASSERT_EQ(Sent("SayText", bob.EntityIndex()).size(), 1u);
  EXPECT_EQ(TextOf(Sent("SayText", bob.EntityIndex())[0]), "\x02(TEAM) bob: over here\n");
}

TEST_F(PlayerLifeTest, ANameChangeIsAnnouncedAndLoggedOnce) {
  CBasePlayer& alice = Join("alice");
  const int user_id = g_engine.PlayerUserId(alice.Slot());
  ClearRecords();
  ASSERT_TRUE(Host().ChangeClientInfo(alice.EntityIndex(), "name", "carol"));
  std::vector<MessageRecord> notices = MessagesNamed("SayText");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].destination, kMsgAll);
  EXPECT_EQ(TextOf(notices[0]), "* alice changed name to carol\n");
  const std::string id = std::to_string(user_id);
  EXPECT_TRUE(
      ConsoleHas("\"alice<" + id + ">\" changed name to \"carol<" + id + ">\"\n", kConsoleLog));

  ClearRecords();
  Host().ChangeClientInfo(alice.EntityIndex(), "name", "carol");
  Host().ChangeClientInfo(alice.EntityIndex(), "model", "gordon");
  EXPECT_TRUE(MessagesNamed("SayText").empty());
  EXPECT_EQ(ConsoleText(kConsoleLog), "");
}

TEST_F(PlayerLifeTest, DiesLeavesItsHudEmptyAndRespawnsWhenAButtonIsPressed) {
  Globals().coop = 1;  // a single-player death reloads the level instead
  CBasePlayer& alice = Join("alice");
  EntityVars& v = *alice.m_pVars;
  const int me = alice.EntityIndex();
  RunFrames(1);
  ClearRecords();

  alice.TakeDamage(&World(), &World(), 120, 0);  // health -20: a body, no gibs
  EXPECT_EQ(v.deadflag, DEAD_DYING);
  EXPECT_EQ(v.movetype, MOVETYPE_TOSS);
  EXPECT_EQ(Sent("Health", me).back().Integers(), std::vector<int>{0});
  EXPECT_EQ(Sent("CurWeapon", me).back().Integers(), (std::vector<int>{0, 255, 255}));
  EXPECT_EQ(Sent("SetFOV", me).back().Integers(), std::vector<int>{0});

  // The death animation runs out, then the player may come back once no button is held.
  Hold(alice, kButtonAttack);
  RunFor(20.0);
  EXPECT_EQ(v.deadflag, DEAD_DEAD);
  Hold(alice, 0);
  RunFrames(2);
  EXPECT_EQ(v.deadflag, DEAD_RESPAWNABLE);
  EXPECT_FALSE(alice.HasAnyItems());  // stripped at death

  ClearRecords();
  Hold(alice, kButtonAttack);
  RunFrames(2);
  EXPECT_EQ(v.deadflag, DEAD_NO);
  EXPECT_EQ(v.health, 100);
  // Back at the start, raised by one unit and then standing on the floor after its first move.
  EXPECT_EQ(v.origin.x, 64);
  EXPECT_EQ(v.origin.y, 32);
  EXPECT_NEAR(v.origin.z, 36, 0.05);
  EXPECT_TRUE(v.flags & 0x200);
  EXPECT_TRUE(alice.HasItemNamed("weapon_crowbar"));
  int corpses = 0;  // the corpse stays behind
  for (EntitySlot* slot : Host().UsedSlots()) {
    corpses += Text(slot->vars.classname) == std::string("bodyque") &&
               slot->vars.modelindex == PlayerModelIndex();
  }
  EXPECT_EQ(corpses, 1);
  EXPECT_EQ(Sent("ResetHUD", me).size(), 1u);
  EXPECT_TRUE(Sent("InitHUD", me).empty());  // only once per connection
}

TEST_F(PlayerLifeTest, ASinglePlayerDeathReloadsTheLevel) {
  CBasePlayer& alice = Join("alice");
  Host().ClientKill(alice.EntityIndex());
  EXPECT_EQ(alice.m_pVars->deadflag, DEAD_DYING);
  // A second kill within the second, or of a corpse, changes nothing.
  Host().ClientKill(alice.EntityIndex());
  RunFor(20.0);
  // An engine reloads the level at the end of the frame that asks for it, before a held button
  // could ask again; the stand-in host does not reload, so the button is only tapped.
  Hold(alice, kButtonAttack);
  RunFrames(1);
  Hold(alice, 0);
  RunFrames(2);
  EXPECT_EQ(CountOf("reload\n"), 1);
}

TEST_F(PlayerLifeTest, LeavingIsAnnouncedAndLeavesAHarmlessBody) {
  CBasePlayer& alice = Join("alice");
  ClearRecords();
  Host().DisconnectClient(alice.EntityIndex());
  std::vector<MessageRecord> notices = MessagesNamed("SayText");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].destination, kMsgAll);
  EXPECT_EQ(notices[0].Integers(), std::vector<int>{alice.EntityIndex()});
  EXPECT_EQ(TextOf(notices[0]), "- alice has left the game\n");
  EXPECT_EQ(alice.m_pVars->takedamage, DAMAGE_NO);
  EXPECT_EQ(alice.m_pVars->solid, SOLID_NOT);
}

TEST_F(PlayerLifeTest, ASavedPlayerComesBackWithItsWeaponsAndState) {
  CBasePlayer& alice = Join("alice");
  alice.m_pVars->health = 42;
  alice.m_pVars->origin = Vec3{500, 500, 37};
  alice.m_iFOV = 60;
  alice.m_rgAmmo[3] = 17;
  ClientCommand(alice.EntityIndex(), "weapon_crowbar");
  SaveAndRestore();
  CBasePlayer* restored = static_cast<CBasePlayer*>(CBaseEntity::Instance(Host().SlotAt(1)));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->m_pVars->health, 42);
  EXPECT_EQ(restored->m_iFOV, 60);
  EXPECT_EQ(restored->m_rgAmmo[3], 17);
  ASSERT_NE(restored->m_pActiveItem, nullptr);
  EXPECT_STREQ(restored->m_pActiveItem->ClassName(), "weapon_crowbar");
  EXPECT_TRUE(restored->HasItemNamed("weapon_expand"));
  EXPECT_EQ(restored->m_pVars->origin, (Vec3{500, 500, 37}));
  EXPECT_EQ(restored->m_pVars->fixangle, 1);
  EXPECT_EQ(restored->m_pVars->modelindex, PlayerModelIndex());
}

}  // namespace
