// The hand grenade, the satchel charge, the tripmine and the snarks: thrown or planted, what
// they do in the world, and the weapon that goes once its last one is gone.
#include "engine/engine.h"
#include "player/items/item_info.h"
#include "player/weapons/satchel.h"
#include "tests/player_weapons/weapon_fixture.h"

namespace {

using weapons_test::CTarget;

// These weapons are their own ammunition: throwing the last one also ends the weapon, unless
// something of it is still out in the world. The tests therefore follow the stock, the view model
// and the player's items along with the entity that was thrown.
class ThrownTest : public weapons_test::WeaponFixture {
 protected:
  // The stock is in place while the weapon settles.
  CBasePlayerWeapon& Draw(const char* class_name, const char* ammo, int stock) {
    CBasePlayerWeapon* weapon = Give(class_name);
    EXPECT_NE(weapon, nullptr);
    SetStock(ammo, stock);
    Settle();
    ClearRecords();
    return *weapon;
  }
  // A weapon's id is the number of its bit: id 3 is tested with 1 << 3 = 8.
  bool Holds(int weapon_id) { return (PlayerVars().weapons & (1 << weapon_id)) != 0; }
};

TEST_F(ThrownTest, AGrenadeIsThrownWhenTheButtonIsLetGoWithTheFuseStartedAtThePin) {
  CBasePlayerWeapon& weapon = Draw("weapon_handgrenade", "Hand Grenade", 3);
  EXPECT_FLOAT_EQ(weapon.m_pVars->dmg, weapons_test::kHandGrenadeDamage);
  HoldFor(IN_ATTACK, 1.0);
  EXPECT_EQ(LastViewAnimation(), 2);
  EXPECT_EQ(weapon.MayHolster(), 0);  // cooking
  EXPECT_EQ(CountEntities("grenade"), 0);
  // The pin came out in the first of the ten frames held, one second ago.
  const float pulled = Now() - 1.0f;
  HoldFor(0, 0.2);
  std::vector<EntityVars*> grenades = EntitiesOf("grenade");
  ASSERT_EQ(grenades.size(), 1u);
  // The second spent holding counts against the fuse: pulled at 10 and let go at 11, the grenade
  // goes off at 13 and not at 14.
  EXPECT_NEAR(grenades[0]->dmgtime, pulled + 3, 0.11);
  EXPECT_FLOAT_EQ(grenades[0]->dmg, 100);
  EXPECT_EQ(grenades[0]->owner, Player().Slot());
  // Level aim: (90 + 10) x 4 = 400, below full speed.
  EXPECT_NEAR(grenades[0]->velocity.Length(), 400, 50);
  EXPECT_EQ(LastViewAnimation(), 3);
  EXPECT_EQ(Stock("Hand Grenade"), 2);
  EXPECT_EQ(weapon.MayHolster(), 1);
  HoldFor(0, 0.6);
  EXPECT_EQ(LastViewAnimation(), 7);  // drawn again
}

TEST_F(ThrownTest, AimUpThrowsAtFullSpeedAndAimDownDropsAtTheFeet) {
  struct Case {
    float pitch;
    float speed;
    int sequence;
  };
  Draw("weapon_handgrenade", "Hand Grenade", 3);
  PlayerVars().takedamage = DAMAGE_NO;  // what goes up comes down
  // A negative pitch looks up. By the rule for the level throw, straight down gives (90 - 90) x 4
  // = 0, while straight up gives (90 + 90) x 4 = 720, which is held to the full speed of 500.
  for (const Case& c : {Case{-90, 500, 4}, Case{90, 0, 3}}) {
    Place(Vec3{0, 0, 36}, Vec3{c.pitch, 0, 0});
    Hold(IN_ATTACK);
    HoldFor(0, 0.6);
    std::vector<EntityVars*> grenades = EntitiesOf("grenade");
    ASSERT_EQ(grenades.size(), 1u) << c.pitch;
    EXPECT_NEAR(grenades[0]->velocity.Length(), c.speed, 80) << c.pitch;
    EXPECT_EQ(LastViewAnimation(), c.sequence) << c.pitch;
    // This outlasts the 3 s fuse, so that the next round finds its own grenade and no other.
    HoldFor(0, 5.0);
    ClearRecords();
  }
}

TEST_F(ThrownTest, AGrenadeHeldThreeSecondsGoesOffWhereItIsThrown) {
  Draw("weapon_handgrenade", "Hand Grenade", 3);
  PlayerVars().takedamage = DAMAGE_NO;
  // Longer than the 3 s fuse, yet nothing goes off in the hand: the frame in which the button is
  // let go still shows no blast.
  HoldFor(IN_ATTACK, 3.2);
  Hold(0);
  EXPECT_TRUE(TempEffects(weapons_test::kTempExplosion).empty());
  // The throw comes at the idle time; with the fuse spent, the grenade bursts in that frame.
  HoldFor(0, 0.5);
  auto blasts = TempEffects(weapons_test::kTempExplosion);
  ASSERT_EQ(blasts.size(), 1u);
}

TEST_F(ThrownTest, TheLastGrenadeRetiresTheWeaponAndPuttingItAwayRemovesIt) {
  Draw("weapon_handgrenade", "Hand Grenade", 1);
  Hold(IN_ATTACK);
  HoldFor(0, 1.5);
  // Single play picks no other weapon by itself: the hands are empty.
  EXPECT_STREQ(Text(PlayerVars().viewmodel), "");
  Give("weapon_crowbar");
  // The weapon is not removed in the frame it is put away, so a little time passes before the
  // player's bits and items are checked.
  HoldFor(0, 0.2);
  EXPECT_FALSE(Holds(WEAPON_HANDGRENADE));
  EXPECT_FALSE(Player().HasItemNamed("weapon_handgrenade"));
}

TEST_F(ThrownTest, TheRadioSetsOffEveryChargeOfThePlayerInRangeAndNoOther) {
  CBasePlayerWeapon& satchel = Draw("weapon_satchel", "Satchel Charge", 3);
  // The charges lie close to the player, who has to live through the blast for the rest of the
  // test.
  PlayerVars().takedamage = DAMAGE_NO;
  Hold(IN_ATTACK);
  EXPECT_STREQ(Text(PlayerVars().viewmodel), "models/v_satchel_radio.mdl");
  HoldFor(0, 0.6);
  // With a charge out, the primary trigger works the radio, so a further charge is thrown with the
  // secondary one.
  Hold(IN_ATTACK2);  // a second charge while the first is out
  std::vector<EntityVars*> charges = EntitiesOf("monster_satchel");
  ASSERT_EQ(charges.size(), 2u);
  for (EntityVars* charge : charges) {
    EXPECT_EQ(charge->owner, Player().Slot());
    EXPECT_FLOAT_EQ(charge->dmg, weapons_test::kSatchelDamage);
    EXPECT_EQ(charge->takedamage, DAMAGE_NO);
  }
  EXPECT_EQ(Stock("Satchel Charge"), 1);
  // One far away, and one of nobody's.
  EntityVars& far = Spawn("monster_satchel", {{"origin", "3000 3000 16"}});
  // Each of the two extra charges fails one condition: this one has the right owner but is too far
  // away, the next is near but has no owner.
  far.owner = Player().Slot();
  Spawn("monster_satchel", {{"origin", "100 100 16"}});
  HoldFor(0, 1.0);
  Hold(IN_ATTACK);
  EXPECT_EQ(LastViewAnimation(), 3);
  HoldFor(0, 0.4);
  // Four charges are in the world; the two thrown ones go off and the two extra ones stay.
  EXPECT_EQ(TempEffects(weapons_test::kTempExplosion).size(), 2u);
  EXPECT_EQ(CountEntities("monster_satchel"), 2);
  // A new charge in hand at the next idle.
  HoldFor(0, 0.6);
  EXPECT_STREQ(Text(PlayerVars().viewmodel), "models/v_satchel.mdl");
  EXPECT_EQ(satchel.MayDeploy(), 1);
}

TEST_F(ThrownTest, ASatchelStaysSelectableWhileItsLastChargeIsOut) {
  CBasePlayerWeapon& satchel = Draw("weapon_satchel", "Satchel Charge", 1);
  PlayerVars().takedamage = DAMAGE_NO;
  Hold(IN_ATTACK);
  EXPECT_EQ(Stock("Satchel Charge"), 0);
  // Nothing is left in stock, but the charge in the world still needs its radio, so the weapon
  // counts as usable.
  EXPECT_EQ(satchel.MayDeploy(), 1);
  EXPECT_EQ(satchel.HasAmmoToUse(), 1);
  HoldFor(0, 1.0);
  // The second press sends the signal; it throws nothing, as the stock is already 0.
  Hold(IN_ATTACK);
  HoldFor(0, 1.0);
  // Detonated with none left: the weapon retires, and goes once put away.
  EXPECT_EQ(satchel.MayDeploy(), 0);
  EXPECT_STREQ(Text(PlayerVars().viewmodel), "");
  Give("weapon_crowbar");
  HoldFor(0, 0.2);
  EXPECT_FALSE(Player().HasItemNamed("weapon_satchel"));
}

TEST_F(ThrownTest, AFallenPlayersChargesGoWithoutABlast) {
  Draw("weapon_satchel", "Satchel Charge", 2);
  Hold(IN_ATTACK);
  ASSERT_EQ(CountEntities("monster_satchel"), 1);
  // Called directly in place of the player's death. The charges go within the next frames, not
  // during the call, so two frames are run before counting.
  DeactivateSatchels(&Player());
  RunFrames(2);
  EXPECT_EQ(CountEntities("monster_satchel"), 0);
  EXPECT_TRUE(TempEffects(weapons_test::kTempExplosion).empty());
}

TEST_F(ThrownTest, AChargeFloatsUpInDeepWaterAndSinksInShallowWater) {
  EntityVars& deep = Spawn("monster_satchel", {{"origin", "0 200 16"}});
  deep.waterlevel = 3;
  deep.velocity = Vec3{};
  // Think is called at once, with no frame in between, because the engine would work out the water
  // level anew and lose the one set by hand. From rest, one call changes the vertical speed by 8,
  // upward here and downward in the shallow case.
  Think(deep);
  EXPECT_EQ(deep.movetype, MOVETYPE_FLY);
  EXPECT_FLOAT_EQ(deep.velocity.z, 8);
  EntityVars& shallow = Spawn("monster_satchel", {{"origin", "0 -200 16"}});
  shallow.waterlevel = 1;
  shallow.velocity = Vec3{};
  Think(shallow);
  EXPECT_FLOAT_EQ(shallow.velocity.z, -8);
}

class TripmineTest : public ThrownTest {
 protected:
  // The player starts facing along x, so the wall's near face at x = 64 is within reach of a
  // planting hand. A test that needs something else in front turns the player round.
  void SetUp() override {
    ThrownTest::SetUp();
    AddBox(Vec3{64, -256, 0}, Vec3{96, 256, 256});  // a wall in front
    Draw("weapon_tripmine", "Trip Mine", 2);
  }
};

TEST_F(TripmineTest, PlantingAgainstAirSpendsNothing) {
  Place(Vec3{0, 0, 36}, Vec3{0, 180, 0});
  Hold(IN_ATTACK);
  EXPECT_EQ(Stock("Trip Mine"), 2);
  EXPECT_EQ(CountEntities("monster_tripmine"), 0);
}

TEST_F(TripmineTest, AnArmedMineWatchesItsBeamAndTheBlastIsThePlanters) {
  Hold(IN_ATTACK);
  EXPECT_EQ(Stock("Trip Mine"), 1);
  std::vector<EntityVars*> mines = EntitiesOf("monster_tripmine");
  ASSERT_EQ(mines.size(), 1u);
  EntityVars& mine = *mines[0];
  // The mine sits 8 units out from the wall's face at x = 64.
  EXPECT_NEAR(mine.origin.x, 64 - 8, 0.1);
  EXPECT_EQ(mine.solid, SOLID_NOT);
  EXPECT_FLOAT_EQ(mine.dmg, weapons_test::kTripmineDamage);
  // Out of the way of the beam, which runs back toward the player.
  Place(Vec3{0, 200, 36});
  HoldFor(0, 2.7);
  // The mine was not solid when planted; it becomes solid once it has powered up, and its beam
  // appears with that.
  EXPECT_EQ(mine.solid, SOLID_BBOX);
  EXPECT_EQ(CountEntities("beam"), 1);
  EXPECT_TRUE(Played("weapons/mine_activate.wav"));

  // Placed right across the beam, which leaves the mine at y = 0 and runs toward negative x.
  CTarget& walker = Target(Vec3{0, 0, 60}, Vec3{16, 16, 16});
  HoldFor(0, 0.6);
  EXPECT_EQ(CountEntities("beam"), 0);
  ASSERT_EQ(TempEffects(weapons_test::kTempExplosion).size(), 1u);
  bool planter = false;
  // The walker may take several blows, so it is enough that one of them names the player who
  // planted the mine.
  for (const CTarget::Blow& blow : walker.blows) planter |= blow.attacker == &PlayerVars();
  EXPECT_TRUE(planter);
}

TEST_F(TripmineTest, ALightHitWhilePoweringUpDisarmsTheMineSilently) {
  Hold(IN_ATTACK);
  EntityVars& mine = *EntitiesOf("monster_tripmine").at(0);
  // Half a point of damage a frame after planting, long before the mine is armed. An armed mine
  // would answer with a blast; this one is just removed.
  CBaseEntity::Instance(&mine)->TakeDamage(&World(), &World(), 0.5f, 0);
  HoldFor(0, 0.3);
  EXPECT_EQ(CountEntities("monster_tripmine"), 0);
  EXPECT_TRUE(TempEffects(weapons_test::kTempExplosion).empty());
}

TEST_F(TripmineTest, AMineWhoseSurfaceMovesBeforeItIsArmedBecomesAPickup) {
  // Turned to face along y, toward the door and away from the fixed wall, so that the mine is
  // planted on something that can move.
  Place(Vec3{0, 0, 36}, Vec3{0, 90, 0});
  CTarget& door = Target(Vec3{0, 100, 60}, Vec3{32, 8, 32});
  Hold(IN_ATTACK);
  ASSERT_EQ(CountEntities("monster_tripmine"), 1);
  HoldFor(0, 0.5);
  // Moved about 0.6 s after planting, while the mine is still powering up.
  UTIL_SetOrigin(door.m_pVars, door.m_pVars->origin + Vec3{0, 0, 10});
  HoldFor(0, 0.3);
  EXPECT_EQ(CountEntities("monster_tripmine"), 0);
  std::vector<EntityVars*> pickups = EntitiesOf("weapon_tripmine");
  // The weapon in the player's hands has the same class name, so finding one proves nothing. The
  // dropped one is told by its flag against respawning, looked for below.
  ASSERT_GE(pickups.size(), 1u);
  bool dropped = false;
  for (EntityVars* pickup : pickups) dropped |= (pickup->spawnflags & kSpawnFlagNoRespawn) != 0;
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(TempEffects(weapons_test::kTempExplosion).empty());
}

TEST_F(TripmineTest, AMineWithNothingBehindItIsRemovedWithAWarning) {
  // At y = -500 it is past the end of the wall, which stops at -256, so there is no surface to
  // hold it. The warning prints this same origin.
  EntityVars& mine = Spawn("monster_tripmine", {{"origin", "0 -500 60"}, {"angles", "0 90 0"}});
  (void)mine;
  HoldFor(0, 0.5);
  EXPECT_TRUE(ConsoleHas("WARNING:Tripmine at 0, -500, 60 removed\n", kConsoleNotice));
  EXPECT_EQ(CountEntities("monster_tripmine"), 0);
}

TEST_F(TripmineTest, AMapPlacedMineBlowsUpForTheWorld) {
  // Against the wall, facing back into the room.
  Spawn("monster_tripmine", {{"origin", "56 -100 60"}, {"angles", "0 180 0"}, {"spawnflags", "1"}});
  Place(Vec3{0, 200, 36});
  HoldFor(0, 1.5);
  ASSERT_EQ(CountEntities("beam"), 1);
  CTarget& walker = Target(Vec3{0, -100, 60}, Vec3{16, 16, 16});
  HoldFor(0, 0.6);
  ASSERT_EQ(TempEffects(weapons_test::kTempExplosion).size(), 1u);
  EXPECT_FALSE(walker.blows.empty());
}

// Something else can remove an armed mine's beam: the mine casts it again, and still goes off
// when the new beam is crossed, after a save as well.
TEST_F(TripmineTest, ABeamRemovedByOthersIsCastAgain) {
  Hold(IN_ATTACK);
  Place(Vec3{0, 200, 36});
  HoldFor(0, 2.7);
  ASSERT_EQ(CountEntities("beam"), 1);
  // Removed through the engine, without telling the mine, which has to notice the loss by itself.
  g_engine.RemoveEntity(EntitiesOf("beam")[0]->containing_slot);
  HoldFor(0, 0.3);
  EXPECT_EQ(CountEntities("beam"), 1);

  // From here on the test looks entities up by class name, since pointers taken before a restore
  // must not be relied on after it.
  SaveAndRestore();
  RunFrames(3);
  EXPECT_EQ(CountEntities("beam"), 1);
  Target(Vec3{0, 0, 60}, Vec3{16, 16, 16});
  RunFor(0.6);
  EXPECT_EQ(CountEntities("beam"), 0);
  EXPECT_EQ(TempEffects(weapons_test::kTempExplosion).size(), 1u);
}

class SnarkTest : public ThrownTest {};

TEST_F(SnarkTest, AWallTooCloseKeepsTheSnarkInHand) {
  Draw("weapon_snark", "Snarks", 3);
  // Nearer than the tripmine's wall, its face at x = 30, so that there is no room to let the snark
  // go in front of the player.
  AddBox(Vec3{30, -256, 0}, Vec3{64, 256, 256});
  Hold(IN_ATTACK);
  EXPECT_EQ(Stock("Snarks"), 3);
  EXPECT_EQ(CountEntities("monster_snark"), 0);
}

TEST_F(SnarkTest, ASnarkBitesAndBurstsWithTheBitesAddedAfterFifteenSeconds) {
  Draw("weapon_snark", "Snarks", 3);
  Hold(IN_ATTACK);
  EXPECT_EQ(Stock("Snarks"), 2);
  std::vector<EntityVars*> snarks = EntitiesOf("monster_snark");
  ASSERT_EQ(snarks.size(), 1u);
  EntityVars& snark = *snarks[0];
  EXPECT_EQ(snark.owner, Player().Slot());
  EXPECT_FLOAT_EQ(snark.dmg, weapons_test::kSnarkPop);
  EXPECT_FLOAT_EQ(snark.health, weapons_test::kSnarkHealth);

  // A bite when the engine's last trace met the victim.
  CTarget& victim = Target(Vec3{300, 300, 60}, Vec3{16, 16, 16}, 2);
  HoldFor(0, 0.2);
  // Set right before the touch, because a frame in between could run traces of its own and
  // overwrite it.
  Globals().trace_hit_entity = victim.Slot();
  Touch(snark, *victim.m_pVars);
  ASSERT_EQ(victim.blows.size(), 1u);
  EXPECT_FLOAT_EQ(victim.blows[0].damage, weapons_test::kSnarkBite);
  EXPECT_EQ(victim.blows[0].bits, 0x4);
  EXPECT_EQ(victim.blows[0].attacker, &PlayerVars());
  // Each bite adds one more burst's worth of damage to the final burst, so after one bite it
  // stands at twice the starting value.
  EXPECT_FLOAT_EQ(snark.dmg, 2 * weapons_test::kSnarkPop);
  EXPECT_EQ(snark.owner, nullptr);  // it may bite its thrower now

  const int index = Index(snark), serial = Serial(snark);
  HoldFor(0, 15.0);
  EXPECT_FALSE(Exists(index, serial));
  EXPECT_TRUE(Played("squeek/sqk_blast1.wav"));
}

TEST_F(SnarkTest, TwoSnarksNeverBiteEachOther) {
  EntityVars& one = Spawn("monster_snark", {{"origin", "200 0 16"}});
  EntityVars& two = Spawn("monster_snark", {{"origin", "200 40 16"}});
  HoldFor(0, 0.2);
  // The last trace names the other snark, so the condition that let the bite in the test above go
  // through is met here too. What stops it is that the victim is a snark, and the biter's burst
  // does not grow either.
  Globals().trace_hit_entity = two.containing_slot;
  Touch(one, two);
  EXPECT_FLOAT_EQ(two.health, weapons_test::kSnarkHealth);
  EXPECT_FLOAT_EQ(one.dmg, weapons_test::kSnarkPop);
}

TEST_F(SnarkTest, ThrowingTheLastSnarkRetiresTheWeapon) {
  Draw("weapon_snark", "Snarks", 1);
  Hold(IN_ATTACK);
  // Time for the empty weapon to retire. It stays among the player's items until another weapon
  // takes its place in the hands.
  HoldFor(0, 1.5);
  EXPECT_STREQ(Text(PlayerVars().viewmodel), "");
  Give("weapon_crowbar");
  HoldFor(0, 0.2);
  EXPECT_FALSE(Player().HasItemNamed("weapon_snark"));
}

}  // namespace
