// Curves along components (single elements and series), their value
// ranges, the components bounded by a curve and its mirror image, the cut of
// a component across its cross section and the network's slice with and
// without grid requests.
#include <gtest/gtest.h>

#include <cmath>

#include "data/txtreadyoutputs.h"
#include "div/exprdebugger.h"
#include "mask/crosssection.h"
#include "mask/curveelements.h"
#include "netlist_fixture.h"
#include "num/curves.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A component of n bends of radius R through angle A, each placed at the
// end of the one before it.
class BendComponent : public netObj_Ci2Co {
 public:
  BendComponent(const mlCS_Def* cs, const mlElmDef* def, double radius, double angle, int count)
      : netObj_Ci2Co(cs, def), R(radius), A(angle), n(count) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& s) override {
    if (fail) return false;
    affineTransform at;
    for (int i = 0; i < n; ++i) {
      list.append(maskElementRef(new btMaskBend(s, 1.0, R, A, 0, 1), at));
      at = at.compose(end());
    }
    return true;
  }
  affineTransform end() const { return afTranslateRotate(R * std::sin(A), R * (1 - std::cos(A)), A); }
  affineTransform portTransform(uint32_t code) override {
    if (code != mlPortCode("cout")) return affineTransform();
    affineTransform at;
    for (int i = 0; i < n; ++i) at = at.compose(end());
    return at;
  }
  refStdFunction widthProfile() const override { return mlConstantWidthOne(); }
  double R, A;
  int n;
  bool fail = false;
};

// The curve (4t, sin(pi t)): a hump from (0, 0) to (4, 0).
class HumpCurve : public btNoIO_Curve {
 public:
  HumpCurve() : btNoIO_Curve(0, 1, 1e-14) {}
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override {
    if (pos) *pos = {4 * t, std::sin(kPi * t)};
    if (d1) *d1 = {4, kPi * std::cos(kPi * t)};
    if (d2) *d2 = {0, -kPi * kPi * std::sin(kPi * t)};
    if (d3) *d3 = {0, -kPi * kPi * kPi * std::cos(kPi * t)};
  }
};

class HumpComponent : public netSymmetricCurveBase {
 public:
  HumpComponent(const mlCS_Def* cs, const mlElmDef* def)
      : netSymmetricCurveBase(cs, def, ccRefPtr<btCurve>(new HumpCurve)) {}
  affineTransform portTransform(uint32_t code) override {
    if (code == mlPortCode("cout")) return afTranslation(4, 0);
    return sidePortTransform(code);
  }
  refStdFunction widthProfile() const override { return mlConstantWidthOne(); }
};

// A material of constant index n under its own name (the built-in air's kind).
ccRefPtr<defMaterial> constantIndex(const char* name, double n) {
  auto* material = new mat_Air;
  material->name = name;
  material->setIndex(matComplex(n, 0));
  return ccRefPtr<defMaterial>(material);
}

void expectFrame(const affineTransform& f, double x, double y, double angle) {
  const shapePoint origin = f.map(0, 0), axis = f.map(1, 0);
  EXPECT_NEAR(origin.x, x, 1e-12);
  EXPECT_NEAR(origin.y, y, 1e-12);
  EXPECT_NEAR(std::atan2(axis.y - origin.y, axis.x - origin.x), angle, 1e-12);
}

shapePoint at(btCurve& curve, double t) {
  shapePoint p;
  curve.evaluate(t, &p, nullptr, nullptr, nullptr);
  return p;
}

