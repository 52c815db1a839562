// Grenades as the players and monsters near them see them: timed, contact and remote charges,
// their blast and smoke, their warnings, bounce hits, and what happens under water and out of
// the world.
#include <vector>

#include "entity/base_entity.h"
#include "entity/factory.h"
#include "entity/util.h"
#include "player/hud_messages.h"
#include "player/items/grenade.h"
#include "player/items/player_item.h"
#include "player/player.h"
#include "tests/player_items/test_items.h"
#include "tests/support/host_fixture.h"

namespace {

using items_test::CDamageLog;

// The first value is a message type; the other three are the leading value that Effects compares
// to tell the kinds apart.
constexpr int kTempEntity = 23;
constexpr int kTempExplosion = 3;
constexpr int kTempSmoke = 5;
constexpr int kTempBubbles = 113;

class GrenadeTest : public wf_test::HostFixture {
 protected:
  void SetUp() override {
    ResetHudMessageIds();
    HostFixture::SetUp();
    AddFloor();
    // The hand grenade weapon precaches the thrown model.
    g_engine.PrecacheModel("models/w_grenade.mdl");
  }
  // The temporary effects of one kind, as their byte and short values.
  std::vector<std::vector<int>> Effects(int code) {
    // The code itself stays at index 0 of each result, so an effect's own values start at index 1.
    std::vector<std::vector<int>> found;
    for (const host::MessageRecord& message : MessagesOfType(kTempEntity)) {
      std::vector<int> values = message.Integers();
      if (!values.empty() && values[0] == code) found.push_back(values);
    }
    return found;
  }
  // Places an entity that records the blows it takes, so a test can read damage, bits, inflictor
  // and attacker afterwards.
  CDamageLog& Target(Vec3 origin) {
    EntityVars& vars = Spawn("test_damage_log");
    UTIL_SetOrigin(&vars, origin);
    return static_cast<CDamageLog&>(*CBaseEntity::Instance(&vars));
  }
};

TEST_F(GrenadeTest, AShortFuseGoesOffWhereTheGrenadeWasMade) {
  CGrenade* grenade = CGrenade::ShootTimedGrenade(nullptr, Vec3{0, 0, 64}, Vec3{300, 0, 0}, 0.05f);
  ASSERT_NE(grenade, nullptr);
  EntityVars& vars = *grenade->m_pVars;
  // With so short a fuse the throw of 300 is dropped, which is why the blast below is still at x
  // 0.
  EXPECT_EQ(vars.velocity, Vec3{});
  EXPECT_STREQ(Text(vars.classname), "grenade");
  // The sprite scales of the blast and the smoke below are both worked out from this damage.
  EXPECT_EQ(vars.dmg, 100);
  RunFrames(3);
  auto blasts = Effects(kTempExplosion);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0][1], g_weaponSprites.explosion);
  EXPECT_EQ(blasts[0][2], 30);  // (100 - 50) x 0.6
  EXPECT_EQ(blasts[0][3], 15);
  EXPECT_EQ(vars.origin.x, 0);
  // The grenade outlives its blast for a while, hidden, not solid and beyond damage, because the
  // smoke is still to come. Once that is sent the entity goes.
  EXPECT_NE(vars.effects & kEffectNoDraw, 0);
  EXPECT_EQ(vars.solid, SOLID_NOT);
  EXPECT_EQ(vars.takedamage, DAMAGE_NO);
  RunFor(0.5);
  ASSERT_EQ(Effects(kTempSmoke).size(), 1u);
  EXPECT_EQ(Effects(kTempSmoke)[0][2], 40);  // (100 - 50) x 0.8
  EXPECT_FALSE(Exists(vars));
}

TEST_F(GrenadeTest, AGrenadeOutOfTheWorldVanishesWithoutABlast) {
  CGrenade* grenade = CGrenade::ShootTimedGrenade(nullptr, Vec3{0, 0, 64}, Vec3{0, 0, 0}, 3);
  EntityVars& vars = *grenade->m_pVars;
  UTIL_SetOrigin(&vars, Vec3{5000, 0, 64});
  // Far less than the fuse of 3 seconds, so the grenade has gone because of where it is and not
  // because its time ran out.
  RunFor(0.3);
  EXPECT_FALSE(Exists(vars));
  EXPECT_TRUE(Effects(kTempExplosion).empty());

  // The second case leaves by its own flight: at 2500 units a second it can climb about 750 units
  // in the 0.3 seconds below.
  CGrenade* contact = CGrenade::ShootContactGrenade(nullptr, Vec3{0, 0, 64}, Vec3{0, 0, 2500});
  EntityVars& flying = *contact->m_pVars;
  RunFor(0.3);
  EXPECT_FALSE(Exists(flying));
  EXPECT_TRUE(Effects(kTempExplosion).empty());
}

TEST_F(GrenadeTest, TheThrowerIsHurtByItsOwnBlast) {
  CDamageLog& thrower = Target(Vec3{0, 0, 32});
  CGrenade* grenade =
      CGrenade::ShootContactGrenade(thrower.m_pVars, Vec3{48, 0, 32}, Vec3{0, 0, -400});
  EntityVars& vars = *grenade->m_pVars;
  // Set by hand so that the blast has a known strength whatever the contact grenade starts with.
  vars.dmg = 100;
  EXPECT_EQ(vars.owner, thrower.Slot());
  Touch(vars, *thrower.m_pVars);  // a contact grenade goes off at any touch
  // The toucher is kept as the enemy, while the blast clears the owner. The thrower is then among
  // those hurt, with the grenade as inflictor.
  EXPECT_EQ(vars.enemy, thrower.Slot());
  ASSERT_EQ(Effects(kTempExplosion).size(), 1u);
  EXPECT_EQ(vars.owner, nullptr);
  ASSERT_FALSE(thrower.blows.empty());
  EXPECT_EQ(thrower.blows[0].inflictor, &vars);
  EXPECT_EQ(thrower.blows[0].bits, 0x40);
  EXPECT_GT(thrower.blows[0].damage, 0);
}

