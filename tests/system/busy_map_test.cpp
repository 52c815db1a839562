// Ten minutes of the busy map with the module linked into the program: nothing may crash, turn
// to NaN or pile up.
#include "tests/system/busy_map.h"

#include "player/hud_messages.h"
#include "player/rules/map_cycle.h"

namespace wf_system {
namespace {

// The players are given every weapon again every 30 s, and what they already hold stays on the
// floor; the slots fill within a level and empty at each change, never near the limit.
constexpr int kSlotCeiling = 900;
constexpr double kHeapGrowthLimit = 8e6;  // bytes, between the second and the last minute

class LinkedBusyMapTest : public BusyMapTest {
 protected:
  void ForgetModuleState() override {
    ResetHudMessageIds();
    ForgetMapCycle();
  }
};

TEST_F(LinkedBusyMapTest, TenMinutesOfPlayWithSavesLoadsAndLevelChangesLeaveNothingPiledUp) {
  BusyOutcome game = Play(7, "game", kBusyGameLength);
  EXPECT_EQ(game.level_changes, 3);
  EXPECT_GT(game.depot_objects, 1);  // the tree grew past the information object
  EXPECT_LT(game.peak_slots, kSlotCeiling);
  EXPECT_GT(game.final_slots, 0);
  EXPECT_LT(game.final_slots, game.peak_slots);  // a level change gives the slots back
  EXPECT_LT(game.heap_growth, kHeapGrowthLimit);
}

}  // namespace
}  // namespace wf_system
