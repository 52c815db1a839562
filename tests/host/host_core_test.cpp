// The host's own behaviour: slots, strings, strictness, the clock, traces and physics.
#include <gtest/gtest.h>

#include "entity/base_entity.h"
#include "entity/factory.h"
#include "tests/support/host_fixture.h"

namespace {

using wf_test::HostFixture;

class HostCoreTest : public HostFixture {};

TEST_F(HostCoreTest, WorldAndClientSlotsAreReserved) {
  EXPECT_FALSE(Host().SlotAt(0)->free);
  EXPECT_FALSE(Host().SlotAt(1)->free);
  EXPECT_EQ(World().containing_slot, Host().SlotAt(0));
  EntityVars& spot = Spawn("info_player_start");
  EXPECT_GE(Index(spot), 2);  // past the world and the client slot, after the world's own entities
  EXPECT_STREQ(Text(spot.classname), "info_player_start");
}

}  // namespace
