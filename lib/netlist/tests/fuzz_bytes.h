// The bytes of one input of the network fuzzers, read in order; every read
// past the end answers 0.
#pragma once

#include <cstddef>
#include <cstdint>

struct FuzzBytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  int32_t small(int32_t range) { return static_cast<int32_t>(byte()) % range; }
  // A coordinate from -16 to 15.875 in eighths.
  double value() { return (static_cast<int32_t>(byte()) - 128) / 8.0; }
};
