// The graph file: its layout, a round trip that keeps every route, and damaged files refused.
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "tests/monsters_graph/graph_fixture.h"

namespace graph_test {
namespace {

// Sizes and offsets of the saved graph, which the tests use to read single words of the file and
// to damage chosen ones. The parts follow each other without gaps: version word, fixed record,
// nodes, links, node order, route data and hash table. The sample graph is saved once per test,
// and its own counts then give the place of each part. For example, nodes begin at 4 + 8396 =
// 8400, and with 40 nodes the links begin at 8400 + 40 × 88 = 11920.
constexpr std::size_t kRecord = 4;  // the version word comes first
constexpr std::size_t kRecordBytes = 8396;
constexpr std::size_t kNodeBytes = 88;
constexpr std::size_t kLinkBytes = 24;
constexpr std::size_t kOrderBytes = 16;
const char* const kGraphFile = "maps/graphs/testmap.nod";

// Builds the number from its bytes, lowest first, so the result does not depend on the machine's
// byte order: 10 00 00 00 in hex gives 16.
std::int32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(bytes[at + std::size_t(i)]) << (8 * i);
  return std::int32_t(v);
}
// The reverse of Word. Going through an unsigned value makes negative numbers well defined, so -4
// is stored as fc ff ff ff.
void SetWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + std::size_t(i)] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

class GraphFileTest : public GraphTest {
 protected:
  // A graph of 40 nodes with one door on the link between nodes 0 and 1, saved.
  void SaveSampleGraph() {
    // The fixed seed gives the same graph on each run, so a failure can be repeated.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-800, 800);
    std::vector<Vec3> origins;
    std::vector<LinkSpec> specs;
    for (int n = 0; n < 40; ++n) origins.push_back({coordinate(random), coordinate(random), 16});
    // Node 1 is put 30 units from node 0, within the 500-unit limit below, so the link that is to
    // carry the door surely exists.
    origins[1] = origins[0] + Vec3{30, 0, 0};
    for (int a = 0; a < 40; ++a) {
      for (int b = 0; b < 40; ++b) {
        if (a != b && (origins[std::size_t(a)] - origins[std::size_t(b)]).Length2D() < 500) {
          // Links whose node numbers add up to a multiple of 3 admit only the small hull: 1 and 2
          // do, 0 and 1 do not. Routes can thus differ between hulls.
          specs.push_back({a, b, (a + b) % 3 ? kLinkAllHulls : kLinkSmallHull});
        }
      }
    }
    MakeGraph(origins, specs);
    door = Slot(5);
    door->free = 0;
    door->vars.classname = AllocString("func_door");
    door->vars.model = AllocString("*12");
    for (int i = 0; i < graph.LinkCount(); ++i) {
      GraphLink& link = graph.Link(i);
      if ((link.source == 0 && link.destination == 1) ||
          (link.source == 1 && link.destination == 0)) {
        link.entity.Set(door);
        link.has_entity = true;
        // Copies the three characters and the closing zero, the four bytes that the file holds for
        // a link's model.
        std::memcpy(link.model, "*12", 4);
      }
    }
    ASSERT_EQ(graph.SaveGraph("testmap"), 1);
    saved = ReadGameFile(kGraphFile);
    hops = Hops();
    // The counts are read from the file itself, because the offset methods below depend on them.
    nodes = Word(saved, kRecord + 24);
    links = Word(saved, kRecord + 28);
    route_bytes = Word(saved, kRecord + 32);
    hash_size = Word(saved, kRecord + 8384);
  }

  std::vector<int> Hops() {
    std::vector<int> out;
    for (int s = 0; s < graph.NodeCount(); ++s) {
      for (int t = 0; t < graph.NodeCount(); ++t) {
        // Each hull has two tables, so the number splits into hull and capability: table 5 is hull
        // 2 with capability 1.
        for (int table = 0; table < kRouteTableCount; ++table) {
          out.push_back(graph.NextHop(s, t, table / 2, table % 2));
        }
      }
    }
    return out;
  }

