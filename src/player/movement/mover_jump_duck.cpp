// Jumping (with the long jump), ducking and standing up again, and the landing after a fall.
#include <cmath>
#include <cstring>

#include "player/movement/move_constants.h"
#include "player/movement/mover.h"

namespace movement {

namespace {

constexpr int kDeadFlagLocked = 5;  // the dead state in which the "kbz" variant refuses a jump
constexpr float kSwimJumpWater = 100;
constexpr float kSwimJumpSlime = 80;
constexpr float kSwimJumpOther = 50;
constexpr float kSwimSoundInterval = 1000;  // milliseconds

constexpr float kLongJumpMinSpeed = 50;
constexpr float kLongJumpForward = 350 * 1.6f;
constexpr float kLongJumpPunch = -5;  // degrees of pitch
// Squares of the upward speeds that lift 56 and 45 units under a gravity of 800.
constexpr float kLongJumpLiftSquared = 2 * 800 * 56;
constexpr float kJumpLiftSquared = 2 * 800 * 45;

constexpr float kDuckSpeedScale = 0.333f;
constexpr float kDuckTime = 1000;            // milliseconds of the transition
constexpr float kDuckTransitionEnd = 0.6f;   // seconds left when the duck completes
constexpr float kDuckTransitionRate = 2.5f;  // the transition's progress per second
constexpr float kDuckTransitionView = -6;    // view height the transition heads for
constexpr int kCrouchStuckTries = 36;

constexpr float kFallSoundSpeed = 350;  // units per second
constexpr float kFallPainSpeed = 580;
constexpr float kFallPunchScale = 0.013f;
constexpr float kFallPunchPitchCap = 8;

constexpr const char* kKbzJumpSound = "player/plyrjmp8.wav";
constexpr const char* kFallPainSound = "player/pl_fallpain3.wav";

// Eases from 0 to 1 with no slope at either end: 0.5 gives 0.5, and 0.25 gives about 0.156.
float Spline(float v) { return 3 * v * v - 2 * v * v * v; }

}  // namespace

// A null result counts as no match, and the whole value must be equal.
bool Mover::PhysKeyIs(const char* key, const char* value) const {
  const char* found = pm_.services.InfoValueForKey(pm_.phys_info, key);
  return found && std::strcmp(found, value) == 0;
}

void Mover::PlayBodySound(const char* sample, float volume) {
  if (!pm_.play_effects) return;
  pm_.PlaySound(kChannelBody, sample, volume, kAttenuationNormal, 0, kPitchNormal);
}

// The tests run from the strongest refusal down: dead, locked, water jump, swimming, in the air,
// button still held. Each ends the call, so the code at the bottom is reached by a fresh press on
// the ground.
void Mover::Jump() {
  bool kbz = PhysKeyIs("kbz", "1");
  if (pm_.dead) {
    pm_.old_buttons |= IN_JUMP;
    return;
  }
  if (kbz && pm_.dead_flag == kDeadFlagLocked) return;
  if (pm_.water_jump_time != 0) {
    pm_.water_jump_time = std::fmax(pm_.water_jump_time - float(pm_.cmd.msec), 0.0f);
    return;
  }

  // Swimming up has no test of the held button, so each command with jump down sets the rising
  // speed again. swim_time spaces the sounds a second apart.
  if (pm_.water_level >= kWaterWaist) {
    pm_.on_ground = kAirborne;
    if (pm_.water_type == kContentsWater) {
      pm_.velocity.z = kSwimJumpWater;
    } else if (pm_.water_type == kContentsSlime) {
      pm_.velocity.z = kSwimJumpSlime;
    } else {
      pm_.velocity.z = kSwimJumpOther;
    }
    if (pm_.swim_time <= 0) {
      pm_.swim_time = kSwimSoundInterval;
      PlayBodySound(kWadeSounds[pm_.services.RandomInt(0, 3)], 1.0f);
    }
    return;
  }

  if (!OnGround()) {
    // Held in the air: no jump until the button is let go.
    pm_.old_buttons |= IN_JUMP;
    return;
  }
  // The button must have been let go since the last jump; WalkSequence clears the bit in a command
  // without it.
  if (pm_.old_buttons & IN_JUMP) return;

  pm_.on_ground = kAirborne;
  if (kbz) {
    PlayBodySound(kKbzJumpSound, 0.5f);
  } else {
    // Uses the material of the last texture probe and is subject to the multiplayer silence in
    // PlayStepSound.
    PlayStepSound(GroundStepKind(), 1.0f);
  }

  bool ducking = pm_.in_duck || (pm_.flags & kFlagDucking);
  // duck_time is above zero for at most a second after duck is pressed, so the long jump needs a
  // recent press that is still held. The horizontal velocity is replaced, not increased: about 560
  // along the view when looking level.
  if (PhysKeyIs("slj", "1") && ducking && (pm_.cmd.buttons & IN_DUCK) && pm_.duck_time > 0 &&
      pm_.velocity.Length() > kLongJumpMinSpeed) {
    pm_.punch_angle.x = kLongJumpPunch;
    pm_.velocity.x = pm_.forward.x * kLongJumpForward;
    pm_.velocity.y = pm_.forward.y * kLongJumpForward;
    pm_.velocity.z = std::sqrt(kLongJumpLiftSquared);
  } else {
    pm_.velocity.z = std::sqrt(kJumpLiftSquared);
  }
  // WalkSequence took half the gravity off before this call, but setting z discarded it, so it is
  // taken again here. At gravity 800 and 0.01 s the jump leaves with about 268.3 - 4 = 264.3.
  FinishHalfGravity();
  pm_.old_buttons |= IN_JUMP;
}

void Mover::FixCrouchStuck(float direction) {
  if (PositionFree(pm_.origin)) return;
  Vec3 start = pm_.origin;
  for (int i = 0; i < kCrouchStuckTries; ++i) {
    pm_.origin.z += direction;
    if (PositionFree(pm_.origin)) return;
  }
  pm_.origin = start;
}

void Mover::Duck() {
  int buttons = pm_.cmd.buttons;
  // The buttons down now that were not down before. It has to be worked out before old_buttons is
  // updated below.
  int pressed = (buttons ^ pm_.old_buttons) & buttons;
  if (buttons & IN_DUCK) {
    pm_.old_buttons |= IN_DUCK;
  } else {
    pm_.old_buttons &= ~IN_DUCK;
  }
  if (pm_.dead) return;
  if (!(buttons & IN_DUCK) && !pm_.in_duck && !(pm_.flags & kFlagDucking)) return;

  // The moves are cut to a third from the first command of the transition, before the hull
  // changes, and also while a released player has no room to stand.
  pm_.cmd.forward_move *= kDuckSpeedScale;
  pm_.cmd.side_move *= kDuckSpeedScale;
  pm_.cmd.up_move *= kDuckSpeedScale;

  // How far the origin moves when the hull changes with the feet kept in place.
  float hull_drop = pm_.player_mins[kHullDucked].z - pm_.player_mins[kHullStanding].z;
  if (buttons & IN_DUCK) {
    if ((pressed & IN_DUCK) && !(pm_.flags & kFlagDucking)) {
      pm_.duck_time = kDuckTime;
      pm_.in_duck = 1;
    }
    if (pm_.in_duck) {
      float left = pm_.duck_time * 0.001f;
      // On the ground the view sinks for 0.4 s while the hull stays standing. With 0.8 s left, f
      // is Spline(0.5) = 0.5 and the view height 0.5 * 28 + 0.5 * -6 = 11. In the air the duck
      // completes at once.
      if (left > kDuckTransitionEnd && OnGround()) {
        float f = Spline(std::fmax(1 - left, 0.0f) * kDuckTransitionRate);
        pm_.view_ofs.z = (1 - f) * kStandingViewHeight + f * kDuckTransitionView;
      } else {
        pm_.use_hull = kHullDucked;
        pm_.view_ofs.z = kDuckedViewHeight;
        pm_.flags |= kFlagDucking;
        pm_.in_duck = 0;
        if (OnGround()) {
          // Lowers the origin by the difference between the hulls' bottoms, so the feet stay on
          // the floor. FixCrouchStuck then lifts the player a unit at a time if that spot is not
          // free.
          pm_.origin.z -= hull_drop;
          FixCrouchStuck(1);
        }
        CategorizePosition();
      }
    }
    return;
  }

  // Released: stand up where the standing hull fits.
  Vec3 standing = pm_.origin;
  // Undoes the shift made by ducking on the ground; in the air the origin stays.
  if (OnGround()) standing.z += hull_drop;
  MoveTrace trace = Trace(standing, standing);
  if (trace.start_solid || trace.all_solid) return;
  pm_.use_hull = kHullStanding;
  // Repeats the test with the standing hull selected. If it fails, the ducked hull is put back and
  // the flag stays set, so the next command without the button tries again.
  trace = Trace(standing, standing);
  if (trace.start_solid || trace.all_solid) {
    pm_.use_hull = kHullDucked;
    return;
  }
  pm_.flags &= ~kFlagDucking;
  pm_.in_duck = 0;
  pm_.view_ofs.z = kStandingViewHeight;
  pm_.duck_time = 0;
  pm_.origin = standing;
  CategorizePosition();
}

// Acts on the speed that Run stored in the air. Dry landings from 350 sound at 0.85 and above 580
// at full volume with the pain sound; any water softens them to 0.5.
void Mover::CheckFalling() {
  if (!OnGround()) return;
  if (!pm_.dead && pm_.fall_velocity >= kFallSoundSpeed) {
    float volume = 0;
    if (pm_.water_level > kWaterDry) {
      volume = 0.5f;
    } else if (pm_.fall_velocity > kFallPainSpeed) {
      pm_.PlaySound(kChannelVoice, kFallPainSound, 1.0f, kAttenuationNormal, 0, kPitchNormal);
      volume = 1.0f;
    } else {
      if (PhysKeyIs("kbz", "1")) {
        pm_.PlaySound(kChannelVoice, kFallPainSound, 1.0f, kAttenuationNormal, 0, kPitchNormal);
      }
      volume = 0.85f;
    }
    // Clearing the timer lets UpdateStepSound probe the floor just landed on, which GroundStepKind
    // needs on the line after it.
    pm_.step_sound_time = 0;
    UpdateStepSound();
    PlayStepSound(GroundStepKind(), volume);
    pm_.punch_angle.z = pm_.fall_velocity * kFallPunchScale;
    if (pm_.punch_angle.x > kFallPunchPitchCap) pm_.punch_angle.x = kFallPunchPitchCap;
  }
  // Cleared on the ground after every check, so one fall is reported once.
  pm_.fall_velocity = 0;
}

}  // namespace movement
