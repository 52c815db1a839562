// Temporary definitions of the node-graph functions that the player calls, until the graph
// provides them: no graph is loaded.
#include "player/node_graph_links.h"

bool NodeGraphNeedsPointers() { return false; }
bool SetNodeGraphPointers() { return false; }
int NearestNodeTo(Vec3) { return -1; }
void DrawNodeLinks(int) {}
