// Building the graph in a map: node entities, the test hull's walk over every link, the report,
// the file, and the next start of the map that reads it back.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "entity/base_toggle.h"
#include "entity/factory.h"
#include "entity/temp_entity.h"
#include "entity/util.h"
#include "monsters/graph/node_graph.h"
#include "tests/support/host_fixture.h"

// A brush entity that stands on a link, the way a door does.
class CTestGraphBrush : public CBaseToggle {
 public:
  void Spawn() override {
    // The engine expects a SOLID_BSP entity to have MOVETYPE_PUSH, so the two are set together.
    // The model is set before the origin, so the brush has its shape when it is put in place.
    m_pVars->solid = SOLID_BSP;
    m_pVars->movetype = MOVETYPE_PUSH;
    g_engine.SetModel(Slot(), Text(m_pVars->model));
    UTIL_SetOrigin(m_pVars, m_pVars->origin);
  }
};
ENTITY_FACTORY(test_graph_brush, CTestGraphBrush)

namespace {

using wf_test::Keys;

// Formats a point as an "origin" key value. Fractions are cut toward zero, so 16.9 becomes "16";
// the points used here are whole numbers.
std::string Origin(Vec3 v) {
  return std::to_string(int(v.x)) + " " + std::to_string(int(v.y)) + " " + std::to_string(int(v.z));
}

// Tests place nodes with Node, let the build run by passing time in Build, and then look at the
// global g_nodeGraph, the console and the files under maps/graphs. The graph is global, so what a
// test sees depends on which nodes were spawned and whether the map was restarted.
class GraphBuildTest : public wf_test::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    PrepareMap();
  }

  // A floor, the player model the hull wears, and an old map file.
  void PrepareMap() {
    AddFloor(0);
    AddHullModel();
  }
  // Kept apart from the floor so that a map without ground can still have a model for the test
  // hull.
  void AddHullModel() {
    host::ModelDescription player;
    player.name = "models/player.mdl";
    player.mins = {-16, -16, 0};
    player.maxs = {16, 16, 72};
    AddModel(player);
  }

  // Uses TrySpawn because a node that the graph accepts does not remain as an entity, so there may
  // be nothing to return.
  void Node(Vec3 origin, const char* class_name = "info_node") {
    TrySpawn(class_name, {{"origin", Origin(origin)}});
  }

  // Builds from the nodes spawned so far: announcement after 1 s, build a second later.
  void Build() { RunFor(2.5); }

  // Reads in binary so that graph files can be compared byte for byte. A file that cannot be
  // opened gives an empty string.
  std::string GameFile(const std::string& path) {
    std::ifstream in(Host().GamePath(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The report is written as text: line ends are the system's.
  std::string Report() {
    std::ifstream in(Host().GamePath("maps/graphs/test.nrp"));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Starts the map again (the world and its keys); the graph file is read when it is usable.
  void RestartMap() {
    // Starting the map leaves it empty, so the floor and the hull model must be added again. Nodes
    // are not spawned here; a test does that itself if it needs them.
    Host().StartEmptyMap("test");
    PrepareMap();
  }

  // Lists the next hop for every source, target and hull in a fixed order. Two lists are equal
  // only if the node count and every one of these hops agree, which lets a test compare routes
  // before and after a restart.
  std::vector<int> AllHops() {
    std::vector<int> hops;
    for (int s = 0; s < g_nodeGraph.NodeCount(); ++s) {
      for (int t = 0; t < g_nodeGraph.NodeCount(); ++t) {
        for (int hull = 0; hull < kHullCount; ++hull)
          hops.push_back(g_nodeGraph.NextHop(s, t, hull, 0));
      }
    }
    return hops;
  }
};

TEST_F(GraphBuildTest, TwoNodesOnOpenFloorAreLinkedBothWaysForEveryHull) {
  Node({0, 0, 16});
  Node({100, 0, 16});
  // The hull appears as soon as nodes are spawned, before any time has passed, and is gone again
  // once the build succeeds.
  EXPECT_NE(FindClass("testhull"), nullptr);
  EXPECT_EQ(FindClass("info_node"), nullptr);  // the nodes hand over their place and go
  Build();

  ASSERT_TRUE(g_nodeGraph.IsReady());
  EXPECT_TRUE(g_nodeGraph.RoutingComplete());
  ASSERT_EQ(g_nodeGraph.NodeCount(), 2);
  ASSERT_EQ(g_nodeGraph.LinkCount(), 2);
  // The two links are the two directions of one connection, so both must carry the same hulls and
  // a weight equal to the distance. The nodes were spawned at z = 16 and have been dropped to the
  // floor, with the search point 8 units above it.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(g_nodeGraph.Link(i).hulls, kLinkAllHulls);
    EXPECT_FLOAT_EQ(g_nodeGraph.Link(i).weight, 100);
    EXPECT_EQ(g_nodeGraph.Node(i).type, kNodeLand);
    EXPECT_NEAR(g_nodeGraph.Node(i).origin.z, 0, 0.1);  // on the floor
    EXPECT_NEAR(g_nodeGraph.Node(i).search_origin.z, 8, 0.1);
  }
  EXPECT_EQ(FindClass("testhull"), nullptr);
  EXPECT_TRUE(ConsoleHas("2 Nodes, 2 Connections\n"));
  EXPECT_TRUE(ConsoleHas("Done.\n", kConsoleNotice));

  std::string report = Report();
  // rfind with position 0 can match only at the start, so this checks what the report begins with.
  EXPECT_EQ(report.rfind("Node Graph Report for map:  test.bsp\n2 Total Nodes\n\n", 0), 0u);
  // The report shows the height the node was spawned at, 16, and not the floor height it was
  // dropped to.
  EXPECT_NE(report.find("Node#            1\nLocation       100,   0,  16\n"), std::string::npos);
  EXPECT_NE(report.find("Node #   0:\n\n   1\n"), std::string::npos);
  EXPECT_NE(report.find("Node #   1:\n\n   0\n"), std::string::npos);
  EXPECT_NE(report.find("\nAll Connections are Paired!\n"), std::string::npos);
  // Two links of 24 bytes each.
  EXPECT_NE(report.find("Connection Pool: 48 bytes\n"), std::string::npos);
  EXPECT_FALSE(GameFile("maps/graphs/test.nod").empty());
}

TEST_F(GraphBuildTest, ALinkInLineWithAShorterOneIsDropped) {
  Node({0, 0, 16});
  Node({100, 0, 16});
  Node({200, 0, 16});
  Build();
  // Three nodes in sight of each other could have six one-way links. The direct ones between 0 and
  // 2 run through node 1 and are dropped, which leaves four.
  EXPECT_EQ(g_nodeGraph.LinkCount(), 4);
  EXPECT_EQ(g_nodeGraph.HashSearch(0, 2), -1);
  EXPECT_NE(Report().find("REJECTED NODE   2 through Node   1, Dot = "), std::string::npos);
  int path[kMaxPathNodes];
  // The result counts the nodes on the path, both ends included: 0, 1, 2.
  EXPECT_EQ(g_nodeGraph.FindShortestPath(path, 0, 2, NODE_HUMAN_HULL, 0), 3);
}

TEST_F(GraphBuildTest, WallsAndLowCeilingsLimitTheHulls) {
  // A wall between nodes 0 and 2; a gap under a beam 60 units up that only the small hull fits.
  AddBox({200, -300, 0}, {216, 300, 200});
  AddBox({-16, 200, 60}, {16, 232, 200});
  // Node 1 lies beyond the beam and node 2 behind the wall, both 400 units from node 0.
  Node({0, 0, 16});
  Node({0, 400, 16});
  Node({400, 0, 16});
  Build();
  ASSERT_TRUE(g_nodeGraph.IsReady());
  int across = g_nodeGraph.HashSearch(0, 1);
  ASSERT_GE(across, 0);
  // The mask keeps only the small and human bits, so the check says nothing about the link's other
  // hulls.
  EXPECT_EQ(g_nodeGraph.Link(across).hulls & (kLinkSmallHull | kLinkHumanHull), kLinkSmallHull);
  EXPECT_EQ(g_nodeGraph.HashSearch(0, 2), -1);  // not in sight
  int path[kMaxPathNodes];
  EXPECT_EQ(g_nodeGraph.FindShortestPath(path, 0, 1, NODE_SMALL_HULL, 0), 2);
  // The only link to node 1 is closed to the human hull, so there is no route and the result is 0,
  // while the small hull gets a path of two nodes.
  EXPECT_EQ(g_nodeGraph.FindShortestPath(path, 0, 1, NODE_HUMAN_HULL, 0), 0);
}

TEST_F(GraphBuildTest, ABrushOnALinkIsNamedByItsModel) {
  // AddBrushModel returns the name of the new model. The same string is given to the entity as its
  // key and looked for in the report.
  std::string model = AddBrushModel({wf_test::Box{{40, -64, 0}, {60, 64, 128}, ""}});
  auto& door = Spawn("test_graph_brush", {{"model", model}});
  Node({0, 0, 16});
  Node({100, 0, 16});
  Build();
  ASSERT_TRUE(g_nodeGraph.IsReady());
  // The nodes still count as seeing each other through a brush entity, and the links are lost
  // later, when the hulls are tried. The graph is therefore ready with no links, whereas a world
  // wall between two nodes stops the build.
  ASSERT_EQ(g_nodeGraph.LinkCount(), 0);  // the brush blocks every hull
  EXPECT_NE(door.flags & kFlagOnGraphLinks, 0);
  std::string report = Report();
  // The entity was spawned without a name, so the report has only blanks between "name:" and
  // "Model:".
  EXPECT_NE(report.find("   1  Entity on connection: test_graph_brush, name:   Model: " + model),
            std::string::npos);
}

TEST_F(GraphBuildTest, ANodeWithNothingInSightIsShownAndNoGraphIsMade) {
  AddBox({200, -300, 0}, {216, 300, 200});
  Node({0, 0, 16});
  Node({400, 0, 16});
  Build();
  EXPECT_FALSE(g_nodeGraph.IsPresent());
  EXPECT_TRUE(ConsoleHas("**ConnectVisibleNodes FAILED!\n"));
  EntityVars* hull = FindClass("testhull");
  // After a failed build the hull stays in the map as a marker, whereas a successful build removes
  // it.
  ASSERT_NE(hull, nullptr);
  EXPECT_EQ(hull->movetype, MOVETYPE_FLY);
  EXPECT_FLOAT_EQ(hull->origin.x, 0);  // on node 0, the one that failed first
  // Earlier calls are dropped so that the particles found below must come from the marker after
  // the failure.
  ClearRecords();
  RunFor(0.5);
  EXPECT_TRUE(CallsHave("ParticleEffect"));
}

TEST_F(GraphBuildTest, ANodeFarBeyondTheMapIsReportedAtTheLargestMapNumberAndTheBuildEnds) {
  Node({0, 0, 16});
  Node({100, 0, 16});
  // A map number is kept within a thousand million.
  TrySpawn("info_node", {{"origin", "0 888888888888888888888888200 16"}});
  Build();
  // The float 1000000000 is exact, being 1953125 × 512, so the number is printed without rounding.
  // The far node has no neighbour near it, and the build must still finish with a ready graph.
  EXPECT_NE(Report().find("Node#            2\nLocation         0,1000000000,  16\n"),
            std::string::npos);
  EXPECT_TRUE(g_nodeGraph.IsReady());
  EXPECT_TRUE(ConsoleHas("Done.\n", kConsoleNotice));
}

TEST_F(GraphBuildTest, ALinkLongerThanTheWorldIsFlownAndNeverWalked) {
  // The floor is made wide enough to lie under both nodes, so missing ground cannot be the reason
  // that walking fails.
  AddFloor(0, 1e30f);
  Node({0, 0, 16});
  Node({20000, 0, 16});
  Build();
  ASSERT_TRUE(g_nodeGraph.IsReady());
  ASSERT_EQ(g_nodeGraph.LinkCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(g_nodeGraph.Link(i).hulls, kLinkFlyHull);
}

// A map of air nodes and nothing to stand on.
class GraphBuildInTheAirTest : public GraphBuildTest {
 protected:
  // Calls HostFixture::SetUp and not GraphBuildTest::SetUp, because the latter would add a floor.
  void SetUp() override {
    HostFixture::SetUp();
    AddHullModel();
  }
};

TEST_F(GraphBuildInTheAirTest, AHullOffTheGroundIsReportedBeforeEveryTestItMakes) {
  Node({0, 0, 500}, "info_node_air");
  Node({100, 0, 500}, "info_node_air");
  Build();
  ASSERT_TRUE(g_nodeGraph.IsReady());
  ASSERT_EQ(g_nodeGraph.LinkCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(g_nodeGraph.Link(i).hulls, kLinkFlyHull);
  // Per link: the small walk, which fails in the air and skips the larger walks, then the flight.
  std::string console = ConsoleText(kConsoleDeveloper);
  int reported = 0;
  // Each search starts one character after the last match, so the loop moves on and ends when no
  // match is left.
  for (std::size_t at = console.find("OFFGROUND!\n"); at != std::string::npos;
       at = console.find("OFFGROUND!\n", at + 1)) {
    ++reported;
  }
  // Two links with two tests each, the small walk and the flight.
  EXPECT_EQ(reported, 4);
  EXPECT_NE(Report().find("NODE_SMALL_HULL step "), std::string::npos);
  EXPECT_EQ(Report().find("NODE_HUMAN_HULL step "), std::string::npos);
}

TEST_F(GraphBuildTest, TheSavedGraphIsReadAtTheNextStartAndGivesTheSameRoutes) {
  // The map file is dated an hour back so that the graph saved by this test is the newer of the
  // two. A map newer than its graph would cause a rebuild instead of a load.
  WriteGameFile("maps/test.bsp", "map");
  std::filesystem::last_write_time(
      Host().GamePath("maps/test.bsp"),
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  // The wall cuts the direct way between the nodes at its two sides, and the other nodes lead
  // round its ends. Routes then have several steps, which makes comparing them worthwhile.
  AddBox({200, -300, 0}, {216, 300, 200});
  for (Vec3 at : {Vec3{0, 0, 16}, Vec3{0, 400, 16}, Vec3{400, 400, 16}, Vec3{400, 0, 16},
                  Vec3{100, -350, 16}, Vec3{300, -350, 16}}) {
    Node(at);
  }
  Build();
  ASSERT_TRUE(g_nodeGraph.IsReady());
  std::vector<int> hops = AllHops();
  std::string file = GameFile("maps/graphs/test.nod");

  RestartMap();
  EXPECT_TRUE(ConsoleHas("\n*Graph Loaded!\n", kConsoleNotice));
  EXPECT_TRUE(g_nodeGraph.IsPresent());
  // With a loaded graph a node entity still removes itself, but it starts no test hull.
  Node({0, 0, 16});
  EXPECT_EQ(FindClass("info_node"), nullptr);
  EXPECT_EQ(FindClass("testhull"), nullptr);
  // Loading makes the graph present but not ready. Routes can be asked for only after this call.
  g_nodeGraph.SetGraphPointers();
  EXPECT_EQ(AllHops(), hops);
  // Saving the loaded graph must give the same bytes, which shows that nothing was lost or altered
  // in reading.
  g_nodeGraph.SaveGraph("test");
  EXPECT_EQ(GameFile("maps/graphs/test.nod"), file);
}

TEST_F(GraphBuildTest, ADamagedGraphFileIsRefusedAndTheGraphRebuilt) {
  WriteGameFile("maps/test.bsp", "map");
  std::filesystem::last_write_time(
      Host().GamePath("maps/test.bsp"),
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  Node({0, 0, 16});
  Node({100, 0, 16});
  Build();
  ASSERT_TRUE(g_nodeGraph.IsReady());
  std::string file = GameFile("maps/graphs/test.nod");
  // The first byte is the low byte of the version word, so this turns version 16 into 15 and
  // leaves the rest of the file intact.
  file[0] = 15;
  WriteGameFile("maps/graphs/test.nod", file);

  RestartMap();
  EXPECT_TRUE(ConsoleHas("**ERROR** Graph version is 15, expected 16\n"));
  EXPECT_TRUE(ConsoleHas("*Error opening .NOD file\n", kConsoleNotice));
  EXPECT_FALSE(g_nodeGraph.IsPresent());
  Node({0, 0, 16});
  Node({100, 0, 16});
  // The refused file leaves no graph, so spawning nodes starts the hull as on a first build.
  EXPECT_NE(FindClass("testhull"), nullptr);
  Build();
  ASSERT_TRUE(g_nodeGraph.IsReady());
  EXPECT_EQ(g_nodeGraph.LinkCount(), 2);
  // The rebuild has written a file with the right version over the damaged one.
  EXPECT_EQ(GameFile("maps/graphs/test.nod")[0], 16);
}

TEST_F(GraphBuildTest, NodesBeyondTheLimitStayAndAreReported) {
  // Nodes fill rows of 32, 8 units apart: n = 33 goes to column 1, row 1, at (8, 8). No build is
  // run, as the limit applies when a node is spawned.
  for (int n = 0; n < MAX_NODES; ++n) Node({float(n % 32) * 8, float(n / 32) * 8, 16});
  EXPECT_EQ(g_nodeGraph.NodeCount(), MAX_NODES);
  EXPECT_EQ(FindClass("info_node"), nullptr);
  Node({-100, -100, 16});
  EXPECT_TRUE(ConsoleHas("cNodes > MAX_NODES\n"));
  // The graph took no more nodes, so the extra one was not removed and can still be found.
  EXPECT_NE(FindClass("info_node"), nullptr);
  EXPECT_EQ(g_nodeGraph.NodeCount(), MAX_NODES);
}

TEST_F(GraphBuildTest, NodeKeysAndKinds) {
  auto& node =
      Create("info_node_air",
             {{"hinttype", "3"}, {"activity", "12"}, {"angles", "0 90 0"}, {"origin", "0 0 100"}});
  // Each record starts with the opposite of the expected "handled" value, so the check proves that
  // KeyValue wrote it: a hint type leaves 0 and an activity leaves 1. This second hint type, 5,
  // replaces the 3 given at creation.
  KeyValueRecord hint{"info_node_air", "hinttype", "5", 1};
  CBaseEntity::Instance(&node)->KeyValue(hint);
  EXPECT_EQ(hint.handled, 0);
  KeyValueRecord activity{"info_node_air", "activity", "12", 0};
  CBaseEntity::Instance(&node)->KeyValue(activity);
  EXPECT_EQ(activity.handled, 1);
  // Create made the node without spawning it, which left time to send it keys. Only now does it
  // enter the graph.
  SpawnResult(node);
  ASSERT_EQ(g_nodeGraph.NodeCount(), 1);
  EXPECT_EQ(g_nodeGraph.Node(0).type, kNodeAir);
  EXPECT_EQ(g_nodeGraph.Node(0).hint_type, 5);
  EXPECT_EQ(g_nodeGraph.Node(0).hint_activity, 12);
  EXPECT_FLOAT_EQ(g_nodeGraph.Node(0).hint_yaw, 90);
}

class NodeViewerTest : public GraphBuildTest {
 protected:
  // Beams drawn so far by viewers, with their colours.
  std::vector<std::vector<int>> Beams() {
    std::vector<std::vector<int>> beams;
    for (const host::MessageRecord& message : MessagesOfType(kMsgTempEntity)) {
      std::vector<int> values = message.Integers();
      // The first value of a temporary entity message is its kind, so other effects are filtered
      // out here.
      if (!values.empty() && values[0] == kTeBeamPoints) beams.push_back(values);
    }
    return beams;
  }
};

TEST_F(NodeViewerTest, AViewerDrawsTenRoutesAThinkAndThenGoes) {
  host::ModelDescription beam;
  beam.name = "sprites/laserbeam.spr";
  AddModel(beam);
  // A grid of 6 by 6, 100 units apart. The viewer takes one node as its base and draws a route to
  // each of the other 35.
  for (int n = 0; n < 36; ++n) Node({float(n % 6) * 100, float(n / 6) * 100, 16});
  Build();
  ASSERT_TRUE(g_nodeGraph.IsReady());
  ClearRecords();
  auto& viewer = Spawn("node_viewer", {{"origin", "10 10 16"}});
  EXPECT_TRUE(ConsoleHas("basenode "));
  EXPECT_TRUE(ConsoleHas("35 nodes\n"));
  // Serial and index are taken while the viewer exists, because it cannot be asked for them after
  // it has gone. Together they tell it from a later entity in the same slot.
  int serial = Serial(viewer);
  int index = Index(viewer);
  for (std::size_t drawn : {10u, 20u, 30u}) {
    RunFrames(1);
    EXPECT_EQ(Beams().size(), drawn);
    EXPECT_TRUE(Exists(index, serial));
  }
  // After 30 routes in three frames, the last 5 are drawn and the viewer removes itself.
  RunFrames(2);
  ASSERT_EQ(Beams().size(), 35u);
  EXPECT_FALSE(Exists(index, serial));
  // Life 250, width 40, noise 0, the human viewer's colour, brightness 128, scroll 0.
  std::vector<int> first = Beams()[0];
  // Counted from the end, so the end points of the beam, which depend on the route, do not matter.
  EXPECT_EQ(std::vector<int>(first.end() - 8, first.end()),
            (std::vector<int>{250, 40, 0, 255, 160, 100, 128, 0}));
}

TEST_F(NodeViewerTest, AViewerNeedsAGraphAndANodeOfItsKind) {
  // Without a graph the viewer may be gone at once or only marked for removal, and the test
  // accepts either.
  auto* early = TrySpawn("node_viewer_large", {{"origin", "0 0 16"}});
  EXPECT_TRUE(ConsoleHas("Graph not ready!\n", kConsoleNotice));
  if (early) {
    EXPECT_NE(early->flags & kFlagKillMe, 0);
  }

  Node({0, 0, 16});
  Node({100, 0, 16});
  Build();
  ClearRecords();
  // Both nodes are land nodes, so a viewer for fliers finds none of its kind even though the graph
  // is ready.
  auto& fly = Spawn("node_viewer_fly", {{"origin", "0 0 16"}});
  EXPECT_TRUE(ConsoleHas("No nearby node\n", kConsoleNotice));
  RunFrames(3);
  EXPECT_TRUE(Beams().empty());
  EXPECT_EQ(fly.flags & kFlagKillMe, 0);  // it stays, idle
}

}  // namespace
