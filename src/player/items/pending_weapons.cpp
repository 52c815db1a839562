// Temporary definition of the satchel weapon's clean-up, until the weapon provides it: every
// charge the player threw is taken out of the world without exploding.
#include "player/items/pending_weapons.h"

#include "entity/base_entity.h"
#include "entity/util.h"
#include "player/player.h"

void DeactivateSatchels(CBasePlayer* player) {
  for (CBaseEntity* charge = UTIL_NextEntityByClass(nullptr, "monster_satchel"); charge;
       charge = UTIL_NextEntityByClass(charge, "monster_satchel")) {
    if (charge->m_pVars->owner != player->Slot()) continue;
    charge->m_pVars->solid = SOLID_NOT;
    UTIL_MarkForRemoval(charge);
  }
}
