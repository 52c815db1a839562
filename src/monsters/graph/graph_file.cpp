// The graph file "maps/graphs/<map>.nod": a version word, the graph object's 8396-byte record,
// then the nodes, links, node orders, route bytes and hash entries. Pointer and scratch words
// are written as zero (a link's entity word as 1 or 0) and read only for that.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "monsters/graph/graph_bytes.h"
#include "monsters/graph/graph_paths.h"
#include "monsters/graph/node_graph.h"
#include "monsters/graph/route_rows.h"

namespace {

constexpr int kGraphFileVersion = 16;
// WriteRecord has to produce exactly this many bytes, and ReadRecord has to consume them, or every
// part that follows is read from the wrong place.
constexpr std::size_t kGraphRecordBytes = 8396;
constexpr std::size_t kNodeBytes = 88;
// Six words of four bytes: source, destination, entity, model name, hulls and weight. Like the
// other sizes, it must change together with Write and Read, because the length check is based on
// it.
constexpr std::size_t kLinkBytes = 24;
constexpr std::size_t kOrderBytes = 16;
constexpr int kSearchBoundWords = 12;

// A relative path for the engine's file calls; SaveGraph builds its own from the directory that
// PrepareGraphDirectory returns.
std::string GraphFileName(const char* map) { return std::string("maps/graphs/") + map + ".nod"; }

void Damaged(const char* why) {
  g_engine.ConsoleMessage(kConsoleDeveloper, "**ERROR** Graph file is damaged: %s\n", why);
}

}  // namespace

// Writes and reads the graph's parts in file order.
class GraphFile {
 public:
  // Keeps only a reference: Write takes everything from the graph, and Read fills the graph in
  // place.
  explicit GraphFile(NodeGraph& graph) : m_graph(graph) {}

  void Write(ByteWriter& out) const;
  // False (with a notice) at the first part that is missing, damaged or cannot be held.
  bool Read(ByteReader& in);

 private:
  void WriteRecord(ByteWriter& out) const;
  bool ReadRecord(ByteReader& in, int& node_count, int& link_count, int& route_size,
                  int& hash_size);
  bool CheckContents() const;

  NodeGraph& m_graph;
};

// The layout is purely positional, so each field or gap here needs its counterpart in ReadRecord,
// in the same order and with the same width.
void GraphFile::WriteRecord(ByteWriter& out) const {
  const NodeGraph& g = m_graph;
  out.I32(g.m_fGraphPresent);
  out.I32(g.m_fGraphPointersSet);
  out.I32(g.m_fRoutingComplete);
  out.Zeros(3 * 4);  // node, link and route pointers
  out.I32(g.m_cNodes);
  out.I32(g.LinkCount());
  out.I32(int(g.m_pRouteData.size()));
  out.Zeros(4);  // node order pointer
  for (const auto& axis : g.m_rangeStart) {
    for (int position : axis) out.I32(position);
  }
  for (const auto& axis : g.m_rangeEnd) {
    for (int position : axis) out.I32(position);
  }
  out.Zeros(4 + 4 + kSearchBoundWords * 4 + 4);  // nearest-node search scratch and serial
  out.Vector(g.m_regionMin);
  out.Vector(g.m_regionMax);
  for (const NearestCacheEntry& entry : g.m_cache) {
    out.Vector(entry.position);
    out.I16(entry.node);
    // Pads an entry to 16 bytes (12 for the position, 2 for the node), the size by which the
    // reader skips the cache.
    out.Zeros(2);
  }
  for (int step : g.m_hashSteps) out.I32(step);
  out.Zeros(4);  // hash pointer
  out.I32(int(g.m_pHash.size()));
  out.I32(g.m_iHintCursor);
  out.I32(g.m_iCoverCursor);
}

