// The questions monsters ask of the graph: their hull and node type, the nearest visible node,
// the next hop and the whole path toward a node, a route's length, and whether a door or
// breakable on a link lets them through.
#include <algorithm>
#include <bit>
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
  out.arcs.clear();
  out.widest = 0;
  for (int n = 0; n < m_cNodes; ++n) {
    out.first[std::size_t(n)] = int(out.arcs.size());
    const GraphNode& node = Node(n);
    for (int k = 0; k < node.link_count; ++k) {
      int index = node.first_link + k;
      const GraphLink& link = Link(index);
      if (!LinkUsable(link, hull_bit, capabilities)) continue;
      out.usable[std::size_t(index)] = true;
      out.arcs.push_back({link.destination, link.weight});
      out.widest = std::max(out.widest, link.weight);
    }
  }
  out.first[std::size_t(m_cNodes)] = int(out.arcs.size());
}

void NodeGraph::SearchFrom(int start, const UsableLinks& links, int wanted_count,
                           SearchScratch& scratch) const {
  std::vector<float>& path_distance = scratch.distance;
  std::vector<char>& wanted = scratch.wanted;
  NodePriorityQueue& queue = scratch.queue;
  path_distance.assign(std::size_t(m_cNodes), -1);
  scratch.previous.assign(std::size_t(m_cNodes), -1);
  scratch.settled.clear();
  queue.Clear();
  path_distance[std::size_t(start)] = 0;
  queue.Insert(start, 0);
  while (!queue.Empty()) {
    float taken = 0;
    int current = queue.Remove(taken);
    // An entry left behind by a shorter path found later changes nothing.
    if (taken > path_distance[std::size_t(current)]) continue;
    scratch.settled.push_back(current);
    if (wanted[std::size_t(current)]) {
      wanted[std::size_t(current)] = 0;
      if (--wanted_count == 0) break;
    }
    int end = links.first[std::size_t(current) + 1];
    for (int k = links.first[std::size_t(current)]; k < end; ++k) {
      int destination = links.arcs[std::size_t(k)].destination;
      float distance = taken + links.arcs[std::size_t(k)].weight;
      float& reached = path_distance[std::size_t(destination)];
      if (reached < kUnreachedBelow || reached - kShorterBy > distance) {
        reached = distance;
        scratch.previous[std::size_t(destination)] = current;
        queue.Insert(destination, distance);
      }
    }
  }
}

namespace {

constexpr float kBucketsPerWidestLink = 128;
constexpr std::size_t kBucketCount = 256;  // a power of two, over kBucketsPerWidestLink + 2
constexpr std::size_t kBucketWords = kBucketCount / 64;

// A queue of nodes by path distance in buckets of one width, as many as the widest link spans:
// a search queues no node farther than that beyond the last one taken, so the buckets are used
// round in turn. Each bucket is a list threaded through its nodes, and each node is queued once;
// a shorter path moves it to its new bucket. A node's key is its path distance, which the
// search keeps. The lowest is found by looking through the first bucket that holds any, which
// a bit of each bucket points to.
class BucketQueue {
 public:
  BucketQueue(std::vector<int>& heads, std::vector<int>& links, const float* keys,
              std::size_t nodes, float widest_link)
      : m_keys(keys) {
    heads.assign(kBucketCount, -1);
    links.resize(2 * nodes);
    m_heads = heads.data();
    m_next = links.data();
    m_previous = links.data() + nodes;
    // Without a usable width every node shares the first bucket, which is slow but sound.
    float scale = kBucketsPerWidestLink / widest_link;
    m_scale = widest_link > 0 && scale < std::numeric_limits<float>::max() ? scale : 0;
  }

  bool Empty() const { return m_count == 0; }
  // Queues the node at key, or moves it from its old key (infinite when it is not queued). The
  // node's key reads as the new one from before the next Pop.
  void Lower(int node, float old_key, float key) {
    std::size_t to = Slot(key);
    if (old_key != std::numeric_limits<float>::infinity()) {
      std::size_t from = Slot(old_key);
      if (from == to) return;
      Unlink(node, from);
    }
    int head = m_heads[to];
    m_next[node] = head;
    m_previous[node] = -1;
    if (head >= 0) m_previous[head] = node;
    m_heads[to] = node;
    m_occupied[to / 64] |= std::uint64_t(1) << (to % 64);
    ++m_count;
  }
  // The node of lowest key, removed.
  int Pop(float& key) {
    std::size_t slot = m_cursor % kBucketCount;
    std::size_t word = slot / 64;
    std::uint64_t bits = m_occupied[word] & (~std::uint64_t(0) << (slot % 64));
    while (bits == 0) {
      word = (word + 1) % kBucketWords;
      bits = m_occupied[word];
    }
    std::size_t found = word * 64 + std::size_t(std::countr_zero(bits));
    m_cursor += (found - slot) % kBucketCount;
    int best = m_heads[found];
    float best_key = m_keys[best];
    for (int n = m_next[best]; n >= 0; n = m_next[n]) {
      if (m_keys[n] < best_key) {
        best = n;
        best_key = m_keys[n];
      }
    }
    Unlink(best, found);
    key = best_key;
    return best;
  }
  // Whether a node is queued at exactly this key.
  bool Holds(float key) const {
    for (int n = m_heads[Slot(key)]; n >= 0; n = m_next[n]) {
      if (m_keys[n] == key) return true;
    }
    return false;
  }

