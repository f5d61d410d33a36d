// What scripts draw, read from the mask their network expands into: copies
// of curves after their source was rebuilt, placements at the limits of
// their arguments (every outline simple, finite and with area, or the
// placement refused with the element's message), outlines without repeated
// points, wires of short segments and the warning of a curve held to the
// sampling limit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "expr/parser.h"
#include "mask/mask.h"
#include "netlist/scriptrunner.h"
#include "num/shapepolygon.h"
#include "num/planegeometry.h"
#include "platform/angles.h"

namespace {

using Outline = std::vector<shapePoint>;

struct ScriptMask {
  txtStringOutput out{1 << 16};
  mlScriptRunner runner{ccRefOutput(&out), 64};
  btMask mask{16};
  ScriptMask() {
    exInstallParser();
    runner.errorSink = ccRefOutput(&out);
  }
  bool run(const std::string& text) {
    if (!runner.compile(text.c_str(), false)) return false;
    exprValue result;
    return runner.execute(nullptr, 256, &result) == 1;
  }
  // Expands the network (as the editor's hand-over does) and answers the
  // outlines of the mask's geometry.
  std::vector<Outline> outlines() {
    runner.net().expandToMask(mask, 2, false, 0, nullptr);
    std::vector<Outline> all;
    for (auto* node = mask.tree().first(); node; node = node->next) {
      btMaskElement* element = node->value.get();
      if (!element || element->kind() != 0) continue;
      std::unique_ptr<shapeFixPolygon<ccNoObject>> polygon(element->toPolygon());
      all.emplace_back(polygon->begin(), polygon->end());
    }
    return all;
  }
  std::string text() const { return out.text(); }
};

double cross(const shapePoint& o, const shapePoint& a, const shapePoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double area(const Outline& p) {
  double sum = 0;
  for (size_t i = 0; i < p.size(); ++i) sum += cross({0, 0}, p[i], p[(i + 1) % p.size()]);
  return std::fabs(sum / 2);
}

bool finite(const Outline& p) {
  for (const shapePoint& q : p)
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
  return true;
}

// A simple outline: no repeated point, no two edges that cross or touch but
// at the point they share, no edge that folds back onto the one before it.
std::string simplicityFault(const Outline& p) {
  const size_t n = p.size();
  if (n < 3) return "fewer than 3 points";
  for (size_t i = 0; i < n; ++i) {
    const shapePoint &a = p[i], &b = p[(i + 1) % n];
    if (a == b) return "point " + std::to_string(i) + " repeated";
    const shapePoint& c = p[(i + 2) % n];
    if (cross(a, b, c) == 0 && (c.x - b.x) * (b.x - a.x) + (c.y - b.y) * (b.y - a.y) < 0)
      return "edge " + std::to_string(i + 1) + " folds back";
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // the closing edge shares point 0
      if (segmentsCross(a, b, p[j], p[(j + 1) % n])) return "edges " + std::to_string(i) + " and " + std::to_string(j) + " meet";
    }
  }
  return "";
}

void expectDrawnRight(const std::vector<Outline>& outlines, const std::string& what) {
  EXPECT_FALSE(outlines.empty()) << what << ": nothing drawn";
  for (size_t k = 0; k < outlines.size(); ++k) {
    const Outline& p = outlines[k];
    ASSERT_TRUE(finite(p)) << what << ", outline " << k;
    EXPECT_GT(area(p), 1e-9) << what << ", outline " << k;
    EXPECT_EQ(simplicityFault(p), "") << what << ", outline " << k << " of " << p.size() << " points";
  }
}

// A copy of a curve at a width location other than 0 used to point at the
// width profiles of the source's elements, which the next expansion
// rebuilt and freed (the sanitizer build shows the read). The copy now
// keeps them, and ends where its source ends.
TEST(ScriptGeometry, CopiesOfEdgeCurvesOutliveTheRebuildOfTheirSource) {
  const char* sources[] = {"ml::SB_Bend(cin -> [0, 0] : 2, 100, 10, 15)", "ml::BendS(cin -> [0, 0] : 2, 50, 30)",
                           "ml::Ellipse(C -> [0, 0] : 20, 10)", "ml::Circle(C -> [0, 0] : 15)",
                           "ml::BendPolar(cin -> [0, 0] : wlin(2, 4), 40, 90)"};
  for (const char* source : sources) {
    for (double location : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
      const std::string where = std::string(source) + " at " + std::to_string(location);
      ScriptMask s;
      const std::string at = std::to_string(location), other = location > -1 ? "-1" : "1";
      ASSERT_TRUE(s.run("var s = " + std::string(source) + ";\n" +
                        "var c = ml::CopyCenterPath(Ref -> [0, 300] : s, wfix(1), " + at + ");\n" +
                        "var u = ml::CopyCurveUpDown(cin -> [300, 0] : s, " + at + ", s, " + other + ");\n"))
          << where << s.text();
      mlNetlistObj* copy = s.runner.net().componentAt(2);
      mlNetlistObj* original = s.runner.net().componentAt(1);
      ASSERT_NE(copy, nullptr) << where << s.text();
      for (int round = 0; round < 2; ++round) expectDrawnRight(s.outlines(), where);
      // The source was rebuilt twice: the copy's curve still ends where the source's does.
      const ccRefPtr<btCurve> copied = copy->makeCurve(0, &s.runner.net(), 2);
      const ccRefPtr<btCurve> own = original->makeCurve(location, &s.runner.net(), 1);
      ASSERT_TRUE(copied && own) << where;
      for (double t : {0.0, 0.5, 1.0}) {
        shapePoint p, q;
        copied->evaluate(t, &p, nullptr, nullptr, nullptr);
        own->evaluate(t, &q, nullptr, nullptr, nullptr);
        EXPECT_NEAR(p.x, q.x, 1e-9) << where << " t " << t;
        EXPECT_NEAR(p.y, q.y, 1e-9) << where << " t " << t;
      }
    }
  }
}

// A copy of a three-member series (two bends and a straight) at t = 1 gave
// the start of the last member: (86, 25) instead of (136, 35), and an
// outline that folded back over the path.
TEST(ScriptGeometry, CopyOfABendSeriesEndsAtTheSeriesEnd) {
  ScriptMask s;
  ASSERT_TRUE(s.run("var s = ml::SB_Bend(cin -> [0, 0] : 2, 100, 10, 15);\n"
                    "var c = ml::CopyCenterPath(Ref -> [0, 0] : s, wfix(1));\n"))
      << s.text();
  const ccRefPtr<btCurve> copied = s.runner.net().componentAt(2)->makeCurve(0, &s.runner.net(), 2);
  ASSERT_TRUE(copied);
  shapePoint end;
  copied->evaluate(1, &end, nullptr, nullptr, nullptr);
  EXPECT_NEAR(end.x, 136, 1e-9);
  EXPECT_NEAR(end.y, 35, 1e-9);
  expectDrawnRight(s.outlines(), "copy of SB_Bend");
}

struct LimitCase {
  const char* name;
  const char* placement;
  const char* refusal;  // null: placed
  bool nothing = false;   // placed, and nothing of it reaches the mask
};

// Placements at the limits of their arguments: refused with the element's
// own message, or drawn with simple, finite outlines that enclose area.
// Pieces of no length (risers of height 0, S-bends without offset) are left
// out.
TEST(ScriptGeometry, PlacementsAtTheirArgumentLimits) {
  const char* const kTooFlat = "Angle is too close to 90 degrees: the fillet would have no area";
  const LimitCase cases[] = {
      {"meander radius 0", "ml::Meander(cin -> [0, 0] : 10, 100, 0, 4, 50, 0, 80, 0)", "Radius must be > 0"},
      {"meander radius 6", "ml::Meander(cin -> [0, 0] : 10, 100, 6, 4, 50, 0, 80, 0)", nullptr},
      {"meander height 0", "ml::Meander(cin -> [0, 0] : 10, 0, 20, 4, 50, 0, 80, 0)", nullptr},
      {"meander offsets +-1", "ml::Meander(cin -> [0, 0] : 10, 100, 20, 3, 0, 1, 0, -1)", nullptr},
      {"meander offsets -+1", "ml::Meander(cin -> [0, 0] : 10, 100, 20, 2, 0, -1, 0, 1)", nullptr},
      {"spiral inner radius 0", "ml::SpiralSegment(cin -> [0, 0] : 0, 2, 5, 3, CW)", "Inner radius must be > 0"},
      {"spiral inner radius 2", "ml::SpiralSegment(cin -> [0, 0] : 2, 2, 5, 3, CW)", nullptr},
      {"slice end -0.1", "ml::EllipseSliced(cin -> [0, 0] : 10, 5, 0, -0.1)", "Timeline is too small"},
      {"slice empty", "ml::EllipseSliced(cin -> [0, 0] : 10, 5, 0.5, 0.5)", nullptr, true},
      {"slice radius 0", "ml::EllipseSliced(cin -> [0, 0] : 0, 5, 0, 1)", nullptr, true},
      {"slice radius (X) 0", "ml::EllipseSliced(cin -> [0, 0] : 10, 0, 0, 1)", nullptr, true},
      {"slice radius -1", "ml::EllipseSliced(cin -> [0, 0] : -1, 5, 0, 1)", "Radius (Z axis) is too small"},
      {"slice whole", "ml::EllipseSliced(cin -> [0, 0] : 10, 5, 0, 1)", nullptr},
      {"slice part", "ml::EllipseSliced(cin -> [0, 0] : 10, 5, 0.2, 0.9)", nullptr},
      {"pane bar width 0", "ml::MovePane(cin -> [0, 0] : 40, 30, 0, 10, 2)", "Bar width must be > 0.0"},
      {"pane", "ml::MovePane(cin -> [0, 0] : 40, 30, 2, 10, 2)", nullptr},
      {"coupler without input offset", "ml::DirectionalCoupler(ci0 -> [0, 0] : 5, 5, 10, 100, 100, 500, 5)",
       nullptr},
      {"coupler without any offset", "ml::DirectionalCoupler(ci0 -> [0, 0] : 5, 5, 10, 10, 100, 500, 5)", nullptr},
      {"S-bend without offset", "ml::BendS(cin -> [0, 0] : 2, 50, 0)", nullptr, true},
      {"S-bend with a straight but no offset", "ml::SB_Bend(cin -> [0, 0] : 2, 100, 0, 0)", nullptr},
      // Near 90 degrees the fillet thins to nothing: 0.015 nm at 89.9 and radius 40.
      {"smoother 89.9", "ml::BeamEndSmoother(C -> [0, 0] : 40, 89.9)", kTooFlat},
      {"smoother 89.999", "ml::BeamEndSmoother(C -> [0, 0] : 40, 89.999, 5)", kTooFlat},
      {"smoother 85", "ml::BeamEndSmoother(C -> [0, 0] : 40, 85)", nullptr},
      {"smoother -89.9", "ml::BeamEndSmoother(C -> [0, 0] : 40, -89.9)", nullptr},
      {"smoother -89.999", "ml::BeamEndSmoother(C -> [0, 0] : 40, -89.999, 5)", nullptr},
      {"dual -89.9", "ml::DualBeamEndSmoother(C -> [0, 0] : 40, -89.9, 20)", kTooFlat},
      {"dual 85", "ml::DualBeamEndSmoother(C -> [0, 0] : 40, 85, 20)", nullptr},
      {"smoother 0", "ml::BeamEndSmoother(C -> [0, 0] : 40, 0, 5)", nullptr},
      {"smoother 60", "ml::BeamEndSmoother(C -> [0, 0] : 40, 60, 10)", nullptr},
      // An acute radius of 0 (the default its documentation shows) leaves that corner sharp.
      {"dual acute radius 0", "ml::DualBeamEndSmoother(C -> [0, 0] : 100, 30, 20, 0)", nullptr},
      {"dual acute radius -1", "ml::DualBeamEndSmoother(C -> [0, 0] : 100, 30, 20, -1)",
       "Radius Acute Corner must be >= 0.0"},
      {"dual", "ml::DualBeamEndSmoother(C -> [0, 0] : 100, 30, 20)", nullptr},
      {"wire with a repeated point", "ml::Wire(cin -> [0, 0] : wfix(2), {[0, 0], [10, 0], [10, 0], [10, 10]})",
       nullptr},
      {"wire of one point", "ml::Wire(cin -> [0, 0] : wfix(2), {[3, 3], [3, 3], [3, 3]})",
       "Wire needs two different points"},
      {"circle", "ml::Circle(C -> [0, 0] : 10)", nullptr},
      {"ellipse", "ml::Ellipse(C -> [0, 0] : 10, 3)", nullptr},
      {"donut", "ml::Donut(C -> [0, 0] : 10, 3)", nullptr},
  };
  for (const LimitCase& c : cases) {
    ScriptMask s;
    ASSERT_TRUE(s.run(std::string("var e = ") + c.placement + ";\n")) << c.name << s.text();
    const bool placed = s.runner.net().componentAt(1) != nullptr;
    if (c.refusal) {
      EXPECT_FALSE(placed) << c.name;
      EXPECT_NE(s.text().find(c.refusal), std::string::npos) << c.name << ": " << s.text();
      continue;
    }
    ASSERT_TRUE(placed) << c.name << ": " << s.text();
    if (c.nothing)
      EXPECT_TRUE(s.outlines().empty()) << c.name;
    else
      expectDrawnRight(s.outlines(), c.name);
  }
}

// A slice whose parameter range reaches past the ellipse's [0, 1] is placed
// and drawn as its parameter gives it: finite points, the slice's ends where
// the parameter puts them.
TEST(ScriptGeometry, EllipseSlicesPastTheirRangeArePlaced) {
  for (const char* placement : {"ml::EllipseSliced(cin -> [0, 0] : 10, 5, -0.1, 0.5)",
                                "ml::EllipseSliced(cin -> [0, 0] : 10, 5, 0, 1.1)"}) {
    ScriptMask s;
    ASSERT_TRUE(s.run(std::string("var e = ") + placement + ";\n")) << placement << s.text();
    ASSERT_NE(s.runner.net().componentAt(1), nullptr) << placement << s.text();
    const std::vector<Outline> outlines = s.outlines();
    ASSERT_EQ(outlines.size(), 1u) << placement;
    EXPECT_TRUE(finite(outlines[0])) << placement;
    EXPECT_GT(area(outlines[0]), 1) << placement;
  }
}

// A wire of 0.5 um segments used to be drawn half as wide (the corner offset
// was divided by max(1, |d|)) and broken where short segments ran straight on.
TEST(ScriptGeometry, WiresOfShortSegmentsKeepTheirWidth) {
  for (double step : {0.001, 0.25, 0.5, 0.9, 1.0, 5.0}) {
    ScriptMask s;
    const std::string d = std::to_string(step);
    ASSERT_TRUE(s.run("ml::Wire(cin -> [0, 0] : wfix(2), {[0, 0], [" + d + ", 0], [2*" + d + ", 0]});\n"
                      "ml::Wire(cin -> [0, 10] : wfix(2), {[0, 0], [" + d + ", 0], [2*" + d + ", 0], [3*" + d +
                      ", 0]});\n"
                      "ml::Wire(cin -> [0, 20] : wfix(2), {[0, 0], [" + d + ", 0], [10, 0], [10, 10]});\n"))
        << s.text();
    const std::vector<Outline> outlines = s.outlines();
    ASSERT_EQ(outlines.size(), 3u) << step << s.text();
    EXPECT_NEAR(area(outlines[0]), 2 * 2 * step, 1e-9) << step;
    EXPECT_NEAR(area(outlines[1]), 2 * 3 * step, 1e-9) << step;
    EXPECT_NEAR(area(outlines[2]), 2 * 20, 1e-9) << step << ": 20 um long with a mitred corner";
    for (const Outline& p : outlines) EXPECT_EQ(simplicityFault(p), "") << step;
  }
}

// Circles and ellipses repeat no point, so the mask writers' cut keeps them
// in few pieces.
TEST(ScriptGeometry, CurvedOutlinesRepeatNoPoint) {
  for (const char* placement : {"ml::Circle(C -> [0, 0] : 100)", "ml::Ellipse(C -> [5, 5] : 300, 20)",
                                "ml::CurveSymmetric(cin -> [0, 0] : {t -> 10*t, 2*sin(physics::PI*t)})"}) {
    ScriptMask s;
    ASSERT_TRUE(s.run(std::string(placement) + ";\n")) << s.text();
    const std::vector<Outline> outlines = s.outlines();
    ASSERT_EQ(outlines.size(), 1u) << placement;
    EXPECT_EQ(simplicityFault(outlines[0]), "") << placement;
  }
}

}  // namespace

