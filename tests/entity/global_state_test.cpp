// Global entities across two levels: one owner, dormant copies elsewhere, and a death that every
// level respects, kept through saved games.
#include <gtest/gtest.h>

#include "entity/global_state.h"
#include "tests/entity/test_entities.h"
#include "tests/support/host_fixture.h"

namespace {

using wf_test::HostFixture;

class GlobalStateTest : public HostFixture {
 protected:
  void StartMap() override {
    // Map b has to be a file, because a level change loads it by name. Its lamp shares the
    // globalname with the one that the tests spawn in a, but has another targetname, so Find can
    // tell the two apart.
    WriteGameFile("maps/b.wmap",
                  "{\n\"classname\" \"worldspawn\"\n}\n"
                  "{\n\"classname\" \"test_counter\"\n\"targetname\" \"lamp_b\"\n"
                  "\"globalname\" \"lamp\"\n}\n");
    Host().StartEmptyMap("a");
  }
  // A failed assertion leaves just this function and the calling test goes on, so the tests check
  // what Find returns before they use it.
  void ChangeTo(const std::string& map) {
    Host().RequestLevelChange(map, "");
    ASSERT_TRUE(Host().PerformLevelChange()) << Host().Error();
    ASSERT_EQ(Host().MapName(), map);
  }
  const GlobalEntityEntry* Lamp() { return g_globalEntityStates.Find(AllocString("lamp")); }
};

TEST_F(GlobalStateTest, OwnedByOneLevelDormantInTheOther) {
  Spawn("test_counter", {{"targetname", "lamp_a"}, {"globalname", "lamp"}});
  ASSERT_NE(Lamp(), nullptr);
  EXPECT_STREQ(Lamp()->levelName, "a");

  ChangeTo("b");
  EntityVars* copy = Find("lamp_b");
  ASSERT_NE(copy, nullptr);
  // The table already names a as the owner, so the copy in b goes dormant.
  EXPECT_TRUE(copy->flags & kFlagDormant);

  ChangeTo("a");
  EntityVars* owner = Find("lamp_a");
  ASSERT_NE(owner, nullptr);
  EXPECT_FALSE(owner->flags & kFlagDormant);
  // Coming back to a finds the entry again instead of adding a second one.
  EXPECT_EQ(g_globalEntityStates.Count(), 1);
}

TEST_F(GlobalStateTest, ADeathCarriesToTheOtherLevelAndThroughASavedGame) {
  EntityVars& lamp = Spawn("test_counter", {{"targetname", "lamp_a"}, {"globalname", "lamp"}});
  // Visiting b first puts its dormant copy into that level's saved state, so the last step meets a
  // restored copy and not a fresh spawn.
  ChangeTo("b");
  ChangeTo("a");
  EntityVars* owner = Find("lamp_a");
  ASSERT_NE(owner, nullptr);
  CBaseEntity::Instance(owner)->SUB_Remove();
  EXPECT_EQ(Lamp()->state, GLOBALSTATE_DEAD);
  (void)lamp;

  host::SavedGame game = Host().SaveGame();
  // With the table emptied, the Dead state seen after the load can come from the saved game alone.
  ClearGlobalStates();
  EXPECT_EQ(Lamp(), nullptr);
  ASSERT_TRUE(Host().LoadGame(game));
  ASSERT_NE(Lamp(), nullptr);
  EXPECT_EQ(Lamp()->state, GLOBALSTATE_DEAD);

  ChangeTo("b");  // the dormant copy of b is removed when b comes back
  EXPECT_EQ(Find("lamp_b"), nullptr);
}

}  // namespace

namespace {

class GlobalTransferTest : public GlobalStateTest {};

TEST_F(GlobalTransferTest, ATravellingGlobalEntityRestoresIntoThisLevelsCopy) {
  EntityVars& lamp = Spawn(
      "test_counter",
      {{"targetname", "lamp_a"}, {"globalname", "lamp"}, {"uses", "5"}, {"origin", "10 0 0"}});
  // The index is taken while the entity is still in this level, since the saved table is searched
  // by it.
  int index = Index(lamp);
  host::SavedLevel old = Host().SaveLevel();
  for (host::SavedEntity& entry : old.entities) {
    if (entry.index == index) entry.flags = 0x10000000 | 1;  // global, with connection 0
  }
  ChangeTo("b");
  EntityVars* copy = Find("lamp_b");
  ASSERT_NE(copy, nullptr);
  int before = g_engine.EntityCount();

  Host().TransferEntities(old, 1, Vec3{0, 0, 0});
  // The 5 uses come from a's lamp, as the map text of b sets none.
  EXPECT_EQ(static_cast<CTestCounter*>(CBaseEntity::Instance(copy))->m_iUses, 5);
  EXPECT_STREQ(Text(copy->targetname), "lamp_b");  // a global field keeps this level's value
  EXPECT_EQ(copy->origin, (Vec3{10, 0, 0}));
  EXPECT_STREQ(Lamp()->levelName, "b");
  EXPECT_EQ(g_engine.EntityCount(), before);  // the object that received the data is gone
}

TEST_F(GlobalTransferTest, LongGlobalNamesAreFoundAgain) {
  // The name is longer than the 64-byte field that holds it. Comparing the full 70 letters with
  // the cut name would miss the entry, and the second spawn would add another.
  std::string name(70, 'g');
  Spawn("test_counter", {{"globalname", name}});
  Spawn("test_counter", {{"globalname", name}});
  EXPECT_EQ(g_globalEntityStates.Count(), 1);
}

}  // namespace
