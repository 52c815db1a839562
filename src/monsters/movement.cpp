// Following a route: steps of at most 16 units, waiting for moving blockers, detours round
// obstacles, doors opened on the way, and arrival.
#include "engine/entries.h"
#include "monsters/base_monster.h"
#include "monsters/graph_queries.h"

namespace {

// Walks a monster along the waypoints in m_aWaypoints. Move tests the way ahead, waits or looks
// for a detour when blocked, advances the route and leaves the stepping to ExecuteMove.
// AdvanceRoute moves on to the next waypoint or calls MovementComplete, which sets m_iMoveGoalKind
// to MOVEGOAL_NONE; Move sees that and clears the route. Pauses for blockers, retries and doors
// share m_flMoveWaitFinished, a time before which Move takes no step.
constexpr float kLookAhead = 200;
constexpr float kMoveStep = 16;
constexpr float kBlockerWaitGap = 3;  // seconds since the last wait before waiting again
constexpr float kRetryWindow = 0.2f;  // a second failure this soon gives up
constexpr float kRetryPause = 0.1f;
constexpr float kArrivalTime = 0.2f;  // seconds of travel from the last waypoint
constexpr int kStepNormal = 0;

}  // namespace

void CBaseMonster::Move(float interval) {
  // An empty route is rebuilt only while a goal kind is still set; the task fails when there is
  // neither route nor goal.
  if (IsRouteClear() && (m_iMoveGoalKind == MOVEGOAL_NONE || !RouteRefresh())) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Tried to move with no route!\n");
    TaskFail();
    return;
  }
  float now = g_globals->time;
  if (m_flMoveWaitFinished > now) return;

  const RouteWaypoint& waypoint = m_aWaypoints[m_iWaypoint];
  Vec3 direction = (waypoint.location - m_pVars->origin).Normalize();
  float distance = (waypoint.location - m_pVars->origin).Length2D();
  SetIdealYawToward(waypoint.location);
  ChangeYaw(m_pVars->yaw_speed);
  float look_ahead = distance < kLookAhead ? distance : kLookAhead;

  // Touching the entity being walked to must not count as being blocked, so it is passed to the
  // test.
  CBaseEntity* target = nullptr;
  int kind = GoalTypeOfWaypoint(waypoint.type);
  if (kind == MOVEGOAL_ENEMY) {
    target = m_hEnemy.Get();
  } else if (kind == MOVEGOAL_TARGETENT) {
    target = m_hTargetEnt.Get();
  }

  float blocked_at = 0;
  if (TestLocalMove(m_pVars->origin, m_pVars->origin + direction * look_ahead, target,
                    &blocked_at) != LOCALMOVE_VALID) {
    StopMoving();
    CBaseEntity* blocker = CBaseEntity::Instance(g_globals->trace_hit_entity);
    if (blocker) HandleBlocked(Slot(), blocker->Slot());

    // m_flMoveWaitUntil is a duration in seconds, the wait_time given to MoveToGoal, while
    // m_flMoveWaitFinished is a point in time.
    if (blocker && m_flMoveWaitUntil > 0 && blocker->IsMoving() && !blocker->IsPlayer() &&
        now - m_flMoveWaitFinished > kBlockerWaitGap) {
      // Ground speed is in units per second, so this waits only for a blocker less than one second
      // of travel away; otherwise the walk goes on.
      if (blocked_at < m_flGroundSpeed) {
        m_flMoveWaitFinished = now + m_flMoveWaitUntil;
        return;
      }
    } else {
      Vec3 apex;
      if (RouteAroundObstacle(m_pVars->origin, waypoint.location, blocked_at, target, &apex)) {
        InsertWaypoint(apex, WAYPOINT_DETOUR);
        SimplifyRoute(target);
      } else {
        StopMoving();
        if (m_flMoveWaitUntil > 0 && !HasMemory(MEMORY_MOVE_FAILED)) {
          RouteRefresh();
          if (IsRouteClear()) {
            TaskFail();
          } else {
            // This must read the old end of the wait before the next line replaces it. With a
            // pause ending at 10.1, a failure at 10.15 sets the memory bit, and the next failure
            // to find a detour fails the task.
            if (now - m_flMoveWaitFinished < kRetryWindow) Remember(MEMORY_MOVE_FAILED);
            m_flMoveWaitFinished = now + kRetryPause;
          }
        } else {
          TaskFail();
          g_engine.ConsoleMessage(kConsoleDeveloper, "%s Failed to move (%d)!\n", ClassName(),
                                  HasMemory(MEMORY_MOVE_FAILED) ? 1 : 0);
        }
        return;
      }
    }
  }

  if (WaypointReached(distance)) AdvanceRoute(distance);
  if (m_flMoveWaitFinished > now) {  // a door is opening
    StopMoving();
    return;
  }
  // Keeps one long interval from overshooting: with 10 units ahead at speed 100, an interval of
  // 0.2 is cut to 0.1.
  if (m_flGroundSpeed > 0 && interval * m_flGroundSpeed > look_ahead) {
    interval = look_ahead / m_flGroundSpeed;
  }
  ExecuteMove(target, direction, interval);
  // Arrival is acted on only after the last step has been made.
  if (m_iMoveGoalKind == MOVEGOAL_NONE) {
    StopMoving();
    ClearRoute();
  }
}

