// The routing tables: for every hull and capability class, each node's row of next hops toward
// every destination, compressed into runs and shared between nodes whose rows are equal.
//
// A row is filled as a table of pairwise searches would fill it: destinations are taken from
// the last down, each one still open gets the shortest path from the source, and every node on
// that path takes its next hop toward every later node on it. The search that stops at a
// destination is the start of the whole shortest-path tree of the source, so one tree per source
// gives the same paths as one search per pair.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "monsters/graph/node_graph.h"
#include "monsters/graph/route_rows.h"

namespace {

// The signed byte that leads from source to hop, wrapping once over the node count.
bool FitDelta(int hop, int source, int count, int& delta) {
  for (int candidate : {hop - source, hop - source + count, hop - source - count}) {
    if (candidate >= -128 && candidate <= 127) {
      delta = candidate;
      return true;
    }
  }
  return false;
}

// The route data as it grows, and where rows stand in it. A row goes where its bytes first
// stand in the data, never counting the data's last byte; else it is appended. The first place
// of a byte string never changes as the data grows, so it is kept once known. Other rows are
// looked for through an index of every kStride-th place by the kGram bytes there: a place of
// the row has one of the row's first kStride offsets on an indexed place, so the row is looked
// for there with each of those offsets. Every indexed place is chained to the one before it in
// its bucket.
class RouteBytes {
 public:
  RouteBytes() : m_bucketLatest(kBuckets, -1) {}

  int Place(const std::vector<std::uint8_t>& row) {
    std::string key(row.begin(), row.end());
    auto known = m_first.find(key);
    if (known == m_first.end()) {
      int found = Search(row, int(m_bytes.size()) - int(row.size()) - 1);
      if (found >= 0) {
        m_first.emplace(std::move(key), found);
        return found;
      }
      int offset = Append(row);
      // The old tail, or the old tail and the row's start, may spell the row once more, earlier:
      // a place that ends exactly at the old end was past the search's reach, but later searches
      // reach it.
      int earlier = -1;
      for (int p = std::max(0, offset - int(row.size())); p < offset && earlier < 0; ++p) {
        if (m_bytes[std::size_t(p)] == row[0] &&
            std::equal(row.begin(), row.end(), m_bytes.begin() + p)) {
          earlier = p;
        }
      }
      m_first.emplace(std::move(key), earlier >= 0 ? earlier : offset);
      return offset;
    }
    if (known->second + int(row.size()) <= int(m_bytes.size()) - 1) return known->second;
    // Its first place ends the data, where the search does not look: stored again.
    return Append(row);
  }
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

 private:
  static constexpr int kGram = 8;
  static constexpr int kStride = 8;
  static constexpr int kBucketBits = 16;  // the latest places stay in the cache
  static constexpr std::size_t kBuckets = std::size_t(1) << kBucketBits;

  static std::uint64_t GramAt(const std::uint8_t* bytes) {
    std::uint64_t gram = 0;
    std::memcpy(&gram, bytes, sizeof gram);
    return gram;
  }
  static std::size_t BucketAt(const std::uint8_t* bytes) {
    return std::size_t((GramAt(bytes) * 0x9e3779b97f4a7c15u) >> (64 - kBucketBits));
  }

  int Append(const std::vector<std::uint8_t>& row) {
    int offset = int(m_bytes.size());
    m_bytes.insert(m_bytes.end(), row.begin(), row.end());
    // Places whose bytes reach the new end, from the first not indexed yet.
    int from = (std::max(0, offset - kGram + 1) + kStride - 1) / kStride * kStride;
    for (int p = from; p + kGram <= int(m_bytes.size()); p += kStride) {
      int& latest = m_bucketLatest[BucketAt(&m_bytes[std::size_t(p)])];
      m_earlierInBucket.resize(std::size_t(p / kStride) + 1, -1);
      m_earlierInBucket[std::size_t(p / kStride)] = latest;
      latest = p;
    }
    return offset;
  }

  // The first offset up to high where the row stands, or -1.
  int Search(const std::vector<std::uint8_t>& row, int high) const {
    if (high < 0 || row.empty()) return -1;
    if (row.size() < std::size_t(kGram + kStride - 1)) {
      auto last = m_bytes.begin() + high + std::ptrdiff_t(row.size());
      auto found = std::search(m_bytes.begin(), last, row.begin(), row.end());
      return found == last ? -1 : int(found - m_bytes.begin());
    }
    int first = -1;
    for (int into = 0; into < kStride; ++into) {
      std::uint64_t gram = GramAt(&row[std::size_t(into)]);
      for (int q = m_bucketLatest[BucketAt(&row[std::size_t(into)])]; q >= 0;
           q = m_earlierInBucket[std::size_t(q / kStride)]) {
        int p = q - into;
        if (p >= 0 && p <= high && (first < 0 || p < first) &&
            GramAt(&m_bytes[std::size_t(q)]) == gram &&
            std::equal(row.begin(), row.end(), m_bytes.begin() + p)) {
          first = p;
        }
      }
    }
    return first;
  }

