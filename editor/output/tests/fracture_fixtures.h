// Polygons and a collecting sink shared by the fracturing tests, the peer
// check, the benchmark and the fuzz target.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "database/geometry.h"
#include "output/fracture.h"

namespace lom::test {

// Every piece as its four corners (doubles, counter-clockwise or not).
struct CollectingSink : FlashSink {
  // Corners follow one another around the piece, so 0 and 2 are opposite. The flag records which
  // call delivered the piece, not its angle: a flash at angle 0 still counts as rotated.
  struct Piece {
    double x[4], y[4];
    bool rotated;
  };
  std::vector<Piece> pieces;
  void OutputRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    pieces.push_back({{double(x1), double(x2), double(x2), double(x1)},
                      {double(y1), double(y1), double(y2), double(y2)}, false});
  }
  void OutputFlash(double x, double y, double length, double width, double angle) override {
    // (x, y) is the middle of the flash's starting edge, not its centre, and (hx, hy) is half the
    // width at right angles to the length. At (0, 0) with length 10, width 4 and angle 0 the
    // corners are (0, -2), (10, -2), (10, 2) and (0, 2).
    const double c = std::cos(angle), s = std::sin(angle), hx = -s * width / 2, hy = c * width / 2;
    pieces.push_back({{x - hx, x + length * c - hx, x + length * c + hx, x + hx},
                      {y - hy, y + length * s - hy, y + length * s + hy, y + hy}, true});
  }
  int Rotated() const {
    int n = 0;
    for (const Piece& p : pieces) n += p.rotated;
    return n;
  }
};

// Points are x, y pairs in one flat list, without repeating the first at the end. The peer test
// writes the name as a single word of a text file, so it must not contain blanks.
struct NamedPolygon {
  std::string name;
  std::vector<int32_t> points;
};

// Runs counter-clockwise from the angle `phase`, rounded to whole units: n = 4 and r = 1000 give
// (1000, 0), (0, 1000), (-1000, 0), (0, -1000).
inline std::vector<int32_t> RegularPolygon(int n, double r, double phase = 0) {
  std::vector<int32_t> p;
  for (int k = 0; k < n; ++k) {
    const double a = phase + 2 * std::numbers::pi * k / n;
    p.push_back(static_cast<int32_t>(std::lround(r * std::cos(a))));
    p.push_back(static_cast<int32_t>(std::lround(r * std::sin(a))));
  }
  return p;
}

// Even points are tips and odd ones notches, half a tip's spacing apart, starting straight up.
// Five tips give ten points 36 degrees apart.
inline std::vector<int32_t> Star(int tips, double outer, double inner) {
  std::vector<int32_t> p;
  for (int k = 0; k < 2 * tips; ++k) {
    const double a = std::numbers::pi / 2 + std::numbers::pi * k / tips, r = k % 2 ? inner : outer;
    p.push_back(static_cast<int32_t>(std::lround(r * std::cos(a))));
    p.push_back(static_cast<int32_t>(std::lround(r * std::sin(a))));
  }
  return p;
}

// A waveguide bend of `vertices` points: a quarter ring of the given width.
inline std::vector<int32_t> Bend(int vertices, double radius, double width) {
  std::vector<int32_t> p;
  // An odd count loses one vertex. At least four are needed, since the angle below is divided by
  // half - 1.
  const int half = vertices / 2;
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < half; ++k) {
      // The outer arc runs forwards and the inner one back, so the outline closes without crossing
      // itself. Bend(500, 100000, 4000) has 250 points at radius 102000, then 250 at 98000.
      const int q = side == 0 ? k : half - 1 - k;
      const double a = std::numbers::pi / 2 * q / (half - 1), r = radius + (side == 0 ? width / 2 : -width / 2);
      p.push_back(static_cast<int32_t>(std::lround(r * std::cos(a))));
      p.push_back(static_cast<int32_t>(std::lround(r * std::sin(a))));
    }
  return p;
}

// The source polygons of the coverage check (database units, 1 nm).
inline std::vector<NamedPolygon> CoveragePolygons() {
  // Outer contour of a sans-serif capital A (font units scaled by 20).
  const int32_t glyph[] = {586, 1493, 815, 1493, 1384, 0, 1174, 0, 1038, 383, 365, 383, 229, 0, 16, 0};
  std::vector<int32_t> a;
  for (int32_t v : glyph) a.push_back(v * 20);
  return {
      {"triangle", {0, 0, 40000, 0, 10000, 30000}},
      {"lshape", {0, 0, 30000, 0, 30000, 10000, 10000, 10000, 10000, 40000, 0, 40000}},
      {"star", Star(5, 40000, 16000)},
      {"circle72", RegularPolygon(72, 50000)},
      {"glyph", a},
      {"bend500", Bend(500, 100000, 4000)},
  };
}

}  // namespace lom::test

