// Definitions that the subsystems above the framework take over as they are built: the game
// rules' spawn test and the combat operations of the base entity.
#include "entity/base_entity.h"
#include "entity/rules_hooks.h"

bool RulesAllowSpawn(CBaseEntity*) { return true; }

void CBaseEntity::TakeTraceHit(EntityVars* attacker, float damage, Vec3, TraceResult*,
                               int damage_type) {
  if (m_pVars->takedamage != DAMAGE_NO) TakeDamage(attacker, attacker, damage, damage_type);
}

void CBaseEntity::BleedAlongTrace(float, Vec3, TraceResult*, int) {}

int CBaseEntity::IsEntityVisible(CBaseEntity* entity) {
  return entity && IsPointVisible(entity->EyePosition());
}
