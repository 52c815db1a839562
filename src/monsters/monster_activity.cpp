// Activities, sequences and turning.
#include <cmath>

#include "monsters/base_monster.h"

namespace {

// Chooses which sequence the model plays and turns the body toward its ideal yaw. SetActivity and
// SetSequenceByName write the sequence, reload its data and refresh the turning speed.
// SetIdealYawToward stores the wanted direction in ideal_yaw, ChangeYaw moves angles.y toward it,
// and YawToIdeal measures what is left.
constexpr float kFacingTolerance = 0.006f;  // degrees
constexpr float kTurnActivityAngle = 45;

// Corrects by one full turn at most, enough for a difference between two angles of 0 to 360: 340
// becomes -20.
float WrapToHalfTurn(float angle) {
  if (angle < -180) angle += 360;
  if (angle > 180) angle -= 360;
  return angle;
}

}  // namespace

void CBaseMonster::SetActivity(int activity) {
  int sequence = SequenceForActivity(activity);
  if (sequence == kNoSequence) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "%s has no sequence for act:%d\n", ClassName(),
                            activity);
    m_pVars->sequence = 0;
  } else {
    // m_fSequenceLoops still describes the old sequence, so this test must come before
    // ReloadSequenceInfo. A looping sequence asked for again plays on, while a one-shot starts
    // over.
    if (m_pVars->sequence != sequence || !m_fSequenceLoops) {
      // Between walking and running the gait keeps its frame.
      bool gait_change = (m_Activity == ACT_WALK && activity == ACT_RUN) ||
                         (m_Activity == ACT_RUN && activity == ACT_WALK);
      if (!gait_change) m_pVars->frame = 0;
    }
    m_pVars->sequence = sequence;
    ReloadSequenceInfo();
  }
  // Set even without a sequence, so that it is not asked for again every think.
  m_Activity = activity;
  m_IdealActivity = activity;
  // After the activity, so that the turning speed is that of the new one.
  if (sequence != kNoSequence) UpdateYawSpeed();
}

void CBaseMonster::SetSequenceByName(const char* name) {
  int sequence = SequenceByName(name);
  if (sequence == kNoSequence) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "%s has no sequence named:%s\n", ClassName(), name);
    m_pVars->sequence = 0;
    return;
  }
  if (m_pVars->sequence != sequence || !m_fSequenceLoops) m_pVars->frame = 0;
  m_pVars->sequence = sequence;
  ReloadSequenceInfo();
  UpdateYawSpeed();
}

// Takes the shorter way round and returns the signed turn made. From 350 to an ideal of 10, move
// is -340, which becomes 20; with speed 90 and a frame time of 0.01 the limit is 9, so the yaw
// ends at 359.
float CBaseMonster::ChangeYaw(float speed) {
  float current = UTIL_WrapAngle360(m_pVars->angles.y);
  float ideal = m_pVars->ideal_yaw;
  if (current == ideal) return 0;
  float move = ideal - current;
  if (ideal > current) {
    if (move >= 180) move -= 360;
  } else if (move <= -180) {
    move += 360;
  }
  // The turn per think scales with the engine's frame time.
  float limit = speed * g_globals->frame_time * 10;
  if (move > limit) move = limit;
  if (move < -limit) move = -limit;
  m_pVars->angles.y = UTIL_WrapAngle360(current + move);
  if (m_afCapability & CAP_TURN_HEAD) {
    // The head takes up what the body has not turned yet, so angles.y must be updated first.
    SetControllerValue(0, WrapToHalfTurn(ideal - m_pVars->angles.y));
  }
  return move;
}

float CBaseMonster::YawToIdeal() {
  float current = UTIL_WrapAngle360(m_pVars->angles.y);
  if (current == m_pVars->ideal_yaw) return 0;
  return UTIL_AngleDelta(m_pVars->ideal_yaw, current);
}

bool CBaseMonster::FacesIdealYaw() { return std::fabs(YawToIdeal()) <= kFacingTolerance; }

// Smaller errors, or a model without the turn, leave m_IdealActivity as it was.
void CBaseMonster::SetTurnActivity() {
  float yaw = YawToIdeal();
  if (yaw <= -kTurnActivityAngle && HasActivity(ACT_TURN_RIGHT)) {
    m_IdealActivity = ACT_TURN_RIGHT;
  } else if (yaw > kTurnActivityAngle && HasActivity(ACT_TURN_LEFT)) {
    m_IdealActivity = ACT_TURN_LEFT;
  }
}

float CBaseMonster::VecToYawOrCurrent(Vec3 vector) {
  // A zero vector has no direction, so the present yaw is kept.
  if (vector.IsZero()) return m_pVars->angles.y;
  return UTIL_YawOfVector(vector);
}

void CBaseMonster::SetIdealYawToward(Vec3 target) {
  Vec3 origin = m_pVars->origin;
  Vec3 toward;
  // A strafing monster faces sideways to its way.
  if (m_movementActivity == ACT_STRAFE_LEFT) {
    toward = {-target.y - origin.x, target.x - origin.y, target.z - origin.z};
  } else if (m_movementActivity == ACT_STRAFE_RIGHT) {
    toward = {target.y - origin.x, target.x - origin.y, target.z - origin.z};
  } else {
    toward = target - origin;
  }
  m_pVars->ideal_yaw = UTIL_YawOfVector(toward);
}
