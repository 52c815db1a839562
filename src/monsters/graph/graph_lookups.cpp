// The lookup structures made at the end of a build: node numbers in link order, the link hash
// and the per-axis orders and bins of the spatial tables.
#include <algorithm>
#include <cstdint>
#include <numeric>

#include "engine/engine.h"
#include "entity/saturating_int.h"
#include "monsters/graph/node_graph.h"

namespace {

// Link indexes are stored in the hash as signed 16-bit values.
constexpr int kMaxHashedLinks = 32768;

}  // namespace

// Renumbers the nodes by first mention in the links: node 0 keeps its number, then each
// destination takes the next free one when the scan meets it. If node 0 links to 5 and then to 2,
// these become 1 and 2. The link hash and region tables are built from node numbers, so they must
// come after this.
void NodeGraph::SortNodes() {
  int count = m_cNodes;
  if (count == 0) return;
  std::vector<int> number(static_cast<std::size_t>(count), -1);
  int next_number = 0;
  number[0] = next_number++;
  for (int n = 0; n < count; ++n) {
    const GraphNode& node = Node(n);
    for (int k = 0; k < node.link_count; ++k) {
      int& reached = number[std::size_t(NodeLink(n, k).destination)];
      if (reached == -1) reached = next_number++;
    }
  }
  // Nodes that no link leads to come last, in their old order. The table is then a full
  // permutation, and the copy below fills each slot once.
  for (int& unreached : number) {
    if (unreached == -1) unreached = next_number++;
  }
  // The scan above reads old destinations, so links change only after it. They keep their places
  // in the array, which leaves each node's first_link valid when the node moves.
  for (GraphLink& link : m_pLinks) {
    link.source = number[std::size_t(link.source)];
    link.destination = number[std::size_t(link.destination)];
  }
  std::vector<GraphNode> moved(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) moved[std::size_t(number[std::size_t(n)])] = Node(n);
  std::copy(moved.begin(), moved.end(), m_pNodes.begin());
}

bool NodeGraph::BuildLinkLookups() {
  int links = LinkCount();
  // Half as many slots again plus 3, so some stay free even for few links: 10 links get 18 slots,
  // none get 3.
  int size = links * 3 / 2 + 3;
  if (links > kMaxHashedLinks || !m_pHash.Allocate(std::size_t(size))) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Couldn't allocated Link Lookup Table.\n");
    return false;
  }
  BuildHashSteps(size);
  std::fill(m_pHash.begin(), m_pHash.end(), std::int16_t(-1));
  for (int i = 0; i < links; ++i) HashInsert(Link(i).source, Link(i).destination, i);
  return true;
}

bool NodeGraph::BuildRegionTables() {
  int count = m_cNodes;
  if (!m_pNodeOrder.Allocate(std::size_t(count))) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Couldn't allocated node ordering array.\n");
    return false;
  }
  m_regionMin = Vec3{1e9f, 1e9f, 1e9f};
  m_regionMax = Vec3{-1e9f, -1e9f, -1e9f};
  for (int n = 0; n < count; ++n) {
    for (int axis = 0; axis < 3; ++axis) {
      // The bound comes first in both calls, so a coordinate that is not a number fails the
      // comparison and leaves the bound alone.
      m_regionMin[axis] = std::min(m_regionMin[axis], Node(n).origin[axis]);
      m_regionMax[axis] = std::max(m_regionMax[axis], Node(n).origin[axis]);
    }
  }
  // In 64 bits from saturated coordinates, so that a node far outside any map (or not a number)
  // still gets one of the bins.
  for (int n = 0; n < count; ++n) {
    for (int axis = 0; axis < 3; ++axis) {
      std::int64_t low = SaturatingInt(m_regionMin[axis]);
      // The added 1 keeps the highest node inside the last bin: bounds of -100 and 155 give a span
      // of 256, and the node at 155 has offset 255.
      std::int64_t span = std::max<std::int64_t>(SaturatingInt(m_regionMax[axis]) - low + 1, 1);
      std::int64_t offset =
          std::clamp<std::int64_t>(SaturatingInt(Node(n).origin[axis]) - low, 0, span - 1);
      Node(n).bins[axis] = std::uint8_t((offset * kBinsPerAxis) / span);
    }
  }

  std::vector<int> order(static_cast<std::size_t>(count));
  for (int axis = 0; axis < 3; ++axis) {
    std::fill(std::begin(m_rangeStart[axis]), std::end(m_rangeStart[axis]), kBinsPerAxis - 1);
    std::fill(std::begin(m_rangeEnd[axis]), std::end(m_rangeEnd[axis]), 0);
    // Sorts by this axis's bin, then by the next two in rotation (for axis 1: 1, 2, 0), so nodes
    // sharing a bin on this axis stand together.
    auto key = [&](int n) {
      const std::uint8_t* bins = Node(n).bins;
      return (bins[axis] * kBinsPerAxis + bins[(axis + 1) % 3]) * kBinsPerAxis +
             bins[(axis + 2) % 3];
    };
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    for (int j = 0; j < count; ++j)
      m_pNodeOrder[std::size_t(j)].by_axis[axis] = order[std::size_t(j)];
  }
  for (int j = 0; j < count; ++j) {
    for (int axis = 0; axis < 3; ++axis) {
      int bin = Node(m_pNodeOrder[std::size_t(j)].by_axis[axis]).bins[axis];
      m_rangeStart[axis][bin] = std::min(m_rangeStart[axis][bin], j);
      m_rangeEnd[axis][bin] = std::max(m_rangeEnd[axis][bin], j);
    }
  }
  // Cached answers are node numbers found among the earlier nodes.
  ResetNearestCache();
  return true;
}
