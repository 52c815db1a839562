// Changes one saved field of one entity in a saved level, in place, the way damaged or hostile
// save data would hold it: for tests of what a restore does with values no game could save.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/host.h"

namespace wf_test {

// The bytes of the first record of that name in the saved entity's bytes; null when the entity
// has no such record or it runs past the entity's bytes.
inline std::uint8_t* SavedFieldData(host::SavedLevel& level, int entity_index,
                                    const std::string& field, std::size_t* size) {
  for (const host::SavedEntity& entity : level.entities) {
    if (entity.index != entity_index) continue;
    std::size_t at = std::size_t(entity.location);
    const std::size_t end = std::min(at + std::size_t(entity.size), level.bytes.size());
    constexpr std::size_t kHeader = 4;  // 16-bit size and 16-bit token, little-endian
    while (at + kHeader <= end) {
      const std::size_t length = level.bytes[at] | std::size_t(level.bytes[at + 1]) << 8;
      const std::size_t token = level.bytes[at + 2] | std::size_t(level.bytes[at + 3]) << 8;
      at += kHeader;
      if (token < level.tokens.size() && level.tokens[token] == field) {
        if (at + length > end) return nullptr;
        *size = length;
        return level.bytes.data() + at;
      }
      at += length;
    }
  }
  return nullptr;
}

// Overwrites the data of the first record of that name in the saved entity's bytes; false when
// the entity has no such record or the record's size is not the size of the values given.
inline bool SetSavedField(host::SavedLevel& level, int entity_index, const std::string& field,
                          const void* values, std::size_t size) {
  std::size_t length = 0;
  std::uint8_t* data = SavedFieldData(level, entity_index, field, &length);
  if (!data || length != size) return false;
  std::memcpy(data, values, size);
  return true;
}

// The saved values of that record as an array of T; empty when there is no such record.
template <typename T>
std::vector<T> SavedField(host::SavedLevel& level, int entity_index, const std::string& field) {
  std::size_t length = 0;
  const std::uint8_t* data = SavedFieldData(level, entity_index, field, &length);
  std::vector<T> values(data ? length / sizeof(T) : 0);
  if (!values.empty()) std::memcpy(values.data(), data, values.size() * sizeof(T));
  return values;
}

template <typename T>
bool SetSavedField(host::SavedLevel& level, int entity_index, const std::string& field,
                   const std::vector<T>& values) {
  return SetSavedField(level, entity_index, field, values.data(), values.size() * sizeof(T));
}

}  // namespace wf_test
