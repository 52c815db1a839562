// What the player needs of the monster subsystem's sound-entity list and combat, declared here
// until its own headers declare them (defined for now in pending_monster_links.cpp).
#pragma once

#include "engine/records.h"
#include "player/items/pending_combat.h"

class CBaseEntity;

// A client's reserved record in the sound-entity list.
struct ClientSound {
  Vec3 origin;
  int type_bits = 0;
  int volume = 0;
};
// False when the client has no record.
bool ReadClientSound(CBaseEntity* client, ClientSound& out);
void WriteClientSound(CBaseEntity* client, const ClientSound& sound);
void ResetClientSoundRecord(CBaseEntity* client);

// One gib of each kind thrown from the entity.
void SpawnRandomGibs(CBaseEntity* entity);
