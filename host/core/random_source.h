// The engine's random numbers: seeded, so that every run is the same, and scriptable by range,
// so that a test can make one kind of draw give its lowest, highest or middle value while every
// other draw stays random.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace host {

enum class RandomMode { kRandom, kLowest, kHighest, kMiddle };

class RandomSource {
 public:
  explicit RandomSource(std::uint32_t seed = 1) : engine_(seed) {}

  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  // Every draw without a rule of its own.
  void SetDefaultMode(RandomMode mode) { default_mode_ = mode; }
  // Draws with exactly these bounds; a later rule for the same bounds replaces the earlier.
  void SetIntRule(std::int32_t low, std::int32_t high, RandomMode mode) {
    SetRule(false, low, high, mode);
  }
  void SetFloatRule(float low, float high, RandomMode mode) { SetRule(true, low, high, mode); }
  void ClearRules() { rules_.clear(); }

  // Both bounds inclusive; bounds given the wrong way round give the low one.
  std::int32_t Int(std::int32_t low, std::int32_t high);
  float Float(float low, float high);

 private:
  struct Rule {
    bool is_float = false;
    double low = 0;
    double high = 0;
    RandomMode mode = RandomMode::kRandom;
  };
  void SetRule(bool is_float, double low, double high, RandomMode mode);
  RandomMode ModeFor(bool is_float, double low, double high) const;

  std::mt19937 engine_;
  RandomMode default_mode_ = RandomMode::kRandom;
  std::vector<Rule> rules_;
};

}  // namespace host
