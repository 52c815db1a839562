// The questions monsters ask: hulls, nearest nodes, paths, links and doors on them.
#include "entity/base_entity.h"
#include "entity/factory.h"
#include "tests/monsters_graph/graph_fixture.h"

namespace graph_test {
namespace {

class FakeDoor : public CBaseEntity {
 public:
  int GetToggleState() override { return toggle_state; }
  // In the cases below 1 stands for a closed door and 0 for an open one.
  int toggle_state = 0;
};

// Adds entities to the graph fixture. They are built in storage owned by the test object, one
// place for each slot, and no destructor is run for them.
class GraphQueryTest : public GraphTest {
 protected:
  static EntityHandle On(EntityVars* vars) { return EntityHandle(SlotOf(vars)); }
  // An entity object of the class in a free slot.
  template <typename T = CBaseEntity>
  T& Make(int index, const char* class_name) {
    EntitySlot* slot = Slot(index);
    slot->free = 0;
    slot->vars.classname = AllocString(class_name);
    // T must be no larger than FakeDoor and no more strictly aligned, since each place is cut to
    // that class. A second call for the same index builds the new object at the same address.
    auto* entity = new (&m_storage[index]) T;
    entity->m_pVars = &slot->vars;
    slot->private_data = static_cast<CBaseEntity*>(entity);
    return *entity;
  }

  // A square of four nodes, linked round both ways.
  void MakeSquare() {
    // The sides are 100 long and there are no diagonals, so opposite corners are two links and 200
    // apart.
    MakeGraph({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}},
              {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 3}, {3, 2}, {3, 0}, {0, 3}});
  }

 private:
  alignas(FakeDoor) unsigned char m_storage[kSlotCount][sizeof(FakeDoor)] = {};
};

TEST_F(GraphQueryTest, HullAndNodeTypeFollowSizeAndMovement) {
  CBaseEntity& monster = Make(1, "monster_test");
  struct Case {
    int movetype;
    Vec3 mins;
    int waterlevel;
    int hull;
    int type;
  };
  // For walkers the width in `mins` picks the hull: -12 gives small, -16 and -24 human, -32 large.
  // Water level changes the node type of flyers only; a walker at level 3 still uses land nodes.
  const Case cases[] = {
      {MOVETYPE_STEP, {-12, -12, 0}, 0, NODE_SMALL_HULL, kNodeLand},
      {MOVETYPE_STEP, {-16, -16, 0}, 0, NODE_HUMAN_HULL, kNodeLand},
      {MOVETYPE_STEP, {-32, -32, 0}, 3, NODE_LARGE_HULL, kNodeLand},
      {MOVETYPE_STEP, {-16, -16, -36}, 0, NODE_HUMAN_HULL, kNodeLand},
      {MOVETYPE_STEP, {-24, -24, 0}, 0, NODE_HUMAN_HULL, kNodeLand},
      {MOVETYPE_FLY, {-12, -12, 0}, 0, NODE_FLY_HULL, kNodeAir},
      {MOVETYPE_FLY, {-12, -12, 0}, 2, NODE_FLY_HULL, kNodeWater},
  };
  for (const Case& c : cases) {
    monster.m_pVars->movetype = c.movetype;
    monster.m_pVars->mins = c.mins;
    monster.m_pVars->waterlevel = c.waterlevel;
    EXPECT_EQ(NodeGraph::HullIndex(monster), c.hull);
    EXPECT_EQ(NodeGraph::NodeType(monster), c.type);
  }
  EXPECT_EQ(NodeGraph::CapabilityClass(0x40), 1);
  EXPECT_EQ(NodeGraph::CapabilityClass(0x400), 0);
}

