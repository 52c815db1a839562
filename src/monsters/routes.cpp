// Routes: up to eight waypoints toward a goal, built from a direct move, a detour round an
// obstacle or the node graph, and shortened where a straight walk is possible.
#include "monsters/base_monster.h"
#include "monsters/graph_queries.h"

namespace {

// Builds, stores and shortens the route that Move follows. MoveToGoal records the goal and calls
// RouteRefresh, which picks the destination by goal kind. BuildRoute then tries a straight walk, a
// single detour and the node graph in that order, and SimplifyRoute removes needless corners. All
// of them rely on TestLocalMove, which walks the monster itself and puts it back. A waypoint of
// type 0 ends the route, and WAYPOINT_LAST marks the goal.
constexpr int kMaxPathCorners = 8;
constexpr float kMaxStepHeight = 64;  // a goal higher or lower than this needs the graph
constexpr float kTestStep = 16;
constexpr int kDetourRounds = 8;
constexpr int kWalkMoveTest = 2;

}  // namespace

void CBaseMonster::ClearRoute() {
  // Emptying slot 0 and pointing the index at it is enough; the later slots are not read until
  // they are written again.
  m_aWaypoints[0].type = 0;
  m_iWaypoint = 0;
  m_iMoveGoalKind = MOVEGOAL_NONE;
  m_movementActivity = ACT_IDLE;
  // A new route gets its retries back.
  Forget(MEMORY_MOVE_FAILED);
}

bool CBaseMonster::IsRouteClear() const {
  // Either sign is enough: MovementComplete resets only the goal kind and leaves the waypoints in
  // place.
  return m_aWaypoints[m_iWaypoint].type == 0 || m_iMoveGoalKind == MOVEGOAL_NONE;
}

// Flags such as WAYPOINT_LAST are not goal kinds, so the goal that NodeRoute appends yields
// MOVEGOAL_NONE.
int CBaseMonster::GoalTypeOfWaypoint(int type_bits) {
  for (int kind : {MOVEGOAL_TARGETENT, MOVEGOAL_ENEMY, MOVEGOAL_PATHCORNER, MOVEGOAL_NODE,
                   MOVEGOAL_LOCATION}) {
    if (type_bits & kind) return kind;
  }
  return MOVEGOAL_NONE;
}

// Builds the route again from the stored goal, so it can be called whenever the goal has moved or
// the old route is used up.
bool CBaseMonster::RouteRefresh() {
  m_aWaypoints[0].type = 0;
  m_iWaypoint = 0;
  switch (m_iMoveGoalKind) {
    case MOVEGOAL_TARGETENT:
      if (CBaseEntity* target = m_hTargetEnt.Get()) {
        return BuildRoute(target->m_pVars->origin, MOVEGOAL_TARGETENT, target);
      }
      return false;
    case MOVEGOAL_ENEMY:
      // The walk leads to the stored position, not to where the enemy is now. The enemy is passed
      // only so that bumping into it counts as arriving.
      return BuildRoute(m_vecEnemyLKP, MOVEGOAL_ENEMY, m_hEnemy.Get());
    case MOVEGOAL_PATHCORNER: {
      CBaseEntity* corner = GoalEntity();
      int i = 0;
      while (corner && i < kMaxPathCorners) {
        m_aWaypoints[i].location = corner->m_pVars->origin;
        m_aWaypoints[i].type = MOVEGOAL_PATHCORNER;
        corner = corner->FindTargetEntity();
        if (!corner) m_aWaypoints[i].type |= WAYPOINT_LAST;
        ++i;
      }
      // A full route has no room for an end mark.
      if (i < kRouteSize) m_aWaypoints[i].type = 0;
      return true;
    }
    case MOVEGOAL_NODE:
      return NodeRoute(m_vecMoveGoal);
    case MOVEGOAL_LOCATION:
      return BuildRoute(m_vecMoveGoal, MOVEGOAL_LOCATION, nullptr);
    default:
      return false;
  }
}

