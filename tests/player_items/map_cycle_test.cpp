// The map cycle as an operator sees it: the file read token by token, entries chosen by the
// number of players, the console lines, the level change and the settings run after it.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "entity/base_entity.h"
#include "player/rules/game_over.h"
#include "player/rules/map_cycle.h"

namespace {

// Just enough of an engine for the map cycle: files, maps, variables, the console, info texts,
// client slots and the level change.
struct CycleEngine {
  std::map<std::string, std::string> files;
  std::set<std::string> maps;
  std::map<std::string, std::string> cvars;
  std::vector<std::string> console;
  std::vector<std::string> commands;
  std::string changed_to;
  int changes = 0;
  std::string pool;  // the string base: the current map's name
  // Indexed by entity number. Connect fills from 1, so 33 slots leave room for 32 players.
  std::vector<EntitySlot> slots = std::vector<EntitySlot>(33);
};

// The engine table holds plain function pointers, which cannot carry state, so they reach the
// current test's data through this pointer. It must be set before any of them is called.
CycleEngine* g_stub = nullptr;

// Answering as a player is what lets an occupied slot count towards an entry's player limits.
class Player : public CBaseEntity {
 public:
  int IsPlayer() override { return 1; }
};

// Walks the text pair by pair and returns an empty string for a key that is absent or has no
// separator after it. For "\a\1\b\2" and key b, the first pass reads a and moves to index 4; the
// second finds b at 5 and returns "2".
std::string InfoValue(const std::string& info, const std::string& key) {
  std::size_t p = 0;
  while (p < info.size()) {
    if (info[p] == '\\') ++p;
    std::size_t key_end = info.find('\\', p);
    if (key_end == std::string::npos) return "";
    std::size_t value_end = info.find('\\', key_end + 1);
    // The last value has no separator after it and runs to the end of the text.
    if (value_end == std::string::npos) value_end = info.size();
    if (info.compare(p, key_end - p, key) == 0)
      return info.substr(key_end + 1, value_end - key_end - 1);
    // This is the separator before the next key, which the top of the loop steps over.
    p = value_end;
  }
  return "";
}

// Keeps the formatted line, cut to 2047 characters, and ignores the message type.
void Console(int, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  g_stub->console.push_back(text);
}

void InstallEngine() {
  // Starting from an empty table keeps functions installed by other tests from being called here.
  g_engine = EngineFunctionTable{};
  g_engine.LoadFile = [](const char* path, int* length) -> std::uint8_t* {
    auto it = g_stub->files.find(path);
    if (it == g_stub->files.end()) return nullptr;
    // One byte more than the text holds its closing zero, so the buffer can be read as a string,
    // while the length given back leaves that byte out. The memory comes from malloc because
    // FreeFile releases it with free.
    auto* buffer = static_cast<std::uint8_t*>(std::malloc(it->second.size() + 1));
    std::memcpy(buffer, it->second.c_str(), it->second.size() + 1);
    if (length) *length = int(it->second.size());
    return buffer;
  };
  g_engine.FreeFile = [](void* buffer) { std::free(buffer); };
  g_engine.IsMapValid = [](const char* map) { return g_stub->maps.count(map) ? 1 : 0; };
  g_engine.CvarString = [](const char* name) {
    auto it = g_stub->cvars.find(name);
    return it == g_stub->cvars.end() ? "" : it->second.c_str();
  };
  g_engine.ConsoleMessage = &Console;
  g_engine.InfoValueForKey = [](const char* info, const char* key) {
    // The result lives until the next lookup, which overwrites it, so a caller must copy or
    // convert it first.
    static std::string value;
    value = InfoValue(info, key);
    return value.c_str();
  };
  // Rebuilds the text from the pairs whose key differs and copies it back over the caller's
  // buffer. Removing a from "\a\1\b\2" leaves "\b\2"; a last key with no separator after it is
  // dropped too.
  g_engine.RemoveInfoKey = [](char* info, const char* key) {
    std::string text = info;
    std::string out;
    std::size_t p = 0;
    while (p < text.size()) {
      if (text[p] == '\\') ++p;
      std::size_t key_end = text.find('\\', p);
      if (key_end == std::string::npos) break;
      std::size_t value_end = text.find('\\', key_end + 1);
      if (value_end == std::string::npos) value_end = text.size();
      if (text.compare(p, key_end - p, key) != 0) out += "\\" + text.substr(p, value_end - p);
      p = value_end;
    }
    std::strcpy(info, out.c_str());
  };
  // The change is recorded and not carried out, so one test can go through several and the current
  // map's name stays the same.
  g_engine.ChangeLevel = [](const char* map, const char*) {
    g_stub->changed_to = map;
    ++g_stub->changes;
  };
  g_engine.ServerCommand = [](const char* text) { g_stub->commands.push_back(text); };
  g_engine.EntityOfIndex = [](int index) { return &g_stub->slots[std::size_t(index)]; };
}

class MapCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_stub = &stub_;
    InstallEngine();
    // A string handle is an offset from the base. The zero byte in front makes offset 0 an empty
    // string and puts "wfdm3" at offset 1. The explicit length is needed, as the literal alone
    // would give an empty string.
    stub_.pool = std::string("\0", 1) + "wfdm3";
    globals_.string_base = stub_.pool.c_str();
    globals_.map_name = StringHandle{1};
    // This is the ceiling that an entry's player limits are held to.
    globals_.max_clients = 16;
    g_globals = &globals_;
    for (EntitySlot& slot : stub_.slots) slot.free = 1;
    stub_.cvars["mapcyclefile"] = "mapcycle.txt";
    stub_.maps = {"wfdm1", "wfdm2", "wfdm3", "alpha", "bravo", "charlie"};
    // The loaded cycle and the place in it outlive a test, so they are dropped both before and
    // after each one.
    ForgetMapCycle();
    g_fGameOver = 0;
  }
  void TearDown() override { ForgetMapCycle(); }

  // Occupies slots 1 to count and frees none, so a later call can raise the number of players but
  // not lower it.
  void Connect(int count) {
    for (int i = 1; i <= count; ++i) {
      EntitySlot& slot = stub_.slots[std::size_t(i)];
      slot.free = 0;
      // The cast fixes which pointer is stored: that of the base class, not of Player.
      slot.private_data = static_cast<CBaseEntity*>(&players_[i]);
    }
  }
  bool Printed(const std::string& line) const {
    for (const std::string& text : stub_.console) {
      if (text == line) return true;
    }
    return false;
  }
  // Loads into a cycle of its own, so the one ChangeToNextMap works through is left alone.
  std::vector<std::string> Entries(const char* text) {
    stub_.files["cycle.txt"] = text;
    MapCycle cycle;
    LoadMapCycle("cycle.txt", cycle);
    std::vector<std::string> names;
    for (const MapCycleEntry& entry : cycle.entries) names.push_back(entry.map);
    return names;
  }

  CycleEngine stub_;
  EngineGlobals globals_;
  Player players_[33];
};

