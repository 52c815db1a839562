// The items a player picks up by walking over them, the placeholder that becomes one, and the air
// tank, under single-player and multiplayer rules.
#include <string>

#include "entity/base_entity.h"
#include "entity/sentences.h"
#include "entity/util.h"
#include "player/hud_messages.h"
#include "player/player.h"
#include "player/skill_data.h"
#include "tests/player_items/game_fixture.h"
#include "tests/support/host_fixture.h"

namespace {

class PickupTest : public items_test::SinglePlayerFixture {
 protected:
  // The sentences have to be on disk before the map starts, or the lookups in Queued would not
  // find the names that the items ask for.
  void StartMap() override {
    WriteGameFile("sound/sentences.txt",
                  "HEV_X0 x\nRUZ_2P two\nRUZ_19P nineteen\nRUZ_DET4 antidote\n");
    HostFixture::StartMap();
  }
  EntityVars& Place(const char* class_name) { return Spawn(class_name, {{"origin", "200 0 32"}}); }
  // Matches a message whose only text is this class name, so a pick-up of something else does not
  // count.
  bool Picked(const char* class_name) {
    for (const host::MessageRecord& message : MessagesNamed("ItemPickup")) {
      if (message.Texts() == std::vector<std::string>{class_name}) return true;
    }
    return false;
  }
  // Whether the suit was asked to say the sentence, with no repeat until now + seconds.
  bool Queued(const char* sentence, float seconds) {
    // An unknown sentence gives a negative index. An unused entry of the table might hold the same
    // number, so the result is true only for an index of 0 or more.
    int index = SentenceIndex(sentence, {});
    for (int i = 0; i < CSUITNOREPEAT; ++i) {
      // The time is compared exactly, so the helper has to be called at the same moment as the
      // pick-up. Once a frame has run, now + seconds no longer equals the stored time.
      if (player_->m_rgiSuitNoRepeat[i] == index &&
          player_->m_rgflSuitNoRepeatTime[i] == float(Time()) + seconds) {
        return index >= 0;
      }
    }
    return false;
  }
  // Clears only the suit's bit and leaves the weapons in the same mask alone.
  void TakeSuit() { player_->m_pVars->weapons &= ~kWeaponSuit; }
};

TEST_F(PickupTest, TheSuitIsTakenOnce) {
  TakeSuit();
  EntityVars& suit = Place("item_suit");
  Touch(suit, *player_->m_pVars);
  EXPECT_NE(player_->m_pVars->weapons & kWeaponSuit, 0);
  EXPECT_NE(suit.flags & kFlagKillMe, 0);
  EntityVars& second = Place("item_suit");
  Touch(second, *player_->m_pVars);
  // The suit is already worn, so the second one is refused and stays in the world.
  EXPECT_EQ(second.flags & kFlagKillMe, 0);
}

TEST_F(PickupTest, BatteriesNeedTheSuitAndFillTheArmourToAHundred) {
  gSkillData.battery = 15;
  TakeSuit();
  EntityVars& battery = Place("item_battery");
  Touch(battery, *player_->m_pVars);
  EXPECT_EQ(player_->m_pVars->armorvalue, 0);
  // A refused battery is not used up, and the same one is touched again below once the suit is
  // back on.
  EXPECT_EQ(battery.flags & kFlagKillMe, 0);

  player_->m_pVars->weapons |= kWeaponSuit;
  player_->m_pVars->armorvalue = 95;
  Touch(battery, *player_->m_pVars);
  // 95 + 15 would be 110, and the armour stops at 100.
  EXPECT_EQ(player_->m_pVars->armorvalue, 100);
  EXPECT_TRUE(Picked("item_battery"));
  EXPECT_TRUE(Played("items/gunpickup2.wav"));
  // The sentence follows the armour in steps of five, less one: 100 / 5 - 1 = 19. For 15 below,
  // the same sum gives 15 / 5 - 1 = 2.
  EXPECT_TRUE(Queued("!RUZ_19P", 30));
  EXPECT_NE(battery.flags & kFlagKillMe, 0);

  // Full armour takes no more; from none, 15 is the second step.
  EntityVars& another = Place("item_battery");
  Touch(another, *player_->m_pVars);
  // At 100 nothing can be added, so the battery stays for later and is the one taken when the
  // armour is back at 0.
  EXPECT_EQ(another.flags & kFlagKillMe, 0);
  player_->m_pVars->armorvalue = 0;
  Touch(another, *player_->m_pVars);
  EXPECT_EQ(player_->m_pVars->armorvalue, 15);
  EXPECT_TRUE(Queued("!RUZ_2P", 30));
}

TEST_F(PickupTest, TheLongJumpModuleNeedsTheSuitAndIsTakenOnce) {
  TakeSuit();
  EntityVars& module = Place("item_longjump");
  Touch(module, *player_->m_pVars);
  EXPECT_EQ(player_->m_fLongJump, 0);
  player_->m_pVars->weapons |= kWeaponSuit;
  Touch(module, *player_->m_pVars);
  EXPECT_EQ(player_->m_fLongJump, 1);
  // The module is also entered in the player's physics info under slj, besides the field on the
  // player, so both have to be kept in step.
  EXPECT_NE(std::string(g_engine.GetPhysicsInfo(player_->Slot())).find("\\slj\\1"),
            std::string::npos);
  EXPECT_TRUE(Picked("item_longjump"));
  EntityVars& second = Place("item_longjump");
  Touch(second, *player_->m_pVars);
  // A player who has the module leaves the next one lying.
  EXPECT_EQ(second.flags & kFlagKillMe, 0);
}

TEST_F(PickupTest, AntidotesSecurityCardsAndHealthKitsAreCounted) {
  Touch(Place("item_antidote"), *player_->m_pVars);
  Touch(Place("item_security"), *player_->m_pVars);
  Touch(Place("item_security"), *player_->m_pVars);
  // Entry 2 counts antidotes and entry 3 security cards. Unlike the suit, a second card is
  // accepted and adds to the count.
  EXPECT_EQ(player_->m_rgItems[2], 1);
  EXPECT_EQ(player_->m_rgItems[3], 2);
  // The antidote's sentence is held back for 60 seconds, twice as long as a battery's.
  EXPECT_TRUE(Queued("!RUZ_DET4", 60));

  gSkillData.healthkit = 15;
  EntityVars& kit = Place("item_healthkit");
  Touch(kit, *player_->m_pVars);
  EXPECT_EQ(kit.flags & kFlagKillMe, 0);  // full health takes nothing
  player_->m_pVars->health = 50;
  Touch(kit, *player_->m_pVars);
  // 50 + 15 = 65. The kit refused at full health is the same one that works now.
  EXPECT_EQ(player_->m_pVars->health, 65);
  EXPECT_TRUE(Played("items/smallmedkit1.wav"));
  EXPECT_NE(kit.flags & kFlagKillMe, 0);
}

TEST_F(PickupTest, AnItemInTheVoidIsRemovedAtMapStart) {
  // TrySpawn is used because no entity is expected to be left: the item removes itself while it
  // spawns and reports its class and position.
  EXPECT_EQ(TrySpawn("item_battery", {{"origin", "0 0 -9000"}}), nullptr);
  EXPECT_TRUE(ConsoleHas("Item item_battery fell out of level at 0.000000,0.000000,-9000.000000",
                         kConsoleLevelData));
}

TEST_F(PickupTest, WorldItemsBecomeTheirTypeOrSayWhyNot) {
  // The placeholder hands its targetname to the item it makes, which is how the battery can be
  // found as "cell" after the placeholder has gone.
  EntityVars* made =
      TrySpawn("world_items", {{"type", "44"}, {"origin", "64 0 16"}, {"targetname", "cell"}});
  EXPECT_EQ(made, nullptr);  // the placeholder is gone
  EntityVars* battery = Find("cell");
  ASSERT_NE(battery, nullptr);
  EXPECT_STREQ(Text(battery->classname), "item_battery");

  // A type with no item behind it is named on the console, and the placeholder goes all the same.
  EXPECT_EQ(TrySpawn("world_items", {{"type", "46"}}), nullptr);
  EXPECT_TRUE(ConsoleHas("unable to create world_item 46\n", kConsoleNotice));
}

TEST_F(PickupTest, TheAirTankGivesTwelveSecondsOfAirAndRefills) {
  EntityVars& tank = Spawn("item_airtank", {{"origin", "128 0 0"}, {"target", "tank_used"}});
  Touch(tank, *player_->m_pVars);
  EXPECT_FLOAT_EQ(player_->m_pVars->air_finished, float(Time()) + 12);
  EXPECT_TRUE(Played("doors/aliendoor3.wav"));
  // Cleared between the touches, so each sound found next belongs to the latest touch.
  ClearRecords();
  Touch(tank, *player_->m_pVars);
  // The tank is empty right after the first touch. It answers with another sound and does not play
  // the one that goes with giving air.
  EXPECT_TRUE(Played("player/pl_swim2.wav"));
  EXPECT_FALSE(Played("doors/aliendoor3.wav"));
  // Long enough for the tank to fill up, after which a touch gives air again.
  RunFor(30.5);
  ClearRecords();
  Touch(tank, *player_->m_pVars);
  EXPECT_TRUE(Played("doors/aliendoor3.wav"));
}

class MultiplayerPickupTest : public items_test::GameFixture {};

TEST_F(MultiplayerPickupTest, ItemsComeBackThirtySecondsLater) {
  AddFloor();
  CBasePlayer& player = Join("gordon");
  player.m_pVars->health = 50;
  gSkillData.healthkit = 15;
  EntityVars& kit = Spawn("item_healthkit", {{"origin", "200 0 32"}});
  Touch(kit, *player.m_pVars);
  EXPECT_EQ(player.m_pVars->health, 65);
  // In multiplayer a taken item is hidden and kept, not marked for removal, because the same
  // entity has to come back.
  EXPECT_NE(kit.effects & kEffectNoDraw, 0);
  EXPECT_EQ(kit.flags & kFlagKillMe, 0);
  // 29.5 seconds and then 1 more put the checks on either side of the thirty-second mark.
  RunFor(29.5);
  EXPECT_NE(kit.effects & kEffectNoDraw, 0);
  // The records are emptied before the last second, so the sound heard next is that of the item's
  // return.
  ClearRecords();
  RunFor(1);
  EXPECT_EQ(kit.effects & kEffectNoDraw, 0);
  EXPECT_TRUE(Played("items/suitchargeok1.wav"));
}

}  // namespace
