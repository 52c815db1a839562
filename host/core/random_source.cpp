/*
 * Draws whole numbers and floats from one seeded engine, unless a rule for exactly those bounds,
 * or else the default mode, fixes the result. A fixed draw takes nothing from the engine, so it
 * doesn't use up a number of the random sequence.
 */
#include "host/core/random_source.h"

#include <cmath>

namespace host {

void RandomSource::SetRule(bool is_float, double low, double high, RandomMode mode) {
  for (Rule& rule : rules_) {
    if (rule.is_float == is_float && rule.low == low && rule.high == high) {
      rule.mode = mode;
      return;
    }
  }
  rules_.push_back(Rule{is_float, low, high, mode});
}

RandomMode RandomSource::ModeFor(bool is_float, double low, double high) const {
  for (const Rule& rule : rules_) {
    if (rule.is_float == is_float && rule.low == low && rule.high == high) return rule.mode;
  }
  return default_mode_;
}

std::int32_t RandomSource::Int(std::int32_t low, std::int32_t high) {
  if (high <= low) return low;
  switch (ModeFor(false, low, high)) {
    case RandomMode::kLowest:
      return low;
    case RandomMode::kHighest:
      return high;
    case RandomMode::kMiddle:
      // Added in 64 bits so that the sum can't overflow. A half is cut towards zero: 1 to 4 gives
      // 2.
      return std::int32_t((std::int64_t(low) + std::int64_t(high)) / 2);
    case RandomMode::kRandom:
      break;
  }
  // The full 32-bit range has a span of 2^32, which needs the wider type; 1 to 6 gives 6.
  auto span = std::uint64_t(std::int64_t(high) - std::int64_t(low)) + 1;
  return std::int32_t(std::int64_t(low) + std::int64_t(std::uint64_t(engine_()) % span));
}

float RandomSource::Float(float low, float high) {
  // Put this way round so that a NaN bound gives low too.
  if (!(high > low)) return low;
  switch (ModeFor(true, low, high)) {
    case RandomMode::kLowest:
      return low;
    case RandomMode::kHighest:
      return high;
    case RandomMode::kMiddle:
      return low + (high - low) * 0.5f;
    case RandomMode::kRandom:
      break;
  }
  double unit = double(engine_()) / double(std::mt19937::max());
  return float(double(low) + (double(high) - double(low)) * unit);
}

}  // namespace host
