// CBasePlayerAmmo: the base of every ammunition pickup. A pickup lies in the world as a trigger;
// the player that touches it gets its rounds through GrantAmmo, and the rules decide whether it
// comes back.
#pragma once

#include "entity/base_entity.h"

class CBasePlayerAmmo : public CBaseEntity {
 public:
  // Stays where it is, invisible until the rules' respawn time, then materializes.
  CBaseEntity* Respawn() override;
  // Gives the pickup's rounds to the toucher; 0 when it took none.
  virtual int GrantAmmo(CBaseEntity* toucher) = 0;

  // Saved behaviours.
  void Materialize();
  void DefaultTouch(CBaseEntity* other);

  // Makes the pickup a falling trigger of the standard size; every ammunition Spawn uses it.
  void InitAmmoPickup();
};