void GraphFile::Write(ByteWriter& out) const {
  const NodeGraph& g = m_graph;
  out.I32(kGraphFileVersion);
  WriteRecord(out);
  for (int n = 0; n < g.m_cNodes; ++n) {
    const GraphNode& node = g.Node(n);
    out.Vector(node.origin);
    out.Vector(node.search_origin);
    out.Bytes(node.bins, sizeof(node.bins));
    // One byte of padding after the bins, which the reader skips.
    out.Zeros(1);
    out.I32(node.type);
    out.I32(node.link_count);
    out.I32(node.first_link);
    for (int offset : node.route_offset) out.I32(offset);
    out.Zeros(4 + 4);  // search scratch: path distance and previous node
    out.I16(node.hint_type);
    out.I16(node.hint_activity);
    out.F32(node.hint_yaw);
  }
  for (const GraphLink& link : g.m_pLinks) {
    out.I32(link.source);
    out.I32(link.destination);
    // Only the fact that an entity stood on the link is stored, as a handle would mean nothing in
    // another run.
    out.I32(link.has_entity ? 1 : 0);
    out.Bytes(link.model, sizeof(link.model));
    out.I32(link.hulls);
    out.F32(link.weight);
  }
  for (const NodeOrderEntry& order : g.m_pNodeOrder) {
    for (int node : order.by_axis) out.I32(node);
    out.Zeros(4);  // seen serial
  }
  out.Bytes(g.m_pRouteData.data(), g.m_pRouteData.size());
  for (std::int16_t entry : g.m_pHash) out.I16(entry);
}

bool GraphFile::ReadRecord(ByteReader& in, int& node_count, int& link_count, int& route_size,
                           int& hash_size) {
  NodeGraph& g = m_graph;
  // The stored state words are ignored; Read sets the graph's own flags once the contents have
  // passed.
  in.Skip(3 * 4 + 3 * 4);  // the three state words and three pointers
  node_count = in.I32();
  link_count = in.I32();
  route_size = in.I32();
  in.Skip(4);
  // These values go straight into the graph before they are checked, so a failure from here on
  // leaves it half overwritten, and LoadGraph has to clear it.
  for (auto& axis : g.m_rangeStart) {
    for (int& position : axis) position = in.I32();
  }
  for (auto& axis : g.m_rangeEnd) {
    for (int& position : axis) position = in.I32();
  }
  in.Skip(4 + 4 + kSearchBoundWords * 4 + 4);
  g.m_regionMin = in.Vector();
  g.m_regionMax = in.Vector();
  in.Skip(kNearestCacheSize * 16);  // the cache is rebuilt by the queries
  for (int& step : g.m_hashSteps) step = in.I32();
  in.Skip(4);
  hash_size = in.I32();
  in.Skip(4 + 4);  // the cursors start again
  return in.Ok();
}

