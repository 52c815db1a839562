// The weapon and item framework through a player: weapons registered at precache, picked up,
// merged, drawn, fired frame by frame, reloaded, switched away from when empty, respawned in
// multiplayer and dropped into a weapon box.
#include <chrono>
#include <climits>
#include <string>

#include "entity/base_entity.h"
#include "entity/util.h"
#include "player/game_rules.h"
#include "player/hud_messages.h"
#include "player/items/item_info.h"
#include "player/items/weapon_box.h"
#include "player/player.h"
#include "tests/player_items/game_fixture.h"
#include "tests/player_items/test_items.h"
#include "tests/support/host_fixture.h"
#include "tests/system/watchdog.h"

namespace {

using items_test::CTestWeapon;
using items_test::kTestBarId;
using items_test::kTestGunId;

class WeaponTest : public items_test::SinglePlayerFixture {
 protected:
  CTestWeapon& Give(const char* class_name) {
    player_->GiveNamedItem(class_name);
    for (CBasePlayerItem* head : player_->m_rgpPlayerItems) {
      for (CBasePlayerItem* item = head; item; item = item->m_pNext) {
        if (std::string(item->ClassName()) == class_name) return static_cast<CTestWeapon&>(*item);
      }
    }
    ADD_FAILURE() << "not given: " << class_name;
    return static_cast<CTestWeapon&>(*player_->m_pActiveItem);
  }
  // One frame of the player's think with these buttons held.
  void Press(int buttons) {
    Host().Client(player_->EntityIndex()).command.buttons = std::uint16_t(buttons);
    RunFrames(1);
  }
  static void ResetCounts(CTestWeapon& weapon) {
    weapon.primary_fires = weapon.secondary_fires = weapon.reloads = weapon.idles = 0;
  }
};

TEST_F(WeaponTest, PrecacheRecordsTheItemInfoAndNumbersTheAmmunition) {
  const ItemInfo& gun = ItemInfoOf(kTestGunId);
  EXPECT_STREQ(gun.name, "weapon_testgun");
  EXPECT_EQ(gun.max_clip, 5);
  int nine = AmmoIndexByName("9mm");
  int buckshot = AmmoIndexByName("BUCKSHOT");
  // Numbered in the order of the precache: the shotgun's buckshot first, then the pistol's 9mm.
  EXPECT_EQ(buckshot, 1);
  EXPECT_EQ(nine, 2);
  EXPECT_GT(AmmoIndexByName("Hornets"), nine);
  EXPECT_EQ(AmmoIndexByName("nothing"), -1);
  EXPECT_EQ(MaxAmmoCarry("buckshot"), 125);
  EXPECT_EQ(MaxAmmoCarry("Hornets"), 8);
  EXPECT_EQ(MaxAmmoCarry("BUCKSHOT"), -1);
  EXPECT_TRUE(ConsoleHas("MaxAmmoCarry() doesn't recognize 'BUCKSHOT'!\n", kConsoleNotice));
}

TEST(AmmoRegistry, TheThirtySecondNameWrapsToIndexZero) {
  ClearItemRegistry();
  std::vector<std::string> names;
  for (int i = 1; i <= 32; ++i) names.push_back("ammo" + std::to_string(i));
  for (const std::string& name : names) RegisterAmmoName(name.c_str());
  RegisterAmmoName("AMMO1");
  EXPECT_EQ(AmmoIndexByName("ammo1"), 1);
  EXPECT_EQ(AmmoIndexByName("ammo31"), 31);
  EXPECT_EQ(AmmoIndexByName("ammo32"), 0);
  ClearItemRegistry();
}

TEST_F(WeaponTest, APlacedWeaponFallsAppearsAndIsTakenAndDrawn) {
  EntityVars& placed = Spawn("weapon_testgun", {{"origin", "100 0 64"}});
  EXPECT_EQ(placed.solid, SOLID_BBOX);
  RunFor(2);
  EXPECT_EQ(placed.solid, SOLID_TRIGGER);  // on the floor and touchable
  EXPECT_NEAR(placed.origin.z, 0, 0.1);

  Touch(placed, *player_->m_pVars);
  auto& weapon = static_cast<CTestWeapon&>(*CBaseEntity::Instance(&placed));
  EXPECT_EQ(weapon.m_pPlayer, player_);
  EXPECT_EQ(placed.movetype, MOVETYPE_FOLLOW);
  EXPECT_EQ(placed.aiment, player_->Slot());
  EXPECT_NE(placed.effects & kEffectNoDraw, 0);
  EXPECT_NE(player_->m_pVars->weapons & (1 << kTestGunId), 0);
  EXPECT_EQ(weapon.m_iClip, 5);
  EXPECT_EQ(Stock("9mm"), 5);
  EXPECT_TRUE(Played("items/gunpickup2.wav"));

  // Drawn at once: its models, its animation suffix, and half a second before it fires.
  EXPECT_EQ(player_->m_pActiveItem, &weapon);
  EXPECT_STREQ(Text(player_->m_pVars->viewmodel), "models/v_test.mdl");
  EXPECT_STREQ(player_->m_szAnimSuffix, "test");
  EXPECT_FLOAT_EQ(player_->m_flNextAttack, float(Time()) + 0.5f);
  auto animations = MessagesOfType(kMessageWeaponAnimation);
  ASSERT_FALSE(animations.empty());
  EXPECT_EQ(animations.back().Integers(), (std::vector<int>{1, 0}));

  // A second copy only gives its rounds, and goes.
  EntityVars& copy = Spawn("weapon_testgun", {{"origin", "0 0 0"}});
  ClearRecords();
  Touch(copy, *player_->m_pVars);
  EXPECT_EQ(Stock("9mm"), 15);
  EXPECT_TRUE(Played("items/9mmclip1.wav"));
  RunFor(0.2);
  EXPECT_FALSE(Exists(copy));
}

TEST_F(WeaponTest, TheHudHearsOfTheWeaponInHandOnlyWhenItChanges) {
  CTestWeapon& gun = Give("weapon_testgun");
  ClearRecords();
  RunFrames(3);
  // The gun once; the crowbar every player starts with is told of only as put away.
  std::vector<host::MessageRecord> sent;
  for (const host::MessageRecord& message : MessagesNamed("CurWeapon")) {
    if (message.Integers().at(1) == kTestGunId) {
      sent.push_back(message);
    } else {
      EXPECT_EQ(message.Integers().at(0), 0);
    }
  }
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Integers(), (std::vector<int>{1, kTestGunId, 5}));
  ClearRecords();
  gun.m_iClip = 4;
  RunFrames(2);
  ASSERT_EQ(MessagesNamed("CurWeapon").size(), 1u);
  EXPECT_EQ(MessagesNamed("CurWeapon")[0].Integers(), (std::vector<int>{1, kTestGunId, 4}));
}