struct SliceFixture : NetFixture {
  mlCS_mask cs{"Rib", 7};
  ccRefPtr<defMaterial> core = constantIndex("Core", 3.2), clad = constantIndex("Clad", 1.45);
  SliceFixture() {
    cs.addLayerSettings(shapeSettings(1, 50), core);
    cs.addLayerSettings(shapeSettings(2, 50), clad);
  }
  // A rectangle of length L and width W with its input fixed at frame f.
  int32_t fixedRect(double L, double W, const affineTransform& f, const mlCS_Def* section = nullptr) {
    int32_t number = 0;
    rect(number, section ? section : &cs, L, W);
    net.placePortAbsolute(number, cin, f);
    return number;
  }
  mlSliceRequest window(double x, double x0, double y0, double x1, double y1) {
    mlSliceRequest request;
    request.coordinate = x;
    request.x0 = x0, request.y0 = y0, request.x1 = x1, request.y1 = y1;
    return request;
  }
};

// A debugger whose stop request the test sets; it records the console names.
struct StopHost : exprDebugger_Interface {
  bool attach(exprTraceSource*) override { return false; }
  void detach(exprTraceSource*) override {}
  void bind(ccVarStack<int32_t>*, int32_t*) override {}
  bool positionReached(uint32_t, const char*, int32_t, int32_t) override { return false; }
  bool instructionReached(int32_t, const exprInst&) override { return false; }
  int attachConsole(dbgOutput*, const char* name) override {
    consoles += name;
    return 1;
  }
  void detachConsole(dbgOutput*) override {}
  txtOutput* output() override { return nullptr; }
  exprProgress_Interface* progress() override { return nullptr; }
  bool stopRequested() const override { return stop; }
  bool stop = false;
  std::string consoles;
};

std::vector<double> values(const ccVarArray<double>& list) { return std::vector<double>(list.begin(), list.end()); }

}  // namespace

// ---- curves --------------------------------------------------------------------------------------

TEST(NetlistCurves, OneElementGivesItsWidthCurveAndSeveralASeries) {
  NetFixture f;
  auto* one = new BendComponent(nullptr, &f.rectDef, 10, kPi / 2, 1);
  const int32_t a = f.net.addComponent(0, one);
  ccRefPtr<btCurve> centre = one->makeCurve(0, &f.net, a);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(at(*centre, 1).x, 10, 1e-12);
  EXPECT_NEAR(at(*centre, 1).y, 10, 1e-12);
  // The left edge (+1) of a bend to the left, 1 wide, runs inside: radius 9.5.
  ccRefPtr<btCurve> left = one->makeCurve(1, &f.net, a);
  ASSERT_TRUE(left);
  EXPECT_NEAR(at(*left, 1).x, 9.5, 1e-9);

  auto* two = new BendComponent(nullptr, &f.rectDef, 10, kPi / 2, 2);
  const int32_t b = f.net.addComponent(0, two);
  ccRefPtr<btCurve> series = two->makeCurve(0, &f.net, b);
  ASSERT_TRUE(series);
  EXPECT_NE(dynamic_cast<btCurveSeries*>(series.get()), nullptr);
  // Halfway is the first bend's end, the end the second bend's end placed
  // at the first's: a half circle to (0, 20).
  EXPECT_NEAR(at(*series, 0.5).x, 10, 1e-12);
  EXPECT_NEAR(at(*series, 0.5).y, 10, 1e-12);
  EXPECT_NEAR(at(*series, 1).x, 0, 1e-12);
  EXPECT_NEAR(at(*series, 1).y, 20, 1e-12);
  EXPECT_NEAR(at(*series, 0.25).x, 10 * std::sin(kPi / 4), 1e-12);
}

