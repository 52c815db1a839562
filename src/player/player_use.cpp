// The use key: leaving a tank or a train, taking control of a train, and using the object in
// front of the player.
#include "engine/engine.h"
#include "entity/util.h"
#include "player/player.h"
#include "player/world_links.h"

namespace {

constexpr float kUseRadius = 64;    // units from the origin
constexpr float kUseMinDot = 0.7f;  // how nearly along the view the object must lie
constexpr int kUseCapabilities = CAP_IMPULSE_USE | CAP_CONTINUOUS_USE | CAP_ONOFF_USE;

}  // namespace

void CBasePlayer::PlayerUse() {
  EntityVars& v = *m_pVars;
  const int held = v.button & IN_USE;
  const int pressed = m_afButtonPressed & IN_USE;
  const int released = m_afButtonReleased & IN_USE;
  if (!held && !pressed && !released) return;

  if (pressed) {
    if (CBaseEntity* tank = m_pTank.Get()) {
      tank->Use(this, this, USE_TYPE_OFF, 0);
      m_pTank.Clear();
      return;
    }
    if (m_afPhysicsFlags & PFLAG_ONTRAIN) {
      m_iTrain = TRAIN_OFF;
      m_afPhysicsFlags &= ~PFLAG_ONTRAIN;
      return;
    }
    CBaseEntity* train = CBaseEntity::Instance(v.groundentity);
    if (train && (v.flags & kFlagOnGround) && !(v.button & IN_JUMP) &&
        (train->Capabilities() & CAP_DIRECTIONAL_USE) && train->IsControlVolumeFor(m_pVars)) {
      m_afPhysicsFlags |= PFLAG_ONTRAIN;
      m_iTrain = TrainSpeedCodeOf(train) | TRAIN_OFF;
      EmitEntitySound(this, CHAN_ITEM, "plats/train_use1.wav", 0.8f, ATTN_NORM, 0, 100);
      return;
    }
  }

  UTIL_ComputeBasisVectors(v.v_angle);
  const Vec3 forward = g_globals->forward;
  const Vec3 eye = v.origin + v.view_ofs;
  CBaseEntity* chosen = nullptr;
  float best_dot = kUseMinDot;
  CBaseEntity* candidate = nullptr;
  while ((candidate = UTIL_NextEntityInRadius(candidate, v.origin, kUseRadius))) {
    if (!(candidate->Capabilities() & kUseCapabilities)) continue;
    EntityVars& c = *candidate->m_pVars;
    const Vec3 centre = (c.absmin + c.absmax) * 0.5f;
    // The direction to the part of the box that lies outside the view's reach.
    const float dot = DotProduct(UTIL_BoxExcessDirection(centre - eye, c.size * 0.5f), forward);
    if (dot > best_dot) {
      best_dot = dot;
      chosen = candidate;
    }
  }

  if (pressed) {
    EmitEntitySound(this, CHAN_ITEM, chosen ? "common/wpn_select.wav" : "common/wpn_denyselect.wav",
                    0.4f, ATTN_NORM, 0, 100);
  }
  if (!chosen) return;
  const int caps = chosen->Capabilities();
  if ((held && (caps & CAP_CONTINUOUS_USE)) ||
      (pressed && (caps & (CAP_IMPULSE_USE | CAP_ONOFF_USE)))) {
    if (caps & CAP_CONTINUOUS_USE) m_afPhysicsFlags |= PFLAG_USING;
    chosen->Use(this, this, USE_TYPE_SET, 1);
  } else if (released && (caps & CAP_ONOFF_USE)) {
    chosen->Use(this, this, USE_TYPE_SET, 0);
  }
}
