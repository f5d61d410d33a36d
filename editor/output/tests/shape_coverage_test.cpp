// The judgement of a shape by its pieces: what counts as lost or moved by
// more than a step, on small cases whose answer is plain.
#include "output/shape_coverage.h"

#include <gtest/gtest.h>

#include "database/geometry.h"
#include "database/layout.h"
#include "database/symbol.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace lom {
namespace {

struct Stroke {
  double x1, y1, x2, y2, size;
  bool square;
};

struct Case {
  const char* name;
  std::vector<double> outline;
  std::vector<std::vector<double>> polygons;
  std::vector<Stroke> strokes;
  double step;
  Coverage judged;
  double rounding = 0;  // of round strokes at the corners
};

constexpr Coverage kKept = Coverage::kKept, kChanged = Coverage::kChanged, kLost = Coverage::kLost;

const std::vector<double> kSquare = {0, 0, 1000, 0, 1000, 1000, 0, 1000};

TEST(ShapeCoverage, LostOrMovedByMoreThanAStep) {
  const double r = 50;  // a round aperture of 100 on the square's corners
  const Case cases[] = {
      {"its own flash", kSquare, {kSquare}, {}, 10, kKept},
      {"a flash within a step, its area within 1 %", kSquare, {{2, 2, 998, 2, 998, 998, 2, 998}}, {}, 10, kKept},
      // Within a step everywhere but 2 % short of the area.
      {"a flash one step smaller", kSquare, {{5, 5, 995, 5, 995, 995, 5, 995}}, {}, 10, kChanged},
      {"a flash three steps smaller", kSquare, {{30, 30, 970, 30, 970, 970, 30, 970}}, {}, 10, kLost},
      {"a flash three steps beyond", kSquare, {{-30, 0, 1000, 0, 1000, 1000, -30, 1000}}, {}, 10, kChanged},
      {"two halves", kSquare, {{0, 0, 500, 0, 500, 1000, 0, 1000}, {500, 0, 1000, 0, 1000, 1000, 500, 1000}}, {}, 10,
       kKept},
      {"a half", kSquare, {{0, 0, 500, 0, 500, 1000, 0, 1000}}, {}, 10, kLost},
      {"a hole inside", kSquare,
       {{0, 0, 1000, 0, 1000, 400, 0, 400}, {0, 600, 1000, 600, 1000, 1000, 0, 1000}, {0, 0, 400, 0, 400, 1000, 0, 1000},
        {600, 0, 1000, 0, 1000, 1000, 600, 1000}},
       {}, 10, kLost},
      // Corners missing by more than a step but 0.2 % of the area: changed.
      {"round strokes round the corners off", kSquare, {{r, r, 1000 - r, r, 1000 - r, 1000 - r, r, 1000 - r}},
       {{r, r, 1000 - r, r, 2 * r, false}, {1000 - r, r, 1000 - r, 1000 - r, 2 * r, false},
        {1000 - r, 1000 - r, r, 1000 - r, 2 * r, false}, {r, 1000 - r, r, r, 2 * r, false}},
       10, kChanged},
      {"the same within a coarse step", kSquare, {{r, r, 1000 - r, r, 1000 - r, 1000 - r, r, 1000 - r}},
       {{r, r, 1000 - r, r, 2 * r, false}, {1000 - r, r, 1000 - r, 1000 - r, 2 * r, false},
        {1000 - r, 1000 - r, r, 1000 - r, 2 * r, false}, {r, 1000 - r, r, r, 2 * r, false}},
       25, kKept},
      {"square strokes keep them", kSquare, {},
       {{r, r, 1000 - r, r, 2 * r, true}, {r, 3 * r, 1000 - r, 3 * r, 2 * r, true}, {r, 5 * r, 1000 - r, 5 * r, 2 * r, true},
        {r, 7 * r, 1000 - r, 7 * r, 2 * r, true}, {r, 9 * r, 1000 - r, 9 * r, 2 * r, true},
        {r, 11 * r, 1000 - r, 11 * r, 2 * r, true}, {r, 13 * r, 1000 - r, 13 * r, 2 * r, true},
        {r, 15 * r, 1000 - r, 15 * r, 2 * r, true}, {r, 17 * r, 1000 - r, 17 * r, 2 * r, true},
        {r, 19 * r, 1000 - r, 19 * r, 2 * r, true}},
       1, kKept},
      {"a triangle without its tip", {0, 0, 1000, 0, 0, 1000}, {{0, 0, 800, 0, 0, 800}}, {}, 10, kLost},
      // Edges run along there and back bound nothing: a spike of no width,
      // a cut line to a second part across the space between them.
      {"a spike of no width", {0, 0, 1000, 0, 1000, 1000, 500, 1000, 500, 1300, 500, 1000, 0, 1000}, {kSquare}, {}, 10,
       kKept},
      {"a spike with its tip repeated", {0, 0, 1000, 0, 1000, 1000, 500, 1000, 500, 1300, 500, 1300, 500, 1000, 0, 1000},
       {kSquare}, {}, 10, kKept},
      {"a spike back down a whole side", {0, 0, 1000, 0, 1000, 1000, 0, 1000, 0, 1300, 0, 0}, {kSquare}, {}, 10, kKept},
      {"two parts joined by a cut line",
       {0, 0, 1000, 0, 1000, 500, 2000, 500, 2000, 0, 3000, 0, 3000, 1000, 2000, 1000, 2000, 500, 1000, 500, 1000, 1000,
        0, 1000},
       {kSquare, {2000, 0, 3000, 0, 3000, 1000, 2000, 1000}}, {}, 10, kKept},
      {"the second part left out", {0, 0, 1000, 0, 1000, 500, 2000, 500, 2000, 0, 3000, 0, 3000, 1000, 2000, 1000, 2000,
       500, 1000, 500, 1000, 1000, 0, 1000},
       {kSquare}, {}, 10, kLost},
      // A spike of some width is drawn, however thin.
      {"a thin spike left out", {0, 0, 1000, 0, 1000, 1000, 501, 1000, 500, 1300, 499, 1000, 0, 1000}, {kSquare}, {}, 10,
       kChanged},
      {"nothing drawn", kSquare, {}, {}, 10, kLost},
      // A tip of 4.6 degrees short by 20 steps is narrower than two there: no
      // part wider than the step is missed; short by 90 steps it is.
      {"a sharp tip short of its point", {0, 0, 10000, 400, 10000, -400},
       {{200, 8, 10000, 400, 10000, -400, 200, -8}}, {}, 10, kKept},
      {"a sharp tip cut back", {0, 0, 10000, 400, 10000, -400}, {{900, 36, 10000, 400, 10000, -400, 900, -36}}, {}, 10,
       kChanged},
      // Round strokes of radius r along the edges (their centre line inset
      // by r): the rounding of the corners is theirs, not a loss.
      {"round strokes with their rounding allowed", kSquare, {{r, r, 1000 - r, r, 1000 - r, 1000 - r, r, 1000 - r}},
       {{r, r, 1000 - r, r, 2 * r, false}, {1000 - r, r, 1000 - r, 1000 - r, 2 * r, false},
        {1000 - r, 1000 - r, r, 1000 - r, 2 * r, false}, {r, 1000 - r, r, r, 2 * r, false}},
       10, kKept, r},
      {"a rounding of a larger radius still misses the middle", kSquare,
       {{0, 0, 1000, 0, 1000, 400, 0, 400}, {0, 600, 1000, 600, 1000, 1000, 0, 1000}},
       {}, 10, kLost, 300},
      {"a triangle too small for the aperture", {0, 0, 100, 0, 50, 87}, {}, {}, 2, kLost, 2 * r},
      // Its corners rounded off are no lost part, but 1.3 % of its area.
      {"a right triangle's strokes, rounded", {0, 0, 1000, 0, 0, 1000}, {{r, r, 1000 - 2.414 * r, r, r, 1000 - 2.414 * r}},
       {{r, r, 1000 - 2.414 * r, r, 2 * r, false}, {1000 - 2.414 * r, r, r, 1000 - 2.414 * r, 2 * r, false},
        {r, 1000 - 2.414 * r, r, r, 2 * r, false}},
       10, kChanged, r},
  };
  for (const Case& c : cases)
    for (const bool keptOnly : {false, true}) {
      ShapeCoverage coverage;
      coverage.KeptOnly(keptOnly);
      coverage.Begin(c.outline, c.step, 0, c.rounding);
      ASSERT_TRUE(coverage.Active()) << c.name;
      for (const auto& p : c.polygons) coverage.AddPolygon(p);
      for (const Stroke& s : c.strokes) coverage.AddStroke(s.x1, s.y1, s.x2, s.y2, s.size, s.square);
      const Coverage judged = coverage.End();
      // A trial's check calls an outline lost changed (it leaves out the
      // probes that tell them apart), never kept.
      EXPECT_EQ(judged, keptOnly && c.judged == kLost ? kChanged : c.judged) << c.name << (keptOnly ? ", kept only" : "");
      EXPECT_FALSE(coverage.Active()) << c.name;
    }
}

// Outlines without area or of fewer than three points judge nothing; huge
// and degenerate pieces are no fault.
TEST(ShapeCoverage, DegenerateInput) {
  ShapeCoverage coverage;
  coverage.Begin(std::vector<double>{0, 0, 10, 10}, 1);
  EXPECT_FALSE(coverage.Active());
  EXPECT_EQ(coverage.End(), Coverage::kKept);
  const double big = 2e9;
  const std::vector<double> huge = {-big, -big, big, -big, big, big, -big, big};
  coverage.Begin(huge, 1);
  coverage.AddPolygon(std::vector<double>{0, 0, 0, 0, 0, 0});
  coverage.AddStroke(-big, -big, big, big, 0, false);
  coverage.AddPolygon(huge);
  EXPECT_EQ(coverage.End(), Coverage::kKept);
  coverage.Begin(huge, 1);
  coverage.AddStroke(0, 0, 0, 0, 1e12, false);  // covers it, reaching far beyond: moved
  EXPECT_EQ(coverage.End(), Coverage::kChanged);
  for (const std::vector<double>& flat : {std::vector<double>{5, 5, 5, 5, 5, 5, 5, 5}, {0, 0, 10, 10, 20, 20}}) {
    coverage.Begin(flat, 1);
    EXPECT_FALSE(coverage.Active());
    coverage.AddPolygon(std::vector<double>{0, 0, 10, 0, 10, 10});
    EXPECT_EQ(coverage.End(), Coverage::kKept);
  }
  // A square whose left side runs up and down 200,000 times, the run
  // beginning and ending among those spikes of no width.
  std::vector<double> spiky;
  auto zigzag = [&spiky](int count) {
    for (int k = 0; k < count; ++k) spiky.push_back(0), spiky.push_back(k % 2 ? 400 : 600);
  };
  zigzag(100000);
  spiky.insert(spiky.end(), {0, 0, 1000, 0, 1000, 1000, 0, 1000});
  zigzag(100000);
  coverage.Begin(spiky, 10);
  coverage.AddPolygon(kSquare);
  EXPECT_EQ(coverage.End(), Coverage::kKept);
}

// Strips that leave gaps narrower than a step between them miss no probe,
// but 4 % of the area: the area drawn tells.
TEST(ShapeCoverage, GapsWithinAStepShowInTheArea) {
  std::vector<std::vector<double>> strips;
  for (double y = 0; y < 1000; y += 125) strips.push_back({0, y, 1000, y, 1000, y + 120, 0, y + 120});
  ShapeCoverage coverage;
  coverage.Begin(kSquare, 10);  // a step of 10: every probe lies within 2.5 of a strip
  for (const auto& strip : strips) coverage.AddPolygon(strip);
  EXPECT_EQ(coverage.End(), Coverage::kChanged);
  EXPECT_NEAR(coverage.Missing(), 0.04, 0.002);
  EXPECT_NEAR(coverage.Excess(), 0, 1e-9);
}

// Pieces reaching beyond the shape are judged by the probes before the
// area (a shape they change need not be measured), yet the area asked for
// afterwards is the one measured: missing and beyond as the pieces leave them.
TEST(ShapeCoverage, PiecesBeyondTheShapeAndTheAreaAskedAfter) {
  struct Case {
    const char* name;
    double gapFrom, reach;  // the left piece ends at gapFrom, the right starts at 500 and ends at reach
    Coverage judged;
    double missing, beyond;
  } cases[] = {
      {"beyond by a tenth", 500, 1100, Coverage::kChanged, 0, 0.1},
      {"beyond and a gap", 400, 1100, Coverage::kLost, 0.1, 0.1},
      {"beyond within a step", 500, 1005, Coverage::kKept, 0, 0.005},
  };
  for (const Case& c : cases) {
    ShapeCoverage coverage;
    coverage.Begin(kSquare, 10);
    coverage.AddPolygon(std::vector<double>{0, 0, c.gapFrom, 0, c.gapFrom, 1000, 0, 1000});
    coverage.AddPolygon(std::vector<double>{500, 0, c.reach, 0, c.reach, 1000, 500, 1000});
    EXPECT_EQ(coverage.End(), c.judged) << c.name;
    EXPECT_NEAR(coverage.Missing(), c.missing, 1e-9) << c.name;
    EXPECT_NEAR(coverage.Excess(), c.beyond, 1e-9) << c.name;
  }
}

std::vector<double> Circle(double cx, double cy, double r, int n) {
  std::vector<double> p;
  for (int k = 0; k < n; ++k) p.push_back(cx + r * std::cos(2 * M_PI * k / n)), p.push_back(cy + r * std::sin(2 * M_PI * k / n));
  return p;
}

// Wires, circles and rings are judged as the union of their parts by the
// area drawn: missing or beyond by more than 1 % is changed, missing more
// than 5 % lost.
TEST(ShapeCoverage, ShapesOfPartsByTheirArea) {
  ShapeParts disk, ring, roundWire, flatWire;
  disk.AddRing(0, 0, 0, 1000);
  ring.AddRing(0, 0, 500, 1000);
  roundWire.AddBand(0, 0, 1000, 0, 100), roundWire.AddBand(1000, 0, 1000, 1000, 100);
  const std::vector<double> legs[] = {{0, -100, 1100, -100, 1100, 100, 0, 100}, {900, 0, 1100, 0, 1100, 1000, 900, 1000}};
  flatWire.AddOutline(std::vector<double>{0, -100, 1000, -100, 1000, 100, 0, 100});
  flatWire.AddOutline(std::vector<double>{900, 0, 1100, 0, 1100, 1000, 900, 1000});
  flatWire.AddBand(1000, 0, 1000, 0, 100);
  const struct {
    const char* name;
    const ShapeParts& shape;
    std::vector<std::vector<double>> polygons;
    std::vector<Stroke> strokes;
    Coverage judged;
  } cases[] = {
      {"a disk as 72 corners", disk, {Circle(0, 0, 1000, 72)}, {}, kKept},
      {"a disk as 12 corners", disk, {Circle(0, 0, 1000, 12)}, {}, kChanged},
      {"a disk as its inner square", disk, {Circle(0, 0, 1000, 4)}, {}, kLost},
      {"a disk one aperture", disk, {}, {{0, 0, 0, 0, 2000, false}}, kKept},
      {"a ring filled", ring, {Circle(0, 0, 1000, 360)}, {}, kChanged},
      {"a ring as a stroked circle", ring, {}, {}, kLost},
      {"a round wire as strokes of its width", roundWire, {}, {{0, 0, 1000, 0, 200, false}, {1000, 0, 1000, 1000, 200, false}}, kKept},
      {"a flat wire without its joint", flatWire, {legs[0], legs[1]}, {}, kKept},
      // 4.5 % missing, and its corner by the width: more than a step.
      {"a flat wire's legs cut at the joint", flatWire,
       {{0, -100, 1000, -100, 1000, 100, 0, 100}, {900, 100, 1100, 100, 1100, 1000, 900, 1000}}, {}, kLost},
  };
  for (const auto& c : cases) {
    ShapeCoverage coverage;
    coverage.Begin(c.shape, 10);
    ASSERT_TRUE(coverage.Active()) << c.name;
    for (const auto& p : c.polygons) coverage.AddPolygon(p);
    for (const Stroke& k : c.strokes) coverage.AddStroke(k.x1, k.y1, k.x2, k.y2, k.size, k.square);
    EXPECT_EQ(coverage.End(), c.judged) << c.name << ": missing " << coverage.Missing() << ", beyond " << coverage.Excess();
  }
}

// Verdicts on shapes of parts: lost when a part is missed by more than a
// step (beyond the chords of round edges) and more than 1 % of the area,
// or more than 5 %; changed when the area is off by more than 1 % within a
// step; kept otherwise. The wire: 100 um wide, flat ends, a bend of 90
// degrees (database units of 1 nm, a step of 1 nm).
TEST(ShapeCoverage, VerdictsOfShapesOfParts) {
  Layout layout;
  SymbolDescription& s = *layout.MainSymbol();
  const int32_t bend[] = {0, 0, 400000, 0, 400000, 400000};
  ShapeParts wire, disk;
  ASSERT_TRUE(ShapePartsOf(s.InsertWire(bend, 3, 100000, 1, 1), TransformMatrix{}, wire));
  disk.AddRing(0, 0, 0, 100000);
  const std::vector<double> legs[] = {{0, -50000, 400000, -50000, 400000, 50000, 0, 50000},
                                      {350000, 0, 450000, 0, 450000, 400000, 350000, 400000}};
  // A disk with a cap cut off (2 % of it, 16 um deep); one shrunk by 1.5 %
  // of its radius (3 % of its area, 1.5 um within a step of 2 um).
  std::vector<double> capped;
  for (int k = 0; k < 720; ++k) {
    const double a = 2 * M_PI * k / 720;
    capped.push_back(std::min(84000.0, 100000 * std::cos(a))), capped.push_back(100000 * std::sin(a));
  }
  const struct {
    const char* name;
    const ShapeParts& shape;
    std::vector<std::vector<double>> drawn;
    double step;
    Coverage judged;
  } cases[] = {
      {"the wire's legs and its bend", wire, {legs[0], legs[1], Circle(400000, 0, 50000, 72)}, 1, kKept},
      {"the bend as twelve chords", wire, {legs[0], legs[1], Circle(400000, 0, 50000, 12)}, 1, kKept},
      {"the wire's legs without its bend", wire, {legs[0], legs[1]}, 1, kLost},
      {"the same on a step wider than the bend", wire, {legs[0], legs[1]}, 40000, kChanged},
      {"a disk as 72 corners", disk, {Circle(0, 0, 100000, 72)}, 1, kKept},
      {"a disk with a cap cut off", disk, {capped}, 1, kLost},
      {"a disk 1.5 % smaller, within a step", disk, {Circle(0, 0, 98500, 720)}, 2000, kChanged},
      {"a disk as its inner square", disk, {Circle(0, 0, 100000, 4)}, 1, kLost},
  };
  for (const auto& c : cases)
    for (const bool keptOnly : {false, true}) {
      ShapeCoverage coverage;
      coverage.KeptOnly(keptOnly);
      coverage.Begin(c.shape, c.step);
      ASSERT_TRUE(coverage.Active()) << c.name;
      for (const auto& p : c.drawn) coverage.AddPolygon(p);
      const Coverage judged = coverage.End();
      if (keptOnly) EXPECT_EQ(judged == kKept, c.judged == kKept) << c.name;  // lost may read changed
      else EXPECT_EQ(judged, c.judged) << c.name << ": missing " << coverage.Missing() << ", beyond " << coverage.Excess();
    }
}

// A ring waveguide of 8,000 corners (radius 1 mm, 2 um wide, a C of 350
// degrees) drawn as the 3,999 quadrilaterals between its sides: kept;
// without 100 of them in a row (2.5 %), lost; all of them 1.25 % narrower,
// within the step, changed. The check's work grows with the outline and the
// pieces, not with their product.
TEST(ShapeCoverage, LargeCurvedShape) {
  const int n = 4000;
  std::vector<double> outline;
  auto at = [&](double r, int k) {
    const double a = (5 + 350.0 * k / (n - 1)) * M_PI / 180;
    return std::pair{r * std::cos(a), r * std::sin(a)};
  };
  for (int k = 0; k < n; ++k) outline.push_back(at(1001000, k).first), outline.push_back(at(1001000, k).second);
  for (int k = n - 1; k >= 0; --k) outline.push_back(at(999000, k).first), outline.push_back(at(999000, k).second);
  auto quad = [&](int k, double inner) {
    const auto [a, b] = at(1001000, k);
    const auto [c, d] = at(1001000, k + 1);
    const auto [e, f] = at(inner, k + 1);
    const auto [g, h] = at(inner, k);
    return std::vector<double>{a, b, c, d, e, f, g, h};
  };
  const struct {
    const char* name;
    int gapFrom, gapTo;
    double inner, step;
    Coverage judged;
  } cases[] = {
      {"whole", 0, 0, 999000, 10, kKept},
      {"without 100 pieces", 1000, 1100, 999000, 10, kLost},
      {"narrower by 1.25 %, within a step", 0, 0, 999025, 40, kChanged},
  };
  for (const auto& c : cases) {
    ShapeCoverage coverage;
    coverage.Begin(outline, c.step);
    for (int k = 0; k + 1 < n; ++k)
      if (k < c.gapFrom || k >= c.gapTo) coverage.AddPolygon(quad(k, c.inner), true);
    EXPECT_EQ(coverage.End(), c.judged) << c.name << ": missing " << coverage.Missing();
  }
}

// The parts of the kinds judged by them, after the matrix (twice the
// size), against outlines drawn from their definitions: a wire's segment
// rectangles with its ends as its style gives them and a disk at its joint,
// a circle, a ring.
TEST(ShapeCoverage, PartsOfWiresCirclesAndRings) {
  Layout layout;
  SymbolDescription& s = *layout.MainSymbol();
  const int32_t path[] = {0, 0, 10000, 0, 10000, 10000};
  const std::vector<double> joint = Circle(20000, 0, 2000, 360);
  // The ring's outline: round the outside, in along a cut, round the inside
  // the other way and out again.
  std::vector<double> ring = Circle(0, 0, 12000, 360), inner = Circle(0, 0, 8000, 360);
  ring.insert(ring.end(), {12000, 0, 8000, 0});
  for (size_t k = inner.size(); k >= 4; k -= 2) ring.insert(ring.end(), {inner[k - 2], inner[k - 1]});
  ring.insert(ring.end(), {8000, 0});
  const struct {
    ObjectRecord* r;
    std::vector<std::vector<double>> drawn;
  } cases[] = {
      {s.InsertWire(path, 3, 2000, 0, 1),
       {{0, -2000, 20000, -2000, 20000, 2000, 0, 2000}, {18000, 0, 22000, 0, 22000, 20000, 18000, 20000},
        Circle(0, 0, 2000, 360), joint, Circle(20000, 20000, 2000, 360)}},
      {s.InsertWire(path, 3, 2000, 1, 1),
       {{0, -2000, 20000, -2000, 20000, 2000, 0, 2000}, {18000, 0, 22000, 0, 22000, 20000, 18000, 20000}, joint}},
      {s.InsertWire(path, 3, 2000, 2, 1),
       {{-2000, -2000, 20000, -2000, 20000, 2000, -2000, 2000}, {18000, 0, 22000, 0, 22000, 22000, 18000, 22000}, joint}},
      {s.InsertCircle(0, 0, 5000, 1), {Circle(0, 0, 10000, 360)}},
      {s.InsertRing(0, 0, 5000, 2000, 1), {ring}},
  };
  const TransformMatrix twice{2, 0, 0, 2, 0, 0};
  ShapeParts parts;
  for (const auto& c : cases) {
    ASSERT_TRUE(ShapePartsOf(c.r, twice, parts));
    ShapeCoverage coverage;
    coverage.Begin(parts, 1);
    for (const auto& p : c.drawn) coverage.AddPolygon(p);
    EXPECT_EQ(coverage.End(), Coverage::kKept) << ObjectTypeName(RecordType(c.r)) << ": missing " << coverage.Missing() << ", beyond "
                                               << coverage.Excess();
    EXPECT_LT(coverage.Missing() + coverage.Excess(), 0.001) << ObjectTypeName(RecordType(c.r)) << " " << coverage.Missing();
  }
}

// The area judge against an exact count on random cases it must measure
// exactly: rectilinear shapes and pieces (lines at every corner meet
// lengths that are constant between them), and random polygons cut into
// trapezoids at their corners' heights, whole and with one left out.
std::vector<double> RandomStaircase(std::mt19937& random) {
  std::uniform_int_distribution<int> step(1, 200);
  std::vector<double> p = {0, 0};
  double x = 0, y = 0;
  const int stairs = std::uniform_int_distribution<int>(1, 5)(random);
  for (int k = 0; k < stairs; ++k) {
    x += step(random), p.insert(p.end(), {x, y});
    y += step(random), p.insert(p.end(), {x, y});
  }
  p.insert(p.end(), {0, y});
  return p;
}

// The area of the cells of a grid through every corner that lie in the
// shape (even-odd, by its upright edges), in any rectangle or in both.
struct CellAreas {
  double shape = 0, drawn = 0, both = 0;
};
CellAreas CountCells(const std::vector<double>& shape, const std::vector<std::vector<double>>& rects) {
  std::vector<double> xs, ys;
  for (const auto* set : {&shape}) for (size_t k = 0; k < set->size(); k += 2) xs.push_back((*set)[k]), ys.push_back((*set)[k + 1]);
  for (const auto& r : rects) for (size_t k = 0; k < r.size(); k += 2) xs.push_back(r[k]), ys.push_back(r[k + 1]);
  std::sort(xs.begin(), xs.end()), std::sort(ys.begin(), ys.end());
  CellAreas a;
  for (size_t i = 0; i + 1 < xs.size(); ++i)
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
      const double cx = (xs[i] + xs[i + 1]) / 2, cy = (ys[j] + ys[j + 1]) / 2, cell = (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
      bool in = false;
      for (size_t k = 0, n = shape.size() / 2; k < n; ++k) {
        const double ax = shape[2 * k], ay = shape[2 * k + 1], by = shape[(2 * k + 3) % (2 * n)];
        if (ax == shape[(2 * k + 2) % (2 * n)] && cx < ax && (ay < cy) != (by < cy)) in = !in;
      }
      bool drawn = false;
      for (const auto& r : rects) {
        const auto [x0, x1] = std::minmax({r[0], r[2], r[4], r[6]});
        const auto [y0, y1] = std::minmax({r[1], r[3], r[5], r[7]});
        drawn |= x0 < cx && cx < x1 && y0 < cy && cy < y1;
      }
      a.shape += in * cell, a.drawn += drawn * cell, a.both += (in && drawn) * cell;
    }
  return a;
}

// A simple polygon round the origin, cut into trapezoids between the
// heights of its corners.
std::vector<std::vector<double>> Trapezoids(const std::vector<double>& p) {
  std::vector<double> ys;
  for (size_t k = 1; k < p.size(); k += 2) ys.push_back(p[k]);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<std::vector<double>> out;
  const size_t n = p.size() / 2;
  for (size_t s = 0; s + 1 < ys.size(); ++s) {
    const double y0 = ys[s], y1 = ys[s + 1], mid = (y0 + y1) / 2;
    std::vector<std::array<double, 3>> cuts;  // x at the middle, the bottom and the top
    for (size_t k = 0; k < n; ++k) {
      const double ax = p[2 * k], ay = p[2 * k + 1], bx = p[(2 * k + 2) % (2 * n)], by = p[(2 * k + 3) % (2 * n)];
      if ((ay > mid) == (by > mid)) continue;
      auto at = [&](double y) { return ax + (y - ay) * (bx - ax) / (by - ay); };
      cuts.push_back({at(mid), at(y0), at(y1)});
    }
    std::sort(cuts.begin(), cuts.end());
    for (size_t k = 0; k + 1 < cuts.size(); k += 2)
      out.push_back({cuts[k][1], y0, cuts[k + 1][1], y0, cuts[k + 1][2], y1, cuts[k][2], y1});
  }
  return out;
}

TEST(ShapeCoverage, AreaAgainstAnExactCount) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> coordinate(-50, 700);
  for (int round = 0; round < 300; ++round) {
    const std::vector<double> shape = RandomStaircase(random);
    std::vector<std::vector<double>> rects;
    const int count = std::uniform_int_distribution<int>(0, 12)(random);  // corners that set lines
    for (int k = 0; k < count; ++k) {
      const double x0 = coordinate(random), y0 = coordinate(random);
      const double x1 = x0 + 1 + coordinate(random) % 300, y1 = y0 + 1 + coordinate(random) % 300;
      rects.push_back({x0, y0, x1, y0, x1, y1, x0, y1});
      if (k % 3 == 1) std::rotate(rects.back().begin(), rects.back().begin() + 2, rects.back().end());
    }
    ShapeCoverage coverage;
    coverage.Begin(shape, 1);
    ASSERT_TRUE(coverage.Active());
    for (size_t k = 0; k < rects.size(); ++k) {
      // Every third as five corners: measured as a polygon, not a rectangle.
      // (Not said to be convex: one convex piece round the shape's corners
      // is measured alone.)
      std::vector<double> p = rects[k];
      if (k % 3 == 2) p.insert(p.begin() + 2, {(p[0] + p[2]) / 2, p[1]});
      coverage.AddPolygon(p);
    }
    const Coverage judged = coverage.End();
    const CellAreas exact = CountCells(shape, rects);
    const double missing = (exact.shape - exact.both) / exact.shape, beyond = (exact.drawn - exact.both) / exact.shape;
    EXPECT_NEAR(coverage.Missing(), missing, 1e-12) << "round " << round;
    EXPECT_NEAR(coverage.Excess(), beyond, 1e-12) << "round " << round;
    if (missing + beyond > 0.01) {
      EXPECT_NE(judged, Coverage::kKept) << "round " << round;
    }
  }
  std::uniform_real_distribution<double> angle(0, 2 * M_PI), radius(200, 1000);
  for (int round = 0; round < 300; ++round) {
    std::vector<double> angles(size_t(std::uniform_int_distribution<int>(3, 14)(random)));
    for (double& a : angles) a = angle(random);
    std::sort(angles.begin(), angles.end());
    // Simple when no turn from one corner to the next is half a turn or more.
    bool simple = angles.front() + 2 * M_PI - angles.back() < M_PI;
    for (size_t k = 1; k < angles.size(); ++k) simple &= angles[k] - angles[k - 1] < M_PI;
    if (!simple) continue;
    std::vector<double> shape;
    for (const double a : angles) {
      const double r = radius(random);
      shape.push_back(std::round(r * std::cos(a))), shape.push_back(std::round(r * std::sin(a)));
    }
    const std::vector<std::vector<double>> pieces = Trapezoids(shape);
    if (pieces.empty() || !(std::fabs(TwiceArea(shape)) > 0)) continue;
    const size_t left = std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random);
    for (const bool whole : {true, false}) {
      ShapeCoverage coverage;
      coverage.Begin(shape, 1);
      for (size_t k = 0; k < pieces.size(); ++k)
        if (whole || k != left) coverage.AddPolygon(pieces[k], k % 2 == 0);
      const Coverage judged = coverage.End();
      const double gone = whole ? 0 : std::fabs(TwiceArea(pieces[left])) / std::fabs(TwiceArea(shape));
      if (whole) {
        EXPECT_EQ(judged, Coverage::kKept) << "round " << round;
      }
      if (whole || gone > 0.01) {
        EXPECT_NEAR(coverage.Missing(), gone, 1e-9) << "round " << round << (whole ? " whole" : " one left out");
        EXPECT_NEAR(coverage.Excess(), 0, 1e-9) << "round " << round << (whole ? " whole" : " one left out");
      }
    }
  }
}

