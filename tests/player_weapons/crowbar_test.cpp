// The crowbar in a player's hands: swings that hit, miss and try again, damage that halves for
// rapid swings in single play, the sounds of flesh and walls, and the decal a moment after.
#include "entity/sound.h"
#include "player/items/item_info.h"
#include "player/skill_data.h"
#include "tests/player_weapons/weapon_fixture.h"

namespace {

using weapons_test::CTarget;
using weapons_test::kCrowbarDamage;
using weapons_test::kTempEntityDecal;
using weapons_test::kTempWorldDecal;
using weapons_test::kVolumeDecayPerFrame;

class CrowbarTest : public weapons_test::WeaponFixture {
 protected:
  void SetUp() override {
    WeaponFixture::SetUp();
    crowbar_ = Give("weapon_crowbar");
    ASSERT_NE(crowbar_, nullptr);
    Settle();
    ClearRecords();
  }
  // One swing in one frame; the button is let go at the next.
  void Swing() {
    swung_at_ = Now();
    Hold(IN_ATTACK);
    volume_ = Player().m_iWeaponVolume + kVolumeDecayPerFrame;
    Hold(0);
  }
  float swung_at_ = 0;
  int volume_ = 0;  // the weapon volume the swing left
  CBasePlayerWeapon* crowbar_ = nullptr;
};

TEST_F(CrowbarTest, IsDrawnWithItsModelsAndHasNoAmmunition) {
  EXPECT_STREQ(Text(PlayerVars().viewmodel), "models/v_crowbar.mdl");
  EXPECT_STREQ(Text(PlayerVars().weaponmodel), "models/p_crowbar.mdl");
  EXPECT_STREQ(Player().m_szAnimSuffix, "crowbar");
  const ItemInfo& info = ItemInfoOf(WEAPON_CROWBAR);
  EXPECT_STREQ(info.name, "weapon_crowbar");
  EXPECT_EQ(info.ammo1, nullptr);
  EXPECT_EQ(info.max_ammo1, -1);
  EXPECT_EQ(info.max_clip, -1);
  EXPECT_EQ(crowbar_->m_iClip, -1);
  EXPECT_EQ(crowbar_->HudSlot(), 1);
}

TEST_F(CrowbarTest, RapidSwingsDoHalfDamageInSinglePlayAndAPauseRestoresIt) {
  CTarget& target = Target(Vec3{40, 0, 36});
  Swing();
  ASSERT_EQ(target.blows.size(), 1u);
  EXPECT_FLOAT_EQ(target.blows[0].damage, kCrowbarDamage);
  EXPECT_EQ(target.blows[0].bits, 0x80);
  EXPECT_EQ(target.blows[0].attacker, &PlayerVars());
  EXPECT_EQ(target.blows[0].inflictor, &PlayerVars());
  // The flesh sound, and a quiet weapon on a creature still alive.
  EXPECT_EQ(CountSounds("weapons/cbar_hitbod1.wav") + CountSounds("weapons/cbar_hitbod2.wav") +
                CountSounds("weapons/cbar_hitbod3.wav"),
            1);
  EXPECT_EQ(volume_, 51);
  EXPECT_EQ(ViewAnimations(), (std::vector<int>{6}));

  HoldFor(0, 0.3);
  Swing();
  ASSERT_EQ(target.blows.size(), 2u);
  EXPECT_FLOAT_EQ(target.blows[1].damage, kCrowbarDamage / 2);

  HoldFor(0, 1.5);
  Swing();
  ASSERT_EQ(target.blows.size(), 3u);
  EXPECT_FLOAT_EQ(target.blows[2].damage, kCrowbarDamage);
  // Hits alternate their two animations.
  EXPECT_EQ(ViewAnimations(), (std::vector<int>{6, 8, 6}));
}

TEST_F(CrowbarTest, KillingACreatureEndsTheSwingLoudAndWithoutADecal) {
  CTarget& target = Target(Vec3{40, 0, 36});
  target.m_pVars->health = 5;
  Swing();
  EXPECT_FALSE(target.IsAlive());
  EXPECT_EQ(volume_, 128);
  HoldFor(0, 0.5);
  EXPECT_TRUE(TempEffects(kTempWorldDecal).empty());
  EXPECT_TRUE(TempEffects(kTempEntityDecal).empty());
}

TEST_F(CrowbarTest, AMissWhiffsOnceAndItsSecondChanceIsSilent) {
  Swing();
  EXPECT_EQ(CountSounds("weapons/cbar_miss1.wav"), 1);
  const host::SoundRecord* miss = LastSound("weapons/cbar_miss1.wav");
  ASSERT_NE(miss, nullptr);
  EXPECT_EQ(miss->channel, CHAN_WEAPON);
  EXPECT_GE(miss->pitch, 94);
  EXPECT_LE(miss->pitch, 109);
  EXPECT_EQ(ViewAnimations(), (std::vector<int>{4}));
  EXPECT_NEAR(crowbar_->m_flNextPrimaryAttack, swung_at_ + 0.5f, 1e-4);

  // The retry 0.1 s later changes nothing; later misses cycle through their animations.
  HoldFor(0, 0.6);
  EXPECT_EQ(CountSounds("weapons/cbar_miss1.wav"), 1);
  Swing();
  HoldFor(0, 0.6);
  Swing();
  EXPECT_EQ(ViewAnimations(), (std::vector<int>{4, 5, 7}));
}

TEST_F(CrowbarTest, AWallRingsAndTakesADecalAMomentLater) {
  AddBox(Vec3{24, -64, 0}, Vec3{48, 64, 128});
  Swing();
  EXPECT_EQ(CountSounds("weapons/cbar_hit1.wav") + CountSounds("weapons/cbar_hit2.wav"), 1);
  EXPECT_EQ(volume_, 512);
  EXPECT_TRUE(TempEffects(kTempWorldDecal).empty());
  HoldFor(0, 0.3);
  EXPECT_EQ(TempEffects(kTempWorldDecal).size(), 1u);
}

TEST_F(CrowbarTest, AHullCatchesAWallBesideTheLineAndTheDecalGoesOnItsFace) {
  // A post off to the right of the line of sight: the line misses, the hull does not.
  AddBox(Vec3{20, 6, 0}, Vec3{40, 40, 128});
  Swing();
  EXPECT_EQ(CountSounds("weapons/cbar_hit1.wav") + CountSounds("weapons/cbar_hit2.wav"), 1);
  HoldFor(0, 0.3);
  std::vector<host::MessageRecord> decals;
  for (const host::MessageRecord& message : MessagesOfType(weapons_test::kTempEntity)) {
    if (message.Integers().at(0) == kTempWorldDecal) decals.push_back(message);
  }
  ASSERT_EQ(decals.size(), 1u);
  const auto& writes = decals[0].writes;
  EXPECT_NEAR(writes.at(1).number, 20, 0.1);  // on the post's near face
  EXPECT_GE(writes.at(2).number, 6);
}

class MultiplayerCrowbarTest : public weapons_test::MultiplayerWeaponFixture {};

TEST_F(MultiplayerCrowbarTest, EveryHitDoesFullDamage) {
  Give("weapon_crowbar");
  Settle();
  CTarget& target = Target(Vec3{40, 0, 36});
  for (int i = 0; i < 3; ++i) {
    Hold(IN_ATTACK);
    Hold(0, 2);
  }
  ASSERT_EQ(target.blows.size(), 3u);
  // The multiplayer rules fix the crowbar's damage at 25.
  for (const CTarget::Blow& blow : target.blows) EXPECT_FLOAT_EQ(blow.damage, 25);
}

}  // namespace
