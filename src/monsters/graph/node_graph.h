// The navigation graph of the current map: the nodes that map makers place, the links between
// them that each monster size may use, a hash from node pairs to links, the spatial tables and
// the compressed routing tables that give the next node toward any other. One module-wide
// instance, g_nodeGraph, built once per map or read from the map's graph file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "engine/records.h"
#include "entity/entity_handle.h"
#include "monsters/graph/node_containers.h"
#include "monsters/graph/zeroed_array.h"

class CBaseEntity;

constexpr int MAX_NODES = 1024;
constexpr int kMaxInitialLinks = 128;  // links one node may have while the graph is built
constexpr int kHullCount = 4;
constexpr int kCapabilityClassCount = 2;
constexpr int kRouteTableCount = kHullCount * kCapabilityClassCount;
constexpr int kBinsPerAxis = 256;
constexpr int kNearestCacheSize = 128;
constexpr int kHashStepCount = 16;
constexpr int kMaxPathNodes = 10;  // the room every caller of FindShortestPath gives

// Monster capability bits that the graph reads: any of kCapabilityClassBits puts a monster in
// capability class 1; kCapabilityOpensDoors lets it through closed doors.
constexpr int kCapabilityClassBits = 0x340;
constexpr int kCapabilityOpensDoors = 0x200;

// Node type bits.
constexpr int kNodeLand = 1;
constexpr int kNodeAir = 2;
constexpr int kNodeWater = 4;

enum NodeHull : int {
  NODE_SMALL_HULL = 0,
  NODE_HUMAN_HULL = 1,
  NODE_LARGE_HULL = 2,
  NODE_FLY_HULL = 3,
};
// Bit h of a link's hull bits: hull h may use the link.
constexpr int kLinkSmallHull = 1;
constexpr int kLinkHumanHull = 2;
constexpr int kLinkLargeHull = 4;
constexpr int kLinkFlyHull = 8;
constexpr int kLinkAllHulls = 15;

// What IsLinkEntityPassable is asked for: a monster walking its route, or a path search.
enum LinkQuery : int {
  kLinkQueryMove = 0,
  kLinkQuerySearch = 1,
};

// Entity flag of an entity that stands on graph links.
constexpr int kFlagOnGraphLink = kFlagOnGraphLinks;

struct GraphNode {
  Vec3 origin;         // for a land node, on the floor once the graph is built
  Vec3 search_origin;  // nearest-node distance and sight; for a land node 8 units up
  std::uint8_t bins[3] = {};
  int type = 0;  // node type bits
  int link_count = 0;
  int first_link = 0;                       // a node's links are contiguous
  int route_offset[kRouteTableCount] = {};  // by hull × 2 + capability class
  std::int16_t hint_type = 0;
  std::int16_t hint_activity = 0;
  float hint_yaw = 0;
};

struct GraphLink {
  int source = 0;
  int destination = 0;
  // The door or breakable that stands on the link, once resolved (SetGraphPointers); empty once
  // that entity has gone, however it went.
  EntityHandle entity{};
  // The link has an entity, resolved or not yet (a loaded graph names it by model only).
  bool has_entity = false;
  char model[4] = {};  // the first bytes of that entity's model name, zero-padded
  int hulls = 0;       // link hull bits
  float weight = 0;    // horizontal distance between the two nodes
};

// Position i of each axis order, and the nearest-node search serial last seen by node i.
struct NodeOrderEntry {
  int by_axis[3] = {};
  int seen_serial = 0;
};

enum class GraphBuildResult {
  kBuilt,
  kFailed,
  kLinkingFailed,  // no links, or a node with too many: the failing node is shown
};

struct NearestCacheEntry {
  Vec3 position;
  std::int16_t node = 0;
};