// A turned rectangle drawn as a stack of upright flashes inside it, each
// row as wide as the rectangle is all along the row, on a grid (as a flash
// file's rows of many corners are), judged with a step wider than the
// rows: only the area decides. Lines across between the rows' corners read
// the part missing at each row's middle, up to several times too small or
// too large; the verdict follows the exact area.
TEST(ShapeCoverage, RowsOfFlashesNearTheBound) {
  std::mt19937 random(31);
  std::uniform_real_distribution<double> turn(0.05, 1.5), length(20000, 60000), width(3000, 12000);
  int changed = 0;
  for (int round = 0; round < 400; ++round) {
    const double a = turn(random), l = length(random), w = width(random), c = std::cos(a), s = std::sin(a);
    const std::vector<double> shape = {0, 0, l * c, l * s, l * c - w * s, l * s + w * c, -w * s, w * c};
    const double row = std::uniform_real_distribution<double>(20, 120)(random), grid = 10;
    double ylo = INFINITY, yhi = -INFINITY;
    for (size_t k = 1; k < 8; k += 2) ylo = std::min(ylo, shape[k]), yhi = std::max(yhi, shape[k]);
    // The shape's extent across at a height (within its own).
    auto across = [&](double y, double& left, double& right) {
      left = INFINITY, right = -INFINITY;
      y = std::clamp(y, ylo, yhi);
      for (size_t k = 0; k < 4; ++k) {
        const double ax = shape[2 * k], ay = shape[2 * k + 1], bx = shape[(2 * k + 2) % 8], by = shape[(2 * k + 3) % 8];
        if (std::min(ay, by) > y || std::max(ay, by) < y || ay == by) continue;
        const double x = ax + (y - ay) * (bx - ax) / (by - ay);
        left = std::min(left, x), right = std::max(right, x);
      }
    };
    // Nothing is drawn beyond the shape: what is missing is the shape less
    // the rows.
    ShapeCoverage coverage;
    coverage.Begin(shape, 3 * row);
    double drawn = 0;
    for (double y = std::ceil(ylo / row) * row; y + row <= yhi; y += row) {
      double x0 = -INFINITY, x1 = INFINITY, left, right;
      std::vector<double> at = {y, y + row};
      for (size_t k = 1; k < 8; k += 2)
        if (shape[k] > y && shape[k] < y + row) at.push_back(shape[k]);
      for (const double h : at) across(h, left, right), x0 = std::max(x0, left), x1 = std::min(x1, right);
      x0 = std::ceil(x0 / grid) * grid, x1 = std::floor(x1 / grid) * grid;
      if (!(x1 > x0)) continue;
      coverage.AddPolygon(std::vector<double>{x0, y, x1, y, x1, y + row, x0, y + row}, true);
      drawn += (x1 - x0) * row;
    }
    const Coverage judged = coverage.End();
    const double missing = 1 - drawn / (l * w);
    if (std::fabs(missing - 0.01) < 1e-6) continue;  // on the bound itself
    changed += missing > 0.01;
    EXPECT_EQ(judged, missing > 0.01 ? Coverage::kChanged : Coverage::kKept) << "round " << round << ": " << missing << " missing";
  }
  EXPECT_GT(changed, 20);
}

