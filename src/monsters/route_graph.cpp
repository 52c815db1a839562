// What routes and cover ask of the node graph, answered by the map's graph.
#include "entity/base_entity.h"
#include "monsters/base_monster.h"
#include "monsters/graph/node_graph.h"
#include "monsters/graph_queries.h"

namespace route_graph {

// Passes the questions of routes and cover on to g_nodeGraph. The searches for nodes, paths and
// links first ask Ready and answer "none" without a usable graph. The node getters, RouteLength
// and NextNodeInRoute do not ask, so their callers need a ready graph and valid node numbers.
bool Ready() { return g_nodeGraph.IsReady() && g_nodeGraph.NodeCount() > 0; }
int NodeCount() { return g_nodeGraph.NodeCount(); }
Vec3 NodeOrigin(int node) { return g_nodeGraph.Node(node).origin; }
std::int16_t NodeHintType(int node) { return g_nodeGraph.Node(node).hint_type; }
int NodeHintActivity(int node) { return g_nodeGraph.Node(node).hint_activity; }
float NodeHintYaw(int node) { return g_nodeGraph.Node(node).hint_yaw; }
int HullIndex(CBaseMonster* monster) { return NodeGraph::HullIndex(*monster); }

int FindNearestNode(Vec3 position, CBaseMonster* monster) {
  if (!Ready()) return kNoNode;
  return g_nodeGraph.FindNearestNode(position, *monster);
}

int FindShortestPath(int* path, int limit, int start, int end, int hull, int capabilities) {
  // The graph is not told the limit, so a buffer shorter than kMaxPathNodes is refused. NodeRoute
  // takes 0 as no path.
  if (!Ready() || limit < kMaxPathNodes) return 0;
  return g_nodeGraph.FindShortestPath(path, start, end, hull, capabilities);
}

float RouteLength(int start, int end, int hull, int capabilities) {
  return g_nodeGraph.RouteLength(start, end, hull, capabilities);
}

int NextNodeInRoute(int start, int end, int hull, int capabilities) {
  // The graph looks up hops by capability class, so the full mask is reduced first.
  return g_nodeGraph.NextHop(start, end, hull, NodeGraph::CapabilityClass(capabilities));
}

int FindLink(int from, int to) { return Ready() ? g_nodeGraph.HashSearch(from, to) : -1; }

CBaseEntity* LinkEntity(int link) {
  // The -1 that FindLink returns for no link is caught here as well.
  if (link < 0 || link >= g_nodeGraph.LinkCount()) return nullptr;
  return CBaseEntity::Instance(g_nodeGraph.Link(link).entity);
}

bool IsLinkEntityPassable(CBaseMonster* monster, int link) {
  if (link < 0 || link >= g_nodeGraph.LinkCount()) return false;
  const GraphLink& edge = g_nodeGraph.Link(link);
  // The answer depends on the node the link starts from and on what this monster can do.
  return g_nodeGraph.IsLinkEntityPassable(edge.source, edge.entity, monster->m_afCapability,
                                          kLinkQueryMove) != 0;
}

int& HintCursor() { return g_nodeGraph.HintCursor(); }
int& CoverCursor() { return g_nodeGraph.CoverCursor(); }

}  // namespace route_graph
