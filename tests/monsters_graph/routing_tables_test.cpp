// Routing tables on generated graphs, checked against a search of the test's own.
#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <random>

#include "monsters/graph/route_rows.h"
#include "tests/monsters_graph/graph_fixture.h"

namespace graph_test {
namespace {

constexpr double kUnreached = std::numeric_limits<double>::infinity();

struct Generated {
  std::vector<Vec3> origins;
  std::vector<LinkSpec> links;
};

// Nodes scattered over a field, linked both ways within a radius; some links carry fewer hull
// bits and some run one way only, so that the hulls see different graphs.
Generated Scattered(int count, float radius, unsigned seed, float length = 6000,
                    float width = 6000) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> along(0, length);
  std::uniform_real_distribution<float> across(0, width);
  Generated g;
  for (int n = 0; n < count; ++n) g.origins.push_back({along(random), across(random), 0});
  // Maps list their nodes roughly in place order, which the build's renumbering relies on.
  std::sort(g.origins.begin(), g.origins.end(), [](Vec3 a, Vec3 b) { return a.x < b.x; });
  std::uniform_int_distribution<int> kind(0, 9);
  // A node is left a one-way link only once something links to it, as walls and ledges leave
  // them; a node that nothing reaches would be numbered last by the build.
  std::vector<bool> reached(static_cast<std::size_t>(count));
  for (int a = 0; a < count; ++a) {
    for (int b = a + 1; b < count; ++b) {
      Vec3 d = g.origins[std::size_t(b)] - g.origins[std::size_t(a)];
      if (d.Length2D() > radius) continue;
      int k = kind(random);
      int hulls = k < 6 ? kLinkAllHulls : (k < 8 ? kLinkSmallHull | kLinkFlyHull : kLinkHumanHull);
      g.links.push_back({a, b, hulls});
      reached[std::size_t(b)] = true;
      if (k != 9 || !reached[std::size_t(a)]) {
        g.links.push_back({b, a, hulls});
        reached[std::size_t(a)] = true;
      }
    }
  }
  return g;
}

// A square grid with links to all eight neighbours: many paths of equal length.
Generated Grid(int side, float spacing) {
  Generated g;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) g.origins.push_back({x * spacing, y * spacing, 0});
  }
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx;
          int ny = y + dy;
          if ((dx || dy) && nx >= 0 && ny >= 0 && nx < side && ny < side) {
            g.links.push_back({y * side + x, ny * side + nx});
          }
        }
      }
    }
  }
  return g;
}

Generated Chain(int count, float spacing) {
  Generated g;
  for (int n = 0; n < count; ++n) g.origins.push_back({n * spacing, 0, 0});
  for (int n = 0; n + 1 < count; ++n) {
    g.links.push_back({n, n + 1});
    g.links.push_back({n + 1, n});
  }
  return g;
}

// Distances from every node over the graph's links that carry the hull's bit, in double
// precision, with a search of the test's own.
std::vector<std::vector<double>> AllDistances(const NodeGraph& graph, int hull) {
  std::size_t count = std::size_t(graph.NodeCount());
  std::vector<std::vector<std::pair<int, double>>> out(count);
  for (int i = 0; i < graph.LinkCount(); ++i) {
    const GraphLink& link = graph.Link(i);
    if (!(link.hulls & (1 << hull))) continue;
    Vec3 d = graph.Node(link.destination).origin - graph.Node(link.source).origin;
    out[std::size_t(link.source)].push_back(
        {link.destination, std::hypot(double(d.x), double(d.y))});
  }
  std::vector<std::vector<double>> distance(count, std::vector<double>(count, kUnreached));
  for (std::size_t s = 0; s < count; ++s) {
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    distance[s][s] = 0;
    open.push({0, int(s)});
    while (!open.empty()) {
      auto [d, n] = open.top();
      open.pop();
      if (d > distance[s][std::size_t(n)]) continue;
      for (auto [to, w] : out[std::size_t(n)]) {
        if (d + w < distance[s][std::size_t(to)]) {
          distance[s][std::size_t(to)] = d + w;
          open.push({d + w, to});
        }
      }
    }
  }
  return distance;
}

