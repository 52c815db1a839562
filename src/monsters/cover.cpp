// Places to go: hint nodes, cover from a threat among the graph's nodes or a few steps aside,
// and the nearest node from which a threat can be reached.
#include "monsters/base_monster.h"
#include "monsters/graph_queries.h"

namespace {

constexpr float kDefaultCoverRadius = 784;
constexpr float kSideStep = 48;
constexpr int kSideSteps = 5;

// Maximum 0 means the default radius; the minimum is at most half the maximum.
void LimitRange(float& minimum, float& maximum) {
  // The default must be filled in first, since the minimum is limited against it: a minimum of 500
  // with maximum 0 becomes 392 of 784.
  if (maximum == 0) maximum = kDefaultCoverRadius;
  if (minimum > maximum / 2) minimum = maximum / 2;
}

// With ignore_glass set, a window does not count as an obstacle, so a spot behind glass is not
// taken for cover.
bool LineBlocked(Vec3 from, Vec3 to, bool ignore_glass, EntitySlot* ignore) {
  TraceResult trace;
  if (ignore_glass) {
    UTIL_TraceLineGlass(from, to, kTraceIgnoreMonsters, kTraceIgnoreGlass, ignore, &trace);
  } else {
    UTIL_TraceLine(from, to, kTraceIgnoreMonsters, ignore, &trace);
  }
  return trace.fraction != 1.0f;
}

float PathLength(int from, int to, CBaseMonster* monster) {
  return route_graph::RouteLength(from, to, route_graph::HullIndex(monster),
                                  monster->m_afCapability);
}

// The monster's nearest node for a search named `search` (as its notices name it), or kNoNode
// with the notice when the graph or the node is missing.
int SearchStartNode(CBaseMonster* monster, const char* search, const char* reported_as) {
  if (!route_graph::Ready()) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Graph not ready for %s!\n", reported_as);
    return kNoNode;
  }
  int node = route_graph::FindNearestNode(monster->m_pVars->origin, monster);
  if (node == kNoNode) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "%s() - %s has no nearest node!\n", search,
                            monster->ClassName());
  }
  return node;
}

// Visits every node once, starting at the shared cover cursor and moving it past each node
// visited, until the visit says stop; whether it did.
template <typename Visit>
bool VisitFromCoverCursor(Visit visit) {
  int count = route_graph::NodeCount();
  int& cursor = route_graph::CoverCursor();
  // A stored cursor may not fit the current graph. With no nodes the loop below does not run, so
  // the modulo never sees a count of 0.
  if (cursor < 0 || cursor >= count) cursor = 0;
  // Copied because the cursor moves during the loop. With 5 nodes and a start at 3, the order is
  // 3, 4, 0, 1, 2.
  int first = cursor;
  for (int visited = 0; visited < count; ++visited) {
    int node = (first + visited) % count;
    // Moved before the visit, so after a success the next search, by whichever monster, starts at
    // the following node and monsters do not all pick the same one.
    cursor = (node + 1) % count;
    if (visit(node)) return true;
  }
  return false;
}

}  // namespace

int CBaseMonster::find_hintnode() {
  if (!route_graph::Ready()) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "find_hintnode: graph not ready!\n");
    return kNoNode;
  }
  int count = route_graph::NodeCount();
  int& cursor = route_graph::HintCursor();
  if (cursor < 0 || cursor >= count) cursor = 0;
  Vec3 eyes = m_pVars->origin + m_pVars->view_ofs;
  for (int visited = 0; visited < count; ++visited) {
    // Unlike the cover search, the cursor stays still during this loop and is changed only at the
    // end.
    int node = (cursor + visited) % count;
    std::int16_t hint = route_graph::NodeHintType(node);
    if (!hint || !IsValidHintType(hint)) continue;
    int activity = route_graph::NodeHintActivity(node);
    // Activity 0 asks for no animation; otherwise the model must have the one the hint names.
    if (activity != 0 && !HasActivity(activity)) continue;
    if (LineBlocked(eyes, route_graph::NodeOrigin(node) + m_pVars->view_ofs, true, Slot())) {
      continue;
    }
    // May equal the node count after the last node; the range check at the next call turns that
    // into 0.
    cursor = node + 1;
    return node;
  }
  cursor = 0;
  return kNoNode;
}

