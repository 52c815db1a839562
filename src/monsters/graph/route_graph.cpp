// What monsters' routes and cover ask of the node graph, answered by the graph.
#include <algorithm>

#include "monsters/base_monster.h"
#include "monsters/graph/node_graph.h"
#include "monsters/graph_queries.h"

namespace route_graph {

namespace {

// Guards the node accessors below, which answer a number outside the graph with zero values.
bool IsNode(int node) { return node >= 0 && node < g_nodeGraph.NodeCount(); }

}  // namespace

// Stricter than IsReady: a graph with no nodes does not count.
bool Ready() { return g_nodeGraph.IsReady() && g_nodeGraph.NodeCount() > 0; }
int NodeCount() { return g_nodeGraph.NodeCount(); }
Vec3 NodeOrigin(int node) { return IsNode(node) ? g_nodeGraph.Node(node).origin : Vec3{}; }
std::int16_t NodeHintType(int node) { return IsNode(node) ? g_nodeGraph.Node(node).hint_type : 0; }
int NodeHintActivity(int node) { return IsNode(node) ? g_nodeGraph.Node(node).hint_activity : 0; }
float NodeHintYaw(int node) { return IsNode(node) ? g_nodeGraph.Node(node).hint_yaw : 0; }
int HullIndex(CBaseMonster* monster) { return NodeGraph::HullIndex(*monster); }
int FindNearestNode(Vec3 position, CBaseMonster* monster) {
  return g_nodeGraph.FindNearestNode(position, *monster);
}

int FindShortestPath(int* path, int limit, int start, int end, int hull, int capabilities) {
  // The graph may write up to kMaxPathNodes entries whatever the caller's limit, so it writes here
  // first. With limit 4, a path of 7 nodes is cut to its first four and stops short of end.
  int nodes[kMaxPathNodes];
  int count = g_nodeGraph.FindShortestPath(nodes, start, end, hull, capabilities);
  count = std::min(count, limit);
  std::copy(nodes, nodes + count, path);
  return count;
}

float RouteLength(int start, int end, int hull, int capabilities) {
  return g_nodeGraph.RouteLength(start, end, hull, capabilities);
}

int NextNodeInRoute(int start, int end, int hull, int capabilities) {
  // The tables know only two classes, so the bits are reduced first: 0x200 gives class 1, 0 gives
  // class 0.
  return g_nodeGraph.NextHop(start, end, hull, NodeGraph::CapabilityClass(capabilities));
}

// Gives -1 when no link joins the pair; the two functions below accept that and answer null or
// false.
int FindLink(int from, int to) { return g_nodeGraph.HashSearch(from, to); }

CBaseEntity* LinkEntity(int link) {
  if (link < 0 || link >= g_nodeGraph.LinkCount()) return nullptr;
  return g_nodeGraph.Link(link).entity.Get();
}

bool IsLinkEntityPassable(CBaseMonster* monster, int link) {
  if (link < 0 || link >= g_nodeGraph.LinkCount()) return false;
  const GraphLink& on = g_nodeGraph.Link(link);
  return g_nodeGraph.IsLinkEntityPassable(on.source, on.entity, monster->m_afCapability,
                                          kLinkQueryMove);
}

// Hands out a reference, so a caller's assignment moves the cursor for every monster.
int& HintCursor() { return g_nodeGraph.HintCursor(); }
int& CoverCursor() { return g_nodeGraph.CoverCursor(); }

}  // namespace route_graph