class RoutingTablesTest : public GraphTest {
 protected:
  void ExpectTablesOfOneSearchPerPair(const Generated& g);
  // Every table hop leads along a usable link and leaves exactly the rest of a shortest route,
  // so every table route is a shortest one; unreachable destinations give no hop at all.
  void ExpectShortestRoutes(const Generated& g, std::vector<int> hulls, int sampled_lengths) {
    ClearConsole();
    MakeGraph(g.origins, g.links, kNodeLand, /*routing=*/true, /*sort=*/true);
    SCOPED_TRACE(std::to_string(g.origins.size()) + " nodes");
    EXPECT_FALSE(ConsoleHas("Nodes need sorting"));
    int count = int(g.origins.size());
    for (int hull : hulls) {
      SCOPED_TRACE("hull " + std::to_string(hull));
      auto distance = AllDistances(graph, hull);
      int failures = 0;
      for (int s = 0; s < count && failures < 5; ++s) {
        for (int t = 0; t < count && failures < 5; ++t) {
          if (s == t) continue;
          double best = distance[std::size_t(s)][std::size_t(t)];
          int hop = graph.NextHop(s, t, hull, 0);
          if (best == kUnreached) {
            if (hop != s) ++failures;
            EXPECT_EQ(hop, s) << s << " to " << t << " is unreachable";
            continue;
          }
          int link = graph.HashSearch(s, hop);
          bool usable = hop != s && link >= 0 && (graph.Link(link).hulls & (1 << hull));
          double rest = usable
                            ? graph.Link(link).weight + distance[std::size_t(hop)][std::size_t(t)]
                            : kUnreached;
          bool shortest = usable && std::fabs(rest - best) <= 0.002 + 1e-5 * best;
          if (!shortest) ++failures;
          EXPECT_TRUE(shortest) << s << " to " << t << " via " << hop << ": " << rest << " vs "
                                << best;
        }
      }
      std::mt19937 random(5);
      std::uniform_int_distribution<int> pick(0, count - 1);
      for (int i = 0; i < sampled_lengths; ++i) {
        int s = pick(random);
        int t = pick(random);
        double best = distance[std::size_t(s)][std::size_t(t)];
        double expected = (best == kUnreached) ? 0 : best;
        EXPECT_NEAR(graph.RouteLength(s, t, hull, 0), expected, 0.01 + 1e-4 * expected)
            << s << " to " << t;
      }
    }
  }
};

TEST_F(RoutingTablesTest, TableRoutesAreShortestOnGeneratedGraphs) {
  ExpectShortestRoutes(Scattered(60, 900, 1), {0, 1, 2, 3}, 200);
  ExpectShortestRoutes(Scattered(400, 300, 2, 12000, 1200), {0, 1, 2}, 200);
  ExpectShortestRoutes(Grid(12, 100), {0}, 100);
}

TEST_F(RoutingTablesTest, TableRoutesAreShortestWithAThousandNodes) {
  ExpectShortestRoutes(Scattered(MAX_NODES, 300, 3, 30000, 1500), {0, 1}, 300);
  ExpectShortestRoutes(Grid(32, 64), {0}, 100);
  ExpectShortestRoutes(Chain(MAX_NODES, 40), {0}, 50);
}

// The tables are those that one search for every open pair gives, ties included: on the grid
// many paths are equally long, so that the order of the search's queue decides between them,
// and on the nudged grid many are within the searches' tolerance; on the scattered nodes none
// are.
TEST_F(RoutingTablesTest, TablesMatchOneSearchPerPair) {
  Generated grid = Grid(6, 100);
  for (auto& link : grid.links) {
    if ((link.from + link.to) % 5 == 0) link.hulls = kLinkSmallHull;
    if (link.from % 6 == 2 && link.to == link.from + 1) link.hulls = kLinkLargeHull;
  }
  // The same grid moved by less than the searches' tolerance: lengths that tie only within it.
  Generated nudged = grid;
  std::mt19937 random(6);
  std::uniform_real_distribution<float> nudge(-0.0004f, 0.0004f);
  for (Vec3& origin : nudged.origins) origin += Vec3{nudge(random), nudge(random), 0};
  for (const Generated& g : {grid, nudged, Scattered(40, 900, 1, 3000, 3000)}) {
    ExpectTablesOfOneSearchPerPair(g);
  }
}

// Small grids with links left out, one-way links, fewer hull bits on some, and nodes stacked over
// others (links of no length between them): equal path lengths abound.
TEST_F(RoutingTablesTest, TablesMatchOneSearchPerPairWhereLengthsTie) {
  std::mt19937 random(16);
  std::uniform_int_distribution<int> percent(0, 99);
  for (int graph_number = 0; graph_number < 24; ++graph_number) {
    SCOPED_TRACE("graph " + std::to_string(graph_number));
    Generated g = Grid(4, 100);
    std::vector<LinkSpec> kept;
    for (LinkSpec link : g.links) {
      if (percent(random) < 10) continue;
      if (percent(random) < 10) link.hulls = kLinkSmallHull | kLinkFlyHull;
      kept.push_back(link);
    }
    // Two nodes over one, both leading to a third over it.
    for (int stack = 0; stack < 2; ++stack) {
      int below = percent(random) % 16;
      int n = int(g.origins.size());
      for (int level = 1; level <= 3; ++level) {
        g.origins.push_back(g.origins[std::size_t(below)] + Vec3{0, 0, 40.0f * float(level)});
      }
      kept.insert(kept.end(),
                  {{below, n}, {below, n + 1}, {n, n + 2}, {n + 1, n + 2}, {n + 2, below}});
      if (percent(random) < 70) kept.push_back({n, below});
    }
    g.links = kept;
    ExpectTablesOfOneSearchPerPair(g);
    if (HasFatalFailure()) return;
  }
}

