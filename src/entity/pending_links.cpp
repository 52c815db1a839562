// Definitions that the subsystems above the framework take over as they are built: the node
// graph's link cleanup and level set-up, the game rules' calls and the weapon and player
// precaches.
#include "entity/base_entity.h"
#include "entity/graph_level.h"
#include "entity/graph_links.h"
#include "entity/player_hooks.h"
#include "entity/rules_hooks.h"
#include "entity/weapon_precache.h"

void ForgetGraphLinksTo(CBaseEntity*) {}
void ClearNodeGraph() {}
bool NodeGraphFileUsable(const char*) { return false; }
bool LoadNodeGraph(const char*) { return false; }
void AllocateGraphNodes() {}

bool RulesAllowSpawn(CBaseEntity*) { return true; }
void InstallGameRules() {}
void ClearGameOver() {}
bool RulesAllowTextureHitSounds() { return true; }
bool RulesAreMultiplayer() { return false; }
bool RulesAreTeamplay() { return false; }
int RulesSwitchToBestWeapon(CBasePlayer*, CBasePlayerItem*) { return 0; }

void PrecacheWeaponsAndItems() {}

void ForgetLastSpawnSpot() {}
void PrecachePlayerResources() {}
