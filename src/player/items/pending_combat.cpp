// Temporary definitions of the monster subsystem's blast damage and AI sounds, until that
// subsystem provides them. The blast hurts every damageable entity in the radius, less with
// distance, and the AI sounds go nowhere.
#include "player/items/pending_combat.h"

#include <algorithm>

#include "entity/base_entity.h"
#include "entity/util.h"

void InsertSound(int, Vec3, int, float) {}

void ApplyBlastDamage(Vec3 source, EntityVars* inflictor, EntityVars* attacker, float damage,
                      float radius, int, int damage_bits) {
  if (!attacker) attacker = inflictor;
  float falloff = radius > 0 ? damage / radius : 1.0f;
  for (CBaseEntity* entity = UTIL_NextEntityInRadius(nullptr, source, radius); entity;
       entity = UTIL_NextEntityInRadius(entity, source, radius)) {
    if (entity->m_pVars->takedamage == DAMAGE_NO) continue;
    float amount = std::max(0.0f, damage - (source - entity->Center()).Length() * falloff);
    entity->TakeDamage(inflictor, attacker, amount, damage_bits);
  }
}