  std::size_t NodesAt() const { return kRecord + kRecordBytes; }
  std::size_t LinksAt() const { return NodesAt() + std::size_t(nodes) * kNodeBytes; }
  std::size_t OrderAt() const { return LinksAt() + std::size_t(links) * kLinkBytes; }
  std::size_t RoutesAt() const { return OrderAt() + std::size_t(nodes) * kOrderBytes; }
  // Each offset builds on the one before it, so all but NodesAt are right only after
  // SaveSampleGraph has filled in the counts.
  std::size_t HashAt() const { return RoutesAt() + std::size_t(route_bytes); }

  EntitySlot* door = nullptr;
  std::vector<std::uint8_t> saved;
  std::vector<int> hops;
  int nodes = 0;
  int links = 0;
  int route_bytes = 0;
  int hash_size = 0;
};

TEST_F(GraphFileTest, FileHoldsEachPartInOrder) {
  SaveSampleGraph();
  EXPECT_EQ(Word(saved, 0), 16);
  EXPECT_EQ(Word(saved, kRecord + 0), 1);   // present
  EXPECT_EQ(Word(saved, kRecord + 4), 1);   // pointers set
  EXPECT_EQ(Word(saved, kRecord + 8), 1);   // routing complete
  EXPECT_EQ(Word(saved, kRecord + 12), 0);  // pointer words are written as zero
  EXPECT_EQ(nodes, 40);
  EXPECT_EQ(links, graph.LinkCount());
  EXPECT_EQ(route_bytes, int(graph.RouteData().size()));
  // Whole-number division: 5 links would give 15 / 2 + 3 = 10 entries.
  EXPECT_EQ(hash_size, links * 3 / 2 + 3);
  // Hash entries take two bytes each, and with them every byte of the file is accounted for.
  EXPECT_EQ(saved.size(), HashAt() + std::size_t(hash_size) * 2);

  // Node 3's link count and first link, link 0's ends, hull bits and entity word.
  EXPECT_EQ(Word(saved, NodesAt() + 3 * kNodeBytes + 32), graph.Node(3).link_count);
  EXPECT_EQ(Word(saved, NodesAt() + 3 * kNodeBytes + 36), graph.Node(3).first_link);
  EXPECT_EQ(Word(saved, NodesAt() + 3 * kNodeBytes + 40), graph.Node(3).route_offset[0]);
  for (int i = 0; i < links; ++i) {
    std::size_t at = LinksAt() + std::size_t(i) * kLinkBytes;
    const GraphLink& link = graph.Link(i);
    ASSERT_EQ(Word(saved, at), link.source);
    ASSERT_EQ(Word(saved, at + 4), link.destination);
    // The file keeps only whether the link has an entity, since a pointer would mean nothing at
    // the next start. The model name next to it is what finds the entity again.
    ASSERT_EQ(Word(saved, at + 8), link.entity ? 1 : 0);
    if (link.entity) {
      EXPECT_EQ(std::memcmp(&saved[at + 12], "*12\0", 4), 0);
    }
    ASSERT_EQ(Word(saved, at + 16), link.hulls);
  }
}

