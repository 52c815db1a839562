// The gauss and egon guns in a player's hands: quick and charged shots, walls that the beam
// glances off or punches through, the charge that turns on its holder, and the egon's beam with
// its ammunition by time, its effects and what survives a save.
#include <cmath>

#include "engine/engine.h"
#include "entity/beam.h"
#include "entity/sprite.h"
#include "tests/player_weapons/weapon_fixture.h"

namespace {

using weapons_test::CTarget;
using weapons_test::kEgonWideDamage;
using weapons_test::kGaussDamage;

class BeamGunTest : public weapons_test::WeaponFixture {
 protected:
  CBasePlayerWeapon& Draw(const char* class_name, int uranium) {
    return WeaponFixture::Draw(class_name, "uranium", uranium);
  }
  int FireEvents() { return int(Events("events/gauss.sc").size()); }
};

TEST_F(BeamGunTest, AQuickGaussShotTakesTwoUnitsAndWithOneOnlyClicks) {
  Draw("weapon_gauss", 3);
  CTarget& target = Target(Vec3{300, 0, 60});
  Hold(IN_ATTACK);
  EXPECT_EQ(Stock("uranium"), 1);
  ASSERT_EQ(target.blows.size(), 1u);
  EXPECT_FLOAT_EQ(target.blows[0].damage, kGaussDamage);
  EXPECT_EQ(target.blows[0].bits, 0x2);
  ASSERT_EQ(FireEvents(), 1);
  EXPECT_NE(Events("events/gauss.sc")[0].find("flags 2 "), std::string::npos);
  EXPECT_NE(Events("events/gauss.sc")[0].find("floats 20 0"), std::string::npos);
  EXPECT_NE(Events("events/gauss.sc")[0].find("bools 1 0"), std::string::npos);

  HoldFor(0, 1.0);
  Hold(IN_ATTACK);
  EXPECT_EQ(Stock("uranium"), 1);
  EXPECT_EQ(FireEvents(), 1);
  EXPECT_EQ(CountSounds("weapons/357_cock1.wav"), 1);
}

TEST_F(BeamGunTest, AFullChargePunchesThroughAThinWallAndBlastsBeyondIt) {
  Draw("weapon_gauss", 100);
  AddBox(Vec3{100, -200, 0}, Vec3{132, 200, 200});  // 32 units thick
  CTarget& target = Target(Vec3{300, 0, 64}, Vec3{16, 16, 16});
  HoldFor(IN_ATTACK2, 4.5);
  EXPECT_LE(Stock("uranium"), 100 - 10);  // burnt while charging, then no more
  const int charged = Stock("uranium");
  HoldFor(IN_ATTACK2, 1.0);
  EXPECT_EQ(Stock("uranium"), charged);
  Hold(0);
  ASSERT_EQ(FireEvents(), 1);
  EXPECT_NE(Events("events/gauss.sc")[0].find("floats 200 0"), std::string::npos);
  // The beam goes on with 200 - 32 and strikes the target behind the wall.
  bool struck = false;
  for (const CTarget::Blow& blow : target.blows) {
    if (blow.bits == 0x2) {
      EXPECT_NEAR(blow.damage, 168, 0.5);
      struck = true;
    }
  }
  EXPECT_TRUE(struck);
  // Single play: thrown back along the ground only.
  EXPECT_LT(PlayerVars().velocity.x, -900);
  EXPECT_EQ(PlayerVars().velocity.z, 0);
}

TEST_F(BeamGunTest, AWallAsThickAsTheDamageStopsAChargedBeam) {
  Draw("weapon_gauss", 100);
  AddBox(Vec3{100, -200, 0}, Vec3{400, 200, 200});
  CTarget& target = Target(Vec3{500, 0, 64}, Vec3{16, 16, 16});
  HoldFor(IN_ATTACK2, 4.5);
  Hold(0);
  EXPECT_EQ(FireEvents(), 1);
  EXPECT_TRUE(target.blows.empty());
}

TEST_F(BeamGunTest, AGrazedWallReflectsTheBeamWithABlastAndLessDamage) {
  Draw("weapon_gauss", 10);
  // Looking 20 degrees down at the floor: the beam meets it at 70 degrees from its normal.
  Place(Vec3{0, 0, 36}, Vec3{20, 0, 0});
  const float eye_height = 64;
  const float angle = 20 * 3.14159265f / 180;
  const float hit_x = eye_height / std::tan(angle);
  CTarget& target = Target(Vec3{hit_x * 2, 0, eye_height}, Vec3{40, 40, 40});
  Hold(IN_ATTACK);
  bool struck = false;
  for (const CTarget::Blow& blow : target.blows) {
    if (blow.bits == 0x2) {
      EXPECT_NEAR(blow.damage, kGaussDamage * (1 - std::sin(angle)), 0.1);  // lost that share
      struck = true;
    }
  }
  EXPECT_TRUE(struck);
}

TEST_F(BeamGunTest, HoldingAChargeTenSecondsShocksItsHolderInstead) {
  Draw("weapon_gauss", 100);
  PlayerVars().health = 100;
  HoldFor(IN_ATTACK2, 10.5);
  EXPECT_FLOAT_EQ(PlayerVars().health, 50);
  EXPECT_EQ(FireEvents(), 0);
  std::vector<host::MessageRecord> fades = MessagesNamed("ScreenFade");
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_TRUE(Played("weapons/electro4.wav"));
  EXPECT_TRUE(Played("weapons/electro6.wav"));
  Hold(0, 30);
  EXPECT_EQ(FireEvents(), 0);
}

TEST_F(BeamGunTest, TheShockHurtsFirstThenFadesThenShowsTheIdleView) {
  Draw("weapon_gauss", 100);
  PlayerVars().health = 100;
  ClearRecords();
  HoldFor(IN_ATTACK2, 10.5);
  ASSERT_FLOAT_EQ(PlayerVars().health, 50);
  // The index of the first and of the last message of a kind.
  auto find = [this](bool last, auto matches) {
    int found = -1;
    for (int i = 0; i < int(Messages().size()); ++i) {
      if (matches(Messages()[std::size_t(i)]) && (last || found < 0)) found = i;
    }
    return found;
  };
  auto is_fade = [](const host::MessageRecord& m) { return m.name == "ScreenFade"; };
  const int fade = find(true, is_fade);
  const int idle = find(true, [](const host::MessageRecord& m) {
    return m.type == kMessageWeaponAnimation && m.Integers().at(0) == 0;
  });
  ASSERT_GE(fade, 0);
  EXPECT_GT(idle, fade);

  // A shock that kills: the death's own messages come before the fade.
  Hold(0, 30);
  PlayerVars().health = 40;
  ClearRecords();
  HoldFor(IN_ATTACK2, 10.5);
  EXPECT_LE(PlayerVars().health, 0);
  const int health = find(false, [](const host::MessageRecord& m) {
    return m.name == "Health" && m.Integers() == std::vector<int>{0};
  });
  const int deadly_fade = find(false, is_fade);
  ASSERT_GE(health, 0);
  EXPECT_GT(deadly_fade, health);
}

TEST_F(BeamGunTest, EveryChargeStartsItsSpinSoundAfresh) {
  Draw("weapon_gauss", 100);
  for (int charge = 0; charge < 2; ++charge) {
    SCOPED_TRACE(charge);
    ClearRecords();
    HoldFor(IN_ATTACK2, 1.0);
    const std::vector<std::string> spins = Events("events/gaussspin.sc");
    ASSERT_GE(spins.size(), 2u);
    EXPECT_NE(spins[0].find("bools 0 0"), std::string::npos) << spins[0];
    EXPECT_NE(spins[1].find("bools 1 0"), std::string::npos) << spins[1];
    HoldFor(0, 2.0);  // released: the charged shot, and the gun is ready again
  }
}

class MultiplayerBeamGunTest : public weapons_test::MultiplayerWeaponFixture {};

TEST_F(MultiplayerBeamGunTest, AChargedRecoilCanLiftAPlayerInDeathmatch) {
  Give("weapon_gauss");
  Settle();
  SetStock("uranium", 100);
  Place(Vec3{0, 0, 36}, Vec3{60, 0, 0});  // looking down
  HoldFor(IN_ATTACK2, 2.0);
  Hold(0);
  EXPECT_GT(PlayerVars().velocity.z, 100);
}

class EgonTest : public BeamGunTest {
 protected:
  int CountBeams() { return CountEntities("beam"); }
};

TEST_F(EgonTest, AnEmptyEgonClicksAndTriesAgainAQuarterSecondLater) {
  CBasePlayerWeapon& egon = Draw("weapon_egon", 0);
  Hold(IN_ATTACK);
  EXPECT_EQ(CountSounds("weapons/357_cock1.wav"), 1);
  EXPECT_NEAR(egon.m_flNextPrimaryAttack, Now() - 0.1f + 0.25f, 1e-4);
  EXPECT_EQ(CountBeams(), 0);
}

TEST_F(EgonTest, TheBeamWindsUpThenHurtsEveryTenthOfASecondAndUsesAmmunitionByTime) {
  Draw("weapon_egon", 50);
  CTarget& target = Target(Vec3{300, 0, 60});
  // Short frames, so that the ticks come close to their times.
  Host().SetFrameTime(0.01f);
  Hold(IN_ATTACK);
  EXPECT_TRUE(Played("weapons/egon_windup2.wav"));
  HoldFor(IN_ATTACK, 0.09);
  EXPECT_TRUE(target.blows.empty());
  HoldFor(IN_ATTACK, 0.91);
  Host().SetFrameTime(0.1f);
  // About ten ticks in the second after the first 0.1 s, at the wide damage with the gib bits.
  EXPECT_NEAR(double(target.blows.size()), 9, 1);
  ASSERT_FALSE(target.blows.empty());
  EXPECT_FLOAT_EQ(target.blows[0].damage, kEgonWideDamage);
  EXPECT_EQ(target.blows[0].bits, 0x2400);
  EXPECT_NEAR(Stock("uranium"), 40, 1);
  EXPECT_EQ(CountBeams(), 2);
  EXPECT_EQ(CountEntities("env_sprite"), 1);
  HoldFor(IN_ATTACK, 1.2);
  EXPECT_TRUE(Played("weapons/egon_run3.wav"));

  // Let go: the next idle ends the beam; the spark grows and fades away.
  Hold(0, 2);
  EXPECT_TRUE(Played("weapons/egon_off1.wav"));
  EXPECT_EQ(CountBeams(), 0);
  HoldFor(0, 2.0);
  EXPECT_EQ(CountEntities("env_sprite"), 0);
}

TEST_F(EgonTest, GoingUnderWaterEndsTheBeamAtOnce) {
  Draw("weapon_egon", 50);
  Target(Vec3{300, 0, 60});
  HoldFor(IN_ATTACK, 0.5);
  EXPECT_EQ(CountBeams(), 2);
  Submerge();
  Hold(IN_ATTACK);
  EXPECT_EQ(CountBeams(), 0);
  EXPECT_TRUE(Played("weapons/egon_off1.wav"));
  // Starting under water only clicks.
  HoldFor(IN_ATTACK, 1.0);
  EXPECT_EQ(CountBeams(), 0);
}

TEST_F(EgonTest, ARunningBeamComesBackAfterARestoreWithNewEffects) {
  Draw("weapon_egon", 50);
  Target(Vec3{300, 0, 60});
  HoldFor(IN_ATTACK, 0.5);
  SaveAndRestore();
  EXPECT_EQ(CountBeams(), 0);
  auto& player = static_cast<CBasePlayer&>(*CBaseEntity::Instance(Host().SlotAt(1)));
  ASSERT_NE(player.m_pActiveItem, nullptr);
  EXPECT_STREQ(player.m_pActiveItem->ClassName(), "weapon_egon");
  Host().Client(player.EntityIndex()).command.buttons = IN_ATTACK;
  RunFrames(3);
  EXPECT_EQ(CountBeams(), 2);
}

// Something else can remove the beams and the spark of a running egon (a kill target, a removal
// that save data asked for): the gun makes them again, and saves without them.
TEST_F(EgonTest, EffectsRemovedByOthersAreMadeAgain) {
  Draw("weapon_egon", 50);
  Target(Vec3{300, 0, 60});
  auto remove_effects = [this] {
    for (const char* class_name : {"beam", "env_sprite"}) {
      for (EntityVars* effect : EntitiesOf(class_name)) {
        g_engine.RemoveEntity(effect->containing_slot);
      }
    }
  };
  HoldFor(IN_ATTACK, 0.5);
  ASSERT_EQ(CountBeams(), 2);
  remove_effects();
  HoldFor(IN_ATTACK, 0.3);
  EXPECT_EQ(CountBeams(), 2);
  EXPECT_EQ(CountEntities("env_sprite"), 1);

  remove_effects();
  SaveAndRestore();
  Host().Client(1).command.buttons = IN_ATTACK;
  RunFrames(3);
  EXPECT_EQ(CountBeams(), 2);
  Host().Client(1).command.buttons = 0;
  RunFrames(2);
  EXPECT_EQ(CountBeams(), 0);
}

class MultiplayerEgonTest : public weapons_test::MultiplayerWeaponFixture {};

TEST_F(MultiplayerEgonTest, TheBeamsEndBurstsAndTheSparkShowsOnlyOnWhatCanBeHurt) {
  Give("weapon_egon");
  Settle();
  SetStock("uranium", 50);
  AddBox(Vec3{200, -200, 0}, Vec3{232, 200, 200});
  CTarget& target = Target(Vec3{170, 60, 64}, Vec3{8, 8, 8});  // beside the beam's end
  Place(Vec3{0, 0, 36}, Vec3{0, 0, 0});
  HoldFor(IN_ATTACK, 0.5);
  // The wall is struck; the target near the beam's end takes the burst of a quarter damage.
  ASSERT_FALSE(target.blows.empty());
  EXPECT_EQ(target.blows[0].bits, 0x2440);
  std::vector<EntityVars*> sparks = EntitiesOf("env_sprite");
  ASSERT_EQ(sparks.size(), 1u);
  EXPECT_NE(sparks[0]->effects & kEffectNoDraw, 0);
  // Multiplayer uses a unit at most every 0.2 s.
  EXPECT_LT(Stock("uranium"), 50);
  EXPECT_GE(Stock("uranium"), 50 - 3);
}

}  // namespace
