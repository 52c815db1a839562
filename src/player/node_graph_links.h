// What the player needs of the node graph, declared here until the graph's own header declares
// it (defined for now in pending_node_graph_links.cpp).
#pragma once

#include "engine/records.h"

// The graph is loaded and its link entities are not resolved yet.
bool NodeGraphNeedsPointers();
// Resolves the link entities; true when it succeeded.
bool SetNodeGraphPointers();
// The node nearest to a point, -1 without a graph or a node.
int NearestNodeTo(Vec3 point);
void DrawNodeLinks(int node);
