/*
 * Runs the node graph against a small engine kept in file-level state, so no game is needed. SetUp
 * resets that state, fills g_engine with the functions here and marks the entity slots free except
 * the first; the graph then reaches the engine only through that table and g_globals. Tests steer
 * and observe it through Engine(), with a scripted trace, a chosen file comparison and a captured
 * console. MakeGraph drives the graph's build steps in their required order, and TearDown empties
 * the shared graph and deletes the temporary folder.
 */
#include "tests/monsters_graph/graph_fixture.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <random>

namespace graph_test {
namespace {

FakeEngine g_fake;
EngineGlobals g_fakeGlobals;
char g_stringBase[1] = {};
// A deque never moves its elements when it grows at the end, so the text pointers behind earlier
// handles stay valid. In a vector, short strings stored inside the string objects would move.
std::deque<std::string> g_strings;
EntitySlot* g_slots = nullptr;
std::mt19937 g_random;

StringHandle Alloc(const char* text) {
  g_strings.emplace_back(text);
  // A handle is the text's distance from g_stringBase. Each call stores a new copy, so equal texts
  // get different handles and must be compared as text.
  return StringHandle{reinterpret_cast<std::intptr_t>(g_strings.back().c_str()) -
                      reinterpret_cast<std::intptr_t>(g_stringBase)};
}

void Console(int /*level*/, const char* format, ...) {
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof(line), format, arguments);
  va_end(arguments);
  g_fake.console.emplace_back(line);
}

std::uint32_t CrcTable(std::uint32_t n) {
  // Works out one entry of the usual CRC-32 table on demand. For n = 128, seven shifts bring it to
  // 1 and the eighth gives 0xEDB88320.
  for (int k = 0; k < 8; ++k) n = (n & 1) ? 0xEDB88320u ^ (n >> 1) : n >> 1;
  return n;
}
void CrcInit(std::uint32_t* crc) { *crc = 0xFFFFFFFFu; }
void CrcProcess(std::uint32_t* crc, const void* data, int length) {
  ++g_fake.crc_calls;
  auto* bytes = static_cast<const std::uint8_t*>(data);
  for (int i = 0; i < length; ++i) *crc = CrcTable((*crc ^ bytes[i]) & 0xFF) ^ (*crc >> 8);
}
std::uint32_t CrcFinal(std::uint32_t crc) { return crc ^ 0xFFFFFFFFu; }

std::int32_t RandomInt(std::int32_t low, std::int32_t high) {
  return std::uniform_int_distribution<std::int32_t>(low, high)(g_random);
}

void TraceLine(const Vec3* start, const Vec3* end, int, EntitySlot*, TraceResult* result) {
  *result = TraceResult{};
  result->fraction = 1;
  result->end_pos = *end;
  // The script gets a result already filled in as an unobstructed trace, so it sets only what
  // differs.
  if (g_fake.trace) g_fake.trace(*start, *end, *result);
}

EntitySlot* EntityOfIndex(int index) {
  return index >= 0 && index < kSlotCount ? &g_slots[index] : nullptr;
}
// Null gives 0, the same index as the world's slot.
int IndexOf(const EntitySlot* slot) { return slot ? int(slot - g_slots) : 0; }
int OffsetOfEntity(const EntitySlot* slot) { return IndexOf(slot) * int(sizeof(EntitySlot)); }

EntitySlot* FindEntityByField(EntitySlot* start, const char* field, const char* value) {
  // The search resumes after `start`, so passing each result back in walks through all matches;
  // null begins at slot 0.
  for (int i = start ? IndexOf(start) + 1 : 0; i < kSlotCount; ++i) {
    EntitySlot& slot = g_slots[i];
    if (slot.free) continue;
    StringHandle handle = std::strcmp(field, "model") == 0        ? slot.vars.model
                          : std::strcmp(field, "targetname") == 0 ? slot.vars.targetname
                                                                  : slot.vars.classname;
    if (std::strcmp(Text(handle), value) == 0) return &slot;
  }
  return nullptr;
}

std::uint8_t* LoadFile(const char* path, int* length) {
  std::ifstream in(g_fake.game_folder / path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // One byte more than the contents, so that an empty file still gets a real buffer and is not
  // taken for a missing one. FreeFile must release it, as it comes from malloc.
  auto* buffer = static_cast<std::uint8_t*>(std::malloc(bytes.size() + 1));
  std::memcpy(buffer, bytes.data(), bytes.size());
  if (length) *length = int(bytes.size());
  return buffer;
}
void FreeFile(void* buffer) { std::free(buffer); }

int CompareFileTimes(const char*, const char*, int* result) {
  *result = g_fake.map_against_graph;
  return g_fake.files_found;
}

void GameDirectory(char* out) { std::strcpy(out, g_fake.game_folder.string().c_str()); }

void ParticleEffect(const Vec3*, const Vec3*, float, float) {}
void MessageBegin(int, int, const Vec3*, EntitySlot*) {}
void MessageEnd() {}
void WriteByte(int value) { g_fake.line_effects.push_back(value); }
void WriteCoord(float) {}

}  // namespace

FakeEngine& Engine() { return g_fake; }

void GraphTest::SetUp() {
  // Also drops the previous test's trace script, which may refer to local variables of a test that
  // has ended.
  g_fake = FakeEngine{};
  g_fake.game_folder =
      std::filesystem::temp_directory_path() /
      ("wf_graph_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Clears what a run that stopped before TearDown may have left behind.
  std::filesystem::remove_all(g_fake.game_folder);
  std::filesystem::create_directories(g_fake.game_folder);
  g_random.seed(7);

  g_engine = EngineFunctionTable{};
  g_engine.ConsoleMessage = Console;
  g_engine.AllocString = Alloc;
  g_engine.Crc32Init = CrcInit;
  g_engine.Crc32ProcessBuffer = CrcProcess;
  g_engine.Crc32Final = CrcFinal;
  g_engine.RandomInt = RandomInt;
  g_engine.TraceLine = TraceLine;
  g_engine.EntityOfIndex = EntityOfIndex;
  g_engine.OffsetOfEntity = OffsetOfEntity;
  g_engine.IndexOfEntity = IndexOf;
  g_engine.FindEntityByField = FindEntityByField;
  g_engine.LoadFile = LoadFile;
  g_engine.FreeFile = FreeFile;
  g_engine.CompareFileTimes = CompareFileTimes;
  g_engine.GetGameDirectory = GameDirectory;
  g_engine.ParticleEffect = ParticleEffect;
  g_engine.MessageBegin = MessageBegin;
  g_engine.MessageEnd = MessageEnd;
  g_engine.WriteByte = WriteByte;
  g_engine.WriteCoord = WriteCoord;
  g_fakeGlobals = EngineGlobals{};
  g_fakeGlobals.string_base = g_stringBase;
  g_globals = &g_fakeGlobals;
  g_globals->map_name = Alloc("testmap");

  g_slots = m_slots;
  for (int i = 0; i < kSlotCount; ++i) {
    m_slots[i] = EntitySlot{};
    // Slot 0 is the world and in use from the start; the others wait for a test to claim them.
    m_slots[i].free = i == 0 ? 0 : 1;
    m_slots[i].serial_number = 1;
    m_slots[i].vars.containing_slot = &m_slots[i];
  }
  m_slots[0].vars.classname = Alloc("worldspawn");
  graph.ClearGraph();
}

void GraphTest::TearDown() {
  graph.ClearGraph();
  std::filesystem::remove_all(g_fake.game_folder);
}

bool GraphTest::ConsoleHas(const std::string& text) const {
  for (const std::string& line : g_fake.console) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

void GraphTest::MakeGraph(const std::vector<Vec3>& origins, const std::vector<LinkSpec>& links,
                          int node_type, bool routing, bool sort) {
  // The assertions below return from this function only, so after a failure the calling test goes
  // on unless it checks for one.
  graph.ClearGraph();
  ASSERT_TRUE(graph.AllocateNodes());
  for (Vec3 origin : origins) {
    GraphNode* node = graph.CollectNode();
    ASSERT_NE(node, nullptr);
    node->origin = origin;
    node->search_origin = origin + Vec3{0, 0, 8};
    node->type = node_type;
  }
  std::vector<GraphLink> installed;
  // Groups the links by source node whatever order the test lists them in: {1, 0} before {0, 1}
  // still installs 0 -> 1 first. A spec whose `from` is no node is skipped, while `to` must be a
  // valid index.
  for (int n = 0; n < int(origins.size()); ++n) {
    for (const LinkSpec& spec : links) {
      if (spec.from != n) continue;
      GraphLink link;
      link.source = spec.from;
      link.destination = spec.to;
      link.hulls = spec.hulls;
      Vec3 d = origins[std::size_t(spec.to)] - origins[std::size_t(spec.from)];
      // Height is left out of the weight: from {0, 0, 0} to {100, 0, 50} costs 100, and nodes
      // stacked over each other are 0 apart.
      link.weight = Vec3{d.x, d.y, 0}.Length();
      installed.push_back(link);
    }
  }
  ASSERT_TRUE(graph.InstallLinks(installed));
  // Renumbering has to come before the lookups and tables, which are built on node numbers.
  // Afterwards a node's number may differ from its index in `origins`.
  if (sort) graph.SortNodes();
  ASSERT_TRUE(graph.BuildLinkLookups());
  ASSERT_TRUE(graph.BuildRegionTables());
  graph.MarkBuilt();
  if (routing) graph.BuildRoutingTables();
}

std::vector<std::uint8_t> ReadGameFile(const std::string& relative) {
  // A missing file reads as an empty vector, just as an empty file does.
  std::ifstream in(g_fake.game_folder / relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteGameFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(g_fake.game_folder / relative, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace graph_test
