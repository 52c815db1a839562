// Whole numbers from map, save, graph and server values for printing, sending and indexing: a
// value beyond the integer range saturates and NaN gives 0, so that no value from outside makes
// the conversion undefined. In range it truncates toward zero, as a plain conversion does.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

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

// The whole number at the start of a map key, a file's field or a command argument, read as the
// C library reads one (blanks, a sign, digits) but saturating beyond the integer range instead of
// leaving the result undefined; 0 when the text holds no number.
inline int ParseSaturatingInt(const char* text) {
  return text ? SaturatingNarrow(std::strtoll(text, nullptr, 10)) : 0;
}

// Whole numbers separated by blanks, read into out from the start, saturating as above, up to the
// first text that is not one; the count read. The rest of out is left as it was.
inline int ParseSaturatingInts(std::span<int> out, const char* text) {
  int count = 0;
  for (int& value : out) {
    if (!text) break;
    char* end = nullptr;
    const long long read = std::strtoll(text, &end, 10);
    if (end == text) break;
    value = SaturatingNarrow(read);
    ++count;
    text = end;
  }
  return count;
}
