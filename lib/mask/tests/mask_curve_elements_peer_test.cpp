// Curve elements seen by klayout: one element of each kind, at the default
// and at adaptive settings, goes through the outline dump and
// scripts/mask_dump_gds.py (gdspy) into GDS-II. klayout reads every outline
// back with the area we compute (to the rounding on the 1 nm grid), and the
// merged area equals the plain one, so no outline crosses itself. Skipped
// without klayout or gdspy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>

#include "../../data/tests/temp_userdir.h"
#include "mask_peer_support.h"
#include "mask/curveelements.h"
#include "mask/mask.h"
#include "platform/angles.h"

using namespace masktest;

namespace {

constexpr double pi = std::numbers::pi;

// The value grows from 1 to 4 over t = 0..1 with a changing slope (6t), so it also tests widths
// that are not linear.
class Widening : public stdFunction {
 public:
  double value(double t) const override { return 1 + 3 * t * t; }
};

// A closed curve with a three-fold ripple.
class Trefoil : public btNoIO_Curve {
 public:
  Trefoil() : btNoIO_Curve(0, 1, 1e-14) {}
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override {
    // The radius stays between 20 and 40, so the curve never reaches the origin and does not cross
    // itself. At t = 0 it lies at (40, 0) and at t = 0.5 at (-20, 0), both on the x axis, about
    // which the ripple is symmetric. That is why fill can use the half from 0 to 0.5 on its own.
    const double a = 2 * pi * t, r = 30 + 10 * std::cos(3 * a);
    if (pos) *pos = {r * std::cos(a), r * std::sin(a)};
    derivatives(t, d1, d2, d3);
  }
};

refStdFunction widthOf(stdFunction* f) { return refStdFunction(f); }

// One element of each kind, each on its own layer, moved apart.
void fill(btMask& mask, const shapeSettings& base, std::map<int32_t, double>& areas,
          std::map<int32_t, double>& perimeters) {
  // Copies the base settings and changes only the layer, which later serves as the key that ties
  // klayout's figures to ours.
  auto settings = [&](int32_t layer) {
    shapeSettings s = base;
    s.layer = layer;
    return s;
  };
  ccVarArray<shapePoint> cubic;
  for (const shapePoint& p : {shapePoint{0, 0}, shapePoint{80, 0}, shapePoint{0, 50}, shapePoint{-10, -20}})
    cubic.append(p);
  btMaskElement* elements[] = {
      new btMaskBend(settings(1), 3, 40, -2.5, 0, 1),
      new btMaskC_BendFunTaper(settings(2), widthOf(new Widening), 0, 60, 0, 1),
      new btMaskCosBendFunTaper(settings(3), widthOf(new Widening), 150, 40, 0, 1),
      new btMaskSinBendFunTaper(settings(4), widthOf(new widthLinear(4, 1)), 150, -40, 0, 1),
      new btMaskFunTaper(settings(5), widthOf(new Widening), 100, 20, 0, 1),
      new btMaskPolynomFunTaper(settings(6), widthOf(new widthConstant(2)), cubic, 1, 0, 1),
      new btMaskEllipse(settings(7), 50, 20, 0, 1),
      new btMaskCurveBoundary(settings(8), ccRefPtr<btCurve>(new Trefoil), 0, 1),
      new btMaskCurveSymmetric(settings(9), ccRefPtr<btCurve>(new Trefoil), 0, 0.5),
  };
  double x = 0;
  for (btMaskElement* element : elements) {
    // Steps of 300 keep the elements apart, and the turn takes their edges off the axes, so that
    // rounding to the grid really matters. The area and the outline are taken after this move.
    element->applyTransform(afTranslateRotate(x, 7, 0.4));
    x += 300;
    mask.addElement(element);
    areas[element->layer()] = element->area();
    std::unique_ptr<shapeFixPolygon<ccNoObject>> outline(element->toPolygon());
    double length = 0;
    // The modulo adds the edge from the last point back to the first.
    for (uint32_t i = 0; i < outline->count(); ++i) {
      const shapePoint &a = (*outline)[i], &b = (*outline)[(i + 1) % outline->count()];
      length += std::hypot(b.x - a.x, b.y - a.y);
    }
    // The length becomes the tolerance of the area comparison. Rounding shifts the outline by less
    // than 1 nm, so the area changes by less than about perimeter times 1 nm. A length of 200 um,
    // for example, allows 200 * 1e3 + 1 = 200001 square nanometres.
    perimeters[element->layer()] = length;
  }
}

TEST(MaskCurveElementsPeer, KlayoutReadsTheOutlinesWithTheirAreasUncrossed) {
  if (!haveKlayout() || !haveGdspy()) GTEST_SKIP() << "klayout or gdspy is missing";
  shapeSettings adaptive;
  adaptive.flags = shapeSettings::byPath | shapeSettings::byAngle;
  adaptive.pathStep = 1e-3;
  adaptive.angleStep = lom::DegreesToRadians(0.5);
  const struct {
    const char* name;
    shapeSettings settings;
  } modes[] = {{"default", shapeSettings()}, {"adaptive", adaptive}};
  TempUserDir folder;
  const std::string script = folder.file("areas.py");
  // Prints one line per layer: number, polygon count, summed area and merged area. Merging counts
  // overlapping parts once, so an outline that crosses itself gives two different areas. The
  // variable infile is set by -rd on klayout's command line.
  std::ofstream(script) << "import pya\n"
                           "layout = pya.Layout()\nlayout.read(infile)\n"
                           "top = layout.top_cell()\n"
                           "for info in sorted(layout.layer_infos(), key=lambda i: i.layer):\n"
                           "    region = pya.Region(top.begin_shapes_rec(layout.layer(info)))\n"
                           "    plain = sum(p.area() for p in region.each())\n"
                           "    print(info.layer, region.count(), plain, region.merged().area())\n";
  for (const auto& mode : modes) {
    // Each mode starts with a new mask and empty maps, while the dump and the GDS-II file are
    // overwritten under the same names.
    btMask mask(16);
    std::map<int32_t, double> areas, perimeters;
    fill(mask, mode.settings, areas, perimeters);
    const std::string dump = folder.file("mask.txt"), gds = folder.file("mask.gds");
    std::ofstream(dump) << maskOutlineDump(mask);
    // The echo runs only if the script succeeds, so comparing the text also checks the exit
    // status.
    ASSERT_EQ(shell("/usr/bin/python3 " + sourceDir() + "/scripts/mask_dump_gds.py " + dump + " " + gds +
                    " >/dev/null 2>&1 && echo done"),
              "done\n")
        << mode.name;
    std::istringstream lines(shell("klayout -b -rd infile=" + gds + " -r " + script + " 2>/dev/null"));
    int32_t layer;
    long count;
    double plain, merged;
    size_t seen = 0;
    while (lines >> layer >> count >> plain >> merged) {
      ++seen;
      // Square nanometres; every point moved by at most half a nanometre.
      const double ours = areas[layer] * 1e6, slack = perimeters[layer] * 1e3 + 1;
      EXPECT_EQ(count, 1) << mode.name << " layer " << layer;
      EXPECT_NEAR(plain, ours, slack) << mode.name << " layer " << layer;
      EXPECT_NEAR(merged, plain, slack) << mode.name << " layer " << layer;
    }
    // If klayout fails or leaves out a layer, the loop above runs too few times or not at all and
    // checks nothing there. This count turns that into a failure.
    EXPECT_EQ(seen, areas.size()) << mode.name;
  }
}

}  // namespace
