/*
 * Moves an entity by giving it a constant velocity and a think at the arrival time, then snapping
 * it to the exact target when that think runs. LinearMove and AngularMove store the target; their
 * Done partners read it back, zero the velocity and call the move-done member. Set that member
 * before starting a move, because a move with no distance or no finite time ends inside the call.
 * Both kinds share one think and one nextthink, so starting one while the other runs replaces its
 * arrival.
 */
#include "entity/base_toggle.h"

#include <cmath>

#include "entity/util.h"

void CBaseToggle::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "lip", m_flLip)) return;
  if (TakeKey(key, "wait", m_flWait)) return;
  if (TakeKey(key, "master", m_sMaster)) return;
  if (TakeKey(key, "distance", m_flMoveDistance)) return;
  CBaseDelay::KeyValue(key);
}

void CBaseToggle::LinearMove(Vec3 destination, float speed) {
  m_vecFinalDest = destination;
  if (destination == m_pVars->origin) {
    LinearMoveDone();
    return;
  }
  Vec3 delta = destination - m_pVars->origin;
  // For example, 100 units at speed 50 take 2 seconds, and delta / 2 gives a velocity of 50 along
  // the path. A zero speed makes the time infinite, which the next test catches before anything is
  // scheduled.
  float travel_time = delta.Length() / speed;
  if (!std::isfinite(travel_time)) {
    // A move that cannot be timed (no speed at all) arrives at once.
    LinearMoveDone();
    return;
  }
  m_pVars->nextthink = m_pVars->ltime + travel_time;
  SetThink<&CBaseToggle::LinearMoveDone>();
  m_pVars->velocity = delta / travel_time;
}

void CBaseToggle::LinearMoveDone() {
  UTIL_SetOrigin(m_pVars, m_vecFinalDest);
  m_pVars->velocity = Vec3{};
  m_pVars->nextthink = -1;
  // Called last so that the member may start the next move: the velocity and nextthink it sets are
  // not overwritten here.
  if (m_pfnCallWhenMoveDone) m_pfnCallWhenMoveDone(this);
}

void CBaseToggle::AngularMove(Vec3 destination, float speed) {
  m_vecFinalAngle = destination;
  if (destination == m_pVars->angles) {
    AngularMoveDone();
    return;
  }
  Vec3 delta = destination - m_pVars->angles;
  float travel_time = delta.Length() / speed;
  if (!std::isfinite(travel_time)) {
    // A move that cannot be timed (no speed at all) arrives at once.
    AngularMoveDone();
    return;
  }
  m_pVars->nextthink = m_pVars->ltime + travel_time;
  SetThink<&CBaseToggle::AngularMoveDone>();
  m_pVars->avelocity = delta / travel_time;
}

void CBaseToggle::AngularMoveDone() {
  m_pVars->angles = m_vecFinalAngle;
  m_pVars->avelocity = Vec3{};
  m_pVars->nextthink = -1;
  if (m_pfnCallWhenMoveDone) m_pfnCallWhenMoveDone(this);
}

void CBaseToggle::AxisDir(EntityVars* vars) {
  // Z wins when both flags are set, and y is the axis when neither is. AxisDelta tests in the same
  // order, so the two agree.
  if (vars->spawnflags & SF_MOVE_AXIS_Z) {
    vars->movedir = Vec3{0, 0, 1};
  } else if (vars->spawnflags & SF_MOVE_AXIS_X) {
    vars->movedir = Vec3{1, 0, 0};
  } else {
    vars->movedir = Vec3{0, 1, 0};
  }
}

float CBaseToggle::AxisDelta(int spawnflags, Vec3 a, Vec3 b) {
  if (spawnflags & SF_MOVE_AXIS_Z) return a.z - b.z;
  if (spawnflags & SF_MOVE_AXIS_X) return a.x - b.x;
  return a.y - b.y;
}

void SetMoveDirFromAngles(EntityVars* vars) {
  if (vars->angles == Vec3{0, -1, 0}) {
    vars->movedir = Vec3{0, 0, 1};
  } else if (vars->angles == Vec3{0, -2, 0}) {
    vars->movedir = Vec3{0, 0, -1};
  } else {
    UTIL_ComputeBasisVectors(vars->angles);
    vars->movedir = g_globals->forward;
  }
  vars->angles = Vec3{};
}

EXPORT_THINK(CBaseToggle, LinearMoveDone)
EXPORT_THINK(CBaseToggle, AngularMoveDone)
