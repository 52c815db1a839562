// Whole numbers from map and save values for printing and indexing: a value beyond the integer
// range saturates and NaN gives 0, so that no value a map holds makes the conversion undefined.
#pragma once

inline int SaturatingInt(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483520.0f) return 2147483647;
  if (value <= -2147483648.0f) return -2147483647 - 1;
  return int(value);
}