TEST(MapCycleTokens, SplitsWordsQuotesCommentsAndPunctuation) {
  // The literal is split after the hex escapes because d and e are hex digits and would be read as
  // part of them.
  const char* text =
      "  alpha \"\\min\\2 x\"// note\n{b,c}\x90"
      "delta\x7f"
      "e";
  std::vector<std::string> tokens;
  std::string token;
  // Each call returns the place to go on from, and null once no token is left.
  for (const char* p = MapCycleNextToken(text, token); p; p = MapCycleNextToken(p, token)) {
    tokens.push_back(token);
  }
  // Quotes are stripped but keep their space, and punctuation stands alone. The byte 0x90
  // separates words like a blank, while 0x7f stays inside one.
  EXPECT_EQ(tokens, (std::vector<std::string>{"alpha", "\\min\\2 x", "{", "b", ",", "c", "}",
                                              "delta\x7f"
                                              "e"}));
  EXPECT_EQ(MapCycleNextToken(nullptr, token), nullptr);
  // A quote left open ends the text.
  const char* open = "\"never closed";
  const char* after = MapCycleNextToken(open, token);
  EXPECT_EQ(token, "never closed");
  // The token is still delivered, with the position at the closing zero; it takes one more call to
  // get null.
  EXPECT_EQ(*after, 0);
  EXPECT_EQ(MapCycleNextToken(after, token), nullptr);
}

TEST(MapCycleTokens, TokenOnLineStopsAtNewlinesAndComments) {
  EXPECT_EQ(MapCycleTokenOnLine("  \"info\""), 1);
  EXPECT_EQ(MapCycleTokenOnLine("   \nnext"), 0);
  EXPECT_EQ(MapCycleTokenOnLine(" // note\nnext"), 0);
  // High bytes count as blanks here too, so nothing is left on this line.
  EXPECT_EQ(MapCycleTokenOnLine(" \x80\x81\nnext"), 0);
  EXPECT_EQ(MapCycleTokenOnLine(""), 0);
}

