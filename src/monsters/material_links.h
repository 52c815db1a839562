// The call from gibs into the breakables' material sounds.
#pragma once

class CBaseEntity;

constexpr int kMaterialNone = 9;

// Plays the debris sound of a material on the entity at the volume.
void PlayMaterialDebrisSound(CBaseEntity* entity, int material, float volume);
