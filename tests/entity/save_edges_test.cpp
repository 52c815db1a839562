// Field sets at the edges of the save data: a set that is not there, the end of the data, the
// largest record, a full token table, long entity arrays, bad field types, times and global
// mode, and engine field tables that describe nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/entries.h"
#include "entity/save_restore.h"
#include "tests/support/host_fixture.h"

namespace {

using wf_test::HostFixture;

// A save buffer of its own, for reading field sets at its edges.
class SetEdgeTest : public HostFixture {
 protected:
  // Writes the set "A" with one record, then sets the size to what was written plus the extra
  // bytes. Tests that want to write more call StartOver with the whole buffer afterwards.
  void Prepare(int extra_bytes) {
    bytes_.assign(kBufferSize, 0);
    tokens_.assign(64, nullptr);
    // The data holds bare pointers into the two vectors, so they must be filled before the
    // pointers are taken and must not grow later.
    data_.base = bytes_.data();
    StartOver(int(kBufferSize));
    data_.token_count = int(tokens_.size());
    data_.tokens = tokens_.data();
    CSave save(&data_);
    save.WriteFields("A", &value_, kFields);
    // The data ends right after the set, or a few stray bytes later.
    StartOver(data_.used + extra_bytes);
  }
  // Back to the start of data of this many bytes.
  void StartOver(int size) {
    // The three fields belong together: current has to stay at base plus used, or the bounds
    // checks and the reads would disagree.
    data_.size = size;
    data_.current = data_.base;
    data_.used = 0;
  }
  int Read(const char* set) {
    CSaveReader reader(&data_, false, false);
    return reader.ReadFields(set, &value_, kFields);
  }

