// The host's slots, strings, operation table and strictness.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine.h"
#include "tests/host/probe_entity.h"
#include "tests/support/host_fixture.h"

namespace {

using wf_test::HostFixture;

class HostCoreTest : public HostFixture {};
using HostCoreDeathTest = HostCoreTest;

TEST_F(HostCoreTest, WorldAndClientSlotsAreReservedAndSlotsAreContiguous) {
  EXPECT_FALSE(Host().SlotAt(0)->free);
  EXPECT_FALSE(Host().SlotAt(1)->free);
  EXPECT_EQ(World().containing_slot, Host().SlotAt(0));
  EXPECT_STREQ(Text(World().classname), "worldspawn");
  int before = g_engine.EntityCount();
  EntityVars& spot = Spawn("info_player_start");
  int index = Index(spot);
  EXPECT_GE(index, 2);  // past the world and the client's slot
  // Module code turns entities into byte offsets and back by plain arithmetic, which works only
  // while the slots form one array. A spot in slot 2 must lie exactly two slot sizes past the
  // world.
  EXPECT_EQ(
      reinterpret_cast<char*>(spot.containing_slot) - reinterpret_cast<char*>(Host().SlotAt(0)),
      index * std::ptrdiff_t(sizeof(EntitySlot)));
  EXPECT_EQ(g_engine.OffsetOfEntity(spot.containing_slot), index * int(sizeof(EntitySlot)));
  EXPECT_EQ(g_engine.EntityOfOffset(0), Host().SlotAt(0));
  EXPECT_EQ(g_engine.EntityOfIndex(index), spot.containing_slot);
  EXPECT_EQ(g_engine.EntityOfIndex(index + 1), nullptr);  // free
  EXPECT_EQ(g_engine.EntityCount(), before + 1);
}

// A handle is an offset from string_base, so a literal in the module's own memory needs no copy
// into the pool. The literal is static because the handle is only as good as the address behind
// it.
TEST_F(HostCoreTest, StringHandlesAreDifferencesFromTheBaseAndMayPointIntoTheModule) {
  StringHandle pooled = g_engine.AllocString("lamp");
  EXPECT_STREQ(Globals().string_base + pooled.offset, "lamp");
  static const char kLiteral[] = "module text";
  EXPECT_STREQ(Text(LiteralHandle(kLiteral)), "module text");
  EXPECT_STREQ(Text(StringHandle{}), "");
}

TEST_F(HostCoreTest, CreateNamedEntityCallsTheFactoryAndKeepsTheGivenClassName) {
  static const char kClass[] = "host_probe";
  EntitySlot* slot = g_engine.CreateNamedEntity(LiteralHandle(kClass));
  ASSERT_NE(slot, nullptr);
  // This compares handles, not text: the slot must keep the very handle that was passed in.
  EXPECT_EQ(slot->vars.classname, LiteralHandle(kClass));
  EXPECT_NE(slot->private_data, nullptr);
  static const char kNone[] = "no_such_class";
  EXPECT_EQ(g_engine.CreateNamedEntity(LiteralHandle(kNone)), nullptr);
}

TEST_F(HostCoreTest, ObjectsAreZeroFilledAndRemovalFreesAtOnce) {
  EntityVars& probe = Spawn("host_probe");
  EntitySlot* slot = probe.containing_slot;
  // Read before the removal, which raises the serial by one. A reference that kept the old number
  // can thus be told from one to the slot's next user.
  int serial = slot->serial_number;
  EXPECT_NE(slot->private_data, nullptr);
  g_engine.RemoveEntity(slot);
  EXPECT_TRUE(slot->free);
  EXPECT_EQ(slot->private_data, nullptr);
  EXPECT_EQ(slot->serial_number, serial + 1);
  // A slot freed just now is not handed out again at once.
  EntitySlot* next = g_engine.CreateEntity();
  EXPECT_NE(next, slot);
  void* memory = g_engine.AllocEntityObject(next, 64);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(static_cast<unsigned char*>(memory)[i], 0);
}

TEST_F(HostCoreTest, MarkedEntitiesAreFreedAfterTheFrame) {
  EntityVars& probe = Spawn("host_probe");
  // The flag only marks the entity. Its slot stays in use until the frame has run, unlike
  // RemoveEntity, which frees it within the call.
  probe.flags |= kFlagKillMe;
  EXPECT_TRUE(Exists(probe));
  RunFrames(1);
  EXPECT_FALSE(Exists(probe));
}

TEST_F(HostCoreTest, ProvidesExactlyTheOperationsTheModuleUses) {
  int provided = 0;
  for (int slot = 0; slot < kEngineOperationCount; ++slot) {
    provided += host::OperationProvided(Host().Operations(), slot) ? 1 : 0;
  }
  // The total and the list below back each other up: providing one of the listed operations means
  // raising this number and taking its slot off the list.
  EXPECT_EQ(provided, 104);
  for (int slot : {7,  8,  12, 13,  24,  25,  32,  33,  37,  49,  55,  62,  64,  68,  73,
                   76, 88, 93, 100, 108, 112, 114, 117, 119, 127, 128, 131, 136, 138, 139}) {
    EXPECT_FALSE(host::OperationProvided(Host().Operations(), slot)) << slot;
  }
}

TEST_F(HostCoreTest, BehavioursAreNamedThroughTheExportTable) {
  void* remove = g_engine.FunctionFromName("CBaseEntity::SUB_Remove");
  ASSERT_NE(remove, nullptr);
  EXPECT_STREQ(g_engine.NameForFunction(remove), "CBaseEntity::SUB_Remove");
  EXPECT_EQ(g_engine.FunctionFromName("CBaseEntity::NoSuchMember"), nullptr);
  // An address inside a function, or of something never exported, has no name.
  EXPECT_EQ(g_engine.NameForFunction(static_cast<char*>(remove) + 1), nullptr);
}

TEST_F(HostCoreDeathTest, MisusesFailLoudly) {
  // The threadsafe style runs each death statement in a newly started process. What a statement
  // does there, such as freeing the probe or leaving a message open, does not reach the checks
  // after it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EntityVars& probe = Spawn("host_probe");
  EntitySlot* slot = probe.containing_slot;
  EXPECT_DEATH(g_engine.SetModel(slot, "models/never.mdl"),
               "SetModel: models/never.mdl was not precached");
  EXPECT_DEATH(g_engine.EmitSound(slot, 1, "never.wav", 1, 0.8f, 0, 100),
               "EmitSound: never.wav was not precached");
  auto wrong_size = [] {
    int type = g_engine.RegisterUserMessage("Fixed", 2);
    g_engine.MessageBegin(kMsgAll, type, nullptr, nullptr);
    g_engine.WriteByte(1);
    g_engine.MessageEnd();
  };
  EXPECT_DEATH(wrong_size(), "Fixed wrote 1 bytes, registered with 2");
  auto left_open = [this] {
    g_engine.MessageBegin(kMsgAll, 23, nullptr, nullptr);
    RunFrames(1);
  };
  EXPECT_DEATH(left_open(), "left open");
  auto freed = [slot] {
    g_engine.RemoveEntity(slot);
    Vec3 origin{1, 2, 3};
    g_engine.SetOrigin(slot, &origin);
  };
  EXPECT_DEATH(freed(), "SetOrigin: entity .+ is free");
  auto unused = [this] {
    void (*operation)() = nullptr;
    // Copying the pointer's bits gives something callable without relying on the declared type of
    // the unused member.
    std::memcpy(&operation, &Host().Operations().unused_64, sizeof(operation));
    operation();
  };
  EXPECT_DEATH(unused(), "engine operation 64 is not provided");
}

TEST_F(HostCoreTest, PrecachesOfAnyNameAndTheEmptyModelAreAccepted) {
  // The empty name gets index 0, and asking again for a known name gives the index it already has,
  // so repeated precaching uses up no further indices.
  EXPECT_EQ(g_engine.PrecacheModel(""), 0);
  int index = g_engine.PrecacheModel("models/lamp.mdl");
  EXPECT_EQ(g_engine.PrecacheModel("models/lamp.mdl"), index);
  EXPECT_EQ(g_engine.ModelIndex("models/lamp.mdl"), index);
  g_engine.PrecacheSound("lamp/hum.wav");
  EntityVars& probe = Spawn("host_probe");
  g_engine.SetModel(probe.containing_slot, "models/lamp.mdl");
  g_engine.SetModel(probe.containing_slot, "");
  g_engine.EmitSound(probe.containing_slot, 1, "lamp/hum.wav", 1, 0.8f, 0, 100);
  // A sample that starts with "!" names a sentence, not a sound file, so it passes without the
  // precache that never.wav dies for above.
  g_engine.EmitSound(probe.containing_slot, 2, "!HG_ALERT", 1, 0.8f, 0, 100);
  ASSERT_EQ(Sounds().size(), 2u);
  EXPECT_EQ(Sounds()[0].entity, Index(probe));
  EXPECT_EQ(Sounds()[1].sample, "!HG_ALERT");
}

TEST_F(HostCoreTest, LoadsTheBuiltLibraryFile) {
  host::Host other;
  ASSERT_TRUE(other.LoadModule(wf_test::ModuleFile())) << other.Error();
  EXPECT_NE(other.Entries().HandleSpawn, nullptr);
  // The failed load gets a host of its own, so the error checked here cannot be left over from the
  // load that worked.
  host::Host broken;
  EXPECT_FALSE(broken.LoadModule("no/such/library.so"));
  EXPECT_FALSE(broken.Error().empty());
}

}  // namespace
