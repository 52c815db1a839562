/*
 * Has grunts find their way over small node graphs built by hand, once through a door and once
 * into cover. The graph is a global shared by the tests, so MakeLine starts by clearing it and
 * TearDown clears it again. A test first lays out walls and door, then builds the graph, then
 * spawns the grunt and lets it settle before asking for a route.
 */
#include "entity/base_toggle.h"
#include "entity/factory.h"
#include "monsters/graph/node_graph.h"
#include "tests/monsters/test_creatures.h"

// A door that slides up when used; the graph knows doors by their class name.
class CTestDoor : public CBaseToggle {
 public:
  void Spawn() override {
    m_pVars->classname = LiteralHandle("func_door");
    m_pVars->solid = SOLID_BSP;
    m_pVars->movetype = MOVETYPE_PUSH;
    g_engine.SetModel(Slot(), Text(m_pVars->model));
    UTIL_SetOrigin(m_pVars, m_pVars->origin);
    m_toggle_state = 1;  // at the bottom
  }
  void Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) override {
    // Further uses while the door rises or stands open are ignored, so a monster that uses it
    // again cannot start the move afresh.
    if (m_toggle_state != 1) return;
    m_toggle_state = 2;
    // The test's door is 128 high, so a rise of 130 clears the doorway, in 1.3 seconds at speed
    // 100.
    LinearMove(m_pVars->origin + Vec3{0, 0, 130}, 100);
  }
};
ENTITY_FACTORY(test_sliding_door, CTestDoor)

namespace monsters_test {
namespace {

// Neither task makes a route, so one has to be set before this schedule starts.
constexpr Task kWalkThere[] = {{TASK_WALK_PATH, 0}, {TASK_WAIT_FOR_MOVEMENT, 0}};
constexpr Schedule kWalkThereSchedule = MakeSchedule("walk there", kWalkThere, 0, 0);

class GraphRouteTest : public MonsterFixture {
 protected:
  void TearDown() override {
    g_nodeGraph.ClearGraph();
    MonsterFixture::TearDown();
  }
  // A graph of land nodes joined both ways along the list, the door on the middle link.
  void MakeLine(const std::vector<Vec3>& origins, int door_link_from, EntityVars* door) {
    NodeGraph& graph = g_nodeGraph;
    graph.ClearGraph();
    ASSERT_TRUE(graph.AllocateNodes());
    for (Vec3 origin : origins) {
      GraphNode* node = graph.CollectNode();
      ASSERT_NE(node, nullptr);
      node->origin = origin;
      node->search_origin = origin + Vec3{0, 0, 8};
      node->type = kNodeLand;
    }
    std::vector<GraphLink> links;
    int count = int(origins.size());
    for (int n = 0; n < count; ++n) {
      for (int other : {n - 1, n + 1}) {
        if (other < 0 || other >= count) continue;
        GraphLink link;
        link.source = n;
        link.destination = other;
        link.hulls = kLinkAllHulls;
        link.weight = (origins[std::size_t(other)] - origins[std::size_t(n)]).Length2D();
        // Taking the smaller end puts the door on both directions: 1 to 2 and 2 to 1 both give 1.
        if (std::min(n, other) == door_link_from) {
          link.entity.Set(door->containing_slot);
          link.has_entity = true;
        }
        links.push_back(link);
      }
    }
    // The lookups and tables are built from the installed links, so these steps keep their order.
    ASSERT_TRUE(graph.InstallLinks(links));
    ASSERT_TRUE(graph.BuildLinkLookups());
    ASSERT_TRUE(graph.BuildRegionTables());
    graph.MarkBuilt();
    graph.BuildRoutingTables();
  }
};

TEST_F(GraphRouteTest, AMonsterOpensADoorOnItsGraphRouteAndWalksThrough) {
  // A long wall with a doorway at x 200..216, closed by the door.
  AddBox({200, -2000, 0}, {216, -40, 200}, "wall");
  AddBox({200, 40, 0}, {216, 2000, 200}, "wall");
  EntityVars& door = Spawn("test_sliding_door", {{"origin", "0 0 0"}},
                           host::Box{{200, -40, 0}, {216, 40, 128}, ""});
  // The nodes at 170 and 250 lie on either side of the wall, so link 1 is the one through the
  // doorway.
  MakeLine({{0, 0, 0}, {170, 0, 0}, {250, 0, 0}, {400, 0, 0}}, 1, &door);

  EntityVars& grunt = SpawnGrunt({0, 0, 0});
  CBaseMonster& monster = MonsterOf(grunt);
  monster.m_afCapability |= kCapabilityOpensDoors;
  RunFor(0.6);
  ASSERT_TRUE(monster.MoveToLocation(ACT_WALK, 2, {400, 0, 0}));
  monster.ChangeSchedule(&kWalkThereSchedule);
  RunFor(2.5);
  EXPECT_NEAR(grunt.origin.x, 170, 10) << "it waits at the door";
  EXPECT_GT(door.origin.z, 0) << "and opened it";
  RunFor(4);
  EXPECT_NEAR(grunt.origin.x, 400, 10);
  EXPECT_EQ(monster.m_iMoveGoalKind, MOVEGOAL_NONE);
}

TEST_F(GraphRouteTest, CoverIsFoundAtANodeTheThreatCannotSee) {
  AddBox({200, 100, 0}, {220, 400, 200}, "wall");
  EntityVars& player = AddPlayer({0, 300, 36}, 0);
  MakeLine({{0, 0, 0}, {150, 0, 0}, {300, 0, 0}, {300, 250, 0}}, -1, nullptr);
  EntityVars& grunt = SpawnGrunt({0, 0, 0});
  CBaseMonster& monster = MonsterOf(grunt);
  RunFor(0.6);
  ASSERT_TRUE(monster.FindCover(player.origin, player.view_ofs, 0, 0));
  // The line from the player at y 300 to this node meets the wall at about y 267, well within its
  // span of 100 to 400.
  EXPECT_EQ(monster.m_vecMoveGoal, (Vec3{300, 250, 0}));
}

}  // namespace
}  // namespace monsters_test
