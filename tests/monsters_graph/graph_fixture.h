// A small engine for the graph's own tests: strings, a few entity slots, the console, files in a
// temporary game folder, the engine's CRC and random numbers, and traces a test can script.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "monsters/graph/node_graph.h"

namespace graph_test {

constexpr int kSlotCount = 32;

struct FakeEngine {
  std::vector<std::string> console;
  // Answers TraceLine; the default reaches the end.
  std::function<void(Vec3, Vec3, TraceResult&)> trace;
  std::filesystem::path game_folder;
  // Result of CompareFileTimes: the map against the graph; unset when a file is missing.
  bool files_found = true;
  int map_against_graph = 0;
  int crc_calls = 0;
  std::vector<int> line_effects;  // temporary effect codes sent
};

FakeEngine& Engine();

// One link of a graph that a test makes.
struct LinkSpec {
  int from;
  int to;
  int hulls = kLinkAllHulls;
};

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An entity object in slot `index` with a class name and model.
  EntitySlot* Slot(int index) { return &m_slots[index]; }
  bool ConsoleHas(const std::string& text) const;
  void ClearConsole() { Engine().console.clear(); }

  // A graph of the given nodes and links, finished as a map build finishes it: links installed,
  // nodes renumbered in link order when asked (as a build does), lookups, region tables and
  // routing tables unless left out.
  void MakeGraph(const std::vector<Vec3>& origins, const std::vector<LinkSpec>& links,
                 int node_type = kNodeLand, bool routing = true, bool sort = false);

  NodeGraph& graph = g_nodeGraph;

 private:
  EntitySlot m_slots[kSlotCount];
};

// Bytes of a file of the game folder.
std::vector<std::uint8_t> ReadGameFile(const std::string& relative);
void WriteGameFile(const std::string& relative, const std::vector<std::uint8_t>& bytes);

}  // namespace graph_test
