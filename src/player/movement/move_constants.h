// The values the shared player movement works with: contents codes, move types, hulls, the
// entity flags of a player and the movement's tuning. The movement runs on the client as well,
// so it names them itself instead of reaching into the entity code.
#pragma once

namespace movement {

// Contents of a point, as the engine's services report them.
constexpr int kContentsEmpty = -1;
constexpr int kContentsSolid = -2;
constexpr int kContentsWater = -3;
constexpr int kContentsSlime = -4;
constexpr int kContentsLava = -5;
constexpr int kContentsCurrent0 = -9;  // then 90, 180, 270 degrees, up and down to -14
constexpr int kContentsCurrentDown = -14;
constexpr int kContentsLadder = -16;  // a physics entity's skin that marks a ladder

// A movement contents test counts as water from water down to the last current.
constexpr bool IsWaterContents(int contents) {
  return contents <= kContentsWater && contents > -15;
}

enum MoveType : int {
  kMoveNone = 0,
  kMoveWalk = 3,
  kMoveFly = 5,  // on a ladder
  kMoveToss = 6,
  kMoveNoClip = 8,
  kMoveBounce = 10,
};

enum Hull : int {
  kHullStanding = 0,
  kHullDucked = 1,
  kHullPoint = 2,
};

enum WaterLevel : int {
  kWaterDry = 0,
  kWaterFeet = 1,
  kWaterWaist = 2,
  kWaterEyes = 3,
};

// Entity flags of a player.
constexpr int kFlagOnGround = 0x200;
constexpr int kFlagWaterJump = 0x800;
constexpr int kFlagFrozen = 0x1000;
constexpr int kFlagDucking = 0x4000;
constexpr int kFlagOnTrain = 0x1000000;

constexpr int kAirborne = -1;    // on_ground of a player in the air
constexpr int kWorldEntity = 0;  // physics-entity index of the world
constexpr int kNoEntity = -1;    // no physics entity (a trace ignoring none)
constexpr int kChannelVoice = 2;
constexpr int kChannelBody = 4;
constexpr float kAttenuationNormal = 0.8f;
constexpr int kPitchNormal = 100;

constexpr float kFloorNormal = 0.7f;       // a plane at least this flat is ground
constexpr float kMaxUpwardOnGround = 180;  // faster upward than this is never on ground
constexpr float kStopEpsilon = 0.1f;       // clipped velocity components smaller than this stop
constexpr int kMaxBumps = 4;
constexpr int kMaxClipPlanes = 5;

// Blocked bits of the slide move.
constexpr int kBlockedFloor = 0x1;
constexpr int kBlockedWall = 0x2;
constexpr int kBlockedStuck = 0x4;

constexpr float kStandingViewHeight = 28;
constexpr float kDuckedViewHeight = 12;
constexpr float kDeadViewHeight = -8;

}  // namespace movement
