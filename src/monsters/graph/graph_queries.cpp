// The questions monsters ask of the graph: their hull and node type, the nearest visible node,
// the next hop and the whole path toward a node, a route's length, and whether a door or
// breakable on a link lets them through.
#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/engine.h"
#include "entity/base_entity.h"
#include "entity/util.h"
#include "monsters/graph/graph_effects.h"
#include "monsters/graph/graph_hash.h"
#include "monsters/graph/node_graph.h"
#include "monsters/graph/route_rows.h"

namespace {

constexpr float kFarthestNearNode = 999999;  // nodes this far or farther are never nearest
constexpr float kUnreachedBelow = -0.5f;     // path distances below this are unreached
constexpr float kShorterBy = 0.001f;         // a path must be this much shorter to replace one

// Door spawn flags that the passability test reads.
constexpr int kDoorStaysOpen = 0x20;
constexpr int kDoorUseOnly = 0x100;
constexpr int kDoorNoMonsters = 0x200;
constexpr int kToggleAtTop = 0;

constexpr float kLinkBurstColour = 255;
constexpr float kLinkBurstCount = 20;

}  // namespace

int NodeGraph::HullIndex(const CBaseEntity& monster) {
  const EntityVars& vars = *monster.m_pVars;
  if (vars.movetype == MOVETYPE_FLY) return NODE_FLY_HULL;
  if (vars.mins == Vec3{-12, -12, 0}) return NODE_SMALL_HULL;
  if (vars.mins == Vec3{-16, -16, 0}) return NODE_HUMAN_HULL;
  if (vars.mins == Vec3{-32, -32, 0}) return NODE_LARGE_HULL;
  return NODE_HUMAN_HULL;
}

int NodeGraph::NodeType(const CBaseEntity& monster) {
  const EntityVars& vars = *monster.m_pVars;
  if (vars.movetype != MOVETYPE_FLY) return kNodeLand;
  return vars.waterlevel != 0 ? kNodeWater : kNodeAir;
}

int NodeGraph::NextHop(int source, int destination, int hull, int capability_class) const {
  if (source < 0 || source >= m_cNodes || hull < 0 || hull >= kHullCount || capability_class < 0 ||
      capability_class >= kCapabilityClassCount) {
    return source;
  }
  int offset = Node(source).route_offset[hull * kCapabilityClassCount + capability_class];
  int next = source;  // no route unless the row says otherwise
  WalkRouteRow(RouteData(), offset, source, m_cNodes, [&](const RouteRun& run) {
    if (destination >= run.first + run.length) return true;
    if (destination >= run.first) next = run.next_hop < 0 ? destination : run.next_hop;
    return false;
  });
  return next;
}

bool NodeGraph::LinkUsable(const GraphLink& link, int hull_bit, int capabilities) {
  if (!(link.hulls & hull_bit)) return false;
  return !link.entity ||
         IsLinkEntityPassable(link.source, link.entity, capabilities, kLinkQuerySearch);
}

void NodeGraph::GatherUsableLinks(int hull, int capabilities, UsableLinks& out) {
  int hull_bit = 1 << hull;
  out.usable.assign(m_pLinks.size(), false);
  out.first.assign(std::size_t(m_cNodes) + 1, 0);
  out.destination.clear();
  out.weight.clear();
  for (int n = 0; n < m_cNodes; ++n) {
    out.first[std::size_t(n)] = int(out.destination.size());
    const GraphNode& node = Node(n);
    for (int k = 0; k < node.link_count; ++k) {
      int index = node.first_link + k;
      const GraphLink& link = Link(index);
      if (!LinkUsable(link, hull_bit, capabilities)) continue;
      out.usable[std::size_t(index)] = true;
      out.destination.push_back(link.destination);
      out.weight.push_back(link.weight);
    }
  }
  out.first[std::size_t(m_cNodes)] = int(out.destination.size());
}

