/*
 * Flies or swims a monster at a speed that changes from step to step. Move hands m_flFlightSpeed
 * to the ground speed, ExecuteMove steps with that ground speed and then eases the flight speed
 * for the next Move, and wing-beat animation events push it up again. The last travel direction is
 * carried between steps as momentum and cleared on a stop. Without MOVETYPE_FLY, moving and
 * turning fall through to the monster base.
 */
#include "monsters/flying/flyer_base.h"

#include <cmath>

namespace {

constexpr Vec3 kLiftForTests{0, 0, 32};  // the move test's hull rides this far up
constexpr int kHullLarge = 2;
constexpr float kBankAngle = 90;
constexpr float kBankAfterYaw = 20;  // degrees still to turn before banking
constexpr float kBankRate = 220;     // degrees a second
constexpr float kWingBeatSpeed = 400;
constexpr float kStartSpeed = 200;
constexpr float kRestartAfter = 1;  // seconds after stopping
constexpr float kSlowSpeed = 100;
constexpr float kSlowing = 75;  // units a second, each second
constexpr float kCruiseSpeed = 20;
constexpr float kCruiseChange = 300;
constexpr float kWaypointSlack = 64;
constexpr float kCeilingProbe = 4096;
constexpr float kFloorProbe = 2048;

}  // namespace

// Both ends of the trace are lifted by 32, and the lift is taken off again before the distance is
// measured. A swimmer whose end point is out of water is refused first, and distance is then left
// unwritten.
int CFlyerBase::TestLocalMove(Vec3 start, Vec3 end, CBaseEntity* target, float* distance) {
  if (Swimmer() && UTIL_ContentsAt(end) != kContentsWater) return LOCALMOVE_INVALID;
  TraceResult trace;
  UTIL_TraceHull(start + kLiftForTests, end + kLiftForTests, kTraceHitMonsters, kHullLarge, Slot(),
                 &trace);
  if (distance) *distance = (trace.end_pos - kLiftForTests - start).Length();
  bool reached = !trace.start_solid && trace.fraction == 1.0f;
  bool hit_target = target && trace.hit_entity && trace.hit_entity == target->Slot();
  return reached || hit_target ? LOCALMOVE_VALID : LOCALMOVE_INVALID;
}

int CFlyerBase::StoppedActivity() { return Flying() ? ACT_HOVER : ACT_IDLE; }

void CFlyerBase::StopMoving() {
  // Speed is dropped only on the change into the stopped activity; a repeated call just levels the
  // body and clears the momentum.
  if (m_IdealActivity != StoppedActivity()) {
    m_flFlightSpeed = 0;
    m_IdealActivity = StoppedActivity();
  }
  m_pVars->angles.x = 0;
  m_pVars->angles.z = 0;
  m_vecLastTravel = Vec3{};
}

float CFlyerBase::ChangeYaw(float speed) {
  if (Flying()) {
    float bank = 0;
    if (m_IdealActivity != StoppedActivity()) {
      // With -30 degrees still to turn the bank goal is 90, with 30 it is -90, and with 10 the
      // monster levels out.
      float still_to_turn = YawToIdeal();
      if (still_to_turn < -kBankAfterYaw) {
        bank = kBankAngle;
      } else if (still_to_turn > kBankAfterYaw) {
        bank = -kBankAngle;
      }
    }
    m_pVars->angles.z =
        UTIL_MoveAngleToward(bank, m_pVars->angles.z, kBankRate * g_globals->frame_time);
  }
  return CBaseMonster::ChangeYaw(speed);
}

void CFlyerBase::Killed(EntityVars* attacker, int gib_mode) {
  // Must leave MOVETYPE_FLY before the base runs, so that Flying() is already false there and the
  // body can fall.
  m_pVars->movetype = MOVETYPE_STEP;
  m_pVars->flags &= ~FL_ONGROUND;
  m_pVars->angles.x = 0;
  m_pVars->angles.z = 0;
  CBaseMonster::Killed(attacker, gib_mode);
}

void CFlyerBase::HandleAnimEvent(AnimationEvent* event) {
  switch (event->event) {
    case kFlyerEventWingBeat:
      m_flFlightSpeed = kWingBeatSpeed;
      break;
    case kFlyerEventWingSound:
      if (m_szWingSound) {
        EmitEntitySound(this, CHAN_BODY, m_szWingSound, VOL_NORM, ATTN_NORM, 0, PITCH_NORM);
      }
      break;
    default:
      CBaseMonster::HandleAnimEvent(event);
  }
}

