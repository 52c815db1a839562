// The world's decal list: the decal numbers that game code uses, their names, and the engine's
// decal indexes that the world resolves when it precaches.
#pragma once

#include <array>

enum DecalNumber : int {
  DECAL_SHOT1 = 0,   // to DECAL_SHOT1 + 4
  DECAL_VARLO1 = 5,  // to DECAL_VARLO1 + 5
  DECAL_SCORCH1 = 11,
  DECAL_SCORCH2 = 12,
  DECAL_BLOOD1 = 13,    // to DECAL_BLOOD1 + 5
  DECAL_YBLOOD1 = 19,   // to DECAL_YBLOOD1 + 5
  DECAL_BREAK1 = 25,    // to DECAL_BREAK1 + 2
  DECAL_BIGSHOT1 = 28,  // to DECAL_BIGSHOT1 + 4
  DECAL_SPIT1 = 33,
  DECAL_SPIT2 = 34,
  DECAL_BPROOF1 = 35,
  DECAL_GARGSTOMP = 36,
  DECAL_SMSCORCH1 = 37,  // to DECAL_SMSCORCH1 + 2
  DECAL_MOMMABLOB = 40,
  DECAL_MOMMABLOB2 = 41,  // the same decal as DECAL_MOMMABLOB
  kDecalCount = 42,
};

struct DecalEntry {
  const char* name;
  int index;  // the engine's decal index; negative until resolved
};

// Module-wide; the world's precache resolves every entry.
extern std::array<DecalEntry, kDecalCount> g_decals;

// The engine index of a decal number, or -1 for a number outside the list or not resolved.
int EngineDecalIndex(int decal_number);
// Resolves every entry through the engine.
void ResolveDecalIndexes();