TEST_F(GraphFileTest, LoadedGraphGivesTheSameRoutesAndSavesTheSameBytes) {
  SaveSampleGraph();
  // Clears the graph in memory so that what is checked afterwards can only come from the file.
  graph.ClearGraph();
  EXPECT_EQ(graph.CheckGraphFile("testmap"), 1);
  ASSERT_EQ(graph.LoadGraph("testmap"), 1);
  EXPECT_TRUE(graph.IsPresent());
  // Between LoadGraph and SetGraphPointers the graph is present but not ready, and a path query is
  // refused with 0.
  EXPECT_FALSE(graph.IsReady());
  int path[kMaxPathNodes];
  ClearConsole();
  EXPECT_EQ(graph.FindShortestPath(path, 0, 5, NODE_HUMAN_HULL, 0), 0);
  EXPECT_TRUE(ConsoleHas("Graph not ready!\n"));

  // The flag is cleared so that finding it again shows that SetGraphPointers set it.
  door->vars.flags = 0;
  EXPECT_EQ(graph.SetGraphPointers(), 1);
  EXPECT_TRUE(graph.IsReady());
  EXPECT_NE(door->vars.flags & kFlagOnGraphLinks, 0);
  int doors = 0;
  for (int i = 0; i < graph.LinkCount(); ++i) doors += graph.Link(i).entity.Slot() == door;
  // One for each direction between nodes 0 and 1.
  EXPECT_EQ(doors, 2);
  EXPECT_EQ(Hops(), hops);

  ASSERT_EQ(graph.SaveGraph("testmap"), 1);
  EXPECT_EQ(ReadGameFile(kGraphFile), saved);
}

TEST_F(GraphFileTest, ALinkWhoseModelIsGoneLosesItsEntity) {
  SaveSampleGraph();
  // Marks the door's slot as unused, so no entity has the model that the file names.
  door->free = 1;
  graph.ClearGraph();
  ASSERT_EQ(graph.LoadGraph("testmap"), 1);
  graph.SetGraphPointers();
  EXPECT_TRUE(ConsoleHas("**Could not find model *12\n"));
  for (int i = 0; i < graph.LinkCount(); ++i) EXPECT_FALSE(graph.Link(i).has_entity);
}