TEST(MapCycleRules, EachPairBecomesOneCommandLine) {
  // A key with an empty value gives a bare command without a trailing space, a last key without a
  // separator is dropped, and the leading backslash may be missing.
  struct Case {
    const char* rules;
    const char* commands;
  } cases[] = {
      {"\\mp_timelimit\\20", "mp_timelimit 20\n"},
      {"\\a\\1\\b\\2", "a 1\nb 2\n"},
      {"a\\1", "a 1\n"},
      {"\\flag\\", "flag\n"},
      {"\\a\\1\\dangling", "a 1\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string out;
    RulesToServerCommands(c.rules, out);
    EXPECT_EQ(out, c.commands) << c.rules;
  }
}

TEST_F(MapCycleTest, ReadsEntriesSkippingInvalidMapsAndComments) {
  // The quoted text after bravo is taken as its settings, so it does not show up as a map.
  EXPECT_EQ(Entries("// the cycle\n\nalpha\nnowhere\nbravo \"\\mp_fraglimit\\30\"\n"),
            (std::vector<std::string>{"alpha", "bravo"}));
  EXPECT_TRUE(Printed("Skipping nowhere from mapcycle, not a valid map\n"));
  // A comment or a high byte after a map name does not swallow the next line's map.
  EXPECT_EQ(Entries("alpha // first\nbravo\ncharlie \x80\nwfdm1\n"),
            (std::vector<std::string>{"alpha", "bravo", "charlie", "wfdm1"}));
  // Info on the next line is a map name of its own.
  EXPECT_EQ(Entries("alpha\n\"bravo\"\n"), (std::vector<std::string>{"alpha", "bravo"}));
}

TEST_F(MapCycleTest, PlayerLimitsAreHeldToTheServerAndLeaveTheRules) {
  stub_.files["cycle.txt"] = "alpha \"\\minplayers\\40\\mp_timelimit\\20\\maxplayers\\0\"\n";
  MapCycle cycle;
  ASSERT_EQ(LoadMapCycle("cycle.txt", cycle), 1);
  ASSERT_EQ(cycle.entries.size(), 1u);
  // The 40 is cut to the server's 16 places, and 0 is kept as it is. Both keys then leave the
  // rules, so they are not run as server commands with the time limit that stood between them.
  EXPECT_EQ(cycle.entries[0].min_players, 16);
  EXPECT_EQ(cycle.entries[0].max_players, 0);
  EXPECT_EQ(cycle.entries[0].rules, "\\mp_timelimit\\20");
}

TEST_F(MapCycleTest, ChangesInFileOrderAndRunsTheEntrySettings) {
  stub_.files["mapcycle.txt"] = "alpha \"\\mp_timelimit\\20\"\nbravo\n";
  ChangeToNextMap();
  EXPECT_EQ(stub_.changed_to, "alpha");
  EXPECT_EQ(g_fGameOver, 1);
  EXPECT_TRUE(Printed("CHANGE LEVEL: alpha\n"));
  EXPECT_TRUE(Printed("RULES:  \\mp_timelimit\\20\n"));
  EXPECT_EQ(stub_.commands, (std::vector<std::string>{"mp_timelimit 20\n"}));
  ChangeToNextMap();
  EXPECT_EQ(stub_.changed_to, "bravo");
  // After the last entry the cycle starts again at the first.
  ChangeToNextMap();
  EXPECT_EQ(stub_.changed_to, "alpha");
}

TEST_F(MapCycleTest, SkipsEntriesWhosePlayerRangeDoesNotFit) {
  stub_.files["mapcycle.txt"] = "alpha\nbravo \"\\minplayers\\4\"\ncharlie\n";
  Connect(2);
  ChangeToNextMap();  // alpha; bravo is next
  // With 2 players bravo, which needs 4, is passed over and charlie is taken.
  ChangeToNextMap();
  EXPECT_EQ(stub_.changed_to, "charlie");

  // Now 5 players are in, and after charlie the cycle wraps round to alpha.
  Connect(5);
  ChangeToNextMap();  // alpha
  stub_.console.clear();
  ChangeToNextMap();
  EXPECT_EQ(stub_.changed_to, "bravo");
  // A maximum of 0 sets no upper limit, so 5 players fit.
  EXPECT_TRUE(Printed("PLAYER COUNT:  min 4 max 0 current 5\n"));
}

TEST_F(MapCycleTest, TestsEveryEntryOnceBeforeFallingBack) {
  // With bravo next and too few players, alpha (the entry before it) still fits.
  stub_.files["mapcycle.txt"] = "alpha\nbravo \"\\minplayers\\4\\maxplayers\\8\"\n";
  Connect(2);
  ChangeToNextMap();
  EXPECT_EQ(stub_.changed_to, "alpha");
  stub_.console.clear();
  // bravo is tried first and refused, as 2 is less than 4; the search then wraps round to alpha,
  // which has no limits.
  ChangeToNextMap();
  EXPECT_EQ(stub_.changed_to, "alpha");
  // bravo's maximum was met on the way, though its minimum was not.
  EXPECT_TRUE(Printed("PLAYER COUNT:  min 0 max 8 current 2\n"));

  // When nothing fits, the next entry is taken.
  stub_.files["other.txt"] = "alpha \"\\minplayers\\4\"\nbravo \"\\maxplayers\\1\"\n";
  stub_.cvars["mapcyclefile"] = "other.txt";
  // With 2 players alpha asks for 4 and bravo allows 1, so neither fits. Each change still moves
  // on by one entry and does not stay on alpha.
  ChangeToNextMap();
  EXPECT_EQ(stub_.changed_to, "alpha");
  ChangeToNextMap();
  EXPECT_EQ(stub_.changed_to, "bravo");
}

TEST_F(MapCycleTest, AMissingOrBrokenCycleFallsBackWithoutHarm) {
  stub_.cvars["mapcyclefile"] = "absent.txt";
  ChangeToNextMap();
  EXPECT_TRUE(Printed("Unable to load map cycle file absent.txt\n"));
  // A cycle that cannot be loaded leads to wfdm1 and not to the current map, wfdm3, and runs no
  // settings.
  EXPECT_EQ(stub_.changed_to, "wfdm1");
  EXPECT_TRUE(stub_.commands.empty());

  // A cycle whose only entry is invalid loads nothing; one cut off in a quote still loads.
  stub_.files["broken.txt"] = "nowhere\n\"alpha";
  stub_.cvars["mapcyclefile"] = "broken.txt";
  ChangeToNextMap();
  EXPECT_EQ(stub_.changed_to, "alpha");

  // The length of 11 takes in the literal's own closing zero. None of these bytes forms the name
  // of a valid map, so the file counts as one that cannot be loaded.
  stub_.files["binary.txt"] = std::string("\xff\xfe\x01{}(),'\"", 11);
  stub_.cvars["mapcyclefile"] = "binary.txt";
  stub_.console.clear();
  ChangeToNextMap();
  EXPECT_TRUE(Printed("Unable to load map cycle file binary.txt\n"));
  EXPECT_EQ(stub_.changed_to, "wfdm1");
}

TEST_F(MapCycleTest, RereadsOnlyWhenTheFileNameChanges) {
  stub_.files["mapcycle.txt"] = "alpha\nbravo\n";
  ChangeToNextMap();
  stub_.files["mapcycle.txt"] = "charlie\n";
  // File names are compared without regard to case, so this is no change. The test's files are
  // looked up by exact case, so a reread would find no such file; getting bravo shows that the
  // loaded cycle is still in use.
  stub_.cvars["mapcyclefile"] = "MAPCYCLE.TXT";
  ChangeToNextMap();
  EXPECT_EQ(stub_.changed_to, "bravo");
  stub_.cvars["mapcyclefile"] = "mapcycle2.txt";
  stub_.files["mapcycle2.txt"] = "charlie\n";
  ChangeToNextMap();
  EXPECT_EQ(stub_.changed_to, "charlie");
  // A cycle of one entry comes round to itself.
  ChangeToNextMap();
  EXPECT_EQ(stub_.changed_to, "charlie");
}

TEST_F(MapCycleTest, AnInvalidEntryMapFallsBackToTheCurrentMap) {
  stub_.files["mapcycle.txt"] = "alpha\n";
  ChangeToNextMap();
  // The map goes missing after the cycle was loaded, so the check made while reading cannot catch
  // it. It is checked again at the change, which then stays on the current map.
  stub_.maps.erase("alpha");
  ChangeToNextMap();
  EXPECT_EQ(stub_.changed_to, "wfdm3");
}

TEST_F(MapCycleTest, OverlongTokensAreCutToTheirFields) {
  std::string name(3000, 'm');
  // Both cut lengths are made valid maps, so the entry is accepted whether its name is checked as
  // a 1499-character token or after the cut to 31.
  stub_.maps.insert(name.substr(0, 31));
  stub_.maps.insert(name.substr(0, 1499));
  stub_.files["mapcycle.txt"] = name + " \"\\k\\" + std::string(3000, 'v') + "\"\n";
  MapCycle cycle;
  ASSERT_EQ(LoadMapCycle("mapcycle.txt", cycle), 1);
  EXPECT_EQ(cycle.entries[0].map.size(), 31u);
  // Strictly less, which leaves room for a closing zero within the field's length.
  EXPECT_LT(cycle.entries[0].rules.size(), kMapCycleRulesLength);
}

}  // namespace
