/*
 * Runs an ammunition pickup from spawn to removal. DefaultTouch hands over the rounds, then either
 * Respawn hides this same entity until Materialize makes it touchable again, or a short think
 * removes it.
 */
#include "player/items/player_ammo.h"

#include "entity/sound.h"
#include "entity/util.h"
#include "player/game_rules.h"
#include "player/items/pickup_respawn.h"
#include "player/player.h"

namespace {

constexpr Vec3 kAmmoMins{-16, -16, 0};
constexpr Vec3 kAmmoMaxs{16, 16, 16};
constexpr float kRemovalDelay = 0.1f;  // seconds

}  // namespace

CBaseEntity* CBasePlayerAmmo::Respawn() {
  HidePickupAt(this, g_pGameRules->AmmoRespawnSpot(this));
  SetThink<&CBasePlayerAmmo::Materialize>();
  m_pVars->nextthink = g_pGameRules->AmmoRespawnTime(this);
  return this;
}

void CBasePlayerAmmo::Materialize() {
  ShowHiddenPickup(this);
  SetTouch<&CBasePlayerAmmo::DefaultTouch>();
}

void CBasePlayerAmmo::DefaultTouch(CBaseEntity* other) {
  if (!other || !other->IsPlayer()) return;
  if (GrantAmmo(other)) {
    if (g_pGameRules->AmmoRespawnPolicy(this) == GR_AMMO_RESPAWN_YES) {
      Respawn();
      return;
    }
  } else if (!g_givingAll) {
    // Refused rounds stay in the world; while everything is being given at once, the pickup is
    // removed instead.
    return;
  }
  // Cleared first, so that nobody can take the rounds again during the 0.1 seconds before removal.
  ClearTouch();
  SetThink<&CBaseEntity::SUB_Remove>();
  m_pVars->nextthink = g_globals->time + kRemovalDelay;
}

void CBasePlayerAmmo::InitAmmoPickup() {
  m_pVars->movetype = MOVETYPE_TOSS;
  m_pVars->solid = SOLID_TRIGGER;
  UTIL_SetSize(m_pVars, kAmmoMins, kAmmoMaxs);
  UTIL_SetOrigin(m_pVars, m_pVars->origin);
  SetTouch<&CBasePlayerAmmo::DefaultTouch>();
}

EXPORT_THINK(CBasePlayerAmmo, Materialize)
EXPORT_TOUCH(CBasePlayerAmmo, DefaultTouch)
