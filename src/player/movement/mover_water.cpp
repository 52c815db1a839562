// Water and ladders: how deep the player stands and which current pushes it, swimming, the jump
// out of the water onto a ledge, the sounds of going in and out, and climbing a ladder.
#include <cmath>

#include "player/movement/move_constants.h"
#include "player/movement/mover.h"

namespace movement {

namespace {

// Keeps the player's water state in pm_ and moves the player in water or on a ladder. CheckWater
// sets the level, the type and any current in base_velocity, which WaterMove then adds to the
// swimming speed. CheckWaterJump looks for a ledge and, on finding one, leaves the timer, flag and
// move_dir that WaterJumpStep works from. FindLadder picks the brush entity that LadderMove needs.
constexpr float kCurrentSpeed = 50;  // units per second per water level
constexpr float kSinkSpeed = 60;     // units per second while nothing is pressed in water
constexpr float kSwimSpeedScale = 0.8f;

constexpr float kWaterJumpMaxFall = -180;   // falling faster than this allows no water jump
constexpr float kWaterJumpRaise = 8;        // the first look for a wall starts this far up
constexpr float kWaterJumpReach = 24;       // how far ahead a wall is looked for
constexpr float kWaterJumpPush = 50;        // units per second towards the ledge
constexpr float kWaterJumpTime = 2000;      // milliseconds
constexpr float kWaterJumpTimeCap = 10000;  // milliseconds
constexpr float kWaterJumpLift = 225;       // units per second upward
constexpr float kWallNormalZ = 0.1f;        // a plane this steep is a wall

constexpr float kLadderSpeed = 200;      // units per second
constexpr float kLadderJumpSpeed = 270;  // away from the ladder
constexpr float kLadderFloorPush = 200;  // stepping off a ladder onto the floor

// The push of each current, from contents -9 to -14.
constexpr Vec3 kCurrents[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

}  // namespace

// Probes upward from one unit above the hull's bottom to its middle and then the eyes, stopping at
// the first dry point. True means at least waist deep. In a current each call adds the push to
// base_velocity again, so an extra call is not without effect.
bool Mover::CheckWater() {
  const Vec3& mins = pm_.player_mins[pm_.use_hull];
  const Vec3& maxs = pm_.player_maxs[pm_.use_hull];
  Vec3 point{pm_.origin.x + (mins.x + maxs.x) * 0.5f, pm_.origin.y + (mins.y + maxs.y) * 0.5f,
             pm_.origin.z + mins.z + 1};
  pm_.water_level = kWaterDry;
  pm_.water_type = kContentsEmpty;

  int true_contents = kContentsEmpty;
  int contents = pm_.services.PointContents(&point, &true_contents);
  if (IsWaterContents(contents)) {
    pm_.water_type = contents;
    pm_.water_level = kWaterFeet;
    point.z = pm_.origin.z + (mins.z + maxs.z) * 0.5f;
    if (IsWaterContents(Contents(point))) {
      pm_.water_level = kWaterWaist;
      point.z = pm_.origin.z + pm_.view_ofs.z;
      if (IsWaterContents(Contents(point))) pm_.water_level = kWaterEyes;
    }
    if (true_contents <= kContentsCurrent0 && true_contents >= kContentsCurrentDown) {
      // The range test keeps the index within 0 to 5: contents -12 gives -9 + 12 = 3, a push along
      // negative y.
      Vec3 push = kCurrents[kContentsCurrent0 - true_contents];
      pm_.base_velocity += push * (kCurrentSpeed * float(pm_.water_level));
    }
  }
  return pm_.water_level > kWaterFeet;
}

void Mover::WaterMove() {
  const UserCommand& cmd = pm_.cmd;
  Vec3 wish = pm_.forward * cmd.forward_move + pm_.right * cmd.side_move;
  if (cmd.forward_move == 0 && cmd.side_move == 0 && cmd.up_move == 0) {
    wish.z -= kSinkSpeed;
  } else {
    wish.z += cmd.up_move;
  }
  Vec3 wish_dir = wish.Normalize();
  float wish_speed = std::fmin(wish.Length(), pm_.max_speed) * kSwimSpeedScale;

  pm_.velocity += pm_.base_velocity;

  const MoveVars& vars = *pm_.movevars;
  float speed = pm_.velocity.Length();
  float new_speed = 0;
  if (speed != 0) {
    new_speed = std::fmax(speed - pm_.frame_time * speed * vars.friction * pm_.friction, 0.0f);
    pm_.velocity *= new_speed / speed;
  }

  if (wish_speed < 0.1f) return;
  // Measured against the whole speed, not the part along wish_dir as in SpectatorMove, so a
  // swimmer already at full speed gains nothing by turning until friction slows it.
  float add = wish_speed - new_speed;
  if (add > 0) {
    float gain = std::fmin(vars.accelerate * wish_speed * pm_.frame_time * pm_.friction, add);
    pm_.velocity += wish_dir * gain;
  }

  Vec3 dest = pm_.origin + pm_.velocity * pm_.frame_time;
  Vec3 start = dest;
  // Tracing down from step_size + 1 above the destination carries the swimmer over low steps. When
  // that start is inside something solid, SlideMove makes the move instead.
  start.z += vars.step_size + 1;
  MoveTrace trace = Trace(start, dest);
  if (!trace.start_solid && !trace.all_solid) {
    pm_.origin = trace.end_pos;
  } else {
    SlideMove();
  }
}

void Mover::CheckWaterJump() {
  if (pm_.water_jump_time != 0 || pm_.velocity.z < kWaterJumpMaxFall) return;

  Vec3 flat_velocity{pm_.velocity.x, pm_.velocity.y, 0};
  float speed = flat_velocity.Length();
  flat_velocity = flat_velocity.Normalize();
  Vec3 flat_forward = Vec3{pm_.forward.x, pm_.forward.y, 0}.Normalize();
  if (speed != 0 && DotProduct(flat_velocity, flat_forward) < 0) return;

  Vec3 start = pm_.origin;
  start.z += kWaterJumpRaise;
  Vec3 end = start + flat_forward * kWaterJumpReach;
  int saved_hull = pm_.use_hull;
  // Both looks ahead are made with the point hull; no return may come before the saved hull is put
  // back at the end.
  pm_.use_hull = kHullPoint;
  MoveTrace trace = Trace(start, end);
  if (trace.fraction < 1.0f && std::fabs(trace.plane_normal.z) < kWallNormalZ) {
    // The second look runs at the top of the player's hull: with maxs.z 36 it starts 8 + 36 - 8 =
    // 36 above the origin. A wall below and nothing here means a ledge.
    start.z += pm_.player_maxs[saved_hull].z - kWaterJumpRaise;
    end = start + flat_forward * kWaterJumpReach;
    // The plane normal points away from the wall, so the minus turns the push towards it: (-1, 0,
    // 0) becomes (50, 0, 0).
    pm_.move_dir = trace.plane_normal * -kWaterJumpPush;
    trace = Trace(start, end);
    if (trace.fraction == 1.0f) {
      pm_.water_jump_time = kWaterJumpTime;
      pm_.velocity.z = kWaterJumpLift;
      pm_.old_buttons |= IN_JUMP;
      pm_.flags |= kFlagWaterJump;
    }
  }
  pm_.use_hull = saved_hull;
}

void Mover::WaterJumpStep() {
  if (pm_.water_jump_time > kWaterJumpTimeCap) pm_.water_jump_time = kWaterJumpTimeCap;
  pm_.water_jump_time -= float(pm_.cmd.msec);
  if (pm_.water_jump_time < 0 || pm_.water_level == kWaterDry) {
    pm_.water_jump_time = 0;
    pm_.flags &= ~kFlagWaterJump;
  }
  // Written again on each step, so that running against the ledge cannot use up the push; z is
  // left alone.
  pm_.velocity.x = pm_.move_dir.x;
  pm_.velocity.y = pm_.move_dir.y;
}

void Mover::CheckWaterEntrySounds() {
  bool entered = pm_.old_water_level == kWaterDry && pm_.water_level != kWaterDry;
  bool left = pm_.old_water_level != kWaterDry && pm_.water_level == kWaterDry;
  if (!entered && !left) return;
  const char* sample = kWadeSounds[pm_.services.RandomInt(0, 3)];
  pm_.PlaySound(kChannelBody, sample, 1.0f, kAttenuationNormal, 0, kPitchNormal);
}

PhysEntity* Mover::FindLadder() {
  for (int i = 0; i < pm_.num_move_ents; ++i) {
    PhysEntity& entity = pm_.move_ents[i];
    if (!entity.model || pm_.services.ModelType(entity.model) != kModelBrush) continue;
    if (entity.skin != kContentsLadder) continue;
    Vec3 offset;
    BrushHull* hull = pm_.services.HullForBrushModel(&entity, &offset);
    if (!hull) continue;
    // The hull lies in its own coordinates, so the origin is shifted into them first.
    Vec3 test = pm_.origin - offset;
    if (pm_.services.HullPointContents(hull, hull->first_node, &test) != kContentsEmpty) {
      return &entity;
    }
  }
  return nullptr;
}

void Mover::LadderMove(PhysEntity* ladder) {
  if (pm_.move_type == kMoveNoClip) return;

  Vec3 mins;
  Vec3 maxs;
  pm_.services.ModelBounds(ladder->model, &mins, &maxs);
  Vec3 centre = (mins + maxs) * 0.5f;
  // Flight and zero gravity are set before the trace result is looked at, so they hold even when
  // the trace misses the ladder.
  pm_.move_type = kMoveFly;

  Vec3 floor = pm_.origin;
  floor.z += pm_.player_mins[pm_.use_hull].z - 1;
  bool on_floor = Contents(floor) == kContentsSolid;

  pm_.gravity = 0;
  MoveTrace trace = *pm_.services.TraceModel(ladder, &pm_.origin, &centre);
  if (trace.fraction == 1.0f) return;

  Vec3 forward;
  Vec3 right;
  AngleVectors(pm_.angles, &forward, &right, nullptr);
  int buttons = pm_.cmd.buttons;
  float forward_speed = 0;
  float side_speed = 0;
  if (buttons & IN_BACK) forward_speed -= kLadderSpeed;
  if (buttons & IN_FORWARD) forward_speed += kLadderSpeed;
  if (buttons & IN_MOVELEFT) side_speed -= kLadderSpeed;
  if (buttons & IN_MOVERIGHT) side_speed += kLadderSpeed;

  Vec3 normal = trace.plane_normal;
  if (buttons & IN_JUMP) {
    pm_.move_type = kMoveWalk;
    pm_.velocity = normal * kLadderJumpSpeed;
    return;
  }
  if (forward_speed == 0 && side_speed == 0) {
    pm_.velocity = Vec3{};
    return;
  }

  // The part of the wish that goes into the ladder is turned into climbing along it.
  Vec3 velocity = forward * forward_speed + right * side_speed;
  Vec3 perp = CrossProduct(Vec3{0, 0, 1}, normal).Normalize();
  float into = DotProduct(velocity, normal);
  Vec3 lateral = velocity - normal * into;
  // Facing a ladder with normal (-1, 0, 0) and pressing forward gives velocity (200, 0, 0) and
  // into -200. Lateral is zero, perp is (0, -1, 0), normal cross perp is (0, 0, 1), and the result
  // is (0, 0, 200), straight up.
  pm_.velocity = lateral - CrossProduct(normal, perp) * into;
  // A positive into means moving away from the ladder, which the line above turns into climbing
  // down; on the floor this push gets the player off it.
  if (on_floor && into > 0) pm_.velocity += normal * kLadderFloorPush;
}

}  // namespace movement
