// The player's body animation: the activity wanted by what the player does, the upper-body
// sequence of the weapon in hand, and the legs.
#include <cstddef>
#include <initializer_list>

#include "engine/engine.h"
#include "player/player.h"

namespace {

constexpr float kRunSpeed = 220;  // units per second: legs run above this
constexpr float kLongJumpSpeed = 50;
constexpr float kLongJumpDuckWindow = 1;  // seconds since ducking

bool Ducking(const EntityVars& v) { return (v.flags & kFlagDucking) != 0; }

}  // namespace

int CBasePlayer::SequenceWithSuffix(const char* prefix) {
  // Joined by hand and cut at the buffer's end: every player asks for its sequence every frame,
  // and formatting cost more than the search.
  char name[64];
  // One place is kept for the terminator, so prefix and suffix together yield at most 63
  // characters.
  std::size_t length = 0;
  for (const char* part : {prefix, static_cast<const char*>(m_szAnimSuffix)}) {
    for (; *part && length + 1 < sizeof name; ++part) name[length++] = *part;
  }
  name[length] = 0;
  const int sequence = SequenceByName(name);
  // An unknown name falls back to sequence 0, so callers never store a negative sequence.
  return sequence < 0 ? 0 : sequence;
}

void CBasePlayer::RestartSequence(int sequence) {
  m_pVars->sequence = sequence;
  m_pVars->frame = 0;
  ReloadSequenceInfo();
}

void CBasePlayer::SetPlayerAnimation(PLAYER_ANIM animation) {
  EntityVars& v = *m_pVars;
  float speed = v.velocity.Length2D();
  // Frozen overrides whatever was asked for, PLAYER_DIE included.
  if (v.flags & kFlagFrozen) {
    speed = 0;
    animation = PLAYER_IDLE;
  }
  const bool airborne = !(v.flags & kFlagOnGround);

  int ideal = m_IdealActivity;
  bool body_changed = false;
  switch (animation) {
    case PLAYER_JUMP:
      ideal = ACT_HOP;
      break;
    case PLAYER_SUPERJUMP:
      ideal = ACT_LEAP;
      break;
    case PLAYER_DIE:
      m_IdealActivity = ACT_DIESIMPLE;
      ideal = DeathActivity();
      break;
    case PLAYER_ATTACK1:
      // An attack does not interrupt swimming, hovering, a jump or dying: the running activity
      // stays. Only the other activities give way to the shooting sequence.
      switch (m_Activity) {
        case ACT_SWIM:
        case ACT_HOP:
        case ACT_LEAP:
        case ACT_DIESIMPLE:
        case ACT_HOVER:
          ideal = m_Activity;
          break;
        default:
          ideal = ACT_RANGE_ATTACK1;
      }
      break;
    case PLAYER_IDLE:
    case PLAYER_WALK:
      // A hop or leap lasts until the player lands; without this test the next walk or idle call
      // would cut it off in mid-air.
      if (airborne && (m_Activity == ACT_HOP || m_Activity == ACT_LEAP))
        ideal = m_Activity;
      else if (v.waterlevel > 1)
        ideal = speed == 0 ? ACT_HOVER : ACT_SWIM;
      else
        ideal = ACT_WALK;
      break;
  }
  m_IdealActivity = ideal;

  if (ideal == ACT_RANGE_ATTACK1) {
    const int sequence = SequenceWithSuffix(Ducking(v) ? "crouch_shoot_" : "ref_shoot_");
    // m_fSequenceLoops still describes the previous sequence here, since ReloadSequenceInfo runs
    // last. A looping sequence that stays the same plays on, while a non-looping one restarts with
    // every shot.
    if (v.sequence != sequence || !m_fSequenceLoops) v.frame = 0;
    // Keeps the client from blending the jump back to frame 0.
    if (!m_fSequenceLoops) v.effects |= kEffectNoInterpolation;
    m_Activity = ideal;
    v.sequence = sequence;
    ReloadSequenceInfo();
  } else if (ideal == ACT_WALK) {
    // While a shot is still playing its sequence stays.
    if (m_Activity != ACT_RANGE_ATTACK1 || m_fSequenceFinished) {
      const int sequence = SequenceWithSuffix(Ducking(v) ? "crouch_aim_" : "ref_aim_");
      body_changed = v.sequence != sequence;
      v.sequence = sequence;
      m_Activity = ACT_WALK;
    }
  } else {
    // Full-body activities end here, without separate legs. Repeating the same one changes
    // nothing, so its animation is not restarted every frame.
    if (m_Activity == ideal) return;
    m_Activity = ideal;
    const int sequence = SequenceForActivity(ideal);
    v.leg_sequence = 0;
    if (v.sequence != sequence) RestartSequence(sequence);
    return;
  }

  // Only shooting and walking get this far. Legs follow stance and speed: standing at exactly 220
  // still walks, and 221 runs.
  int legs;
  if (Ducking(v))
    legs = SequenceForActivity(speed == 0 ? ACT_CROUCHIDLE : ACT_CROUCH);
  else if (speed > kRunSpeed)
    legs = SequenceForActivity(ACT_RUN);
  else if (speed > 0)
    legs = SequenceForActivity(ACT_WALK);
  else
    legs = SequenceByName("deep_idle");
  v.leg_sequence = legs < 0 ? 0 : legs;
  // The aim sequence rewinds only when it changed; resetting each frame would hold it at its first
  // frame.
  if (body_changed) {
    v.frame = 0;
    ReloadSequenceInfo();
  }
}

void CBasePlayer::StartJump() {
  EntityVars& v = *m_pVars;
  if (v.flags & kFlagWaterJump) return;
  if (v.waterlevel >= 2) return;
  // Needs a fresh press, so holding the key does not jump again on landing.
  if (!(m_afButtonPressed & IN_JUMP)) return;
  if (!(v.flags & kFlagOnGround) || !v.groundentity) return;

  SetPlayerAnimation(PLAYER_JUMP);
  // The leap also needs the long jump, the duck key held, speed above 50 and a recent duck. With
  // m_flDuckTime at 10.0, a jump at 10.6 qualifies and one at 11.0 does not.
  const bool ducking = Ducking(v) || (m_afPhysicsFlags & PFLAG_DUCKING);
  if (ducking && m_fLongJump && (v.button & IN_DUCK) &&
      g_globals->time - m_flDuckTime < kLongJumpDuckWindow && v.velocity.Length() > kLongJumpSpeed)
    SetPlayerAnimation(PLAYER_SUPERJUMP);

  // A jump off a conveyor carries the belt's motion into the player's own velocity.
  if (v.groundentity->vars.flags & kFlagConveyor) v.velocity += v.basevelocity;
}

void CBasePlayer::HoldDuck() {
  // PLAYER_WALK goes through the usual choice again, which picks the crouching sequences once
  // kFlagDucking is set.
  if (m_pVars->button & IN_DUCK) SetPlayerAnimation(PLAYER_WALK);
}