TEST_F(GraphFileTest, DamagedFilesAreRefusedAndLeaveNoGraph) {
  SaveSampleGraph();
  using Damage = std::function<void(std::vector<std::uint8_t>&)>;
  struct Case {
    const char* what;
    Damage damage;
    const char* notice;
  };
  // Each case changes one thing and names the notice it must cause. The table is built after the
  // sample is saved, because some cases need its counts. A route row that starts at route_bytes is
  // already one past the last byte, and a first link of links - 1 leaves room for a single link
  // only.
  const Case cases[] = {
      {"old version", [](auto& b) { SetWord(b, 0, 15); }, "Graph version is 15, expected 16"},
      {"one route byte short", [&](auto& b) { b.resize(HashAt() - 1); }, "cut short"},
      {"no hash", [&](auto& b) { b.resize(HashAt()); }, "cut short"},
      {"half a record", [](auto& b) { b.resize(kRecord + 100); }, "cut short"},
      {"no nodes", [](auto& b) { SetWord(b, kRecord + 24, 0); }, "impossible counts"},
      {"too many nodes", [](auto& b) { SetWord(b, kRecord + 24, 1025); }, "impossible counts"},
      {"negative links", [](auto& b) { SetWord(b, kRecord + 28, -4); }, "impossible counts"},
      {"huge route size", [](auto& b) { SetWord(b, kRecord + 32, 0x7fffffff); }, "cut short"},
      {"link to a missing node", [&](auto& b) { SetWord(b, LinksAt() + 4, 5000); }, "missing node"},
      {"links past the end",
       [&](auto& b) { SetWord(b, NodesAt() + 2 * kNodeBytes + 36, links - 1); }, "link list"},
      {"route row past the data",
       [&](auto& b) { SetWord(b, NodesAt() + 7 * kNodeBytes + 44, route_bytes); }, "routing row"},
      {"order names a missing node", [&](auto& b) { SetWord(b, OrderAt() + 16, -3); },
       "node order"},
      {"range entry out of range", [](auto& b) { SetWord(b, kRecord + 40 + 8, 4000); }, "range"},
      {"hash names a missing link",
       [&](auto& b) {
         for (std::size_t at = HashAt(); at < b.size(); at += 2) {
           // Skips entries whose low byte is 0xff and overwrites the first other one with 0x7530,
           // which is 30000. A graph of 40 nodes has at most 40 × 39 = 1560 links, so that link
           // cannot exist.
           if (b[at] != 0xff) {
             b[at] = 0x30;
             b[at + 1] = 0x75;
             break;
           }
         }
       },
       "missing link"},
      {"hash step of zero", [](auto& b) { SetWord(b, kRecord + 8316 + 12, 0); }, "hash step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, so damage does not add up.
    std::vector<std::uint8_t> bytes = saved;
    c.damage(bytes);
    WriteGameFile(kGraphFile, bytes);
    // Several cases share a notice, so the console is emptied to make sure the text comes from
    // this one.
    ClearConsole();
    graph.ClearGraph();
    EXPECT_EQ(graph.LoadGraph("testmap"), 0);
    EXPECT_TRUE(ConsoleHas(c.notice));
    EXPECT_FALSE(graph.IsPresent());
    // The counts must be zero even when the damage is found late in the file, after nodes and
    // links could have been read.
    EXPECT_EQ(graph.NodeCount(), 0);
    EXPECT_EQ(graph.LinkCount(), 0);
  }
}

TEST_F(GraphFileTest, BytesLeftOverAreOnlyAWarning) {
  SaveSampleGraph();
  std::vector<std::uint8_t> bytes = saved;
  bytes.insert(bytes.end(), {1, 2, 3});
  WriteGameFile(kGraphFile, bytes);
  graph.ClearGraph();
  EXPECT_EQ(graph.LoadGraph("testmap"), 1);
  EXPECT_TRUE(ConsoleHas("***WARNING***:Node graph was longer than expected by 3 bytes.!\n"));
}

TEST_F(GraphFileTest, TheMapMustNotBeNewerThanItsGraph) {
  // 1 stands for a map newer than its graph, -1 for an older one and 0 for the same age. Only the
  // first calls for a new graph.
  Engine().map_against_graph = 1;
  EXPECT_EQ(graph.CheckGraphFile("testmap"), 0);
  EXPECT_TRUE(ConsoleHas(".NOD File will be updated\n\n"));
  Engine().map_against_graph = -1;
  EXPECT_EQ(graph.CheckGraphFile("testmap"), 1);
  Engine().map_against_graph = 0;
  EXPECT_EQ(graph.CheckGraphFile("testmap"), 1);
  // The ages were last set to equal, which passes, so this refusal comes from the missing files
  // alone.
  Engine().files_found = false;
  EXPECT_EQ(graph.CheckGraphFile("testmap"), 0);
}

TEST_F(GraphFileTest, SavingNeedsAReadyGraphAndAWritableFile) {
  EXPECT_EQ(graph.SaveGraph("testmap"), 0);
  EXPECT_TRUE(ConsoleHas("Graph not ready!\n"));

  MakeGraph({{0, 0, 0}, {100, 0, 0}}, {{0, 1}, {1, 0}});
  // A folder with the file's name makes it impossible to open the file for writing. It is removed
  // afterwards so that the name is free for the next case.
  std::filesystem::create_directories(Engine().game_folder / kGraphFile);
  ClearConsole();
  EXPECT_EQ(graph.SaveGraph("testmap"), 0);
  EXPECT_TRUE(ConsoleHas("Couldn't Create: "));
  std::filesystem::remove(Engine().game_folder / kGraphFile);

#if defined(__linux__)
  // A full disk: the writes fail when the file is closed; no cut file stays behind.
  std::filesystem::create_symlink("/dev/full", Engine().game_folder / kGraphFile);
  ClearConsole();
  EXPECT_EQ(graph.SaveGraph("testmap"), 0);
  EXPECT_TRUE(ConsoleHas("Couldn't Create: "));
  // is_symlink looks at the link itself and not at the device it points to, so this shows that the
  // failed save removed the entry.
  EXPECT_FALSE(std::filesystem::is_symlink(Engine().game_folder / kGraphFile));
#endif
}

}  // namespace
}  // namespace graph_test