bool GraphFile::Read(ByteReader& in) {
  NodeGraph& g = m_graph;
  // Checked apart from the version test, since a failed read gives 0 and an empty file would
  // otherwise be reported as version 0.
  if (!in.Has(4)) {
    Damaged("no version");
    return false;
  }
  int version = in.I32();
  if (version != kGraphFileVersion) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "**ERROR** Graph version is %d, expected %d\n",
                            version, kGraphFileVersion);
    return false;
  }
  if (!in.Has(kGraphRecordBytes)) {
    Damaged("cut short in the graph record");
    return false;
  }
  int node_count = 0;
  int link_count = 0;
  int route_size = 0;
  int hash_size = 0;
  ReadRecord(in, node_count, link_count, route_size, hash_size);
  // A graph needs at least one node, while links, routes and hash may be empty. Ruling out
  // negative counts here also keeps the conversions to unsigned below correct.
  if (node_count < 1 || node_count > MAX_NODES || link_count < 0 || route_size < 0 ||
      hash_size < 0) {
    Damaged("impossible counts");
    return false;
  }
  // Every part must be there before any memory is taken for it.
  auto needed = std::uint64_t(node_count) * (kNodeBytes + kOrderBytes) +
                std::uint64_t(link_count) * kLinkBytes + std::uint64_t(route_size) +
                std::uint64_t(hash_size) * 2;
  // The sum is made in 64 bits, so large counts cannot wrap round to a small one. For 100 nodes,
  // 300 links, 500 route bytes and 601 hash entries it is 10400 + 7200 + 500 + 1202 = 19302 bytes.
  // More than that is accepted and reported at the end.
  if (needed > in.Remaining()) {
    Damaged("cut short");
    return false;
  }

  if (!g.m_pNodes.Allocate(std::size_t(node_count))) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "**ERROR**\nCouldn't malloc %d nodes!\n",
                            node_count);
    return false;
  }
  // Set only after the allocation has succeeded, so the count never promises nodes that are not
  // there.
  g.m_cNodes = node_count;
  for (GraphNode& node : g.m_pNodes) {
    node.origin = in.Vector();
    node.search_origin = in.Vector();
    in.Bytes(node.bins, sizeof(node.bins));
    in.Skip(1);
    node.type = in.I32();
    node.link_count = in.I32();
    node.first_link = in.I32();
    for (int& offset : node.route_offset) offset = in.I32();
    in.Skip(4 + 4);
    node.hint_type = in.I16();
    node.hint_activity = in.I16();
    node.hint_yaw = in.F32();
  }

  if (!g.m_pLinks.Allocate(std::size_t(link_count))) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "**ERROR**\nCouldn't malloc %d link!\n", link_count);
    return false;
  }
  for (GraphLink& link : g.m_pLinks) {
    link.source = in.I32();
    link.destination = in.I32();
    link.has_entity = in.I32() != 0;
    // The handle starts empty, while has_entity and the model name still tell that something stood
    // on the link.
    link.entity.Clear();
    in.Bytes(link.model, sizeof(link.model));
    link.hulls = in.I32();
    link.weight = in.F32();
  }

  if (!g.m_pNodeOrder.Allocate(std::size_t(node_count))) {
    g_engine.ConsoleMessage(kConsoleDeveloper,
                            "***ERROR**\nCouldn't malloc %d entries sorting nodes!\n", node_count);
    return false;
  }
  for (NodeOrderEntry& order : g.m_pNodeOrder) {
    for (int& node : order.by_axis) node = in.I32();
    in.Skip(4);
    order.seen_serial = 0;
  }

  if (!g.m_pRouteData.Allocate(std::size_t(route_size))) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "***ERROR**\nCounldn't malloc %d route bytes!\n",
                            route_size);
    return false;
  }
  in.Bytes(g.m_pRouteData.data(), g.m_pRouteData.size());
  g.m_fRoutingComplete = 1;

  if (!g.m_pHash.Allocate(std::size_t(hash_size))) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "***ERROR**\nCounldn't malloc %d hash link bytes!\n",
                            hash_size * 2);
    return false;
  }
  for (std::int16_t& entry : g.m_pHash) entry = in.I16();

  // One check covers all the reads above, because a failed one makes every later one fail.
  if (!in.Ok()) {
    Damaged("cut short");
    return false;
  }
  // Needs all the arrays in place, as it checks them against each other, and has to pass before
  // the graph is marked present.
  if (!CheckContents()) return false;

  // Extra bytes bring only a warning, since everything that was needed has been read and checked.
  if (in.Remaining() > 0) {
    g_engine.ConsoleMessage(kConsoleDeveloper,
                            "***WARNING***:Node graph was longer than expected by %d bytes.!\n",
                            int(in.Remaining()));
  }
  g.ResetNearestCache();
  g.m_iHintCursor = 0;
  g.m_iCoverCursor = 0;
  // Set at the very end, so that no failure above can mark a partly read graph as present.
  g.m_fGraphPresent = 1;
  g.m_fGraphPointersSet = 0;
  return true;
}

// Every number that later becomes an index must lie in range.
bool GraphFile::CheckContents() const {
  const NodeGraph& g = m_graph;
  int nodes = g.m_cNodes;
  int links = g.LinkCount();
  for (const GraphLink& link : g.m_pLinks) {
    if (link.source < 0 || link.source >= nodes || link.destination < 0 ||
        link.destination >= nodes) {
      Damaged("a link names a missing node");
      return false;
    }
  }
  for (int n = 0; n < nodes; ++n) {
    const GraphNode& node = g.Node(n);
    // The sum of first_link and link_count is never formed, as it could overflow. Because
    // link_count is tested against links first, the difference is not negative: with 10 links and
    // a count of 3, first_link may be at most 7.
    if (node.link_count < 0 || node.first_link < 0 || node.link_count > links ||
        node.first_link > links - node.link_count) {
      Damaged("a node's links lie outside the link list");
      return false;
    }
    for (int k = 0; k < node.link_count; ++k) {
      // A range can lie inside the list and still cover another node's links, so each link must
      // name this node as its source. The range test above makes the lookup valid.
      if (g.NodeLink(n, k).source != n) {
        Damaged("a node's links lie outside the link list");
        return false;
      }
    }
    for (int offset : node.route_offset) {
      // Walks the whole row and uses nothing from its runs; the callback returns true just to keep
      // going to the end.
      bool whole =
          WalkRouteRow(g.RouteData(), offset, n, nodes, [](const RouteRun&) { return true; });
      if (!whole) {
        Damaged("a routing row is broken");
        return false;
      }
    }
  }
  for (const NodeOrderEntry& order : g.m_pNodeOrder) {
    for (int node : order.by_axis) {
      if (node < 0 || node >= nodes) {
        Damaged("the node order names a missing node");
        return false;
      }
    }
  }
  // A range entry is an order position, 255 or 0 for an empty bin.
  int positions = std::max(nodes, kBinsPerAxis);
  for (int axis = 0; axis < 3; ++axis) {
    for (int bin = 0; bin < kBinsPerAxis; ++bin) {
      int start = g.m_rangeStart[axis][bin];
      int end = g.m_rangeEnd[axis][bin];
      // With fewer nodes than bins the bound is kBinsPerAxis, so that the mark of an empty bin
      // passes. An accepted entry may therefore still be beyond the last node.
      if (start < 0 || start >= positions || end < 0 || end >= positions) {
        Damaged("a range table entry is out of range");
        return false;
      }
    }
  }
  int hash_size = int(g.m_pHash.size());
  // With one entry per link, a table larger than the link count keeps at least one free slot where
  // a search can stop; 300 links need 301 slots or more.
  if (links > 0 && hash_size <= links) {
    Damaged("the link hash is too small");
    return false;
  }
  for (std::int16_t entry : g.m_pHash) {
    // −1 is let through as the one value that names no link.
    if (entry < -1 || entry >= links) {
      Damaged("a hash entry names a missing link");
      return false;
    }
  }
  if (hash_size > 0) {
    for (int step : g.m_hashSteps) {
      // A step of 0, or of the whole table size, would lead back to the same slot again and again.
      if (step < 1 || step >= hash_size) {
        Damaged("a hash step is out of range");
        return false;
      }
    }
  }
  return true;
}

