// Building the graph from the map's nodes in one go: link every pair that sees each other, walk
// each link with the four hull sizes, drop links that no hull can use or that run in line with
// a shorter one, then make the lookups and routing tables, the report "<map>.nrp" and the file.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "entity/base_entity.h"
#include "entity/corpse_queue.h"
#include "entity/saturating_int.h"
#include "entity/text_compare.h"
#include "entity/util.h"
#include "monsters/graph/graph_paths.h"
#include "monsters/graph/node_graph.h"

namespace {

constexpr float kFloorProbe = 384;  // how far below a land node its floor is looked for
constexpr float kAboveFloor = 8;
// Walk sets this bit on the hull entity for the length of one swimming walk and then puts the old
// flags back.
constexpr int kFlagSwim = 0x2;
constexpr int kHullTraceLarge = 2;
constexpr float kWalkStep = 16;
// The world is 8192 units on a side, and 8192 × √2 is about 11585.2, rounded up here so that a
// true corner-to-corner walk still passes.
constexpr float kLongestWalk =
    11586;                           // across the world (-4096 to 4096 each way), corner to corner
constexpr float kArrivalSlack = 64;  // a walk must end this near the destination
constexpr float kFlyTestRaise = 32;
// Cosine of about 3.6 degrees: two links from one node that differ by less than this count as the
// same direction.
constexpr float kInlineDot = 0.998f;
constexpr int kWalkModeNormal = 1;
constexpr int kWalkModeSwim = 0;

// One walking trial: the box given to the hull entity, and the link bits lost when it cannot make
// the trip.
struct HullTest {
  const char* name;
  Vec3 mins;
  Vec3 maxs;
  int rejected_bits;  // cleared when the test fails: this hull and the larger walking ones
};
// The order matters, because TestHulls stops at the first failure. Each row therefore clears its
// own bit and those of the rows after it: a failed small hull clears all three walking bits, a
// failed human hull leaves only the small one of them.
constexpr HullTest kWalkTests[] = {
    {"NODE_SMALL_HULL",
     {-12, -12, 0},
     {12, 12, 24},
     kLinkSmallHull | kLinkHumanHull | kLinkLargeHull},
    {"NODE_HUMAN_HULL", {-16, -16, 0}, {16, 16, 72}, kLinkHumanHull | kLinkLargeHull},
    {"NODE_LARGE_HULL", {-32, -32, 0}, {32, 32, 64}, kLinkLargeHull},
};
constexpr Vec3 kFlyHullMins{-32, -32, 0};
constexpr Vec3 kFlyHullMaxs{32, 32, 64};

// The build's human-readable report.
class Report {
 public:
  // An existing report of the same name is overwritten. Print and Dashes use the file without a
  // check, so they may be called only after this has returned true and before Close.
  bool Open(const std::string& path) {
    m_file.reset(std::fopen(path.c_str(), "w"));
    return m_file != nullptr;
  }
  void Close() { m_file.reset(); }

  // The hidden object argument counts as the first, which makes the format number 2 and the
  // variable arguments number 3.
  void Print(const char* format, ...) WF_PRINTF(2, 3) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(m_file.get(), format, arguments);
    va_end(arguments);
  }
  void Dashes(int count) {
    for (int i = 0; i < count; ++i) std::fputc('-', m_file.get());
    std::fputc('\n', m_file.get());
  }

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  // Closes the file on every way out of a build, including the early returns that never reach
  // Close.
  std::unique_ptr<std::FILE, Closer> m_file;
};

constexpr int kShortRule = 76;
constexpr int kLongRule = 79;

// Inline rejection compares links as seen from above, so height must not affect their direction or
// length.
Vec3 Horizontal(Vec3 v) { return {v.x, v.y, 0}; }

