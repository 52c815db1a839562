// The node graph's eight routing tables for 1024 nodes, against the graph library's Dijkstra
// run from every node on each table's graph.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_names.h"
#include "depot_client/support/md5.h"
#include "host/core/host.h"
#include "monsters/graph/node_graph.h"

namespace bench {
namespace {

constexpr int kNodes = 1024;
constexpr float kField = 6000;       // units on a side
constexpr float kLinkRadius = 300;   // nodes this close are linked: about eight links a node
constexpr int kDoorEveryOf = 30;     // one node pair in this many has a door between
constexpr int kDoorUseOnly = 0x100;  // opened only by those that can open doors
constexpr int kDoorCount = 16;

// A map's graph: nodes scattered over a field and linked both ways within a radius, some links
// for fewer hulls, some behind doors that only door-opening monsters pass, so that every hull
// and capability class has a graph of its own.
struct BenchGraph {
  std::unique_ptr<host::Host> host;

  BenchGraph() {
    host::HostOptions options;
    host = std::make_unique<host::Host>(options);
    host->LoadModuleFromProgram();
    host->NewGame();
    host->StartEmptyMap("routing");
    std::vector<EntitySlot*> doors;
    for (int i = 0; i < kDoorCount; ++i) {
      std::string model = host->World().AddBrushModel({{{-4, -32, 0}, {4, 32, 96}, ""}});
      host->PrecacheModel(model);
      EntitySlot* door = host->Spawn("func_door", {{"model", model},
                                                   {"targetname", "door" + std::to_string(i)},
                                                   {"spawnflags", std::to_string(kDoorUseOnly)}});
      if (door) doors.push_back(door);
    }

    std::mt19937 random(1024);
    std::uniform_real_distribution<float> place(0, kField);
    std::vector<Vec3> origins;
    for (int n = 0; n < kNodes; ++n) origins.push_back({place(random), place(random), 0});
    std::sort(origins.begin(), origins.end(), [](Vec3 a, Vec3 b) { return a.x < b.x; });

    NodeGraph& graph = g_nodeGraph;
    graph.ClearGraph();
    graph.AllocateNodes();
    for (Vec3 origin : origins) {
      GraphNode* node = graph.CollectNode();
      node->origin = origin;
      node->search_origin = origin + Vec3{0, 0, 8};
      node->type = kNodeLand;
    }
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> door_chance(0, kDoorEveryOf - 1);
    std::vector<std::vector<GraphLink>> by_source(kNodes);
    for (int a = 0; a < kNodes; ++a) {
      for (int b = a + 1; b < kNodes; ++b) {
        Vec3 d = origins[std::size_t(b)] - origins[std::size_t(a)];
        if (d.Length2D() > kLinkRadius) continue;
        int k = kind(random);
        GraphLink link;
        link.hulls = k < 6   ? kLinkAllHulls
                     : k < 8 ? kLinkSmallHull | kLinkFlyHull
                     : k < 9 ? kLinkSmallHull | kLinkHumanHull
                             : kLinkFlyHull;
        link.weight = d.Length2D();
        if (!doors.empty() && door_chance(random) == 0) {
          link.entity.Set(doors[std::size_t(a) % doors.size()]);
          link.has_entity = true;
        }
        link.source = a;
        link.destination = b;
        by_source[std::size_t(a)].push_back(link);
        std::swap(link.source, link.destination);
        by_source[std::size_t(b)].push_back(link);
      }
    }
    std::vector<GraphLink> links;
    for (const auto& from : by_source) links.insert(links.end(), from.begin(), from.end());
    graph.InstallLinks(links);
    graph.SortNodes();
    graph.BuildLinkLookups();
    graph.BuildRegionTables();
    graph.MarkBuilt();
  }
  ~BenchGraph() { g_nodeGraph.ClearGraph(); }
  BenchGraph(const BenchGraph&) = delete;
  BenchGraph& operator=(const BenchGraph&) = delete;
};

void RoutingOurs(benchmark::State& state) {
  BenchGraph graph;
  for (auto _ : state) {
    g_nodeGraph.BuildRoutingTables();
    benchmark::DoNotOptimize(g_nodeGraph.RouteData().data());
  }
  if (!g_nodeGraph.RoutingComplete()) state.SkipWithError("the tables were not built");
  state.counters["route_bytes"] = double(g_nodeGraph.RouteData().size());
  // The digest of the tables, the same from one version of the build to the next unless the
  // routes themselves change.
  depot::Md5 digest;
  digest.Update(g_nodeGraph.RouteData().data(), g_nodeGraph.RouteData().size());
  for (int n = 0; n < g_nodeGraph.NodeCount(); ++n) {
    for (int offset : g_nodeGraph.Node(n).route_offset) digest.Update(&offset, sizeof offset);
  }
  depot::TextBuffer hex;
  digest.FinalHex(hex);
  state.SetLabel(std::string(hex.View()));
}

using BoostGraph =
    boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                          boost::property<boost::edge_weight_t, float>>;

void RoutingBoost(benchmark::State& state) {
  BenchGraph graph;
  // The same usable links as the tables see: the hull's bit, and a door only for those that
  // open doors. The graphs are made before the clock runs.
  std::vector<BoostGraph> tables;
  for (int hull = 0; hull < kHullCount; ++hull) {
    for (int opens_doors = 0; opens_doors < kCapabilityClassCount; ++opens_doors) {
      BoostGraph g(std::size_t(g_nodeGraph.NodeCount()));
      for (int i = 0; i < g_nodeGraph.LinkCount(); ++i) {
        const GraphLink& link = g_nodeGraph.Link(i);
        if (!(link.hulls & (1 << hull)) || (link.entity && !opens_doors)) continue;
        boost::add_edge(std::size_t(link.source), std::size_t(link.destination), link.weight, g);
      }
      tables.push_back(std::move(g));
    }
  }
  std::vector<std::size_t> previous(std::size_t(g_nodeGraph.NodeCount()));
  std::vector<float> distance(std::size_t(g_nodeGraph.NodeCount()));
  for (auto _ : state) {
    for (const BoostGraph& g : tables) {
      for (std::size_t source = 0; source < previous.size(); ++source) {
        boost::dijkstra_shortest_paths(
            g, source, boost::predecessor_map(previous.data()).distance_map(distance.data()));
        benchmark::DoNotOptimize(previous.data());
      }
    }
  }
}

const bool kRegistered = [] {
  RegisterWallClock(bench_names::kRoutingOurs, RoutingOurs);
  RegisterWallClock(bench_names::kRoutingTheirs, RoutingBoost);
  return true;
}();

}  // namespace
}  // namespace bench
