// The debug levels that switch the library's traces on. All are 0 at load and nothing in the
// system raises them, so traces stay off unless a developer sets one.
#pragma once

namespace depot::DebugLevels {

enum Level : int {
  kDb,
  kDbMap,
  kDiff,
  kDm,
  kHandle,
  kIndex,
  kLbr,
  kMap,
  kNet,
  kRcs,
  kRecords,
  kRpc,
  kServer,
  kSpec,
  kFtp,
  kProc,
  kApp,
  kWg,
  kLevelCount,
};

int Get(Level level);
// Sets every level; also makes standard output unbuffered.
void SetAll(int value);
// "name=value" sets the levels whose names begin with name; a bare number sets all. Also makes
// standard output unbuffered.
void Set(const char* text);

}  // namespace depot::DebugLevels