// A link too long to measure (a node placed far beyond the map) leaves the whole-tree build for
// one search per row; the grid's ties still come out as one search per pair gives them.
TEST_F(RoutingTablesTest, TablesMatchOneSearchPerPairBeyondMeasurableLengths) {
  Generated g = Grid(4, 100);
  g.origins.push_back({1e20f, 0, 0});
  g.links.insert(g.links.end(), {{0, 16}, {16, 0}, {16, 5}});
  ExpectTablesOfOneSearchPerPair(g);
}

// A pair without a path says nothing of the way back, which one-way links may still give.
void RoutingTablesTest::ExpectTablesOfOneSearchPerPair(const Generated& g) {
  MakeGraph(g.origins, g.links, kNodeLand, /*routing=*/false);
  int count = int(g.origins.size());
  std::vector<std::vector<int>> expected(kHullCount,
                                         std::vector<int>(std::size_t(count * count), -1));
  for (int hull = 0; hull < kHullCount; ++hull) {
    auto& next = expected[std::size_t(hull)];
    for (int s = 0; s < count; ++s) {
      for (int t = count - 1; t >= 0; --t) {
        if (next[std::size_t(s * count + t)] != -1) continue;
        int path[kMaxPathNodes];
        int length = graph.FindShortestPath(path, s, t, hull, 0);
        ASSERT_LT(length, kMaxPathNodes);
        if (length < 2) {
          next[std::size_t(s * count + t)] = s;
          continue;
        }
        for (int k = 0; k < length; ++k) {
          for (int q = k + 1; q < length; ++q)
            next[std::size_t(path[k] * count + path[q])] = path[k + 1];
        }
      }
    }
  }
  graph.BuildRoutingTables();
  for (int hull = 0; hull < kHullCount; ++hull) {
    for (int s = 0; s < count; ++s) {
      for (int t = 0; t < count; ++t) {
        ASSERT_EQ(graph.NextHop(s, t, hull, 0),
                  expected[std::size_t(hull)][std::size_t(s * count + t)])
            << "hull " << hull << ", " << s << " to " << t;
      }
    }
  }
}

