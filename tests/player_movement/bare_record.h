// A movement record with services of the test's own: a flat floor at height 0 whose plane the
// test may tilt, and prints kept as text. For driving the movement without a host.
#pragma once

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/player_move.h"

namespace wf_test {

struct BareWorld {
  PlayerMove record;
  MoveVars vars;
  float floor_normal_z = 1;  // of the plane that traces hit
  std::string printed;       // Print and DeveloperPrint, in order
  double now = 1;
  int stuck_touches = 0;
  // Whether a point is free for TestPlayerPosition; by default above the floor.
  bool (*free_at)(Vec3 point) = nullptr;
};

inline BareWorld*& CurrentBareWorld() {
  static BareWorld* world = nullptr;
  return world;
}

namespace bare {

inline BareWorld& W() { return *CurrentBareWorld(); }

inline MoveTrace FloorTrace(const Vec3* start, const Vec3* end, int, int) {
  PlayerMove& pm = W().record;
  MoveTrace trace;
  trace.entity = -1;
  trace.fraction = 1;
  trace.end_pos = *end;
  float low = pm.player_mins[pm.use_hull].z;
  float from = start->z + low;
  float to = end->z + low;
  if (from < 0) {
    trace.start_solid = 1;
    trace.all_solid = to < 0;
  } else if (to < 0) {
    trace.fraction = from / (from - to);
    trace.end_pos = *start + (*end - *start) * trace.fraction;
    float z = W().floor_normal_z;
    trace.plane_normal = Vec3{std::sqrt(1 - z * z), 0, z};
    trace.entity = 0;
  }
  return trace;
}
inline MoveTrace* FloorLine(const Vec3* start, const Vec3* end, int flags, int, int ignore) {
  static MoveTrace trace;
  trace = FloorTrace(start, end, flags, ignore);
  return &trace;
}
inline int TestPosition(const Vec3* point, MoveTrace*) {
  if (W().free_at) return W().free_at(*point) ? -1 : 0;
  return point->z + W().record.player_mins[W().record.use_hull].z < 0 ? 0 : -1;
}
inline int Contents(const Vec3* point, int* true_contents) {
  int contents = point->z < 0 ? -2 : -1;
  if (true_contents) *true_contents = contents;
  return contents;
}
inline const char* NoValue(const char*, const char*) { return ""; }
inline void Keep(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  W().printed += text;
}
inline double Now() { return W().now; }
inline std::int32_t Low(std::int32_t low, std::int32_t) { return low; }
inline void Silent(int, const char*, float, float, int, int) {}
inline const char* Concrete(int, const Vec3*, const Vec3*) { return "concrete"; }
inline void CountStuckTouch(int, MoveTrace*) { ++W().stuck_touches; }

}  // namespace bare

// A standing player at the origin's height 36, with the host's default settings.
inline void SetUpBareWorld(BareWorld& world) {
  CurrentBareWorld() = &world;
  MoveVars& vars = world.vars;
  vars.gravity = 800;
  vars.stop_speed = 100;
  vars.accelerate = 10;
  vars.air_accelerate = 10;
  vars.friction = 4;
  vars.edge_friction = 2;
  vars.step_size = 18;
  vars.max_velocity = 2000;
  vars.roll_speed = 200;
  PlayerMove& pm = world.record;
  pm.movevars = &vars;
  pm.services.PlayerTrace = bare::FloorTrace;
  pm.services.TraceLine = bare::FloorLine;
  pm.services.TestPlayerPosition = bare::TestPosition;
  pm.services.PointContents = bare::Contents;
  pm.services.InfoValueForKey = bare::NoValue;
  pm.services.DeveloperPrint = bare::Keep;
  pm.services.Print = bare::Keep;
  pm.services.FloatTime = bare::Now;
  pm.services.RandomInt = bare::Low;
  pm.services.StuckTouch = bare::CountStuckTouch;
  pm.PlaySound = bare::Silent;
  pm.TraceTexture = bare::Concrete;
  pm.player_mins[0] = Vec3{-16, -16, -36};
  pm.player_maxs[0] = Vec3{16, 16, 36};
  pm.player_mins[1] = Vec3{-16, -16, -18};
  pm.player_maxs[1] = Vec3{16, 16, 18};
  pm.origin = Vec3{0, 0, 36};
  pm.view_ofs = Vec3{0, 0, 28};
  pm.move_type = 3;
  pm.friction = 1;
  pm.on_ground = 0;
  pm.max_speed = 270;
  pm.play_effects = 1;
  pm.server = 1;
}

}  // namespace wf_test
