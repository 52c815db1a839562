// The routing tables: for every hull and capability class, each node's row of next hops toward
// every destination, compressed into runs and shared between nodes whose rows are equal.
//
// A row is filled as a table of pairwise searches would fill it: destinations are taken from
// the last down, each one still open gets the shortest path from the source, and every node on
// that path takes its next hop toward every later node on it. The search that stops at a
// destination is the start of the whole shortest-path tree of the source, so one tree per source
// gives the same paths as one search per pair.
#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "monsters/graph/node_graph.h"
#include "monsters/graph/route_rows.h"

namespace {

constexpr float kUnreachedBelow = -0.5f;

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
// of a byte string never changes as the data grows, so it is kept once known; other rows are
// looked for among the places that start with their first four bytes.
class RouteBytes {
 public:
  int Place(const std::vector<std::uint8_t>& row) {
    std::string key(row.begin(), row.end());
    auto known = m_first.find(key);
    if (known == m_first.end()) {
      int found = Search(row, 0, int(m_bytes.size()) - int(row.size()) - 1);
      if (found >= 0) {
        m_first.emplace(std::move(key), found);
        return found;
      }
      int offset = Append(row);
      // The old tail and the row's start may spell the row once more, earlier.
      int earlier = Search(row, std::max(0, offset - int(row.size()) + 1), offset - 1);
      m_first.emplace(std::move(key), earlier >= 0 ? earlier : offset);
      return offset;
    }
    if (known->second + int(row.size()) <= int(m_bytes.size()) - 1) return known->second;
    // Its first place ends the data, where the search does not look: stored again.
    return Append(row);
  }
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

 private:
  static constexpr int kGram = 4;

  static std::uint32_t GramAt(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
  }

  int Append(const std::vector<std::uint8_t>& row) {
    int offset = int(m_bytes.size());
    m_bytes.insert(m_bytes.end(), row.begin(), row.end());
    for (int p = std::max(0, offset - kGram + 1); p + kGram <= int(m_bytes.size()); ++p) {
      m_places[GramAt(&m_bytes[std::size_t(p)])].push_back(p);
    }
    return offset;
  }

  // The first offset in [low, high] where the row stands, or -1.
  int Search(const std::vector<std::uint8_t>& row, int low, int high) const {
    if (high < low || row.empty()) return -1;
    if (row.size() < std::size_t(kGram)) {
      auto first = m_bytes.begin() + low;
      auto last = m_bytes.begin() + high + std::ptrdiff_t(row.size());
      auto found = std::search(first, last, row.begin(), row.end());
      return found == last ? -1 : int(found - m_bytes.begin());
    }
    auto places = m_places.find(GramAt(row.data()));
    if (places == m_places.end()) return -1;
    const std::vector<int>& starts = places->second;
    for (auto p = std::lower_bound(starts.begin(), starts.end(), low);
         p != starts.end() && *p <= high; ++p) {
      if (std::equal(row.begin() + kGram, row.end(), m_bytes.begin() + *p + kGram)) return *p;
    }
    return -1;
  }

  std::vector<std::uint8_t> m_bytes;
  std::unordered_map<std::string, int> m_first;
  std::unordered_map<std::uint32_t, std::vector<int>> m_places;  // by first four bytes
};

}  // namespace

// Runs greedily from destination 0: a direct run (each destination its own next hop) unless it
// would hold one destination and the next shares its hop, else a run sharing one next hop.
void CompressRouteRow(std::span<const int> next_hops, int source, std::vector<std::uint8_t>& out) {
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
      if (!FitDelta(hop, source, count, delta)) {
        // Delta 0 reads as "no route", which keeps the rest of the row readable.
        g_engine.ConsoleMessage(kConsoleDeveloper, "Nodes need sorting (%d,%d)!\n", hop, source);
      }
      out.push_back(std::uint8_t(std::int8_t(delta)));
    }
    t += length;
  }
}

void NodeGraph::FillNextHops(std::vector<int>& next, const UsableLinks& links) {
  int count = m_cNodes;
  // The hops are kept by destination (b × N + a), where the path writes fall close together;
  // which entries of each source's row are filled is kept beside them, by source.
  std::size_t words = (std::size_t(count) + 63) / 64;
  std::vector<std::uint64_t> filled(std::size_t(count) * words);
  auto is_filled = [&](int from, int to) {
    return (filled[std::size_t(from) * words + std::size_t(to) / 64] >> (to % 64)) & 1;
  };
  auto set = [&](int from, int to, int hop) {
    next[std::size_t(to) * std::size_t(count) + std::size_t(from)] = hop;
    filled[std::size_t(from) * words + std::size_t(to) / 64] |= std::uint64_t(1) << (to % 64);
  };
  next.assign(std::size_t(count) * std::size_t(count), -1);
  // Of the present source's tree: the first hop toward each node, and the nodes on the paths
  // taken so far (every node on a taken path lies on the source's path to it).
  std::vector<int> first_hop(static_cast<std::size_t>(count));
  std::vector<char> taken(static_cast<std::size_t>(count));
  std::vector<int> members;
  m_wanted.assign(std::size_t(count), 0);
  for (int s = 0; s < count; ++s) {
    bool searched = false;
    members.clear();
    for (int t = count - 1; t >= 0; --t) {
      if (is_filled(s, t)) continue;
      if (s == t) {
        set(s, s, s);
        continue;
      }
      if (!searched) {
        // The search may stop once every destination still open in this row is settled.
        int open = 0;
        for (int u = 0; u < count; ++u) {
          bool wanted = u != s && !is_filled(s, u);
          m_wanted[std::size_t(u)] = wanted;
          open += wanted;
        }
        SearchFrom(s, links, m_wanted, open);
        FirstHops(s, first_hop);
        std::fill(taken.begin(), taken.end(), 0);
        searched = true;
      }
      // No route. Links may run one way, so the way back is found by its own search.
      if (m_pathDistance[std::size_t(t)] < kUnreachedBelow) {
        set(s, t, s);
        continue;
      }
      for (int n = t; n != s && !taken[std::size_t(n)]; n = m_previous[std::size_t(n)]) {
        taken[std::size_t(n)] = 1;
        members.push_back(n);
        set(s, n, first_hop[std::size_t(n)]);
      }
    }
    // The other nodes of the taken paths toward every later node on them. Within one source
    // every path gives a pair the same hop, so each pair is written once: the taken paths form
    // a tree below the source, walked depth first with the path from the source at hand.
    TreeBelow(s, members);
    for (int q : m_treeOrder) {
      int depth = m_treeDepth[std::size_t(q)];
      m_treePath.resize(std::size_t(depth));
      m_treePath[std::size_t(depth - 1)] = q;
      for (int k = 0; k + 1 < depth; ++k) {
        set(m_treePath[std::size_t(k)], q, m_treePath[std::size_t(k + 1)]);
      }
    }
  }
}