// The first bytes of a model name, zero-padded; a name as long as the field keeps no terminator.
void CopyModelName(char (&out)[4], const char* name) {
  // "*12" is stored as '*', '1', '2', 0, while "*123" fills all four bytes. Code that reads the
  // field must therefore stop at its size and not rely on a terminator.
  std::size_t i = 0;
  for (; i < sizeof(out) && name[i]; ++i) out[i] = name[i];
  for (; i < sizeof(out); ++i) out[i] = 0;
}

}  // namespace

// The steps of one build over the collected nodes, with the temporary pool of
// kMaxInitialLinks links per node (node i's at i × kMaxInitialLinks onward).
class GraphBuilder {
 public:
  GraphBuilder(NodeGraph& graph, EntityVars* hull) : m_graph(graph), m_hull(hull) {}

  GraphBuildResult Build(int& failing_node);

 private:
  // The index is widened before the multiplication. Nothing checks k, so it must stay below
  // kMaxInitialLinks or the reference falls into the next node's row.
  GraphLink& PoolLink(int node, int k) {
    return m_pool[std::size_t(node) * kMaxInitialLinks + std::size_t(k)];
  }
  void ReportNodes();
  void SettleNodes();
  int LinkVisibleNodes(int& failing_node);
  void RejectUnwalkableLinks();
  void PlaceHull(Vec3 mins, Vec3 maxs, Vec3 origin);
  int TestHulls(const GraphNode& from, const GraphNode& to);
  bool Walk(const GraphNode& from, const GraphNode& to, const HullTest& test);
  int RejectInlineLinks();
  bool PackLinks();
  void ReportPairings();

  NodeGraph& m_graph;
  // Supplied by the caller and not owned. The tests resize and move this entity, so its position
  // after a build is wherever the last one left it.
  EntityVars* m_hull;
  // Allocated at the start of Build and released before the routing tables are made; PoolLink
  // references do not outlive it.
  ZeroedArray<GraphLink> m_pool;
  std::vector<int> m_poolCount;  // links of each node in the pool
  Report m_report;
};

// Besides printing, this clears each node's link range and route offsets, so it has to run before
// any step that fills them.
void GraphBuilder::ReportNodes() {
  m_report.Print("Node Graph Report for map:  %s.bsp\n", Text(g_globals->map_name));
  m_report.Print("%d Total Nodes\n\n", m_graph.NodeCount());
  for (int n = 0; n < m_graph.NodeCount(); ++n) {
    GraphNode& node = m_graph.Node(n);
    node.link_count = 0;
    node.first_link = 0;
    std::fill(std::begin(node.route_offset), std::end(node.route_offset), 0);
    m_report.Print("Node#         %4d\n", n);
    m_report.Print("Location      %4d,%4d,%4d\n", SaturatingInt(node.origin.x),
                   SaturatingInt(node.origin.y), SaturatingInt(node.origin.z));
    m_report.Print("HintType:     %4d\n", node.hint_type);
    m_report.Print("HintActivity: %4d\n", node.hint_activity);
    m_report.Print("HintYaw:      %4f\n", double(node.hint_yaw));
    m_report.Dashes(kLongRule);
  }
  m_report.Print("\n\n");
}

// Water nodes are found by their contents; land nodes are put 8 units above their floor.
void GraphBuilder::SettleNodes() {
  // Must run before linking, because the sight lines and the walks start from the settled
  // positions, and the type bits set here decide which nodes may be linked.
  EntitySlot* corpse = NextCorpseSlot();
  for (int n = 0; n < m_graph.NodeCount(); ++n) {
    GraphNode& node = m_graph.Node(n);
    // Air nodes hang where the map put them, and nodes in water keep their place too; the floor
    // search below is for the rest.
    if (node.type & kNodeAir) continue;
    if (g_engine.PointContents(&node.origin) == kContentsWater) {
      node.type |= kNodeWater;
      continue;
    }
    node.type |= kNodeLand;
    Vec3 below = node.origin - Vec3{0, 0, kFloorProbe};
    TraceResult world;
    UTIL_TraceLine(node.origin, below, kTraceIgnoreMonsters, corpse, &world);
    TraceResult anything;
    UTIL_TraceLine(node.origin, below, kTraceHitMonsters, corpse, &anything);
    // An entity counts as floor only if it is hit above the world's floor and is flagged as a
    // world brush, so a monster standing under the node does not lift it. With the world floor at
    // z 4 and such a brush at z 52, the node ends at 60; without the brush it ends at 12.
    bool on_entity = anything.fraction < world.fraction && anything.hit_entity &&
                     (anything.hit_entity->vars.flags & kFlagWorldBrush);
    float floor = on_entity ? anything.end_pos.z : world.end_pos.z;
    // Both positions are raised here, but Build later takes the 8 units off origin alone, so
    // search_origin stays above the floor.
    node.origin.z = floor + kAboveFloor;
    node.search_origin.z = floor + kAboveFloor;
  }
}