TEST_F(GrenadeTest, ABounceHitsOnlyWhenFastAndOwnedAndOnceASecond) {
  CDamageLog& thrower = Target(Vec3{-300, 0, 32});
  CDamageLog& victim = Target(Vec3{200, 0, 32});
  CGrenade* grenade =
      CGrenade::ShootTimedGrenade(thrower.m_pVars, Vec3{180, 0, 32}, Vec3{300, 0, 0}, 5);
  EntityVars& vars = *grenade->m_pVars;
  // BounceTouch is called directly here, so that speed, owner and time are set by the test and not
  // by a real collision.
  grenade->BounceTouch(&thrower);  // ignored: no hit, no slowing, no sound
  EXPECT_EQ(vars.velocity, (Vec3{300, 0, 0}));
  EXPECT_TRUE(thrower.blows.empty());

  grenade->BounceTouch(&victim);
  ASSERT_EQ(victim.blows.size(), 1u);
  EXPECT_EQ(victim.blows[0].damage, 1);
  EXPECT_EQ(victim.blows[0].bits, 0x80);
  EXPECT_EQ(victim.blows[0].inflictor, &vars);
  // The blow is credited to the thrower, while the grenade stays the inflictor.
  EXPECT_EQ(victim.blows[0].attacker, thrower.m_pVars);
  grenade->BounceTouch(&victim);
  EXPECT_EQ(victim.blows.size(), 1u);  // within the second
  // Waits out the one-second gap between hits, yet stays well inside the fuse of 5 seconds. From
  // here each refusal has one cause: first the speed, then the missing owner.
  RunFor(1.1);
  vars.velocity = Vec3{90, 0, 0};
  grenade->BounceTouch(&victim);
  EXPECT_EQ(victim.blows.size(), 1u);  // too slow
  // The speed is raised again so that the missing owner is the one reason left for no hit.
  vars.velocity = Vec3{300, 0, 0};
  vars.owner = nullptr;
  grenade->BounceTouch(&victim);
  EXPECT_EQ(victim.blows.size(), 1u);  // nobody threw it
}

TEST_F(GrenadeTest, UnderWaterTheBlastBubblesInsteadOfSmoking) {
  // The water spans heights 0 to 256, so the grenade at 64 is well under the surface.
  AddWater(Vec3{-512, -512, 0}, Vec3{512, 512, 256});
  CGrenade* grenade = CGrenade::ShootTimedGrenade(nullptr, Vec3{0, 0, 64}, Vec3{}, 0.05f);
  EntityVars& vars = *grenade->m_pVars;
  // Long enough for the fuse of 0.05 seconds and for the later step, which sends bubbles where
  // smoke would come in air.
  RunFor(0.6);
  auto blasts = Effects(kTempExplosion);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0][1], g_weaponSprites.water_explosion);
  EXPECT_TRUE(Effects(kTempSmoke).empty());
  EXPECT_EQ(Effects(kTempBubbles).size(), 1u);
  EXPECT_FALSE(Exists(vars));
}

TEST_F(GrenadeTest, RemoteChargesGoOffOrAreReleasedByTheirThrower) {
  CDamageLog& thrower = Target(Vec3{-900, 0, 32});
  CGrenade* first = CGrenade::ShootRemoteCharge(thrower.m_pVars, Vec3{0, 0, 8}, Vec3{});
  CGrenade* second = CGrenade::ShootRemoteCharge(thrower.m_pVars, Vec3{64, 0, 8}, Vec3{});
  EXPECT_EQ(first->m_pVars->dmg, 200);
  EXPECT_NE(first->m_pVars->spawnflags & kSpawnFlagRemoteCharge, 0);
  // With 1 the charges are released: they lose their owner and do not go off.
  CGrenade::TriggerOwnedCharges(thrower.m_pVars, 1);
  EXPECT_EQ(first->m_pVars->owner, nullptr);
  EXPECT_EQ(second->m_pVars->owner, nullptr);
  // With 0 the thrower's charges go off, but the two released ones no longer count as its own. The
  // frames that follow would show a late blast.
  CGrenade::TriggerOwnedCharges(thrower.m_pVars, 0);
  RunFrames(2);
  EXPECT_TRUE(Effects(kTempExplosion).empty());

  // A charge that is still owned shows that the same call does work. Exactly one blast also proves
  // that the released pair stayed out of it.
  CGrenade* third = CGrenade::ShootRemoteCharge(thrower.m_pVars, Vec3{128, 0, 8}, Vec3{});
  CGrenade::TriggerOwnedCharges(thrower.m_pVars, 0);
  RunFrames(2);
  EXPECT_EQ(Effects(kTempExplosion).size(), 1u);
  EXPECT_NE(third->m_pVars->effects & kEffectNoDraw, 0);
}

TEST_F(GrenadeTest, AKilledGrenadeGoesOffAtOnce) {
  CGrenade* grenade = CGrenade::ShootTimedGrenade(nullptr, Vec3{0, 0, 64}, Vec3{}, 5);
  // No frame is run before the check, so the blast must happen inside this call, although 5
  // seconds of fuse remain. A null attacker is accepted.
  grenade->Killed(nullptr, 0);
  EXPECT_EQ(Effects(kTempExplosion).size(), 1u);
  EXPECT_EQ(grenade->GetBloodColor(), -1);
}

}  // namespace
