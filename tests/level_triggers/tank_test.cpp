// Tanks aimed by themselves and by a player at their controls, wall chargers and the mortar
// field.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "entity/base_entity.h"
#include "player/skill_data.h"
#include "tests/level_triggers/level_fixture.h"
#include "tests/support/saved_fields.h"
#include "tests/system/watchdog.h"

namespace {

using level_test::Cube;
using level_test::Uses;
using wf_test::Keys;

constexpr int kHideHudWeapons = 0x1;

// A breakable wall that counts the damage it takes.
constexpr Vec3 kWallAt{300, 0, 36};

class TankTest : public level_test::LevelFixture {
 protected:
  void SetButtons(int buttons) { Host().Client(1).command.buttons = std::uint16_t(buttons); }
  EntityVars& Wall() {
    return Spawn("func_breakable", {{"health", "1000"}, {"material", "1"}}, Cube(kWallAt, 32));
  }
};

TEST_F(TankTest, APlayerAtTheControlsAimsAndFiresOncePerFireInterval) {
  CBasePlayer& alice = Join("alice");
  EntityVars& wall = Wall();
  EntityVars& tank = Spawn("func_tank",
                           {{"targetname", "gun"},
                            {"spawnflags", "32"},
                            {"firerate", "2"},
                            {"bullet", "1"},
                            {"bullet_damage", "10"},
                            {"yawrate", "90"},
                            {"yawrange", "180"},
                            {"pitchrate", "90"},
                            {"pitchrange", "60"},
                            {"barrelz", "36"}},
                           Cube({0, 0, 36}, 8));
  EntityVars& controls = Spawn("func_tankcontrols", {{"target", "gun"}}, Cube({64, 32, 36}, 32));
  RunFor(0.5);  // the controls find their tank

  Use(controls, alice.m_pVars);
  EXPECT_EQ(alice.m_pTank.Get(), CBaseEntity::Instance(&tank));
  EXPECT_NE(alice.m_iHideHUD & kHideHudWeapons, 0);
  EXPECT_FALSE(alice.m_pVars->weaponmodel);
  EXPECT_TRUE(ConsoleHas("using TANK!\n", kConsoleNotice));

  SetButtons(IN_ATTACK);
  RunFor(2.0);
  SetButtons(0);
  RunFor(0.5);
  EXPECT_NEAR(wall.health, 1000 - 4 * 10, 10);  // two shots a second for two seconds
  EXPECT_EQ(alice.m_iWeaponVolume > 0, true);

  // Pressing use lets go of the tank and brings the weapon back.
  SetButtons(IN_USE);
  RunFrames(1);
  SetButtons(0);
  RunFrames(1);
  EXPECT_FALSE(alice.m_pTank);
  EXPECT_EQ(alice.m_iHideHUD & kHideHudWeapons, 0);
  EXPECT_TRUE(ConsoleHas("stopped using TANK\n", kConsoleNotice));
}

TEST_F(TankTest, ASecondPlayerCannotTakeOrReleaseATankInUse) {
  CBasePlayer& alice = Join("alice");
  CBasePlayer& bob = Join("bob");
  EntityVars& tank = Spawn("func_tank", {{"spawnflags", "32"}}, Cube({0, 0, 36}, 8));
  Use(tank, alice.m_pVars);
  Use(tank, bob.m_pVars);
  EXPECT_EQ(alice.m_pTank.Get(), CBaseEntity::Instance(&tank));
  EXPECT_FALSE(bob.m_pTank);
  // The firing use with nobody at the controls does nothing.
  EntityVars& idle = Spawn("func_tank", {{"spawnflags", "32"}}, Cube({0, 200, 36}, 8));
  CBaseEntity::Instance(&idle)->Use(CBaseEntity::Instance(bob.m_pVars), nullptr, USE_TYPE_SET, 2);
  EXPECT_FALSE(bob.m_pTank);
}

TEST_F(TankTest, AnActiveTankTracksAPlayerInRangeAndFiresBursts) {
  CBasePlayer& alice = Join("alice");
  alice.m_pVars->origin = Vec3{300, 0, 36};
  alice.m_pVars->health = 1000;
  alice.m_pVars->max_health = 1000;
  const Keys keys = {{"spawnflags", "1"},      {"firerate", "10"},   {"bullet", "1"},
                     {"bullet_damage", "1"},   {"yawrate", "360"},   {"yawrange", "180"},
                     {"yawtolerance", "15"},   {"pitchrate", "90"},  {"pitchrange", "60"},
                     {"pitchtolerance", "15"}, {"persistence", "1"}, {"angles", "0 90 0"}};
  Spawn("func_tank", keys, Cube({0, 0, 36}, 8));
  RunFor(4.0);
  // It turned toward her and then hit her about ten times a second.
  EXPECT_LT(alice.m_pVars->health, 1000 - 15);
  EXPECT_GT(alice.m_pVars->health, 1000 - 45);

  // Beyond its range it does not track.
  Keys far = keys;
  far.emplace_back("maxRange", "100");
  alice.m_pVars->health = 1000;
  Host().FreeSlot(FindClass("func_tank")->containing_slot);
  EntityVars& short_range = Spawn("func_tank", far, Cube({0, 0, 36}, 8));
  RunFor(3.0);
  EXPECT_EQ(alice.m_pVars->health, 1000);
  EXPECT_EQ(short_range.angles.y, 90);
}

// A spread index from save data outside the five cones is held to the nearest one: below zero,
// the narrowest, so the tank hits as often as an exact one.
TEST_F(TankTest, ARestoredSpreadOutsideTheConesIsHeldToTheNearest) {
  EntityVars& alice = *Join("alice").m_pVars;
  alice.origin = Vec3{300, 0, 36};
  alice.health = 1000;
  alice.max_health = 1000;
  EntityVars& tank = Spawn("func_tank",
                           {{"spawnflags", "1"},
                            {"firerate", "10"},
                            {"bullet", "1"},
                            {"bullet_damage", "1"},
                            {"yawrate", "360"},
                            {"yawrange", "180"},
                            {"yawtolerance", "15"},
                            {"pitchrate", "90"},
                            {"pitchrange", "60"},
                            {"pitchtolerance", "15"},
                            {"persistence", "1"},
                            {"angles", "0 90 0"},
                            {"firespread", "1"}},
                           Cube({0, 0, 36}, 8));
  host::SavedGame game = Host().SaveGame();
  ASSERT_TRUE(
      wf_test::SetSavedField(game.current, Index(tank), "m_spread", std::vector<int>{-100000000}));
  ASSERT_TRUE(Host().LoadGame(game)) << Host().Error();
  RunFor(4.0);
  EXPECT_LT(alice.health, 1000 - 15);
  EXPECT_GT(alice.health, 1000 - 45);
}

// A fire rate that save data or a map key makes huge would have one think fire a hundred
// million shots: each firing fires at most a burst, and the game goes on.
TEST_F(TankTest, AHugeFireRateFiresOnlyABurstPerThink) {
  wf_system::Watchdog watchdog("tank with a huge fire rate", std::chrono::seconds(30));
  Join("alice").m_pVars->origin = Vec3{300, 0, 36};
  const Keys keys = {{"spawnflags", "1"},      {"firerate", "1000000000"}, {"bullet", "1"},
                     {"bullet_damage", "1"},   {"yawrate", "360"},         {"yawrange", "180"},
                     {"yawtolerance", "15"},   {"pitchrate", "90"},        {"pitchrange", "60"},
                     {"pitchtolerance", "15"}, {"persistence", "1"}};
  Spawn("func_tank", keys, Cube({0, 0, 36}, 8));
  SaveAndRestore();
  EntityVars& alice = *CBaseEntity::Instance(Host().SlotAt(1))->m_pVars;
  alice.health = alice.max_health = 1e6f;
  RunFor(2.0);
  const float taken = 1e6f - alice.health;
  EXPECT_GT(taken, 0);
  EXPECT_LE(taken, 100 * 20);  // at most a burst of a hundred for each think in two seconds
}

// A map that gives a range or a rate below zero gets the same bounds as its size: the tank
// turns toward a player in reach, never past the range and never faster than the rate.
TEST_F(TankTest, RangesAndRatesBelowZeroBoundTheTurnByTheirSize) {
  CBasePlayer& alice = Join("alice");
  alice.m_pVars->origin = Vec3{0, 300, 36};  // a quarter turn to the left of the tank's facing
  alice.m_pVars->health = 1000;
  const Keys keys = {{"spawnflags", "1"},    {"firerate", "1"},     {"bullet", "1"},
                     {"bullet_damage", "1"}, {"yawrate", "-20"},    {"yawrange", "-45"},
                     {"pitchrate", "-20"},   {"pitchrange", "-10"}, {"persistence", "1"},
                     {"angles", "0 0 0"}};
  EntityVars& tank = Spawn("func_tank", keys, Cube({0, 0, 36}, 8));
  float last = tank.angles.y;
  for (int frame = 0; frame < 40; ++frame) {
    RunFor(0.1);
    EXPECT_LE(std::fabs(tank.avelocity.y), 20.0f);
    EXPECT_LE(std::fabs(tank.avelocity.x), 20.0f);
    EXPECT_GE(tank.angles.y, last - 0.01f);  // only ever toward her
    last = tank.angles.y;
  }
  EXPECT_GT(tank.angles.y, 30.0f);
  EXPECT_LE(tank.angles.y, 45.01f);
}

TEST_F(TankTest, AMortarTankMakesOneExplosionPerFiring) {
  CBasePlayer& alice = Join("alice");
  alice.m_pVars->origin = Vec3{300, 0, 36};
  Spawn("func_tankmortar",
        {{"spawnflags", "1"},
         {"firerate", "10"},
         {"iMagnitude", "50"},
         {"yawrate", "360"},
         {"yawrange", "180"},
         {"yawtolerance", "30"},
         {"pitchrate", "90"},
         {"pitchrange", "60"},
         {"pitchtolerance", "30"},
         {"persistence", "1"}},
        Cube({0, 0, 36}, 8));
  RunFor(3.0);
  const size_t explosions = Explosions().size();
  EXPECT_GT(explosions, 0u);
  // Thinking ten times a second, it fires at most once per think however many shots were due.
  EXPECT_LE(explosions, 30u);
}

// The reserves come from the skill settings, which each test sets after the map has started.
class ChargerTest : public TankTest {
 protected:
  void HoldUse(EntityVars& charger, CBasePlayer& player, double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      Use(charger, player.m_pVars);
      RunFrames(1);
    }
  }
};

