// The crossbow, the rocket launcher and the hornet gun: what they launch, how it flies and
// strikes, and what becomes of it when its shooter or launcher is gone.
#include <algorithm>
#include <cmath>

#include "entity/factory.h"
#include "player/items/item_info.h"
#include "tests/player_weapons/weapon_fixture.h"

namespace {

using weapons_test::CTarget;

// What these weapons launch are entities of their own, so a test finds them by class name after
// the shot and follows them over the frames. A pointer to one is good only while it exists; where
// it may go, the test keeps its index and serial number as well.
class ProjectileTest : public weapons_test::WeaponFixture {};

TEST_F(ProjectileTest, OneCrossbowShotSpendsOneBoltAndLaunchesThreeAlongTheWorldXAxis) {
  CBasePlayerWeapon& crossbow = Draw("weapon_crossbow", "bolts", 10);
  crossbow.m_iClip = 5;
  Hold(IN_ATTACK);
  EXPECT_EQ(crossbow.m_iClip, 4);
  std::vector<EntityVars*> bolts = EntitiesOf("bolt");
  ASSERT_EQ(bolts.size(), 3u);
  // Facing along x, the side bolts fly one ahead of and one behind the middle one.
  std::vector<float> ys, xs;
  for (EntityVars* bolt : bolts) {
    ys.push_back(bolt->origin.y);
    xs.push_back(bolt->origin.x);
    EXPECT_EQ(bolt->owner, Player().Slot());
    // The speed field is the same on all three, even on the side bolt whose velocity is lower.
    EXPECT_FLOAT_EQ(bolt->speed, 2000);
  }
  // The side bolts are set off along the world's x axis, which is also the line of flight here, so
  // all three share one y.
  EXPECT_FLOAT_EQ(ys[0], ys[1]);
  EXPECT_FLOAT_EQ(ys[1], ys[2]);
  std::sort(xs.begin(), xs.end());
  EXPECT_NEAR(xs[1] - xs[0], 25 + 35, 1);  // 25 apart, and 0.175 x 2000 x 0.1 s slower
  // The slow side bolt: (1 - 0.175) x 2000 along x.
  EXPECT_EQ(std::count_if(bolts.begin(), bolts.end(),
                          [](EntityVars* bolt) { return std::abs(bolt->velocity.x - 1650) < 1; }),
            1);
  EXPECT_EQ(std::count_if(bolts.begin(), bolts.end(),
                          [](EntityVars* bolt) { return bolt->avelocity.z == 10; }),
            1);
  EXPECT_EQ(LastViewAnimation(), 4);
  EXPECT_FLOAT_EQ(PlayerVars().punchangle.x, -2);

  // Each bolt lets a snark go 0.2 s after launch and then every 0.1 s; they are the shooter's.
  HoldFor(0, 0.2);
  // One snark from each of the three bolts, and one more from each a tenth of a second later,
  // which makes six.
  EXPECT_EQ(CountEntities("monster_snark"), 3);
  HoldFor(0, 0.1);
  EXPECT_EQ(CountEntities("monster_snark"), 6);
  for (EntityVars* snark : EntitiesOf("monster_snark")) EXPECT_EQ(snark->owner, Player().Slot());
}

TEST_F(ProjectileTest, UnderWaterBoltsFlyAtHalfSpeed) {
  CBasePlayerWeapon& crossbow = Draw("weapon_crossbow", "bolts", 10);
  crossbow.m_iClip = 5;
  Submerge();
  Hold(IN_ATTACK);
  for (EntityVars* bolt : EntitiesOf("bolt")) EXPECT_NEAR(bolt->speed, 1000, 0.01);
}

TEST_F(ProjectileTest, TheLastBoltPlaysTheEmptyAnimationOnlyWithoutStock) {
  CBasePlayerWeapon& crossbow = Draw("weapon_crossbow", "bolts", 3);
  crossbow.m_iClip = 1;
  Hold(IN_ATTACK);
  EXPECT_TRUE(ViewAnimations().empty());  // stock left: no fire animation
  // The reload has to end within this wait, because the clip and stock are set by hand next and a
  // reload still running would change them.
  HoldFor(0, 6.0);                        // reloads
  crossbow.m_iClip = 1;
  SetStock("bolts", 0);
  ClearRecords();
  Hold(IN_ATTACK);
  EXPECT_EQ(LastViewAnimation(), 6);
}

TEST_F(ProjectileTest, ABoltHurtsACreatureOnceAndIsGone) {
  CBasePlayerWeapon& crossbow = Draw("weapon_crossbow", "bolts", 10);
  crossbow.m_iClip = 5;
  CTarget& target = Target(Vec3{300, 0, 62}, Vec3{16, 200, 16});
  // The wall stands 100 units behind the target and stops the bolts that do not end in it.
  AddBox(Vec3{400, -400, 0}, Vec3{432, 400, 300});
  Hold(IN_ATTACK);
  // Long enough for both: even the slow side bolt covers 1650 x 0.3 = 495 units, and the wall is
  // at 400.
  HoldFor(0, 0.3);
  ASSERT_FALSE(target.blows.empty());
  EXPECT_FLOAT_EQ(target.blows[0].damage, weapons_test::kXbowMonsterDamage);
  EXPECT_EQ(target.blows[0].bits, 0x1002);
  EXPECT_EQ(target.blows[0].attacker, &PlayerVars());
  // In single play a bolt that strikes a creature is gone; the others stick in the wall.
  EXPECT_TRUE(Played("weapons/xbow_hitbod1.wav") || Played("weapons/xbow_hitbod2.wav"));
  for (EntityVars* bolt : EntitiesOf("bolt")) EXPECT_EQ(bolt->velocity, Vec3{});
}

TEST_F(ProjectileTest, ABoltInAWallStaysThenGoes) {
  CBasePlayerWeapon& crossbow = Draw("weapon_crossbow", "bolts", 10);
  crossbow.m_iClip = 5;
  AddBox(Vec3{300, -400, 0}, Vec3{332, 400, 300});
  Hold(IN_ATTACK);
  HoldFor(0, 0.5);
  std::vector<EntityVars*> stuck = EntitiesOf("bolt");
  ASSERT_EQ(stuck.size(), 3u);
  for (EntityVars* bolt : stuck) {
    // A stuck bolt no longer blocks anything, and it rests short of the wall's face at x = 300,
    // not inside the wall.
    EXPECT_EQ(bolt->solid, SOLID_NOT);
    EXPECT_EQ(bolt->velocity, Vec3{});
    EXPECT_LT(bolt->origin.x, 300);
  }
  EXPECT_TRUE(Played("weapons/xbow_hit1.wav"));
  HoldFor(0, 10.0);
  EXPECT_EQ(CountEntities("bolt"), 0);
}

TEST_F(ProjectileTest, TheCrossbowZoomsAtMostOnceASecond) {
  // The zoom needs no bolts in stock.
  Draw("weapon_crossbow", "bolts", 0);
  Hold(IN_ATTACK2);
  EXPECT_EQ(Player().m_iFOV, 20);
  // The first press zoomed at time t, and these frames start at t + 0.1 to t + 0.9, all too early.
  // The next two start at t + 1.0 and t + 1.1: the first zooms out, the second is refused again,
  // so the view stays wide.
  HoldFor(IN_ATTACK2, 0.9);
  EXPECT_EQ(Player().m_iFOV, 20);
  HoldFor(IN_ATTACK2, 0.2);
  EXPECT_EQ(Player().m_iFOV, 0);
}

class MultiplayerProjectileTest : public weapons_test::MultiplayerWeaponFixture {};

TEST_F(MultiplayerProjectileTest, ABoltInAWallBurstsATenthOfASecondLater) {
  CBasePlayerWeapon& crossbow = Draw("weapon_crossbow");
  crossbow.m_iClip = 5;
  AddBox(Vec3{300, -400, 0}, Vec3{332, 400, 300});
  CTarget& target = Target(Vec3{250, 0, 62}, Vec3{4, 4, 4});
  // Not solid, so that the bolts fly through it to the wall 50 units behind, yet still open to
  // damage, so that the blast can reach it. Set after Target has made the entity.
  target.m_pVars->solid = SOLID_NOT;
  target.m_pVars->takedamage = DAMAGE_YES;
  Hold(IN_ATTACK);
  HoldFor(0, 0.4);
  auto blasts = TempEffects(weapons_test::kTempExplosion);
  ASSERT_EQ(blasts.size(), 3u);
  EXPECT_EQ(blasts[0][2], 10);  // scale
  EXPECT_EQ(CountEntities("bolt"), 0);
  ASSERT_FALSE(target.blows.empty());
  // These are the damage bits of the blast; a bolt that strikes directly gives 0x1002, as in the
  // tests around this one.
  EXPECT_EQ(target.blows[0].bits, 0x2040);
}

TEST_F(MultiplayerProjectileTest, AZoomedCrossbowStrikesAtOnce) {
  CBasePlayerWeapon& crossbow = Draw("weapon_crossbow");
  crossbow.m_iClip = 5;
  CTarget& target = Target(Vec3{600, 0, 62});
  Hold(IN_ATTACK2);
  HoldFor(0, 0.2);
  Hold(IN_ATTACK);
  // The blow is there after the one frame of the shot. A bolt at 2000 units a second would need
  // 0.3 s for the 600 units, and no bolt is launched at all.
  ASSERT_EQ(target.blows.size(), 1u);
  EXPECT_FLOAT_EQ(target.blows[0].damage, 120);
  EXPECT_EQ(target.blows[0].bits, 0x1002);
  EXPECT_EQ(CountEntities("bolt"), 0);
  EXPECT_EQ(crossbow.m_iClip, 4);
}

class RocketTest : public ProjectileTest {
 protected:
  // One rocket loaded and three in stock, so that a reload refused after the shot is refused for
  // the guiding and not for want of rockets.
  CBasePlayerWeapon& Launcher() {
    CBasePlayerWeapon& rpg = Draw("weapon_rpg", "rockets", 3);
    rpg.m_iClip = 1;
    return rpg;
  }
};

TEST_F(RocketTest, TheRocketFollowsTheSpotAndDropsGrenadesWhileTheLauncherHoldsOn) {
  CBasePlayerWeapon& rpg = Launcher();
  Hold(IN_ATTACK);
  EXPECT_EQ(rpg.m_iClip, 0);
  std::vector<EntityVars*> rockets = EntitiesOf("rpg_rocket");
  ASSERT_EQ(rockets.size(), 1u);
  EntityVars& rocket = *rockets[0];
  EXPECT_FLOAT_EQ(rocket.dmg, weapons_test::kRocketDamage);
  EXPECT_EQ(rocket.owner, Player().Slot());
  EXPECT_EQ(CountEntities("laser_spot"), 1);
  EXPECT_FLOAT_EQ(PlayerVars().punchangle.x, -5);
  // Guiding: no holster, no reload.
  EXPECT_EQ(rpg.MayHolster(), 0);
  // The clip is empty and there is stock, so the press would reload if the launcher were not still
  // guiding its rocket.
  Hold(kButtonReload);
  EXPECT_EQ(rpg.m_iClip, 0);
  EXPECT_FALSE(rpg.m_fReloading);

  HoldFor(0, 0.5);
  EXPECT_EQ(rocket.movetype, MOVETYPE_FLY);
  EXPECT_FALSE(TempEffects(weapons_test::kTempBeamFollow).empty());
  HoldFor(0, 0.5);
  // A lower bound, as the exact number depends on how the drops fall into the frames.
  EXPECT_GE(CountEntities("grenade"), 3);
  EXPECT_GT(rocket.velocity.Length(), 1000);
}

TEST_F(RocketTest, AGuidedRocketThatMeetsNothingSlowsAndGoesOffAndTheLauncherIsFreeAgain) {
  CBasePlayerWeapon& rpg = Launcher();
  // Aimed up into the open, the spot stays far ahead of the rocket.
  Place(Vec3{0, 0, 36}, Vec3{-45, 0, 0});
  Hold(IN_ATTACK);
  EntityVars& rocket = *EntitiesOf("rpg_rocket").at(0);
  // The slot of a removed entity can be used again for another, so the index alone does not tell
  // whether this rocket still exists; the serial number does.
  const int index = Index(rocket), serial = Serial(rocket);
  float fastest = 0;
  int frames = 0;
  // The limit of 300 frames, about 30 s, ends the test with a failure below if the rocket does not
  // go off.
  while (Exists(index, serial) && frames++ < 300) {
    Hold(0);
    // The frame just run may have removed the rocket, so its velocity is read only after asking
    // again.
    if (Exists(index, serial)) fastest = std::max(fastest, rocket.velocity.Length());
  }
  EXPECT_FALSE(Exists(index, serial));
  EXPECT_GT(fastest, 1500);
  EXPECT_FALSE(TempEffects(weapons_test::kTempExplosion).empty());
  // A rocket that went off by slowing lets the launcher go too.
  EXPECT_EQ(rpg.MayHolster(), 1);
}

TEST_F(RocketTest, ARocketWhoseLauncherIsGoneStillExplodesAndItsGrenadesHaveNoThrower) {
  Launcher();
  Hold(IN_ATTACK);
  EntityVars& rocket = *EntitiesOf("rpg_rocket").at(0);
  HoldFor(0, 0.6);
  // The shooter loses everything while the rocket flies.
  Player().StripAllItems(false);
  HoldFor(0, 0.3);
  // The wall is built 40 units ahead of where the rocket is now, and wide enough that a small turn
  // does not carry it past.
  AddBox(rocket.origin + Vec3{40, -500, -500}, rocket.origin + Vec3{80, 500, 500});
  const int index = Index(rocket), serial = Serial(rocket);
  int frames = 0;
  while (Exists(index, serial) && frames++ < 50) Hold(0);
  EXPECT_FALSE(Exists(index, serial));
  // Just after the blast a grenade may still name the rocket as its owner, but not the player.
  for (EntityVars* grenade : EntitiesOf("grenade")) {
    EXPECT_TRUE(grenade->owner == nullptr || grenade->owner == rocket.containing_slot);
  }
  // Once the rocket has gone, none of its grenades names a thrower.
  HoldFor(0, 0.2);
  for (EntityVars* grenade : EntitiesOf("grenade")) EXPECT_EQ(grenade->owner, nullptr);
}

TEST_F(RocketTest, WithTheSpotOffTheLauncherReloadsAndHolstersWhileARocketFlies) {
  CBasePlayerWeapon& rpg = Launcher();
  // The secondary trigger puts the spot out before the shot, so this rocket flies unguided and
  // binds the launcher to nothing: it may be put away in the very frame of the shot.
  Hold(IN_ATTACK2);
  EXPECT_EQ(CountEntities("laser_spot"), 0);
  HoldFor(0, 0.3);
  Hold(IN_ATTACK);
  EXPECT_EQ(CountEntities("laser_spot"), 0);
  EXPECT_EQ(rpg.MayHolster(), 1);
  // The reload is asked for only after the delay of the shot has passed, and the 2.1 s below let
  // it finish.
  HoldFor(0, 1.6);
  Hold(kButtonReload);
  EXPECT_TRUE(rpg.m_fReloading);
  HoldFor(0, 2.1);
  EXPECT_EQ(rpg.m_iClip, 1);
}

class HornetGunTest : public ProjectileTest {};

TEST_F(HornetGunTest, HornetsGrowBackOnlyInHandAndCatchUpWhenDrawnAgain) {
  // No ammunition is named, so the eight hornets come from the gun itself.
  CBasePlayerWeapon& gun = Draw("weapon_hornetgun", nullptr, 0);
  EXPECT_EQ(Stock("Hornets"), 8);
  Hold(IN_ATTACK);
  EXPECT_EQ(Stock("Hornets"), 7);
  std::vector<EntityVars*> hornets = EntitiesOf("hornet");
  ASSERT_EQ(hornets.size(), 1u);
  EXPECT_EQ(hornets[0]->owner, Player().Slot());
  EXPECT_FLOAT_EQ(hornets[0]->dmg, 7);  // a player's hornet in single play
  EXPECT_NEAR(hornets[0]->velocity.Length(), 300, 1);
  HoldFor(IN_ATTACK, 0.5);
  // Hornets may grow back between the shots, so the number left is read and not worked out.
  const int after = Stock("Hornets");
  EXPECT_LT(after, 7);

  // Put away, nothing grows; drawn again, the first call catches up.
  Give("weapon_crowbar");
  Settle(3.0);
  EXPECT_EQ(Stock("Hornets"), after);
  Player().SwitchToWeapon(&gun);
  HoldFor(0, 0.6);  // the draw holds the weapon for half a second
  // From fewer than seven to the full eight in little over half a second: the growth of the three
  // seconds away is made up at once, as soon as the draw lets the weapon run.
  EXPECT_EQ(Stock("Hornets"), 8);
}

TEST_F(HornetGunTest, HolsteringAnEmptyGunLeavesOneHornet) {
  Draw("weapon_hornetgun", "Hornets", 0);
  Give("weapon_crowbar");
  EXPECT_EQ(Stock("Hornets"), 1);
}

TEST_F(HornetGunTest, RapidFireCyclesTheEightMuzzleOffsets) {
  Draw("weapon_hornetgun", "Hornets", 8);
  std::vector<Vec3> sources;
  for (int i = 0; i < 8; ++i) {
    // Refilled before each shot, so that the stock does not run out during the eight. The offset
    // must go on from shot to shot all the same.
    SetStock("Hornets", 8);
    Hold(IN_ATTACK2);
    std::vector<EntityVars*> hornets = EntitiesOf("hornet");
    ASSERT_FALSE(hornets.empty());
    // Earlier hornets may still be flying; this takes the last in the list as the one just fired.
    sources.push_back(hornets.back()->origin);
  }
  // Facing along x: right is -y and up is z.
  const Vec3 base = sources[4] + Vec3{0, 0, 8};  // phase 4 is 8 below the base
  // Clockwise round a square as the shooter sees it, from straight above the base through the
  // right side, the bottom and the left. Only y and z are compared, since x also holds the
  // distance flown.
  const Vec3 expected[] = {{0, 0, 8},  {0, -8, 8}, {0, -8, 0}, {0, -8, -8},
                           {0, 0, -8}, {0, 8, -8}, {0, 8, 0},  {0, 8, 8}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(sources[std::size_t(i)].y - base.y, expected[i].y, 0.01) << i;
    EXPECT_NEAR(sources[std::size_t(i)].z - base.z, expected[i].z, 0.01) << i;
  }
  // The kick may differ from shot to shot, so only its range is checked.
  EXPECT_GE(PlayerVars().punchangle.x, 0);
  EXPECT_LE(PlayerVars().punchangle.x, 2);
}

TEST_F(HornetGunTest, HornetsStingHostileCreaturesBounceOffOthersAndPassTheirShooter) {
  Draw("weapon_hornetgun", "Hornets", 8);
  Hold(IN_ATTACK);
  EntityVars& hornet = *EntitiesOf("hornet").at(0);
  HoldFor(0, 0.2);  // tracking now
  CTarget& neutral = Target(Vec3{-300, 0, 60}, Vec3{16, 16, 16}, 0);
  // The touch is made by hand, so it does not matter that the target stands far from the hornet.
  // The last argument of Target is what sets this neutral one apart from the alien below.
  Touch(hornet, *neutral.m_pVars);
  EXPECT_TRUE(neutral.blows.empty());
  Touch(hornet, PlayerVars());
  EXPECT_EQ(hornet.solid, SOLID_NOT);
  CTarget& alien = Target(Vec3{-300, 300, 60}, Vec3{16, 16, 16}, 7);
  // The touch with the shooter has made the hornet non-solid, but a touch made by hand still
  // reaches it and stings.
  Touch(hornet, *alien.m_pVars);
  ASSERT_EQ(alien.blows.size(), 1u);
  EXPECT_FLOAT_EQ(alien.blows[0].damage, 7);
  EXPECT_EQ(alien.blows[0].bits, 0x2);
  EXPECT_EQ(alien.blows[0].attacker, &PlayerVars());
  EXPECT_EQ(hornet.modelindex, 0);
}

TEST_F(HornetGunTest, AHornetWhoseOwnerIsGoneStingsWithNoAttacker) {
  // Spawned directly and not fired, so it has no owner. It carries the damage of a monster's
  // hornet, and the sting must cope with having nobody to name.
  EntityVars& hornet = Spawn("hornet", {{"origin", "-300 0 60"}});
  EXPECT_FLOAT_EQ(hornet.dmg, weapons_test::kHornetMonsterDamage);
  CTarget& target = Target(Vec3{-300, 300, 60}, Vec3{16, 16, 16}, 2);
  Touch(hornet, *target.m_pVars);
  ASSERT_EQ(target.blows.size(), 1u);
  EXPECT_EQ(target.blows[0].attacker, nullptr);
}

}  // namespace
