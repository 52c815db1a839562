#include "player/items/player_ammo.h"

#include "entity/sound.h"
#include "entity/util.h"
#include "player/game_rules.h"
#include "player/player.h"

namespace {

constexpr Vec3 kAmmoMins{-16, -16, 0};
constexpr Vec3 kAmmoMaxs{16, 16, 16};
constexpr float kRemovalDelay = 0.1f;  // seconds
constexpr int kEffectFlash = 0x2;

}  // namespace

CBaseEntity* CBasePlayerAmmo::Respawn() {
  m_pVars->effects |= kEffectNoDraw;
  ClearTouch();
  UTIL_SetOrigin(m_pVars, g_pGameRules->AmmoRespawnSpot(this));
  SetThink<&CBasePlayerAmmo::Materialize>();
  m_pVars->nextthink = g_pGameRules->AmmoRespawnTime(this);
  return this;
}

void CBasePlayerAmmo::Materialize() {
  if (m_pVars->effects & kEffectNoDraw) {
    EmitEntitySound(this, CHAN_WEAPON, "items/suitchargeok1.wav", 1.0f, ATTN_NORM, 0, 150);
    m_pVars->effects &= ~kEffectNoDraw;
    m_pVars->effects |= kEffectFlash;
  }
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
    return;
  }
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