// Fills each node's pool row and returns the number of links made. Zero means failure to the
// caller: no nodes, no pair in sight of each other, or a full row, and in the last case
// failing_node names the node.
int GraphBuilder::LinkVisibleNodes(int& failing_node) {
  int count = m_graph.NodeCount();
  if (count == 0) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "No Nodes!\n");
    return 0;
  }
  EntitySlot* corpse = NextCorpseSlot();
  m_report.Dashes(kShortRule);
  m_report.Print("LinkVisibleNodes - Initial Connections\n");
  m_report.Dashes(kShortRule);
  int total = 0;
  int most = 0;
  for (int i = 0; i < count; ++i) {
    const GraphNode& from = m_graph.Node(i);
    m_report.Print("Node #%4d:\n\n", i);
    // The whole row is reset, so every slot already carries its source and no entity when a link
    // is put into it.
    for (int k = 0; k < kMaxInitialLinks; ++k) PoolLink(i, k) = GraphLink{.source = i};
    int links = 0;
    for (int j = 0; j < count; ++j) {
      const GraphNode& to = m_graph.Node(j);
      constexpr int kTypeBits = kNodeLand | kNodeAir | kNodeWater;
      // The type bits must be equal, so land links only to land, water to water and air to air.
      if (j == i || (from.type & kTypeBits) != (to.type & kTypeBits)) continue;
      TraceResult trace;
      UTIL_TraceLine(from.origin, to.origin, kTraceIgnoreMonsters, corpse, &trace);
      if (trace.start_solid) continue;
      // The slot is only borrowed until links is incremented. Each refusal below comes before
      // anything is written to it, so the next candidate finds it still clean.
      GraphLink& link = PoolLink(i, links);
      if (trace.fraction != 1.0f) {
        // Something stands between them: only a door or the like that both sides hit.
        TraceResult back;
        UTIL_TraceLine(to.origin, from.origin, kTraceIgnoreMonsters, corpse, &back);
        EntitySlot* blocker = trace.hit_entity;
        // Tracing from both ends shows whether one entity alone fills the gap. With two doors in a
        // row each trace stops at a different one, and the pair is refused; a wall belongs to the
        // world and is refused as well.
        if (!blocker || back.hit_entity != blocker ||
            EqualsIgnoringCase(Text(blocker->vars.classname), "worldspawn")) {
          continue;
        }
        link.entity.Set(blocker);
        link.has_entity = true;
        CopyModelName(link.model, Text(blocker->vars.model));
        // The mark stays on the entity itself after the build, beyond the link that caused it.
        blocker->vars.flags |= kFlagOnGraphLink;
      }
      link.destination = j;
      m_report.Print("%4d", j);
      if (const EntitySlot* on = link.entity.Slot()) {
        m_report.Print("  Entity on connection: %s, name: %s  Model: %s", Text(on->vars.classname),
                       Text(on->vars.targetname), Text(on->vars.model));
      }
      m_report.Print("\n");
      ++links;
      ++total;
      // Tested after the link is added, so filling the last slot already fails the build. A node
      // can keep at most kMaxInitialLinks − 1 links, and the next PoolLink(i, links) never leaves
      // the row.
      if (links == kMaxInitialLinks) {
        g_engine.ConsoleMessage(
            kConsoleDeveloper,
            "**LinkVisibleNodes:\nNode %d has NodeLinks > MAX_NODE_INITIAL_LINKS", i);
        m_report.Print("** NODE %d HAS NodeLinks > MAX_NODE_INITIAL_LINKS **\n", i);
        failing_node = i;
        return 0;
      }
    }
    m_poolCount[std::size_t(i)] = links;
    most = std::max(most, links);
    m_report.Dashes(kShortRule);
  }
  m_report.Print("\n%4d Total Initial Connections - %4d Maximum connections for a single node.\n",
                 total, most);
  m_report.Dashes(kShortRule);
  m_report.Print("\n\n\n");
  return total;
}

