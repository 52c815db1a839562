// Ammunition lying in the world, and what outlives what: weapons in hand and projectiles in
// flight across a save, projectiles whose shooter left, and weapons fired when the engine has no
// entity slot to give.
#include <string>

#include "entity/factory.h"
#include "player/items/item_info.h"
#include "tests/player_weapons/weapon_fixture.h"

namespace {

using weapons_test::CTarget;

// One row per pickup class: the model it must show, the ammunition name its stock is read under,
// the rounds one touch gives in single play, and the stock at which a touch gives nothing.
struct PickupCase {
  const char* class_name;
  const char* model;
  const char* ammo;
  int amount;
  int maximum;
};

// Several rows share an ammunition type, so two classes can feed the same stock: both the gauss
// and egon clips add 20 uranium, up to 100.
constexpr PickupCase kPickups[] = {
    {"ammo_glockclip", "models/w_9mmclip.mdl", "9mm", 17, 250},
    {"ammo_9mmclip", "models/w_9mmclip.mdl", "9mm", 17, 250},
    {"ammo_mp5clip", "models/w_9mmARclip.mdl", "9mm", 50, 250},
    {"ammo_9mmAR", "models/w_9mmARclip.mdl", "9mm", 50, 250},
    {"ammo_9mmbox", "models/w_chainammo.mdl", "9mm", 200, 250},
    {"ammo_mp5grenades", "models/w_ARgrenade.mdl", "ARgrenades", 2, 10},
    {"ammo_ARgrenades", "models/w_ARgrenade.mdl", "ARgrenades", 2, 10},
    {"ammo_357", "models/w_357ammobox.mdl", "357", 6, 36},
    {"ammo_buckshot", "models/w_shotbox.mdl", "buckshot", 12, 125},
    {"ammo_crossbow", "models/w_crossbow_clip.mdl", "bolts", 5, 50},
    {"ammo_rpgclip", "models/w_rpgammo.mdl", "rockets", 1, 5},
    {"ammo_gaussclip", "models/w_gaussammo.mdl", "uranium", 20, 100},
    {"ammo_egonclip", "models/w_chainammo.mdl", "uranium", 20, 100},
};

class AmmoPickupTest : public weapons_test::WeaponFixture {
 protected:
  // Runs one frame after spawning, so that the pickup has had a frame of the game before a test
  // reads its fields or touches it.
  EntityVars& Lay(const char* class_name) {
    EntityVars& pickup = Spawn(class_name, {{"origin", "200 0 0"}});
    RunFrames(1);
    return pickup;
  }
};

TEST_F(AmmoPickupTest, EachPickupGivesItsRoundsAndStaysWhenTheyCannotBeTaken) {
  for (const PickupCase& c : kPickups) {
    // Needed for each row, because the row before leaves its stock at the maximum. Without it the
    // second 9mm row would start at 250 and its pickup would be refused.
    SetStock(c.ammo, 0);
    EntityVars& pickup = Lay(c.class_name);
    EXPECT_STREQ(Text(pickup.model), c.model) << c.class_name;
    EXPECT_EQ(pickup.solid, SOLID_TRIGGER) << c.class_name;
    // The rows share one pickup sound, so the records are emptied here; otherwise a sound from an
    // earlier row would satisfy the check below.
    ClearRecords();
    Touch(pickup, PlayerVars());
    EXPECT_EQ(Stock(c.ammo), c.amount) << c.class_name;
    EXPECT_TRUE(Played("items/9mmclip1.wav")) << c.class_name;
    // The pickup need not vanish at the touch itself; it has 0.2 s to go.
    RunFor(0.2);
    EXPECT_FALSE(Exists(pickup)) << c.class_name;  // single play: taken for good

    // At the maximum the pickup is left where it lies.
    SetStock(c.ammo, c.maximum);
    EntityVars& full = Lay(c.class_name);
    Touch(full, PlayerVars());
    EXPECT_EQ(Stock(c.ammo), c.maximum) << c.class_name;
    RunFor(0.2);
    EXPECT_TRUE(Exists(full)) << c.class_name;
    // A refused pickup stays in the world, so the test frees its slot by hand before the next row
    // lays another at the same spot.
    Host().FreeSlot(full.containing_slot);
  }
}

class MultiplayerAmmoPickupTest : public weapons_test::MultiplayerWeaponFixture {};

TEST_F(MultiplayerAmmoPickupTest, RocketsComeInTwosInMultiplayer) {
  SetStock("rockets", 0);
  EntityVars& pickup = Spawn("ammo_rpgclip", {{"origin", "200 0 0"}});
  RunFrames(1);
  Touch(pickup, PlayerVars());
  // The same class gives 1 rocket in the single play table above.
  EXPECT_EQ(Stock("rockets"), 2);
}

TEST_F(MultiplayerAmmoPickupTest, ADroppedWeaponGoesIntoABoxWithItsShareOfTheStock) {
  ASSERT_NE(Give("weapon_shotgun"), nullptr);
  ASSERT_NE(Give("weapon_handgrenade"), nullptr);
  SetStock("buckshot", 20);
  SetStock("Hand Grenade", 4);
  Settle();
  // An exhaustible weapon takes all of its stock along, another half of it.
  ClientCommand(1, "drop weapon_handgrenade");
  EXPECT_FALSE(Player().HasItemNamed("weapon_handgrenade"));
  EXPECT_EQ(Stock("Hand Grenade"), 0);
  ClientCommand(1, "drop weapon_shotgun");
  EXPECT_FALSE(Player().HasItemNamed("weapon_shotgun"));
  // Half of the 20 shells went into the box and half stay with the player, while the grenades
  // above went from 4 to 0.
  EXPECT_EQ(Stock("buckshot"), 10);
  EXPECT_EQ(CountEntities("weaponbox"), 2);
}

class SurvivalTest : public weapons_test::WeaponFixture {
 protected:
  // Looks the player up again through slot 1, which must hold a player, since neither the lookup
  // nor the cast is checked. After a restore the tests use this and not the pointers they took
  // before it.
  CBasePlayer& RestoredPlayer() {
    return static_cast<CBasePlayer&>(*CBaseEntity::Instance(Host().SlotAt(1)));
  }
  // Writes the buttons straight into the client's command. They stay set after the frames have
  // run, so letting go takes another call with 0.
  void HoldRestored(int buttons, int frames) {
    Host().Client(RestoredPlayer().EntityIndex()).command.buttons = std::uint16_t(buttons);
    RunFrames(frames);
  }
};

TEST_F(SurvivalTest, AShotgunHalfwayThroughItsReloadCarriesOnAfterARestore) {
  CBasePlayerWeapon* shotgun = Give("weapon_shotgun");
  ASSERT_NE(shotgun, nullptr);
  Settle();
  shotgun->m_iClip = 2;
  SetStock("buckshot", 20);
  Hold(kButtonReload);
  HoldFor(0, 1.3);
  const int clip = shotgun->m_iClip;
  // Only a lower bound, since the exact number of shells loaded by now does not matter; what
  // counts is that the restored clip equals it.
  EXPECT_GE(clip, 2);

  SaveAndRestore();
  CBasePlayer& player = RestoredPlayer();
  ASSERT_NE(player.m_pActiveItem, nullptr);
  CBasePlayerWeapon* restored = player.m_pActiveItem->AsWeapon();
  EXPECT_STREQ(restored->ClassName(), "weapon_shotgun");
  EXPECT_EQ(restored->m_iClip, clip);
  HoldRestored(0, 40);
  // From a clip of 2 a full 8 takes six shells, well within the stock of 20, so the stock cannot
  // be what ends the reload.
  EXPECT_EQ(restored->m_iClip, 8);
}

TEST_F(SurvivalTest, ARocketInFlightStillLetsItsLauncherGoAfterARestore) {
  CBasePlayerWeapon* rpg = Give("weapon_rpg");
  ASSERT_NE(rpg, nullptr);
  Settle();
  rpg->m_iClip = 1;
  Hold(IN_ATTACK);
  HoldFor(0, 0.5);
  ASSERT_EQ(CountEntities("rpg_rocket"), 1);

  SaveAndRestore();
  CBasePlayerItem* launcher = RestoredPlayer().m_pActiveItem;
  ASSERT_NE(launcher, nullptr);
  EXPECT_EQ(launcher->MayHolster(), 0);  // still guiding
  std::vector<EntityVars*> rockets = EntitiesOf("rpg_rocket");
  ASSERT_EQ(rockets.size(), 1u);
  EntityVars& rocket = *rockets[0];
  // A wall 40 units thick, put 100 units ahead of the rocket on the x axis, ends its flight within
  // the ten frames that follow.
  AddBox(rocket.origin + Vec3{100, -500, -500}, rocket.origin + Vec3{140, 500, 500});
  HoldRestored(0, 10);
  EXPECT_EQ(CountEntities("rpg_rocket"), 0);
  EXPECT_EQ(launcher->MayHolster(), 1);
}

// Save data can leave a weapon in the player's hand, list and memory of the last weapon that
// names no holder, and a weapon acts through its holder: the player leaves such a weapon alone,
// and its own weapons still work.
TEST_F(SurvivalTest, AWeaponThatNamesNoHolderIsNotThePlayers) {
  ASSERT_NE(Give("weapon_crowbar"), nullptr);
  ASSERT_NE(Give("weapon_rpg"), nullptr);
  Settle();
  SaveAndRestore();
  CBasePlayer& player = RestoredPlayer();
  CBasePlayerItem* rpg = player.m_pActiveItem;
  ASSERT_NE(rpg, nullptr);
  ASSERT_STREQ(rpg->ClassName(), "weapon_rpg");
  // Imitates such save data: the launcher is still the active item, but its link back to the
  // player is gone.
  rpg->m_pPlayer.Clear();

  HoldRestored(IN_ATTACK, 5);
  EXPECT_EQ(CountEntities("rpg_rocket"), 0);
  EXPECT_FALSE(player.HasItemNamed("weapon_rpg"));
  EXPECT_TRUE(player.HasItemNamed("weapon_crowbar"));

  // A pickup draws the new weapon without putting the other away.
  ASSERT_TRUE(player.GiveNamedItem("weapon_shotgun"));
  EXPECT_STREQ(Text(player.m_pVars->viewmodel), "models/v_shotgun.mdl");
  // Makes the holderless launcher the previous weapon, so that selecting the previous item would
  // draw it if the player did not check for a holder. The view model must stay the shotgun's.
  player.m_pLastItem = rpg;
  player.SelectPreviousItem();
  EXPECT_STREQ(Text(player.m_pVars->viewmodel), "models/v_shotgun.mdl");
  player.SelectHeldItem("weapon_crowbar");
  EXPECT_STREQ(Text(player.m_pVars->viewmodel), "models/v_crowbar.mdl");
  HoldRestored(0, 5);
  // Nothing in between may have quietly given the weapon a holder again.
  EXPECT_EQ(rpg->m_pPlayer, nullptr);
}

TEST_F(SurvivalTest, ThrownChargesAndHuntingCreaturesSurviveARestore) {
  CBasePlayerWeapon* satchel = Give("weapon_satchel");
  ASSERT_NE(satchel, nullptr);
  Settle();
  // Keeps the snark, the hornet and the blast from hurting the player. It is set again on the
  // restored player below.
  PlayerVars().takedamage = DAMAGE_NO;
  Hold(IN_ATTACK);
  Spawn("monster_snark", {{"origin", "-300 0 16"}});
  Spawn("hornet", {{"origin", "-300 300 60"}});
  HoldFor(0, 1.0);

  SaveAndRestore();
  RestoredPlayer().m_pVars->takedamage = DAMAGE_NO;
  EXPECT_EQ(CountEntities("monster_satchel"), 1);
  EXPECT_EQ(CountEntities("monster_snark"), 1);
  EXPECT_EQ(CountEntities("hornet"), 1);
  // The radio is still in hand and sets the charge off.
  EXPECT_STREQ(Text(RestoredPlayer().m_pVars->viewmodel), "models/v_satchel_radio.mdl");
  // One frame of attack and then a release: this second press works the radio, where the first one
  // threw the charge.
  HoldRestored(IN_ATTACK, 1);
  HoldRestored(0, 5);
  EXPECT_EQ(CountEntities("monster_satchel"), 0);
  EXPECT_FALSE(TempEffects(weapons_test::kTempExplosion).empty());
}

TEST_F(SurvivalTest, ProjectilesOutliveAShooterWhoLeaves) {
  Give("weapon_hornetgun");
  Settle();
  Hold(IN_ATTACK);
  ASSERT_EQ(CountEntities("hornet"), 1);
  // This reference is used again after the player has left, so the hornet count is asserted once
  // more before its origin is read.
  EntityVars& hornet = *EntitiesOf("hornet")[0];
  CBasePlayerWeapon* crossbow = Give("weapon_crossbow");
  ASSERT_NE(crossbow, nullptr);
  Settle();
  crossbow->m_iClip = 5;
  CTarget& target = Target(Vec3{600, 0, 62}, Vec3{16, 300, 16});
  Hold(IN_ATTACK);
  ASSERT_EQ(CountEntities("bolt"), 3);

  Host().DisconnectClient(1);
  // The client's slot stays, empty of a player: bolts and hornet still name a live record.
  RunFor(0.5);
  ASSERT_FALSE(target.blows.empty());
  for (const CTarget::Blow& blow : target.blows) EXPECT_NE(blow.attacker, nullptr);
  ASSERT_EQ(CountEntities("hornet"), 1);
  CTarget& alien = Target(hornet.origin + Vec3{0, 0, 100}, Vec3{8, 8, 8}, 2);
  // The hit is made by hand, so the test does not depend on where the hornet would steer.
  Touch(hornet, *alien.m_pVars);
  ASSERT_EQ(alien.blows.size(), 1u);
  EXPECT_NE(alien.blows[0].attacker, nullptr);
}

// The engine has no slot to give while this is alive.
class NoFreeSlots {
 public:
  NoFreeSlots() : create_(g_engine.CreateEntity), create_named_(g_engine.CreateNamedEntity) {
    // The cast gives the lambda the return type EntitySlot*; a bare nullptr would make it a
    // function of another type, which could not be assigned here.
    g_engine.CreateEntity = [] { return static_cast<EntitySlot*>(nullptr); };
    g_engine.CreateNamedEntity = [](StringHandle) { return static_cast<EntitySlot*>(nullptr); };
  }
  ~NoFreeSlots() {
    g_engine.CreateEntity = create_;
    g_engine.CreateNamedEntity = create_named_;
  }
  // A copy that died early would put the real functions back while the first object was still
  // meant to block them.
  NoFreeSlots(const NoFreeSlots&) = delete;
  NoFreeSlots& operator=(const NoFreeSlots&) = delete;

