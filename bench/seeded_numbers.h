// The numbers of the generated benchmark layouts: a linear congruential
// sequence from a seed, the same on every machine and compiler.
#pragma once

#include <cstdint>

namespace lom::bench {

class SeededNumbers {
 public:
  explicit SeededNumbers(uint32_t seed) : seed_(seed) {}
  // The next number from 0 to range - 1 (range above 0).
  int32_t operator()(int32_t range) {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<int32_t>((seed_ >> 8) % static_cast<uint32_t>(range));
  }

 private:
  uint32_t seed_;
};

}  // namespace lom::bench