TEST_F(RoutingTablesTest, LongRoutesComeInPiecesOfTen) {
  Generated g = Chain(15, 50);
  MakeGraph(g.origins, g.links);
  int path[kMaxPathNodes];
  ASSERT_EQ(graph.FindShortestPath(path, 0, 14, NODE_HUMAN_HULL, 0), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(path[i], i);
  ASSERT_EQ(graph.FindShortestPath(path, 9, 14, NODE_HUMAN_HULL, 0), 6);
  EXPECT_EQ(path[5], 14);
  EXPECT_FLOAT_EQ(graph.RouteLength(0, 14, NODE_HUMAN_HULL, 0), 14 * 50);

  // Without the tables (as during a build) the search gives the same first ten.
  MakeGraph(g.origins, g.links, kNodeLand, /*routing=*/false);
  ASSERT_EQ(graph.FindShortestPath(path, 0, 14, NODE_HUMAN_HULL, 0), 10);
  EXPECT_EQ(path[9], 9);
}

TEST_F(RoutingTablesTest, EqualRowsAreStoredOnce) {
  // Everyone sees everyone: each row is 180 direct destinations, two bytes. The row search never
  // looks at the data's last offset, so the second row is stored again; all others share.
  std::vector<Vec3> origins;
  std::vector<LinkSpec> links;
  constexpr int kCount = 180;
  for (int n = 0; n < kCount; ++n) origins.push_back({float(n % 20) * 10, float(n / 20) * 10, 0});
  for (int a = 0; a < kCount; ++a) {
    for (int b = 0; b < kCount; ++b) {
      if (a != b) links.push_back({a, b});
    }
  }
  MakeGraph(origins, links);
  auto data = graph.RouteData();
  ASSERT_EQ(data.size(), 4u);
  EXPECT_EQ(std::int8_t(data[0]), -128);
  EXPECT_EQ(std::int8_t(data[1]), -(kCount - 128));
  EXPECT_EQ(graph.Node(0).route_offset[0], 0);
  EXPECT_EQ(graph.Node(1).route_offset[0], 2);
  for (int n = 2; n < kCount; ++n) EXPECT_EQ(graph.Node(n).route_offset[0], 0);
  EXPECT_TRUE(ConsoleHas("Size of Routes = 4\n"));
}

// Every row of every table goes where its bytes first stand among the route data built so far,
// looked for at each start from 0 up to size - length - 1, else it is appended. The rows are read
// back from the tables, compressed again and placed by a plain search. Among these graphs is one
// where a row first stands at a place that ended the data when it was appended.
TEST_F(RoutingTablesTest, RowsGoWhereTheirBytesFirstStand) {
  for (unsigned seed = 1010; seed <= 1020; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Generated g = Scattered(60, 900, seed);
    ClearConsole();
    MakeGraph(g.origins, g.links, kNodeLand, /*routing=*/true, /*sort=*/true);
    ASSERT_FALSE(ConsoleHas("Nodes need sorting"));
    int count = int(g.origins.size());
    std::vector<std::uint8_t> data;
    std::vector<int> hops(static_cast<std::size_t>(count));
    std::vector<std::uint8_t> row;
    int misplaced = 0;
    for (int table = 0; table < kRouteTableCount; ++table) {
      for (int s = 0; s < count; ++s) {
        for (int t = 0; t < count; ++t) {
          hops[std::size_t(t)] =
              graph.NextHop(s, t, table / kCapabilityClassCount, table % kCapabilityClassCount);
        }
        CompressRouteRow(hops, s, row);
        int offset = -1;
        for (int p = 0; p <= int(data.size()) - int(row.size()) - 1 && offset < 0; ++p) {
          if (std::equal(row.begin(), row.end(), data.begin() + p)) offset = p;
        }
        if (offset < 0) {
          offset = int(data.size());
          data.insert(data.end(), row.begin(), row.end());
        }
        if (graph.Node(s).route_offset[table] != offset && ++misplaced <= 3) {
          ADD_FAILURE() << "table " << table << ", node " << s << ": row at "
                        << graph.Node(s).route_offset[table] << ", first stands at " << offset;
        }
      }
    }
    EXPECT_EQ(misplaced, 0);
    auto built = graph.RouteData();
    EXPECT_EQ(std::vector<std::uint8_t>(built.begin(), built.end()), data);
    EXPECT_TRUE(ConsoleHas("Size of Routes = " + std::to_string(data.size()) + "\n"));
  }
}

TEST_F(RoutingTablesTest, RowCompressionRuns) {
  struct Case {
    std::vector<int> hops;
    int source;
    std::vector<int> bytes;
  };
  const Case cases[] = {
      // A lone direct destination followed by one with the same hop becomes a shared run.
      {{0, 0, 0, 3}, 0, {2, 0, -1}},
      {{1, 1, 2, 3}, 0, {1, 1, -2}},
      {{4, 4, 4, 4, 4}, 0, {4, 4}},
      {{0, 2, 2, 2, 2}, 4, {-1, 3, -2}},
      // Shared runs hold at most 127 destinations; deltas wrap once over the node count.
      {std::vector<int>(200, 5), 190, {126, 15, 72, 15}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> out;
    CompressRouteRow(c.hops, c.source, out);
    std::vector<int> got(out.begin(), out.end());
    for (int& b : got) b = std::int8_t(b);
    EXPECT_EQ(got, c.bytes);
  }
}

TEST_F(RoutingTablesTest, AHopThatNeedsSortingReadsAsNoRouteAndTheRowStaysReadable) {
  // 300 nodes in a row, and a short cut from node 0 to node 150: destinations from 150 on would
  // need a delta of 150 from node 0, which fits no byte (150 itself joins their shared run).
  Generated g = Chain(300, 40);
  g.origins[150] = {20, 10, 0};
  g.links.push_back({0, 150});
  g.links.push_back({150, 0});
  MakeGraph(g.origins, g.links);
  EXPECT_TRUE(ConsoleHas("Nodes need sorting (150,0)!\n"));
  EXPECT_EQ(graph.NextHop(0, 150, NODE_HUMAN_HULL, 0), 0);
  EXPECT_EQ(graph.NextHop(0, 151, NODE_HUMAN_HULL, 0), 0);
  EXPECT_EQ(graph.NextHop(1, 151, NODE_HUMAN_HULL, 0), 0);
  EXPECT_EQ(graph.NextHop(0, 2, NODE_HUMAN_HULL, 0), 1);
  EXPECT_EQ(graph.NextHop(0, 299, NODE_HUMAN_HULL, 0), 0);
  EXPECT_EQ(graph.NextHop(0, 120, NODE_HUMAN_HULL, 0), 1);
}

}  // namespace
}  // namespace graph_test
