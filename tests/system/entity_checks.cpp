/*
 * Walks the table of entity variables and reads each float through its byte offset, so a variable
 * added to the table is checked with no change here.
 */
#include "tests/system/entity_checks.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "entity/save_restore.h"

namespace wf_system {

std::string FirstNonFiniteField(const EntityVars& vars) {
  for (const FieldDescription& field : EntityVarsFields()) {
    int floats = 0;
    if (field.type == FIELD_FLOAT || field.type == FIELD_TIME) floats = 1;
    if (field.type == FIELD_VECTOR || field.type == FIELD_POSITION_VECTOR) floats = 3;
    if (!floats || std::strcmp(field.name, "flags") == 0) continue;
    const auto* at = reinterpret_cast<const std::uint8_t*>(&vars) + field.offset;
    // A vector field with a count of 2 gives 3 * 2 = 6 floats.
    for (int i = 0; i < floats * field.count; ++i) {
      float value = 0;
      std::memcpy(&value, at + std::size_t(i) * sizeof(float), sizeof(value));
      if (!std::isfinite(value)) return field.name;
    }
  }
  return "";
}

}  // namespace wf_system
