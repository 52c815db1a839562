// A node graph file as the map's graph folder holds it: read, its link entities resolved, and
// routes asked between its nodes for every hull.
#include <algorithm>
#include <string>

#include "monsters/graph/node_graph.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

constexpr int kPairsAsked = 16;
constexpr int kCapabilitySets[] = {0, kCapabilityOpensDoors};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::Host& game = wf_fuzz::FreshHost();
  game.WriteGameFile("maps/graphs/fuzz.nod", std::string(wf_fuzz::AsText(data, size)));
  NodeGraph& graph = g_nodeGraph;
  if (graph.LoadGraph("fuzz") && graph.SetGraphPointers()) {
    int nodes = graph.NodeCount();
    for (int i = 0; i < kPairsAsked && nodes > 0; ++i) {
      int start = (i * 7) % nodes;
      int end = (i * 13 + 1) % nodes;
      for (int hull = 0; hull < kHullCount; ++hull) {
        for (int capabilities : kCapabilitySets) {
          int path[kMaxPathNodes];
          graph.FindShortestPath(path, start, end, hull, capabilities);
          graph.RouteLength(start, end, hull, capabilities);
        }
      }
      graph.FindNearestNodeOfType(graph.Node(start).origin, kNodeLand | kNodeAir | kNodeWater);
    }
  }
  graph.ClearGraph();
  return 0;
}