void NodeGraph::SearchFrom(int start, const UsableLinks& links, int wanted_count,
                           SearchScratch& scratch) const {
  std::vector<float>& path_distance = scratch.distance;
  std::vector<char>& wanted = scratch.wanted;
  NodePriorityQueue& queue = scratch.queue;
  path_distance.assign(std::size_t(m_cNodes), -1);
  scratch.previous.assign(std::size_t(m_cNodes), -1);
  scratch.first_hop.resize(std::size_t(m_cNodes));
  queue.Clear();
  path_distance[std::size_t(start)] = 0;
  queue.Insert(start, 0);
  while (!queue.Empty()) {
    float taken = 0;
    int current = queue.Remove(taken);
    // An entry left behind by a shorter path found later changes nothing.
    if (taken > path_distance[std::size_t(current)]) continue;
    if (wanted[std::size_t(current)]) {
      wanted[std::size_t(current)] = 0;
      if (--wanted_count == 0) break;
    }
    int end = links.first[std::size_t(current) + 1];
    for (int k = links.first[std::size_t(current)]; k < end; ++k) {
      int destination = links.destination[std::size_t(k)];
      float distance = taken + links.weight[std::size_t(k)];
      float& reached = path_distance[std::size_t(destination)];
      if (reached < kUnreachedBelow || reached - kShorterBy > distance) {
        reached = distance;
        scratch.previous[std::size_t(destination)] = current;
        // The settled node's own first hop is final.
        scratch.first_hop[std::size_t(destination)] =
            current == start ? destination : scratch.first_hop[std::size_t(current)];
        queue.Insert(destination, distance);
      }
    }
  }
}

namespace {

constexpr int kNotQueued = -1;
constexpr int kTaken = -2;
constexpr std::size_t kHeapArity = 4;

// A min-heap of nodes with their path distances, where each node's place is known so that a
// shorter path moves it up instead of queueing it again. It works in the scratch's storage.
class IndexedHeap {
 public:
  IndexedHeap(std::vector<SearchHeapEntry>& heap, std::vector<int>& position, int node_count)
      : m_position(position.data()) {
    heap.resize(std::size_t(node_count));
    m_heap = heap.data();
    std::fill(position.begin(), position.end(), kNotQueued);
  }

  bool Empty() const { return m_count == 0; }
  float TopKey() const { return m_heap[0].key; }
  bool Queued(int node) const { return m_position[node] >= 0; }
  bool Taken(int node) const { return m_position[node] == kTaken; }
  void Push(int node, float key) { Up(m_count++, {key, node}); }
  void MovedUp(int node, float key) { Up(std::size_t(m_position[node]), {key, node}); }
  int Pop() {
    int top = m_heap[0].node;
    m_position[top] = kTaken;
    if (--m_count > 0) Down(m_heap[m_count]);
    return top;
  }

 private:
  void Place(std::size_t i, SearchHeapEntry entry) {
    m_heap[i] = entry;
    m_position[entry.node] = int(i);
  }
  void Up(std::size_t i, SearchHeapEntry entry) {
    while (i > 0) {
      std::size_t parent = (i - 1) / kHeapArity;
      if (!(m_heap[parent].key > entry.key)) break;
      Place(i, m_heap[parent]);
      i = parent;
    }
    Place(i, entry);
  }
  void Down(SearchHeapEntry entry) {
    std::size_t i = 0;
    for (;;) {
      std::size_t first = i * kHeapArity + 1;
      if (first >= m_count) break;
      std::size_t best = first;
      if (first + kHeapArity <= m_count) {
        // All four children: the smaller of each pair, then of the two, without branches.
        const SearchHeapEntry* c = m_heap + first;
        std::size_t low = c[1].key < c[0].key ? 1 : 0;
        std::size_t high = c[3].key < c[2].key ? 3 : 2;
        best = first + (c[high].key < c[low].key ? high : low);
      } else {
        for (std::size_t c = first + 1; c < m_count; ++c) {
          if (m_heap[c].key < m_heap[best].key) best = c;
        }
      }
      if (!(entry.key > m_heap[best].key)) break;
      Place(i, m_heap[best]);
      i = best;
    }
    Place(i, entry);
  }

  SearchHeapEntry* m_heap = nullptr;
  int* m_position = nullptr;
  std::size_t m_count = 0;
};

}  // namespace