void CFlyerBase::Move(float interval) {
  if (Flying()) m_flGroundSpeed = m_flFlightSpeed;
  CBaseMonster::Move(interval);
}

bool CFlyerBase::WaypointReached(float distance) {
  const RouteWaypoint& waypoint = m_aWaypoints[m_iWaypoint];
  // For the last waypoint the passed distance is replaced by the full three-dimensional one, so
  // height counts too.
  if (waypoint.type & WAYPOINT_LAST) distance = (waypoint.location - m_pVars->origin).Length();
  // The slack grows by one frame's travel: at speed 400 and a 0.1 second frame it is 64 + 40 =
  // 104.
  return distance <= kWaypointSlack + m_flGroundSpeed * g_globals->frame_time;
}

void CFlyerBase::ExecuteMove(CBaseEntity* target, Vec3 direction, float interval) {
  if (!Flying()) {
    CBaseMonster::ExecuteMove(target, direction, interval);
    return;
  }
  float now = g_globals->time;
  bool changing = m_IdealActivity != m_movementActivity;
  // Setting off again more than a second after a stop: both speeds are set, because this step
  // already uses the ground speed.
  if (now - m_flStopTime > kRestartAfter && changing) {
    m_flFlightSpeed = kStartSpeed;
    m_flGroundSpeed = kStartSpeed;
  }
  Vec3 origin = m_pVars->origin;
  Vec3 heading = (direction + m_vecLastTravel * m_flMomentum).Normalize();
  Vec3 step = origin + heading * (m_flGroundSpeed * interval);
  if (changing) {
    // Until the movement activity is reached, speed eases toward 100: from 400, a step of 0.1
    // seconds gives 392.5. Afterwards it eases toward 20, and faster.
    m_flFlightSpeed = UTIL_MoveValueToward(kSlowSpeed, m_flFlightSpeed, kSlowing * interval);
    if (m_flFlightSpeed < kSlowSpeed) m_flStopTime = now;
  } else {
    m_flFlightSpeed = UTIL_MoveValueToward(kCruiseSpeed, m_flFlightSpeed, kCruiseChange * interval);
  }
  if (TestLocalMove(origin, step, target, nullptr) != LOCALMOVE_INVALID) {
    m_vecLastTravel = (step - origin).Normalize();
    g_engine.MoveToward(Slot(), &step, m_flGroundSpeed * interval, 1);
  } else {
    m_IdealActivity = StoppedActivity();
    m_flStopTime = now;
    m_vecLastTravel = Vec3{};
  }
}

float CFlyerBase::CeilingZ(Vec3 position) {
  TraceResult trace;
  Vec3 top = position + Vec3{0, 0, kCeilingProbe};
  UTIL_TraceLine(position, top, kTraceIgnoreMonsters, Slot(), &trace);
  float ceiling = trace.end_pos.z;
  if (Swimmer()) return UTIL_WaterSurfaceHeight(position, position.z, ceiling);
  return ceiling;
}

float CFlyerBase::FloorZ(Vec3 position) {
  TraceResult trace;
  Vec3 bottom = position - Vec3{0, 0, kFloorProbe};
  UTIL_TraceLine(position, bottom, kTraceIgnoreMonsters, Slot(), &trace);
  return trace.fraction < 1.0f ? trace.end_pos.z : bottom.z;
}

bool CFlyerBase::ProbeZ(Vec3 position, Vec3 probe, float* fraction) {
  int here = UTIL_ContentsAt(position);
  // A swimmer out of water, or a flyer in it, has no free way at all.
  if (Swimmer() != (here == kContentsWater)) {
    *fraction = 0;
    return true;
  }
  if (UTIL_ContentsAt(probe) == here) {
    *fraction = 1;
    return false;
  }
  Vec3 way = probe - position;
  float length = way.Length();
  Vec3 direction = way.Normalize();
  float low = 0;
  float high = length;
  // Halves the span until it is at most 1 unit, with low staying in the starting contents. For a
  // way of 100 with the change at 30, low ends at 29.6875 and the fraction is about 0.297.
  while (high - low > 1) {
    float middle = (low + high) * 0.5f;
    if (UTIL_ContentsAt(position + direction * middle) == here) {
      low = middle;
    } else {
      high = middle;
    }
  }
  *fraction = low / length;
  return true;
}