// A long shape of many corners filled by rows from corner height to corner
// height, each row 5 short of the next (the file's grid rounds them apart):
// the lines across that measure the area lie at the corners' heights, and
// where there are more corners than lines each line's middle falls on a
// corner left out, in a gap. A tenth of the shape then seems missing where
// two thousandths are.
TEST(ShapeCoverage, HairlineGapsAtTheCornersAreNotALoss) {
  const int rows = 900;
  const double pitch = 1500, width = 30000, gap = 5;
  std::vector<double> outline;
  for (int k = 0; k <= rows; ++k) outline.push_back(k % 2 ? 10 : 0), outline.push_back(k * pitch);
  for (int k = rows; k >= 0; --k) outline.push_back(width - (k % 2 ? 10 : 0)), outline.push_back(k * pitch);
  ShapeCoverage coverage;
  coverage.Begin(outline, 10, 100);
  for (int k = 0; k < rows; ++k) {
    const double y0 = k * pitch + gap / 2, y1 = (k + 1) * pitch - gap / 2;
    coverage.AddPolygon(std::vector<double>{0, y0, width, y0, width, y1, 0, y1}, true);
  }
  EXPECT_EQ(coverage.End(), Coverage::kKept);
  EXPECT_NEAR(coverage.Missing(), gap / pitch, 0.001);
}

