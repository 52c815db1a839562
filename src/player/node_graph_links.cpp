// The player's calls into the node graph.
#include "player/node_graph_links.h"

#include "monsters/graph/node_graph.h"

// False also when no graph is present, so Precache then neither tries to resolve links nor prints
// a message about them.
bool NodeGraphNeedsPointers() { return g_nodeGraph.IsPresent() && !g_nodeGraph.IsReady(); }

bool SetNodeGraphPointers() { return g_nodeGraph.SetGraphPointers() != 0; }

int NearestNodeTo(Vec3 point, const CBaseEntity& looker) {
  return g_nodeGraph.FindNearestNode(point, looker);
}

void DrawNodeLinks(int node) { g_nodeGraph.DrawNodeLinks(node); }