TEST_F(GraphQueryTest, PathsNeedAReadyGraphAndAStartInside) {
  int path[kMaxPathNodes];
  // The result is the number of nodes written to `path`, and 0 means that there is none. SetUp
  // leaves the graph cleared, so nothing is ready yet.
  EXPECT_EQ(graph.FindShortestPath(path, 0, 1, 0, 0), 0);
  EXPECT_TRUE(ConsoleHas("Graph not ready!\n"));
  MakeSquare();
  EXPECT_EQ(graph.FindShortestPath(path, 4, 1, 0, 0), 0);
  EXPECT_TRUE(ConsoleHas("Can't build a path, iStart is 4!\n"));
  // A path to the starting node itself still has two entries, both that node.
  ASSERT_EQ(graph.FindShortestPath(path, 2, 2, 0, 0), 2);
  EXPECT_EQ(path[0], 2);
  EXPECT_EQ(path[1], 2);
  // The ways by 1 and by 3 are equally long, so the middle node is left unchecked.
  ASSERT_EQ(graph.FindShortestPath(path, 0, 2, 0, 0), 3);
  EXPECT_EQ(path[0], 0);
  EXPECT_EQ(path[2], 2);
  EXPECT_FLOAT_EQ(graph.RouteLength(0, 2, 0, 0), 200);
  EXPECT_EQ(graph.RouteLength(1, 1, 0, 0), 0);
}

TEST_F(GraphQueryTest, LinksAreFoundOnlyInTheDirectionsThatExist) {
  MakeGraph({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}, {{0, 1}, {1, 0}, {1, 2}});
  int forward = graph.HashSearch(0, 1);
  ASSERT_GE(forward, 0);
  EXPECT_EQ(graph.Link(forward).destination, 1);
  EXPECT_GE(graph.HashSearch(1, 0), 0);
  EXPECT_GE(graph.HashSearch(1, 2), 0);
  EXPECT_EQ(graph.HashSearch(2, 1), -1);
  // Only a direct link counts here, although 2 can be reached from 0 by way of 1.
  EXPECT_EQ(graph.HashSearch(0, 2), -1);
  // The starting node given back as its own next hop stands for "no route".
  EXPECT_EQ(graph.NextHop(2, 0, 0, 0), 2);  // no way back
}

TEST_F(GraphQueryTest, DoorsAndBreakablesOnLinks) {
  MakeSquare();
  auto& door = Make<FakeDoor>(3, "func_door");
  struct Case {
    int spawnflags;
    int toggle_state;
    int capabilities;
    int query;
    int passable;
  };
  constexpr int kOpens = kCapabilityOpensDoors;
  // The query matters for 0x200 alone: an opening monster may plan a path through the door but not
  // move through it. With 0x300 it may move as well, so 0x100 outweighs 0x200.
  const Case cases[] = {
      // Locked (closed, or open but returning): only monsters that open doors.
      {0, 1, 0, kLinkQueryMove, 0},
      {0, 1, kOpens, kLinkQueryMove, 1},
      {0x200, 1, kOpens, kLinkQueryMove, 0},
      {0x200, 1, kOpens, kLinkQuerySearch, 1},
      {0, 0, 0, kLinkQueryMove, 0},
      // Held open.
      {0x20, 0, 0, kLinkQueryMove, 1},
      {0x20, 1, 0, kLinkQuerySearch, 0},
      // Use only: opening monsters always, others while it is held open.
      {0x100, 1, kOpens, kLinkQueryMove, 1},
      {0x300, 1, kOpens, kLinkQueryMove, 1},
      {0x100, 1, 0, kLinkQuerySearch, 0},
      {0x120, 0, 0, kLinkQueryMove, 1},
  };
  for (const Case& c : cases) {
    door.m_pVars->spawnflags = c.spawnflags;
    door.toggle_state = c.toggle_state;
    EXPECT_EQ(graph.IsLinkEntityPassable(0, On(door.m_pVars), c.capabilities, c.query), c.passable)
        << "flags " << c.spawnflags << " state " << c.toggle_state << " caps " << c.capabilities
        << " query " << c.query;
  }
  // The same object under another class name: the door rules go by the name and cover rotating
  // doors too.
  door.m_pVars->classname = AllocString("func_door_rotating");
  door.m_pVars->spawnflags = 0x20;
  door.toggle_state = 0;
  EXPECT_EQ(graph.IsLinkEntityPassable(0, On(door.m_pVars), 0, kLinkQueryMove), 1);

  auto& glass = Make(4, "func_breakable");
  // A path may be planned through a breakable, but a monster cannot walk through it while it
  // stands.
  EXPECT_EQ(graph.IsLinkEntityPassable(0, On(glass.m_pVars), 0, kLinkQueryMove), 0);
  EXPECT_EQ(graph.IsLinkEntityPassable(0, On(glass.m_pVars), 0, kLinkQuerySearch), 1);
  auto& other = Make(6, "func_wall");
  // A class without rules of its own blocks the link even for a search by a monster that opens
  // doors.
  EXPECT_EQ(graph.IsLinkEntityPassable(0, On(other.m_pVars), kOpens, kLinkQuerySearch), 0);
  EXPECT_TRUE(ConsoleHas("Unhandled Ent in Path func_wall\n"));
  // A null entity or the world's slot counts as an entity that is gone, which leaves the link
  // open.
  EXPECT_EQ(graph.IsLinkEntityPassable(0, On(nullptr), 0, kLinkQueryMove), 1);
  EXPECT_EQ(graph.IsLinkEntityPassable(0, On(&Slot(0)->vars), 0, kLinkQueryMove), 1);
  EXPECT_TRUE(ConsoleHas("dead path ent!\n"));
}

