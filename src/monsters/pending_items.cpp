// Temporary: the weapon code's pending damage, blood and decals, until the weapon framework
// provides them. The accumulator behaves as the weapon code's will; blood and decals draw
// nothing.
#include "entity/base_entity.h"
#include "monsters/damage_links.h"

namespace {

struct PendingDamage {
  CBaseEntity* victim = nullptr;
  float amount = 0;
  int bits = 0;
};
PendingDamage g_pending;

}  // namespace

void ResetPendingDamage() { g_pending = {}; }

void ApplyPendingDamage(EntityVars* inflictor, EntityVars* attacker) {
  if (g_pending.victim) {
    g_pending.victim->TakeDamage(inflictor, attacker, g_pending.amount, g_pending.bits);
  }
}

void AddPendingDamage(EntityVars* inflictor, CBaseEntity* victim, float amount, int bits) {
  if (!victim) return;
  g_pending.bits |= bits;
  if (victim != g_pending.victim) {
    ApplyPendingDamage(inflictor, inflictor);
    g_pending.victim = victim;
    g_pending.amount = amount;
  } else {
    g_pending.amount += amount;
  }
}

void EmitBloodAt(Vec3, int, float) {}

void GunshotDecal(TraceResult*, int) {}