  std::vector<std::uint8_t> m_bytes;
  std::unordered_map<std::string, int> m_first;
  std::vector<int> m_bucketLatest;     // by bucket: its latest place
  std::vector<int> m_earlierInBucket;  // by indexed place: the place before it in its bucket
};

}  // namespace

namespace {

// A hop whose delta from its source does not fit a byte: the source and hop, shown once the
// table is done.
struct UnsortedHop {
  int hop = 0;
  int source = 0;
};

template <typename Hop>
void Compress(std::span<const Hop> next_hops, int source, std::vector<std::uint8_t>& out,
              std::vector<UnsortedHop>& unsorted) {
  int count = int(next_hops.size());
  out.clear();
  int t = 0;
  while (t < count) {
    int hop = next_hops[std::size_t(t)];
    bool next_shares = t + 1 < count && next_hops[std::size_t(t + 1)] == hop;
    int length = 1;
    if (hop == t && !next_shares) {
      while (t + length < count && length < kMaxDirectRun &&
             next_hops[std::size_t(t + length)] == t + length) {
        ++length;
      }
      out.push_back(std::uint8_t(-length));
    } else {
      while (t + length < count && length < kMaxSharedRun &&
             next_hops[std::size_t(t + length)] == hop) {
        ++length;
      }
      out.push_back(std::uint8_t(length - 1));
      int delta = 0;
      // Delta 0 reads as "no route", which keeps the rest of the row readable.
      if (!FitDelta(hop, source, count, delta)) unsorted.push_back({hop, source});
      out.push_back(std::uint8_t(std::int8_t(delta)));
    }
    t += length;
  }
}

void ShowUnsorted(const std::vector<UnsortedHop>& unsorted) {
  for (const UnsortedHop& h : unsorted) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Nodes need sorting (%d,%d)!\n", h.hop, h.source);
  }
}

}  // namespace

// Runs greedily from destination 0: a direct run (each destination its own next hop) unless it
// would hold one destination and the next shares its hop, else a run sharing one next hop.
void CompressRouteRow(std::span<const int> next_hops, int source, std::vector<std::uint8_t>& out) {
  std::vector<UnsortedHop> unsorted;
  Compress(next_hops, source, out, unsorted);
  ShowUnsorted(unsorted);
}

namespace {

// Where one source's tree is laid out while its hops are written: each node's place in an order
// where every subtree is contiguous, the size of its subtree and where its next child goes.
struct TreeLayout {
  int* order;
  int* position;
  int* size;
  int* next_place;
};

// Writes what one search from source s gives the destinations still open in its row (marked in
// open). The paths toward them form a tree below the source, which holds every node on them;
// every node of it takes its next hop toward every later node on its path, which is the child
// whose subtree holds that node (within one source every path gives a pair the same hop).
// Children are taken after their parents, so the subtree sizes add up backward through the
// order taken, and forward from there each child gets its place in an order where every subtree
// is contiguous. The sizes are left at 0.
template <typename Hop, typename Node>
void WriteTreeHops(Hop* hops, std::size_t count, std::size_t s, std::span<const Node> settled,
                   const Node* previous, const char* open, int open_count, const TreeLayout& tree) {
  Hop* row = hops + s * count;
  int* order = tree.order;
  int* position = tree.position;
  int* size = tree.size;
  int* next_place = tree.next_place;
  int open_settled = 0;
  for (std::size_t i = settled.size(); i-- > 1;) {
    int n = settled[i];
    open_settled += open[n];
    if (size[n] == 0 && !open[n]) continue;
    size[n] += 1;
    size[previous[n]] += size[n];
  }
  // No route. Links may run one way, so the way back is found by its own search.
  if (open_settled < open_count) {
    for (std::size_t u = 0; u < count; ++u) {
      if (open[u] && previous[u] < 0) row[u] = Hop(s);
    }
  }
  next_place[s] = 0;
  for (std::size_t i = 1; i < settled.size(); ++i) {
    int n = settled[i];
    if (size[n] == 0) continue;
    int& place = next_place[previous[n]];
    position[n] = place;
    order[place] = n;
    place += size[n];
    next_place[n] = position[n] + 1;
  }
  int members = size[s];
  for (int k = 0; k < members; ++k) {
    int child = order[k];
    Hop* parent_row = hops + std::size_t(previous[child]) * count;
#pragma GCC unroll 4
    for (int q = position[child], end = q + size[child]; q < end; ++q) {
      parent_row[order[q]] = Hop(child);
    }
    size[child] = 0;  // only the tree's nodes had a size
  }
  size[s] = 0;
}

// Marks the entries of a row still without a hop; their count.
template <typename Hop>
int MarkOpen(const Hop* row, std::size_t count, std::vector<char>& open) {
  int open_count = 0;
  for (std::size_t u = 0; u < count; ++u) {
    open[u] = row[u] < 0;
    open_count += open[u];
  }
  return open_count;
}

// Fills the rows from the first source on, as the searches take them: each row's own entry,
// then tree_hops(s, open_count, layout) writes what source s's tree gives the destinations
// still open in its row (marked in open).
template <typename Hop, typename Scratch, typename TreeHops>
void FillRowsInOrder(Hop* hops, std::size_t count, Scratch& scratch, TreeHops tree_hops) {
  TreeLayout layout{scratch.tree_order.data(), scratch.tree_position.data(),
                    scratch.tree_size.data(), scratch.tree_next.data()};
  for (std::size_t s = 0; s < count; ++s) {
    Hop* row = hops + s * count;
    row[s] = Hop(s);
    int open_count = MarkOpen(row, count, scratch.open);
    if (open_count > 0) tree_hops(s, open_count, layout);
  }
}

}  // namespace