// Thin rings drawn by turned flashes round them (as flash files draw
// them), a little too wide or narrow or off the middle: the measure and the
// verdict follow the area counted on fine lines across, the ring exact on
// each (chords that cut a thin ring's edges move it by a good part of 1 %).
TEST(ShapeCoverage, ThinRingsOfFlashes) {
  std::mt19937 random(1852);
  std::uniform_real_distribution<double> outer(5000, 30000), share(0.03, 0.15), off(-0.008, 0.008);
  int changed = 0;
  for (int round = 0; round < 30; ++round) {
    const double ro = outer(random), w = ro * share(random), ri = ro - w, mid = ro - w / 2;
    const int count = std::uniform_int_distribution<int>(90, 300)(random);
    const double along = 2 * mid * std::tan(M_PI / count) * 1.02, across = w * (1 + off(random)), shift = w * off(random);
    std::vector<std::vector<double>> flashes;
    for (int k = 0; k < count; ++k) {
      const double a = 2 * M_PI * k / count, c = std::cos(a), s = std::sin(a), r = mid + shift;
      std::vector<double> f;
      for (const auto& [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        const double radial = r + v * across / 2, tangent = u * along / 2;
        f.push_back(radial * c - tangent * s), f.push_back(radial * s + tangent * c);
      }
      flashes.push_back(f);
    }
    ShapeParts ring;
    ring.AddRing(0, 0, ri, ro);
    ShapeCoverage coverage;
    coverage.Begin(ring, 10);
    for (const auto& f : flashes) coverage.AddPolygon(f, true);
    const Coverage judged = coverage.End();
    // The fine count: 20,000 lines across.
    double area = 0, missing = 0, beyond = 0;
    const int lines = 12000;
    std::vector<std::pair<double, int>> cuts;
    std::vector<double> low, high;  // of each flash
    for (const auto& f : flashes) low.push_back(std::min({f[1], f[3], f[5], f[7]})), high.push_back(std::max({f[1], f[3], f[5], f[7]}));
    const double h = 2 * (ro + w) / lines;
    for (int i = 0; i < lines; ++i) {
      const double y = -(ro + w) + (i + 0.5) * h;
      cuts.clear();  // x, +1 in / -1 out; the ring's own marked 2
      if (std::fabs(y) < ro) {
        const double xo = std::sqrt(ro * ro - y * y);
        cuts.push_back({-xo, 2}), cuts.push_back({xo, -2});
        if (std::fabs(y) < ri) {
          const double xi = std::sqrt(ri * ri - y * y);
          cuts.push_back({-xi, -2}), cuts.push_back({xi, 2});
        }
      }
      for (size_t j = 0; j < flashes.size(); ++j) {
        if (y < low[j] || y > high[j]) continue;
        const double* f = flashes[j].data();
        double xs[4];
        int n = 0;
        for (size_t k = 0; k < 4; ++k) {
          const double ax = f[2 * k], ay = f[2 * k + 1], bx = f[(2 * k + 2) % 8], by = f[(2 * k + 3) % 8];
          if ((ay > y) != (by > y)) xs[n++] = ax + (y - ay) * (bx - ax) / (by - ay);
        }
        if (n == 2) cuts.push_back({std::min(xs[0], xs[1]), 1}), cuts.push_back({std::max(xs[0], xs[1]), -1});
      }
      std::sort(cuts.begin(), cuts.end());
      int inRing = 0, inDrawn = 0;
      for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        (std::abs(cuts[k].second) == 2 ? inRing : inDrawn) += cuts[k].second > 0 ? 1 : -1;
        const double len = (cuts[k + 1].first - cuts[k].first) * h;
        area += (inRing > 0) * len, missing += (inRing > 0 && inDrawn == 0) * len, beyond += (inRing == 0 && inDrawn > 0) * len;
      }
    }
    missing /= area, beyond /= area;
    // Near the bound the measure is exact but for the count's own error.
    if (missing + beyond > 0.005 && missing + beyond < 0.02) {
      EXPECT_NEAR(coverage.Missing(), missing, 1e-4) << "round " << round;
      EXPECT_NEAR(coverage.Excess(), beyond, 1e-4) << "round " << round;
    }
    if (std::fabs(missing + beyond - 0.01) < 1e-4) continue;  // too near the bound for the count
    changed += missing + beyond > 0.01;
    EXPECT_EQ(judged, missing > 0.05 ? Coverage::kLost : missing + beyond > 0.01 ? Coverage::kChanged : Coverage::kKept)
        << "round " << round << ": " << missing << " missing, " << beyond << " beyond";
  }
  EXPECT_GT(changed, 3);
}

