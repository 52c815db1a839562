/*
 * Maps a material to a fixed list of debris samples, and precaches that list or plays a random
 * sample from it. The lists are static arrays and callers get spans over them, so nothing is
 * copied or freed. Precaching and playing share one lookup, so a sample added to a list is covered
 * by both.
 */
#include "level/brushes/material_sounds.h"

#include "engine/engine.h"
#include "entity/sound.h"
#include "monsters/material_links.h"

namespace {

constexpr float kDebrisAttenuation = 1.0f;

constexpr const char* kWoodSounds[] = {"debris/wood1.wav", "debris/wood2.wav", "debris/wood3.wav"};
constexpr const char* kFleshSounds[] = {"debris/flesh1.wav", "debris/flesh2.wav",
                                        "debris/flesh3.wav", "debris/flesh5.wav",
                                        "debris/flesh6.wav", "debris/flesh7.wav"};
constexpr const char* kMetalSounds[] = {"debris/metal1.wav", "debris/metal2.wav",
                                        "debris/metal3.wav"};
constexpr const char* kConcreteSounds[] = {"debris/concrete1.wav", "debris/concrete2.wav",
                                           "debris/concrete3.wav"};
constexpr const char* kGlassSounds[] = {"debris/glass1.wav", "debris/glass2.wav",
                                        "debris/glass3.wav"};

}  // namespace

std::span<const char* const> MaterialSoundList(int material) {
  switch (material) {
    case matWood:
      return kWoodSounds;
    case matFlesh:
      return kFleshSounds;
    case matMetal:
      return kMetalSounds;
    case matCinderBlock:
    case matRocks:
      return kConcreteSounds;
    case matGlass:
    case matComputer:
    case matUnbreakableGlass:
      return kGlassSounds;
    // Ceiling tiles, matNone and numbers outside the enum get an empty span, which precaches
    // nothing and plays nothing.
    default:
      return {};
  }
}

void PrecacheMaterialSounds(int material) {
  for (const char* sample : MaterialSoundList(material)) g_engine.PrecacheSound(sample);
}

void PlayRandomMaterialSound(CBaseEntity* entity, int material, float volume) {
  std::span<const char* const> list = MaterialSoundList(material);
  // An empty list would make the range below run from 0 to -1, so this test has to come first.
  if (list.empty()) return;
  // The range ends at the last index: the six flesh samples draw from 0 to 5.
  const char* sample = list[std::size_t(g_engine.RandomInt(0, int(list.size()) - 1))];
  EmitEntitySound(entity, CHAN_BODY, sample, volume, kDebrisAttenuation, 0, PITCH_NORM);
}

void PlayMaterialDebrisSound(CBaseEntity* entity, int material, float volume) {
  PlayRandomMaterialSound(entity, material, volume);
}
