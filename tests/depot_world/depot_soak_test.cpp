// A long session of expansions: the tree grows and folds back five hundred times, and neither
// the entity slots nor the depot parts grow. It is a program of its own, so that its length
// under an emulated machine counts against no other test's time.
#include <gtest/gtest.h>

#include "depot_world/beam_projectiles.h"
#include "depot_world/depot_object.h"
#include "tests/depot_world/depot_game_fixture.h"

namespace wf_test {
namespace {

using SoakTest = DepotGameTest;

TEST_F(SoakTest, AThousandExpansionsLeaveNoGrowthBehind) {
  int slots = 0;
  int parts = 0;
  for (int cycle = 0; cycle < 500; ++cycle) {
    Shoot(BeamKind::kExpand, Root());
    RunFor(3.5);  // the depots come apart
    ASSERT_NE(Named("tools"), nullptr) << "cycle " << cycle;
    Shoot(BeamKind::kExpand, *Named("tools"));
    CoolDown();
    if (cycle == 1) {
      slots = UsedSlotCount();
      parts = depot_parts::Count();
    } else if (cycle > 1) {
      ASSERT_EQ(UsedSlotCount(), slots) << "cycle " << cycle;
      ASSERT_EQ(depot_parts::Count(), parts) << "cycle " << cycle;
    }
  }
  EXPECT_EQ(Server().Connections() >= 1000, true);
}

}  // namespace
}  // namespace wf_test