TEST_F(WeaponTest, ButtonsBecomePrimaryAndSecondaryFire) {
  CTestWeapon& gun = Give("weapon_testgun");
  RunFor(1);
  ResetCounts(gun);
  Press(IN_ATTACK);
  EXPECT_EQ(gun.primary_fires, 1);
  EXPECT_EQ(gun.m_iClip, 4);
  EXPECT_EQ(gun.idles, 0);

  // Both buttons: the secondary attack alone, and its button is taken out.
  Press(IN_ATTACK | IN_ATTACK2);
  EXPECT_EQ(gun.secondary_fires, 1);
  EXPECT_EQ(gun.primary_fires, 1);
  EXPECT_EQ(player_->m_pVars->button, IN_ATTACK);

  // Neither: idle.
  Press(0);
  EXPECT_EQ(gun.idles, 1);
}

TEST_F(WeaponTest, AnEmptyClipReloadsFromTheStockWhenTheButtonsAreReleased) {
  CTestWeapon& gun = Give("weapon_testgun");
  RunFor(1);
  ResetCounts(gun);
  gun.m_iClip = 0;
  player_->m_rgAmmo[AmmoIndexByName("9mm")] = 3;
  Press(0);
  EXPECT_EQ(gun.reloads, 1);
  EXPECT_EQ(gun.m_fReloading, 1);
  EXPECT_FLOAT_EQ(player_->m_flNextAttack, float(Time()) + 1.5f - 0.1f);
  // The rounds move once the reload's time has passed: the 3 there are, for a clip short of 5.
  RunFor(1.6);
  EXPECT_EQ(gun.m_iClip, 3);
  EXPECT_EQ(Stock("9mm"), 0);
  EXPECT_EQ(gun.m_fReloading, 0);
  EXPECT_EQ(gun.reloads, 1);

  // A weapon that never reloads by itself idles instead.
  CTestWeapon& shotgun = Give("weapon_testshotgun");
  RunFor(1);
  ResetCounts(shotgun);
  shotgun.m_iClip = 0;
  Press(0);
  EXPECT_EQ(shotgun.reloads, 0);
  EXPECT_EQ(shotgun.idles, 1);
}

