// Temporary: the node graph's answers while there is no graph: no nodes, no paths, no links.
#include "monsters/graph_queries.h"

namespace route_graph {

namespace {
int g_hintCursor = 0;
int g_coverCursor = 0;
}  // namespace

bool Ready() { return false; }
int NodeCount() { return 0; }
Vec3 NodeOrigin(int) { return {}; }
std::int16_t NodeHintType(int) { return 0; }
int NodeHintActivity(int) { return 0; }
float NodeHintYaw(int) { return 0; }
int HullIndex(CBaseMonster*) { return 0; }
int FindNearestNode(Vec3, CBaseMonster*) { return kNoNode; }
int FindShortestPath(int*, int, int, int, int, int) { return 0; }
float RouteLength(int, int, int, int) { return 0; }
int NextNodeInRoute(int start, int, int, int) { return start; }
int FindLink(int, int) { return -1; }
CBaseEntity* LinkEntity(int) { return nullptr; }
bool IsLinkEntityPassable(CBaseMonster*, int) { return false; }
int& HintCursor() { return g_hintCursor; }
int& CoverCursor() { return g_coverCursor; }

}  // namespace route_graph
