// A saved game as it comes back from disk: the module restores every entity from the bytes, the
// game runs, and is saved again.
#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

constexpr int kFramesAfterLoad = 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::Host& game = wf_fuzz::FreshHost();
  std::filesystem::path file = game.GameFolder() / "fuzz.sav";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  std::optional<host::SavedGame> saved = game.ReadSaveFile(file);
  if (!saved || !game.LoadGame(*saved)) return 0;
  game.RunFrames(kFramesAfterLoad);
  game.SaveGame();
  return 0;
}
