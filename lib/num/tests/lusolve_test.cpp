#include "num/lusolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A system with a known solution: a random-looking matrix whose rows need
// pivoting (small diagonal), with b made from x = 1, 2, 3, ...
struct System {
  explicit System(size_t n) : n(n), a(n * n), b(n, 0.0), x(n) {
    uint32_t seed = 12345;
    for (double& v : a) {
      seed = seed * 1664525u + 1013904223u;
      v = static_cast<double>(seed >> 8) / (1u << 24) - 0.5;
    }
    for (size_t i = 0; i < n; ++i) a[i * n + i] *= 1e-3;
    for (size_t i = 0; i < n; ++i) x[i] = static_cast<double>(i + 1);
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) b[i] += a[i * n + j] * x[j];
  }
  size_t n;
  std::vector<double> a, b, x;
};

// Sizes below, at and across the block edge, and one of several blocks.
TEST(LuSolve, SolvesSystemsOfEverySizeAcrossTheBlocks) {
  for (size_t n : {1u, 2u, 47u, 48u, 49u, 97u, 300u}) {
    System s(n);
    ASSERT_EQ(luSolve(s.a, s.b, n, {}), luSolveResult::solved) << n;
    for (size_t i = 0; i < n; ++i) EXPECT_NEAR(s.b[i], s.x[i], 1e-6 * s.x[i]) << n << " row " << i;
  }
}

TEST(LuSolve, SingularAndStoppedSystemsSaySo) {
  std::vector<double> twice{1, 2, 2, 4}, b{1, 2};
  EXPECT_EQ(luSolve(twice, b, 2, {}), luSolveResult::singular);
  std::vector<double> zeroColumn(100 * 100, 0.0);
  for (size_t i = 0; i < 100; ++i) zeroColumn[i * 100 + i] = i == 60 ? 0.0 : 1.0;
  std::vector<double> c(100, 1.0);
  EXPECT_EQ(luSolve(zeroColumn, c, 100, {}), luSolveResult::singular) << "a zero column in the second block";

  // A stop asked after some rows of the first update ends the solve.
  System s(200);
  int asked = 0;
  EXPECT_EQ(luSolve(s.a, s.b, 200, [&asked] { return ++asked > 10; }), luSolveResult::stopped);
  EXPECT_EQ(asked, 11);
}

}  // namespace