// Orders the members (every one's parent is the source or a member) so that each comes after
// its parent and every subtree is contiguous, with each member's depth below the source.
void NodeGraph::TreeBelow(int source, const std::vector<int>& members) {
  std::size_t count = std::size_t(m_cNodes);
  m_treeChildStart.assign(count + 1, 0);
  for (int q : members) ++m_treeChildStart[std::size_t(m_previous[std::size_t(q)]) + 1];
  for (std::size_t n = 0; n < count; ++n) m_treeChildStart[n + 1] += m_treeChildStart[n];
  m_treeChildren.resize(members.size());
  m_treeFill.assign(m_treeChildStart.begin(), m_treeChildStart.end() - 1);
  for (int q : members)
    m_treeChildren[std::size_t(m_treeFill[std::size_t(m_previous[std::size_t(q)])]++)] = q;

  m_treeOrder.clear();
  m_treeDepth.resize(count);
  m_treeStack.assign(1, source);
  m_treeDepth[std::size_t(source)] = 0;
  while (!m_treeStack.empty()) {
    int n = m_treeStack.back();
    m_treeStack.pop_back();
    if (n != source) m_treeOrder.push_back(n);
    for (int c = m_treeChildStart[std::size_t(n)]; c < m_treeChildStart[std::size_t(n) + 1]; ++c) {
      int child = m_treeChildren[std::size_t(c)];
      m_treeDepth[std::size_t(child)] = m_treeDepth[std::size_t(n)] + 1;
      m_treeStack.push_back(child);
    }
  }
}

// first_hop[n] = the node after the source on its tree path to n, for every reached n.
void NodeGraph::FirstHops(int source, std::vector<int>& first_hop) {
  std::fill(first_hop.begin(), first_hop.end(), -1);
  std::vector<int>& chain = m_scratchChain;
  for (int n = 0; n < m_cNodes; ++n) {
    if (n == source || first_hop[std::size_t(n)] != -1 ||
        m_pathDistance[std::size_t(n)] < kUnreachedBelow) {
      continue;
    }
    chain.clear();
    int at = n;
    while (first_hop[std::size_t(at)] == -1 && m_previous[std::size_t(at)] != source) {
      chain.push_back(at);
      at = m_previous[std::size_t(at)];
    }
    int hop = first_hop[std::size_t(at)] != -1 ? first_hop[std::size_t(at)] : at;
    first_hop[std::size_t(at)] = hop;
    for (int c : chain) first_hop[std::size_t(c)] = hop;
  }
}

void NodeGraph::BuildRoutingTables() {
  int count = m_cNodes;
  RouteBytes data;
  std::vector<int> next;
  std::vector<int> by_source(std::size_t(count) * 64);

  // Tables whose usable links are the same are the same tables: their rows are computed once.
  struct Computed {
    std::vector<bool> usable;
    std::vector<std::vector<std::uint8_t>> rows;
  };
  std::vector<Computed> computed;

  for (int hull = 0; hull < kHullCount; ++hull) {
    for (int capability_class = 0; capability_class < kCapabilityClassCount; ++capability_class) {
      int capabilities = capability_class ? kCapabilityClassBits : 0;
      int table = hull * kCapabilityClassCount + capability_class;

      GatherUsableLinks(hull, capabilities, m_usableLinks);
      auto same = std::find_if(computed.begin(), computed.end(),
                               [&](const Computed& c) { return c.usable == m_usableLinks.usable; });
      if (same == computed.end()) {
        FillNextHops(next, m_usableLinks);
        Computed fresh;
        fresh.usable = m_usableLinks.usable;
        fresh.rows.resize(std::size_t(count));
        // By source again, a block at a time.
        constexpr int kBlock = 64;
        for (int first = 0; first < count; first += kBlock) {
          int last = std::min(count, first + kBlock);
          for (int t = 0; t < count; ++t) {
            for (int s = first; s < last; ++s) {
              by_source[std::size_t(s - first) * std::size_t(count) + std::size_t(t)] =
                  next[std::size_t(t) * std::size_t(count) + std::size_t(s)];
            }
          }
          for (int s = first; s < last; ++s) {
            std::span<const int> row(&by_source[std::size_t(s - first) * std::size_t(count)],
                                     std::size_t(count));
            CompressRouteRow(row, s, fresh.rows[std::size_t(s)]);
          }
        }
        computed.push_back(std::move(fresh));
        same = computed.end() - 1;
      }

      for (int s = 0; s < count; ++s) {
        Node(s).route_offset[table] = data.Place(same->rows[std::size_t(s)]);
      }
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