// Nodes are taken in order of distance. Apart from exact ties, that order does not depend on the
// queue, and an entry left behind by a shorter path changes nothing: so the results equal those
// of SearchFrom as long as no two nodes are taken at the same distance (the last one taken and
// the next in line included), and no path reaches a node already taken (which only a negative
// weight does).
bool NodeGraph::QuickSearchFrom(int start, const UsableLinks& links, int wanted_count,
                                SearchScratch& scratch) const {
  std::size_t count = std::size_t(m_cNodes);
  // Unreached nodes stand at infinity here, which spares a test on every link; callers tell
  // them by their missing previous node.
  scratch.distance.assign(count, std::numeric_limits<float>::infinity());
  scratch.previous.assign(count, -1);
  scratch.first_hop.resize(count);
  scratch.heap_position.resize(count);
  float* path_distance = scratch.distance.data();
  int* previous = scratch.previous.data();
  int* first_hop = scratch.first_hop.data();
  char* wanted = scratch.wanted.data();
  const int* first_link = links.first.data();
  const int* destinations = links.destination.data();
  const float* weights = links.weight.data();
  IndexedHeap queue(scratch.heap, scratch.heap_position, m_cNodes);
  path_distance[start] = 0;
  queue.Push(start, 0);
  float last_taken = -1;
  while (!queue.Empty()) {
    float taken = queue.TopKey();
    if (taken == last_taken) return false;
    last_taken = taken;
    int current = queue.Pop();
    if (wanted[current]) {
      wanted[current] = 0;
      if (--wanted_count == 0) return queue.Empty() || queue.TopKey() != taken;
    }
    int hop = current == start ? -1 : first_hop[current];
    for (int k = first_link[current], end = first_link[current + 1]; k < end; ++k) {
      int destination = destinations[k];
      float distance = taken + weights[k];
      float reached = path_distance[destination];
      if (reached - kShorterBy > distance) {
        if (queue.Taken(destination)) return false;
        path_distance[destination] = distance;
        previous[destination] = current;
        first_hop[destination] = hop < 0 ? destination : hop;
        if (queue.Queued(destination)) {
          queue.MovedUp(destination, distance);
        } else {
          queue.Push(destination, distance);
        }
      }
    }
  }
  return true;
}

int NodeGraph::FindShortestPath(int* path, int start, int end, int hull, int capabilities) {
  if (!IsReady()) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Graph not ready!\n");
    return 0;
  }
  if (start < 0 || start >= m_cNodes) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Can't build a path, iStart is %d!\n", start);
    return 0;
  }
  if (end < 0 || end >= m_cNodes || hull < 0 || hull >= kHullCount) return 0;
  if (start == end) {
    path[0] = start;
    path[1] = end;
    return 2;
  }

  if (m_fRoutingComplete) {
    int capability_class = CapabilityClass(capabilities);
    int count = 0;
    int current = start;
    path[count++] = start;
    while (current != end && count < kMaxPathNodes) {
      int next = NextHop(current, end, hull, capability_class);
      if (next == current) return 0;
      path[count++] = next;
      current = next;
    }
    return count;
  }

  // While the tables are being built: search, then read the path back from the end.
  GatherUsableLinks(hull, capabilities, m_usableLinks);
  m_search.wanted.assign(std::size_t(m_cNodes), 0);
  m_search.wanted[std::size_t(end)] = 1;
  SearchFrom(start, m_usableLinks, 1, m_search);
  if (m_search.distance[std::size_t(end)] < kUnreachedBelow) return 0;
  auto previous = [&](int n) { return m_search.previous[std::size_t(n)]; };
  int length = 1;
  for (int n = end; n != start && length <= m_cNodes; n = previous(n)) ++length;
  int skip = length - std::min(length, kMaxPathNodes);
  int at = end;
  for (int i = 0; i < skip; ++i) at = previous(at);
  int count = length - skip;
  for (int i = count - 1; i >= 0; --i) {
    path[i] = at;
    at = previous(at);
  }
  return count;
}

float NodeGraph::RouteLength(int start, int end, int hull, int capabilities) {
  if (start == end || start < 0 || start >= m_cNodes || end < 0 || end >= m_cNodes) return 0;
  int capability_class = CapabilityClass(capabilities);
  float total = 0;
  int current = start;
  for (int hops = 0; hops < m_cNodes; ++hops) {
    int next = NextHop(current, end, hull, capability_class);
    if (next == current) return 0;
    int link = HashSearch(current, next);
    if (link < 0) {
      g_engine.ConsoleMessage(kConsoleNotice, "HashLinks is broken from %d to %d.\n", current, end);
      return 0;
    }
    total += Link(link).weight;
    current = next;
    if (current == end) return total;
  }
  g_engine.ConsoleMessage(kConsoleNotice, "Route Failure\n");
  return 0;
}

