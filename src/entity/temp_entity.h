// Writing the engine's temporary-effect messages (message type 23, the effect code first).
#pragma once

#include "engine/engine.h"

constexpr int kMsgTempEntity = 23;

// Effect codes of the first byte.
enum TempEntityCode : int {
  kTeBeamPoints = 0,
  kTeBeamEntityPoint = 1,
  kTeExplosion = 3,
  kTeSmoke = 5,
  kTeBeamEntities = 8,
  kTeSparks = 9,
  kTeBrushDecal = 13,
  kTeSprite = 17,
  kTeBeamFollow = 22,
  kTeBeamRing = 24,
  kTeScreenText = 29,
  kTeLargeFunnel = 100,
  kTeBloodJet = 101,
  kTeLine = 102,
  kTeEntityDecal = 104,
  kTeFizz = 105,
  kTeBreakModel = 108,
  kTeShotDecal = 109,
  kTeRicochet = 111,
  kTeSprayDecal = 112,
  kTeBubbleBox = 113,
  kTeBubbleLine = 114,
  kTeBloodSpray = 115,
  kTeWorldDecal = 116,
  kTeWorldDecalHigh = 117,   // decal indexes 256 and above
  kTeEntityDecalHigh = 118,  // decal indexes 256 and above
};

inline void WriteCoords(Vec3 v) {
  g_engine.WriteCoord(v.x);
  g_engine.WriteCoord(v.y);
  g_engine.WriteCoord(v.z);
}
