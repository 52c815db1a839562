// The bullet firearms and the shotgun in a player's hands: picked up, fired in both modes, run
// dry, reloaded; the rifle's cadence and grenade, the revolver's scope, the shotgun's shells.
#include <algorithm>

#include "player/items/item_info.h"
#include "tests/player_weapons/weapon_fixture.h"

namespace {

using weapons_test::CTarget;

// A test here draws one weapon, sets its clip and stock by hand, holds buttons for some frames and
// then reads what the fixture recorded: shot events, sounds, view animations and the blows a
// target took.
class FirearmTest : public weapons_test::WeaponFixture {
 protected:
  // Counts shots by their recorded events, not by the cartridges gone from the clip. The cast
  // makes the count signed, so that it compares with plain int literals.
  int Shots(const char* script) { return int(Events(script).size()); }
};

TEST_F(FirearmTest, APistolLyingInTheWorldIsTakenWithAFullClip) {
  EntityVars& placed = Spawn("weapon_glock", {{"origin", "64 0 16"}});
  // The entity spawned under one name carries another from then on, so a search by class name has
  // to use the new one.
  EXPECT_STREQ(Text(placed.classname), "weapon_9mmhandgun");
  RunFor(1);
  Touch(placed, PlayerVars());
  auto* pistol = static_cast<CBasePlayerItem*>(CBaseEntity::Instance(&placed))->AsWeapon();
  EXPECT_EQ(pistol->m_iClip, 17);
  EXPECT_EQ(Stock("9mm"), 0);
  EXPECT_EQ(pistol->HudSlot(), 2);
  // Only some weapons tell the client of the pick-up.
  EXPECT_TRUE(MessagesNamed("WeapPickup").empty());
}

TEST_F(FirearmTest, ThePistolFiresAimedAndQuickShotsAndClicksOnceWhenDry) {
  CBasePlayerWeapon& pistol = Draw("weapon_9mmhandgun");
  // One cartridge for each fire mode, and no stock, so that no reload can refill the clip before
  // the dry trigger is tried.
  pistol.m_iClip = 2;
  SetStock("9mm", 0);
  CTarget& target = Target(Vec3{200, 0, 60});
  Hold(IN_ATTACK);
  EXPECT_EQ(pistol.m_iClip, 1);
  ASSERT_EQ(Shots("events/glock1.sc"), 1);
  EXPECT_NE(Events("events/glock1.sc")[0].find("bools 0 0"), std::string::npos);
  EXPECT_EQ(target.blows.size(), 1u);
  EXPECT_FLOAT_EQ(target.blows[0].damage, 8);
  // A press lasts one 0.1 s frame and the shot falls at its start, so Now() - 0.1 is the time of
  // the shot: fired at 10.0 and read at 10.1, the next one is due at 10.3.
  EXPECT_NEAR(pistol.m_flNextPrimaryAttack, Now() - 0.1f + 0.3f, 1e-4);

  HoldFor(0, 0.3);
  Hold(IN_ATTACK2);
  EXPECT_EQ(pistol.m_iClip, 0);
  ASSERT_EQ(Shots("events/glock2.sc"), 1);
  EXPECT_NE(Events("events/glock2.sc")[0].find("bools 1 0"), std::string::npos);
  EXPECT_NEAR(pistol.m_flNextSecondaryAttack, Now() - 0.1f + 0.2f, 1e-4);

  // Dry: the trigger clicks once, until an idle arms it again.
  HoldFor(IN_ATTACK, 1.0);
  EXPECT_EQ(CountSounds("weapons/357_cock1.wav"), 1);
  EXPECT_EQ(Shots("events/glock1.sc"), 1);
}

TEST_F(FirearmTest, AQuickPistolShotGoesAlongTheViewWhateverThePunch) {
  CBasePlayerWeapon& pistol = Draw("weapon_9mmhandgun");
  pistol.m_iClip = 2;
  CTarget& target = Target(Vec3{200, 0, 60}, Vec3{16, 40, 40});
  PlayerVars().punchangle = Vec3{-30, 0, 0};  // a kick that would aim 100 units off
  // At 200 units a pitch of 30 degrees shifts the aim by about 115, far past a target of this
  // size, so a hit shows that the punch was left out.
  Hold(IN_ATTACK2);
  EXPECT_EQ(pistol.m_iClip, 1);
  EXPECT_EQ(target.blows.size(), 1u);
}

TEST_F(FirearmTest, APistolReloadsToSeventeenFromEmptyOrWithACartridgeLeft) {
  CBasePlayerWeapon& pistol = Draw("weapon_9mmhandgun");
  struct Case {
    int clip;
    int sequence;
  };
  // The reloads move 17, 16 and 1 cartridges and leave 23, 24 and 39 of the 40 in stock. Sequence
  // 5 belongs to the empty clip, 6 to a clip with something left.
  for (const Case& c : {Case{0, 5}, Case{1, 6}, Case{16, 6}}) {
    pistol.m_iClip = c.clip;
    SetStock("9mm", 40);
    ClearRecords();
    Hold(kButtonReload);
    EXPECT_EQ(LastViewAnimation(), c.sequence) << c.clip;
    EXPECT_NEAR(Player().m_flNextAttack, Now() - 0.1f + 1.5f, 1e-4);
    HoldFor(0, 1.6);
    EXPECT_EQ(pistol.m_iClip, 17) << c.clip;
    EXPECT_EQ(Stock("9mm"), 40 - (17 - c.clip)) << c.clip;
  }
  // A full clip with stock left still starts the chambered reload, which moves nothing.
  ClearRecords();
  Hold(kButtonReload);
  EXPECT_EQ(LastViewAnimation(), 6);
  HoldFor(0, 1.6);
  EXPECT_EQ(pistol.m_iClip, 17);
}

TEST_F(FirearmTest, TheRifleFiresTenRoundsASecondEvenWhenFramesAreUneven) {
  CBasePlayerWeapon& rifle = Draw("weapon_9mmAR");
  rifle.m_iClip = 50;
  // Frames of 0.03 s do not divide the 0.1 s between rounds. A delay counted afresh from each late
  // shot would stretch to 0.12 s, so the cadence has to carry the remainder over.
  Host().SetFrameTime(0.03f);
  HoldFor(IN_ATTACK, 1.0);
  Host().SetFrameTime(0.1f);
  EXPECT_NEAR(Shots("events/mp5.sc"), 10, 1);
  // The number of shots may vary by one with the frames, but each must have cost exactly one
  // cartridge.
  EXPECT_EQ(rifle.m_iClip, 50 - Shots("events/mp5.sc"));
}

TEST_F(FirearmTest, TheRifleLaunchesAContactGrenadeAndOnlyClicksUnderWater) {
  CBasePlayerWeapon& rifle = Draw("weapon_9mmAR");
  SetStock("ARgrenades", 1);
  Hold(IN_ATTACK2);
  EXPECT_EQ(Stock("ARgrenades"), 0);
  std::vector<EntityVars*> grenades = EntitiesOf("grenade");
  ASSERT_EQ(grenades.size(), 1u);
  EXPECT_FLOAT_EQ(grenades[0]->dmg, weapons_test::kRifleGrenadeDamage);
  EXPECT_EQ(grenades[0]->owner, Player().Slot());
  EXPECT_NEAR(grenades[0]->velocity.Length(), 800, 50);
  EXPECT_FLOAT_EQ(PlayerVars().punchangle.x, -10);
  EXPECT_EQ(LastViewAnimation(), 2);
  EXPECT_TRUE(Played("weapons/glauncher.wav") || Played("weapons/glauncher2.wav"));
  EXPECT_NEAR(rifle.m_flNextPrimaryAttack, Now() - 0.1f + 1.0f, 1e-4);

  // The wait outlasts the 1 s hold from the launch, and the first grenade has to be gone by the
  // end of it, or the count of zero below would find it.
  HoldFor(0, 1.5);
  SetStock("ARgrenades", 3);
  Submerge();
  ClearRecords();
  Hold(IN_ATTACK2);
  EXPECT_EQ(Stock("ARgrenades"), 3);
  EXPECT_EQ(CountEntities("grenade"), 0);
  EXPECT_EQ(CountSounds("weapons/357_cock1.wav"), 1);
}

TEST_F(FirearmTest, AnEmptyRevolverReloadsInsteadOfClickingAndHasNoScopeInSinglePlay) {
  CBasePlayerWeapon& revolver = Draw("weapon_357");
  EXPECT_EQ(revolver.m_pVars->body, 0);
  Hold(IN_ATTACK2);
  EXPECT_EQ(Player().m_iFOV, 0);

  revolver.m_iClip = 0;
  SetStock("357", 12);
  revolver.m_fFireOnEmpty = 0;
  // Called directly and not through a button, so that PrimaryFire sees the flag just as it was
  // cleared above. With the flag clear, an empty clip leads to a reload and no click.
  revolver.PrimaryFire();
  EXPECT_EQ(LastViewAnimation(), 3);
  EXPECT_EQ(CountSounds("weapons/357_cock1.wav"), 0);
  HoldFor(0, 2.1);
  EXPECT_EQ(revolver.m_iClip, 6);
  EXPECT_EQ(CountSounds("weapons/357_reload1.wav"), 1);

  CTarget& target = Target(Vec3{200, 0, 60});
  Hold(IN_ATTACK);
  ASSERT_EQ(target.blows.size(), 1u);
  EXPECT_FLOAT_EQ(target.blows[0].damage, 40);
  EXPECT_EQ(Shots("events/python.sc"), 1);
}

class MultiplayerFirearmTest : public weapons_test::MultiplayerWeaponFixture {};

TEST_F(MultiplayerFirearmTest, TheRevolverShowsAScopeAndZoomsAtMostEveryHalfSecond) {
  CBasePlayerWeapon* revolver = Give("weapon_357");
  ASSERT_NE(revolver, nullptr);
  EXPECT_EQ(revolver->m_pVars->body, 1);
  EXPECT_FALSE(MessagesNamed("WeapPickup").empty());
  Settle();
  Hold(IN_ATTACK2);
  EXPECT_EQ(Player().m_iFOV, 40);
  // The zoom came at time t. These four frames start at t + 0.1 to t + 0.4 and are refused; of the
  // next two, the one at t + 0.5 zooms out and the one after it falls within the new half second.
  Hold(IN_ATTACK2, 4);
  EXPECT_EQ(Player().m_iFOV, 40);
  Hold(IN_ATTACK2, 2);
  EXPECT_EQ(Player().m_iFOV, 0);
}

class ShotgunTest : public FirearmTest {
 protected:
  void SetUp() override {
    FirearmTest::SetUp();
    shotgun_ = &Draw("weapon_shotgun");
  }
  // Borrowed from the fixture's world, not owned; set anew for each test by SetUp.
  CBasePlayerWeapon* shotgun_ = nullptr;
};

TEST_F(ShotgunTest, ReloadsShellByShellAfterItsStartAndPumpsAtTheEnd) {
  shotgun_->m_iClip = 0;
  SetStock("buckshot", 3);
  // Short frames, so that each step comes close to its time. Released buttons start the reload
  // at the next idle.
  Host().SetFrameTime(0.01f);
  std::vector<float> shells;
  int clip = 0;
  float start = 0;
  // While start is 0 the reload has not begun and the loop is bounded by the clock reaching 5 s;
  // once it has begun, the loop runs for five seconds from there.
  while (Now() < 5 + start) {
    Hold(0);
    if (start == 0 && !ViewAnimations().empty()) start = Now();
    // Looking at the clip after every 0.01 s frame dates each shell to within one frame, well
    // inside the 0.05 s allowed below.
    if (shotgun_->m_iClip != clip) {
      clip = shotgun_->m_iClip;
      shells.push_back(Now() - start);
    }
  }
  Host().SetFrameTime(0.1f);
  ASSERT_EQ(shells.size(), 3u);
  // The start holds shots for 1 s; each shell then takes 0.5 s.
  EXPECT_NEAR(shells[0], 1.0 + 0.5, 0.05);
  EXPECT_NEAR(shells[1] - shells[0], 0.5, 0.05);
  EXPECT_NEAR(shells[2] - shells[1], 0.5, 0.05);
  EXPECT_EQ(Stock("buckshot"), 0);
  std::vector<int> animations = ViewAnimations();
  EXPECT_EQ(animations.front(), 5);
  EXPECT_EQ(std::count(animations.begin(), animations.end(), 3), 3);
  auto last_shell = std::find(animations.rbegin(), animations.rend(), 3);
  // In reverse order the element before last_shell is the animation played right after it. If the
  // last shell were the last animation, stepping back would leave the range, so this has to stop
  // the test first.
  ASSERT_NE(last_shell, animations.rbegin());
  EXPECT_EQ(*(last_shell - 1), 4);  // the pump
  EXPECT_EQ(CountSounds("weapons/scock1.wav"), 1);
}

TEST_F(ShotgunTest, AShotInterruptsAReloadAndPumpsHalfASecondLater) {
  shotgun_->m_iClip = 1;
  SetStock("buckshot", 10);
  Hold(kButtonReload);
  EXPECT_EQ(LastViewAnimation(), 5);
  HoldFor(0, 1.0);
  Hold(IN_ATTACK);
  EXPECT_EQ(Shots("events/shotgun1.sc"), 1);
  const float shot = Now() - 0.1f;
  EXPECT_GE(shotgun_->m_iClip, 0);
  // A shot that empties the clip is followed by no pump, so there is a sound to look for only if a
  // shell is left.
  if (shotgun_->m_iClip > 0) {
    HoldFor(0, 0.7);
    const host::SoundRecord* pump = LastSound("weapons/scock1.wav");
    ASSERT_NE(pump, nullptr);
    // The pump is due half a second after the shot but sounds in a 0.1 s frame, so times from 0.49
    // to 0.71 s pass.
    EXPECT_NEAR(pump->time - shot, 0.6, 0.11);
  }
}

TEST_F(ShotgunTest, TheDoubleTriggerWithOneShellReloadsAndClicksButNeverFires) {
  shotgun_->m_iClip = 1;
  SetStock("buckshot", 10);
  Hold(IN_ATTACK2);
  EXPECT_EQ(Shots("events/shotgun2.sc"), 0);
  // The press has only begun the reload: no shell has gone in yet and none was spent.
  EXPECT_EQ(shotgun_->m_iClip, 1);
  EXPECT_EQ(LastViewAnimation(), 5);
  EXPECT_EQ(CountSounds("weapons/357_cock1.wav"), 1);
}

TEST_F(ShotgunTest, PelletsPerBarrelInSinglePlay) {
  // A wall of a target close in front takes every pellet.
  CTarget& target = Target(Vec3{60, 0, 60}, Vec3{20, 200, 200});
  shotgun_->m_iClip = 8;
  Hold(IN_ATTACK);
  EXPECT_FLOAT_EQ(target.Total(), 6 * 5);
  HoldFor(0, 1.0);
  Hold(IN_ATTACK2);
  EXPECT_FLOAT_EQ(target.Total(), 6 * 5 + 12 * 5);
  // One shell for the single shot and two for the double: 8 - 1 - 2 = 5.
  EXPECT_EQ(shotgun_->m_iClip, 5);
  // The shot that empties the clip leaves no pump.
  shotgun_->m_iClip = 1;
  // With stock left the gun could reload during the wait, and the shot would no longer empty the
  // clip. The records are cleared after the wait, so that pumps of the earlier shots do not count.
  SetStock("buckshot", 0);
  HoldFor(0, 2.0);
  ClearRecords();
  Hold(IN_ATTACK);
  HoldFor(0, 1.0);
  EXPECT_EQ(CountSounds("weapons/scock1.wav"), 0);
}

class MultiplayerShotgunTest : public weapons_test::MultiplayerWeaponFixture {};

TEST_F(MultiplayerShotgunTest, PelletsPerBarrelInDeathmatch) {
  CBasePlayerWeapon* shotgun = Give("weapon_shotgun");
  ASSERT_NE(shotgun, nullptr);
  Settle();
  CTarget& target = Target(Vec3{60, 0, 60}, Vec3{20, 200, 200});
  shotgun->m_iClip = 8;
  Hold(IN_ATTACK);
  // The damage of one pellet is measured here, not assumed: a single shot has four. The double
  // shot adds eight more, which makes the twelve checked at the end.
  const float pellet = target.Total() / 4;
  EXPECT_GT(pellet, 0);
  HoldFor(0, 1.0);
  Hold(IN_ATTACK2);
  EXPECT_FLOAT_EQ(target.Total(), pellet * 12);
}

}  // namespace
