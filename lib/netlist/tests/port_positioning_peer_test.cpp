// The far end of a chain of 1,000 offsets against the product of their
// transforms computed by numpy.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "num/tests/python_peer.h"
#include "port_positioning_chain.h"

namespace {

// Numpy multiplies each step's matrix on the right, so a step is measured in the frame where its
// predecessor ended, as in the joined chain.
TEST(PortPositioningPeer, ChainEndsWhereNumpySays) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy");
  NetFixture f;
  const OffsetChain chain(f, 1000, 4066);
  std::string script = "import numpy as np\nv=[";
  char item[96];
  for (const OffsetChain::Step& s : chain.steps) {
    // Seventeen significant digits carry each double to Python unchanged, so both sides start from
    // the same inputs; the trailing comma is legal in a Python list.
    std::snprintf(item, sizeof item, "(%.17g,%.17g,%.17g),", s.forward, s.sideward, s.degrees);
    script += item;
  }
  script +=
      "]\nm=np.eye(3)\n"
      "for p,q,d in v:\n"
      "  a=np.radians(d)\n"
      "  m=m@np.array([[np.cos(a),-np.sin(a),p],[np.sin(a),np.cos(a),q],[0,0,1]])\n"
      "print(' '.join(repr(float(x)) for x in m[:2].flatten()))\n";
  const auto out = runPython(script);
  ASSERT_TRUE(out);
  std::istringstream values(*out);
  double want[6];
  for (double& w : want) ASSERT_TRUE(values >> w);
  int32_t state = 0;
  const affineTransform far = f.frameOf(chain.numbers.back(), f.cout, state);
  ASSERT_EQ(state, mlNetwork::stateAbsolute);
  // Row by row, the order in which the script flattens the top two rows of its matrix.
  const double have[6] = {far.m00, far.m01, far.tx, far.m10, far.m11, far.ty};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(have[k], want[k], 1e-9 * (1 + std::abs(want[k]))) << k;
}

}  // namespace
