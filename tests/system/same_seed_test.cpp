// Two games of the busy map from the same seed, each with the module loaded from its file
// afresh, as two runs of the engine would load it, come to the same state, entity for entity.
// The module keeps some values for as long as it is loaded (the times of the players' stuck
// checks, for one), so two games in one loaded module would not start alike.
#include "tests/system/busy_map.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace wf_system {
namespace {

// Long enough for a save and a load, the map's end of the game and its level change, and a
// save through a file.
constexpr double kGameLength = 240;  // seconds

// Whether closing the library file unloads it, so that the next load starts the module anew.
bool ClosingUnloads(const char* file) {
#if defined(_WIN32)
  (void)file;
  return true;
#else
  void* probe = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!probe) return true;  // the game reports why it cannot load it
  dlclose(probe);
  void* kept = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
  if (kept) dlclose(kept);
  return kept == nullptr;
#endif
}

TEST_F(BusyMapTest, TheSameSeedGivesTheSameGame) {
  ASSERT_TRUE(ClosingUnloads(WF_MODULE_FILE))
      << "closing the library left it loaded, so a second game would start from the module "
         "values of the first";
  BusyOutcome first = Play(11, "first", kGameLength, WF_MODULE_FILE);
  BusyOutcome second = Play(11, "second", kGameLength, WF_MODULE_FILE);
  EXPECT_EQ(first.level_changes, 1);
  EXPECT_GT(first.depot_objects, 1);
  EXPECT_EQ(FirstDifference(first.final_state, second.final_state), "");
}

}  // namespace
}  // namespace wf_system