namespace lom::test {

// Sampled coverage: the share of sample points inside the polygon that no
// piece covers, and the number of sample points that a piece covers but that
// lie farther than `tolerance` outside the polygon.
struct Coverage {
  double missingShare = 0;
  int outside = 0;
};

// Compares the signed distance from every edge line, so either orientation works; the sign of the
// doubled area is worked out once, at the first edge. For a counter-clockwise square from (0, 0)
// to (10, 10), the point (5, -1) has distance -1 from the bottom edge and is rejected at a
// tolerance of 1e-6. A piece with a zero-length edge covers nothing.
inline bool InConvex(const CollectingSink::Piece& p, double x, double y, double tolerance) {
  double sign = 0;
  for (int k = 0; k < 4; ++k) {
    const double ex = p.x[(k + 1) % 4] - p.x[k], ey = p.y[(k + 1) % 4] - p.y[k];
    const double len = std::hypot(ex, ey);
    if (len == 0) return false;
    const double c = (ex * (y - p.y[k]) - ey * (x - p.x[k])) / len;
    if (sign == 0) sign = p.x[0] * p.y[1] - p.x[1] * p.y[0] + p.x[1] * p.y[2] - p.x[2] * p.y[1] +
                          p.x[2] * p.y[3] - p.x[3] * p.y[2] + p.x[3] * p.y[0] - p.x[0] * p.y[3] > 0 ? 1 : -1;
    if (c * sign < -tolerance) return false;
  }
  return true;
}

// Samples the centres of steps x steps cells over the polygon's bounding box, so pieces beyond
// that box go unseen. The box must have width and height, because dx and dy are divisors.
inline Coverage SampleCoverage(const std::vector<int32_t>& polygon, const CollectingSink& sink, int steps = 400) {
  const int n = static_cast<int>(polygon.size() / 2);
  double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
  for (int i = 0; i < n; ++i) {
    xmin = std::min(xmin, double(polygon[2 * i])), xmax = std::max(xmax, double(polygon[2 * i]));
    ymin = std::min(ymin, double(polygon[2 * i + 1])), ymax = std::max(ymax, double(polygon[2 * i + 1]));
  }
  const double dx = (xmax - xmin) / steps, dy = (ymax - ymin) / steps;
  std::vector<char> covered(static_cast<size_t>(steps) * steps, 0);
  auto centre = [&](int k, double lo, double d) { return lo + (k + 0.5) * d; };
  for (const auto& p : sink.pieces) {
    const double px0 = std::min({p.x[0], p.x[1], p.x[2], p.x[3]}), px1 = std::max({p.x[0], p.x[1], p.x[2], p.x[3]});
    const double py0 = std::min({p.y[0], p.y[1], p.y[2], p.y[3]}), py1 = std::max({p.y[0], p.y[1], p.y[2], p.y[3]});
    // Only cells near the piece are tested. The range is one cell wider on both sides to make up
    // for truncation, then clamped to the grid: with xmin 0 and dx 100, a piece from 1000 to 2000
    // gives columns 9 to 21.
    const int i0 = std::max(0, int((px0 - xmin) / dx) - 1), i1 = std::min(steps - 1, int((px1 - xmin) / dx) + 1);
    const int j0 = std::max(0, int((py0 - ymin) / dy) - 1), j1 = std::min(steps - 1, int((py1 - ymin) / dy) + 1);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i)
        if (InConvex(p, centre(i, xmin, dx), centre(j, ymin, dy), 1e-6)) covered[j * steps + i] = 1;
  }
  Coverage c;
  int insideCount = 0, missing = 0;
  for (int j = 0; j < steps; ++j)
    for (int i = 0; i < steps; ++i) {
      const double x = centre(i, xmin, dx), y = centre(j, ymin, dy);
      const bool in = PointInPolygon(int32_t(std::lround(x)), int32_t(std::lround(y)), polygon.data(), n);
      if (in) {
        ++insideCount;
        missing += !covered[j * steps + i];
      } else if (covered[j * steps + i]) {
        // Outside by more than a few units?
        bool near = false;
        // Tries the point itself and eight neighbours 3 units away, so a covered point just
        // outside the outline, as rounding produces, is not counted.
        for (int oy = -3; oy <= 3 && !near; oy += 3)
          for (int ox = -3; ox <= 3 && !near; ox += 3)
            near = PointInPolygon(int32_t(std::lround(x)) + ox, int32_t(std::lround(y)) + oy, polygon.data(), n);
        c.outside += !near;
      }
    }
  // Without a sample inside the polygon the share stays 0 instead of dividing by zero.
  c.missingShare = insideCount ? double(missing) / insideCount : 0;
  return c;
}

}  // namespace lom::test