TEST(NetlistCurves, UnconnectedComponentGetsFloatingEndsAndFailedGenerationWarns) {
  NetFixture f;
  auto* bend = new BendComponent(nullptr, &f.rectDef, 5, kPi / 3, 1);
  bend->sourcePosition = 12;
  const int32_t n = f.net.addComponent(0, bend);
  EXPECT_TRUE(bend->makeCurve(0, &f.net, n));
  int32_t state = 0;
  f.net.nodeTransform(f.net.setPort(n, f.cin, false, false), state);
  EXPECT_EQ(state, mlNetwork::stateFloating);
  EXPECT_EQ(f.owner.count("A valid curve"), 0);

  bend->fail = true;
  EXPECT_FALSE(bend->makeCurve(0, &f.net, n));
  EXPECT_NE(f.owner.text().find(" == err @ 0 : A valid curve could not be created for component 1 == line 12\n"),
            std::string::npos);
  // Without a network the failure is silent; a component that draws
  // nothing has no curve and no warning.
  f.owner.mark();
  EXPECT_FALSE(bend->makeCurve(0, nullptr, n));
  const int32_t offset = f.offset(1, 2, 0);
  EXPECT_FALSE(f.net.componentAt(offset)->makeCurve(0, &f.net, offset));
  EXPECT_EQ(f.owner.recent(), "");
}

TEST(NetlistCurves, RangesOfDirectionsAndIndices) {
  SliceFixture f;
  auto* bend = new BendComponent(&f.cs, &f.rectDef, 10, kPi / 2, 1);
  f.net.addComponent(0, bend);
  double lo = 0, hi = 0;
  matComplex nLo, nHi;
  bend->ranges(lo, hi, nLo, nHi);
  EXPECT_NEAR(lo, 0, 1e-9);  // the width curves' directions are numerical
  EXPECT_NEAR(hi, kPi / 2, 1e-9);
  EXPECT_DOUBLE_EQ(nLo.real(), 1.45);
  EXPECT_DOUBLE_EQ(nHi.real(), 3.2);
  // Whatever its cross section, a component is made of the built-in air.
  EXPECT_STREQ(bend->material().name.c_str(), "_bt_Air");
  EXPECT_DOUBLE_EQ(bend->material().index(1.55).real(), 1.0);

  // No curve and indices outside [1, 4): both ranges stay at their starts.
  mlCS_mask odd("Odd", 3);
  odd.addLayerSettings(shapeSettings(1, 50), constantIndex("Metal", 0.5));
  odd.addLayerSettings(shapeSettings(2, 50), constantIndex("Ge", 4.0));
  int32_t number = 0;
  RectComponent* box = f.rect(number, &odd, 4, 1);
  box->ranges(lo, hi, nLo, nHi);
  EXPECT_EQ(lo, 1e100);
  EXPECT_EQ(hi, -1e100);
  EXPECT_EQ(nLo.real(), 1e100);
  EXPECT_EQ(nHi.real(), -1e100);
}

// ---- components bounded by a curve and its mirror image -------------------------------------

TEST(NetlistCurves, SymmetricCurveFramesCurveAndGeometry) {
  SliceFixture f;
  auto* hump = new HumpComponent(&f.cs, &f.rectDef);
  const int32_t n = f.net.addComponent(0, hump);
  const double a45 = std::atan2(kPi * std::cos(kPi / 4), 4);
  struct Case {
    double a, b, x, y, angle;
  };
  const Case cases[] = {
      {0, 0, 0, 0, std::atan2(kPi, 4)},            // the start along the curve
      {1, 0, 4, 0, std::atan2(-kPi, 4)},           // the end
      {0.5, 0, 2, 0, 0},                           // halfway between the two
      {0.3, 1, 2, 1, kPi / 2},                     // the top, turned left
      {0.3, -1, 2, -1, -kPi / 2},                  // its mirror, turned right
      {0, 0.5, 1, std::sin(kPi / 4), a45 + kPi / 2},
      {1, -0.5, 3, -std::sin(kPi / 4), a45 - kPi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "a " << c.a << " b " << c.b);
    expectFrame(hump->frameBetween(c.a, c.b), c.x, c.y, c.angle);
  }
  expectFrame(hump->transformAt(0.5, 1), 2, 1, kPi / 2);
  expectFrame(hump->portToPort(f.cin, mlPortCode("ccen")), 2, 0, 0);
  EXPECT_EQ(hump->makeCurve(-1, nullptr, n).get(), hump->curve.get());
  EXPECT_EQ(hump->makeCurve(0.7, &f.net, n).get(), hump->curve.get());

  f.net.placePortAbsolute(n, f.cin, afTranslation(10, 0));
  btMask mask(4);
  f.net.expandToMask(mask, genGds, false, 0, nullptr);
  txtStringOutput saved(1024);
  mask.save(saved);
  const std::string text = saved.text();
  size_t count = 0;
  for (size_t p = text.find("CurveSymmetric"); p != std::string::npos; p = text.find("CurveSymmetric", p + 1)) ++count;
  EXPECT_EQ(count, 2u);  // one per cross-section part
  shapePoint low, high;
  mask.getBounds(&low, &high);
  EXPECT_NEAR(low.x, 10, 1e-9);
  EXPECT_NEAR(high.x, 14, 1e-9);
  EXPECT_NEAR(high.y, 1, 1e-3);
  EXPECT_NEAR(low.y, -1, 1e-3);
}

