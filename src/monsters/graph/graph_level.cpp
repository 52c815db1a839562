// The world's calls into the node graph at the start of a level.
#include "entity/graph_level.h"

#include "monsters/graph/node_graph.h"

void ClearNodeGraph() { g_nodeGraph.ClearGraph(); }

bool NodeGraphFileUsable(const char* map_name) { return g_nodeGraph.CheckGraphFile(map_name); }

bool LoadNodeGraph(const char* map_name) { return g_nodeGraph.LoadGraph(map_name); }

void AllocateGraphNodes() { g_nodeGraph.AllocateNodes(); }
