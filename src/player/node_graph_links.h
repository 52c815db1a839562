// What the player needs of the node graph: resolving its link entities at the first spawn, and
// the cheat that shows the nearest node's links.
#pragma once

#include "engine/records.h"

// The graph is loaded and its link entities are not resolved yet.
bool NodeGraphNeedsPointers();
// Resolves the link entities; true when it succeeded.
bool SetNodeGraphPointers();
class CBaseEntity;

// The node of the looker's kind nearest to a point, -1 without a graph or a node.
int NearestNodeTo(Vec3 point, const CBaseEntity& looker);
void DrawNodeLinks(int node);
