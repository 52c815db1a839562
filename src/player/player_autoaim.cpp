// Autoaim: the shot direction of the weapons, bent toward the best target within a cone, and
// the client's crosshair that shows the bend.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "player/client_state.h"
#include "player/game_rules.h"
#include "player/inventory_links.h"
#include "player/player.h"
#include "player/world_links.h"

namespace {

constexpr float kAimReach = 8192;    // units
constexpr float kMaxPitchBend = 25;  // degrees
constexpr float kMaxYawBend = 12;
constexpr float kEasyBend = 0.33f;
constexpr float kNormalBend = 0.9f;
constexpr int kSkillEasy = 1;
constexpr int kSkillHard = 3;
constexpr int kRelationAlly = 0;  // relationships below this are allies

// Takes off or adds whole turns, so 350 becomes -10, while exactly 180 and -180 stay as they are.
float WrapTo180(float angle) {
  while (angle > 180) angle -= 360;
  while (angle < -180) angle += 360;
  return angle;
}

// A target is not seen through a water surface: an eye under water needs a target in water,
// an eye above it a target not fully under.
bool SameSideOfWater(const EntityVars& looker, const EntityVars& target) {
  return looker.waterlevel == 3 ? target.waterlevel != 0 : target.waterlevel != 3;
}

}  // namespace

// Besides returning the direction, it leaves the basis vectors in g_globals set to the bent view.
// On hard skill it returns before it touches the offset, the target flag or the crosshair.
Vec3 CBasePlayer::AutoaimDirection(float cone) {
  EntityVars& v = *m_pVars;
  if (g_clientState.skill_level == kSkillHard) {
    UTIL_ComputeBasisVectors(v.v_angle + v.punchangle);
    return g_globals->forward;
  }

  // AutoaimDeflection adds this offset to the view it searches around, so it is zeroed first;
  // otherwise the previous bend would tilt the new search.
  m_vecAimOffset = Vec3{};
  // Read before the call below, which rewrites the flag; the comparison further down needs the old
  // value.
  const bool was_on_target = m_fAimOnTarget != 0;
  Vec3 bend = AutoaimDeflection(v.origin + v.view_ofs, kAimReach, cone);

  if (!g_pGameRules || !g_pGameRules->AutoCrosshairAllowed())
    m_fAimOnTarget = 0;
  else if (CBasePlayerItem* active = ActiveItem(); was_on_target != (m_fAimOnTarget != 0) && active)
    active->RefreshItemInfo();

  // Wrapping has to come before clamping. With the view at yaw 179 and the target at -179, the raw
  // difference is -358: wrapped it is a bend of 2, but clamped directly it would be -12, the wrong
  // way.
  bend.x = std::clamp(WrapTo180(bend.x), -kMaxPitchBend, kMaxPitchBend);
  bend.y = std::clamp(WrapTo180(bend.y), -kMaxYawBend, kMaxYawBend);
  m_vecAimOffset = bend * (g_clientState.skill_level == kSkillEasy ? kEasyBend : kNormalBend);

  if (g_engine.CvarFloat("sv_aim") != 0) {
    const int pitch = SaturatingInt(m_vecAimOffset.x);
    const int yaw = SaturatingInt(m_vecAimOffset.y);
    // The whole-number copies decide whether to send, so a bend that drifts by a fraction does not
    // cause a message on each call. The message itself carries the unrounded angles.
    if (pitch != m_iCrosshairPitchSent || yaw != m_iCrosshairYawSent) {
      g_engine.SetCrosshairAngle(Slot(), -m_vecAimOffset.x, m_vecAimOffset.y);
      m_iCrosshairPitchSent = pitch;
      m_iCrosshairYawSent = yaw;
    }
  }

  UTIL_ComputeBasisVectors(v.v_angle + v.punchangle + m_vecAimOffset);
  return g_globals->forward;
}