class NodeGraph {
 public:
  // --- State.
  bool IsPresent() const { return m_fGraphPresent; }
  // Present and its link entities resolved: every query needs this.
  bool IsReady() const { return m_fGraphPresent && m_fGraphPointersSet; }
  bool RoutingComplete() const { return m_fRoutingComplete; }
  int NodeCount() const { return m_cNodes; }
  int LinkCount() const { return int(m_pLinks.size()); }
  GraphNode& Node(int i) { return m_pNodes[std::size_t(i)]; }
  const GraphNode& Node(int i) const { return m_pNodes[std::size_t(i)]; }
  GraphLink& Link(int i) { return m_pLinks[std::size_t(i)]; }
  const GraphLink& Link(int i) const { return m_pLinks[std::size_t(i)]; }
  // The k-th link of a node.
  const GraphLink& NodeLink(int node, int k) const { return Link(Node(node).first_link + k); }
  std::span<const std::uint8_t> RouteData() const { return m_pRouteData.span(); }
  // Where find_hintnode and the cover searches go on from, kept between calls and monsters.
  int& HintCursor() { return m_iHintCursor; }
  int& CoverCursor() { return m_iCoverCursor; }

  // --- Life cycle and file (node_graph.cpp, graph_file.cpp).
  void ClearGraph();
  // Zero-filled room for MAX_NODES nodes that the map's node entities fill.
  int AllocateNodes();
  // The next free node of the collection area, or null when it is full (or absent).
  GraphNode* CollectNode();
  int CheckGraphFile(const char* map);
  int LoadGraph(const char* map);
  int SaveGraph(const char* map);
  int SetGraphPointers();
  // Every link that names the entity forgets it.
  void ForgetLinkEntity(const EntityVars* entity);

  // --- Link hash.
  void HashInsert(int source, int destination, int link);
  int HashSearch(int source, int destination) const;
  void BuildHashSteps(int size);

  // --- Queries (graph_queries.cpp).
  static int HullIndex(const CBaseEntity& monster);
  static int NodeType(const CBaseEntity& monster);
  static int CapabilityClass(int capabilities) {
    return (capabilities & kCapabilityClassBits) ? 1 : 0;
  }
  int NextHop(int source, int destination, int hull, int capability_class) const;
  // Writes at most kMaxPathNodes nodes, start first; the count, 0 when there is no path.
  int FindShortestPath(int* path, int start, int end, int hull, int capabilities);
  float RouteLength(int start, int end, int hull, int capabilities);
  int IsLinkEntityPassable(int source, const EntityHandle& entity, int capabilities, int query);
  int FindNearestNode(Vec3 position, const CBaseEntity& monster);
  int FindNearestNodeOfType(Vec3 position, int node_types);
  void DrawNodeLinks(int node);

  // --- Building (graph_build.cpp, routing_tables.cpp). The links of each node, grouped by
  // source in node order, become the graph's link array; false when memory ran out.
  bool InstallLinks(std::span<const GraphLink> links);
  void SortNodes();
  bool BuildLinkLookups();
  bool BuildRegionTables();
  void BuildRoutingTables();
  // After the links are in place: present and resolved, routing tables not yet built.
  void MarkBuilt();
  // The whole build from the collected nodes, walking the hull entity over every link; writes
  // the report and the graph file. When linking failed, failing_node names the node to show.
  GraphBuildResult BuildNodeGraph(EntityVars* hull, int& failing_node);

 private:
  friend class GraphFile;
  friend class GraphBuilder;

