// The movement and the packet entries run for every command and every entity: neither may
// allocate. The movement runs here on a record of its own with a flat floor at height 0.
#include <cstdlib>
#include <new>

#include "engine/player_move.h"
#include "player/movement/movement_entries.h"
#include "player/network/network_entries.h"
#include "tests/support/host_fixture.h"

namespace {

bool g_counting = false;
int g_allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace wf_test {
namespace {

PlayerMove* g_record = nullptr;
MoveVars g_vars;

// The hull's bottom against the plane z = 0.
MoveTrace FloorTrace(const Vec3* start, const Vec3* end, int, int) {
  MoveTrace trace;
  trace.entity = -1;
  trace.fraction = 1;
  trace.end_pos = *end;
  float low = g_record->player_mins[g_record->use_hull].z;
  float from = start->z + low;
  float to = end->z + low;
  if (from < 0) {
    trace.start_solid = 1;
    trace.all_solid = to < 0;
  } else if (to < 0) {
    trace.fraction = from / (from - to);
    trace.end_pos = *start + (*end - *start) * trace.fraction;
    trace.plane_normal = Vec3{0, 0, 1};
    trace.entity = 0;
  }
  return trace;
}
MoveTrace* FloorLine(const Vec3* start, const Vec3* end, int flags, int, int ignore) {
  static MoveTrace trace;
  trace = FloorTrace(start, end, flags, ignore);
  return &trace;
}
int Free(const Vec3* point, MoveTrace*) {
  return point->z + g_record->player_mins[g_record->use_hull].z < 0 ? 0 : -1;
}
int Empty(const Vec3* point, int* true_contents) {
  if (true_contents) *true_contents = point->z < 0 ? -2 : -1;
  return point->z < 0 ? -2 : -1;
}
const char* NoValue(const char*, const char*) { return ""; }
void Quiet(const char*, ...) {}
double Now() { return 1.0; }
std::int32_t Low(std::int32_t low, std::int32_t) { return low; }
void Silent(int, const char*, float, float, int, int) {}
const char* NoTexture(int, const Vec3*, const Vec3*) { return "concrete"; }

TEST(MovementAllocationTest, CommandsAllocateNothing) {
  static PlayerMove record;
  g_record = &record;
  g_vars = MoveVars{};
  g_vars.gravity = 800;
  g_vars.stop_speed = 100;
  g_vars.accelerate = 10;
  g_vars.air_accelerate = 10;
  g_vars.friction = 4;
  g_vars.edge_friction = 2;
  g_vars.step_size = 18;
  g_vars.max_velocity = 2000;
  g_vars.roll_speed = 200;
  record.movevars = &g_vars;
  record.services.PlayerTrace = FloorTrace;
  record.services.TraceLine = FloorLine;
  record.services.TestPlayerPosition = Free;
  record.services.PointContents = Empty;
  record.services.InfoValueForKey = NoValue;
  record.services.DeveloperPrint = Quiet;
  record.services.Print = Quiet;
  record.services.FloatTime = Now;
  record.services.RandomInt = Low;
  record.PlaySound = Silent;
  record.TraceTexture = NoTexture;
  record.player_mins[0] = Vec3{-16, -16, -36};
  record.player_maxs[0] = Vec3{16, 16, 36};
  record.player_mins[1] = Vec3{-16, -16, -18};
  record.player_maxs[1] = Vec3{16, 16, 18};
  record.origin = Vec3{0, 0, 36};
  record.view_ofs = Vec3{0, 0, 28};
  record.move_type = 3;
  record.friction = 1;
  record.on_ground = 0;
  record.max_speed = 270;
  record.play_effects = 1;
  const int kButtons[] = {0, IN_JUMP, 0, IN_DUCK, IN_DUCK | IN_JUMP, 0, IN_USE};

  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 200; ++i) {
    record.cmd = UserCommand{};
    record.cmd.msec = 10;
    record.cmd.forward_move = 270;
    record.cmd.view_angles = Vec3{0, float(i), 0};
    record.cmd.buttons = std::uint16_t(kButtons[(i / 10) % 7]);
    MovePlayer(&record, 1);
  }
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_GT(record.origin.Length2D(), 100);  // it did walk
}

class PacketAllocationTest : public HostFixture {};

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
  EXPECT_EQ(state.number, 1);
}

}  // namespace
}  // namespace wf_test
