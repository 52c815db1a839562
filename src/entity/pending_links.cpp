// Definitions that the subsystems above the framework take over as they are built: the node
// graph's link cleanup and the game rules' spawn test.
#include "entity/base_entity.h"
#include "entity/graph_links.h"
#include "entity/rules_hooks.h"

void ForgetGraphLinksTo(CBaseEntity*) {}

bool RulesAllowSpawn(CBaseEntity*) { return true; }