// ---- the cut across the cross section ----------------------------------------------------------

TEST(NetlistSlice, ComponentCutGivesOneRectanglePerPartAndCrossing) {
  SliceFixture f;
  const int32_t n = f.fixedRect(10, 2, afTranslateRotate(0, 0, kPi / 2));
  mlSliceShapes shapes;
  mlNetlistObj* c = f.net.componentAt(n);
  // The rectangle runs up the y axis from 0 to 10, 2 wide; the request's
  // transform lifts it by 2.
  ASSERT_TRUE(c->sliceCrossSection(shapes, 0.5, -100, -1, 100, 1, n, &f.net, afTranslation(0, 2)));
  ASSERT_EQ(shapes.size(), 2u);
  const defMaterial* expected[] = {f.core.get(), f.clad.get()};
  for (size_t i = 0; i < shapes.size(); ++i) {
    double x0, y0, x1, y1;
    shapes[i]->getBounds(x0, y0, x1, y1);
    EXPECT_NEAR(x0, 2, 1e-12);
    EXPECT_NEAR(x1, 12, 1e-12);
    EXPECT_NEAR(y0, -1.5, 1e-12);
    EXPECT_NEAR(y1, 1.5, 1e-12);
    EXPECT_EQ(shapes[i]->payload.material.get(), expected[i]);
    EXPECT_STREQ(shapes[i]->payload.material.name.c_str(), expected[i]->name.c_str());
  }
  // A cut that misses the rectangle gives nothing, but the cut worked.
  shapes.clear();
  EXPECT_TRUE(c->sliceCrossSection(shapes, 5, -100, -1, 100, 1, n, &f.net, affineTransform()));
  EXPECT_TRUE(shapes.empty());
  // The cut's ends bound the slice: a cut along the same line that ends
  // before the rectangle gives nothing, one that ends inside it a part.
  EXPECT_TRUE(c->sliceCrossSection(shapes, 0.5, -700, -1, -600, 1, n, &f.net, afTranslation(0, 2)));
  EXPECT_TRUE(shapes.empty());
  ASSERT_TRUE(c->sliceCrossSection(shapes, 0.5, 5, -1, 100, 1, n, &f.net, afTranslation(0, 2)));
  ASSERT_EQ(shapes.size(), 2u);
  double x0, y0, x1, y1;
  shapes[0]->getBounds(x0, y0, x1, y1);
  EXPECT_NEAR(x0, 5, 1e-12);
  EXPECT_NEAR(x1, 12, 1e-12);
}

TEST(NetlistSlice, UnconnectedComponentReportsAndComponentsWithoutCutGiveNothing) {
  SliceFixture f;
  int32_t n = 0;
  f.rect(n, &f.cs, 4, 1, 9);
  f.offset(1, 0, 0);
  mlSliceRequest request = f.window(1, -5, -5, 5, 5);
  EXPECT_FALSE(f.net.slice(request));
  EXPECT_NE(f.owner.text().find(" == err @ 90 : Unconnected element found == line 9\n"), std::string::npos);
  EXPECT_TRUE(request.xs.isEmpty());
}

