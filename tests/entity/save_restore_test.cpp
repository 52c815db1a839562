// Saving and restoring entities as the host does it, with the saved bytes checked against the
// record format, and truncated or damaged save data read safely.
#include <gtest/gtest.h>

#include <cstring>

#include "entity/beam.h"
#include "entity/global_state.h"
#include "entity/sprite.h"
#include "tests/entity/test_entities.h"
#include "tests/support/host_fixture.h"

namespace {

using wf_test::HostFixture;

// The object must be a CTestCounter, as the cast is not checked. After a restore the tests look
// the entity up by name and call this again, instead of keeping an older reference.
CTestCounter& Counter(EntityVars& vars) {
  return *static_cast<CTestCounter*>(CBaseEntity::Instance(&vars));
}

// The token of a name, worked out from the hash rule: its home slot, then upward past slots that
// other names hold.
int TokenOf(const std::string& name, const std::vector<std::string>& tokens) {
  // Each step turns the hash right by 4 bits and mixes in the next character, sign-extended. For
  // "ab" it is 0x61 after the first letter, then 0x10000006 ^ 0x62 = 0x10000064; in a table of 64
  // tokens the home slot is 0x64 % 64 = 36.
  std::uint32_t h = 0;
  for (char c : name)
    h = ((h >> 4) | (h << 28)) ^ std::uint32_t(std::int32_t(static_cast<signed char>(c)));
  // The table must not be empty, as its size is the divisor.
  std::size_t slot = h % tokens.size();
  // The search ends at the name or at the first empty slot. An empty slot means that the name is
  // not in the table, because it would have been stored there.
  while (tokens[slot] != name) {
    EXPECT_FALSE(tokens[slot].empty()) << name << " is not where the hash puts it";
    // The expectation above records the failure but does not stop the function, so this return has
    // to end the search.
    if (tokens[slot].empty()) return -1;
    slot = (slot + 1) % tokens.size();
  }
  return int(slot);
}

// Builds the expected bytes by hand, without the code under test, so that a mistake in the writer
// cannot hide in both sides of a comparison.
class Bytes {
 public:
  explicit Bytes(const std::vector<std::string>& tokens) : tokens_(tokens) {}
  // A record is its data size, its token and then the data, with no padding. A field set opens
  // with a record too, whose data is the number of records after it: a set of 3 begins with 4, 0,
  // the two token bytes, then 3 as a 32-bit number.
  void Record(const std::string& name, const std::vector<std::uint8_t>& data) {
    Short(std::uint16_t(data.size()));
    Short(std::uint16_t(TokenOf(name, tokens_)));
    out.insert(out.end(), data.begin(), data.end());
  }
  static std::vector<std::uint8_t> Int(std::int32_t value) { return Raw(&value, 4); }
  static std::vector<std::uint8_t> Floats(std::initializer_list<float> values) {
    std::vector<std::uint8_t> data;
    for (float value : values) {
      auto raw = Raw(&value, 4);
      data.insert(data.end(), raw.begin(), raw.end());
    }
    return data;
  }
  // The terminator is part of the saved text, so "test_counter" takes 13 bytes.
  static std::vector<std::uint8_t> Text(const std::string& text) {
    return std::vector<std::uint8_t>(text.c_str(), text.c_str() + text.size() + 1);
  }
  std::vector<std::uint8_t> out;

