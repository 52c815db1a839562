// The module as the host loads it from its library file: the three exports, the version
// exchange, the entry table, the factories and behaviours by name, and entry 0.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/host_fixture.h"

namespace {

using wf_test::HostFixture;

// Loads the module from its library file and checks what the host obtains across that boundary.
// FromLibraryFile makes HostFixture use the file, so exports and names are resolved in a real
// library. The fixture's tests look at the entry table, the exported symbols and the state after
// start-up. The last test stands apart from the fixture, because it needs two hosts of its own,
// one after the other.
class EngineBoundaryTest : public HostFixture {
 protected:
  bool FromLibraryFile() override { return true; }
};

TEST_F(EngineBoundaryTest, TheEntryTableIsHandedOverOnlyForVersion140) {
  host::ModuleLibrary& module = Host().Library();
  ASSERT_NE(module.GetEntityApi(), nullptr);
  ASSERT_NE(module.GetEntityApi2(), nullptr);

  int version = 139;
  // The version is passed by pointer and serves as the answer too: a refused caller finds 140 in
  // it.
  EXPECT_EQ(module.GetEntityApi2()(nullptr, &version), 0);
  EXPECT_EQ(version, 140);
  ModuleFunctionTable unused;
  EXPECT_EQ(module.GetEntityApi2()(&unused, nullptr), 0);
  ModuleFunctionTable table;
  std::memset(&table, 0xAB, sizeof(table));
  // The first call wrote 140 into the variable, so the wrong version has to be set again.
  version = 139;
  EXPECT_EQ(module.GetEntityApi2()(&table, &version), 0);
  EXPECT_EQ(version, 140);

  ModuleFunctionTable untouched;
  // Both tables get the same byte pattern, so comparing them afterwards shows whether the refused
  // call wrote even one byte.
  std::memset(&untouched, 0xAB, sizeof(untouched));
  std::memset(&table, 0xAB, sizeof(table));
  EXPECT_EQ(module.GetEntityApi()(&table, 139), 0);
  EXPECT_EQ(std::memcmp(&table, &untouched, sizeof(table)), 0);
  EXPECT_EQ(module.GetEntityApi()(nullptr, 140), 0);
  EXPECT_EQ(module.GetEntityApi()(&table, 140), 1);
  // The table from GetEntityApi must match, byte for byte, the one the host is already using.
  EXPECT_EQ(std::memcmp(&table, &Host().Entries(), sizeof(table)), 0);

  for (auto entry :
       {reinterpret_cast<void*>(table.HandleSpawn), reinterpret_cast<void*>(table.HandleThink),
        reinterpret_cast<void*>(table.HandleUse), reinterpret_cast<void*>(table.HandleTouch),
        reinterpret_cast<void*>(table.HandleBlocked), reinterpret_cast<void*>(table.HandleKeyValue),
        reinterpret_cast<void*>(table.HandleSave), reinterpret_cast<void*>(table.HandleRestore),
        reinterpret_cast<void*>(table.HandleSetAbsBox),
        reinterpret_cast<void*>(table.HandleSaveFields),
        reinterpret_cast<void*>(table.HandleRestoreFields),
        reinterpret_cast<void*>(table.SaveGlobalStates),
        reinterpret_cast<void*>(table.RestoreGlobalStates),
        reinterpret_cast<void*>(table.ClearGlobalStates)}) {
    EXPECT_NE(entry, nullptr);
  }
}

TEST_F(EngineBoundaryTest, FactoriesAndBehavioursAreExportedUnderTheirNames) {
  host::ModuleLibrary& module = Host().Library();
  for (const char* factory : {"info_null", "info_player_start", "info_landmark",
                              "info_player_deathmatch", "DelayedUse"}) {
    EXPECT_NE(module.Symbol(factory), nullptr) << factory;
  }
  for (const char* behaviour : {"CBaseEntity::SUB_Remove", "CBaseEntity::SUB_DoNothing",
                                "CBaseEntity::SUB_CallUseToggle", "CBaseDelay::DelayThink"}) {
    void* address = module.Symbol(behaviour);
    ASSERT_NE(address, nullptr) << behaviour;
    // Looks the address up again to get its name. Two behaviours that shared one address would
    // fail here, since one address can give back only one of the names.
    EXPECT_STREQ(module.NameOf(address), behaviour);
  }
}

TEST_F(EngineBoundaryTest, EntityZeroIsTheWorldAndEmptyHandlesReadAsNoText) {
  EXPECT_EQ(World().containing_slot, Host().SlotAt(0));
  // A default handle must give an empty string and not a null pointer, which EXPECT_STREQ would
  // report as different.
  EXPECT_STREQ(Text(StringHandle{}), "");
  EntityVars* spot = TrySpawn("info_player_start", {{"origin", "1 2 3"}});
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->origin, (Vec3{1, 2, 3}));
  EXPECT_EQ(spot->solid, 0);
}

TEST_F(EngineBoundaryTest, GameInitialisationRegistersTheModulesVariables) {
  // The count is exact, so adding or removing a variable in the module means changing it here.
  EXPECT_EQ(Host().ModuleCvarCount(), 269);
  EXPECT_TRUE(std::find(Records().server_commands.begin(), Records().server_commands.end(),
                        "exec skill.cfg\n") != Records().server_commands.end());
}

TEST_F(EngineBoundaryTest, TheWorldSpawnsThroughItsFactory) {
  EXPECT_NE(Host().SlotAt(0)->private_data, nullptr);
  EXPECT_STREQ(Text(World().classname), "worldspawn");
  EXPECT_EQ(World().solid, 4);
}

// An engine that loads the module and restores a saved player before it ever starts a new game
// (entry 14): the player still gets its whole HUD. Each host loads the library afresh.
TEST(FreshModuleTest, APlayerRestoredBeforeAnyNewGameGetsItsWholeHud) {
  // Declared outside the block so that the saved level outlives the first host, which is destroyed
  // before the second one loads the library.
  host::SavedLevel saved;
  {
    host::Host earlier;
    ASSERT_TRUE(earlier.LoadModule(wf_test::ModuleFile())) << earlier.Error();
    earlier.NewGame();
    earlier.StartEmptyMap("test");
    ASSERT_NE(earlier.ConnectClient("alice"), nullptr) << earlier.Error();
    earlier.RunFrames(2);  // the HUD goes out, and the saved player remembers that
    saved = earlier.SaveLevel();
  }
  host::Host later;
  ASSERT_TRUE(later.LoadModule(wf_test::ModuleFile())) << later.Error();
  later.StartEmptyMap("test");
  // The client is marked as present by hand. ConnectClient is not called, because the player is to
  // come from the saved level.
  later.Client(1).connected = true;
  later.Client(1).in_game = true;
  ASSERT_TRUE(later.RestoreLevel(saved, false)) << later.Error();
  // Empties the records after the restore, so the counts below cover the single frame that
  // follows.
  later.Records() = host::Recorders{};
  later.RunFrames(1);
  int resets = 0;
  int inits = 0;
  for (const host::MessageRecord& message : later.Records().messages) {
    // Each comparison adds 0 or 1. Both messages must reach client 1 exactly once, so a HUD that
    // is sent twice fails just like one that is never sent.
    resets += message.client == 1 && message.name == "ResetHUD";
    inits += message.client == 1 && message.name == "InitHUD";
  }
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(inits, 1);
}

}  // namespace
