// The writers' integer formatter against the standard library's.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../src/buffered_out.h"

namespace lom {
namespace {

std::string Ours(int64_t v) {
  char text[32];
  return std::string(text, PutInteger(text, v));
}

std::string Library(int64_t v) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// Every count of digits on both sides of each power of ten, the limits,
// and random values of every magnitude.
TEST(BufferedOut, PutIntegerWritesTheLibrarysDigits) {
  std::vector<int64_t> values = {0, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                                 std::numeric_limits<int64_t>::min() + 1};
  for (int64_t p = 1;; p *= 10) {
    for (int64_t d : {-1, 0, 1})
      for (int64_t sign : {1, -1}) values.push_back(sign * (p + d));
    if (p > std::numeric_limits<int64_t>::max() / 10) break;
  }
  std::mt19937_64 random(7);
  for (int k = 0; k < 20000; ++k) {
    const int shift = static_cast<int>(random() % 63);
    values.push_back(static_cast<int64_t>(random() >> (shift + 1)) * (k % 2 ? -1 : 1));
  }
  for (int64_t v : values) ASSERT_EQ(Ours(v), Library(v)) << v;
}

}  // namespace
}  // namespace lom