 private:
  // Copies the value in the machine's own byte order, while Short puts the low byte first by
  // itself.
  static std::vector<std::uint8_t> Raw(const void* at, int length) {
    const auto* bytes = static_cast<const std::uint8_t*>(at);
    return std::vector<std::uint8_t>(bytes, bytes + length);
  }
  void Short(std::uint16_t value) {
    out.push_back(std::uint8_t(value & 0xFF));
    out.push_back(std::uint8_t(value >> 8));
  }
  // Held by reference, so the token table has to outlive the builder.
  const std::vector<std::string>& tokens_;
};

class SaveRestoreTest : public HostFixture {
 protected:
  const host::SavedEntity& EntryOf(const host::SavedLevel& level, EntityVars& vars) {
    for (const host::SavedEntity& entry : level.entities) {
      if (entry.index == Index(vars)) return entry;
    }
    // This notes the failure without ending the test, so the first entry is returned just to have
    // something to refer to; at() throws if the table is empty.
    ADD_FAILURE() << "entity " << Index(vars) << " is not in the entity table";
    return level.entities.at(0);
  }
};

TEST_F(SaveRestoreTest, SavedBytesFollowTheRecordFormat) {
  // Created but not spawned, so the sets hold what the keys gave and nothing that a spawn would
  // add.
  EntityVars& counter = Create(
      "test_counter", {{"origin", "1 2 3"}, {"health", "5"}, {"uses", "7"}, {"when", "3.5"}});
  host::SavedLevel level = Host().SaveLevel();
  const host::SavedEntity& entry = EntryOf(level, counter);
  EXPECT_EQ(entry.classname, "test_counter");

  Bytes expected(level.tokens);
  // Three records follow: classname, origin and health. Variables that are zero are left out, so
  // the count depends on the values and not on the length of the field table.
  expected.Record("ENTVARS", Bytes::Int(3));
  expected.Record("classname", Bytes::Text("test_counter"));
  expected.Record("origin", Bytes::Floats({1, 2, 3}));
  expected.Record("health", Bytes::Floats({5}));
  // Each class writes its own set, base class first, and a class with nothing to save still writes
  // its header with the count 0. The reader meets the sets in this same order.
  expected.Record("BASE", Bytes::Int(0));
  expected.Record("CBaseDelay", Bytes::Int(0));
  expected.Record("CTestCounter", Bytes::Int(2));
  expected.Record("m_iUses", Bytes::Int(7));
  expected.Record("m_flWhen", Bytes::Floats({2.5f}));  // 3.5 at time 1

  // The sizes must agree before the contents are compared, and the entry's location and size mark
  // off this entity's part of the shared bytes.
  ASSERT_EQ(entry.size, int(expected.out.size()));
  std::vector<std::uint8_t> saved(level.bytes.begin() + entry.location,
                                  level.bytes.begin() + entry.location + entry.size);
  EXPECT_EQ(saved, expected.out);
}

TEST_F(SaveRestoreTest, AGameComesBackWithItsReferencesAndBehaviours) {
  EntityVars& a = Spawn("test_counter", {{"targetname", "a"}, {"uses", "2"}});
  EntityVars& b = Spawn("test_counter", {{"targetname", "b"}, {"delay", "1.5"}});
  // One reference is a handle and the other a plain pointer; both have to end at the new b and not
  // at the object from before the restore.
  Counter(a).m_hOther = CBaseEntity::Instance(&b);
  Counter(a).m_pGoalEnt = CBaseEntity::Instance(&b);
  // The 0.2 seconds run before the save use up part of this, so 3.8 of the 4 seconds are left
  // afterwards.
  Counter(a).m_flWhen = float(Time() + 4);
  Counter(a).SetThink<&CTestCounter::CountThink>();
  a.nextthink = float(Time() + 0.5);
  RunFor(0.2);

  SaveAndRestore();
  EntityVars* a2 = Find("a");
  EntityVars* b2 = Find("b");
  ASSERT_NE(a2, nullptr);
  ASSERT_NE(b2, nullptr);
  CTestCounter& restored = Counter(*a2);
  EXPECT_EQ(restored.m_iUses, 2);
  EXPECT_EQ(restored.m_hOther.Get(), CBaseEntity::Instance(b2));
  EXPECT_EQ(restored.m_pGoalEnt, CBaseEntity::Instance(b2));
  EXPECT_NEAR(restored.m_flWhen, Time() + 3.8, 1e-4);
  EXPECT_EQ(Counter(*b2).m_flDelay, 1.5f);
  // The think was due in 0.5 seconds and 0.2 have passed, so 0.4 more are enough to reach it.
  RunFor(0.4);
  EXPECT_EQ(restored.m_iUses, 3);  // the think came back by its exported name
}

TEST_F(SaveRestoreTest, UnexportedBehavioursAndUnsavedReferencesComeBackEmpty) {
  EntityVars& counter = Spawn("test_counter", {{"targetname", "c"}, {"uses", "3"}});
  // The same function as in the test above, but set without an exported name to save it under, so
  // it cannot be found again on restore.
  Counter(counter).SetThinkUnsaved<&CTestCounter::CountThink>();
  Counter(counter).m_hOther.Set(g_engine.CreateEntity());  // no object: not in the table
  SaveAndRestore();
  EXPECT_TRUE(ConsoleHas("Invalid function pointer in entity!", 4));
  EntityVars* restored = Find("c");
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(Counter(*restored).m_pfnThink, nullptr);
  EXPECT_FALSE(Counter(*restored).m_hOther);
  EXPECT_EQ(Counter(*restored).m_iUses, 3);  // the sets after the skipped record are whole
}

// Save data names behaviours as text, so damaged or doctored data can name one of another class
// or of another call shape; calling it would treat the entity as an object it is not.
TEST_F(SaveRestoreTest, ABehaviourThatDoesNotFitTheEntityComesBackEmpty) {
  EntityVars& counter = Spawn("test_counter", {{"targetname", "c"}});
  CTestCounter& before = Counter(counter);
  // The fields are set directly, to plant functions that do not belong to a counter.
  before.m_pfnThink = behaviour::Saved<&CSprite::AnimateThink>();  // another class's think
  ThinkFn delay_think = behaviour::Saved<&CBaseDelay::DelayThink>();
  // The two pointer types differ, so the bytes are copied instead of assigned. The class would be
  // right, as a counter is also a CBaseDelay, so only the call shape speaks against it.
  std::memcpy(&before.m_pfnTouch, &delay_think, sizeof delay_think);  // a think as a touch
  before.m_pfnUse = nullptr;
  before.m_pfnBlocked = behaviour::Saved<&CBeam::TriggerTouch>();  // a touch, of a beam
  SaveAndRestore();
  EntityVars* restored = Find("c");
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(Counter(*restored).m_pfnThink, nullptr);
  EXPECT_EQ(Counter(*restored).m_pfnTouch, nullptr);
  EXPECT_EQ(Counter(*restored).m_pfnBlocked, nullptr);
  // The message names the function, the entity's class and the field, so each of the three
  // refusals can be checked by itself.
  EXPECT_TRUE(
      ConsoleHas("Restore: CSprite::AnimateThink is not a behaviour of test_counter; "
                 "m_pfnThink left empty"));
  EXPECT_TRUE(ConsoleHas("CBaseDelay::DelayThink is not a behaviour of test_counter; m_pfnTouch"));
  EXPECT_TRUE(ConsoleHas("CBeam::TriggerTouch is not a behaviour of test_counter; m_pfnBlocked"));

  // A behaviour of a base class, in a field of its own shape, fits.
  Counter(*restored).SetThink<&CBaseDelay::DelayThink>();
  // This second round trip shows that the check does not refuse too much: a function of a base
  // class has to come back.
  SaveAndRestore();
  EXPECT_EQ(Counter(*Find("c")).m_pfnThink, behaviour::Saved<&CBaseDelay::DelayThink>());
}

// The engine frees a marked entity at the end of a frame without telling the game, so a mark that
// came back from save data would leave every pointer to the entity dangling.
TEST_F(SaveRestoreTest, AnEntityMarkedForRemovalInSaveDataComesBackUnmarked) {
  EntityVars& a = Spawn("test_counter", {{"targetname", "a"}});
  EntityVars& b = Spawn("test_counter", {{"targetname", "b"}, {"uses", "5"}});
  Counter(a).m_pGoalEnt = CBaseEntity::Instance(&b);
  b.flags |= kFlagKillMe;
  SaveAndRestore();
  // Long enough for several frames to end; if the mark had come back, b would be gone by now.
  RunFor(0.3);
  EntityVars* b2 = Find("b");
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ(b2->flags & kFlagKillMe, 0);
  EXPECT_EQ(Counter(*b2).m_iUses, 5);
  // The pointer has to lead to the restored b, which is what the mark would have put at risk.
  EXPECT_EQ(Counter(*Find("a")).m_pGoalEnt, CBaseEntity::Instance(b2));
}

TEST_F(SaveRestoreTest, AHandleArraySetOnlyInItsSecondHalfIsSaved) {
  EntityVars& a = Spawn("test_counter", {{"targetname", "a"}});
  EntityVars& b = Spawn("test_counter", {{"targetname", "b"}});
  // The first handles stay empty. A check for an empty field that looked at part of the array
  // would take all of it for empty and leave the record out.
  Counter(a).m_hFriends[3] = CBaseEntity::Instance(&b);
  SaveAndRestore();
  CTestCounter& restored = Counter(*Find("a"));
  EXPECT_FALSE(restored.m_hFriends[0]);
  EXPECT_EQ(restored.m_hFriends[3].Get(), CBaseEntity::Instance(Find("b")));
}

TEST_F(SaveRestoreTest, ARecordTooLongForItsSizeIsLeftOutAndTheRestRead) {
  EntityVars& counter = Spawn("test_counter", {{"targetname", "c"}, {"delay", "2"}, {"uses", "4"}});
  // With its terminator this needs 70001 bytes, more than the 16-bit size of a record can hold.
  Counter(counter).m_iszKillTarget = AllocString(std::string(70000, 'k').c_str());
  SaveAndRestore();
  EXPECT_TRUE(ConsoleHas("CSave :: BufferHeader() size parameter exceeds 'short'!", 4));
  CTestCounter& restored = Counter(*Find("c"));
  // The delay and the uses still arrive, so the long record was left out whole and was not counted
  // in its set.
  EXPECT_EQ(restored.m_flDelay, 2);
  EXPECT_FALSE(restored.m_iszKillTarget);
  EXPECT_EQ(restored.m_iUses, 4);
}

TEST_F(SaveRestoreTest, PushersAreRebasedOntoTheServerClockWhenSaved) {
  EntityVars& mover = Spawn("test_counter");
  mover.movetype = MOVETYPE_PUSH;
  // A pusher runs on its own clock: at 5, with a think at 6, it has 1 second to go. Saving moves
  // it to the server's 100, so the think moves to 101 and the second is kept.
  mover.ltime = 5;
  mover.nextthink = 6;
  Globals().time = 100;
  // The result is not needed, because saving changes the live entity and that is what the test
  // looks at.
  Host().SaveLevel();
  EXPECT_EQ(mover.ltime, 100);
  EXPECT_EQ(mover.nextthink, 101);
}

TEST_F(SaveRestoreTest, TruncatedSaveDataIsReadOnlyInsideItsBytes) {
  EntityVars& a = Spawn("test_counter", {{"targetname", "a"}, {"target", "b"}, {"uses", "9"}});
  Spawn("test_counter", {{"targetname", "b"}, {"globalname", "g"}});
  Counter(a).m_flWhen = 20;
  host::SavedLevel whole = Host().SaveLevel();
  bool overflow_reported = false;
  // Steps of 3 do not line up with the 4-byte headers and values, so the cuts fall inside them as
  // well as between them. A cut of 0 leaves no data at all.
  for (std::size_t cut = 0; cut < whole.bytes.size(); cut += 3) {
    host::SavedLevel level = whole;
    // Only the bytes are cut. The entity table keeps its locations and sizes, which now point past
    // the end of the data.
    level.bytes.resize(cut);
    ClearRecords();
    ASSERT_TRUE(Host().RestoreLevel(level, true));
    // Where a cut falls decides whether this message appears, so it is enough that one of them
    // brings it out.
    overflow_reported = overflow_reported || ConsoleHas("Restore overflow!", 4);
  }
  EXPECT_TRUE(overflow_reported);
}

TEST_F(SaveRestoreTest, ARecordWithABadTokenIsSkippedAndTheRestRead) {
  EntityVars& counter =
      Create("test_counter", {{"targetname", "c"}, {"uses", "7"}, {"when", "3.5"}});
  host::SavedLevel level = Host().SaveLevel();
  const host::SavedEntity& entry = EntryOf(level, counter);
  int uses = TokenOf("m_iUses", level.tokens);
  bool damaged = false;
  // Looks for the header of the m_iUses record: the size 4, low byte first, then its token. The
  // search goes byte by byte because records are not aligned; the 13 bytes of a class name already
  // shift what follows.
  for (int at = entry.location; at + 4 <= entry.location + entry.size; ++at) {
    if (level.bytes[std::size_t(at)] == 4 && level.bytes[std::size_t(at) + 1] == 0 &&
        level.bytes[std::size_t(at) + 2] == (uses & 0xFF) &&
        level.bytes[std::size_t(at) + 3] == (uses >> 8)) {
      // The token is spoiled but the size stays right, so the reader can still tell where the next
      // record begins.
      level.bytes[std::size_t(at) + 2] = 0xFF;
      level.bytes[std::size_t(at) + 3] = 0xFF;
      damaged = true;
      break;
    }
  }
  // If the header was not found, the data would be undamaged and the checks below would say
  // nothing about bad tokens.
  ASSERT_TRUE(damaged);
  ASSERT_TRUE(Host().RestoreLevel(level, false));
  EntityVars* restored = Find("c");
  ASSERT_NE(restored, nullptr);
  // The 7 is lost with its record, while the time in the record right after it is read as usual.
  EXPECT_EQ(Counter(*restored).m_iUses, 0);
  EXPECT_NEAR(Counter(*restored).m_flWhen, 3.5, 1e-5);
}

TEST_F(SaveRestoreTest, GlobalNamesWithoutTerminatorAreCut) {
  // With its terminator this fills the 64-byte name field exactly.
  std::string long_name(63, 'n');
  Spawn("test_counter", {{"globalname", long_name}});
  host::SavedLevel level = Host().SaveLevel();
  // The search starts at the table of globals, because the same name is also saved among the
  // entity's own variables.
  auto found = std::search(level.bytes.begin() + level.globals_location, level.bytes.end(),
                           long_name.begin(), long_name.end());
  ASSERT_NE(found, level.bytes.end());
  found[63] = 'x';  // the terminator of the 64-byte name field
  ASSERT_TRUE(Host().RestoreLevel(level, true));
  ASSERT_EQ(g_globalEntityStates.Count(), 1);
  // The reader has to end the name itself at the last byte of the field; otherwise its length
  // would run on into whatever follows.
  EXPECT_EQ(std::strlen(g_globalEntityStates.Head()->name), 63u);
}

TEST_F(SaveRestoreTest, TheGlobalTableIsSavedHeadFirstAndComesBackReversed) {
  ClearGlobalStates();
  // Each added entry goes to the head, so the order in the table, and in the saved data, is door,
  // lift, gate.
  g_globalEntityStates.Add(AllocString("gate"), AllocString("c1a0"), GLOBALSTATE_ON);
  g_globalEntityStates.Add(AllocString("lift"), AllocString("c1a1"), GLOBALSTATE_DEAD);
  g_globalEntityStates.Add(AllocString("door"), AllocString("c1a0"), GLOBALSTATE_OFF);
  host::SavedLevel level = Host().SaveLevel();

  // Names are saved as whole fixed-size fields filled up with zeros, unlike the texts above that
  // end at their terminator. The text must not be longer than the field.
  auto padded = [](const std::string& text, std::size_t size) {
    std::vector<std::uint8_t> field(size, 0);
    std::memcpy(field.data(), text.data(), text.size());
    return field;
  };
  Bytes expected(level.tokens);
  // The table is one set with the count of its entries, followed by one set for each entry.
  expected.Record("GLOBAL", Bytes::Int(1));
  expected.Record("m_listCount", Bytes::Int(3));
  expected.Record("GENT", Bytes::Int(2));  // the state Off is all zero and left out
  expected.Record("name", padded("door", 64));
  expected.Record("levelName", padded("c1a0", 32));
  // This entry has a state other than zero, so it holds three records where the one before has
  // two.
  expected.Record("GENT", Bytes::Int(3));
  expected.Record("name", padded("lift", 64));
  expected.Record("levelName", padded("c1a1", 32));
  expected.Record("state", Bytes::Int(GLOBALSTATE_DEAD));
  expected.Record("GENT", Bytes::Int(3));
  expected.Record("name", padded("gate", 64));
  expected.Record("levelName", padded("c1a0", 32));
  expected.Record("state", Bytes::Int(GLOBALSTATE_ON));
  auto at = level.bytes.begin() + level.globals_location;
  // Checked first, so that the range compared below stays inside the saved bytes.
  ASSERT_GE(level.bytes.end() - at, std::ptrdiff_t(expected.out.size()));
  EXPECT_EQ(std::vector<std::uint8_t>(at, at + std::ptrdiff_t(expected.out.size())), expected.out);

  // Each restored entry goes to the head, so the order turns round; the count is the saved one.
  ASSERT_TRUE(Host().RestoreLevel(level, true));
  EXPECT_EQ(g_globalEntityStates.Count(), 3);
  ClearRecords();
  // The text goes from the head on, so it shows gate, lift, door: the reverse of the order in
  // which they were saved.
  g_globalEntityStates.Dump();
  EXPECT_EQ(ConsoleText(1),
            "-- Globals --\ngate: c1a0 (On)\nlift: c1a1 (Dead)\ndoor: c1a0 (Off)\n");

  // Read directly, the table reports success, and data without its set reads as no table.
  std::vector<std::uint8_t> bytes = level.bytes;
  std::vector<const char*> tokens;
  // These pointers lead into the strings of level.tokens, so level must stay unchanged while data
  // is in use.
  for (const std::string& token : level.tokens) tokens.push_back(token.c_str());
  SaveRestoreData data;
  data.base = bytes.data();
  data.size = int(bytes.size());
  data.token_count = int(tokens.size());
  data.tokens = tokens.data();
  // The position is set by hand, with used and current moved together to the start of the table's
  // set.
  data.used = level.globals_location;
  data.current = data.base + data.used;
  EXPECT_EQ(RestoreGlobalStates(&data), 1);
  // The table held three entries before this read and holds three after it, so restoring replaces
  // the entries and does not add to them.
  EXPECT_EQ(g_globalEntityStates.Count(), 3);
  // The data at this place does not begin with the table's set. The read gives 0, and the entries
  // from before are gone all the same, so a caller cannot count on the old table after a failure.
  data.used = level.header_location;
  data.current = data.base + data.used;
  EXPECT_EQ(RestoreGlobalStates(&data), 0);
  EXPECT_EQ(g_globalEntityStates.Count(), 0);
  EXPECT_EQ(g_globalEntityStates.Head(), nullptr);
}

}  // namespace
