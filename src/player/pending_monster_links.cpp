// Temporary definitions of the sound-entity list and combat functions that the player calls,
// until the monster subsystem provides them. Without the list a client has no reserved record.
#include "entity/base_entity.h"
#include "player/monster_links.h"

bool ReadClientSound(CBaseEntity*, ClientSound&) { return false; }
void WriteClientSound(CBaseEntity*, const ClientSound&) {}
void ResetClientSoundRecord(CBaseEntity*) {}
void SpawnRandomGibs(CBaseEntity*) {}