TEST_F(ChargerTest, SuitChargerFillsArmourFromItsReserveThenRefuses) {
  CBasePlayer& alice = Join("alice");
  alice.m_pVars->weapons |= 1 << 31;
  alice.m_pVars->armorvalue = 0;
  gSkillData.suitcharger = 5;
  EntityVars& charger = Spawn("func_recharge", {}, Cube({100, 0, 36}, 16));
  HoldUse(charger, alice, 1.5);
  EXPECT_EQ(alice.m_pVars->armorvalue, 5);
  EXPECT_EQ(charger.frame, 1);
  EXPECT_TRUE(Played("items/suitchargeok1.wav"));
  EXPECT_TRUE(Played("items/suitchargeno1.wav"));

  // At full armour nothing is spent.
  EntityVars& full = Spawn("func_recharge", {}, Cube({100, 100, 36}, 16));
  alice.m_pVars->armorvalue = 100;
  HoldUse(full, alice, 1.0);
  alice.m_pVars->armorvalue = 95;
  HoldUse(full, alice, 1.0);
  EXPECT_EQ(alice.m_pVars->armorvalue, 100);
}

TEST_F(ChargerTest, WithoutTheSuitOnlyTheRefusalIsHeardAtMostEveryPointSixTwo) {
  CBasePlayer& alice = Join("alice");
  alice.m_pVars->weapons &= ~(1 << 31);
  alice.m_pVars->armorvalue = 0;
  gSkillData.suitcharger = 5;
  EntityVars& charger = Spawn("func_recharge", {}, Cube({100, 0, 36}, 16));
  ClearRecords();
  HoldUse(charger, alice, 1.0);
  int refusals = 0;
  for (const host::SoundRecord& sound : Sounds())
    refusals += sound.sample == "items/suitchargeno1.wav";
  EXPECT_EQ(refusals, 2);
  EXPECT_EQ(alice.m_pVars->armorvalue, 0);
}

