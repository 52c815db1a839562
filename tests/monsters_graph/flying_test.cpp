// The flying layer's moves and probes, and the throw solvers.
#include <cmath>

#include "entity/factory.h"
#include "monsters/flying/flyer_base.h"
#include "monsters/flying/throw_velocity.h"
#include "tests/monsters/test_creatures.h"

// Checks the flying layer against a small flyer built for the purpose. The fixture spawns it
// through the entity factory, and each test then calls its probes, its movement methods or the
// throw solvers directly, without letting time run. Boxes and water volumes are added part way
// through a test, so later checks depend on what earlier ones placed. Solved throws are verified
// by replaying the flight formula, and a zero vector stands for a throw that cannot be made.
class CTestFlyer : public CFlyerBase {
 public:
  void Spawn() override {
    // The size comes after the model, because GruntModel describes a box 72 units high and the
    // flyer is to be 32. MonsterInit runs last, when solidity, movement, FL_FLY and health are
    // already set.
    g_engine.PrecacheModel(monsters_test::GruntModel().name.c_str());
    g_engine.SetModel(Slot(), monsters_test::GruntModel().name.c_str());
    UTIL_SetSize(m_pVars, {-16, -16, 0}, {16, 16, 32});
    m_pVars->solid = SOLID_SLIDEBOX;
    m_pVars->movetype = MOVETYPE_FLY;
    m_pVars->flags |= FL_FLY;
    m_pVars->health = 20;
    MonsterInit();
  }
};
ENTITY_FACTORY(monster_test_flyer, CTestFlyer)