TEST_F(WeaponTest, AReloadTakesARestoredClipAndStockWithinTheirRanges) {
  // What save data can hold in the clip and the stock while a reload is under way.
  struct Case {
    int clip, stock;
    int clip_after, stock_after;
  };
  const Case cases[] = {
      {INT_MIN, 3, 3, 0},         // a clip below empty is empty
      {-2, INT_MIN, 0, INT_MIN},  // a stock below nothing moves nothing
      {INT_MAX, 3, 5, 3},         // a clip past its size holds its size
  };
  CTestWeapon& gun = Give("weapon_testgun");
  RunFor(1);
  const int nine = AmmoIndexByName("9mm");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    gun.m_iClip = 0;
    player_->m_rgAmmo[nine] = 3;
    Press(0);
    ASSERT_EQ(gun.m_fReloading, 1);
    gun.m_iClip = c.clip;
    player_->m_rgAmmo[nine] = c.stock;
    RunFor(1.6);
    EXPECT_EQ(gun.m_fReloading, 0);
    EXPECT_EQ(gun.m_iClip, c.clip_after);
    EXPECT_EQ(player_->m_rgAmmo[nine], c.stock_after);
  }
}

TEST_F(WeaponTest, FiringDryMarksFireOnEmptyAndTheEmptyClickSoundsOnce) {
  CTestWeapon& gun = Give("weapon_testgun");
  RunFor(1);
  gun.m_iClip = 0;
  Press(IN_ATTACK);
  EXPECT_EQ(gun.m_fFireOnEmpty, 1);
  ClearRecords();
  gun.ArmEmptyClick();
  EXPECT_EQ(gun.EmptyClick(), 0);
  EXPECT_EQ(gun.EmptyClick(), 0);
  int clicks = 0;
  for (const host::SoundRecord& sound : Sounds()) clicks += sound.sample == "weapons/357_cock1.wav";
  EXPECT_EQ(clicks, 1);
}

TEST_F(WeaponTest, AWeaponWithoutAmmunitionIsAlwaysUsable) {
  CTestWeapon& bar = Give("weapon_testbar");
  EXPECT_EQ(bar.m_iPrimaryAmmoType, -1);
  EXPECT_EQ(bar.HasAmmoToUse(), 1);
  EXPECT_EQ(bar.MayDeploy(), 1);
  RunFor(1);
  ResetCounts(bar);
  Press(IN_ATTACK);
  EXPECT_EQ(bar.primary_fires, 1);
  Press(0);
  EXPECT_EQ(bar.idles, 1);
  EXPECT_EQ(player_->m_pActiveItem, &bar);
}

TEST_F(WeaponTest, TheWeaponInHandSurvivesSaveAndRestore) {
  CTestWeapon& gun = Give("weapon_testgun");
  Give("weapon_testbar");
  player_->SwitchToWeapon(&gun);
  gun.m_iClip = 3;
  gun.m_flNextPrimaryAttack = float(Time()) + 2;
  int id = gun.m_iId;
  int ammo_type = gun.m_iPrimaryAmmoType;
  SaveAndRestore();
  auto* player = static_cast<CBasePlayer*>(CBaseEntity::Instance(Host().SlotAt(1)));
  ASSERT_NE(player, nullptr);
  CBasePlayerItem* restored_item = player->m_pActiveItem;
  auto* restored = restored_item ? restored_item->AsWeapon() : nullptr;
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->m_iId, id);
  EXPECT_EQ(restored->m_iClip, 3);
  EXPECT_EQ(restored->m_pPlayer, player);
  EXPECT_NEAR(restored->m_flNextPrimaryAttack, float(Time()) + 2, 0.01);
  EXPECT_EQ(restored->m_iPrimaryAmmoType, ammo_type);
  ASSERT_NE(player->m_rgpPlayerItems[0], nullptr);
  EXPECT_EQ(player->m_rgpPlayerItems[0]->m_iId, kTestBarId);
}