TEST_F(ChargerTest, HealthChargerHealsAndAFullPlayerSpendsNothing) {
  CBasePlayer& alice = Join("alice");
  alice.m_pVars->health = 100;
  gSkillData.healthcharger = 5;
  EntityVars& charger = Spawn("func_healthcharger", {}, Cube({100, 0, 36}, 16));
  HoldUse(charger, alice, 1.0);
  EXPECT_EQ(charger.frame, 0);  // nothing spent
  alice.m_pVars->health = 90;
  ClearRecords();
  HoldUse(charger, alice, 1.5);
  EXPECT_EQ(alice.m_pVars->health, 95);
  EXPECT_TRUE(Played("items/medcharge4.wav"));
  // Letting go stops the loop sound a quarter second later.
  RunFor(0.5);
  bool stopped = false;
  for (const host::SoundRecord& sound : Sounds())
    stopped |= sound.sample == "items/medcharge4.wav" && (sound.flags & 32);
  EXPECT_TRUE(stopped);
}

TEST_F(ChargerTest, TheNextPointIsGivenAtItsTimeNotOnlyAfterIt) {
  CBasePlayer& alice = Join("alice");
  alice.m_pVars->health = 90;
  gSkillData.healthcharger = 50;
  EntityVars& charger = Spawn("func_healthcharger", {}, Cube({100, 0, 36}, 16));
  const float start = Globals().time;
  Use(charger, alice.m_pVars);
  EXPECT_EQ(alice.m_pVars->health, 91);
  Globals().time = start + 0.1f;  // the charger's own time of its next point
  Use(charger, alice.m_pVars);
  EXPECT_EQ(alice.m_pVars->health, 92);
}