// Really moves the hull entity towards the destination in steps and reports whether it got there.
// It starts from wherever the entity stands, so PlaceHull must come first each time.
bool GraphBuilder::Walk(const GraphNode& from, const GraphNode& to, const HullTest& test) {
  EntitySlot* hull = SlotOf(m_hull);
  int saved_flags = m_hull->flags;
  int mode = kWalkModeNormal;
  if (from.type & kNodeWater) {
    mode = kWalkModeSwim;
    m_hull->flags |= kFlagSwim;
  }
  Vec3 toward = to.origin - from.origin;
  float yaw = g_engine.VectorToYaw(&toward);
  // Only the ground distance is stepped off; a difference in height shows up in the arrival test
  // after the loop.
  float distance = toward.Length2D();
  // No walk inside the world is longer; a longer one, from a node outside it, would not end
  // once the steps stop adding to the distance covered.
  bool walked = distance <= kLongestWalk;
  float covered = 0;
  for (; walked && covered < distance; covered += kWalkStep) {
    float step = kWalkStep;
    // The last step is cut so that the walk stops one unit short. For a distance of 100 there are
    // six steps of 16, then one of 100 − 96 − 1 = 3, which makes 99.
    if (covered + step >= distance - 1) step = distance - covered - 1;
    if (!g_engine.WalkMove(hull, yaw, step, mode)) {
      walked = false;
      break;
    }
  }
  // Every step can succeed and still lead to the wrong floor, so the full 3D distance is checked:
  // ending straight below a node that is 100 units higher is a failure.
  if (walked && (to.origin - m_hull->origin).Length() > kArrivalSlack) walked = false;
  if (!walked) m_report.Print("%s step %f\n", test.name, double(covered));
  // The loop breaks instead of returning so that failed walks reach this line too; otherwise the
  // swim bit would leak into the next test.
  m_hull->flags = saved_flags;
  return walked;
}

// Every test starts with the hull of its size at the node.
void GraphBuilder::PlaceHull(Vec3 mins, Vec3 maxs, Vec3 origin) {
  UTIL_SetSize(m_hull, mins, maxs);
  UTIL_SetOrigin(m_hull, origin);
  // Being off the ground is only reported, and the test goes ahead.
  if (!(m_hull->flags & kFlagOnGround)) g_engine.ConsoleMessage(kConsoleDeveloper, "OFFGROUND!\n");
}

// The hull bits of a link that survive the four tests.
int GraphBuilder::TestHulls(const GraphNode& from, const GraphNode& to) {
  int hulls = kLinkAllHulls;
  bool previous_passed = true;
  for (const HullTest& test : kWalkTests) {
    // A larger hull is not tried once a smaller one has failed, since the failing row has already
    // cleared its bit.
    if (!previous_passed) break;
    PlaceHull(test.mins, test.maxs, from.origin);
    previous_passed = Walk(from, to, test);
    if (!previous_passed) hulls &= ~test.rejected_bits;
  }

  PlaceHull(kFlyHullMins, kFlyHullMaxs, from.origin);
  // Flying is tested with one straight sweep instead of steps. The raise is half of the 64-unit
  // hull height, so a box centred on the traced line has its base at node level.
  Vec3 start = from.origin + Vec3{0, 0, kFlyTestRaise};
  Vec3 end = to.search_origin + Vec3{0, 0, kFlyTestRaise};
  TraceResult trace;
  UTIL_TraceHull(start, end, kTraceIgnoreMonsters, kHullTraceLarge, SlotOf(m_hull), &trace);
  // The fly bit is judged apart from the walking ones, so a link across a pit can survive for
  // flyers alone.
  if (trace.start_solid || trace.fraction < 1.0f) hulls &= ~kLinkFlyHull;
  return hulls;
}