// A kill target can name a weapon that lies in a box (a mapper's name kept through pickup, or one
// that save data gave it): the box then holds only the rest, through saving, loading and the
// touch that empties it.
TEST_F(WeaponTest, AWeaponRemovedFromItsBoxIsNoLongerInIt) {
  EntityVars& placed = Spawn("weapon_testshotgun", {{"origin", "0 0 0"}, {"targetname", "loot"}});
  Touch(placed, *player_->m_pVars);
  auto& shotgun = static_cast<CTestWeapon&>(*CBaseEntity::Instance(&placed));
  ASSERT_EQ(shotgun.m_pPlayer, player_);
  CTestWeapon& gun = Give("weapon_testgun");
  EntityVars& box_vars = Spawn("weaponbox", {{"origin", "300 0 0"}});
  auto& box = static_cast<CWeaponBox&>(*CBaseEntity::Instance(&box_vars));
  ASSERT_EQ(box.PackWeapon(&shotgun), 1);
  ASSERT_EQ(box.PackWeapon(&gun), 1);

  Use(Spawn("trigger_relay", {{"killtarget", "loot"}}));
  RunFor(1);
  EXPECT_FALSE(Exists(placed));
  EXPECT_EQ(box.m_rgpPlayerItems[2], nullptr);
  EXPECT_EQ(box.IsEmptyBox(), 0);

  SaveAndRestore();
  EntityVars* restored_box = FindClass("weaponbox");
  ASSERT_NE(restored_box, nullptr);
  auto* player = static_cast<CBasePlayer*>(CBaseEntity::Instance(Host().SlotAt(1)));
  ASSERT_NE(player, nullptr);
  RunFor(0.5);
  ASSERT_NE(restored_box->flags & kFlagOnGround, 0);
  Touch(*restored_box, *player->m_pVars);
  EXPECT_TRUE(player->HasItemNamed("weapon_testgun"));
  EXPECT_FALSE(player->HasItemNamed("weapon_testshotgun"));
  EXPECT_EQ(player->m_rgpPlayerItems[2], nullptr);
  EXPECT_NE(restored_box->flags & kFlagKillMe, 0);
}

// Save data can give the player a name that a kill target then removes, while its weapons
// still follow it: they are then held by nobody, in later frames and in the next save.
TEST_F(WeaponTest, TheWeaponsOfARemovedPlayerAreHeldByNobody) {
  CTestWeapon& gun = Give("weapon_testgun");
  EntityVars& gun_vars = *gun.m_pVars;
  ASSERT_EQ(player_->m_pActiveItem, &gun);
  player_->m_pVars->targetname = AllocString("gordon");
  Use(Spawn("trigger_relay", {{"killtarget", "gordon"}}));
  RunFor(1);
  ASSERT_EQ(Host().SlotAt(1)->private_data, nullptr);
  ASSERT_TRUE(Exists(gun_vars));
  EXPECT_EQ(gun.m_pPlayer, nullptr);

  SaveAndRestore();
  EntityVars* restored = FindClass("weapon_testgun");
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(static_cast<CBasePlayerItem*>(CBaseEntity::Instance(restored))->m_pPlayer, nullptr);
  RunFor(1);
}

// Save data can link the items of one slot list into a ring and make another list start inside
// it: frames, a pickup, a drop into a box, and the next save and load all still end, each item
// is held once, and the links the game makes itself stay usable.
TEST_F(WeaponTest, SlotListsLinkedIntoARingStillEnd) {
  wf_system::Watchdog watchdog("ring of carried items", std::chrono::seconds(30));
  Give("weapon_testbar");
  Give("weapon_testshotgun");
  SaveAndRestore();
  auto* player = static_cast<CBasePlayer*>(CBaseEntity::Instance(Host().SlotAt(1)));
  ASSERT_NE(player, nullptr);
  CBasePlayerItem* bar = player->m_rgpPlayerItems[0];
  CBasePlayerItem* shotgun = player->m_rgpPlayerItems[2];
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(shotgun, nullptr);
  bar->m_pNext = shotgun;
  shotgun->m_pNext = bar;
  const int gun_slot = ItemInfoOf(kTestGunId).slot;
  player->m_rgpPlayerItems[gun_slot] = bar;

  watchdog.Step("pickup");
  player->GiveNamedItem("weapon_testgun");
  CBasePlayerItem* gun = player->m_rgpPlayerItems[gun_slot];
  ASSERT_NE(gun, nullptr);
  EXPECT_STREQ(gun->ClassName(), "weapon_testgun");
  EXPECT_EQ(gun->m_pPlayer, player);
  EXPECT_TRUE(player->HasItemNamed("weapon_testgun"));
  EXPECT_FALSE(player->HasItemNamed("weapon_none"));

  watchdog.Step("frames");
  RunFor(1);

  watchdog.Step("drop");
  EntityVars& box_vars = Spawn("weaponbox", {{"origin", "300 0 0"}});
  auto& box = static_cast<CWeaponBox&>(*CBaseEntity::Instance(&box_vars));
  ASSERT_EQ(box.PackWeapon(gun), 1);
  EXPECT_EQ(box.m_rgpPlayerItems[gun_slot], gun);
  EXPECT_FALSE(player->HasItemNamed("weapon_testgun"));
  EXPECT_EQ(player->RemovePlayerItem(gun), 0);
  EXPECT_TRUE(player->HasItemNamed("weapon_testshotgun"));

  watchdog.Step("save and load");
  SaveAndRestore();
  player = static_cast<CBasePlayer*>(CBaseEntity::Instance(Host().SlotAt(1)));
  ASSERT_NE(player, nullptr);
  RunFor(1);
  EXPECT_TRUE(player->HasItemNamed("weapon_testbar"));
  EXPECT_TRUE(player->HasItemNamed("weapon_testshotgun"));
  EXPECT_FALSE(player->HasItemNamed("weapon_testgun"));
  player->StripAllItems(false);
  EXPECT_FALSE(player->HasAnyItems());
}