// The fields are set first because RouteRefresh reads them. Without a location the stored
// m_vecMoveGoal stays as it was.
bool CBaseMonster::MoveToGoal(int kind, int activity, float wait_time, const Vec3* location) {
  m_movementActivity = activity;
  m_flMoveWaitUntil = wait_time;
  m_iMoveGoalKind = kind;
  if (location) m_vecMoveGoal = *location;
  return RouteRefresh();
}

bool CBaseMonster::MoveToTarget(int activity, float wait_time) {
  return MoveToGoal(MOVEGOAL_TARGETENT, activity, wait_time, nullptr);
}

bool CBaseMonster::MoveToLocation(int activity, float wait_time, Vec3 location) {
  return MoveToGoal(MOVEGOAL_LOCATION, activity, wait_time, &location);
}

bool CBaseMonster::MoveToEnemy(int activity, float wait_time) {
  return MoveToGoal(MOVEGOAL_ENEMY, activity, wait_time, nullptr);
}

bool CBaseMonster::MoveToNode(int activity, float wait_time, Vec3 position) {
  return MoveToGoal(MOVEGOAL_NODE, activity, wait_time, &position);
}

bool CBaseMonster::BuildRoute(Vec3 location, int type_bits, CBaseEntity* target) {
  m_aWaypoints[0].type = 0;
  m_iWaypoint = 0;
  m_iMoveGoalKind = GoalTypeOfWaypoint(type_bits);
  // Must be in place before RouteAroundObstacle runs, as that reads the current waypoint as the
  // far end of the detour.
  m_aWaypoints[0] = {location, type_bits | WAYPOINT_LAST};
  m_aWaypoints[1].type = 0;

  float distance = 0;
  int result = TestLocalMove(m_pVars->origin, location, target, &distance);
  if (result == LOCALMOVE_VALID) return true;

  Vec3 apex;
  // When only the height is wrong, stepping aside cannot help, so that result goes straight to the
  // graph.
  if (result == LOCALMOVE_INVALID &&
      RouteAroundObstacle(m_pVars->origin, location, distance, target, &apex)) {
    m_aWaypoints[0] = {apex, type_bits | WAYPOINT_DETOUR};
    m_aWaypoints[1] = {location, type_bits | WAYPOINT_LAST};
    m_aWaypoints[2].type = 0;
  } else {
    if (!NodeRoute(location)) return false;
    // Kept so that a later refresh can aim at the same place.
    m_vecMoveGoal = location;
  }
  SimplifyRoute(target);
  return true;
}

bool CBaseMonster::NodeRoute(Vec3 goal) {
  int start = route_graph::FindNearestNode(m_pVars->origin, this);
  int end = route_graph::FindNearestNode(goal, this);
  if (start == kNoNode || end == kNoNode) return false;
  int path[kGraphPathLimit];
  int length = route_graph::FindShortestPath(path, kGraphPathLimit, start, end,
                                             route_graph::HullIndex(this), m_afCapability);
  if (length <= 0) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "No Path from %d to %d!\n", start, end);
    return false;
  }
  // With eight slots, a path of 3 nodes is followed by the goal in slot 3 and an end mark in slot
  // 4. A path of 12 keeps its first 8 nodes and no goal; AdvanceRoute refreshes the route on
  // reaching the last slot.
  int used = length < kRouteSize ? length : kRouteSize;
  for (int i = 0; i < used; ++i) {
    m_aWaypoints[i] = {route_graph::NodeOrigin(path[i]), MOVEGOAL_NODE};
  }
  if (used < kRouteSize) {
    // The goal itself follows the last node.
    m_aWaypoints[used] = {goal, WAYPOINT_LAST};
    if (used + 1 < kRouteSize) m_aWaypoints[used + 1].type = 0;
  }
  m_iWaypoint = 0;
  return true;
}

