// Damage that spreads from a point (explosions) and the short hull attack of melee creatures.
#include "monsters/base_monster.h"
#include "monsters/combat.h"
#include "monsters/damage_links.h"

namespace {

constexpr float kBlastRadiusPerDamage = 2.5f;
constexpr int kWaterLevelDry = 0;
constexpr int kWaterLevelUnder = 3;

}  // namespace

void ApplyBlastDamage(Vec3 source, EntityVars* inflictor, EntityVars* attacker, float damage,
                      float radius, int ignore_class, int damage_type) {
  // Damage lost per unit of distance. With damage 100 and radius 250 it is 0.4, so a target 100
  // units away takes 60. A radius of 0 would divide by zero, so the loss is then 1 per unit.
  float falloff = radius != 0 ? damage / radius : 1;
  // Sampled before the source is raised, so the water test uses the point the caller gave.
  bool under_water = UTIL_ContentsAt(source) == kContentsWater;
  source.z += 1;  // a grenade lying on the floor
  if (!attacker) attacker = inflictor;

  for (CBaseEntity* entity = UTIL_NextEntityInRadius(nullptr, source, radius); entity;
       entity = UTIL_NextEntityInRadius(entity, source, radius)) {
    EntityVars* vars = entity->m_pVars;
    if (vars->takedamage == DAMAGE_NO) continue;
    if (ignore_class != 0 && entity->RelationshipClass() == ignore_class) continue;
    if (under_water && vars->waterlevel == kWaterLevelDry) continue;
    // The water surface stops the blast both ways, but only for the extremes: targets at water
    // levels 1 and 2 are hurt from either side.
    if (!under_water && vars->waterlevel == kWaterLevelUnder) continue;

    Vec3 aim = entity->AimPoint(source);
    TraceResult trace;
    UTIL_TraceLine(source, aim, kTraceHitMonsters, SlotOf(inflictor), &trace);
    bool reached = trace.fraction == 1.0f;
    // The trace also stops at creatures, so another body in the way shields this target just as a
    // wall does.
    if (!reached && trace.hit_entity != entity->Slot()) continue;
    // A source inside something solid counts as distance 0, so the target takes the full damage.
    // The value of reached is already fixed and keeps its branch.
    if (trace.start_solid) {
      trace.end_pos = source;
      trace.fraction = 0;
    }
    float amount = damage - (source - trace.end_pos).Length() * falloff;
    if (amount < 0) amount = 0;
    if (!reached) {
      // TakeTraceHit only queues damage, so the queue is emptied first and applied straight after,
      // within this one target's turn. Monsters scale the amount by hit group on this path, but
      // not in the direct TakeDamage call below.
      ResetPendingDamage();
      entity->TakeTraceHit(inflictor, amount, (trace.end_pos - source).Normalize(), &trace,
                           damage_type);
      ApplyPendingDamage(inflictor, attacker);
    } else {
      entity->TakeDamage(inflictor, attacker, amount, damage_type);
    }
  }
}

void CBaseMonster::BlastFromSelf(EntityVars* inflictor, EntityVars* attacker, float damage,
                                 int ignore_class, int damage_type) {
  ApplyBlastDamage(m_pVars->origin, inflictor, attacker, damage, damage * kBlastRadiusPerDamage,
                   ignore_class, damage_type);
}

void CBaseMonster::RadiusDamageAt(Vec3 source, EntityVars* inflictor, EntityVars* attacker,
                                  float damage, int ignore_class, int damage_type) {
  ApplyBlastDamage(source, inflictor, attacker, damage, damage * kBlastRadiusPerDamage,
                   ignore_class, damage_type);
}

CBaseEntity* CBaseMonster::CheckTraceHullAttack(float distance, float damage, int damage_type) {
  if (IsPlayer()) {
    UTIL_ComputeBasisVectors(m_pVars->angles);
  } else {
    UTIL_MakeVectorsPitchFlipped(m_pVars->angles);
  }
  Vec3 start = m_pVars->origin;
  start.z += m_pVars->size.z * 0.5f;
  Vec3 end = start + g_globals->forward * distance;
  TraceResult trace;
  UTIL_TraceHull(start, end, kTraceHitMonsters, kHullHead, Slot(), &trace);
  CBaseEntity* hit = Instance(trace.hit_entity);
  // With damage 0 this is a pure probe: the caller still gets the entity in reach, unhurt.
  if (hit && damage > 0) hit->TakeDamage(m_pVars, m_pVars, damage, damage_type);
  return hit;
}
