// Two games of the busy map from the same seed, each with the module loaded from its file
// afresh, as two runs of the engine would load it, come to the same state, entity for entity.
// The module keeps some values for as long as it is loaded (the times of the players' stuck
// checks, for one), so two games in one loaded module would not start alike.
#include "tests/system/busy_map.h"

namespace wf_system {
namespace {

// Long enough for a save and a load, the map's end of the game and its level change, and a
// save through a file.
constexpr double kGameLength = 240;  // seconds

TEST_F(BusyMapTest, TheSameSeedGivesTheSameGame) {
  BusyOutcome first = Play(11, "first", kGameLength, WF_MODULE_FILE);
  BusyOutcome second = Play(11, "second", kGameLength, WF_MODULE_FILE);
  EXPECT_EQ(first.level_changes, 1);
  EXPECT_GT(first.depot_objects, 1);
  EXPECT_EQ(FirstDifference(first.final_state, second.final_state), "");
}

}  // namespace
}  // namespace wf_system
