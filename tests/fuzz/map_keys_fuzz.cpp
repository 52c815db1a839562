// Map text as a map maker writes it: every entity's keys reach the module's factories and key
// handlers, the level runs, is saved and restored in place, and runs again.
#include <string>

#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

constexpr int kFramesBefore = 30;  // three seconds of 0.1 s frames
constexpr int kFramesAfter = 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::Host& game = wf_fuzz::FreshHost();
  if (!game.LoadMapText("fuzz", std::string(wf_fuzz::AsText(data, size)), "fuzz")) return 0;
  game.ActivateServer();
  game.RunFrames(kFramesBefore);
  host::SavedLevel saved = game.SaveLevel();
  game.RestoreLevel(saved, false);
  game.RunFrames(kFramesAfter);
  return 0;
}
