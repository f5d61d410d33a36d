#include "output/fracture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "fracture_fixtures.h"
#include "platform/angles.h"

namespace lom {
namespace {

using test::CollectingSink;

constexpr int32_t kMinFlash = 250;
constexpr int32_t kMargin = 100;

CollectingSink Fractured(const std::vector<int32_t>& p, bool* unfilled = nullptr, int32_t minFlash = kMinFlash) {
  Fracture f(p.data(), static_cast<int>(p.size() / 2), minFlash, kMargin);
  f.AddCornerPoints();
  f.Transform(TransformMatrix::Identity());
  CollectingSink sink;
  const bool built = f.BuildGrid();
  const bool result = built ? f.Write(sink) : true;
  if (unfilled) *unfilled = result;
  return sink;
}

TEST(Fracture, RectangleIsOneRectangle) {
  bool unfilled = true;
  const CollectingSink s = Fractured({0, 0, 10000, 0, 10000, 5000, 0, 5000}, &unfilled);
  ASSERT_EQ(s.pieces.size(), 1u);
  EXPECT_FALSE(unfilled);
  EXPECT_FALSE(s.pieces[0].rotated);
  EXPECT_EQ(s.pieces[0].x[0], 0);
  EXPECT_EQ(s.pieces[0].y[0], 0);
  EXPECT_EQ(s.pieces[0].x[2], 10000);
  EXPECT_EQ(s.pieces[0].y[2], 5000);
}

TEST(Fracture, LShapeIsTwoRectanglesAlongRows) {
  const CollectingSink s = Fractured({0, 0, 30000, 0, 30000, 10000, 10000, 10000, 10000, 40000, 0, 40000});
  ASSERT_EQ(s.pieces.size(), 2u);
  // The bottom row runs across the whole foot; the upper row is the stem.
  EXPECT_EQ(s.pieces[0].x[1], 30000);
  EXPECT_EQ(s.pieces[0].y[2], 10000);
  EXPECT_EQ(s.pieces[1].x[1], 10000);
  EXPECT_EQ(s.pieces[1].y[2], 40000);
}

TEST(Fracture, RepeatedPointsAndOpenOutlinesGiveTheSamePieces) {
  const std::vector<int32_t> plain = {0, 0, 40000, 0, 10000, 30000};
  const std::vector<int32_t> repeated = {0, 0, 0, 0, 40000, 0, 40000, 0, 10000, 30000, 0, 0};
  const CollectingSink a = Fractured(plain), b = Fractured(repeated);
  ASSERT_EQ(a.pieces.size(), b.pieces.size());
  for (size_t k = 0; k < a.pieces.size(); ++k)
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(a.pieces[k].x[c], b.pieces[k].x[c]);
      EXPECT_EQ(a.pieces[k].y[c], b.pieces[k].y[c]);
    }
}

TEST(Fracture, TriangleGetsAFlashAlongEachSlantedEdge) {
  const CollectingSink s = Fractured({0, 0, 40000, 0, 10000, 30000});
  EXPECT_GE(s.Rotated(), 2);
  EXPECT_GT(s.pieces.size(), 2u);
}

// A sink that draws the triangles of the cells one edge crosses itself is
// handed right triangles with axis-parallel legs that lie inside the
// polygon, and the fracture writes no flashes for them.
TEST(Fracture, EdgeCellTrianglesGoToASinkThatDrawsThem) {
  struct TriangleSink : test::CollectingSink {
    std::vector<std::array<int32_t, 6>> triangles;
    bool OutputTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xc, int32_t yc) override {
      triangles.push_back({x1, y1, x2, y2, xc, yc});
      return true;
    }
  };
  auto inside = [](const std::vector<int32_t>& p, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 2; i < p.size(); j = i, i += 2)
      if ((p[i + 1] > y) != (p[j + 1] > y) && x < p[i] + (y - p[i + 1]) * (double(p[j]) - p[i]) / (double(p[j + 1]) - p[i + 1]))
        in = !in;
    return in;
  };
  size_t handed = 0;
  for (const test::NamedPolygon& p : test::CoveragePolygons()) {
    Fracture f(p.points.data(), static_cast<int>(p.points.size() / 2), kMinFlash, kMargin);
    f.AddCornerPoints();
    ASSERT_TRUE(f.BuildGrid()) << p.name;
    TriangleSink sink;
    f.Write(sink);
    const CollectingSink plain = Fractured(p.points);
    handed += sink.triangles.size();
    if (!sink.triangles.empty()) {
      EXPECT_LT(sink.pieces.size(), plain.pieces.size()) << p.name;
    }
    for (const auto& t : sink.triangles) {
      const bool legs = (t[4] == t[0] && t[5] == t[3]) || (t[4] == t[2] && t[5] == t[1]);
      EXPECT_TRUE(legs) << p.name;
      EXPECT_TRUE(inside(p.points, (double(t[0]) + t[2] + t[4]) / 3, (double(t[1]) + t[3] + t[5]) / 3)) << p.name;
    }
  }
  EXPECT_GT(handed, 0u);
}

