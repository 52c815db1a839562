// The codes of the entity records that the host itself acts on: flags, solid types and move
// types, as the engine defines them.
#pragma once

namespace host {

constexpr int kFlagFly = 0x1;
constexpr int kFlagSwim = 0x2;
constexpr int kFlagNoTarget = 0x80;
constexpr int kFlagOnGround = 0x200;
constexpr int kFlagPartialGround = 0x400;
constexpr int kFlagAlwaysThink = 0x200000;
constexpr int kFlagMarkedForRemoval = 0x40000000;

constexpr int kSolidNot = 0;
constexpr int kSolidTrigger = 1;
constexpr int kSolidBsp = 4;

enum MoveType : int {
  kMoveNone = 0,
  kMoveWalk = 3,
  kMoveStep = 4,
  kMoveFly = 5,
  kMoveToss = 6,
  kMovePush = 7,
  kMoveNoClip = 8,
  kMoveFlyMissile = 9,
  kMoveBounce = 10,
  kMoveBounceMissile = 11,
  kMoveFollow = 12,
  kMovePushStep = 13,
};

}  // namespace host
