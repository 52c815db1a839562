// Conversions of entity variables into the narrower fields of a network state.
#pragma once

#include <cmath>
#include <cstdint>

#include "entity/saturating_int.h"

namespace network {

// The integer part of a value, saturated.
inline int IntegerPart(float value) { return SaturatingInt(value); }

// The low byte of the integer part, as a byte field stores it.
inline std::uint8_t LowByte(float value) { return std::uint8_t(IntegerPart(value) & 0xFF); }

}  // namespace network