// Every shape of the coverage set, both ways round: at most 0.5 % of the
// area left out, nothing outside beyond rounding.
TEST(Fracture, SampledCoverageOfEveryShape) {
  for (const test::NamedPolygon& p : test::CoveragePolygons())
    for (bool reversed : {false, true}) {
      std::vector<int32_t> pts = p.points;
      if (reversed)
        for (size_t i = 0, j = pts.size() - 2; i < j; i += 2, j -= 2) std::swap(pts[i], pts[j]), std::swap(pts[i + 1], pts[j + 1]);
      const CollectingSink s = Fractured(pts);
      const test::Coverage c = test::SampleCoverage(pts, s);
      EXPECT_LE(c.missingShare, 0.005) << p.name << (reversed ? " reversed" : "");
      EXPECT_EQ(c.outside, 0) << p.name << (reversed ? " reversed" : "");
    }
}

// Random star-shaped outlines, on a coarse grid so that many vertices share
// an x or a y (points on grid lines and row boundaries), and the fixtures:
// the row-indexed inside test, the binary search for the rows an edge
// crosses and the segment tests over all edges of a small outline give
// exactly the pieces of the plain tests.
TEST(Fracture, FastCellTestsGiveThePiecesOfThePlainTests) {
  std::mt19937 rng(59);
  std::vector<std::vector<int32_t>> polygons;
  for (const test::NamedPolygon& p : test::CoveragePolygons()) polygons.push_back(p.points);
  for (int k = 0; k < 60; ++k) {
    const int n = 3 + static_cast<int>(rng() % 40);
    const int step = k % 2 ? 1000 : 1;
    std::vector<double> angles(n);
    for (double& a : angles) a = std::uniform_real_distribution<double>(0, 2 * 3.141592653589793)(rng);
    std::sort(angles.begin(), angles.end());
    std::vector<int32_t> p;
    for (double a : angles) {
      const double r = std::uniform_real_distribution<double>(5000, 60000)(rng);
      p.push_back(static_cast<int32_t>(std::lround(r * std::cos(a) / step)) * step);
      p.push_back(static_cast<int32_t>(std::lround(r * std::sin(a) / step)) * step);
    }
    polygons.push_back(p);
  }
  for (size_t k = 0; k < polygons.size(); ++k) {
    SCOPED_TRACE(k);
    bool unfilled[2];
    CollectingSink sinks[2];
    for (const bool fast : {false, true}) {
      Fracture::SetFastCellTests(fast);
      sinks[fast] = Fractured(polygons[k], &unfilled[fast]);
    }
    Fracture::SetFastCellTests(true);
    EXPECT_EQ(unfilled[0], unfilled[1]);
    ASSERT_EQ(sinks[0].pieces.size(), sinks[1].pieces.size());
    for (size_t q = 0; q < sinks[0].pieces.size(); ++q)
      for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(sinks[0].pieces[q].x[c], sinks[1].pieces[q].x[c]);
        EXPECT_EQ(sinks[0].pieces[q].y[c], sinks[1].pieces[q].y[c]);
      }
  }
}