bool CBaseMonster::FindCover(Vec3 threat, Vec3 view_offset, float minimum, float maximum) {
  LimitRange(minimum, maximum);
  int my_node = SearchStartNode(this, "FindCover", "findcover");
  if (my_node == kNoNode) return false;
  int threat_node = route_graph::FindNearestNode(threat, this);
  // Without a node of its own the threat shares the monster's, which makes the route comparison
  // below pass for every node.
  if (threat_node == kNoNode) threat_node = my_node;
  Vec3 looker = threat + view_offset;
  return VisitFromCoverCursor([&](int node) {
    Vec3 spot = route_graph::NodeOrigin(node);
    float distance = (m_pVars->origin - spot).Length();
    // Measured from the monster, in a straight line; the minimum itself is accepted, the maximum
    // is not.
    if (distance < minimum || distance >= maximum) return false;
    if (!LineBlocked(spot + view_offset, looker, true, nullptr)) return false;
    // Rejects nodes the threat could reach by a shorter route than the monster; equal lengths are
    // accepted.
    bool nearer_to_me = my_node == threat_node ||
                        PathLength(my_node, node, this) <= PathLength(threat_node, node, this);
    // MoveToLocation comes last because it starts the move. If it fails, the search goes on with
    // the next node, so true means the monster is already on its way.
    return nearer_to_me && IsValidCover(spot) && MoveToLocation(ACT_RUN, 0, spot);
  });
}

// Takes the first node in cursor order that can be reached and has a clear line to the threat. The
// distance limits are measured from the threat, not from the monster.
bool CBaseMonster::BuildNearestRoute(Vec3 threat, Vec3 view_offset, float minimum, float maximum) {
  LimitRange(minimum, maximum);
  int my_node = SearchStartNode(this, "BuildNearestRoute", "BuildNearestRoute");
  if (my_node == kNoNode) return false;
  int hull = route_graph::HullIndex(this);
  return VisitFromCoverCursor([&](int node) {
    if (route_graph::NextNodeInRoute(my_node, node, hull, m_afCapability) == my_node) {
      return false;  // not reachable
    }
    Vec3 spot = route_graph::NodeOrigin(node);
    float distance = (threat - spot).Length();
    if (distance <= minimum || distance >= maximum) return false;
    // The opposite of the test in FindCover: a blocked line rules the node out, and here glass
    // blocks as well.
    if (LineBlocked(spot + m_pVars->view_ofs, threat + view_offset, false, nullptr)) return false;
    if (!BuildRoute(spot, MOVEGOAL_LOCATION, nullptr)) return false;
    // Set only once the route exists, so a failed attempt leaves the old goal in place.
    m_vecMoveGoal = spot;
    return true;
  });
}

bool CBaseMonster::FindSideCover(Vec3 threat, Vec3 threat_view_offset) {
  UTIL_ComputeBasisVectors(m_pVars->angles);
  Vec3 step = g_globals->right * kSideStep;
  // Flattened so that a tilted monster still looks for spots at its own height.
  step.z = 0;
  Vec3 left = m_pVars->origin;
  Vec3 right = m_pVars->origin;
  Vec3 looker = threat + threat_view_offset;
  // Tries 48, 96, 144, 192 and 240 units to each side, nearest first and left before right.
  for (int i = 0; i < kSideSteps; ++i) {
    left -= step;
    right += step;
    for (Vec3 point : {left, right}) {
      float ignored = 0;
      // The checks run in order: hidden from the threat, accepted as cover, reachable in a
      // straight walk. Only then does MoveToLocation commit the monster.
      if (LineBlocked(point + m_pVars->view_ofs, looker, true, Slot()) && IsValidCover(point) &&
          TestLocalMove(m_pVars->origin, point, nullptr, &ignored) == LOCALMOVE_VALID &&
          MoveToLocation(ACT_RUN, 0, point)) {
        return true;
      }
    }
  }
  return false;
}
