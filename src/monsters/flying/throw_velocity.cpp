#include "monsters/flying/throw_velocity.h"

#include <cmath>

#include "entity/base_entity.h"
#include "entity/util.h"

namespace {

constexpr float kHighestTarget = 500;  // above the start: out of reach
constexpr float kApexProbe = 500;
constexpr float kApexBelowCeiling = 15;
constexpr float kShortestRise = 0.1f;  // seconds
constexpr float kSmallWander = 8;
constexpr float kLargeWander = 16;

// Whether a projectile leaving `from` and one arriving at `to` both pass the apex freely.
bool ArcIsClear(CBaseEntity* thrower, Vec3 from, Vec3 to, Vec3 apex) {
  TraceResult trace;
  UTIL_TraceLine(from, apex, kTraceHitMonsters, thrower->Slot(), &trace);
  if (trace.fraction != 1.0f) return false;
  UTIL_TraceLine(to, apex, kTraceIgnoreMonsters, thrower->Slot(), &trace);
  return trace.fraction == 1.0f;
}

float Gravity(float factor) { return g_engine.CvarFloat("sv_gravity") * factor; }

}  // namespace

Vec3 CheckTossVelocity(CBaseEntity* thrower, Vec3 from, Vec3 to, float gravity_factor) {
  float gravity = Gravity(gravity_factor);
  // Without gravity there is no arc to solve.
  if (gravity <= 0 || to.z - from.z > kHighestTarget) return {};

  UTIL_ComputeBasisVectors(thrower->m_pVars->angles);
  // Each way the aim wanders by the sum of a small and a larger random amount.
  auto wander = [] {
    const float small = g_engine.RandomFloat(-kSmallWander, kSmallWander);  // drawn first
    return small + g_engine.RandomFloat(-kLargeWander, kLargeWander);
  };
  to += g_globals->right * wander();
  to += g_globals->forward * wander();

  Vec3 middle = (from + to) * 0.5f;
  TraceResult trace;
  UTIL_TraceLine(middle, middle + Vec3{0, 0, kApexProbe}, kTraceIgnoreMonsters, thrower->Slot(),
                 &trace);
  float apex_z = trace.end_pos.z - kApexBelowCeiling;
  if (apex_z < from.z || apex_z < to.z) return {};

  float rise = std::sqrt((apex_z - from.z) / (gravity * 0.5f));
  float fall = std::sqrt((apex_z - to.z) / (gravity * 0.5f));
  if (rise < kShortestRise) return {};

  Vec3 velocity = (to - from) / (rise + fall);
  velocity.z = gravity * rise;
  Vec3 apex = from + velocity * rise;
  apex.z = apex_z;
  return ArcIsClear(thrower, from, to, apex) ? velocity : Vec3{};
}

Vec3 CheckThrowVelocity(CBaseEntity* thrower, Vec3 from, Vec3 to, float speed,
                        float gravity_factor) {
  float gravity = Gravity(gravity_factor);
  float time = (to - from).Length() / speed;
  // No speed, or nowhere to go: nothing to throw.
  if (!(time > 0) || !std::isfinite(time)) return {};

  Vec3 velocity = (to - from) / time;
  velocity.z += gravity * time * 0.5f;
  Vec3 apex = (from + to) * 0.5f;
  float half = time * 0.5f;
  apex.z += gravity * half * half * 0.5f;
  return ArcIsClear(thrower, from, to, apex) ? velocity : Vec3{};
}
