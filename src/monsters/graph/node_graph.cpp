/*
 * Keeps the graph's storage and life cycle, the hash from node pairs to links, and the ties
 * between links and the entities standing on them. Node entities fill the area from AllocateNodes
 * through CollectNode; InstallLinks then gives each node its range of links, and MarkBuilt opens
 * the graph to queries. A graph whose links name entities by model needs SetGraphPointers instead
 * before IsReady holds. The hash steps must be set before the first HashInsert and stay unchanged
 * while the table is in use.
 */
#include "monsters/graph/node_graph.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/engine.h"
#include "entity/base_entity.h"
#include "entity/graph_links.h"
#include "monsters/graph/graph_hash.h"

NodeGraph g_nodeGraph;

namespace {

// 1 and then every prime up to 1039: the candidates for hash probe steps.
constexpr int kLargestStepPrime = 1039;
// Computed at compile time. A count other than 176 yields an all-zero table, which the assertion
// below rejects.
constexpr auto kStepPrimes = [] {
  std::array<int, 176> table{};
  int count = 0;
  table[count++] = 1;
  for (int n = 2; n <= kLargestStepPrime; ++n) {
    bool prime = true;
    for (int d = 2; d * d <= n; ++d) {
      if (n % d == 0) {
        prime = false;
        break;
      }
    }
    if (prime) table[count++] = n;
  }
  return count == int(table.size()) ? table : std::array<int, 176>{};
}();
static_assert(kStepPrimes[175] == kLargestStepPrime, "the step table holds 176 numbers");

}  // namespace

void NodeGraph::ClearGraph() {
  m_fGraphPresent = 0;
  m_fGraphPointersSet = 0;
  m_fRoutingComplete = 0;
  m_pNodes.Reset();
  m_pLinks.Reset();
  m_pRouteData.Reset();
  m_pNodeOrder.Reset();
  m_pHash.Reset();
  m_cNodes = 0;
  m_iHintCursor = 0;
  m_iCoverCursor = 0;
}

int NodeGraph::AllocateNodes() {
  if (!m_pNodes.Allocate(MAX_NODES)) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "**ERROR**\nCouldn't malloc %d nodes!\n", m_cNodes);
    return 0;
  }
  return 1;
}

GraphNode* NodeGraph::CollectNode() {
  // Goes by the array's size rather than MAX_NODES, so an area that was never allocated or was
  // reset gives null.
  if (m_cNodes >= int(m_pNodes.size())) return nullptr;
  return &m_pNodes[std::size_t(m_cNodes++)];
}

// Open addressing with a step per key: the hash divided by 16 picks the first slot and its
// remainder the step. With hash 1000 and size 37, 62 % 37 starts at slot 25 and uses
// m_hashSteps[8]. A full table drops the link.
void NodeGraph::HashInsert(int source, int destination, int link) {
  int size = int(m_pHash.size());
  if (size == 0) return;
  std::uint32_t hash = HashOfPair(source, destination);
  int slot = int((hash / kHashStepCount) % std::uint32_t(size));
  int step = m_hashSteps[hash % kHashStepCount];
  for (int probe = 0; probe < size; ++probe) {
    if (m_pHash[std::size_t(slot)] == -1) {
      m_pHash[std::size_t(slot)] = std::int16_t(link);
      return;
    }
    slot = (slot + step) % size;
  }
}

int NodeGraph::HashSearch(int source, int destination) const {
  int size = int(m_pHash.size());
  if (size == 0) return -1;
  std::uint32_t hash = HashOfPair(source, destination);
  int slot = int((hash / kHashStepCount) % std::uint32_t(size));
  int step = m_hashSteps[hash % kHashStepCount];
  // A damaged table may hold no empty slot on a probe cycle: look at each slot at most once.
  for (int probe = 0; probe < size; ++probe) {
    int link = m_pHash[std::size_t(slot)];
    // HashInsert would have used this empty slot, so the pair cannot stand further along the probe
    // path.
    if (link == -1) return -1;
    const GraphLink& candidate = Link(link);
    if (candidate.source == source && candidate.destination == destination) return link;
    slot = (slot + step) % size;
  }
  return -1;
}

