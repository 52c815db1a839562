// Writing the engine's temporary-effect messages (message type 23, the effect code first).
#pragma once

#include "engine/engine.h"

constexpr int kMsgTempEntity = 23;

// Effect codes of the first byte.
enum TempEntityCode : int {
  kTeBeamPoints = 0,
  kTeSparks = 9,
  kTeBrushDecal = 13,
  kTeScreenText = 29,
  kTeBloodJet = 101,
  kTeLine = 102,
  kTeEntityDecal = 104,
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
