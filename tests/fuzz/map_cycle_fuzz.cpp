// The map cycle file that "mapcyclefile" names: read into entries, each entry's settings turned
// into server commands, and the change to the next map made twice from it.
#include <string>

#include "player/rules/map_cycle.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::Host& game = wf_fuzz::FreshHost();
  game.WriteGameFile("fuzzcycle.txt", std::string(wf_fuzz::AsText(data, size)));

  MapCycle cycle;
  if (LoadMapCycle("fuzzcycle.txt", cycle)) {
    for (const MapCycleEntry& entry : cycle.entries) {
      std::string commands;
      RulesToServerCommands(entry.rules.c_str(), commands);
    }
  }
  FreeMapCycle(cycle);

  game.SetCvar("mapcyclefile", "fuzzcycle.txt");
  ForgetMapCycle();
  ChangeToNextMap();
  ChangeToNextMap();
  ForgetMapCycle();
  return 0;
}
