/*
 * Charges one beam trace for the time elapsed since the last call, with the beam itself as both
 * inflictor and attacker.
 */
#include "level/effects/beam_damage.h"

#include "entity/beam.h"
#include "entity/decals.h"
#include "entity/util.h"
#include "monsters/combat.h"
#include "player/items/damage_accumulator.h"

namespace {

constexpr int kBeamDecalChoices = 5;  // DECAL_BIGSHOT1 and the four after it

}  // namespace

void ApplyBeamDamage(CBeam& beam, TraceResult& trace) {
  EntityVars* vars = beam.m_pVars;
  beam.RelinkToEnds();
  if (trace.fraction != 1.0f && trace.hit_entity) {
    if (CBaseEntity* hit = CBaseEntity::Instance(trace.hit_entity)) {
      ResetPendingDamage();
      Vec3 direction = (trace.end_pos - vars->origin).Normalize();
      // With dmg 100 and 0.1 seconds since dmgtime, this hit deals 10.
      hit->TakeTraceHit(vars, vars->dmg * (g_globals->time - vars->dmgtime), direction, &trace,
                        DMG_ENERGYBEAM);
      ApplyPendingDamage(vars, vars);
      if (beam.HasSpawnFlag(SF_BEAM_DECALS) && hit->IsBrushModel()) {
        UTIL_DecalAtTraceEnd(trace, DECAL_BIGSHOT1 + g_engine.RandomInt(0, kBeamDecalChoices - 1));
      }
    }
  }
  // Stamped on a miss too, so idle time is never charged to the next entity struck.
  vars->dmgtime = g_globals->time;
}