  // Room for the largest record of 65535 bytes together with the headers and the small record
  // around it.
  static constexpr std::size_t kBufferSize = 70000;
  // The offset is 0 because value_ itself is passed as the structure.
  static constexpr FieldDescription kFields[] = {{FIELD_INTEGER, "value", 0, 1, 0}};
  int value_ = 7;
  std::vector<std::uint8_t> bytes_;
  std::vector<const char*> tokens_;
  SaveRestoreData data_;
};

TEST_F(SetEdgeTest, AMissingSetLeavesTheNextOneToBeRead) {
  Prepare(0);
  // A set with another name gives 0 and puts the position back, so the caller can try the next
  // name at the same place.
  EXPECT_EQ(Read("B"), 0);
  EXPECT_EQ(data_.used, 0);
  // Cleared, so the 7 below has to come from the data.
  value_ = 0;
  EXPECT_EQ(Read("A"), 1);
  EXPECT_EQ(value_, 7);
}

TEST_F(SetEdgeTest, AMissingSetAtTheEndOfTheDataReadsNothingMore) {
  // With 0 the data stops right behind the set; with 2 there are stray bytes, too few for the
  // 4-byte header of a record.
  for (int extra : {0, 2}) {
    SCOPED_TRACE(extra);
    Prepare(extra);
    ASSERT_EQ(Read("A"), 1);
    EXPECT_EQ(Read("B"), 0);
    // The reading stays at the end; it does not step back into the set before.
    EXPECT_EQ(data_.used, data_.size);
    EXPECT_EQ(data_.current - data_.base, data_.size);
    // The set exists, but it lies behind the position, so it is not found.
    EXPECT_EQ(Read("A"), 0);
    EXPECT_EQ(data_.used, data_.size);
  }
}

TEST_F(SetEdgeTest, RecordsOfUpTo65535BytesAreWrittenAndLongerOnesLeftOut) {
  struct Fields {
    StringHandle text;
    int value = 7;
  };
  const FieldDescription fields[] = {
      {FIELD_STRING, "text", int(offsetof(Fields, text)), 1, 0},
      {FIELD_INTEGER, "value", int(offsetof(Fields, value)), 1, 0},
  };
  struct Case {
    std::size_t length;  // the text's length; its record holds one byte more
    bool written;
  };
  // The size of a record is a 16-bit number. A text of 65534 letters and its terminator makes
  // 65535 bytes, which just fits; one letter more makes 65536, which does not.
  for (Case c : {Case{65534, true}, Case{65535, false}}) {
    SCOPED_TRACE(c.length);
    Prepare(0);
    // Prepare shrank the size to its own small set, so the whole buffer is opened again before
    // writing.
    StartOver(int(kBufferSize));
    ClearRecords();
    std::string text(c.length, 'k');
    Fields saved;
    saved.text = AllocString(text.c_str());
    CSave(&data_).WriteFields("S", &saved, fields);
    EXPECT_EQ(ConsoleHas("CSave :: BufferHeader() size parameter exceeds 'short'!", 4), !c.written);
    std::int32_t count = 0;
    // The count lies behind the set's own header, which is two bytes of size and two of token.
    std::memcpy(&count, data_.base + 4, 4);
    EXPECT_EQ(count, c.written ? 2 : 1);  // the set counts only the records that follow it

    StartOver(int(kBufferSize));
    Fields restored;
    // Cleared, so the 7 read back proves that the record after the text was found, also when the
    // text was left out.
    restored.value = 0;
    CSaveReader reader(&data_, false, false);
    // A set with a record left out still reads as a success, and the text then stays empty.
    EXPECT_EQ(reader.ReadFields("S", &restored, fields), 1);
    EXPECT_EQ(restored.value, 7);
    EXPECT_EQ(std::string(Text(restored.text)), c.written ? text : std::string());
  }
}

TEST_F(SetEdgeTest, NamesShareTheirTokenAndAFullTableGivesToken0) {
  Prepare(0);
  CSaveRestoreBuffer buffer(&data_);
  int token = buffer.TokenHash("m_flWait");
  EXPECT_EQ(buffer.TokenHash("m_flWait"), token);
  int used = 0;
  for (const char* name : tokens_) used += name != nullptr;
  EXPECT_EQ(used, 3);  // "A" and "value" from the set, and this name once

  // Making the vector smaller keeps its storage, so data_.tokens stays valid and just the count
  // has to follow.
  tokens_.assign(1, nullptr);
  data_.token_count = 1;
  // The single slot is free, so 0 is a real token here. The next name gets 0 as well, because
  // nothing is free; the message is what tells the two cases apart.
  EXPECT_EQ(buffer.TokenHash("first"), 0);
  EXPECT_FALSE(ConsoleHas("COMPLETELY FULL"));
  EXPECT_EQ(buffer.TokenHash("second"), 0);
  EXPECT_TRUE(ConsoleHas("CSaveRestoreBuffer :: TokenHash() is COMPLETELY FULL!", 4));
}

TEST_F(SetEdgeTest, EntityArraysKeepTheirFirst64AndBadFieldTypesAreSkipped) {
  constexpr int kSlots = 70;
  struct Fields {
    EntitySlot* slots[kSlots] = {};
    int value = 7;
  };
  // The bad entry points at the same member as the good one after it, so skipping it must not
  // disturb value.
  const FieldDescription fields[] = {
      {FIELD_ENTITY_SLOT, "slots", int(offsetof(Fields, slots)), kSlots, 0},
      {FIELD_TYPE_COUNT, "bad", int(offsetof(Fields, value)), 1, 0},
      {FIELD_INTEGER, "value", int(offsetof(Fields, value)), 1, 0},
  };
  std::vector<EntitySlot> slots(kSlots);
  std::vector<EntityTableEntry> table(kSlots);
  Fields saved;
  for (int i = 0; i < kSlots; ++i) {
    // An entity is saved as its id from this table and looked up by it again on reading, so ids
    // and slots have to match.
    table[std::size_t(i)].id = i;
    table[std::size_t(i)].slot = &slots[std::size_t(i)];
    saved.slots[i] = &slots[std::size_t(i)];
  }
  Prepare(0);
  StartOver(int(kBufferSize));
  data_.entities = table.data();
  data_.entity_count = kSlots;

  CSave(&data_).WriteFields("S", &saved, fields);
  EXPECT_TRUE(ConsoleHas("Can't save more than 64 entities in an array!!!\n", 4));
  EXPECT_TRUE(ConsoleHas("Bad field type\n", 4));
  std::int32_t count = 0;
  std::memcpy(&count, data_.base + 4, 4);
  // The slots and the value are counted; the entry with the bad type is not.
  EXPECT_EQ(count, 2);
  std::uint16_t size = 0;
  // The first record starts at byte 8, after the set's header and count, and opens with its size.
  // Of the 70 slots, 64 are kept at 4 bytes each, which makes 256.
  std::memcpy(&size, data_.base + 8, 2);
  EXPECT_EQ(size, 64 * 4);

  StartOver(int(kBufferSize));
  Fields restored;
  restored.value = 0;
  CSaveReader reader(&data_, false, false);
  EXPECT_EQ(reader.ReadFields("S", &restored, fields), 1);
  for (int i = 0; i < kSlots; ++i) {
    // The six slots past the limit keep the null they started with.
    EXPECT_EQ(restored.slots[i], i < 64 ? &slots[std::size_t(i)] : nullptr) << i;
  }
  EXPECT_EQ(restored.value, 7);
}

TEST_F(SetEdgeTest, TimesMoveToTheNewClockAndGlobalModeKeepsTheSharedVariables) {
  Prepare(0);
  StartOver(int(kBufferSize));
  EntityVars saved;
  saved.classname = AllocString("func_door");
  saved.globalname = AllocString("gate");
  saved.model = AllocString("*3");
  saved.mins = Vec3{-1, -1, -1};
  saved.maxs = Vec3{1, 1, 1};
  saved.size = Vec3{2, 2, 2};
  saved.target = AllocString("lamp");
  saved.targetname = AllocString("gate_door");
  saved.health = 5;
  saved.nextthink = 12.5f;
  // Times are written relative to this clock, so it must be set before the write: 12.5 at time 10
  // is stored as 2.5.
  data_.time = 10;
  CSave(&data_).WriteEntityVars("ENTVARS", &saved);

  StartOver(int(kBufferSize));
  // The reader adds the new clock to the stored 2.5, which gives 102.5.
  data_.time = 100;
  EntityVars restored;
  // These values are set beforehand to show that global mode leaves them alone, where a plain read
  // would replace them.
  restored.globalname = AllocString("kept");
  restored.targetname = AllocString("kept");
  restored.mins = Vec3{4, 5, 6};
  // The first flag turns global mode on; the other tests here pass false.
  CSaveReader reader(&data_, true, false);
  EXPECT_EQ(reader.ReadEntityVars("ENTVARS", &restored), 1);
  EXPECT_FLOAT_EQ(restored.nextthink, 102.5f);
  EXPECT_EQ(restored.health, 5);
  EXPECT_STREQ(Text(restored.classname), "func_door");
  EXPECT_STREQ(Text(restored.globalname), "kept");
  EXPECT_STREQ(Text(restored.targetname), "kept");
  // The saved model, target and box are passed over, so what was unset before the read stays
  // unset. The mins above show that a value already set is not cleared either.
  EXPECT_FALSE(restored.model);
  EXPECT_FALSE(restored.target);
  EXPECT_EQ(restored.mins, (Vec3{4, 5, 6}));
  EXPECT_EQ(restored.maxs, Vec3{});
  EXPECT_EQ(restored.size, Vec3{});
}

TEST_F(SetEdgeTest, AnEngineFieldTableWithANegativeCountDescribesNothing) {
  Prepare(0);
  StartOver(int(kBufferSize));
  FieldDescription fields[] = {{FIELD_INTEGER, "value", 0, 1, 0}};
  // The count of -1 is taken as no fields, although the table holds one.
  Host().Entries().HandleSaveFields(&data_, "E", &value_, fields, -1);
  EXPECT_EQ(data_.used, 8);  // the set's header and its count, 0
  StartOver(int(kBufferSize));
  value_ = 5;
  // The set is there, so the result is 1, but with no field described the 5 is neither read over
  // nor cleared.
  EXPECT_EQ(Host().Entries().HandleRestoreFields(&data_, "E", &value_, fields, -1), 1);
  EXPECT_EQ(value_, 5);
  StartOver(int(kBufferSize));
  // A missing table counts as empty too, whatever count comes with it.
  EXPECT_EQ(Host().Entries().HandleRestoreFields(&data_, "E", &value_, nullptr, 1), 1);
}

}  // namespace