class MultiplayerWeaponTest : public items_test::GameFixture {};

TEST_F(MultiplayerWeaponTest, ARunDryWeaponSwitchesToTheBestOther) {
  CBasePlayer& player = Join("gordon");
  player.GiveNamedItem("weapon_testbar");
  player.GiveNamedItem("weapon_testgun");
  auto& gun = static_cast<CTestWeapon&>(*player.m_pActiveItem);
  ASSERT_EQ(gun.m_iId, kTestGunId);  // the heavier weapon was drawn
  RunFor(1);
  gun.m_iClip = 0;
  player.m_rgAmmo[AmmoIndexByName("9mm")] = 0;
  player.m_pVars->button = 0;
  gun.PostFrame();
  ASSERT_NE(player.m_pActiveItem, nullptr);
  EXPECT_EQ(player.m_pActiveItem->m_iId, kTestBarId);
  EXPECT_FLOAT_EQ(gun.m_flNextPrimaryAttack, float(Time()) + 0.3f);
}

TEST_F(MultiplayerWeaponTest, ATakenWeaponComesBackTwentySecondsLater) {
  AddFloor();
  CBasePlayer& player = Join("gordon");
  EntityVars& placed = Spawn("weapon_testgun", {{"origin", "64 0 0"}});
  RunFor(1);
  Touch(placed, *player.m_pVars);
  ASSERT_EQ(static_cast<CBasePlayerItem*>(CBaseEntity::Instance(&placed))->m_pPlayer, &player);

  EntityVars* copy = nullptr;
  for (EntitySlot* slot : Host().UsedSlots()) {
    if (&slot->vars != &placed && std::string(Text(slot->vars.classname)) == "weapon_testgun") {
      copy = &slot->vars;
    }
  }
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->effects & kEffectNoDraw, 0);
  EXPECT_EQ(copy->origin, (Vec3{64, 0, 0}));
  RunFor(19);
  EXPECT_NE(copy->effects & kEffectNoDraw, 0);
  ClearRecords();
  RunFor(1.5);
  EXPECT_EQ(copy->effects & kEffectNoDraw, 0);
  EXPECT_EQ(copy->solid, SOLID_TRIGGER);
  EXPECT_TRUE(Played("items/suitchargeok1.wav"));
}

TEST_F(MultiplayerWeaponTest, ADroppedWeaponGoesToAnotherPlayerInItsBox) {
  AddFloor();
  CBasePlayer& alice = Join("alice");
  CBasePlayer& bob = Join("bob");
  alice.GiveNamedItem("weapon_testgun");
  alice.m_rgAmmo[AmmoIndexByName("9mm")] = 25;
  ClientCommand(alice.EntityIndex(), "drop weapon_testgun");
  EXPECT_EQ(alice.m_rgAmmo[AmmoIndexByName("9mm")], 12);
  EntityVars* box_vars = FindClass("weaponbox");
  ASSERT_NE(box_vars, nullptr);
  auto& box = static_cast<CWeaponBox&>(*CBaseEntity::Instance(box_vars));
  EXPECT_NE(box.m_rgpPlayerItems[1], nullptr);
  EXPECT_EQ(box.m_rgAmmo[1], 12);

  // In the air the box is not taken; the one who dropped it walks away.
  Touch(*box_vars, *bob.m_pVars);
  EXPECT_TRUE(Exists(*box_vars));
  UTIL_SetOrigin(alice.m_pVars, Vec3{-2000, 0, 1});
  UTIL_SetOrigin(bob.m_pVars, Vec3{2000, 0, 1});
  RunFor(3);
  ASSERT_NE(box_vars->flags & kFlagOnGround, 0)
      << box_vars->origin.x << " " << box_vars->origin.z << " v " << box_vars->velocity.x;
  Touch(*box_vars, *bob.m_pVars);
  EXPECT_NE(bob.m_pVars->weapons & (1 << kTestGunId), 0);
  EXPECT_EQ(bob.m_rgAmmo[AmmoIndexByName("9mm")], 12);
  EXPECT_NE(box_vars->flags & kFlagKillMe, 0);
}

}  // namespace
