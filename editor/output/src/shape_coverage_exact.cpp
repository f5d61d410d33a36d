// The area judge of ShapeCoverage without sampling, for pieces of straight
// edges (flashes and regions): the shape's round parts cut into chords.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "output/shape_coverage.h"

namespace lom {
namespace {

// Chords as many as keep them within this share of the part's width of
// its circle. Their corners lie outside the circle by as much as their
// middles lie inside it on average, so a stretch of them neither adds to
// the part nor takes from it.
constexpr double kChordShare = 2e-4;

// The exact sweep's work grows with the edges: a shape of many pieces is
// settled as a small one is (a spiral of 44,000 flashes of a fractured
// polygon takes 23 an edge), within this much work an edge (and no less
// than kExactWork).
constexpr size_t kExactWorkPerEdge = 32;

int ChordsPerTurn(double radius, double width) {
  const double n = std::numbers::pi * std::sqrt(radius / (3 * kChordShare * std::max(width, 1e-9 * radius)));
  return 2 * static_cast<int>(std::clamp(std::ceil(n / 2), 16.0, 1024.0));
}

}  // namespace

// A band with round ends (a disk when both ends are one point), or a
// ring's or disk's circle, as a loop of chords: the band's ends are half
// circles from one side to the other, its sides as they are.
void ShapeCoverage::Chords(const Piece& p, const double* q, double radius, double width, std::vector<double>& out) {
  out.clear();
  const int n = ChordsPerTurn(radius, width);
  const double turn = 2 * std::numbers::pi / n, corner = radius * (1 + turn * turn / 12);
  const double len = p.stroke ? std::hypot(q[2] - q[0], q[3] - q[1]) : 0;
  const double c = std::cos(turn), s = std::sin(turn);
  // From (x, y) on a circle round (cx, cy), count corners a turn apart.
  auto arc = [&](double cx, double cy, double x, double y, int count) {
    for (int k = 0; k < count; ++k) {
      const double nx = c * x - s * y, ny = s * x + c * y;
      x = nx, y = ny;
      out.push_back(cx + x), out.push_back(cy + y);
    }
  };
  if (!(len > 0)) {
    out.push_back(q[0] + corner), out.push_back(q[1]);
    return arc(q[0], q[1], corner, 0, n - 1);
  }
  const double ux = (q[2] - q[0]) / len, uy = (q[3] - q[1]) / len;
  // The half ahead of (cx, cy) along sign * u, in turn from the side on its
  // right to the side on its left.
  auto half = [&](double cx, double cy, double sign) {
    const double rx = uy * sign, ry = -ux * sign;  // towards the right side
    out.push_back(cx + radius * rx), out.push_back(cy + radius * ry);
    arc(cx, cy, corner * rx, corner * ry, n / 2 - 1);
    out.push_back(cx - radius * rx), out.push_back(cy - radius * ry);
  };
  half(q[2], q[3], 1);
  half(q[0], q[1], -1);
}

bool ShapeCoverage::MeasureExactly() {
  for (const Piece& p : pieces_)
    if (p.stroke) return false;  // round strokes are measured on sampled lines
  // Pieces of more edges than the least budget are refused before their
  // edges are made (a circle of a metre and its million flashes), so that
  // the sweep's storage stays bounded.
  size_t sloped = 0;
  for (const Piece& p : pieces_) sloped += AreaSweep::Edges(points_.data() + p.first, p.count);
  if (sloped > kExactWork) return false;
  sweep_.Clear();
  sweep_.Reserve(sloped + exactPoints_.size() / 2);
  size_t edges = points_.size() / 2;  // the pieces'; the shape's below
  uint32_t owner = 0;
  for (const Piece& p : exact_) {
    const double* q = exactPoints_.data() + p.first;
    if (!p.stroke && p.inner == 0 && p.count >= 3) {
      sweep_.AddLoop(q, p.count, AreaSweep::kShape, owner++);
      edges += p.count;
      continue;
    }
    const double width = p.inner > 0 ? p.radius - p.inner : p.radius;
    Chords(p, q, p.radius, width, chords_);
    sweep_.AddLoop(chords_.data(), chords_.size() / 2, AreaSweep::kShape, owner);
    edges += chords_.size() / 2;
    if (p.inner > 0) {
      Chords(p, q, p.inner, width, chords_);
      sweep_.AddLoop(chords_.data(), chords_.size() / 2, AreaSweep::kShape, owner);
      edges += chords_.size() / 2;
    }
    ++owner;
  }
  for (uint32_t k = 0; k < pieces_.size(); ++k)
    sweep_.AddLoop(points_.data() + pieces_[k].first, pieces_[k].count, AreaSweep::kDrawn, k);
  AreaSweep::Areas a;
  if (!sweep_.Measure(std::max(kExactWork, kExactWorkPerEdge * edges), a)) return false;
  measuring_ = false;
  area_ = a.shape;
  missing_ = area_ > 0 ? a.missing / area_ : 0;
  excess_ = area_ > 0 ? a.beyond / area_ : 0;
  return true;
}

// Where the sampled measure lies near a bound a verdict turns on, the
// exact one decides (when it can be had within its work).
void ShapeCoverage::Settle() {
  auto near = [](double v, double bound) { return v > bound * kDoubtBelow && v < bound * kDoubtAbove; };
  if (near(missing_ + excess_, kChangedShare) || near(missing_, kChangedShare) || (parts_ && near(missing_, kLostShare)))
    MeasureExactly();
}

}  // namespace lom
