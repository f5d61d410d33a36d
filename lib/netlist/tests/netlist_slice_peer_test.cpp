// The network's slice of turned and shifted rectangles against the crossings
// of the line with their corners' edges computed by numpy.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mask/crosssection.h"
#include "netlist_fixture.h"
#include "num/tests/python_peer.h"

namespace {

TEST(NetlistSlicePeer, CutCoordinatesAreWhereNumpyCrossesTheRectangles) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy");
  NetFixture f;
  mlCS_mask cs("Core", 5);
  cs.addLayerSettings(shapeSettings(1, 50), ccRefPtr<defMaterial>());
  // The fixed seed gives the same forty rectangles on every run with a given standard library.
  std::mt19937 random(6620);
  std::uniform_real_distribution<double> length(1, 20), width(0.2, 3), place(-15, 15), turn(-M_PI, M_PI);
  std::vector<double> L, W, X, Y, A;
  for (int i = 0; i < 40; ++i) {
    L.push_back(length(random)), W.push_back(width(random));
    X.push_back(place(random)), Y.push_back(place(random)), A.push_back(turn(random));
    int32_t number = 0;
    f.rect(number, &cs, L.back(), W.back());
    // Fixing "cin" puts the rectangle's local origin at (X, Y) with its length along angle A, the
    // same turn and shift the script applies to its corners. A component left unplaced would make
    // the slice fail.
    f.net.placePortAbsolute(number, f.cin, afTranslateRotate(X.back(), Y.back(), A.back()));
  }
  const double cut = 0.37;
  mlSliceRequest request;
  request.coordinate = cut;
  // x0 and x1 bound the cut along its own line. A corner lies at most 15 + 20 + 1.5 = 36.5 from
  // the origin in y, so no crossing is clipped.
  request.x0 = -100, request.x1 = 100, request.y0 = -10, request.y1 = 10;
  ASSERT_TRUE(f.net.slice(request));

  // An edge parallel to the cut is skipped, which avoids a division by zero; its neighbours supply
  // the crossings. np.unique sorts the values, as the comparison by index needs.
  const std::string script =
      "import numpy as np\n"
      "L,W,X,Y,A=[np.array(v) for v in (" + pythonList(L) + "," + pythonList(W) + "," + pythonList(X) + "," +
      pythonList(Y) + "," + pythonList(A) + ")]\n"
      "c=" + pythonList({cut}) + "[0]\nends=[-100.0,100.0]\n"
      "for l,w,x,y,a in zip(L,W,X,Y,A):\n"
      "  r=np.array([[np.cos(a),-np.sin(a)],[np.sin(a),np.cos(a)]])\n"
      "  p=(r@np.array([[0,l,l,0],[-w/2,-w/2,w/2,w/2]])).T+[x,y]\n"
      "  hits=[]\n"
      "  for i in range(4):\n"
      "    s,e=p[i],p[(i+1)%4]\n"
      "    if (s[0]-c)*(e[0]-c)<=0 and s[0]!=e[0]:\n"
      "      hits.append(s[1]+(c-s[0])*(e[1]-s[1])/(e[0]-s[0]))\n"
      "  if hits: ends+=[min(hits),max(hits)]\n"
      "print(' '.join(repr(float(v)) for v in np.unique(ends)))\n";
  const auto out = runPython(script);
  ASSERT_TRUE(out);
  std::istringstream numbers(*out);
  std::vector<double> want;
  for (double v; numbers >> v;) want.push_back(v);
  // Two values would be just the window's ends, with no rectangle cut.
  ASSERT_GT(want.size(), 2u);
  // Equal counts keep the loop's index within xs.
  ASSERT_EQ(request.xs.count(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(request.xs[static_cast<uint32_t>(i)], want[i], 1e-9) << i;
  // Each crossing of the one-part cross section is one shape.
  EXPECT_EQ(request.shapes.size() * 2 + 2, want.size());
}

}  // namespace