// Walks from start toward end in steps of 16 and reports whether it got there. distance_out is
// written only when a step fails, and then holds the distance covered before that step.
int CBaseMonster::TestLocalMove(Vec3 start, Vec3 end, CBaseEntity* target, float* distance_out) {
  Vec3 saved = m_pVars->origin;
  bool flies = (m_pVars->flags & (FL_FLY | FL_SWIM)) != 0;
  float yaw = UTIL_YawOfVector(end - start);
  float distance = (end - start).Length2D();
  UTIL_SetOrigin(m_pVars, start);
  if (!flies) g_engine.DropToFloor(Slot());

  // The walk really moves the entity; it is put back afterwards.
  for (float step = 0; step < distance; step += kTestStep) {
    float size = kTestStep;
    // The walk stops one unit short of the end: a distance of 40 is tested as 16, 16 and 7.
    if (step + kTestStep >= distance - 1) size = distance - step - 1;
    if (!g_engine.WalkMove(Slot(), yaw, size, kWalkMoveTest)) {
      if (distance_out) *distance_out = step;
      // Running into the target is as good as arriving, though the height is still checked below.
      if (target && g_globals->trace_hit_entity == target->Slot()) break;
      UTIL_SetOrigin(m_pVars, saved);
      return LOCALMOVE_INVALID;
    }
  }
  // Compares the height actually reached, since a walk can end on a floor above or below the goal.
  // Fliers, and targets off the ground, are let through.
  bool level = std::fabs(end.z - m_pVars->origin.z) <= kMaxStepHeight;
  bool target_in_air = target && !(target->m_pVars->flags & FL_ONGROUND);
  int result =
      (flies || target_in_air || level) ? LOCALMOVE_VALID : LOCALMOVE_INVALID_DONT_TRIANGULATE;
  UTIL_SetOrigin(m_pVars, saved);
  return result;
}

// Looks for one point that can be reached and from which the current waypoint can be reached.
// Candidates start close to the obstacle and spread outward.
bool CBaseMonster::RouteAroundObstacle(Vec3 /*start*/, Vec3 end, float distance,
                                       CBaseEntity* target, Vec3* apex) {
  float width = m_pVars->size.x;
  // Limits keep thin monsters from testing points too close together and wide ones from swinging
  // out too far.
  if (width < 24) width = 24;
  if (width > 48) width = 48;
  float height = m_pVars->size.z;
  Vec3 origin = m_pVars->origin;
  Vec3 forward = (end - origin).Normalize();
  if (forward.IsZero()) forward = {0, 0, 1};
  Vec3 side = Vec3{forward.y, -forward.x, 0}.Normalize();
  const Vec3 up{0, 0, 1};
  bool flier = m_pVars->movetype == MOVETYPE_FLY;

  // For a width of 32 and an obstacle at 64, the first points lie 96 ahead and 96 to each side,
  // and each round moves them 64 further out.
  Vec3 reach = origin + forward * (distance + width);
  Vec3 right = reach + side * (3 * width);
  Vec3 left = reach - side * (3 * width);
  Vec3 top = origin + forward * distance + up * (3 * height);
  Vec3 bottom = origin + forward * distance - up * (3 * height);
  Vec3 far = m_aWaypoints[m_iWaypoint].location;
  Vec3 side_step = side * (2 * width);
  Vec3 up_step = up * (2 * height);

  auto passes = [&](Vec3 point) {
    float ignored = 0;
    return TestLocalMove(origin, point, target, &ignored) == LOCALMOVE_VALID &&
           TestLocalMove(point, far, target, &ignored) == LOCALMOVE_VALID;
  };
  for (int round = 0; round < kDetourRounds; ++round) {
    for (Vec3 point : {right, left}) {
      if (passes(point)) {
        if (apex) *apex = point;
        return true;
      }
    }
    // Passing above or below is tried only for monsters that fly.
    if (flier) {
      for (Vec3 point : {top, bottom}) {
        if (passes(point)) {
          if (apex) *apex = point;
          return true;
        }
      }
    }
    right += side_step;
    left -= side_step;
    top += up_step;
    bottom -= up_step;
  }
  return false;
}

