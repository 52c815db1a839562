/*
 * Hides a taken pickup and later reveals it, with the no-draw bit as the only record that it is
 * waiting.
 */
#include "player/items/pickup_respawn.h"

#include "entity/base_entity.h"
#include "entity/sound.h"
#include "entity/util.h"

namespace {

constexpr int kChimePitch = 150;

}  // namespace

void HidePickupAt(CBaseEntity* pickup, Vec3 spot) {
  pickup->m_pVars->effects |= kEffectNoDraw;
  pickup->ClearTouch();
  UTIL_SetOrigin(pickup->m_pVars, spot);
}

// Leaves the touch handler cleared; the caller has to set it again.
void ShowHiddenPickup(CBaseEntity* pickup) {
  EntityVars* vars = pickup->m_pVars;
  if (!(vars->effects & kEffectNoDraw)) return;
  EmitEntitySound(pickup, CHAN_WEAPON, "items/suitchargeok1.wav", 1.0f, ATTN_NORM, 0, kChimePitch);
  vars->effects &= ~kEffectNoDraw;
  vars->effects |= kEffectMuzzleFlash;
}
