// Conversions of entity variables into the narrower fields of a network state.
#pragma once

#include <cmath>
#include <cstdint>

namespace network {

// The integer part of a value; values beyond the integer range saturate and NaN gives 0, so that
// no map value can make the conversion undefined.
inline int IntegerPart(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483520.0f) return 2147483647;
  if (value <= -2147483648.0f) return -2147483647 - 1;
  return int(value);
}

// The low byte of the integer part, as a byte field stores it.
inline std::uint8_t LowByte(float value) { return std::uint8_t(IntegerPart(value) & 0xFF); }

}  // namespace network
