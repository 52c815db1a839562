// Small things that several creatures share: sample tables picked at random, the muzzle flash,
// the armoured hit group, the flags of creatures that take part in fights and whether a player
// is in view.
#pragma once

#include <cstddef>

#include "engine/engine.h"
#include "entity/base_entity.h"

namespace creatures {

constexpr int kHitGroupArmour = 10;  // a helmet or a turret's plating

// A random sample of the table, by the engine's random numbers.
template <std::size_t N>
const char* AnyOf(const char* const (&samples)[N]) {
  return samples[g_engine.RandomInt(0, int(N) - 1)];
}

template <std::size_t N>
void PrecacheAll(const char* const (&samples)[N]) {
  for (const char* sample : samples) g_engine.PrecacheSound(sample);
}

// A player's entity is in the entity's visible set: creatures that steer themselves rest otherwise.
inline bool ClientInVisibleSet(CBaseEntity& entity) {
  EntitySlot* client = g_engine.FindClientInVisibleSet(entity.Slot());
  return client && g_engine.OffsetOfEntity(client) != 0 && CBaseEntity::Instance(client);
}

}  // namespace creatures
