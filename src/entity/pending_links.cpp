// Definitions that the subsystems above the framework take over as they are built: the node
// graph's link cleanup and level set-up.
#include "entity/base_entity.h"
#include "entity/graph_level.h"
#include "entity/graph_links.h"

void ForgetGraphLinksTo(CBaseEntity*) {}
void ClearNodeGraph() {}
bool NodeGraphFileUsable(const char*) { return false; }
bool LoadNodeGraph(const char*) { return false; }
void AllocateGraphNodes() {}