 private:
  EntitySlot* (*create_)();
  EntitySlot* (*create_named_)(StringHandle);
};

TEST_F(SurvivalTest, RunningOutOfEntitySlotsHarmsNothing) {
  PlayerVars().takedamage = DAMAGE_NO;
  AddBox(Vec3{64, -256, 0}, Vec3{96, 256, 256});
  struct Case {
    const char* weapon;
    const char* ammo;
    int buttons;
  };
  // The hornet gun appears twice, once for each attack button.
  const Case cases[] = {
      {"weapon_9mmAR", "ARgrenades", IN_ATTACK2},
      {"weapon_crossbow", "bolts", IN_ATTACK},
      {"weapon_rpg", "rockets", IN_ATTACK},
      {"weapon_egon", "uranium", IN_ATTACK},
      {"weapon_hornetgun", "Hornets", IN_ATTACK},
      {"weapon_hornetgun", "Hornets", IN_ATTACK2},
      {"weapon_handgrenade", "Hand Grenade", IN_ATTACK},
      {"weapon_satchel", "Satchel Charge", IN_ATTACK},
      {"weapon_tripmine", "Trip Mine", IN_ATTACK},
      {"weapon_snark", "Snarks", IN_ATTACK},
  };
  for (const Case& c : cases) {
    CBasePlayerWeapon* weapon = Give(c.weapon);
    ASSERT_NE(weapon, nullptr) << c.weapon;
    Settle();
    SetStock(c.ammo, 5);
    // Weapons without a clip are left as they are; the others get one round, so the attack has
    // something to fire.
    if (weapon->Info().max_clip > 0) weapon->m_iClip = 1;
    {
      // The scope covers both the press and the release, so whatever happens on letting go also
      // finds no slot. It ends before the next weapon is given, which needs one.
      NoFreeSlots full;
      HoldFor(c.buttons, 1.0);
      HoldFor(0, 1.0);
    }
    // The player's survival is the one thing checked here; beyond that, the row passes by running
    // through to this point.
    EXPECT_TRUE(Exists(PlayerVars())) << c.weapon;
  }
  // A bolt already in flight with no slot for its snarks flies on.
  CBasePlayerWeapon* crossbow = Give("weapon_crossbow");
  Settle();
  crossbow->m_iClip = 5;
  // Turns the player away from the wall added above, so that the bolts do not strike it.
  Place(Vec3{0, 0, 36}, Vec3{0, 180, 0});
  Hold(IN_ATTACK);
  const int bolts = CountEntities("bolt");
  EXPECT_EQ(bolts, 3);
  {
    NoFreeSlots full;
    HoldFor(0, 0.5);
  }
  EXPECT_EQ(CountEntities("bolt"), bolts);
}

}  // namespace
