// The movement and the packet entries run for every command and every entity: neither may
// allocate. The movement runs here on a record of its own with a flat floor at height 0.
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/player_move.h"
#include "player/hud_messages.h"
#include "player/movement/movement_entries.h"
#include "player/network/network_entries.h"
#include "tests/player_movement/bare_record.h"
#include "tests/support/host_fixture.h"

namespace {

// Raised only around the measured loops, so allocations made by setup and by the test framework
// don't count.
bool g_counting = false;
int g_allocations = 0;

}  // namespace

// Replaces the allocator for the whole program. The default array form forwards here, so arrays
// count too, but direct malloc calls don't. Size 0 becomes 1 because malloc(0) may return null,
// which would be thrown as bad_alloc.
void* operator new(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
// Both forms must release with free, since the memory comes from malloc.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace wf_test {
namespace {

TEST(MovementAllocationTest, CommandsAllocateNothing) {
  static BareWorld world;
  SetUpBareWorld(world);
  PlayerMove& record = world.record;
  const int kButtons[] = {0, IN_JUMP, 0, IN_DUCK, IN_DUCK | IN_JUMP, 0, IN_USE};

  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 200; ++i) {
    record.cmd = UserCommand{};
    record.cmd.msec = 10;
    record.cmd.forward_move = 270;
    record.cmd.view_angles = Vec3{0, float(i), 0};
    // Each entry is held for ten commands: i = 35 gives 3, IN_DUCK, and i = 70 wraps to 0. The 200
    // commands cover 2 seconds, so the list is passed through almost three times.
    record.cmd.buttons = std::uint16_t(kButtons[(i / 10) % 7]);
    MovePlayer(&record, 1);
  }
  // Counting stops before the checks, which may allocate themselves.
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  // Without this, a movement that returned early would pass with zero allocations.
  EXPECT_GT(record.origin.Length2D(), 100);  // it did walk
}

class PacketAllocationTest : public HostFixture {
 protected:
  // The message numbers belong to the host that gave them; each test has its own.
  void BeforeMap() override { ResetHudMessageIds(); }
};

TEST_F(PacketAllocationTest, PacketsAndClientDataAllocateNothing) {
  EntitySlot* client = Host().SlotAt(1);
  client->vars.modelindex = 1;
  EntitySlot* entity = Host().AllocateSlot();
  entity->vars.modelindex = 2;
  entity->vars.owner = client;
  EntityState state;
  ClientData data;
  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 100; ++i) {
    Host().Entries().AddToPacket(&state, 2, entity, client, 0, 0, Host().visible_set.data());
    Host().Entries().AddToPacket(&state, 1, client, client, 0, 1, Host().visible_set.data());
    Host().Entries().FillClientState(client, 0, &data);
  }
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  // Both calls share one state, so the 1 shows that the player's entry, written last, replaced
  // that of entity 2.
  EXPECT_EQ(state.number, 1);
}

TEST_F(PacketAllocationTest, AFullPacketForAPlayerAmongThingsAllocatesNothing) {
  AddFloor();
  EntityVars* player = ConnectPlayer();
  ASSERT_NE(player, nullptr);
  Spawn("func_wall", {}, Box{{64, -16, 0}, {96, 16, 64}, ""});
  host::ModelDescription sprite;
  sprite.name = "sprites/glow01.spr";
  sprite.frames = 4;
  AddModel(sprite);
  Spawn("env_sprite", {{"model", "sprites/glow01.spr"}, {"origin", "0 64 32"}});
  RunFrames(2);
  EntitySlot* client = player->containing_slot;
  // UsedSlots returns a vector, so the list is gathered before counting starts.
  std::vector<EntitySlot*> used = Host().UsedSlots();
  const ModuleFunctionTable& entries = Host().Entries();
  EntityState state;
  ClientData data;
  WeaponData weapons;
  int sent = 0;
  g_allocations = 0;
  g_counting = true;
  for (int frame = 0; frame < 20; ++frame) {
    std::uint8_t* visible = nullptr;
    std::uint8_t* audible = nullptr;
    // Runs anew each frame because the AddToPacket calls below read the visibility set it points
    // to.
    entries.ComputeClientVisibility(client, client, &visible, &audible);
    for (EntitySlot* slot : used) {
      int index = Host().IndexOf(slot);
      sent += entries.AddToPacket(&state, index, slot, client, 0, index == 1, visible);
    }
    entries.FillClientState(client, 1, &data);
    entries.ClearWeaponDataArray(client, &weapons);
  }
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  // At least 60 entries must be accepted, so the zero count can't come from entities being turned
  // away early.
  EXPECT_GE(sent, 20 * 3);  // the player, the wall and the sprite each time
}

}  // namespace
}  // namespace wf_test