  // The links that one hull with a set of capabilities may use, gathered by source for the
  // searches.
  struct UsableArc {
    int destination = 0;
    float weight = 0;
  };
  struct UsableLinks {
    std::vector<bool> usable;     // by link index
    std::vector<int> first;       // by node, and one past the last
    std::vector<UsableArc> arcs;  // by source
    float widest = 0;             // the greatest weight
  };
  void GatherUsableLinks(int hull, int capabilities, UsableLinks& out);
  bool LinkUsable(const GraphLink& link, int hull_bit, int capabilities);
  // What one search works in, and the routing build's walk of its tree. The queries have one,
  // and the routing build another.
  struct SearchScratch {
    std::vector<float> distance;  // -1 when unreached
    std::vector<int> previous;
    std::vector<int> settled;  // the nodes taken, in the order taken
    NodePriorityQueue queue{NodePriorityQueue::Capacity::kGrowable};
    std::vector<char> wanted;
    std::vector<char> open;  // the routing build's destinations still without a hop
    // The quick search's queue: each bucket's first node, and by node the next and the one
    // before it in its bucket.
    std::vector<int> bucket_heads, bucket_links;
    // The tree of the paths taken, in an order where every subtree is contiguous: each node's
    // place in it, the size of its subtree and where its next child goes.
    std::vector<int> tree_order, tree_position, tree_size, tree_next;
  };
  // A shortest-path search from start that gives the distance, previous node and first hop of
  // the nodes it reaches. It stops once every node marked in scratch.wanted has been taken (their
  // paths are then final), or when nothing is left to take.
  void SearchFrom(int start, const UsableLinks& links, int wanted_count,
                  SearchScratch& scratch) const;
  // The same search with a queue that keeps each node once, which takes nodes in the same order
  // unless two are queued at exactly the same distance; false when that happens, and the results
  // are then not to be used. Its links weigh at least 0 and at most 1e30; an unreached node has
  // no previous node and an infinite distance.
  bool QuickSearchFrom(int start, const UsableLinks& links, int wanted_count,
                       SearchScratch& scratch) const;
  // The N x N next hops of one table, filled as pairwise searches would fill them; the hop from
  // a toward b is at a × N + b.
  // Node numbers fit 16 bits (the graph holds at most 1024 nodes), which halves the matrix.
  using RouteHop = std::int16_t;
  // Every source's whole tree of paths in one table, by source × N: the node before each node
  // (-1 at the source and where unreached) and the nodes in the order taken.
  struct SourceTrees {
    std::vector<RouteHop> previous;
    std::vector<RouteHop> taken;
    std::vector<int> taken_count;  // by source
  };
  void FillNextHops(std::vector<RouteHop>& next, const UsableLinks& links, SearchScratch& scratch,
                    SourceTrees& trees) const;
  // The same from one search per source that stops once the row's open destinations are taken,
  // for any weights.
  void FillNextHopsBySearch(std::vector<RouteHop>& next, const UsableLinks& links,
                            SearchScratch& scratch) const;
  // Searches the whole tree of every source, and gives each source's first hop toward every
  // node (the source itself where unreached); the links weigh at least 0.
  void GrowSourceTrees(const UsableLinks& links, SearchScratch& scratch, SourceTrees& trees,
                       std::vector<RouteHop>& first_hops) const;
  void ResetNearestCache();

  int m_fGraphPresent = 0;
  int m_fGraphPointersSet = 0;
  int m_fRoutingComplete = 0;
  ZeroedArray<GraphNode> m_pNodes;
  ZeroedArray<GraphLink> m_pLinks;
  ZeroedArray<std::uint8_t> m_pRouteData;
  ZeroedArray<NodeOrderEntry> m_pNodeOrder;
  int m_cNodes = 0;
  int m_rangeStart[3][kBinsPerAxis] = {};
  int m_rangeEnd[3][kBinsPerAxis] = {};
  Vec3 m_regionMin;
  Vec3 m_regionMax;
  NearestCacheEntry m_cache[kNearestCacheSize] = {};
  // Beside the cache and never in the file: which entries hold an answer, for which types.
  bool m_cacheFilled[kNearestCacheSize] = {};
  int m_cacheTypes[kNearestCacheSize] = {};
  int m_hashSteps[kHashStepCount] = {};
  ZeroedArray<std::int16_t> m_pHash;
  int m_iHintCursor = 0;
  int m_iCoverCursor = 0;

  // Scratch of the searches, kept to spare allocations.
  struct NearestCandidate {
    float distance = 0;
    int node = 0;
  };
  std::vector<NearestCandidate> m_nearestCandidates;
  UsableLinks m_usableLinks;
  SearchScratch m_search;
};

extern NodeGraph g_nodeGraph;