TEST_F(GraphQueryTest, ALockedDoorTurnsThePathAsideUntilItIsRemoved) {
  // A square whose link 0 -> 1 has a locked door: the search goes round by 3 and 2.
  MakeGraph({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}},
            {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 3}, {3, 2}, {3, 0}, {0, 3}}, kNodeLand,
            /*routing=*/false);
  auto& door = Make<FakeDoor>(3, "func_door");
  door.toggle_state = 1;
  door.m_pVars->flags |= kFlagOnGraphLinks;
  GraphLink& link = graph.Link(graph.HashSearch(0, 1));
  // MakeGraph installs links without entities, so the handle and has_entity are both set by hand.
  link.entity.Set(&door);
  link.has_entity = true;
  int path[kMaxPathNodes];
  // Four nodes are 0, 3, 2, 1: 300 units round instead of 100 straight across. Without routing
  // tables each call searches the links as they are now, so a change to the door counts at once.
  ASSERT_EQ(graph.FindShortestPath(path, 0, 1, 0, 0), 4);
  EXPECT_EQ(path[1], 3);
  ASSERT_EQ(graph.FindShortestPath(path, 0, 1, 0, kCapabilityOpensDoors), 2);

  door.RemovalCleanup();
  // `link` refers into the graph itself, so it shows what the cleanup did to the stored link.
  EXPECT_FALSE(link.has_entity);
  EXPECT_FALSE(link.entity);
  EXPECT_EQ(graph.FindShortestPath(path, 0, 1, 0, 0), 2);
}

TEST_F(GraphQueryTest, ALinksDoorIsForgottenOnceItsSlotIsFreedAndTakenByAnother) {
  MakeGraph({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}},
            {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 3}, {3, 2}, {3, 0}, {0, 3}}, kNodeLand,
            /*routing=*/false);
  auto& door = Make<FakeDoor>(3, "func_door");
  door.toggle_state = 1;
  GraphLink& link = graph.Link(graph.HashSearch(0, 1));
  link.entity.Set(&door);
  link.has_entity = true;
  int path[kMaxPathNodes];
  ASSERT_EQ(graph.FindShortestPath(path, 0, 1, 0, 0), 4);
  // The engine frees the slot (a new serial number) and a locked door of another map entity
  // takes it: the link is not that door's.
  ++Slot(3)->serial_number;
  // The new door lies at the old one's address, is locked too and has the same class, so only the
  // serial number tells them apart.
  Make<FakeDoor>(3, "func_door").toggle_state = 1;
  EXPECT_EQ(graph.FindShortestPath(path, 0, 1, 0, 0), 2);
}

