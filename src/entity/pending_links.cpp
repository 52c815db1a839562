// Definitions that the subsystems above the framework take over as they are built: the game
// rules' calls, the weapon and player precaches and the HUD message ids.
#include "entity/base_entity.h"
#include "entity/player_hooks.h"
#include "entity/rules_hooks.h"
#include "entity/user_messages.h"
#include "entity/weapon_precache.h"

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

int UserMessageId(const char*) { return 0; }
