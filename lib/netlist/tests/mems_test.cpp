// The MEMS structures through their definitions: drawn areas against the
// closed forms of teeth, beams and bases; curved teeth against annulus
// sectors; the moving pane against its bars less their crossings; the
// upper comb of a drive at the asked gap; folded springs whose mirrored
// sections line up; refusals, corrections and returned sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "element_units_fixture.h"
#include "netlist/curvepaths.h"
#include "platform/angles.h"

namespace {

struct CombCase {
  double tw, tl, p, n, a;
};

// Teeth n tw tl plus the base a wb; the base's centre line is the x axis.
TEST(Mems, CombAreasAndPorts) {
  const CombCase cases[] = {{2, 10, 6, 5, 4}, {2, 10, 2, 1, 0}, {1.5, 7, 4, 12, 3}, {3, 20, 5, 2, -3}};
  for (const CombCase& c : cases) {
    UnitsFixture f;
    auto* comb = dynamic_cast<netComb*>(f.place("Comb", {c.tw, c.tl, c.p, c.n, c.a}));
    const std::string at = "n " + std::to_string(c.n) + " a " + std::to_string(c.a);
    ASSERT_NE(comb, nullptr) << at << f.owner.text();
    const double a = std::max(c.a, 0.0), wb = (c.n - 1) * c.p + c.tw;
    EXPECT_DOUBLE_EQ(f.attribute("wBase"), wb) << at;
    EXPECT_NEAR(UnitsFixture::totalArea(f.drawn()), c.n * c.tw * c.tl + a * wb, 1e-9) << at;
    expectFrameAt(f.port(f.number, "rto"), wb - c.tw / 2, a / 2 + c.tl, M_PI / 2, 1e-12, at + " rto");
    expectFrameAt(f.port(f.number, "cbs"), wb / 2, -a / 2, -M_PI / 2, 1e-12, at + " cbs");
    expectFrameAt(f.port(f.number, "rbs"), wb, 0, 0, 1e-12, at + " rbs");
  }
  UnitsFixture f;
  f.place("Comb", {2, 10, 6, 5, -3});
  EXPECT_EQ(f.owner.count("Base height must be >= 0.0, adjusted to 0.0 "), 1);
}

// The lower comb's n teeth and the upper comb's n - 1, turned and centred
// over it with its tips g above the lower base.
TEST(Mems, CombDriveUpperTipsAtTheGap) {
  const double tw = 2, tl = 10, p = 8, aL = 4, aU = 6, g = 3;
  for (int n : {2, 5, 9}) {
    UnitsFixture f;
    ASSERT_NE(f.place("CombDrive", {tw, tl, p, double(n), g, aL, aU}), nullptr) << f.owner.text();
    EXPECT_DOUBLE_EQ(f.attribute("wBaseUp"), (n - 2) * p + tw);
    EXPECT_DOUBLE_EQ(f.attribute("wBaseDown"), (n - 1) * p + tw);
    const int32_t drive = f.number;
    const std::string at = "n " + std::to_string(n);
    // The upper comb's first tooth tip, facing down, half a pitch beside
    // the lower teeth.
    expectFrameAt(f.port(drive, "urto"), (2 * n - 3) * p / 2 + tw / 2, aL / 2 + g, -M_PI / 2, 1e-9, at + " urto");
    expectFrameAt(f.port(drive, "llto"), tw / 2, aL / 2 + tl, M_PI / 2, 1e-9, at + " llto");
    expectFrameAt(f.port(drive, "ucbs"), ((n - 1) * p + tw) / 2, aL / 2 + g + tl + aU, M_PI / 2, 1e-9, at);
    const double wbL = (n - 1) * p + tw, wbU = (n - 2) * p + tw;
    const auto polygons = f.drawn();
    EXPECT_NEAR(UnitsFixture::totalArea(polygons), (2 * n - 1) * tw * tl + aL * wbL + aU * wbU, 1e-9) << at;
    const UnitsFixture::Box box = UnitsFixture::bounds(polygons);
    EXPECT_NEAR(box.y1, aL / 2 + g + tl + aU, 1e-9) << at;
    EXPECT_NEAR(box.y0, -aL / 2, 1e-9) << at;
  }
}

// Every tooth of a curved comb is the annulus sector Ri + i p to
// Ri + i p + tw over the tooth angle; the base the sector of width wb over
// the base angle. The arcs are drawn as polygons: their area is a little
// less.
TEST(Mems, CurvedCombAgainstAnnulusSectors) {
  const double tw = 2, At = 30, p = 6, Ri = 50;
  for (double Ab : {45.0, 0.0}) {
    for (int n : {1, 5}) {
      UnitsFixture f;
      ASSERT_NE(f.place("CurvedComb", {tw, At, p, double(n), Ri, Ab}), nullptr) << f.owner.text();
      const double wb = (n - 1) * p + tw;
      EXPECT_DOUBLE_EQ(f.attribute("r0"), Ri);
      EXPECT_DOUBLE_EQ(f.attribute("r1"), (n - 1) * p + Ri + tw);
      double sectors = lom::DegreesToRadians(Ab) * (Ri + wb / 2) * wb;
      for (int i = 0; i < n; ++i) sectors += lom::DegreesToRadians(At) * (Ri + tw / 2 + i * p) * tw;
      const std::string at = "base " + std::to_string(Ab) + " n " + std::to_string(n);
      const auto polygons = f.drawn();
      EXPECT_NEAR(UnitsFixture::totalArea(polygons), sectors, 2e-3 * sectors) << at;
      // Everything lies in the annulus about "C".
      for (const DrawnPolygon& polygon : polygons)
        for (const shapePoint& q : polygon.points) {
          EXPECT_GE(std::hypot(q.x, q.y), Ri - 1e-9) << at;
          EXPECT_LE(std::hypot(q.x, q.y), Ri + wb + 1e-9) << at;
        }
      // The first tooth leaves the base's end at radius Ri, the last one
      // ends at the outer radius; one tooth makes "rto" "lto".
      const affineTransform lto = f.port(f.number, "lto"), rto = f.port(f.number, "rto");
      const double end = lom::DegreesToRadians(90 - Ab - At);
      EXPECT_NEAR(std::atan2(lto.ty, lto.tx), end, 1e-9) << at;
      EXPECT_NEAR(std::hypot(lto.tx, lto.ty), Ri + tw / 2, 1e-9) << at;
      EXPECT_NEAR(std::hypot(rto.tx, rto.ty), Ri + tw / 2 + (n - 1) * p, 1e-9) << at;
      expectFrameAt(f.port(f.number, "lbs"), Ri * std::cos(lom::DegreesToRadians(90 - Ab / 2)),
                    Ri * std::sin(lom::DegreesToRadians(90 - Ab / 2)), lom::DegreesToRadians(-90 - Ab / 2), 1e-9, at + " lbs");
    }
  }
}

// The drive's two combs interleave about one centre; their teeth and bases
// add up to the sectors of both.
TEST(Mems, CurvedCombDriveAreas) {
  const double tw = 2, At = 30, p = 6, n = 4, Ao = 25, Ri = 50, AL = 15, AR = 10;
  UnitsFixture f;
  ASSERT_NE(f.place("CurvedCombDrive", {tw, At, p, n, Ao, Ri, AL, AR}), nullptr) << f.owner.text();
  const auto sectors = [&](double angleBase, double inner, int teeth) {
    const double wb = (teeth - 1) * p + tw;
    double sum = lom::DegreesToRadians(angleBase) * (inner + wb / 2) * wb;
    for (int i = 0; i < teeth; ++i) sum += lom::DegreesToRadians(At) * (inner + tw / 2 + i * p) * tw;
    return sum;
  };
  const double expected = sectors(AL, Ri, 4) + sectors(AR, Ri + p / 2, 3);
  EXPECT_NEAR(UnitsFixture::totalArea(f.drawn()), expected, 2e-3 * expected);
  EXPECT_EQ(f.owner.text(), "");
  UnitsFixture g;
  ASSERT_NE(g.place("CurvedCombDrive", {tw, 30, p, n, 40, Ri, AL, AR}), nullptr);
  EXPECT_EQ(g.owner.count("Tooth overlap must be <= tooth angle, adjusted to tooth angle "), 1);
  EXPECT_DOUBLE_EQ(dynamic_cast<netCurvedCombDrive*>(g.net.componentAt(g.number))->thetaO, 30);
}

// Base blocks s hd and s hu and n beams sw sl; no block for a height of 0.
TEST(Mems, SpringAreas) {
  struct Case {
    double sw, sl, sp, n, hd, hu;
  };
  for (const Case& c : {Case{2, 20, 10, 4, 6, 4}, Case{2, 20, 10, 4, 0, 0}, Case{1, 5, 1, 7, 3, 0}}) {
    UnitsFixture f;
    ASSERT_NE(f.place("Spring", {c.sw, c.sl, c.sp, c.n, c.hd, c.hu}), nullptr) << f.owner.text();
    const double s = (c.n - 1) * c.sp + c.sw;
    EXPECT_NEAR(UnitsFixture::totalArea(f.drawn()), s * (c.hd + c.hu) + c.n * c.sw * c.sl, 1e-9);
    expectFrameAt(f.port(f.number, "ro0"), c.hd + c.sl + c.hu / 2, -s / 2, -M_PI / 2, 1e-12, "ro0");
    expectFrameAt(f.port(f.number, "co0"), c.hd + c.sl + c.hu, 0, 0, 1e-12, "co0");
  }
}

// N springs below each other; the mirrored ones line their blocks up with
// the first, so the whole stays within [0, c] across.
TEST(Mems, FoldedSpringSectionsLineUp) {
  const double sw = 2, sl = 20, sp = 10, n = 3, ts = 8, hd = 6, hu = 4;
  const double s = (n - 1) * sp + sw, c = hd + sl + hu;
  for (int N : {1, 2, 3, 4}) {
    UnitsFixture f;
    ASSERT_NE(f.place("FoldedSpring", {sw, sl, sp, n, ts, double(N), hd, hu}), nullptr) << f.owner.text();
    const auto polygons = f.drawn();
    const std::string at = "turns " + std::to_string(N);
    const UnitsFixture::Box box = UnitsFixture::bounds(polygons);
    EXPECT_NEAR(box.x0, 0, 1e-9) << at;
    EXPECT_NEAR(box.x1, c, 1e-9) << at;
    EXPECT_NEAR(box.y1, s / 2, 1e-9) << at;
    EXPECT_NEAR(box.y0, s / 2 - N * s - (N - 1) * ts, 1e-9) << at;
    double connectors = 0;
    for (int i = 1; i < N; ++i) connectors += ts * (i % 2 ? hu : hd);
    EXPECT_NEAR(UnitsFixture::totalArea(polygons), N * (s * (hd + hu) + n * sw * sl) + connectors, 1e-9) << at;
    // The last section's output block: on the right for an odd number of
    // sections (unmirrored), on the left for an even one.
    const affineTransform out = f.port(f.number, "co0");
    EXPECT_NEAR(out.tx, N % 2 ? c : 0, 1e-9) << at;
    EXPECT_NEAR(out.ty, -(N - 1) * (s + ts), 1e-9) << at;
  }
}

// Horizontal bars over the full length, vertical ones over the full width,
// spread between the overlaps: their union is the bars less their crossings.
TEST(Mems, MovePaneBarsAndTheirCrossings) {
  UnitsFixture f;
  auto* pane = dynamic_cast<netMovePane*>(f.place("MovePane", {40, 30, 2, 10, 2}));
  ASSERT_NE(pane, nullptr);
  const auto polygons = f.drawn();
  ASSERT_EQ(polygons.size(), 3u + 4u);
  const double centres[] = {-12, 0, 12};
  for (int k = 0; k < 3; ++k) {
    const UnitsFixture::Box bar = UnitsFixture::bounds({polygons[k]});
    EXPECT_NEAR((bar.y0 + bar.y1) / 2, centres[k], 1e-9);
  }
  const double lefts[] = {2, 2 + 34.0 / 3, 2 + 68.0 / 3, 36};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(UnitsFixture::bounds({polygons[3 + k]}).x0, lefts[k], 1e-9);
  // The openings: six inner holes of (34/3 - 2) x 10, the margins of 2 along
  // the long edges less the 4 vertical bars and along the short edges less
  // the 3 horizontal ones, their four corners counted once.
  const double openings = 6 * (34.0 / 3 - 2) * 10 + 2 * (80 - 16) + 2 * (60 - 12) - 4 * 4;
  const double crossings = 3 * 4 * 2 * 2;
  EXPECT_NEAR(UnitsFixture::totalArea(polygons) - crossings, 40 * 30 - openings, 1e-9);
}

// The pane's faults mended: the overlap counts corrected when the plate is
// sized, a bar pitch of 0 is refused, and the counts stay at least 1.
TEST(Mems, MovePaneRefusesPitchZeroAndSizesWithTheCorrectedOverlap) {
  UnitsFixture f;
  EXPECT_EQ(f.place("MovePane", {40, 30, 2, 0, 2}), nullptr);
  EXPECT_EQ(f.owner.count("Bar pitch must be > 0.0"), 1) << f.owner.text();
  auto* pane = dynamic_cast<netMovePane*>(f.place("MovePane", {5, 5, 2, 10, -4}));
  ASSERT_NE(pane, nullptr);
  EXPECT_DOUBLE_EQ(pane->B, 12) << "2 bars and a pitch with the overlap taken as 0";
  EXPECT_DOUBLE_EQ(pane->L, 12);
  EXPECT_DOUBLE_EQ(pane->ov, 0);
  EXPECT_EQ(f.owner.count("Overlap must be >= 0.0, adjusted to 0.0 "), 1);
  EXPECT_EQ(netMovePane::gaps(10, 0), 1);
  EXPECT_EQ(netMovePane::gaps(9.999999999, 10), 1);
  EXPECT_EQ(netMovePane::gaps(1e300, 1e-300), 10000);
  for (const DrawnPolygon& polygon : f.drawn())
    for (const shapePoint& q : polygon.points) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

// Counts past the maximum, non-finite and huge values are refused before
// anything is made of them.
TEST(Mems, CountsAndSizesAreBounded) {
  struct Case {
    const char* element;
    std::initializer_list<double> values;
    const char* message;
  };
  const Case cases[] = {
      {"Comb", {2, 10, 6, 10001, 4}, "Amount of teeth must be at most 10000"},
      {"Comb", {2, 10, 6, 1e300, 4}, "Values must lie within -1e9 and 1e9"},
      {"CombDrive", {2, 10, 8, 20000, 10, 4, 4}, "Amount of teeth must be at most 10000"},
      {"Spring", {2, 20, 10, 1e5, 6, 4}, "Amount of springs must be at most 10000"},
      {"FoldedSpring", {2, 20, 10, 4, 8, 1e6, 6, 4}, "Amount of turns must be at most 10000"},
      {"FoldedSpring", {2, 20, 10, 1000, 8, 1000, 6, 4}, "Amount of springs times turns must be at most 100000"},
      {"MovePane", {40, 30, 1e-9, 1e-9, 2}, "Amount of bars must be at most 10000"},
      {"Comb", {2e300, 10, 6, 5, 4}, "Values must lie within -1e9 and 1e9"},
      {"Comb", {NAN, 10, 6, 5, 4}, "Arguments must be finite numbers"},
      {"CurvedComb", {2, 30, 6, INFINITY, 50, 45}, "Arguments must be finite numbers"},
  };
  for (const Case& c : cases) {
    UnitsFixture f;
    EXPECT_EQ(f.place(c.element, c.values), nullptr) << c.element << " " << c.message;
    EXPECT_EQ(f.owner.count(c.message), 1) << c.element << ": " << f.owner.text();
  }
  UnitsFixture f;
  EXPECT_NE(f.place("Comb", {2, 10, 6, 10000, 4}), nullptr) << f.owner.text();
}

// A refused placement adds no attribute; the smoothers' acute radius.
TEST(Mems, ReturnedSizesOnlyForPlacedElements) {
  UnitsFixture f;
  EXPECT_EQ(f.place("CombDrive", {2, 10, 8, 1, 10, 4, 4}), nullptr);
  EXPECT_EQ(f.owner.count("Amount of teeth in lower comb must be > 1"), 1);
  EXPECT_TRUE(std::isnan(f.attribute("wBaseUp")));
  ASSERT_NE(f.place("CombDrive", {2, 10, 4, 2, 10, 4, 4}), nullptr) << "pitch twice the width";
  EXPECT_DOUBLE_EQ(f.attribute("wBaseUp"), 2);
  ASSERT_NE(f.place("DualBeamEndSmoother", {100, 30, 20}), nullptr) << "the acute radius left open";
  EXPECT_NEAR(f.attribute("AcuteRadius"), 100.0 / 3, 1e-12);
  std::vector<exprValue> dual = UnitsFixture::numbers({100, 30, 20, 12});
  ASSERT_NE(f.place("DualBeamEndSmoother", dual), nullptr);
  EXPECT_DOUBLE_EQ(f.attribute("AcuteRadius"), 12);
  // 0, the default the documentation shows, is taken (a sharp acute corner).
  ASSERT_NE(f.place("DualBeamEndSmoother", UnitsFixture::numbers({100, 30, 20, 0})), nullptr) << f.owner.text();
  EXPECT_DOUBLE_EQ(f.attribute("AcuteRadius"), 0);
  EXPECT_EQ(f.place("DualBeamEndSmoother", UnitsFixture::numbers({100, 30, 20, -1})), nullptr);
  EXPECT_EQ(f.owner.count("Radius Acute Corner must be >= 0.0"), 1);
  EXPECT_EQ(f.place("DualBeamEndSmoother", {100, 30, -1}), nullptr);
  EXPECT_EQ(f.owner.count("Beam width must be >= 0.0"), 1);
  EXPECT_EQ(f.place("BeamEndSmoother", {40, 90}), nullptr);
  EXPECT_NE(f.place("BeamEndSmoother", {40, 85}), nullptr);
  auto* fillet = dynamic_cast<netCornerPiece*>(f.net.componentAt(f.number));
  ASSERT_NE(fillet, nullptr);
  EXPECT_DOUBLE_EQ(fillet->W, 0) << "no beam width given";
  std::vector<exprValue> missing = {exprValue(), exprValue(15.0), exprValue()};
  EXPECT_EQ(f.place("BeamEndSmoother", missing), nullptr);
  EXPECT_EQ(f.owner.count("Only the beam width is optional"), 1);
}

}  // namespace
