#include "player/items/damage_accumulator.h"

#include "entity/base_entity.h"
#include "entity/entity_handle.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "player/player_flags.h"

namespace {

constexpr int kBulletTypeMelee = 5;   // crowbar swings and crossbow bolts
constexpr int kWorldBulletHoles = 5;  // decals 0..4

// One attack's collected damage; reset by each attack before its hits. The victim is a handle:
// a hit may kill and remove it before the damage is applied, or before the next attack resets.
struct PendingDamage {
  EntityHandle victim;
  float amount = 0;
  int bits = 0;
};

PendingDamage g_pending;

}  // namespace

void ResetPendingDamage() { g_pending = PendingDamage{}; }

void SetPendingDamageType(int damage_bits) { g_pending.bits = damage_bits; }

void ApplyPendingDamage(EntityVars* inflictor, EntityVars* attacker) {
  CBaseEntity* victim = g_pending.victim.Get();
  if (!victim) return;
  victim->TakeDamage(inflictor, attacker, g_pending.amount, g_pending.bits);
}

void AddPendingDamage(EntityVars* inflictor, CBaseEntity* victim, float amount, int damage_bits) {
  if (!victim) return;
  g_pending.bits |= damage_bits;
  if (!(g_pending.victim == victim)) {
    ApplyPendingDamage(inflictor, inflictor);
    g_pending.victim = victim;
    g_pending.amount = 0;
  }
  g_pending.amount += amount;
}

void EmitBloodAt(Vec3 position, int blood_colour, float amount) {
  UTIL_BloodSpray(position, LastAttackDirection, blood_colour, SaturatingInt(amount));
}

int EntityDamageDecal(CBaseEntity* entity, int damage_type) {
  if (!entity) return g_engine.RandomInt(0, kWorldBulletHoles - 1);
  return entity->DecalForDamage(damage_type);
}

void GunshotDecal(TraceResult* trace, int bullet_type) {
  EntitySlot* hit = trace->hit_entity;
  if (!hit) return;
  if (hit->vars.solid != SOLID_BSP && hit->vars.movetype != MOVETYPE_PUSHSTEP) return;
  CBaseEntity* entity = g_engine.OffsetOfEntity(hit) ? CBaseEntity::Instance(hit) : nullptr;
  if (bullet_type == kBulletTypeMelee) {
    UTIL_DecalAtTraceEnd(*trace, EntityDamageDecal(entity, kDamageClub));
  } else {
    UTIL_ShotDecalAtTraceEnd(*trace, EntityDamageDecal(entity, kDamageBullet));
  }
}
