// Random transforms composed and inverted here and as 3x3 matrices in numpy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <utility>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "num/affine.h"
#include "python_peer.h"

namespace {

// Writes the transform as a numpy 3x3 array whose fixed last row 0,0,1 lets A@B carry the offsets
// along. Seventeen significant digits bring a double back unchanged, so numpy starts from the same
// coefficients.
std::string matrix(const affineTransform& t) {
  char text[512];
  std::snprintf(text, sizeof text, "np.array([[%.17g,%.17g,%.17g],[%.17g,%.17g,%.17g],[0,0,1]])", t.m00, t.m01,
                t.tx, t.m10, t.m11, t.ty);
  return text;
}

TEST(AffinePeer, ComposeAndInverseAgreeWithNumpy) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy");
  std::mt19937_64 random(60);
  std::uniform_real_distribution<double> coefficient(-3, 3);
  std::vector<affineTransform> a, b;
  std::string script = "import numpy as np\n";
  for (int i = 0; i < 40; ++i) {
    affineTransform s, t;
    for (double* c : {&s.m00, &s.m01, &s.tx, &s.m10, &s.m11, &s.ty}) *c = coefficient(random);
    for (double* c : {&t.m00, &t.m01, &t.tx, &t.m10, &t.m11, &t.ty}) *c = coefficient(random);
    a.push_back(s);
    b.push_back(t);
    // Two output lines per case: the product, then the inverse of A, flattened as m00 m01 tx m10
    // m11 ty. The reading loop and have[] depend on this order.
    script += "A=" + matrix(s) + "\nB=" + matrix(t) + "\nfor m in (A@B, np.linalg.inv(A)):\n" +
              "  print(' '.join(repr(float(v)) for v in m[:2].flatten()))\n";
  }
  const auto out = runPython(script);
  ASSERT_TRUE(out);
  std::istringstream lines(*out);
  for (size_t i = 0; i < a.size(); ++i) {
    // Both lines are read before the determinant can skip the case, or the next case would start
    // on this one's numbers.
    double composed[6], inverted[6];
    for (double& w : composed) ASSERT_TRUE(lines >> w);
    for (double& w : inverted) ASSERT_TRUE(lines >> w);
    const double det = a[i].m00 * a[i].m11 - a[i].m01 * a[i].m10;
    if (std::abs(det) < 1e-3) continue;  // badly conditioned: rounding differs too much to compare
    for (const auto& [got, want] : {std::pair{a[i].compose(b[i]), composed}, std::pair{a[i].inverse(), inverted}}) {
      const double have[6] = {got.m00, got.m01, got.tx, got.m10, got.m11, got.ty};
      // Nearly absolute for small values, relative for large ones: a wanted 500 allows about 5e-7.
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(have[k], want[k], 1e-9 * (1 + std::abs(want[k]))) << i << " " << k;
    }
  }
}

}  // namespace
