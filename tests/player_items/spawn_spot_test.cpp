// Where deathmatch players enter: a spot nobody stands near, never one at the map's origin while
// another will do, and when every spot is taken the one found anyway, killing whoever is there.
#include <string>

#include "entity/base_entity.h"
#include "player/player.h"
#include "tests/player_items/game_fixture.h"

namespace {

class SpawnSpotTest : public items_test::GameFixture {
 protected:
  EntityVars& Spot(const std::string& origin) {
    return Spawn("info_player_deathmatch", {{"origin", origin}});
  }
  // Where a player stands after its first frame: above the spot, dropped to the floor.
  static bool AtSpot(const CBasePlayer& player, const EntityVars& spot) {
    return player.m_pVars->origin.x == spot.origin.x && player.m_pVars->origin.y == spot.origin.y;
  }
  // The number of spots skipped before the search, as the next joins will draw it.
  void SkipSpots(host::RandomMode mode) { Random().SetIntRule(1, 5, mode); }
};

TEST_F(SpawnSpotTest, ASpotAtTheOriginIsPassedOverForAnotherFreeOne) {
  Spot("0 0 0");
  EntityVars& free_spot = Spot("200 0 36");
  SkipSpots(host::RandomMode::kLowest);  // the search starts at the first spot, the origin one
  CBasePlayer& alice = Join("alice");
  EXPECT_TRUE(AtSpot(alice, free_spot));
}

TEST_F(SpawnSpotTest, AnOccupiedSpotIsPassedOverAfterTheSkipsWrapAround) {
  EntityVars& first = Spot("200 0 36");
  EntityVars& second = Spot("-200 0 36");
  SkipSpots(host::RandomMode::kLowest);
  CBasePlayer& alice = Join("alice");
  ASSERT_TRUE(AtSpot(alice, first));
  // Five skips from alice's spot go round the list more than once; from wherever they land,
  // the spot she stands on is passed over.
  SkipSpots(host::RandomMode::kHighest);
  CBasePlayer& bob = Join("bob");
  EXPECT_TRUE(AtSpot(bob, second));
  EXPECT_EQ(alice.m_pVars->health, 100);
  EXPECT_EQ(alice.m_pVars->deadflag, DEAD_NO);
}

TEST_F(SpawnSpotTest, TheOnlySpotTakenKillsItsOccupant) {
  EntityVars& only = Spot("200 0 36");
  CBasePlayer& alice = Join("alice");
  ASSERT_TRUE(AtSpot(alice, only));
  CBasePlayer& bob = Join("bob");
  EXPECT_TRUE(AtSpot(bob, only));
  EXPECT_EQ(alice.m_lastDamageAmount, 300);
  EXPECT_LE(alice.m_pVars->health, 0);
  EXPECT_NE(alice.m_pVars->deadflag, DEAD_NO);
  EXPECT_EQ(bob.m_pVars->health, 100);
}

}  // namespace