// Picks for each target the nearest candidate that does not divide size, the lower one on a tie.
// For size 1000 growth is 31, so targets 1, 32 and 63 give steps 1, 31 and 61.
void NodeGraph::BuildHashSteps(int size) {
  int target = 1;
  int growth = std::min(kLargestStepPrime, size / 2) / kHashStepCount;
  for (int& step : m_hashSteps) {
    int previous = kStepPrimes[0];
    step = previous;
    for (std::size_t i = 1; i < kStepPrimes.size(); ++i) {
      int next = kStepPrimes[i];
      // A prime that divides size would make the probe cycle through only part of the slots.
      if (size % next == 0) continue;
      if (previous <= target && target <= next) {
        step = (next - target < target - previous) ? next : previous;
        break;
      }
      previous = next;
      step = previous;
    }
    target += growth;
  }
  // Modulo size this is the same step backward, so it still reaches every slot: with size 1000, 61
  // becomes 939.
  for (int i = 0; i < kHashStepCount; i += 2) m_hashSteps[i] = size - m_hashSteps[i];
  for (int n = kHashStepCount - 1; n > 0; --n) {
    std::swap(m_hashSteps[n], m_hashSteps[g_engine.RandomInt(0, n)]);
  }
}

int NodeGraph::SetGraphPointers() {
  EntitySlot* world = g_engine.EntityOfIndex(0);
  for (GraphLink& link : m_pLinks) {
    if (!link.has_entity) continue;
    // A four-character name fills link.model with no terminating zero; the extra byte supplies it.
    char name[sizeof(link.model) + 1] = {};
    std::memcpy(name, link.model, sizeof(link.model));
    EntitySlot* slot = g_engine.FindEntityByField(nullptr, "model", name);
    // The world or offset 0 counts as not found, just as null does.
    if (slot && slot != world && g_engine.OffsetOfEntity(slot) != 0) {
      link.entity.Set(slot);
      slot->vars.flags |= kFlagOnGraphLink;
    } else {
      g_engine.ConsoleMessage(kConsoleDeveloper, "**Could not find model %s\n", name);
      link.entity.Clear();
      link.has_entity = false;
    }
  }
  m_fGraphPointersSet = 1;
  return 1;
}

void NodeGraph::ForgetLinkEntity(const EntityVars* entity) {
  for (GraphLink& link : m_pLinks) {
    const EntitySlot* slot = link.entity.Slot();
    if (slot && &slot->vars == entity) {
      link.entity.Clear();
      link.has_entity = false;
    }
  }
}

void NodeGraph::ResetNearestCache() {
  for (int i = 0; i < kNearestCacheSize; ++i) {
    m_cache[i] = NearestCacheEntry{};
    // A zeroed entry alone would read as an answer of node 0, so this flag tells empty entries
    // apart.
    m_cacheFilled[i] = false;
    m_cacheTypes[i] = 0;
  }
}

// Needs links grouped by source in ascending order. Sources 0, 0, 2 on three nodes give node 1 an
// empty range at 2 and node 2 one link there; sources 0, 2, 1 leave the last link unclaimed and
// fail.
bool NodeGraph::InstallLinks(std::span<const GraphLink> links) {
  if (!m_pLinks.Allocate(links.size())) return false;
  std::copy(links.begin(), links.end(), m_pLinks.begin());
  std::size_t position = 0;
  for (int n = 0; n < m_cNodes; ++n) {
    GraphNode& node = Node(n);
    node.first_link = int(position);
    while (position < links.size() && links[position].source == n) ++position;
    node.link_count = int(position) - node.first_link;
  }
  // Links out of node order would belong to no node.
  if (position != links.size()) {
    m_pLinks.Reset();
    return false;
  }
  return true;
}

void NodeGraph::MarkBuilt() {
  m_fGraphPresent = 1;
  m_fGraphPointersSet = 1;
  m_fRoutingComplete = 0;
}

void ForgetGraphLinksTo(CBaseEntity* entity) {
  if (entity) g_nodeGraph.ForgetLinkEntity(entity->m_pVars);
}
