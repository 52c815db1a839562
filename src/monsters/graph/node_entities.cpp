// The map's navigation points ("info_node", "info_node_air"), which hand their place and hints
// to the graph and go, and the node viewers, debugging aids that draw for one hull the routes
// from the surrounding nodes toward the node nearest to them.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/temp_entity.h"
#include "entity/util.h"
#include "monsters/graph/node_graph.h"
#include "monsters/graph/test_hull.h"

namespace {

// AddPair drops whatever comes after this many pairs. A graph below kExpandFromNodes has at most
// 127 nodes and gives one pair each, so it fits whole; a larger graph may be cut off.
constexpr int kMaxViewerPairs = 128;
// Spreads the beam messages over several thinks: a full list of 128 pairs takes 13, twelve of 10
// and a last one of 8.
constexpr int kPairsPerThink = 10;
constexpr int kExpandFromNodes = 128;  // graphs this large are drawn only near the viewer
constexpr float kNodeLift = 8;
constexpr int kBeamLife = 250;
constexpr int kBeamWidth = 40;
constexpr int kBeamBrightness = 128;

// Holds the hint keys only until Spawn copies them into a graph node, so a key that arrives after
// Spawn has no effect on the graph.
class CGraphNodeEntity : public CBaseEntity {
 public:
  int Capabilities() override { return 0; }

  void KeyValue(KeyValueRecord& key) override {
    if (std::strcmp(key.key, "hinttype") == 0) {
      // Stored, yet the key stays unhandled.
      m_sHintType = std::int16_t(ParseSaturatingInt(key.value));
      key.handled = 0;
    } else if (std::strcmp(key.key, "activity") == 0) {
      m_sHintActivity = std::int16_t(ParseSaturatingInt(key.value));
      key.handled = 1;
    } else {
      CBaseEntity::KeyValue(key);
    }
  }

  void Spawn() override {
    m_pVars->movetype = MOVETYPE_NONE;
    m_pVars->solid = SOLID_NOT;
    // A graph that is already present has its nodes, so the entity goes without adding a second
    // copy of itself.
    if (g_nodeGraph.IsPresent()) {
      g_engine.RemoveEntity(Slot());
      return;
    }
    // Only the first node to arrive finds the count at 0. The check has to come before
    // CollectNode, which raises the count.
    if (g_nodeGraph.NodeCount() == 0) CreateTestHull(m_pVars);
    // Null means either that the count reached MAX_NODES or that the node area has no room, since
    // CollectNode goes by the array's real size.
    GraphNode* node = g_nodeGraph.NodeCount() < MAX_NODES ? g_nodeGraph.CollectNode() : nullptr;
    if (!node) {
      g_engine.ConsoleMessage(kConsoleDeveloper, "cNodes > MAX_NODES\n");
      return;
    }
    node->origin = m_pVars->origin;
    node->search_origin = m_pVars->origin;
    node->hint_yaw = m_pVars->angles.y;
    node->hint_type = m_sHintType;
    node->hint_activity = m_sHintActivity;
    // Only the air type is settled by class name; an info_node leaves here with no type bit set.
    node->type = std::strcmp(ClassName(), "info_node_air") == 0 ? kNodeAir : 0;
    g_engine.RemoveEntity(Slot());
  }

 private:
  std::int16_t m_sHintType = 0;
  std::int16_t m_sHintActivity = 0;
};

// Ties a class name to the hull whose routes are drawn, the node types that may serve as base
// node, and the beam colour.
struct ViewerKind {
  const char* class_name;
  int hull;
  int node_types;
  std::uint8_t colour[3];
};
// Kind() falls back on index 3, so the plain node_viewer row has to keep that place when rows are
// added.
constexpr ViewerKind kViewerKinds[] = {
    {"node_viewer_fly", NODE_FLY_HULL, kNodeAir, {160, 100, 255}},
    {"node_viewer_large", NODE_LARGE_HULL, kNodeLand | kNodeWater, {100, 255, 160}},
    {"node_viewer_human", NODE_HUMAN_HULL, kNodeLand | kNodeWater, {255, 160, 100}},
    {"node_viewer", NODE_HUMAN_HULL, kNodeLand | kNodeWater, {255, 160, 100}},
};

}  // namespace

// Works in two stages: Spawn collects all pairs at once, then DrawThink sends them in batches and
// removes the entity after the last one.
class CNodeViewer : public CBaseEntity {
 public:
  void Spawn() override;
  void DrawThink();

 private:
  const ViewerKind& Kind() const;
  void AddPair(int from, int to);
  // The pairs of a node and of each node it links to, toward the base node.
  void AddPairsAround(int node);

  // The destination of every NextHop lookup here; negative when the search found no node.
  int m_iBaseNode = 0;
  int m_iDraw = 0;  // the next pair to draw
  int m_nPairs = 0;
  // Parallel to m_aTo: entry i of both makes one pair, and only entries below m_nPairs hold one.
  int m_aFrom[kMaxViewerPairs] = {};
  int m_aTo[kMaxViewerPairs] = {};
};

const ViewerKind& CNodeViewer::Kind() const {
  for (const ViewerKind& kind : kViewerKinds) {
    if (std::strcmp(ClassName(), kind.class_name) == 0) return kind;
  }
  return kViewerKinds[3];
}