void GraphBuilder::RejectUnwalkableLinks() {
  m_report.Dashes(kShortRule);
  m_report.Print("Walk Rejection:\n");
  for (int i = 0; i < m_graph.NodeCount(); ++i) {
    m_report.Dashes(kLongRule);
    m_report.Print("Node %4d:\n\n", i);
    // A reference, so that shrinking the row here is seen by the later steps.
    int& links = m_poolCount[std::size_t(i)];
    for (int k = 0; k < links;) {
      GraphLink& link = PoolLink(i, k);
      link.hulls = TestHulls(m_graph.Node(i), m_graph.Node(link.destination));
      if (link.hulls != 0) {
        ++k;
        continue;
      }
      m_report.Print("Rejected Node %3d - Unreachable by ", link.destination);
      m_report.Print("Any Hull\n");
      // The last link takes the rejected one's place and k stays put, so that the moved link is
      // tested next. With 5 links and a rejection at k = 1, slot 4 is copied to slot 1 and 4 links
      // remain. The report lines come first because this overwrites the destination they print.
      link = PoolLink(i, links - 1);
      --links;
    }
  }
}

// Drops a link when another from the same node leads the same way and ends sooner, since the trip
// can go through the nearer node. Rows shrink by the same swap with the last link as in the walk
// rejection.
int GraphBuilder::RejectInlineLinks() {
  int removed = 0;
  m_report.Dashes(kShortRule);
  m_report.Print("InLine Rejection:\n");
  m_report.Dashes(kShortRule);
  for (int i = 0; i < m_graph.NodeCount(); ++i) {
    const GraphNode& node = m_graph.Node(i);
    m_report.Print("Node %3d:\n", i);
    int& links = m_poolCount[std::size_t(i)];
    for (int j = 0; j < links;) {
      GraphLink& link = PoolLink(i, j);
      Vec3 toward = Horizontal(m_graph.Node(link.destination).origin - node.origin);
      // The horizontal length is also the weight that the finished link keeps, so this has to be
      // set even for links that are not rejected.
      link.weight = toward.Length();
      Vec3 direction = toward.Normalize();
      bool rejected = false;
      for (int k = 0; k < links && !rejected; ++k) {
        if (k == j) continue;
        int other = PoolLink(i, k).destination;
        Vec3 other_toward = Horizontal(m_graph.Node(other).origin - node.origin);
        float dot = DotProduct(direction, other_toward.Normalize());
        // The other link must be strictly shorter; of two equally long ones neither removes the
        // other. With nodes at 100 and 200 units in line, the farther goes, and at 200 units it
        // may lie about 12 units to the side and still count as in line.
        if (dot >= kInlineDot && other_toward.Length() < link.weight) {
          m_report.Print("REJECTED NODE %3d through Node %3d, Dot = %8f\n", link.destination, other,
                         double(dot));
          link = PoolLink(i, links - 1);
          --links;
          ++removed;
          // Ends the inner loop at once, because the slot now holds another link while direction
          // still belongs to the old one. The outer loop then visits the same slot again.
          rejected = true;
        }
      }
      if (!rejected) ++j;
    }
    m_report.Dashes(kShortRule);
    m_report.Print("\n\n");
  }
  return removed;
}

// Copies the used part of each row in node order, which puts the links of one node next to each
// other and leaves the unused slots behind.
bool GraphBuilder::PackLinks() {
  std::vector<GraphLink> packed;
  for (int i = 0; i < m_graph.NodeCount(); ++i) {
    for (int k = 0; k < m_poolCount[std::size_t(i)]; ++k) packed.push_back(PoolLink(i, k));
  }
  return m_graph.InstallLinks(packed);
}