// An arc wire with round ends is judged against round ends: its own outline
// (eight chords a half turn at each end) draws a short, wide one more than
// 1 % short; the sides with true disks at the ends draw it whole. A flat
// one has no parts: its outline is exact.
TEST(ShapeCoverage, ArcWireWithRoundEnds) {
  Layout layout;
  SymbolDescription& s = *layout.MainSymbol();
  const ObjectRecord* round = s.InsertArcWire(0, 0, 48000, 0, 41569, 24000, MakeArcWidthWord(24000, 0, false), 1);
  const ObjectRecord* flat = s.InsertArcWire(0, 0, 48000, 0, 41569, 24000, MakeArcWidthWord(24000, 1, false), 1);
  ShapeParts parts;
  EXPECT_FALSE(ShapePartsOf(flat, TransformMatrix{}, parts));
  ASSERT_TRUE(ShapePartsOf(round, TransformMatrix{}, parts));
  auto judged = [&](const std::vector<std::vector<double>>& drawn) {
    ShapeCoverage coverage;
    coverage.Begin(parts, 1);
    for (const auto& p : drawn) coverage.AddPolygon(p);
    const Coverage verdict = coverage.End();
    return std::pair{verdict, coverage.Missing()};
  };
  auto outline = [](const ObjectRecord* r, int segments) {
    const std::vector<int32_t> p = ArcWireToPolygon(r, segments);
    return std::vector<double>(p.begin(), p.end());
  };
  const auto [own, ownMissing] = judged({outline(round, 1440)});
  EXPECT_EQ(own, Coverage::kChanged);
  EXPECT_GT(ownMissing, 0.01);
  const auto [whole, wholeMissing] =
      judged({outline(flat, 1440), Circle(48000, 0, 12000, 720), Circle(41569, 24000, 12000, 720)});
  EXPECT_EQ(whole, Coverage::kKept);
  EXPECT_LT(wholeMissing, 0.001);
}

