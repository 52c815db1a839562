// Angle and vector arithmetic of the UTIL_ family.
#include <cmath>
#include <utility>

#include "entity/util.h"

float UTIL_WrapAngle360(float angle) {
  float wrapped = std::fmod(angle, 360.0f);
  // The remainder keeps the sign of the angle, so -30 stays -30 here and becomes 330, while 725
  // has already come down to 5.
  if (wrapped < 0) wrapped += 360.0f;
  // A tiny negative remainder rounds up to 360 itself.
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  return wrapped;
}

float UTIL_AngleDelta(float destination, float source) {
  float delta = destination - source;
  // At most one full turn is corrected, so both angles should be wrapped beforehand: 10 from 350
  // is -340, then 20. An exact half turn changes sign, 180 from 0 giving -180.
  if (destination > source) {
    if (delta >= 180) delta -= 360;
  } else if (delta <= -180) {
    delta += 360;
  }
  return delta;
}

float UTIL_WrapAngleDifference(float a, float b) {
  float delta = a - b;
  // An exact half turn keeps its sign here, unlike in UTIL_AngleDelta: 180 and 0 give 180.
  if (delta < -180) {
    delta += 360;
  } else if (delta > 180) {
    delta -= 360;
  }
  return delta;
}

float UTIL_MoveValueToward(float target, float value, float speed) {
  float delta = target - value;
  if (delta > speed) return value + speed;
  if (delta < -speed) return value - speed;
  return target;
}

float UTIL_MoveAngleToward(float target, float value, float speed) {
  target = UTIL_WrapAngle360(target);
  value = UTIL_WrapAngle360(value);
  speed = std::fabs(speed);
  float delta = UTIL_WrapAngleDifference(target, value);
  // The step takes the short way round and its result is not wrapped again: value 350 toward
  // target 10 at speed 15 has a delta of 20 and gives 365.
  if (delta > speed) return value + speed;
  if (delta < -speed) return value - speed;
  return target;
}

Vec3 UTIL_AnglesOfVector(Vec3 direction) {
  Vec3 angles;
  g_engine.VectorToAngles(&direction, &angles);
  return angles;
}

float UTIL_YawOfVector(Vec3 direction) { return g_engine.VectorToYaw(&direction); }

void UTIL_ComputeBasisVectors(Vec3 angles) { g_engine.MakeVectors(&angles); }

void UTIL_MakeVectorsPitchFlipped(Vec3 angles) {
  angles.x = -angles.x;
  g_engine.MakeVectors(&angles);
}

void UTIL_MakeInverseVectors(Vec3 angles) {
  g_engine.MakeVectors(&angles);
  Vec3 rows[3] = {g_globals->forward, -g_globals->right, g_globals->up};
  for (int i = 0; i < 3; ++i) {
    // The transpose of a pure rotation is its inverse. Starting at i + 1 swaps each pair once; a
    // second swap would undo the first.
    for (int j = i + 1; j < 3; ++j) std::swap(rows[i][j], rows[j][i]);
  }
  g_globals->forward = rows[0];
  g_globals->right = rows[1];
  g_globals->up = rows[2];
}

float UTIL_DotToPoint2D(Vec3 from, Vec3 to, Vec3 direction) {
  Vec3 toward = Vec3{to.x - from.x, to.y - from.y, 0}.Normalize();
  return direction.x * toward.x + direction.y * toward.y;
}

Vec3 UTIL_BoxExcessDirection(Vec3 point, Vec3 half_size) {
  Vec3 excess;
  for (int i = 0; i < 3; ++i) {
    if (point[i] > half_size[i]) {
      excess[i] = point[i] - half_size[i];
    } else if (point[i] < -half_size[i]) {
      excess[i] = point[i] + half_size[i];
    }
  }
  // A point inside the box has no excess to normalize, so straight up is the answer.
  if (excess.IsZero()) return Vec3{0, 0, 1};
  return excess.Normalize();
}