// Returns the bend in degrees relative to the view with its punch, neither wrapped nor clamped,
// which is left to AutoaimDirection. Each path sets m_fAimOnTarget.
Vec3 CBasePlayer::AutoaimDeflection(Vec3 source, float distance, float cone) {
  EntityVars& v = *m_pVars;
  if (g_engine.CvarFloat("sv_aim") == 0) {
    m_fAimOnTarget = 0;
    return Vec3{};
  }

  UTIL_ComputeBasisVectors(v.v_angle + v.punchangle + m_vecAimOffset);
  const Vec3 forward = g_globals->forward;
  const Vec3 right = g_globals->right;
  const Vec3 up = g_globals->up;

  TraceResult trace;
  UTIL_TraceLine(source, source + forward * distance, kTraceHitMonsters, Slot(), &trace);
  if (CBaseEntity* hit = CBaseEntity::Instance(trace.hit_entity)) {
    // Something damageable straight ahead ends the search. The offset comes back unchanged, which
    // is zero when AutoaimDirection is the caller, so the shot is not bent.
    if (hit->m_pVars->takedamage != DAMAGE_NO && SameSideOfWater(v, *hit->m_pVars)) {
      m_fAimOnTarget = hit->m_pVars->takedamage == DAMAGE_AIM ? 1 : 0;
      return m_vecAimOffset;
    }
  }

  CBaseEntity* best = nullptr;
  Vec3 best_direction;
  // The cone serves as the first score to beat, so one test rejects both targets outside it and
  // targets worse than the best so far.
  float best_score = cone;
  for (int index = 1; index < g_globals->max_entities; ++index) {
    CBaseEntity* target = CBaseEntity::Instance(g_engine.EntityOfIndex(index));
    if (!target || target == this || target->Slot()->free) continue;
    EntityVars& t = *target->m_pVars;
    if (t.takedamage != DAMAGE_AIM) continue;
    if (g_pGameRules && !g_pGameRules->AutoaimAllowed(this, target)) continue;
    if (!target->IsAlive() || !SameSideOfWater(v, t)) continue;

    const Vec3 aim = target->AimPoint(source);
    const Vec3 direction = (aim - source).Normalize();
    // A target right behind also has small sideways and vertical parts and would score well, so it
    // is dropped here.
    if (DotProduct(direction, forward) < 0) continue;
    // Lower is better. Height counts half, and distance adds up to a fifth: parts of 0.05 right
    // and 0.04 up at half the distance give (0.05 + 0.02) * 1.1 = 0.077.
    const float score =
        (std::fabs(DotProduct(direction, right)) + 0.5f * std::fabs(DotProduct(direction, up))) *
        (1 + 0.2f * (aim - source).Length() / distance);
    if (score > best_score) continue;

    UTIL_TraceLine(source, aim, kTraceHitMonsters, Slot(), &trace);
    // The line is clear if it ran to its end or if what stopped it is the target itself.
    if (trace.fraction != 1.0f && trace.hit_entity != target->Slot()) continue;
    CBaseMonster* monster = target->GetMonsterPointer();
    if (monster && !target->IsPlayer() && !(g_pGameRules && g_pGameRules->IsDeathmatch()) &&
        monster->GetRelationship(this) < kRelationAlly)
      continue;

    best_score = score;
    best = target;
    best_direction = direction;
  }

  if (!best) {
    m_fAimOnTarget = 0;
    return Vec3{};
  }
  Vec3 angles = UTIL_AnglesOfVector(best_direction);
  // The vector's pitch has the opposite sign to that of the view angles, so it is flipped before
  // the subtraction.
  angles.x = -angles.x;
  m_fAimOnTarget = best->m_pVars->takedamage == DAMAGE_AIM ? 1 : 0;
  return angles - v.v_angle - v.punchangle;
}

void CBasePlayer::ClearAutoaim() {
  if (m_vecAimOffset.x != 0 || m_vecAimOffset.y != 0) {
    m_vecAimOffset = Vec3{};
    g_engine.SetCrosshairAngle(Slot(), 0, 0);
  }
  m_fAimOnTarget = 0;
}