// One round stroke along a box a little wider than it, its corners within a
// step of the stroke: the area it misses (8 % of the box) is measured, not
// taken for the whole box covered by one piece.
TEST(ShapeCoverage, OneStrokeAlongABoxIsMeasured) {
  const std::vector<double> box = {0, 0, 34000, 0, 34000, 11000, 0, 11000};
  ShapeCoverage coverage;
  coverage.Begin(box, 2540);
  coverage.AddStroke(5080, 5500, 28920, 5500, 10160, false);
  EXPECT_NE(coverage.End(), Coverage::kKept);
  EXPECT_GT(coverage.Missing(), 0.05);
}

// A flash of no size (a size rounded to nothing) covers nothing, even within
// a step of a shape smaller than the step.
TEST(ShapeCoverage, FlashOfNoSizeCoversNothing) {
  ShapeCoverage coverage;
  coverage.Begin(kSquare, 5000);
  coverage.AddPolygon(std::vector<double>{500, 500, 500, 500, 500, 500, 500, 500}, true);
  EXPECT_NE(coverage.End(), Coverage::kKept);
  EXPECT_EQ(coverage.Missing(), 1);
}

// The file's grid changes the area of a small shape off it by more than
// 1 %, not that of a large one or of one on the grid.
TEST(ShapeCoverage, GridChangesArea) {
  const double c = 3000 * M_SQRT1_2;  // a 6 um line at 45 degrees, 100 um long
  const struct {
    const char* name;
    std::vector<double> outline;
    double step;
    bool changed;
  } cases[] = {
      {"a square on the grid", {0, 0, 2540, 0, 2540, 2540, 0, 2540}, 2540, false},
      {"a large square off the grid", {100, 100, 1000100, 100, 1000100, 1000100, 100, 1000100}, 2540, false},
      {"a 15 um triangle", {0, 0, 15000, 0, 7500, 12990}, 2540, true},
      {"the same at 10 nm", {0, 0, 15000, 0, 7500, 12990}, 10, false},
      {"a 6 um line at 45 degrees", {c, -c, 70711 + c, 70711 - c, 70711 - c, 70711 + c, -c, c}, 2540, true},
      {"no area", {0, 0, 100, 100, 200, 200}, 2540, false},
  };
  for (const auto& k : cases) EXPECT_EQ(GridChangesArea(k.outline, k.step), k.changed) << k.name;
}

}  // namespace
}  // namespace lom