 private:
  std::size_t Slot(float key) const { return std::size_t(key * m_scale) % kBucketCount; }
  void Unlink(int node, std::size_t bucket) {
    int next = m_next[node];
    int previous = m_previous[node];
    if (previous >= 0) {
      m_next[previous] = next;
    } else {
      m_heads[bucket] = next;
      if (next < 0) m_occupied[bucket / 64] &= ~(std::uint64_t(1) << (bucket % 64));
    }
    if (next >= 0) m_previous[next] = previous;
    --m_count;
  }

  const float* m_keys = nullptr;  // by node
  int* m_heads = nullptr;         // by bucket: its first node, or -1
  int* m_next = nullptr;          // by node: the next in its bucket, or -1
  int* m_previous = nullptr;      // by node: the one before it in its bucket, or -1
  float m_scale = 0;              // buckets per unit of distance
  std::uint64_t m_occupied[kBucketWords] = {};
  std::size_t m_cursor = 0;
  std::size_t m_count = 0;
};

}  // namespace

// Nodes are taken in order of distance. Apart from exact ties, that order does not depend on the
// queue, and an entry left behind by a shorter path changes nothing: so the results equal those
// of SearchFrom as long as the order among nodes taken at one distance changes nothing. It does
// not when no two of them lead to one node that is not nearer: a link's path is never shorter
// than the node it leaves, so nearer nodes keep theirs, and each of the tied nodes changes only
// its own links' ends (one of them may bring a node to the tied distance, so those count too).
// With the search's last node the tie is not looked into: the next in line must then lie
// farther. With no negative weight, no path through a node taken later is
// shorter than a taken node's own, so taken nodes need no mark.
bool NodeGraph::QuickSearchFrom(int start, const UsableLinks& links, int wanted_count,
                                SearchScratch& scratch) const {
  std::size_t count = std::size_t(m_cNodes);
  // Unreached nodes stand at infinity here, which spares a test on every link; callers tell
  // them by their missing previous node.
  scratch.distance.assign(count, std::numeric_limits<float>::infinity());
  scratch.previous.assign(count, -1);
  scratch.settled.clear();
  float* path_distance = scratch.distance.data();
  int* previous = scratch.previous.data();
  char* wanted = scratch.wanted.data();
  const int* first_link = links.first.data();
  const UsableArc* arcs = links.arcs.data();
  BucketQueue queue(scratch.bucket_heads, scratch.bucket_links, path_distance, count, links.widest);
  path_distance[start] = 0;
  queue.Lower(start, std::numeric_limits<float>::infinity(), 0);
  // Where the nodes taken at the last distance start among those taken.
  std::size_t tied_from = 0;
  float last_taken = -1;
  auto lead_apart = [&](int a, int b, float taken) {
    for (int i = first_link[a]; i < first_link[a + 1]; ++i) {
      int end = arcs[i].destination;
      if (path_distance[end] < taken) continue;
      for (int k = first_link[b]; k < first_link[b + 1]; ++k) {
        if (arcs[k].destination == end) return false;
      }
    }
    return true;
  };
  while (!queue.Empty()) {
    float taken = 0;
    int current = queue.Pop(taken);
    if (taken == last_taken) {
      for (std::size_t i = tied_from; i < scratch.settled.size(); ++i) {
        if (!lead_apart(scratch.settled[i], current, taken)) return false;
      }
    } else {
      tied_from = scratch.settled.size();
    }
    last_taken = taken;
    scratch.settled.push_back(current);
    if (wanted[current]) {
      wanted[current] = 0;
      if (--wanted_count == 0) return !queue.Holds(taken);
    }
    for (const UsableArc *arc = arcs + first_link[current], *end = arcs + first_link[current + 1];
         arc < end; ++arc) {
      float distance = taken + arc->weight;
      float& reached = path_distance[arc->destination];
      if (reached - kShorterBy > distance) {
        queue.Lower(arc->destination, reached, distance);
        reached = distance;
        previous[arc->destination] = current;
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
