// CItem: the base of the things a player picks up by walking over them (suit, batteries,
// antidotes, security cards, the long-jump module, health kits). Whether one may be taken and
// whether it comes back is for the rules.
#pragma once

#include "entity/base_entity.h"

class CBasePlayer;

class CItem : public CBaseEntity {
 public:
  // Stays where it is, invisible until the rules' respawn time, then materializes.
  CBaseEntity* Respawn() override;
  // What taking the item does to the player; 0 when the player cannot take it.
  virtual int ApplyToPlayer(CBasePlayer* player) = 0;

  // Saved behaviours.
  void ItemTouch(CBaseEntity* other);
  void Materialize();

  // Every item's Spawn: precaches, sets the model and drops the item to the floor as a trigger;
  // an item that falls out of the level is removed.
  void SpawnAsPickup(const char* model);
};