namespace {

class FlyingTest : public monsters_test::MonsterFixture {
 protected:
  // Instance turns the entity variables back into their object. The cast holds only because the
  // class name spawned here is the one bound to CTestFlyer.
  CTestFlyer& Flyer(Vec3 origin) {
    EntityVars& vars = Spawn("monster_test_flyer",
                             {{"origin", std::to_string(origin.x) + " " + std::to_string(origin.y) +
                                             " " + std::to_string(origin.z)}});
    return *static_cast<CTestFlyer*>(CBaseEntity::Instance(&vars));
  }
  // Where a projectile launched from `from` with the velocity is after the time, under gravity.
  static Vec3 Flight(Vec3 from, Vec3 velocity, float time, float gravity) {
    return from + velocity * time - Vec3{0, 0, 0.5f * gravity * time * time};
  }
};

TEST_F(FlyingTest, AThrowReachesItsTargetUnlessSomethingIsInTheWay) {
  CTestFlyer& thrower = Flyer({-100, 0, 200});
  Vec3 from{0, 0, 10};
  Vec3 to{400, 0, 10};
  // At 400 units per second the 400 units take 1 s, so gravity pulls the throw down 400 units,
  // which the upward speed must make up.
  Vec3 velocity = CheckThrowVelocity(&thrower, from, to, 400, 1);
  EXPECT_NEAR(velocity.x, 400, 0.01);
  EXPECT_NEAR(velocity.z, 400, 0.01);  // 800 × 1 s / 2
  Vec3 landing = Flight(from, velocity, 1, 800);
  EXPECT_NEAR((landing - to).Length(), 0, 0.01);

  // Half gravity, half the climb.
  EXPECT_NEAR(CheckThrowVelocity(&thrower, from, to, 400, 0.5f).z, 200, 0.01);
  // A speed of 0 and a distance of 0 leave no flight to solve for, so both give the zero vector.
  EXPECT_EQ(CheckThrowVelocity(&thrower, from, to, 0, 1), Vec3{});
  EXPECT_EQ(CheckThrowVelocity(&thrower, from, from, 400, 1), Vec3{});

  // The arc peaks half way, after 0.5 s, at 10 + 200 - 100 = 110 units. A box 300 high at x = 200
  // therefore stands in its path.
  AddBox({190, -50, 0}, {210, 50, 300});
  EXPECT_EQ(CheckThrowVelocity(&thrower, from, to, 400, 1), Vec3{});
}

TEST_F(FlyingTest, ALobPeaksUnderTheCeilingAndLandsNearItsTarget) {
  AddBox({-1000, -1000, 300}, {1000, 1000, 316});
  CTestFlyer& thrower = Flyer({-100, 0, 100});
  Vec3 from{0, 0, 10};
  Vec3 to{300, 0, 10};
  Vec3 velocity = CheckTossVelocity(&thrower, from, to, 1);
  ASSERT_NE(velocity, Vec3{});
  // Upward speed over gravity is the time to the apex. Start and target share a height, so twice
  // that time is the landing.
  float rise = velocity.z / 800;
  EXPECT_NEAR(Flight(from, velocity, rise, 800).z, 300 - 15, 1);  // the apex
  Vec3 landing = Flight(from, velocity, 2 * rise, 800);
  EXPECT_NEAR(landing.z, 10, 0.5);
  // With 24 units each way the miss is at most the square root of 24² + 24², about 33.94.
  EXPECT_LT((landing - to).Length(), 34.f);  // up to 8 + 16 along right and along forward

  // At their largest the two draws of each way add up to 24 units to the right and 24 on.
  Random().SetFloatRule(-8, 8, host::RandomMode::kHighest);
  Random().SetFloatRule(-16, 16, host::RandomMode::kHighest);
  velocity = CheckTossVelocity(&thrower, from, to, 1);
  ASSERT_NE(velocity, Vec3{});
  // This refills the shared right and forward vectors in g_globals from the thrower's angles, so
  // the expected aim uses the thrower's own directions.
  UTIL_ComputeBasisVectors(thrower.m_pVars->angles);
  Vec3 aim = to + g_globals->right * 24 + g_globals->forward * 24;
  landing = Flight(from, velocity, 2 * velocity.z / 800, 800);
  EXPECT_NEAR((landing - aim).Length2D(), 0, 0.1);
  Random().ClearRules();

  EXPECT_EQ(CheckTossVelocity(&thrower, from, {100, 0, 600}, 1), Vec3{});  // too high
  // The slab's underside is at 20, only 10 units over the launch point.
  AddBox({-1000, -1000, 20}, {1000, 1000, 30});
  EXPECT_EQ(CheckTossVelocity(&thrower, from, to, 1), Vec3{});  // no room for an arc
}

TEST_F(FlyingTest, AFlierTestsItsWayWithTheLargeHullAndSwimmersStayInWater) {
  CTestFlyer& flyer = Flyer({0, 0, 100});
  float distance = 0;
  EXPECT_EQ(flyer.TestLocalMove({0, 0, 100}, {300, 0, 100}, nullptr, &distance), LOCALMOVE_VALID);
  EXPECT_NEAR(distance, 300, 0.5);
  AddBox({200, -100, 0}, {220, 100, 400});
  EXPECT_EQ(flyer.TestLocalMove({0, 0, 100}, {300, 0, 100}, nullptr, &distance), LOCALMOVE_INVALID);
  EXPECT_LT(distance, 200.f);

  // The surface lies at 80. A move from 40 to 150 would take the swimmer out of the water, so it
  // is refused.
  AddWater({-500, -500, 0}, {500, 500, 80});
  flyer.m_pVars->flags |= FL_SWIM;
  EXPECT_EQ(flyer.TestLocalMove({0, 0, 40}, {0, 0, 150}, nullptr, &distance), LOCALMOVE_INVALID);
  float fraction = 0;
  EXPECT_TRUE(flyer.ProbeZ({0, 0, 40}, {0, 0, 140}, &fraction));
  EXPECT_NEAR(fraction, 0.4, 0.02);  // the surface is 40 of the 100 units up
  // 60 is still under the surface, so nothing is found and the fraction stays at its full value.
  EXPECT_FALSE(flyer.ProbeZ({0, 0, 40}, {0, 0, 60}, &fraction));
  EXPECT_EQ(fraction, 1);
  EXPECT_TRUE(flyer.ProbeZ({0, 0, 120}, {0, 0, 40}, &fraction));  // a swimmer in the air
  EXPECT_EQ(fraction, 0);
  EXPECT_NEAR(flyer.CeilingZ({0, 0, 40}), 80, 1.5);
}

TEST_F(FlyingTest, AFlierHoversWhenItStopsAndFallsWhenItDies) {
  CTestFlyer& flyer = Flyer({0, 0, 100});
  EXPECT_EQ(flyer.StoppedActivity(), ACT_HOVER);
  // Speed, travel direction, activity and tilt are given values first, so that each reset by
  // StopMoving can be seen.
  flyer.m_flFlightSpeed = 150;
  flyer.m_vecLastTravel = {1, 0, 0};
  flyer.m_IdealActivity = ACT_FLY;
  flyer.m_pVars->angles = {10, 0, 30};
  flyer.StopMoving();
  EXPECT_EQ(flyer.m_IdealActivity, ACT_HOVER);
  EXPECT_EQ(flyer.m_flFlightSpeed, 0);
  EXPECT_EQ(flyer.m_pVars->angles, (Vec3{0, 0, 0}));
  EXPECT_EQ(flyer.m_vecLastTravel, Vec3{});

  AnimationEvent beat;
  beat.event = kFlyerEventWingBeat;
  flyer.HandleAnimEvent(&beat);
  EXPECT_EQ(flyer.m_flFlightSpeed, 400);

  flyer.m_pVars->angles = {10, 0, 30};
  // Set by hand so that the check below shows Killed clearing it.
  flyer.m_pVars->flags |= FL_ONGROUND;
  flyer.Killed(nullptr, 0);
  EXPECT_NE(flyer.m_pVars->movetype, MOVETYPE_FLY);  // it no longer flies
  EXPECT_EQ(flyer.m_pVars->flags & FL_ONGROUND, 0);
  EXPECT_EQ(flyer.m_pVars->angles.z, 0);
  // The same call gave ACT_HOVER while the creature was alive.
  EXPECT_EQ(flyer.StoppedActivity(), ACT_IDLE);
  EXPECT_NEAR(flyer.FloorZ({0, 0, 100}), 0, 0.1);
}

}  // namespace