int NodeGraph::IsLinkEntityPassable(int /*source*/, const EntityHandle& on, int capabilities,
                                    int query) {
  if (!IsReady()) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Graph not ready!\n");
    return 0;
  }
  EntitySlot* slot = on.Slot();
  if (!slot || g_engine.OffsetOfEntity(slot) == 0) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "dead path ent!\n");
    return 1;
  }
  const EntityVars* entity = &slot->vars;
  const char* class_name = Text(entity->classname);
  if (std::strcmp(class_name, "func_door") == 0 ||
      std::strcmp(class_name, "func_door_rotating") == 0) {
    CBaseEntity* door = CBaseEntity::Instance(slot);
    int flags = entity->spawnflags;
    bool held_open = door && door->GetToggleState() == kToggleAtTop && (flags & kDoorStaysOpen);
    bool opens = (capabilities & kCapabilityOpensDoors) != 0;
    if (flags & kDoorUseOnly) return opens || held_open;
    return held_open || (opens && (!(flags & kDoorNoMonsters) || query == kLinkQuerySearch));
  }
  if (std::strcmp(class_name, "func_breakable") == 0) return query == kLinkQuerySearch;
  g_engine.ConsoleMessage(kConsoleDeveloper, "Unhandled Ent in Path %s\n", class_name);
  return 0;
}

int NodeGraph::FindNearestNode(Vec3 position, const CBaseEntity& monster) {
  return FindNearestNodeOfType(position, NodeType(monster));
}

// Exact: the candidates of the wanted type are tried nearest first (lower number first among
// equals) until one can be seen from the position.
int NodeGraph::FindNearestNodeOfType(Vec3 position, int node_types) {
  if (!IsReady()) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Graph not ready!\n");
    return -1;
  }
  int slot = int(HashOfPosition(position) & (kNearestCacheSize - 1));
  if (m_cacheFilled[slot] && m_cacheTypes[slot] == node_types &&
      m_cache[slot].position == position) {
    return m_cache[slot].node;
  }

  m_nearestCandidates.clear();
  for (int n = 0; n < m_cNodes; ++n) {
    const GraphNode& node = Node(n);
    if (!(node.type & node_types)) continue;
    float distance = (position - node.search_origin).Length();
    if (distance < kFarthestNearNode) m_nearestCandidates.push_back({distance, n});
  }
  std::sort(m_nearestCandidates.begin(), m_nearestCandidates.end(),
            [](const NearestCandidate& a, const NearestCandidate& b) {
              return a.distance < b.distance || (a.distance == b.distance && a.node < b.node);
            });
  int best = -1;
  for (const NearestCandidate& candidate : m_nearestCandidates) {
    TraceResult trace;
    Vec3 target = Node(candidate.node).search_origin;
    UTIL_TraceLine(position, target, kTraceIgnoreMonsters, nullptr, &trace);
    if (trace.fraction == 1.0f) {
      best = candidate.node;
      break;
    }
  }

  m_cache[slot].position = position;
  m_cache[slot].node = std::int16_t(best);
  m_cacheFilled[slot] = true;
  m_cacheTypes[slot] = node_types;
  return best;
}

void NodeGraph::DrawNodeLinks(int node) {
  if (!IsReady()) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Graph not ready!\n");
    return;
  }
  if (node < 0 || node >= m_cNodes) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Can't show connections for node %d\n", node);
    return;
  }
  const GraphNode& shown = Node(node);
  Vec3 still;
  g_engine.ParticleEffect(&shown.origin, &still, kLinkBurstColour, kLinkBurstCount);
  if (shown.link_count == 0) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "**No Connections!\n");
  }
  for (int k = 0; k < shown.link_count; ++k) {
    const GraphNode& other = Node(NodeLink(node, k).destination);
    SendGraphLine(shown.origin + Vec3{0, 0, 8}, other.origin + Vec3{0, 0, 8});
  }
}
