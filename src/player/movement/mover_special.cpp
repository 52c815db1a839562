// The moves outside walking: getting a stuck player free, the spectator's free and chase views,
// no-clip flight and the tossed move of a dead body.
#include <cmath>

#include "player/movement/move_constants.h"
#include "player/movement/mover.h"

namespace movement {

namespace {

// Runs the moves that bypass ordinary walking, each working directly on the shared player state in
// pm_. CheckStuck frees an overlapping player with nudges from g_stuck, which BuildStuckTable must
// have filled first; the counters there carry over between calls, so a search can continue.
// SpectatorMove and NoClipMove set the origin without testing the player's hull, while TossMove
// traces its path, clips the velocity on a hit and decides whether the body rests.
constexpr int kMaxPlayers = 32;
constexpr int kStuckOffsetCount = 54;
constexpr int kFirstMovingOffset = 27;        // smaller nudges free the player without moving it
constexpr double kStuckCheckInterval = 0.05;  // seconds between checks, per player and side
constexpr int kStuckButtons = IN_ATTACK | IN_JUMP | IN_DUCK;
constexpr float kStuckClimbHeight = 72;
constexpr float kStuckClimbStep = 18;
constexpr float kStuckSideReach = 8;

constexpr float kChaseHeight = 28;
constexpr float kChaseDistance = 112;
constexpr float kChaseWallGap = 4;
constexpr float kSpectatorFriction = 1.5f;  // times the shared friction
constexpr int kObserverLocked = 1;          // chase view that keeps the target's yaw only

constexpr float kTossSlowSquared = 900;  // a bouncing body slower than 30 units/s comes to rest
constexpr float kTossSecondPush = 0.9f;

// Module-wide: the nudges, and for each player and side (client 0, server 1) the next nudge and
// the last check. The table is built once by the set-up entry; the counters live for the module.
struct StuckState {
  Vec3 offsets[kStuckOffsetCount];
  int next_offset[kMaxPlayers][2] = {};
  double last_check[kMaxPlayers][2] = {};
};
StuckState g_stuck;

// The unsigned cast keeps the result within 0 to 31 even for a negative index: -1 becomes 31.
int Slot(int player) { return int(unsigned(player) % kMaxPlayers); }

int& NextOffset(int player, int side) { return g_stuck.next_offset[Slot(player)][side]; }

// The next nudge for the player: the counter moves on first.
Vec3 TakeOffset(int player, int side, int* index) {
  int& counter = NextOffset(player, side);
  // Only the index wraps, not the counter. After a reset to 0 the first nudge is entry 1, and
  // entry 0 comes up on the 54th call.
  ++counter;
  *index = counter % kStuckOffsetCount;
  return g_stuck.offsets[*index];
}

}  // namespace

// The order matters, because CheckStuck compares the index with kFirstMovingOffset. Entries 0 to
// 16 shift by at most an eighth of a unit per axis, 17 to 25 lie on one axis, 26 to 52 are 3 lifts
// by 9 sideways shifts, and the closing loop zeroes entry 53.
void BuildStuckTable() {
  constexpr float kSmall[] = {-0.125f, 0, 0.125f};
  constexpr float kSmallCorner[] = {-0.125f, 0.125f};
  constexpr float kLift[] = {0, 1, 6};
  constexpr float kWide[] = {-2, 0, 2};
  int at = 0;
  Vec3* offsets = g_stuck.offsets;
  for (float z : kSmall) offsets[at++] = Vec3{0, 0, z};
  for (float y : kSmall) offsets[at++] = Vec3{0, y, 0};
  for (float x : kSmall) offsets[at++] = Vec3{x, 0, 0};
  for (float x : kSmallCorner) {
    for (float y : kSmallCorner) {
      for (float z : kSmallCorner) offsets[at++] = Vec3{x, y, z};
    }
  }
  for (float z : kLift) offsets[at++] = Vec3{0, 0, z};
  for (float y : kWide) offsets[at++] = Vec3{0, y, 0};
  for (float x : kWide) offsets[at++] = Vec3{x, 0, 0};
  for (float z : kLift) {
    for (float x : kWide) {
      for (float y : kWide) offsets[at++] = Vec3{x, y, z};
    }
  }
  while (at < kStuckOffsetCount) offsets[at++] = Vec3{};
}

bool Mover::CheckStuck() {
  int player = pm_.player_index;
  int side = pm_.server;
  MoveTrace trace;
  int blocker = pm_.services.TestPlayerPosition(&pm_.origin, &trace);
  if (blocker == kNoEntity) {
    NextOffset(player, side) = 0;
    return false;
  }
  Vec3 base = pm_.origin;
  int index = 0;

  // The client runs through all 54 nudges in one call and takes the first free one, however small.
  // Otherwise the code below tries a single nudge per timed check.
  if (!pm_.server && blocker >= 0 && blocker < pm_.num_phys_ents &&
      (blocker == kWorldEntity || pm_.phys_ents[blocker].model)) {
    NextOffset(player, side) = 0;
    for (int i = 0; i < kStuckOffsetCount; ++i) {
      Vec3 test = base + TakeOffset(player, side, &index);
      if (PositionFree(test)) {
        NextOffset(player, side) = 0;
        pm_.origin = test;
        return false;
      }
    }
  }

  // The check times are kept by the other side's slot.
  double& last = g_stuck.last_check[Slot(player)][side ? 0 : 1];
  double now = pm_.services.FloatTime();
  // Between checks the player counts as stuck without trying a nudge. With last at 10.00 s, a call
  // at 10.04 returns here and one at 10.06 goes on.
  if (now - kStuckCheckInterval <= last) return true;
  last = now;

  pm_.services.StuckTouch(blocker, &trace);

  Vec3 test = base + TakeOffset(player, side, &index);
  int new_blocker = pm_.services.TestPlayerPosition(&test, nullptr);
  if (new_blocker == kNoEntity) {
    NextOffset(player, side) = 0;
    if (index >= kFirstMovingOffset) pm_.origin = test;
    return false;
  }

  bool blocked_by_player =
      new_blocker >= 0 && new_blocker < pm_.num_phys_ents && pm_.phys_ents[new_blocker].player;
  // Last resort against another player: five heights from 0 to 72 with nine spots each, 45 tests
  // at most, lowest first, all measured from base.
  if ((pm_.cmd.buttons & kStuckButtons) && blocked_by_player) {
    for (float z = 0; z <= kStuckClimbHeight; z += kStuckClimbStep) {
      for (float x = -kStuckSideReach; x <= kStuckSideReach; x += kStuckSideReach) {
        for (float y = -kStuckSideReach; y <= kStuckSideReach; y += kStuckSideReach) {
          Vec3 spot = base + Vec3{x, y, z};
          if (PositionFree(spot)) {
            pm_.origin = spot;
            return false;
          }
        }
      }
    }
  }
  return true;
}

void Mover::SpectatorMove() {
  const UserCommand& cmd = pm_.cmd;
  if (pm_.observer_target > 0) {
    int target = -1;
    for (int i = 0; i < pm_.num_phys_ents; ++i) {
      if (pm_.phys_ents[i].info == pm_.observer_target) {
        target = i;
        break;
      }
    }
    if (target < 0) return;
    const PhysEntity& followed = pm_.phys_ents[target];
    Vec3 view = pm_.angles;
    if (pm_.observer_mode == kObserverLocked) {
      view = followed.angles;
      view.x = 0;
    }
    Vec3 forward;
    AngleVectors(view, &forward, nullptr, nullptr);
    Vec3 start = followed.origin + Vec3{0, 0, kChaseHeight};
    Vec3 end = start - forward * kChaseDistance;
    MoveTrace trace = *pm_.services.TraceLine(&start, &end, 0, kHullPoint, target);
    // Moving 4 units along the normal of the surface that stopped the line keeps the view from
    // sitting in the wall.
    pm_.origin = trace.end_pos + trace.plane_normal * kChaseWallGap;
    pm_.angles = view;
    pm_.velocity = Vec3{};
    return;
  }

  const MoveVars& vars = *pm_.movevars;
  float speed = pm_.velocity.Length();
  if (speed < 1) {
    pm_.velocity = Vec3{};
  } else {
    // Using at least stop_speed makes slow flight end instead of fading ever more slowly. At speed
    // 50, stop_speed 100, friction 4 and a 0.01 s frame the drop is 100 * 4 * 1.5 * 0.01 = 6,
    // leaving 44.
    float drop =
        std::fmax(speed, vars.stop_speed) * vars.friction * kSpectatorFriction * pm_.frame_time;
    pm_.velocity *= std::fmax(speed - drop, 0.0f) / speed;
  }

  Vec3 wish = pm_.forward.Normalize() * cmd.forward_move + pm_.right.Normalize() * cmd.side_move;
  wish.z += cmd.up_move;
  Vec3 wish_dir = wish.Normalize();
  float wish_speed = std::fmin(wish.Length(), vars.spectator_max_speed);
  float add = wish_speed - DotProduct(pm_.velocity, wish_dir);
  if (add <= 0) return;
  float gain = std::fmin(vars.accelerate * pm_.frame_time * wish_speed, add);
  pm_.velocity += wish_dir * gain;
  pm_.origin += pm_.velocity * pm_.frame_time;
}

void Mover::NoClipMove() {
  const UserCommand& cmd = pm_.cmd;
  Vec3 wish = pm_.forward.Normalize() * cmd.forward_move + pm_.right.Normalize() * cmd.side_move;
  wish.z += cmd.up_move;
  pm_.origin += wish * pm_.frame_time;
  // The wish itself is the speed, so no momentum is carried into the next frame.
  pm_.velocity = Vec3{};
}

void Mover::TossMove() {
  // Must come before the rest test: a current adds to base_velocity here, which keeps a body lying
  // in moving water from being taken as at rest.
  CheckWater();
  if (pm_.velocity.z > 0) pm_.on_ground = kAirborne;
  if (OnGround() && pm_.velocity.IsZero() && pm_.base_velocity.IsZero()) return;

  CheckVelocity();
  AddFullGravity();
  // Base velocity counts for this frame's push only; taking it off again once push is computed
  // keeps it from building up in the body's own velocity.
  pm_.velocity += pm_.base_velocity;
  CheckVelocity();
  Vec3 push = pm_.velocity * pm_.frame_time;
  pm_.velocity -= pm_.base_velocity;

  MoveTrace trace = Trace(pm_.origin, pm_.origin + push);
  pm_.origin = trace.end_pos;
  if (trace.fraction < 1.0f && !trace.all_solid) AddToTouched(trace, pm_.velocity);
  CheckVelocity();

  if (trace.all_solid) {
    pm_.on_ground = trace.entity;
    pm_.velocity = Vec3{};
    return;
  }
  if (trace.fraction < 1.0f) {
    float overbounce = pm_.move_type == kMoveBounce ? 2 - pm_.friction : 1;
    ClipVelocity(pm_.velocity, trace.plane_normal, pm_.velocity, overbounce);
    if (trace.plane_normal.z > kFloorNormal) {
      // A rebound weaker than one frame of gravity would be gone by the next frame, so it counts
      // as landed: at gravity 800 and 0.01 s the limit is 8 units/s.
      if (pm_.velocity.z < pm_.movevars->gravity * pm_.frame_time) {
        pm_.on_ground = trace.entity;
        pm_.velocity.z = 0;
      }
      if (DotProduct(pm_.velocity, pm_.velocity) < kTossSlowSquared ||
          pm_.move_type != kMoveBounce) {
        pm_.on_ground = trace.entity;
        pm_.velocity = Vec3{};
      } else {
        // The bounce uses the rest of the frame, less a tenth: a hit at fraction 0.25 of 0.01 s
        // leaves 0.75 * 0.01 * 0.9 = 0.00675 s.
        Vec3 rest = pm_.velocity * ((1 - trace.fraction) * pm_.frame_time * kTossSecondPush);
        trace = Trace(pm_.origin, pm_.origin + rest);
        pm_.origin = trace.end_pos;
      }
    }
  }
  CheckWater();
}

}  // namespace movement