void CNodeViewer::AddPair(int from, int to) {
  // A node's hop toward itself, or toward a node it cannot reach, is the node itself in the
  // routing tables; that would be a beam of no length.
  if (from == to || m_nPairs >= kMaxViewerPairs) return;
  for (int i = 0; i < m_nPairs; ++i) {
    // Direction does not matter for a drawn line, so 7 to 3 is dropped once 3 to 7 is stored.
    if ((m_aFrom[i] == from && m_aTo[i] == to) || (m_aFrom[i] == to && m_aTo[i] == from)) return;
  }
  m_aFrom[m_nPairs] = from;
  m_aTo[m_nPairs] = to;
  ++m_nPairs;
}

void CNodeViewer::AddPairsAround(int node) {
  int hull = Kind().hull;
  // The last argument is capability class 0, the routes for monsters with none of
  // kCapabilityClassBits.
  AddPair(node, g_nodeGraph.NextHop(node, m_iBaseNode, hull, 0));
  const GraphNode& around = g_nodeGraph.Node(node);
  for (int k = 0; k < around.link_count; ++k) {
    int next = g_nodeGraph.NodeLink(node, k).destination;
    AddPair(next, g_nodeGraph.NextHop(next, m_iBaseNode, hull, 0));
  }
}

void CNodeViewer::Spawn() {
  if (!g_nodeGraph.IsReady()) {
    g_engine.ConsoleMessage(kConsoleNotice, "Graph not ready!\n");
    UTIL_MarkForRemoval(this);
    return;
  }
  const ViewerKind& kind = Kind();
  m_iBaseNode = g_nodeGraph.FindNearestNodeOfType(m_pVars->origin, kind.node_types);
  if (m_iBaseNode < 0) {
    g_engine.ConsoleMessage(kConsoleNotice, "No nearby node\n");
    return;
  }
  g_engine.ConsoleMessage(kConsoleDeveloper, "basenode %d\n", m_iBaseNode);
  m_nPairs = 0;
  if (g_nodeGraph.NodeCount() >= kExpandFromNodes) {
    // Outward from the base node: every node named in a pair is looked around once.
    std::vector<bool> expanded(std::size_t(g_nodeGraph.NodeCount()));
    std::vector<int> pending{m_iBaseNode};
    expanded[std::size_t(m_iBaseNode)] = true;
    // Goes by index because the body appends to pending, which could invalidate iterators. It ends
    // because expanded lets each node in only once.
    for (std::size_t next = 0; next < pending.size(); ++next) {
      int before = m_nPairs;
      AddPairsAround(pending[next]);
      // Only the pairs that this call added can name new nodes; earlier ones were looked at in
      // earlier rounds.
      for (int i = before; i < m_nPairs; ++i) {
        for (int named : {m_aFrom[i], m_aTo[i]}) {
          if (!expanded[std::size_t(named)]) {
            expanded[std::size_t(named)] = true;
            pending.push_back(named);
          }
        }
      }
    }
  } else {
    for (int n = 0; n < g_nodeGraph.NodeCount(); ++n) {
      AddPair(n, g_nodeGraph.NextHop(n, m_iBaseNode, kind.hull, 0));
    }
  }
  g_engine.ConsoleMessage(kConsoleDeveloper, "%d nodes\n", m_nPairs);
  m_iDraw = 0;
  SetThink<&CNodeViewer::DrawThink>();
  m_pVars->nextthink = g_globals->time;
}

void CNodeViewer::DrawThink() {
  m_pVars->nextthink = g_globals->time;
  const ViewerKind& kind = Kind();
  int beam = g_engine.ModelIndex("sprites/laserbeam.spr");
  // m_iDraw lasts between thinks, so each one goes on where the last stopped. With 25 pairs the
  // thinks draw 10, 10 and 5, and the third also removes the viewer; with no pairs the first one
  // does.
  for (int drawn = 0; drawn < kPairsPerThink && m_iDraw < m_nPairs; ++drawn, ++m_iDraw) {
    g_engine.MessageBegin(kMsgAllUnreliable, kMsgTempEntity, nullptr, nullptr);
    // The receiver reads these fields by position, so the writes up to MessageEnd must keep their
    // order and widths.
    g_engine.WriteByte(kTeBeamPoints);
    WriteCoords(g_nodeGraph.Node(m_aFrom[m_iDraw]).origin + Vec3{0, 0, kNodeLift});
    WriteCoords(g_nodeGraph.Node(m_aTo[m_iDraw]).origin + Vec3{0, 0, kNodeLift});
    g_engine.WriteShort(beam);
    g_engine.WriteByte(0);  // start frame
    g_engine.WriteByte(0);  // frame rate
    g_engine.WriteByte(kBeamLife);
    g_engine.WriteByte(kBeamWidth);
    g_engine.WriteByte(0);  // noise
    g_engine.WriteByte(kind.colour[0]);
    g_engine.WriteByte(kind.colour[1]);
    g_engine.WriteByte(kind.colour[2]);
    g_engine.WriteByte(kBeamBrightness);
    g_engine.WriteByte(0);  // scroll
    g_engine.MessageEnd();
  }
  if (m_iDraw >= m_nPairs) UTIL_MarkForRemoval(this);
}

// Classes shared by several names tell them apart through ClassName(), so these names must match
// the strings in Spawn and kViewerKinds.
ENTITY_FACTORY(info_node, CGraphNodeEntity)
ENTITY_FACTORY(info_node_air, CGraphNodeEntity)
ENTITY_FACTORY(node_viewer, CNodeViewer)
ENTITY_FACTORY(node_viewer_human, CNodeViewer)
ENTITY_FACTORY(node_viewer_fly, CNodeViewer)
ENTITY_FACTORY(node_viewer_large, CNodeViewer)
EXPORT_THINK(CNodeViewer, DrawThink)