namespace {

// A path step that needs more than 2^18 samples used to end the walk there
// and join its last sample to the curve's end by one chord, silently.
TEST(ScriptGeometry, CurveHeldToTheSampleLimitIsDrawnEvenlyWithAWarning) {
  ScriptMask s;
  ASSERT_TRUE(s.run("ml::BendPolar(cin -> [0, 0] : wfix(2), 1e4, 350) ring;\n")) << s.text();
  mlNetlistObj* bend = s.runner.net().componentAt(1);
  ASSERT_NE(bend, nullptr);
  bend->settings.flags = shapeSettings::byPath;
  bend->settings.pathStep = 1e-9;  // some 7 million samples
  const std::vector<Outline> outlines = s.outlines();
  ASSERT_EQ(outlines.size(), 1u);
  // An annular sector of width 2 along radius 1e4 through 350 degrees.
  EXPECT_NEAR(area(outlines[0]), 2 * 1e4 * lom::DegreesToRadians(350), 1e-6 * 2 * 1e4 * 6);
  EXPECT_NE(s.text().find("BendPolar (comp.ID=0001, name: ring): its path step needs more than 262144 points; "
                          "drawn with 262144 evenly spaced points"),
            std::string::npos)
      << s.text();
  // A coarser step needs no warning.
  ScriptMask coarse;
  ASSERT_TRUE(coarse.run("ml::BendPolar(cin -> [0, 0] : wfix(2), 1e4, 350);\n"));
  coarse.runner.net().componentAt(1)->settings.flags = shapeSettings::byPath;
  coarse.outlines();
  EXPECT_EQ(coarse.text().find("evenly spaced"), std::string::npos) << coarse.text();
}

}  // namespace