TEST(Fracture, TransformMovesEveryPiece) {
  const std::vector<int32_t> p = {0, 0, 10000, 0, 10000, 5000, 0, 5000};
  Fracture f(p.data(), 4, kMinFlash, kMargin);
  f.Transform({0, 1, -1, 0, 100, 200});  // a quarter turn, then a shift
  CollectingSink s;
  ASSERT_TRUE(f.BuildGrid());
  f.Write(s);
  ASSERT_EQ(s.pieces.size(), 1u);
  EXPECT_EQ(std::min(s.pieces[0].x[0], s.pieces[0].x[2]), -4900);
  EXPECT_EQ(std::max(s.pieces[0].y[0], s.pieces[0].y[2]), 10200);
}

TEST(Fracture, DegenerateOutlinesWriteNothing) {
  const std::vector<std::vector<int32_t>> cases = {
      {}, {5, 5}, {0, 0, 100, 100}, {0, 0, 100, 100, 0, 0}, {0, 0, 50, 50, 100, 100}};
  for (const auto& p : cases) {
    CollectingSink s = Fractured(p);
    EXPECT_TRUE(s.pieces.empty()) << p.size();
  }
}

// An outline whose edges would span more cells and rows than the bound (a
// zigzag whose every edge spans nearly all rows) is refused and reported,
// not allocated.
TEST(Fracture, OutlineBeyondTheCellBoundIsRefused) {
  std::vector<int32_t> p;
  for (int k = 0; k < 20000; ++k) p.push_back(k * 1000), p.push_back(k % 2 ? 100'000'000 - k : k);
  p.push_back(20000 * 1000), p.push_back(-1000);
  bool unfilled = false;
  const CollectingSink s = Fractured(p, &unfilled);
  EXPECT_TRUE(unfilled);
  EXPECT_TRUE(s.pieces.empty());
}

// Sample points across a bend (a ring of radii r0 .. r1 between the angles
// 0 and a1, whose chords lie within a nanometre of its arcs): each must be
// covered by a piece when it lies more than 3 units inside, by none when it
// lies more than 5 units outside. The pieces, small against the radius, are
// found through buckets of angles.
struct BendSamples {
  int missing = 0, inside = 0, outside = 0;
  void Check(const CollectingSink& s, double r0, double r1, double a1) {
    constexpr int kBuckets = 1 << 14, kAngles = 20000, kRadii = 16;
    std::vector<std::vector<int>> buckets(kBuckets);
    auto bucket = [&](double a) { return std::clamp(static_cast<int>(a / a1 * kBuckets), 0, kBuckets - 1); };
    for (size_t q = 0; q < s.pieces.size(); ++q) {
      const auto& p = s.pieces[q];
      double lo = 1e300, hi = -1e300;
      for (int k = 0; k < 4; ++k) lo = std::min(lo, std::atan2(p.y[k], p.x[k])), hi = std::max(hi, std::atan2(p.y[k], p.x[k]));
      for (int k = bucket(lo); k <= bucket(hi); ++k) buckets[k].push_back(static_cast<int>(q));
    }
    const double width = r1 - r0;
    for (int k = 0; k < kAngles; ++k)
      for (int m = 0; m < kRadii; ++m) {
        const double a = a1 * (k + 0.5) / kAngles, r = r0 - width / 2 + 2 * width * (m + 0.5) / kRadii;
        const double x = r * std::cos(a), y = r * std::sin(a);
        bool covered = false;
        for (int q : buckets[bucket(a)]) covered = covered || test::InConvex(s.pieces[q], x, y, 1e-6);
        const bool in = r > r0 + 3 && r < r1 - 3 && a * r > 3 && (a1 - a) * r > 3;
        inside += in;
        missing += in && !covered;
        outside += covered && (r < r0 - 5 || r > r1 + 5);
      }
  }
};