void NodeGraph::FillNextHopsBySearch(std::vector<RouteHop>& next, const UsableLinks& links,
                                     SearchScratch& scratch) const {
  std::size_t count = std::size_t(m_cNodes);
  FillRowsInOrder(next.data(), count, scratch,
                  [&](std::size_t s, int open_count, const TreeLayout& layout) {
                    scratch.wanted = scratch.open;
                    SearchFrom(int(s), links, open_count, scratch);
                    WriteTreeHops(next.data(), count, s, std::span<const int>(scratch.settled),
                                  scratch.previous.data(), scratch.open.data(), open_count, layout);
                  });
}

void NodeGraph::GrowSourceTrees(const UsableLinks& links, SearchScratch& scratch,
                                SourceTrees& trees, std::vector<RouteHop>& first_hops) const {
  std::size_t count = std::size_t(m_cNodes);
  trees.previous.resize(count * count);
  trees.taken.resize(count * count);
  trees.taken_count.resize(count);
  first_hops.resize(count * count);
  for (std::size_t s = 0; s < count; ++s) {
    // Ties make the order of the queue matter: then the search is the plain one.
    scratch.wanted.assign(count, 1);
    if (!QuickSearchFrom(int(s), links, int(count), scratch)) {
      scratch.wanted.assign(count, 1);
      SearchFrom(int(s), links, int(count), scratch);
    }
    // With no negative weight each node is taken at most once, after the node before it.
    const int* previous = scratch.previous.data();
    const std::vector<int>& settled = scratch.settled;
    std::copy(previous, previous + count, trees.previous.begin() + std::ptrdiff_t(s * count));
    std::copy(settled.begin(), settled.end(), trees.taken.begin() + std::ptrdiff_t(s * count));
    trees.taken_count[s] = int(settled.size());
    RouteHop* row = first_hops.data() + s * count;
    std::fill(row, row + count, RouteHop(s));
    for (std::size_t i = 1; i < settled.size(); ++i) {
      int n = settled[i];
      row[n] = previous[n] == int(s) ? RouteHop(n) : row[previous[n]];
    }
  }
}

