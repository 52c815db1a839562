#include "depot_client/support/debug_levels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace depot::DebugLevels {

namespace {

constexpr const char* kNames[kLevelCount] = {"db",     "dbmap", "diff", "dm",   "handle",  "index",
                                             "lbr",    "map",   "net",  "rcs",  "records", "rpc",
                                             "server", "spec",  "ftp",  "proc", "app",     "wg"};

int g_levels[kLevelCount] = {};

void Unbuffer() { std::setvbuf(stdout, nullptr, _IONBF, 0); }

}  // namespace

int Get(Level level) { return level >= 0 && level < kLevelCount ? g_levels[level] : 0; }

void SetAll(int value) {
  for (int& level : g_levels) level = value;
  Unbuffer();
}

void Set(const char* text) {
  const char* equals = std::strchr(text, '=');
  if (!equals) {
    SetAll(std::atoi(text));
    return;
  }
  const std::size_t prefix = static_cast<std::size_t>(equals - text);
  const int value = std::atoi(equals + 1);
  for (int i = 0; i < kLevelCount; ++i) {
    if (std::strncmp(kNames[i], text, prefix) == 0) g_levels[i] = value;
  }
  Unbuffer();
}

}  // namespace depot::DebugLevels