TEST(NetlistSlice, BreakPointsInsideTheWindowOnceEach) {
  SliceFixture f;
  f.fixedRect(10, 2, affineTransform());
  f.fixedRect(10, 4, afTranslation(0, 1e-14));
  f.fixedRect(10, 2, afTranslation(0, 30));  // beyond the end of the cut: not sliced
  mlSliceRequest request = f.window(5, -4, -10, 4, 10);
  ASSERT_TRUE(f.net.slice(request));
  EXPECT_EQ(request.shapes.size(), 4u);
  // The cut shapes run along x from -1 (or -2) over 2 (or 4), 3 wide.
  const std::vector<double> xs = values(request.xs);
  ASSERT_EQ(xs.size(), 6u);
  EXPECT_DOUBLE_EQ(xs[0], -4);
  EXPECT_NEAR(xs[1], -2, 1e-13);
  EXPECT_NEAR(xs[2], -1, 1e-13);
  EXPECT_NEAR(xs[3], 1, 1e-13);
  EXPECT_NEAR(xs[4], 2, 1e-13);
  EXPECT_DOUBLE_EQ(xs[5], 4);
  EXPECT_EQ(values(request.ys), (std::vector<double>{-10, -1.5, 1.5, 10}));
}

TEST(NetlistSlice, GridRequestsReplaceTheBreakPoints) {
  SliceFixture f;
  f.fixedRect(10, 2, affineTransform());
  GridSetup uniform{0, 9, 0, {}}, none{2, 9, 0, {}};
  mlSliceRequest request = f.window(5, -4, -10, 4, 10);
  request.gridX = &uniform;
  request.gridY = &none;
  ASSERT_TRUE(f.net.slice(request));
  ASSERT_TRUE(uniform.grid);
  ccVarArray<double> breaks(4);
  for (double v : {-4.0, -1.0, 1.0, 4.0}) breaks.append(v);
  ccRefPtr<GridSpec> direct(makeGrid(uniform, breaks));
  ASSERT_EQ(request.xs.count(), static_cast<uint32_t>(direct->count()));
  EXPECT_EQ(request.xs.count(), 9u);
  for (int32_t i = 0; i < direct->count(); ++i) EXPECT_DOUBLE_EQ(request.xs[static_cast<uint32_t>(i)], direct->at(i));
  // A kind that makes no grid leaves the break points.
  EXPECT_FALSE(none.grid);
  EXPECT_EQ(values(request.ys), (std::vector<double>{-10, -1.5, 1.5, 10}));
}

TEST(NetlistSlice, PlainCrossSectionOrEmptyNetworkGivesNoSlice) {
  SliceFixture f;
  mlCS_Def plain("Plain", 4);
  f.fixedRect(10, 2, affineTransform(), &plain);
  mlSliceRequest request = f.window(5, -4, -10, 4, 10);
  EXPECT_FALSE(f.net.slice(request));
  mlNetwork empty(&f.owner);
  EXPECT_FALSE(empty.slice(request));
}

TEST(NetlistSlice, StopRequestOfTheDebuggerEndsTheComponentLoop) {
  SliceFixture f;
  f.fixedRect(10, 2, affineTransform());
  StopHost host;
  mlSliceRequest request = f.window(5, -4, -10, 4, 10);
  request.host = &host;
  EXPECT_TRUE(f.net.slice(request));
  EXPECT_EQ(host.consoles, "Network-sim");
  host.stop = true;
  mlSliceRequest stopped = f.window(5, -4, -10, 4, 10);
  stopped.host = &host;
  EXPECT_FALSE(f.net.slice(stopped));
  EXPECT_TRUE(stopped.shapes.empty());
}
