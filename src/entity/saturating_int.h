// Whole numbers from map, save, graph and server values for printing, sending and indexing: a
// value beyond the integer range saturates and NaN gives 0, so that no value from outside makes
// the conversion undefined. In range it truncates toward zero, as a plain conversion does.
#pragma once

#include <cstdint>

inline int SaturatingInt(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return int(value);
}

// A sum or difference of restored integers, worked out wide and brought back to the integer
// range: a value saturates rather than wrapping.
inline int SaturatingNarrow(std::int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return int(value);
}
