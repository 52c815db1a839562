// The world's calls into the node graph at the start of a level. Each is defined by the node
// graph.
#pragma once

// Empties the graph before a level's graph is loaded.
void ClearNodeGraph();
// Whether the map's graph file exists and is not older than the map.
bool NodeGraphFileUsable(const char* map_name);
// Loads the map's graph file; false when it could not be read.
bool LoadNodeGraph(const char* map_name);
// Makes empty node storage, for the map's nodes to build a new graph from.
void AllocateGraphNodes();