// One-way links are reported but kept. The search goes through the link hash, so BuildLinkLookups
// must have succeeded before this is called.
void GraphBuilder::ReportPairings() {
  m_report.Dashes(kShortRule);
  m_report.Print("Link Pairings:\n");
  bool all_paired = true;
  for (int i = 0; i < m_graph.LinkCount(); ++i) {
    const GraphLink& link = m_graph.Link(i);
    if (m_graph.HashSearch(link.destination, link.source) < 0) {
      m_report.Print("WARNING: Node %3d does not connect back to Node %3d\n", link.destination,
                     link.source);
      all_paired = false;
    }
  }
  if (all_paired) m_report.Print("\nAll Connections are Paired!\n");
  m_report.Dashes(kLongRule);
  m_report.Print("Total Number of Connections in Pool: %d\n", m_graph.LinkCount());
  m_report.Dashes(kLongRule);
  m_report.Print("Connection Pool: %d bytes\n", m_graph.LinkCount() * 24);
  m_report.Dashes(kLongRule);
  g_engine.ConsoleMessage(kConsoleDeveloper, "%d Nodes, %d Connections\n", m_graph.NodeCount(),
                          m_graph.LinkCount());
}

// Runs the steps in the one order that works, each using what the one before left in the graph or
// the pool. On failure the graph is left as far as it got, and the result tells a linking failure,
// for which failing_node may be set, from the others.
GraphBuildResult GraphBuilder::Build(int& failing_node) {
  failing_node = 0;
  int count = m_graph.NodeCount();
  if (!m_pool.Allocate(std::size_t(count) * kMaxInitialLinks)) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "**Could not malloc TempPool!\n");
    return GraphBuildResult::kFailed;
  }
  m_poolCount.assign(std::size_t(count), 0);
  const char* map = Text(g_globals->map_name);
  std::string report_path = PrepareGraphDirectory() + "/" + map + ".nrp";
  if (!m_report.Open(report_path)) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Couldn't create %s!\n", report_path.c_str());
    return GraphBuildResult::kFailed;
  }
  ReportNodes();
  SettleNodes();

  if (LinkVisibleNodes(failing_node) == 0) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "**ConnectVisibleNodes FAILED!\n");
    return GraphBuildResult::kLinkingFailed;
  }
  RejectUnwalkableLinks();
  RejectInlineLinks();
  if (!PackLinks()) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Couldn't malloc LinkPool!\n");
    return GraphBuildResult::kFailed;
  }
  m_graph.SortNodes();
  if (!m_graph.BuildLinkLookups()) return GraphBuildResult::kFailed;
  ReportPairings();
  if (!m_graph.BuildRegionTables()) return GraphBuildResult::kFailed;
  // Puts land nodes back on their floor, now that the sight lines and walks that needed the raised
  // origin are done. The type bit picks them out, so the order of the nodes does not matter.
  for (int n = 0; n < count; ++n) {
    GraphNode& node = m_graph.Node(n);
    if (node.type & kNodeLand) node.origin.z -= kAboveFloor;
  }

  m_pool.Reset();
  // Nothing may be printed to the report after this.
  m_report.Close();
  m_graph.MarkBuilt();
  // Has to come before saving, because the file stores the route bytes made here.
  m_graph.BuildRoutingTables();
  // A graph that cannot be written to disk does not fail the build; the result is still kBuilt and
  // the graph stays in memory.
  m_graph.SaveGraph(map);
  g_engine.ConsoleMessage(kConsoleNotice, "Done.\n");
  return GraphBuildResult::kBuilt;
}

// The builder lives only for this call, so its pool and report are released however the build
// ends.
GraphBuildResult NodeGraph::BuildNodeGraph(EntityVars* hull, int& failing_node) {
  return GraphBuilder(*this, hull).Build(failing_node);
}
