// Ammunition pickups under single-player and multiplayer rules, weapon boxes placed in a map,
// and the pending damage that turns the hits of one attack into one blow.
#include <string>
#include <vector>

#include "entity/base_entity.h"
#include "entity/factory.h"
#include "player/hud_messages.h"
#include "player/items/damage_accumulator.h"
#include "player/items/weapon_box.h"
#include "player/player.h"
#include "tests/player_items/game_fixture.h"
#include "tests/player_items/test_items.h"
#include "tests/support/host_fixture.h"

namespace {

using items_test::CDamageLog;
using items_test::GameFixture;

class SinglePlayerTest : public items_test::SinglePlayerFixture {};

TEST_F(SinglePlayerTest, AmmunitionIsTakenOnceAndGoes) {
  EntityVars& clip = Spawn("ammo_testclip", {{"origin", "0 0 0"}});
  Touch(clip, *player_->m_pVars);
  EXPECT_EQ(Stock("9mm"), 17);
  EXPECT_EQ(clip.effects & kEffectNoDraw, 0);
  // Removal is not immediate: right after the touch the clip still exists and is not hidden, so
  // frames must run before it is gone.
  RunFor(0.3);
  EXPECT_FALSE(Exists(clip));
}

class MultiplayerAmmoTest : public GameFixture {};

TEST_F(MultiplayerAmmoTest, AmmunitionHidesAndComesBackWithItsSound) {
  AddFloor();
  CBasePlayer& player = Join("gordon");
  EntityVars& clip = Spawn("ammo_testclip", {{"origin", "128 0 0"}});
  Touch(clip, *player.m_pVars);
  EXPECT_EQ(player.m_rgAmmo[AmmoIndexByName("9mm")], 17);
  EXPECT_NE(clip.effects & kEffectNoDraw, 0);
  // Hidden, it gives nothing.
  Touch(clip, *player.m_pVars);
  EXPECT_EQ(player.m_rgAmmo[AmmoIndexByName("9mm")], 17);
  // With the one second run below, this brackets the return: still hidden 19.5 seconds after the
  // pickup, back by 20.5.
  RunFor(19.5);
  EXPECT_NE(clip.effects & kEffectNoDraw, 0);
  // Clearing the records here means the sound found below belongs to the return and not to the
  // pickup.
  ClearRecords();
  RunFor(1);
  EXPECT_EQ(clip.effects & kEffectNoDraw, 0);
  EXPECT_TRUE(Played("items/suitchargeok1.wav"));
  Touch(clip, *player.m_pVars);
  // One more clip of 17 on top of the first 17; the touch while it was hidden added nothing.
  EXPECT_EQ(player.m_rgAmmo[AmmoIndexByName("9mm")], 34);
}

TEST_F(SinglePlayerTest, AWeaponBoxHoldsTheAmmunitionOfItsKeysInOrder) {
  EntityVars& vars = Spawn("weaponbox", {{"9mm", "50"}, {"buckshot", "12"}, {"9MM", "10"}});
  auto& box = static_cast<CWeaponBox&>(*CBaseEntity::Instance(&vars));
  EXPECT_STREQ(Text(box.m_rgiszAmmo[1]), "9mm");
  EXPECT_EQ(box.m_rgAmmo[1], 50);  // names of weapons' ammunition are exact
  EXPECT_TRUE(ConsoleHas("MaxAmmoCarry() doesn't recognize '9MM'!\n"));
  EXPECT_STREQ(Text(box.m_rgiszAmmo[2]), "buckshot");
  EXPECT_EQ(box.m_rgAmmo[2], 12);
  EXPECT_FALSE(box.m_rgiszAmmo[0]);
  // A refused key still counts: "9MM" takes no slot, yet the three keys make the count 3.
  EXPECT_EQ(box.m_cAmmoTypes, 3);

  // A name no weapon uses is not packed; the 33rd key is refused.
  wf_test::Keys keys;
  // The keys run from nothing0 to nothing32. The first 32 raise the count without being packed, so
  // the last one meets the limit.
  for (int i = 0; i < 33; ++i) keys.push_back({"nothing" + std::to_string(i), "1"});
  EntityVars& full = Create("weaponbox", keys);
  EXPECT_TRUE(ConsoleHas("MaxAmmoCarry() doesn't recognize 'nothing0'!\n"));
  EXPECT_TRUE(ConsoleHas("WeaponBox too full! only 32 ammotypes allowed\n"));
  EXPECT_EQ(static_cast<CWeaponBox&>(*CBaseEntity::Instance(&full)).m_cAmmoTypes, 32);
}

TEST_F(SinglePlayerTest, NamedAmmunitionSlotsFillUpToTheirMaximum) {
  EntityVars& vars = Create("weaponbox");
  auto& box = static_cast<CWeaponBox&>(*CBaseEntity::Instance(&vars));
  int index = 0;
  // A new name takes the first free slot, which is 1 because slot 0 stays unused, and the index
  // comes back both as the result and through the pointer.
  EXPECT_EQ(box.StoreNamedAmmo(200, AllocString("9mm"), 250, &index), 1);
  EXPECT_EQ(index, 1);
  // Here, unlike in the box's keys, case does not matter: "9MM" finds the slot of "9mm", and 200 +
  // 100 is cut to the maximum of 250.
  EXPECT_EQ(box.StoreNamedAmmo(100, AllocString("9MM"), 250), 1);
  EXPECT_EQ(box.m_rgAmmo[1], 250);
  // A slot already at its maximum answers -1 and takes nothing.
  EXPECT_EQ(box.StoreNamedAmmo(1, AllocString("9mm"), 250), -1);
  // One round of a new kind in each slot from 2 up leaves no free slot for the next name.
  for (int i = 2; i < kMaxAmmoSlots; ++i) {
    box.StoreNamedAmmo(1, AllocString(("kind" + std::to_string(i)).c_str()), 10);
  }
  // The result is one past the last valid index, so a caller must not use it as a slot.
  EXPECT_EQ(box.StoreNamedAmmo(1, AllocString("one more"), 10), kMaxAmmoSlots);
  EXPECT_TRUE(ConsoleHas("out of named ammo slots\n"));
  EXPECT_EQ(box.PackAmmo(StringHandle{}, 5), 0);
  EXPECT_TRUE(ConsoleHas("NULL String in PackAmmo!\n"));
}

TEST_F(SinglePlayerTest, ABoxIsTakenOnlyOnTheGroundAndOnlyByTheLiving) {
  // The box starts 200 units up, so it is still falling at the first touch below.
  EntityVars& vars = Spawn("weaponbox", {{"origin", "300 0 200"}, {"9mm", "30"}});
  auto& box = static_cast<CWeaponBox&>(*CBaseEntity::Instance(&vars));
  player_->GiveNamedItem("weapon_testshotgun");
  CBasePlayerItem* shotgun = player_->m_pActiveItem;
  ASSERT_NE(shotgun, nullptr);
  // Packing moves the weapon itself: the player loses it, the box becomes its owner, and it is
  // marked not to respawn.
  EXPECT_EQ(box.PackWeapon(shotgun), 1);
  EXPECT_EQ(player_->m_pActiveItem, nullptr);
  EXPECT_EQ(shotgun->m_pVars->owner, vars.containing_slot);
  EXPECT_NE(shotgun->m_pVars->spawnflags & kSpawnFlagNoRespawn, 0);

  // A second weapon of the same class does not go in.
  player_->GiveNamedItem("weapon_testshotgun");
  ASSERT_NE(player_->m_pActiveItem, nullptr);
  EXPECT_EQ(box.PackWeapon(player_->m_pActiveItem), 0);
  // Without this the second shotgun would still be carried, and the check of item slot 2 below
  // could not tell where the weapon came from.
  player_->StripAllItems(false);

  Touch(vars, *player_->m_pVars);  // in the air
  EXPECT_EQ(box.m_rgAmmo[1], 30);
  // Time for the box to land, so that the next refusal can come from the dead flag alone.
  RunFor(3);
  player_->m_pVars->deadflag = DEAD_DEAD;
  Touch(vars, *player_->m_pVars);
  EXPECT_EQ(box.m_rgAmmo[1], 30);
  player_->m_pVars->deadflag = DEAD_NO;
  Touch(vars, *player_->m_pVars);
  EXPECT_EQ(player_->m_rgAmmo[AmmoIndexByName("9mm")], 30);
  // The pointer is compared, so the very weapon packed above must come back, with its player set
  // again.
  EXPECT_EQ(player_->m_rgpPlayerItems[2], shotgun);
  EXPECT_EQ(shotgun->m_pPlayer, player_);
  EXPECT_NE(vars.flags & kFlagKillMe, 0);
}

TEST_F(SinglePlayerTest, HitsOfOneAttackLandAsOneBlow) {
  auto& first = static_cast<CDamageLog&>(*CBaseEntity::Instance(&Spawn("test_damage_log")));
  auto& second = static_cast<CDamageLog&>(*CBaseEntity::Instance(&Spawn("test_damage_log")));
  EntityVars* gun = player_->m_pVars;
  // Pending damage is kept outside the entities, so a remainder from elsewhere could otherwise
  // join the first blow.
  ResetPendingDamage();
  AddPendingDamage(gun, &first, 10, 0x2);
  AddPendingDamage(gun, &first, 15, 0x100);
  EXPECT_TRUE(first.blows.empty());
  AddPendingDamage(gun, nullptr, 99, 0x8);  // nobody: nothing
  // A new target makes the pending damage land on the old one first: 10 + 15 = 25, with bits 0x2
  // and 0x100 joined to 0x102. The 99 aimed at nobody is in neither value.
  AddPendingDamage(gun, &second, 5, 0x2);
  ASSERT_EQ(first.blows.size(), 1u);
  EXPECT_EQ(first.blows[0].damage, 25);
  EXPECT_EQ(first.blows[0].bits, 0x102);
  EXPECT_EQ(first.blows[0].attacker, gun);  // the inflictor stands in for the attacker
  // The last target has no successor to push its damage out, so it must be applied by hand. This
  // call also names the attacker, here the world, apart from the inflictor.
  ApplyPendingDamage(gun, &World());
  ASSERT_EQ(second.blows.size(), 1u);
  EXPECT_EQ(second.blows[0].damage, 5);
  EXPECT_EQ(second.blows[0].attacker, &World());
  ResetPendingDamage();
  // After a reset nothing is pending, so applying adds no blow.
  ApplyPendingDamage(gun, gun);
  EXPECT_EQ(second.blows.size(), 1u);
}

}  // namespace