TEST_F(TankTest, MortarFieldDropsItsShellsAfterTheLaunchSound) {
  EntityVars& field = Spawn("func_mortar_field",
                            {{"m_iCount", "3"},
                             {"m_flSpread", "0"},
                             {"m_fControl", "2"},
                             {"m_iszXController", "x"},
                             {"m_iszYController", "y"}},
                            host::Box{{-200, -100, 0}, {200, 100, 300}, ""});
  Spawn("test_target", {{"targetname", "x"}, {"ideal_yaw", "0"}});
  Spawn("test_target", {{"targetname", "y"}, {"ideal_yaw", "1"}});
  const double used = Time();
  Use(field);
  EXPECT_TRUE(Played("weapons/mortar.wav"));
  std::vector<EntityVars*> shells;
  for (EntitySlot* slot : Host().UsedSlots()) {
    if (std::string(Text(slot->vars.classname)) == "monster_mortar") shells.push_back(&slot->vars);
  }
  ASSERT_EQ(shells.size(), 3u);
  EXPECT_NEAR(shells[0]->nextthink - used, 2.5, 1e-4);
  EXPECT_GE(shells[1]->nextthink - shells[0]->nextthink, 0.2 - 1e-4);
  EXPECT_LE(shells[1]->nextthink - shells[0]->nextthink, 0.5 + 1e-4);
  // On the (mins.x, maxs.y) corner, dropped to the floor.
  EXPECT_NEAR(shells[0]->origin.x, -199, 1.5);
  EXPECT_NEAR(shells[0]->origin.y, 99, 1.5);
  EXPECT_NEAR(shells[0]->origin.z, 0, 0.5);

  EntityVars& empty = Spawn("func_mortar_field", {{"m_iCount", "0"}}, Cube({0, 0, 100}, 50));
  ClearRecords();
  Use(empty);
  EXPECT_TRUE(Played("weapons/mortar.wav"));
}

}  // namespace