TEST_F(GraphQueryTest, NearestNodeIsTheClosestVisibleOneOfTheType) {
  MakeGraph({{0, 0, 0}, {100, 0, 0}, {300, 0, 0}}, {{0, 1}, {1, 0}});
  // Node 1 is the closest to x = 90, but now has the wrong type for a land query.
  graph.Node(1).type = kNodeAir;
  // Node 0 is hidden from the point behind a wall at x = 40..60 above z = 0.
  Engine().trace = [](Vec3 start, Vec3 end, TraceResult& trace) {
    if ((start.x < 40) != (end.x < 40)) trace.fraction = 0.5f;
  };
  // Node 1 is an air node and node 0 lies across x = 40, so the answer is node 2, 210 away.
  EXPECT_EQ(graph.FindNearestNodeOfType({90, 0, 0}, kNodeLand), 2);
  EXPECT_EQ(graph.FindNearestNodeOfType({90, 0, 0}, kNodeAir), 1);
  EXPECT_EQ(graph.FindNearestNodeOfType({10, 0, 0}, kNodeLand), 0);
  EXPECT_EQ(graph.FindNearestNodeOfType({10, 0, 0}, kNodeWater), -1);

  // The last answer at a position is kept with its type: asking it again traces nothing; the
  // same position with another type, or a position 0.001 away, is searched again.
  int crc = Engine().crc_calls;
  int traces = 0;
  Engine().trace = [&](Vec3, Vec3, TraceResult&) { ++traces; };
  EXPECT_EQ(graph.FindNearestNodeOfType({90, 0, 0}, kNodeAir), 1);
  // A search that found nothing is remembered as well, so -1 comes back without a trace.
  EXPECT_EQ(graph.FindNearestNodeOfType({10, 0, 0}, kNodeWater), -1);
  EXPECT_EQ(traces, 0);
  // Each question runs the CRC once, even when the answer is already kept.
  EXPECT_EQ(Engine().crc_calls, crc + 2);
  // The air query at this position replaced the earlier land answer, 2. The new search sees no
  // wall and takes node 0, 90 away; the single trace shows that it stops at the first visible
  // node, nearest first.
  EXPECT_EQ(graph.FindNearestNodeOfType({90, 0, 0}, kNodeLand), 0);
  EXPECT_EQ(traces, 1);
  // No node is of the water type, so this search traces nothing and the count rises only with the
  // next one.
  EXPECT_EQ(graph.FindNearestNodeOfType({10.001f, 0, 0}, kNodeWater), -1);
  EXPECT_EQ(graph.FindNearestNodeOfType({90.001f, 0, 0}, kNodeLand), 0);
  EXPECT_EQ(traces, 2);

  // A fresh graph has no cached answers: the origin is not "node 0" of an empty cache.
  MakeGraph({{0, 0, 0}, {500, 0, 0}}, {});
  // Hides node 0, which stands exactly at the point asked about, so only a real search can answer
  // 1.
  Engine().trace = [](Vec3, Vec3 end, TraceResult& trace) {
    if (end.x < 100) trace.fraction = 0.25f;
  };
  EXPECT_EQ(graph.FindNearestNodeOfType({0, 0, 0}, kNodeLand), 1);
}

TEST_F(GraphQueryTest, NodeLinksAreDrawnForAKnownNode) {
  graph.DrawNodeLinks(0);
  EXPECT_TRUE(ConsoleHas("Graph not ready!\n"));
  MakeGraph({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}, {{0, 1}, {0, 2}});
  graph.DrawNodeLinks(-1);
  EXPECT_TRUE(ConsoleHas("Can't show connections for node -1\n"));
  // Node 1 has only an incoming link; links are drawn from their source.
  graph.DrawNodeLinks(1);
  EXPECT_TRUE(ConsoleHas("**No Connections!\n"));
  Engine().line_effects.clear();
  graph.DrawNodeLinks(0);
  // One effect code for each of node 0's two links.
  EXPECT_EQ(Engine().line_effects, (std::vector<int>{102, 102}));
}

}  // namespace
}  // namespace graph_test
