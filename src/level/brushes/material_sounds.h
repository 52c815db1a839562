// The materials of breakable brushes and the debris sounds of each, which gibs and gib shooters
// share with breakables.
#pragma once

#include <span>

class CBaseEntity;

enum Materials : int {
  matGlass = 0,
  matWood = 1,
  matMetal = 2,
  matFlesh = 3,
  matCinderBlock = 4,
  matCeilingTile = 5,
  matComputer = 6,
  matUnbreakableGlass = 7,
  matRocks = 8,
  matNone = 9,
  matLastMaterial = 9,
};

// The debris sounds of the material; empty for ceiling tiles and none.
std::span<const char* const> MaterialSoundList(int material);
void PrecacheMaterialSounds(int material);
// One debris sound of the material, on the body channel; nothing for an empty list.
void PlayRandomMaterialSound(CBaseEntity* entity, int material, float volume);
