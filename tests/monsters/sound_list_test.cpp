/*
 * Checks the fixed pool of sound records that monsters listen to: its set-up with the world, the
 * expiry of sounds, the links between records and what happens when it is full. Records move
 * between an active and a free list, joined by index, and the two counts add up to 64. The first
 * records are reserved for the clients and stay active.
 */
#include "monsters/sound_list.h"

#include "tests/monsters/test_creatures.h"

namespace monsters_test {
namespace {

class SoundListTest : public MonsterFixture {
 protected:
  // Two clients give two reserved records, 0 and 1, so that the order of their links can be tested
  // too.
  host::HostOptions Options() override {
    host::HostOptions options;
    options.max_clients = 2;
    return options;
  }
};

TEST_F(SoundListTest, TheWorldMakesOneListWithARecordReservedForEachClient) {
  CSoundEnt* list = SoundList();
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->ClassName(), "soundent");
  // The first two records are taken, so the free list now begins at index 2, which leaves 62 of
  // the 64.
  EXPECT_EQ(CSoundEnt::FreeList(), 2);
  EXPECT_EQ(list->ListCount(SOUNDLISTTYPE_ACTIVE), 2);
  EXPECT_EQ(list->ListCount(SOUNDLISTTYPE_FREE), 62);
  EntityVars& player = AddPlayer({0, 0, 36});
  EXPECT_EQ(CSoundEnt::ClientRecordIndex(CBaseEntity::Instance(&player)), 0);
  EXPECT_EQ(SoundPointerForIndex(0)->m_flExpiry, kSoundNeverExpires);
}

TEST_F(SoundListTest, SoundsExpireAtTheNextPassButReservedRecordsNever) {
  RunFor(1.1);  // past the list's first think
  // With a duration of zero the sound is due at the very next pass, and the 0.35 seconds run below
  // are enough to include one.
  InsertSound(bits_SOUND_COMBAT, {10, 0, 0}, 384, 0);
  int newest = CSoundEnt::ActiveList();
  EXPECT_EQ(SoundPointerForIndex(newest)->m_iTypeBits, bits_SOUND_COMBAT);
  EXPECT_EQ(SoundPointerForIndex(newest)->m_iRadius, 384);
  RunFor(0.35);
  EXPECT_EQ(SoundList()->ListCount(SOUNDLISTTYPE_ACTIVE), 2);
  // A freed record goes back to the head of the free list, so it is the next to be given out.
  EXPECT_EQ(CSoundEnt::FreeList(), newest);
}

TEST_F(SoundListTest, ResettingAClientRecordKeepsTheOthersOnTheActiveList) {
  // Client 2's record (1) is nearer the head than client 1's (0).
  SoundPointerForIndex(1)->Reset();
  InsertSound(bits_SOUND_WORLD, {}, 100, 5);
  RunFor(1.5);
  // The two reserved records and the new sound, whose five seconds aren't over yet.
  EXPECT_EQ(SoundList()->ListCount(SOUNDLISTTYPE_ACTIVE), 3);
  int index = CSoundEnt::ActiveList();
  bool reaches_client_one = false;
  // The bound on steps ends the walk even if damaged links formed a circle; without it the test
  // would hang instead of failing.
  for (int steps = 0; index != kSoundListEnd && steps < kSoundListSize; ++steps) {
    if (index == 0) reaches_client_one = true;
    index = SoundPointerForIndex(index)->m_iNextIndex;
  }
  EXPECT_TRUE(reaches_client_one);
}

TEST_F(SoundListTest, AFullPoolDropsNewSoundsWithANotice) {
  // Takes the 62 records that aren't reserved. No frame runs in this test, so none of them can
  // expire before the pool is full.
  for (int i = 0; i < kSoundListSize - 2; ++i) InsertSound(bits_SOUND_WORLD, {}, 10, 60);
  EXPECT_EQ(CSoundEnt::FreeList(), kSoundListEnd);
  InsertSound(bits_SOUND_WORLD, {}, 10, 60);
  EXPECT_TRUE(ConsoleHas("Free Sound List is full!\n"));
  EXPECT_TRUE(ConsoleHas("Could not AllocSound() for InsertSound() (DLL)\n"));
  // Indices just outside both ends, -1 and 64, must give null instead of a pointer beside the
  // pool.
  EXPECT_EQ(SoundPointerForIndex(-1), nullptr);
  EXPECT_EQ(SoundPointerForIndex(kSoundListSize), nullptr);
  EXPECT_TRUE(ConsoleHas("SoundPointerForIndex() - Index too large!\n"));
}

// Keeps the base fixture's host options, so a single record is reserved.
class OneClientSoundListTest : public MonsterFixture {};

TEST_F(OneClientSoundListTest, TheReportCountsActiveFreeAndChange) {
  SetCvar("displaysoundlist", "1");
  // The fixture's set-up has already made the list, so it is started afresh now that the report is
  // switched on.
  SoundList()->Initialize();
  RunFor(1.05);
  EXPECT_TRUE(ConsoleHas("Soundlist: 1 / 63  (1)\n"));
  InsertSound(bits_SOUND_WORLD, {}, 10, 60);
  InsertSound(bits_SOUND_WORLD, {}, 10, 60);
  RunFor(0.3);
  // Two more sounds make 3 active and leave 61 free. The last number is the change since the
  // previous report, 3 - 1 = 2.
  EXPECT_TRUE(ConsoleHas("Soundlist: 3 / 61  (2)\n"));
}

}  // namespace
}  // namespace monsters_test
