// The engine's CRC-32 over the node graph's small keys: node pairs for the link hash and
// positions for the nearest-node cache.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/engine.h"

inline std::uint32_t Crc32Of(const void* data, int length) {
  std::uint32_t crc = 0;
  g_engine.Crc32Init(&crc);
  g_engine.Crc32ProcessBuffer(&crc, data, length);
  return g_engine.Crc32Final(crc);
}

// The key of a link: source and destination as two little-endian 16-bit values, source first.
inline std::uint32_t HashOfPair(int source, int destination) {
  const std::uint8_t key[4] = {std::uint8_t(source), std::uint8_t(source >> 8),
                               std::uint8_t(destination), std::uint8_t(destination >> 8)};
  return Crc32Of(key, sizeof(key));
}

// The key of a position: its three floats as stored.
inline std::uint32_t HashOfPosition(Vec3 position) {
  std::uint8_t key[12];
  std::memcpy(key, &position.x, 4);
  std::memcpy(key + 4, &position.y, 4);
  std::memcpy(key + 8, &position.z, 4);
  return Crc32Of(key, sizeof(key));
}
