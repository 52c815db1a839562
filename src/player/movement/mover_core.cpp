// The driver of one user command and the ground and air movement: parameter checks, position
// categorisation, friction and acceleration, gravity, the sliding collision move, velocity
// checks and the list of touched entities.
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "player/movement/move_constants.h"
#include "player/movement/mover.h"

namespace movement {

namespace {

constexpr float kUseSlowdown = 0.3f;      // velocity kept while the use key is held on ground
constexpr float kPunchDecayBase = 10;     // degrees per second
constexpr float kPunchDecayScale = 0.5f;  // of the punch's length, per second
constexpr float kRollScale = 4;           // the view roll is this many times the computed roll
constexpr float kEdgeLookAhead = 16;      // units ahead of the feet where a ledge is looked for
constexpr float kEdgeDepth = 34;          // how deep below that point ground must be
constexpr float kMinWalkSpeed = 1;        // slower than this the walk move stops the player

// A float whose exponent bits are all ones: not a number, or infinite.
bool IsBad(float value) {
  // Tests bits because every ordered comparison with a NaN is false: the limit checks in
  // CheckVelocity would let it through.
  return (std::bit_cast<std::uint32_t>(value) & 0x7F800000u) == 0x7F800000u;
}

// Leaves height out and skips the square root, which is enough for WalkMove to compare two
// distances.
float SquaredDistance2D(Vec3 a, Vec3 b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// The view roll that sideways speed gives (degrees).
float CalcRoll(Vec3 angles, Vec3 velocity, float roll_angle, float roll_speed) {
  Vec3 right;
  AngleVectors(angles, nullptr, &right, nullptr);
  float side = DotProduct(velocity, right);
  float sign = side < 0 ? -1.0f : 1.0f;
  side = std::fabs(side);
  // The roll grows linearly up to roll_speed and then stays at roll_angle: with an angle of 2 and
  // a speed of 200, moving sideways at 100 gives 1 degree. A roll_speed of 0 goes to the other
  // branch, so nothing is divided by zero.
  if (side < roll_speed) {
    side = side * roll_angle / roll_speed;
  } else {
    side = roll_angle;
  }
  return side * sign;
}

// Counts down without passing zero: 5 ms left and a command of 10 ms gives 0. A timer at or below
// zero is left as it is.
void ReduceTimer(float& timer, int msec) {
  if (timer > 0) timer = std::fmax(timer - float(msec), 0.0f);
}

void ReduceTimer(int& timer, int msec) {
  if (timer > 0) timer = timer - msec < 0 ? 0 : timer - msec;
}

}  // namespace

// Takes pitch in x, yaw in y and roll in z; positive pitch points forward downwards. Null outputs
// are skipped. Zero angles give forward (1, 0, 0), right (0, -1, 0) and up (0, 0, 1).
void AngleVectors(Vec3 angles, Vec3* forward, Vec3* right, Vec3* up) {
  constexpr float kRadians = std::numbers::pi_v<float> * 2 / 360;
  float yaw = angles.y * kRadians;
  float sy = std::sin(yaw);
  float cy = std::cos(yaw);
  float pitch = angles.x * kRadians;
  float sp = std::sin(pitch);
  float cp = std::cos(pitch);
  float roll = angles.z * kRadians;
  float sr = std::sin(roll);
  float cr = std::cos(roll);
  if (forward) *forward = Vec3{cp * cy, cp * sy, -sp};
  if (right) *right = Vec3{-sr * sp * cy + cr * sy, -sr * sp * sy - cr * cy, -sr * cp};
  if (up) *up = Vec3{cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp};
}

// Removes the part of the velocity that runs into the plane, times overbounce: 1 slides along it,
// more pushes away from it. With overbounce 1, (100, 0, -50) on a floor of normal (0, 0, 1) has a
// backoff of -50 and becomes (100, 0, 0), with the floor bit returned.
int ClipVelocity(Vec3 in, Vec3 normal, Vec3& out, float overbounce) {
  int blocked = 0;
  if (normal.z > 0) blocked |= kBlockedFloor;
  if (normal.z == 0) blocked |= kBlockedWall;
  float backoff = DotProduct(in, normal) * overbounce;
  for (int i = 0; i < 3; ++i) {
    float value = in[i] - normal[i] * backoff;
    out[i] = value > -kStopEpsilon && value < kStopEpsilon ? 0 : value;
  }
  return blocked;
}

// The order matters throughout: angles and timers are brought up to date first, then position and
// water, then the ladder, step sound and duck, and last the one movement mode that the switch
// picks.
void Mover::Run(bool server) {
  pm_.server = server ? 1 : 0;
  CheckParameters();

  pm_.num_touch = 0;
  int msec = pm_.cmd.msec;
  pm_.frame_time = float(msec) * 0.001f;
  // The timers are reduced before UpdateStepSound, Duck and Jump read them, so a timer that ends
  // within this command already counts as ended.
  ReduceTimer(pm_.step_sound_time, msec);
  ReduceTimer(pm_.duck_time, msec);
  ReduceTimer(pm_.swim_time, msec);
  AngleVectors(pm_.angles, &pm_.forward, &pm_.right, &pm_.up);

  if (pm_.spectator || pm_.observer_mode > 0) {
    SpectatorMove();
    CategorizePosition();
    return;
  }
  // When CheckStuck returns true the command ends here, without ducking, steps or movement.
  if (pm_.move_type != kMoveNoClip && pm_.move_type != kMoveNone && CheckStuck()) return;

  // Must be taken before CategorizePosition, which may find ground and overwrite on_ground;
  // WalkMove needs the earlier state.
  started_airborne_ = !OnGround();
  CategorizePosition();
  pm_.old_water_level = pm_.water_level;
  // Stores the downward speed while still in the air, as a positive number. CheckFalling reads it
  // after the move has landed the player and the real velocity is gone.
  if (!OnGround()) pm_.fall_velocity = -pm_.velocity.z;

  bool steered = !pm_.dead && !(pm_.flags & kFlagOnTrain);
  PhysEntity* ladder = steered ? FindLadder() : nullptr;
  // Set before UpdateStepSound, because PlayStepSound exempts ladder steps from the multiplayer
  // speed test.
  on_ladder_ = ladder != nullptr;

  UpdateStepSound();
  Duck();

  if (steered) {
    if (ladder) {
      LadderMove(ladder);
    } else if (pm_.move_type != kMoveWalk && pm_.move_type != kMoveNoClip) {
      // Returns a player who has left a ladder from kMoveFly to walking. It applies to the other
      // modes as well, so without a ladder a steered player reaches the switch as walking or
      // no-clip.
      pm_.move_type = kMoveWalk;
    }
  }
  // Applied anew in each command with the key held, so the speed falls fast: 300 becomes 90, then
  // 27 if nothing is added.
  if (OnGround() && (pm_.cmd.buttons & IN_USE)) pm_.velocity *= kUseSlowdown;

  switch (pm_.move_type) {
    case kMoveNone:
      break;
    case kMoveWalk:
      WalkSequence();
      break;
    case kMoveFly:
      CheckWater();
      if (pm_.cmd.buttons & IN_JUMP) {
        if (!on_ladder_) Jump();
      } else {
        pm_.old_buttons &= ~IN_JUMP;
      }
      // The base velocity takes part in the slide and is taken off afterwards, so that it does not
      // build up in the player's own velocity.
      pm_.velocity += pm_.base_velocity;
      SlideMove();
      pm_.velocity -= pm_.base_velocity;
      break;
    case kMoveToss:
    case kMoveBounce:
      TossMove();
      break;
    case kMoveNoClip:
      NoClipMove();
      break;
    default:
      pm_.services.DeveloperPrint("Bogus pmove player movetype %i on (%i) 0=cl 1=sv\n",
                                  pm_.move_type, pm_.server);
      break;
  }
}

void Mover::CheckParameters() {
  UserCommand& cmd = pm_.cmd;
  float speed = std::sqrt(cmd.forward_move * cmd.forward_move + cmd.side_move * cmd.side_move +
                          cmd.up_move * cmd.up_move);
  // A client_max_speed of 0 means no limit of its own; otherwise the lower of the two limits
  // holds.
  if (pm_.client_max_speed != 0) pm_.max_speed = std::fmin(pm_.client_max_speed, pm_.max_speed);
  // Scales all three moves by one ratio, which keeps their direction: 400 forward and 300 sideways
  // make 500, and under a limit of 250 they become 200 and 150.
  if (speed != 0 && speed > pm_.max_speed) {
    float ratio = pm_.max_speed / speed;
    cmd.forward_move *= ratio;
    cmd.side_move *= ratio;
    cmd.up_move *= ratio;
  }
  if ((pm_.flags & (kFlagFrozen | kFlagOnTrain)) || pm_.dead) {
    cmd.forward_move = 0;
    cmd.side_move = 0;
    cmd.up_move = 0;
  }

  // The decay runs before frame_time is set for this command: it uses the previous one's.
  float punch = pm_.punch_angle.Length();
  // The test keeps the division from a zero length. The decay has a fixed and a proportional part:
  // 10 degrees over 0.01 s loses (10 + 5) * 0.01 = 0.15. The fmax below stops the punch at zero
  // instead of letting it change sign.
  if (punch != 0) {
    Vec3 direction = pm_.punch_angle / punch;
    punch -= (kPunchDecayBase + punch * kPunchDecayScale) * pm_.frame_time;
    pm_.punch_angle = direction * std::fmax(punch, 0.0f);
  }

  if (!pm_.dead) {
    pm_.angles = Vec3{cmd.view_angles.x + pm_.punch_angle.x, cmd.view_angles.y + pm_.punch_angle.y,
                      cmd.view_angles.z};
    const MoveVars& vars = *pm_.movevars;
    pm_.angles.z =
        kRollScale * CalcRoll(pm_.angles, pm_.velocity, vars.roll_angle, vars.roll_speed);
  } else {
    pm_.angles = pm_.old_angles;
    pm_.view_ofs.z = kDeadViewHeight;
  }
  // Brings a yaw above 180 down by one turn, so 270 becomes -90.
  if (pm_.angles.y > 180) pm_.angles.y -= 360;
}

// Refreshes water level and ground from the present origin. It has to run again after anything
// that moves the player or changes the hull, as Run, WalkSequence and Duck do.
void Mover::CategorizePosition() {
  CheckWater();
  // Without this test the short trace below would find the floor again right after a jump, which
  // starts at about 268 units per second.
  if (pm_.velocity.z > kMaxUpwardOnGround) {
    pm_.on_ground = kAirborne;
    return;
  }
  Vec3 point = pm_.origin - Vec3{0, 0, 2};
  MoveTrace trace = Trace(pm_.origin, point);
  // A normal with z below 0.7 is a slope steeper than about 45.6 degrees and does not count as
  // ground.
  pm_.on_ground = trace.plane_normal.z < kFloorNormal ? kAirborne : trace.entity;
  if (OnGround()) {
    pm_.water_jump_time = 0;
    // Sets the player down onto the ground found within 2 units. From waist-deep water on, the
    // origin stays, so swimmers are not pulled to the bottom.
    if (pm_.water_level < kWaterWaist && !trace.start_solid && !trace.all_solid) {
      pm_.origin = trace.end_pos;
    }
  }
  if (trace.entity > kWorldEntity) AddToTouched(trace, pm_.velocity);
}

// Slow players are braked as if moving at stop_speed, so they come to a full stop. With friction
// 4, stop_speed 100, surface friction 1 and 0.01 s, a speed of 50 loses 4 and a speed of 300 loses
// 12. The early return also protects the divisions by speed.
void Mover::Friction() {
  float speed = pm_.velocity.Length();
  if (speed < 0.1f) return;
  const MoveVars& vars = *pm_.movevars;
  float drop = 0;
  if (OnGround()) {
    // Looks 16 units ahead along the motion, from the height of the hull's bottom. If a trace 34
    // units down hits nothing there, edge_friction multiplies the braking in front of the drop.
    Vec3 start{pm_.origin.x + pm_.velocity.x / speed * kEdgeLookAhead,
               pm_.origin.y + pm_.velocity.y / speed * kEdgeLookAhead,
               pm_.origin.z + pm_.player_mins[pm_.use_hull].z};
    Vec3 stop = start;
    stop.z = start.z - kEdgeDepth;
    MoveTrace trace = Trace(start, stop);
    float friction = trace.fraction == 1.0f ? vars.friction * vars.edge_friction : vars.friction;
    float control = std::fmax(speed, vars.stop_speed);
    drop = control * friction * pm_.friction * pm_.frame_time;
  }
  float kept = std::fmax(speed - drop, 0.0f);
  pm_.velocity *= kept / speed;
}

// Limits the speed along wish_dir, not the total speed. Moving at 200 along it with a wish of 320,
// accel 10, friction 1 and 0.01 s, the player could gain 120 and gains 32.
void Mover::Accelerate(Vec3 wish_dir, float wish_speed, float accel) {
  if (pm_.dead || pm_.water_jump_time != 0) return;
  float add = wish_speed - DotProduct(pm_.velocity, wish_dir);
  if (add <= 0) return;
  float step = std::fmin(accel * pm_.frame_time * wish_speed * pm_.friction, add);
  pm_.velocity += wish_dir * step;
}

void Mover::AirAccelerate(Vec3 wish_dir, float wish_speed, float accel) {
  constexpr float kAirSpeedCap = 30;
  if (pm_.dead || pm_.water_jump_time != 0) return;
  // The cap of 30 limits the speed along the wish direction, while the step below uses the full
  // wish_speed. Velocity across wish_dir is left alone, so turning in the air can raise the total
  // speed.
  float add = std::fmin(wish_speed, kAirSpeedCap) - DotProduct(pm_.velocity, wish_dir);
  if (add <= 0) return;
  float step = std::fmin(accel * wish_speed * pm_.frame_time * pm_.friction, add);
  pm_.velocity += wish_dir * step;
}

void Mover::FlatWish(Vec3& wish_dir, float& wish_speed) {
  Vec3 forward = pm_.forward;
  Vec3 right = pm_.right;
  forward.z = 0;
  right.z = 0;
  // Normalised again after z is dropped, so looking up or down does not weaken the move.
  forward = forward.Normalize();
  right = right.Normalize();
  Vec3 wish = forward * pm_.cmd.forward_move + right * pm_.cmd.side_move;
  wish.z = 0;
  wish_speed = wish.Length();
  wish_dir = wish.Normalize();
  if (wish_speed > pm_.max_speed) wish_speed = pm_.max_speed;
}

void Mover::WalkMove() {
  Vec3 wish_dir;
  float wish_speed = 0;
  FlatWish(wish_dir, wish_speed);

  pm_.velocity.z = 0;
  Accelerate(wish_dir, wish_speed, pm_.movevars->accelerate);
  pm_.velocity.z = 0;
  pm_.velocity += pm_.base_velocity;

  if (pm_.velocity.Length() < kMinWalkSpeed) {
    pm_.velocity = Vec3{};
    return;
  }

  Vec3 dest = pm_.origin + pm_.velocity * pm_.frame_time;
  dest.z = pm_.origin.z;
  MoveTrace trace = Trace(pm_.origin, dest);
  // The way is clear, so the two slide attempts below are not needed.
  if (trace.fraction == 1.0f) {
    pm_.origin = trace.end_pos;
    return;
  }
  // A player who began the command in the air and is dry, or is in a water jump, does not climb
  // steps: the blocked move ends with the origin unchanged.
  if ((started_airborne_ && pm_.water_level == kWaterDry) || pm_.water_jump_time != 0) return;

  // Try the move flat and raised by a step; keep whichever went farther.
  Vec3 start = pm_.origin;
  Vec3 start_velocity = pm_.velocity;
  SlideMove();
  Vec3 down = pm_.origin;
  Vec3 down_velocity = pm_.velocity;

  // Both attempts must begin from the same origin and velocity, since SlideMove changes both.
  pm_.origin = start;
  pm_.velocity = start_velocity;
  float step = pm_.movevars->step_size;
  trace = Trace(pm_.origin, pm_.origin + Vec3{0, 0, step});
  if (!trace.start_solid && !trace.all_solid) pm_.origin = trace.end_pos;
  SlideMove();
  trace = Trace(pm_.origin, pm_.origin - Vec3{0, 0, step});
  // Coming down on a slope too steep to stand on, or on nothing, rejects the raised attempt.
  // Otherwise the horizontal distance decides, and a tie goes to the raised one.
  bool use_down = trace.plane_normal.z < kFloorNormal;
  if (!use_down) {
    if (!trace.start_solid && !trace.all_solid) pm_.origin = trace.end_pos;
    use_down = SquaredDistance2D(down, start) > SquaredDistance2D(pm_.origin, start);
  }
  if (use_down) {
    pm_.origin = down;
    pm_.velocity = down_velocity;
  } else {
    // The raised attempt keeps its horizontal velocity but takes z from the flat one, so a climbed
    // step gives no upward speed of its own.
    pm_.velocity.z = down_velocity.z;
  }
}

void Mover::AirMove() {
  Vec3 wish_dir;
  float wish_speed = 0;
  FlatWish(wish_dir, wish_speed);
  AirAccelerate(wish_dir, wish_speed, pm_.movevars->air_accelerate);
  pm_.velocity += pm_.base_velocity;
  SlideMove();
}

// Gravity is split into one half before the move and one after it, so the move uses about the
// average speed of the frame. At 800 and 0.01 s each half is 4 units per second. From waist-deep
// water on, this function adds neither half.
void Mover::WalkSequence() {
  if (pm_.water_level < kWaterWaist) AddHalfGravity();

  if (pm_.water_jump_time != 0) {
    WaterJumpStep();
    SlideMove();
    CheckWater();
    return;
  }

  if (pm_.water_level >= kWaterWaist) {
    if (pm_.water_level == kWaterWaist) CheckWaterJump();
    if (pm_.velocity.z < 0 && pm_.water_jump_time != 0) pm_.water_jump_time = 0;
    if (pm_.cmd.buttons & IN_JUMP) {
      Jump();
    } else {
      pm_.old_buttons &= ~IN_JUMP;
    }
    WaterMove();
    pm_.velocity -= pm_.base_velocity;
    CategorizePosition();
    CheckWaterEntrySounds();
    return;
  }

  if (pm_.cmd.buttons & IN_JUMP) {
    // A successful jump clears on_ground, so the same command skips friction below and goes on to
    // AirMove.
    if (!on_ladder_) Jump();
  } else {
    pm_.old_buttons &= ~IN_JUMP;
  }
  if (OnGround()) {
    // Drops the half gravity just added; otherwise Friction would count it as part of the speed.
    pm_.velocity.z = 0;
    Friction();
  }
  CheckVelocity();
  if (OnGround()) {
    WalkMove();
  } else {
    AirMove();
  }
  // The second gravity half, the zeroing of z and CheckFalling all depend on the ground and water
  // state after the move.
  CategorizePosition();
  pm_.velocity -= pm_.base_velocity;
  CheckVelocity();
  if (pm_.water_level < kWaterWaist) FinishHalfGravity();
  if (OnGround()) pm_.velocity.z = 0;
  CheckFalling();
  CheckWaterEntrySounds();
}

// A gravity of 0 in the record means normal gravity, not weightlessness.
float Mover::GravityFactor() const { return pm_.gravity != 0 ? pm_.gravity : 1.0f; }

void Mover::AddHalfGravity() {
  if (pm_.water_jump_time != 0) return;
  pm_.velocity.z -= GravityFactor() * pm_.movevars->gravity * 0.5f * pm_.frame_time;
  // The vertical base velocity acts as an acceleration, scaled by the frame time, and is then
  // cleared so that the move does not add it a second time.
  pm_.velocity.z += pm_.base_velocity.z * pm_.frame_time;
  pm_.base_velocity.z = 0;
  CheckVelocity();
}

void Mover::FinishHalfGravity() {
  if (pm_.water_jump_time != 0) return;
  pm_.velocity.z -= GravityFactor() * pm_.movevars->gravity * pm_.frame_time * 0.5f;
  CheckVelocity();
}

// The whole frame's gravity in one step, and unlike the two halves it also applies during a water
// jump.
void Mover::AddFullGravity() {
  pm_.velocity.z -= GravityFactor() * pm_.movevars->gravity * pm_.frame_time;
  pm_.velocity.z += pm_.base_velocity.z * pm_.frame_time;
  pm_.base_velocity.z = 0;
  CheckVelocity();
}

// Bad values become 0 before the range test. The limit holds per axis, so with a limit of 2000 the
// velocity (2000, 2000, 0) passes although its length is about 2828.
void Mover::CheckVelocity() {
  float limit = pm_.movevars->max_velocity;
  for (int i = 0; i < 3; ++i) {
    if (IsBad(pm_.velocity[i])) {
      pm_.services.Print("PM  Got a NaN velocity %i\n", i);
      pm_.velocity[i] = 0;
    }
    if (IsBad(pm_.origin[i])) {
      pm_.services.Print("PM  Got a NaN origin on %i\n", i);
      pm_.origin[i] = 0;
    }
    if (pm_.velocity[i] > limit) {
      pm_.services.DeveloperPrint("PM  Got a velocity too high on %i\n", i);
      pm_.velocity[i] = limit;
    } else if (pm_.velocity[i] < -limit) {
      pm_.services.DeveloperPrint("PM  Got a velocity too low on %i\n", i);
      pm_.velocity[i] = -limit;
    }
  }
}

// Moves through the frame in up to four traces and bends the velocity at each surface hit. Origin
// and velocity are updated in place; callers add the base velocity beforehand.
int Mover::SlideMove() {
  Vec3 planes[kMaxClipPlanes];
  int plane_count = 0;
  int blocked = 0;
  Vec3 entry_velocity = pm_.velocity;
  Vec3 stretch_velocity = pm_.velocity;
  float time_left = pm_.frame_time;
  float all_fraction = 0;

  for (int bump = 0; bump < kMaxBumps; ++bump) {
    if (pm_.velocity.IsZero()) break;
    Vec3 end = pm_.origin + pm_.velocity * time_left;
    MoveTrace trace = Trace(pm_.origin, end);
    all_fraction += trace.fraction;
    if (trace.all_solid) {
      pm_.velocity = Vec3{};
      return kBlockedStuck;
    }
    // Any progress means the player has left the planes met before, so the list starts again and
    // later clipping begins from the present velocity.
    if (trace.fraction > 0) {
      pm_.origin = trace.end_pos;
      stretch_velocity = pm_.velocity;
      plane_count = 0;
    }
    if (trace.fraction == 1.0f) break;

    AddToTouched(trace, pm_.velocity);
    if (trace.plane_normal.z > kFloorNormal) blocked |= kBlockedFloor;
    if (trace.plane_normal.z == 0) blocked |= kBlockedWall;
    // Keeps the time not yet used: 0.1 s with a hit at fraction 0.25 leaves 0.075 s.
    time_left -= time_left * trace.fraction;

    if (plane_count >= kMaxClipPlanes) {
      pm_.velocity = Vec3{};
      break;
    }
    planes[plane_count++] = trace.plane_normal;

    // Plain sliding applies to other modes than walking and to walkers on ground of normal
    // friction. Walkers in the air or on other friction take the bounce branch.
    if (pm_.move_type != kMoveWalk || (OnGround() && pm_.friction == 1.0f)) {
      int i = 0;
      for (; i < plane_count; ++i) {
        Vec3 clipped;
        ClipVelocity(stretch_velocity, planes[i], clipped, 1);
        int j = 0;
        // A clipped velocity is accepted only if it does not run into one of the other planes
        // collected.
        for (; j < plane_count; ++j) {
          if (j != i && DotProduct(clipped, planes[j]) < 0) break;
        }
        if (j == plane_count) {
          pm_.velocity = clipped;
          break;
        }
      }
      if (i == plane_count) {
        // No single plane worked. Two planes leave the line where they meet as a way out; with
        // more the player is in a corner and stops.
        if (plane_count != 2) {
          pm_.velocity = Vec3{};
          break;
        }
        Vec3 crease = CrossProduct(planes[0], planes[1]);
        pm_.velocity = crease * DotProduct(crease, pm_.velocity);
      }
      // Stops a velocity that has turned square to or against the one at entry, which would
      // otherwise make the player jitter in corners.
      if (DotProduct(pm_.velocity, entry_velocity) <= 0) {
        pm_.velocity = Vec3{};
        break;
      }
    } else {
      // Friction 1 gives 1, a plain slide; bounce 1 with friction 0.5 gives 1.5. Floors are
      // clipped with 1 either way, so the bounce affects walls and steep slopes.
      float overbounce = 1 + pm_.movevars->bounce * (1 - pm_.friction);
      Vec3 clipped;
      for (int i = 0; i < plane_count; ++i) {
        if (planes[i].z > kFloorNormal) {
          ClipVelocity(stretch_velocity, planes[i], clipped, 1);
          stretch_velocity = clipped;
        } else {
          ClipVelocity(stretch_velocity, planes[i], clipped, overbounce);
        }
      }
      pm_.velocity = clipped;
      stretch_velocity = clipped;
    }
  }
  // Four traces without any progress mean the player is wedged in, so no velocity is carried over.
  if (all_fraction == 0) pm_.velocity = Vec3{};
  return blocked;
}

// Keeps the first contact with an entity and ignores later ones in the same command; Run empties
// the list. The stored velocity is the one before clipping. When the list is full, further
// entities are dropped with a message.
void Mover::AddToTouched(const MoveTrace& trace, Vec3 velocity) {
  for (int i = 0; i < pm_.num_touch; ++i) {
    if (pm_.touch[i].entity == trace.entity) return;
  }
  if (pm_.num_touch >= kMaxTouched) {
    pm_.services.DeveloperPrint("Too many entities were touched!\n");
    return;
  }
  MoveTrace& entry = pm_.touch[pm_.num_touch++];
  entry = trace;
  entry.delta_velocity = velocity;
}

MoveTrace Mover::Trace(Vec3 start, Vec3 end) const {
  return pm_.services.PlayerTrace(&start, &end, 0, kNoEntity);
}

bool Mover::PositionFree(Vec3 point) const {
  return pm_.services.TestPlayerPosition(&point, nullptr) == kNoEntity;
}

int Mover::Contents(Vec3 point) const { return pm_.services.PointContents(&point, nullptr); }

}  // namespace movement
