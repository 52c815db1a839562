// What routes and cover ask of the node graph: nearest nodes, shortest paths, links with doors,
// and the two search cursors that monsters share.
#pragma once

#include <cstdint>

#include "engine/vec3.h"

class CBaseEntity;
class CBaseMonster;

constexpr int kNoNode = -1;
constexpr int kGraphPathLimit = 10;  // nodes in a path handed to a monster

namespace route_graph {

// Whether a graph with nodes is loaded and usable.
bool Ready();
int NodeCount();
Vec3 NodeOrigin(int node);
std::int16_t NodeHintType(int node);
int NodeHintActivity(int node);
float NodeHintYaw(int node);
// The hull that the graph uses for a monster of this size.
int HullIndex(CBaseMonster* monster);
int FindNearestNode(Vec3 position, CBaseMonster* monster);
// The nodes of the shortest path, at most the limit of them; the count, 0 for none.
int FindShortestPath(int* path, int limit, int start, int end, int hull, int capabilities);
// The length of the shortest route between two nodes.
float RouteLength(int start, int end, int hull, int capabilities);
// The next node from start toward end; start itself when end cannot be reached.
int NextNodeInRoute(int start, int end, int hull, int capabilities);
// The link between two nodes, or -1.
int FindLink(int from, int to);
// The door or other entity of a link, or null.
CBaseEntity* LinkEntity(int link);
bool IsLinkEntityPassable(CBaseMonster* monster, int link);
// Cursors shared by all monsters: where the next hint and cover searches start.
int& HintCursor();
int& CoverCursor();

}  // namespace route_graph