// The new point takes the current slot and the goal bits of the waypoint it precedes, so Move
// still treats the same entity as the target.
void CBaseMonster::InsertWaypoint(Vec3 location, int type_bits) {
  int type =
      type_bits | (m_aWaypoints[m_iWaypoint].type & ~(WAYPOINT_LAST | WAYPOINT_DONT_SIMPLIFY));
  // Shifting from the end keeps entries from being overwritten. In a full route the last waypoint
  // drops out.
  for (int i = kRouteSize - 1; i > m_iWaypoint; --i) m_aWaypoints[i] = m_aWaypoints[i - 1];
  m_aWaypoints[m_iWaypoint] = {location, type};
}

namespace {

// A detour toward a corner carries an extra bit and so may be dropped; the corner itself must be
// visited.
bool MustKeep(int type) {
  return (type & ~WAYPOINT_LAST) == MOVEGOAL_PATHCORNER || (type & WAYPOINT_DONT_SIMPLIFY);
}

}  // namespace

void CBaseMonster::SimplifyRoute(CBaseEntity* target) {
  int count = 0;
  for (int i = m_iWaypoint; i < kRouteSize; ++i) {
    if (m_aWaypoints[i].type == 0) break;
    ++count;
    if (m_aWaypoints[i].type & WAYPOINT_LAST) break;
  }
  // A single waypoint has nothing to skip.
  if (count < 2) return;

  // One waypoint can turn into two, so the result may be longer than a route can hold.
  RouteWaypoint output[2 * kRouteSize];
  int out = 0;
  Vec3 start = m_pVars->origin;
  float ignored = 0;
  auto clear = [&](Vec3 from, Vec3 to) {
    return TestLocalMove(from, to, target, &ignored) == LOCALMOVE_VALID;
  };
  for (int i = m_iWaypoint; i < m_iWaypoint + count - 1; ++i) {
    const RouteWaypoint& here = m_aWaypoints[i];
    const RouteWaypoint& next = m_aWaypoints[i + 1];
    // The cheapest outcome comes first: drop the waypoint, cut the corner with one midpoint, cut
    // it with two, or keep it.
    if (MustKeep(here.type)) {
      output[out++] = here;
    } else if (clear(start, next.location)) {
      continue;  // dropped: the start stays where it was
    } else {
      // For a start at 0,0, a corner at 100,0 and a next point at 100,100, half is 50,0 and mid is
      // 100,50.
      Vec3 mid = (next.location + here.location) * 0.5f;
      Vec3 half = (here.location + start) * 0.5f;
      int type = (here.type & ~(WAYPOINT_LAST | WAYPOINT_DONT_SIMPLIFY)) | WAYPOINT_DETOUR;
      if (clear(start, mid)) {
        output[out++] = {mid, type};
      } else if (clear(half, mid)) {
        output[out++] = {half, type};
        output[out++] = {mid, type};
      } else {
        output[out++] = here;
      }
    }
    // The next test starts from the last point kept, which is where the monster will really be.
    start = output[out - 1].location;
  }
  // The final waypoint is outside the loop and goes in unchanged, with its end flag.
  output[out++] = m_aWaypoints[m_iWaypoint + count - 1];

  // Points beyond the route's size are cut off, possibly with the goal; the refresh at the last
  // slot finds the rest of the way.
  int copied = out < kRouteSize ? out : kRouteSize;
  for (int i = 0; i < copied; ++i) m_aWaypoints[i] = output[i];
  m_iWaypoint = 0;
  if (copied < kRouteSize) m_aWaypoints[copied].type = 0;
}