void CBaseMonster::ExecuteMove(CBaseEntity* /*target*/, Vec3 /*direction*/, float interval) {
  if (m_IdealActivity != m_movementActivity) m_IdealActivity = m_movementActivity;
  float total = m_flGroundSpeed * m_pVars->framerate * interval;
  // A total of 40 is walked as 16, 16 and 8. The small threshold ends the loop when only rounding
  // error is left.
  while (total > 0.001f) {
    float step = total < kMoveStep ? total : kMoveStep;
    UTIL_StepTowardGoal(Slot(), m_aWaypoints[m_iWaypoint].location, step, kStepNormal);
    total -= step;
  }
}

void CBaseMonster::AdvanceRoute(float distance) {
  // The last slot has no successor, so the route is built again from the present position.
  if (m_iWaypoint == kRouteSize - 1) {
    if (!RouteRefresh()) g_engine.ConsoleMessage(kConsoleDeveloper, "Can't Refresh Route!!\n");
    return;
  }
  const RouteWaypoint& here = m_aWaypoints[m_iWaypoint];
  if (here.type & WAYPOINT_LAST) {
    // At speed 100 the monster must be within 20 units. Until then the index stays and a later
    // call tests again.
    if (distance < m_flGroundSpeed * kArrivalTime) MovementComplete();
    return;
  }
  // A detour keeps its extra bit and does not match, so only a real corner moves the goal entity
  // on. RouteRefresh then starts from the corner ahead.
  if ((here.type & ~(WAYPOINT_LAST | WAYPOINT_DONT_SIMPLIFY)) == MOVEGOAL_PATHCORNER) {
    if (CBaseEntity* corner = GoalEntity()) SetGoalEntity(corner->FindTargetEntity());
  }
  const RouteWaypoint& next = m_aWaypoints[m_iWaypoint + 1];
  if ((here.type & MOVEGOAL_NODE) && (next.type & MOVEGOAL_NODE)) {
    // A door on the link between the two nodes is opened on the way; no link, no door.
    int from = route_graph::FindNearestNode(here.location, this);
    int to = route_graph::FindNearestNode(next.location, this);
    int link = from != kNoNode && to != kNoNode ? route_graph::FindLink(from, to) : -1;
    if (link >= 0) {
      CBaseEntity* door = route_graph::LinkEntity(link);
      if (door && route_graph::IsLinkEntityPassable(this, link)) {
        m_flMoveWaitFinished = OpenDoorAndWait(door);
      }
    }
  }
  // The index advances even when a door is opening, so the walk resumes toward the far side after
  // the wait.
  ++m_iWaypoint;
}

float CBaseMonster::OpenDoorAndWait(CBaseEntity* door) {
  float now = g_globals->time;
  if (!door) return now;
  door->Use(this, this, USE_TYPE_ON, 0);
  // The time left until the door's next think, on the door's own clock, is taken as its travel
  // time.
  float travel = door->m_pVars->nextthink - door->m_pVars->ltime;
  if (door->m_pVars->targetname) {
    // Linked doors open together.
    const char* name = Text(door->m_pVars->targetname);
    for (CBaseEntity* other = UTIL_NextEntityByName(nullptr, name); other;
         other = UTIL_NextEntityByName(other, name)) {
      if (other != door) other->Use(this, this, USE_TYPE_ON, 0);
    }
  }
  return now + travel;
}

void CBaseMonster::MovementComplete() {
  // A task still in its first states has finished only its movement half; one that was waiting for
  // the movement alone is now complete.
  switch (m_iTaskStatus) {
    case TASKSTATUS_NEW:
    case TASKSTATUS_RUNNING:
      m_iTaskStatus = TASKSTATUS_RUNNING_TASK;
      break;
    case TASKSTATUS_RUNNING_MOVEMENT:
      TaskComplete();
      break;
    case TASKSTATUS_RUNNING_TASK:
      g_engine.ConsoleMessage(kConsoleLevelData, "Movement completed twice!\n");
      break;
    default:
      break;
  }
  m_iMoveGoalKind = MOVEGOAL_NONE;
}
