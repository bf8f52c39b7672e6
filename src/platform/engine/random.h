// The app's random source; tests seed it through the engine's options.
#pragma once

#include <cstdint>
#include <random>

namespace minihub {

class Random {
 public:
  explicit Random(uint64_t seed = 0) : generator_(seed) {}
  void Seed(uint64_t seed) { generator_.seed(seed); }

  // An integer in [min, maxExclusive); min when the range is empty.
  int32_t Range(int32_t min, int32_t maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int32_t>(min, maxExclusive - 1)(generator_);
  }
  // A float in [min, max].
  float Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(generator_);
  }
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 generator_;
};

}  // namespace minihub