// Returns 1 when the graph file is at least as new as the map, and 0 when the map is newer or the
// times cannot be compared. Only the times are looked at; damage is found when the file is loaded.
int NodeGraph::CheckGraphFile(const char* map) {
  std::string bsp = std::string("maps/") + map + ".bsp";
  std::string nod = GraphFileName(map);
  int map_against_graph = 0;
  if (!g_engine.CompareFileTimes(bsp.c_str(), nod.c_str(), &map_against_graph)) return 0;
  if (map_against_graph > 0) {
    g_engine.ConsoleMessage(kConsoleDeveloper, ".NOD File will be updated\n\n");
    return 0;
  }
  return 1;
}

// Returns 1 only for a graph that was read and checked completely. In every other case the graph
// is left cleared, whatever it held before.
int NodeGraph::LoadGraph(const char* map) {
  PrepareGraphDirectory();
  std::string name = GraphFileName(map);
  int length = 0;
  std::uint8_t* buffer = g_engine.LoadFile(name.c_str(), &length);
  if (!buffer) {
    ClearGraph();
    return 0;
  }
  // A negative length becomes an empty buffer, which Read then refuses for having no version.
  ByteReader in({buffer, std::size_t(std::max(length, 0))});
  bool loaded = GraphFile(*this).Read(in);
  // The buffer can go at once, since Read has copied everything into the graph's own arrays; the
  // reader must not be used after this.
  g_engine.FreeFile(buffer);
  // A half-read graph must not look present: the map's nodes would remove themselves.
  if (!loaded) ClearGraph();
  return loaded ? 1 : 0;
}

// Returns 1 only when the whole file has reached the disk. The contents are first assembled in
// memory, so the file is written in one go.
int NodeGraph::SaveGraph(const char* map) {
  if (!IsReady()) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Graph not ready!\n");
    return 0;
  }
  std::string path = PrepareGraphDirectory() + "/" + map + ".nod";
  g_engine.ConsoleMessage(kConsoleDeveloper, "Created: %s\n", path.c_str());

  ByteWriter out;
  GraphFile(*this).Write(out);
  // Binary mode, as text mode would change line-end bytes on Windows and shift every field after
  // them.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Couldn't Create: %s\n", path.c_str());
    return 0;
  }
  bool written = std::fwrite(out.bytes().data(), 1, out.size(), file) == out.size();
  // The close comes first in the expression so that it happens even after a short write. Its
  // result counts too, because buffered data may reach the disk only then and fail, for example
  // when the disk is full.
  written = (std::fclose(file) == 0) && written;
  if (!written) {
    // A cut file would be read as a damaged graph at the next start; leave none.
    std::remove(path.c_str());
    g_engine.ConsoleMessage(kConsoleDeveloper, "Couldn't Create: %s\n", path.c_str());
    return 0;
  }
  return 1;
}
