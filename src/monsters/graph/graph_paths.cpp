#include "monsters/graph/graph_paths.h"

#include <filesystem>
#include <system_error>

#include "engine/engine.h"

namespace {

// Room for the engine's answer; the engine writes a terminated path.
constexpr std::size_t kGameDirectoryRoom = 512;

}  // namespace

std::string PrepareGraphDirectory() {
  char game_directory[kGameDirectoryRoom] = {};
  g_engine.GetGameDirectory(game_directory);
  game_directory[kGameDirectoryRoom - 1] = 0;

  std::string path = std::string(game_directory) + "/maps";
  std::error_code ignored;
  std::filesystem::create_directory(path, ignored);
  path += "/graphs";
  std::filesystem::create_directory(path, ignored);
  return path;
}