// A row is filled from the start of its source's tree: the search that stops once the row's
// open destinations are taken has taken the nodes of the whole search up to there, with the
// same paths. So every source's whole tree is searched once, and the hops are those that the
// stopping searches would write, in the same order.
//
// Mostly they need not be written out. Say that the trees agree when, in every source's tree,
// each node two or more links below the source has the same previous node in the tree of the
// source's first hop toward it. Then for any tree and any node a above a node b in it, the
// tree's path from a to b is the path of a's own tree: for a the source this is plain; for a the
// first hop it is what agreeing says, link by link up from b; for a deeper node, the first hop's
// tree holds the same path, with a one link nearer its top, and so on. So every hop that any
// search writes into a's row toward b is a's first hop toward b in its own tree, whichever
// writes last, and a's own search writes every entry of its row that none wrote before and that
// a's tree reaches. Each row is then its own tree's first hops, with no route toward the nodes
// that its tree does not reach. Trees may disagree where lengths come within the searches'
// tolerance of each other; then the hops are written out.
void NodeGraph::FillNextHops(std::vector<RouteHop>& next, const UsableLinks& links,
                             SearchScratch& scratch, SourceTrees& trees) const {
  std::size_t count = std::size_t(m_cNodes);
  scratch.open.resize(count);
  scratch.tree_order.resize(count);
  scratch.tree_position.resize(count);
  scratch.tree_next.resize(count);
  scratch.tree_size.assign(count, 0);
  // The quick search and the whole trees count on path lengths that only grow along a path and
  // stay finite.
  constexpr float kLongestQuickWeight = 1e30f;
  bool quick = std::all_of(links.arcs.begin(), links.arcs.end(), [](const UsableArc& arc) {
    return arc.weight >= 0 && arc.weight <= kLongestQuickWeight;
  });
  if (!quick) {
    // An entry is filled once it holds a hop (-1 before).
    next.assign(count * count, -1);
    FillNextHopsBySearch(next, links, scratch);
    return;
  }

  GrowSourceTrees(links, scratch, trees, next);
  bool agree = true;
  for (std::size_t s = 0; s < count && agree; ++s) {
    const RouteHop* first_hop = next.data() + s * count;
    const RouteHop* previous = trees.previous.data() + s * count;
    for (std::size_t n = 0; n < count; ++n) {
      RouteHop before = previous[n];
      if (before < 0 || before == RouteHop(s)) continue;
      if (trees.previous[std::size_t(first_hop[n]) * count + n] != before) agree = false;
    }
  }
  if (agree) return;

  next.assign(count * count, -1);
  FillRowsInOrder(next.data(), count, scratch,
                  [&](std::size_t s, int open_count, const TreeLayout& layout) {
                    std::span<const RouteHop> taken(trees.taken.data() + s * count,
                                                    std::size_t(trees.taken_count[s]));
                    WriteTreeHops(next.data(), count, s, taken, trees.previous.data() + s * count,
                                  scratch.open.data(), open_count, layout);
                  });
}

void NodeGraph::BuildRoutingTables() {
  int count = m_cNodes;

  // Tables whose usable links are the same are the same tables: their rows are computed once.
  // The links are gathered first, in table order, since that asks about the doors on them; the
  // rows of each distinct table are then computed once.
  struct Computed {
    UsableLinks links;
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<UnsortedHop> unsorted;
  };
  std::vector<Computed> computed;
  int computed_for[kRouteTableCount] = {};
  for (int hull = 0; hull < kHullCount; ++hull) {
    for (int capability_class = 0; capability_class < kCapabilityClassCount; ++capability_class) {
      int capabilities = capability_class ? kCapabilityClassBits : 0;
      int table = hull * kCapabilityClassCount + capability_class;
      GatherUsableLinks(hull, capabilities, m_usableLinks);
      auto same = std::find_if(computed.begin(), computed.end(), [&](const Computed& c) {
        return c.links.usable == m_usableLinks.usable;
      });
      if (same == computed.end()) {
        computed.push_back(Computed{m_usableLinks, {}, {}});
        same = computed.end() - 1;
      }
      computed_for[table] = int(same - computed.begin());
    }
  }

  SearchScratch scratch;
  SourceTrees trees;
  std::vector<RouteHop> next;
  for (Computed& c : computed) {
    FillNextHops(next, c.links, scratch, trees);
    c.rows.resize(std::size_t(count));
    for (int s = 0; s < count; ++s) {
      std::span<const RouteHop> row(&next[std::size_t(s) * std::size_t(count)], std::size_t(count));
      Compress(row, s, c.rows[std::size_t(s)], c.unsorted);
    }
  }
  for (const Computed& c : computed) ShowUnsorted(c.unsorted);

  RouteBytes data;
  for (int table = 0; table < kRouteTableCount; ++table) {
    const Computed& c = computed[std::size_t(computed_for[table])];
    for (int s = 0; s < count; ++s) {
      Node(s).route_offset[table] = data.Place(c.rows[std::size_t(s)]);
    }
  }

  const std::vector<std::uint8_t>& bytes = data.Bytes();
  g_engine.ConsoleMessage(kConsoleDeveloper, "Size of Routes = %d\n", int(bytes.size()));
  if (m_pRouteData.Allocate(bytes.size())) {
    std::copy(bytes.begin(), bytes.end(), m_pRouteData.begin());
    m_fRoutingComplete = 1;
  } else {
    g_engine.ConsoleMessage(kConsoleDeveloper, "***ERROR**\nCounldn't malloc %d route bytes!\n",
                            int(bytes.size()));
  }
}