// Curved outlines of many thousand vertices, as photonics layouts have them
// (the grids through their vertices have over a hundred million cells): a
// bend of 1 mm radius, sampled densely across its 2 um width and beyond, and
// a disc, sampled over its box, are covered, with nothing outside beyond
// rounding.
TEST(Fracture, LargeCurvedOutlinesAreCovered) {
  const std::vector<int32_t> bend = test::Bend(16000, 1e6, 2000);
  const CollectingSink s = Fractured(bend);
  BendSamples samples;
  samples.Check(s, 1e6 - 1000, 1e6 + 1000, std::numbers::pi / 2);
  EXPECT_GT(samples.inside, 120000);
  EXPECT_LE(samples.missing, samples.inside / 200);
  EXPECT_EQ(samples.outside, 0);

  const std::vector<int32_t> disc = test::RegularPolygon(8000, 1e7);
  bool unfilled = true;
  const CollectingSink d = Fractured(disc, &unfilled);
  EXPECT_FALSE(unfilled);
  const test::Coverage c = test::SampleCoverage(disc, d, 100);
  EXPECT_LE(c.missingShare, 0.005);
  EXPECT_EQ(c.outside, 0);
}

TEST(Fracture, CornerPointsSeparateTheEdgesOfASharpCorner) {
  Fracture f(std::vector<int32_t>{0, 0, 100000, 0, 0, 10000}.data(), 3, kMinFlash, kMargin);
  const int before = f.Count();
  f.AddCornerPoints();
  EXPECT_GT(f.Count(), before);
  EXPECT_EQ(f.Points().front(), f.Points()[f.Points().size() - 2]);
}

}  // namespace
}  // namespace lom

namespace lom {
namespace {

// How far the corners of the pieces reach outside a convex outline (the
// largest distance beyond any of its edge lines), in database units.
double FarthestOutside(const std::vector<int32_t>& p, const test::CollectingSink& s) {
  const int n = static_cast<int>(p.size() / 2);
  double area2 = 0;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    area2 += double(p[2 * i]) * p[2 * j + 1] - double(p[2 * j]) * p[2 * i + 1];
  }
  const double orientation = area2 > 0 ? 1 : -1;
  double farthest = 0;
  for (const test::CollectingSink::Piece& piece : s.pieces)
    for (int c = 0; c < 4; ++c) {
      double beyond = -1e300;
      for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const double ex = p[2 * j] - p[2 * i], ey = p[2 * j + 1] - p[2 * i + 1];
        const double cross = ex * (piece.y[c] - p[2 * i + 1]) - ey * (piece.x[c] - p[2 * i]);
        beyond = std::max(beyond, -orientation * cross / std::hypot(ex, ey));
      }
      farthest = std::max(farthest, beyond);
    }
  return farthest;
}

// Pieces may reach outside an acute corner, never by more than the margin
// the writers overlap their pieces by (100 nm); that stays below what an
// optical pattern generator resolves, so the flashes are kept whole rather
// than cut at the corner.
TEST(Fracture, AcuteCornersReachOutByNoMoreThanTheMargin) {
  for (double degrees : {3.0, 8.0, 15.0, 30.0, 45.0, 60.0})
    for (double turn : {0.0, 0.3, 1.1, 2.0}) {
      const double a = lom::DegreesToRadians(degrees);
      std::vector<double> corners = {0, 0, 60000, 0, 60000 * std::cos(a), 60000 * std::sin(a)};
      std::vector<int32_t> p;
      for (size_t k = 0; k < corners.size(); k += 2) {
        const double x = corners[k], y = corners[k + 1];
        p.push_back(static_cast<int32_t>(std::lround(x * std::cos(turn) - y * std::sin(turn))));
        p.push_back(static_cast<int32_t>(std::lround(x * std::sin(turn) + y * std::cos(turn))));
      }
      const CollectingSink s = Fractured(p);
      ASSERT_FALSE(s.pieces.empty());
      const double out = FarthestOutside(p, s);
      EXPECT_LE(out, kMargin + 1) << degrees << " degrees, turned " << turn;
    }
}

}  // namespace
}  // namespace lom
