#include "output/shape_coverage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "database/geometry.h"
#include "database/units.h"

namespace lom {
namespace {

// Whether the distance d from p to the segment a-b (std::hypot of the
// offset to its nearest point) is at most limit, or with a radius (a
// stroke's half width) whether max(0, d - radius) is. The square of the
// offset decides unless it lies within a guard band (far wider than the
// rounding of either way) about the limit; there d itself is taken, so the
// answer is always that of d.
bool SegmentWithin(double px, double py, double ax, double ay, double bx, double by, double radius, double limit) {
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double u = px - (ax + t * dx), v = py - (ay + t * dy), d2 = u * u + v * v, reach = limit + radius;
  if (limit >= 0 && reach > 0 && std::isfinite(reach) && std::isfinite(d2)) {
    if (d2 < reach * reach * (1 - 1e-9)) return true;
    if (d2 > reach * reach * (1 + 1e-9)) return false;
  }
  const double d = std::hypot(u, v);
  return radius > 0 ? std::max(0.0, d - radius) <= limit : d <= limit;
}

// Whether some edge of a closed run of x, y pairs lies within limit of (x, y).
// An edge whose box lies more than limit and a unit away across x or y is
// not (the nearest point on it lies in its box, rounded by far less).
bool EdgesWithin(std::span<const double> p, double x, double y, double limit) {
  const size_t n = p.size() / 2;
  const double reach = limit + 1;
  for (size_t k = 0; k < n; ++k) {
    const size_t next = k + 1 == n ? 0 : k + 1;
    const double ax = p[2 * k], ay = p[2 * k + 1], bx = p[2 * next], by = p[2 * next + 1];
    if (x < std::min(ax, bx) - reach || x > std::max(ax, bx) + reach || y < std::min(ay, by) - reach ||
        y > std::max(ay, by) + reach)
      continue;
    if (SegmentWithin(x, y, ax, ay, bx, by, 0, limit)) return true;
  }
  return false;
}

double Cross(double ox, double oy, double ax, double ay, double bx, double by) {
  return (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
}

// The convex hull of a few points (monotone chain), counter-clockwise.
std::vector<double> Hull(std::vector<std::pair<double, double>> q) {
  std::sort(q.begin(), q.end());
  std::vector<std::pair<double, double>> h(2 * q.size());
  size_t k = 0;
  for (size_t i = 0; i < q.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2].first, h[k - 2].second, h[k - 1].first, h[k - 1].second, q[i].first, q[i].second) <= 0) --k;
    h[k++] = q[i];
  }
  for (size_t i = q.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Cross(h[k - 2].first, h[k - 2].second, h[k - 1].first, h[k - 1].second, q[i].first, q[i].second) <= 0) --k;
    h[k++] = q[i];
  }
  std::vector<double> out;
  for (size_t i = 0; i + 1 < k; ++i) out.push_back(h[i].first), out.push_back(h[i].second);
  return out;
}

// An outline whose points all lie on one line encloses nothing to judge.
bool OnOneLine(const std::vector<double>& p) {
  const size_t n = p.size() / 2;
  size_t other = 1;
  while (other < n && p[2 * other] == p[0] && p[2 * other + 1] == p[1]) ++other;
  for (size_t k = other + 1; k < n; ++k)
    if (Cross(p[0], p[1], p[2 * other], p[2 * other + 1], p[2 * k], p[2 * k + 1]) != 0) return false;
  return true;
}

}  // namespace

double TwiceArea(std::span<const double> p) {
  double a = 0;
  const size_t n = p.size() / 2;
  for (size_t k = 0; k < n; ++k) {
    const size_t next = k + 1 == n ? 0 : k + 1;
    a += p[2 * k] * p[2 * next + 1] - p[2 * next] * p[2 * k + 1];
  }
  return a;
}

bool PointInOutline(std::span<const double> p, double x, double y) {
  bool inside = false;
  const size_t n = p.size() / 2;
  for (size_t k = 0, j = n - 1; k < n; j = k++) {
    const double xi = p[2 * k], yi = p[2 * k + 1], xj = p[2 * j], yj = p[2 * j + 1];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

namespace {

// Where the edges that PointInOutline counts at height y cross it (its own
// arithmetic): a point of that row is inside when an odd number of them lie
// right of it.
void RowCrossings(std::span<const double> p, double y, std::vector<double>& out) {
  out.clear();
  const size_t n = p.size() / 2;
  for (size_t k = 0, j = n - 1; k < n; j = k++) {
    const double xi = p[2 * k], yi = p[2 * k + 1], xj = p[2 * j], yj = p[2 * j + 1];
    if ((yi > y) != (yj > y)) out.push_back((xj - xi) * (y - yi) / (yj - yi) + xi);
  }
}

}  // namespace

void ShapeCoverage::Begin(std::span<const double> outline, double step, double slack, double rounding) {
  active_ = false;
  points_.clear(), pieces_.clear();
  outline_.assign(outline.begin(), outline.end() - (outline.size() % 2));
  const size_t n = outline_.size();
  if (n >= 4 && outline_[0] == outline_[n - 2] && outline_[1] == outline_[n - 1]) outline_.resize(n - 2);
  if (outline_.size() < 6 || !(step > 0) || OnOneLine(outline_)) return;
  tolerance_ = std::max(step, slack) + 1;
  box_[0] = box_[2] = outline_[0], box_[1] = box_[3] = outline_[1];
  for (size_t k = 0; k < outline_.size(); k += 2) {
    box_[0] = std::min(box_[0], outline_[k]), box_[2] = std::max(box_[2], outline_[k]);
    box_[1] = std::min(box_[1], outline_[k + 1]), box_[3] = std::max(box_[3], outline_[k + 1]);
  }
  FindRoundedCorners(rounding);
  active_ = true;
}

// A disk of the radius that touches both edges of a convex corner leaves
// out the part between the corner and its arc.
void ShapeCoverage::FindRoundedCorners(double rounding) {
  rounded_.clear();
  rounding_ = rounding > 0 ? rounding : 0;
  if (rounding_ == 0) return;
  const size_t n = outline_.size() / 2;
  const double orientation = TwiceArea(outline_) > 0 ? 1 : -1;
  double cut = 0;  // the area between the corners and their arcs
  for (size_t k = 0; k < n; ++k) {
    const size_t prev = k == 0 ? n - 1 : k - 1, next = k + 1 == n ? 0 : k + 1;
    const double vx = outline_[2 * k], vy = outline_[2 * k + 1];
    double ax = outline_[2 * prev] - vx, ay = outline_[2 * prev + 1] - vy;
    double bx = outline_[2 * next] - vx, by = outline_[2 * next + 1] - vy;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (!(la > 0 && lb > 0)) continue;
    ax /= la, ay /= la, bx /= lb, by /= lb;
    if ((bx * ay - by * ax) * orientation <= 0) continue;  // straight on or concave
    const double half = std::acos(std::clamp(ax * bx + ay * by, -1.0, 1.0)) / 2, sinHalf = std::sin(half);
    double ux = ax + bx, uy = ay + by;  // along the bisector, inwards
    const double lu = std::hypot(ux, uy);
    if (!(lu > 0) || !(sinHalf > 0)) continue;
    ux /= lu, uy /= lu;
    const double reach = rounding_ / sinHalf;  // from the corner to the arc's centre
    rounded_.push_back({vx + ux * reach, vy + uy * reach, -ux, -uy, sinHalf, reach});
    cut += rounding_ * rounding_ * (1 / std::tan(half) - (std::numbers::pi / 2 - half));
  }
  // Corners rounded off by more than a twentieth of the shape are not a
  // rounding but a loss of it (a triangle hardly wider than the aperture).
  if (cut > kMostRounded * std::fabs(TwiceArea(outline_)) / 2) rounded_.clear();
}

// A probe between a convex corner and its arc is judged at the nearest
// point of the arc.
bool ShapeCoverage::ProbeCovered(double x, double y) const {
  for (const Rounded& c : rounded_) {
    const double dx = x - c.cx, dy = y - c.cy, d = std::hypot(dx, dy);
    if (d <= rounding_ || d > c.reach + tolerance_) continue;
    if (dx * c.ux + dy * c.uy < d * c.sinHalf) continue;
    return Covered(c.cx + dx / d * rounding_, c.cy + dy / d * rounding_);
  }
  return Covered(x, y);
}

int ShapeCoverage::Bucket(double v, int axis) const {
  const double lo = box_[axis], hi = box_[axis + 2];
  if (!(hi > lo)) return 0;
  const double t = (v - lo) / (hi - lo) * kBuckets;
  if (!(t > 0)) return 0;
  return static_cast<int>(std::min(t, double(kBuckets - 1)));
}

void ShapeCoverage::AddPiece(const Piece& piece) { pieces_.push_back(piece); }

// Each piece into the buckets its box (and the tolerance) reaches; one wholly
// outside the shape's box is near no probe (its corners still count as moved).
void ShapeCoverage::FillBuckets() {
  buckets_.resize(kBuckets * kBuckets);
  for (auto& b : buckets_) b.clear();
  spans_.assign(pieces_.size(), Span{1, 0, 1, 0});
  lastCover_ = 0;
  const double tol = tolerance_;
  for (size_t id = 0; id < pieces_.size(); ++id) {
    const Piece& piece = pieces_[id];
    if (piece.xmax + tol < box_[0] || piece.xmin - tol > box_[2] || piece.ymax + tol < box_[1] ||
        piece.ymin - tol > box_[3])
      continue;
    const int i0 = Bucket(piece.xmin - tol, 0), i1 = Bucket(piece.xmax + tol, 0);
    const int j0 = Bucket(piece.ymin - tol, 1), j1 = Bucket(piece.ymax + tol, 1);
    spans_[id] = {i0, i1, j0, j1};
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) buckets_[size_t(j) * kBuckets + size_t(i)].push_back(uint32_t(id));
  }
}

// An outline lies within the hull of its corners: within one convex piece
// when they all do.
bool ShapeCoverage::CoveredByOnePiece() const {
  const size_t n = outline_.size() / 2;
  if (n > 64) return false;
  // A piece whose box, widened by the tolerance and a unit, does not hold
  // the outline's box lies beyond the tolerance from the corner at that side.
  const double reach = tolerance_ + 1;
  for (const Piece& p : pieces_) {
    if (!p.convex) continue;
    if (box_[0] < p.xmin - reach || box_[2] > p.xmax + reach || box_[1] < p.ymin - reach || box_[3] > p.ymax + reach)
      continue;
    bool all = true;
    for (size_t k = 0; k < n && all; ++k) all = Within(p, outline_[2 * k], outline_[2 * k + 1], tolerance_);
    if (all) return true;
  }
  return false;
}

void ShapeCoverage::AddPolygon(std::span<const double> p, bool convex) {
  if (!active_ || p.size() < 6) return;
  Piece piece{false, convex, 0, points_.size(), p.size() / 2, p[0], p[1], p[0], p[1]};
  for (size_t k = 0; k + 1 < p.size(); k += 2) {
    points_.push_back(p[k]), points_.push_back(p[k + 1]);
    piece.xmin = std::min(piece.xmin, p[k]), piece.xmax = std::max(piece.xmax, p[k]);
    piece.ymin = std::min(piece.ymin, p[k + 1]), piece.ymax = std::max(piece.ymax, p[k + 1]);
  }
  AddPiece(piece);
}

void ShapeCoverage::AddStroke(double x1, double y1, double x2, double y2, double size, bool square) {
  if (!active_ || !(size > 0)) return;
  const double h = size / 2;
  if (square) {
    std::vector<std::pair<double, double>> q;
    for (const double sx : {-h, h})
      for (const double sy : {-h, h}) q.push_back({x1 + sx, y1 + sy}), q.push_back({x2 + sx, y2 + sy});
    return AddPolygon(Hull(std::move(q)), true);
  }
  Piece piece{true, true, h, points_.size(), 2, std::min(x1, x2) - h, std::min(y1, y2) - h, std::max(x1, x2) + h,
              std::max(y1, y2) + h};
  points_.insert(points_.end(), {x1, y1, x2, y2});
  AddPiece(piece);
}

bool ShapeCoverage::Within(const Piece& p, double x, double y, double limit) const {
  const double* q = points_.data() + p.first;
  if (p.stroke) return SegmentWithin(x, y, q[0], q[1], q[2], q[3], p.radius, limit);
  const std::span<const double> poly(q, 2 * p.count);
  return PointInOutline(poly, x, y) ? 0 <= limit : EdgesWithin(poly, x, y, limit);
}

// Whether any piece of the probe's bucket covers it. Probes come close
// together, so the piece that covered the last one is tried first when it
// lies in this bucket too: the answer is the same in any order.
bool ShapeCoverage::Covered(double x, double y) const {
  const double tol = tolerance_;
  auto covers = [&](const Piece& p) {
    if (x < p.xmin - tol || x > p.xmax + tol || y < p.ymin - tol || y > p.ymax + tol) return false;
    return Within(p, x, y, tol);
  };
  const int i = Bucket(x, 0), j = Bucket(y, 1);
  const size_t last = lastCover_;
  if (last < spans_.size()) {
    const Span& s = spans_[last];
    if (s.i0 <= i && i <= s.i1 && s.j0 <= j && j <= s.j1 && covers(pieces_[last])) return true;
  }
  for (const uint32_t id : buckets_[size_t(j) * kBuckets + size_t(i)]) {
    if (id == last || !covers(pieces_[id])) continue;
    lastCover_ = id;
    return true;
  }
  return false;
}

// The corners (every one up to a number), points along the edges and a
// grid of points inside.
bool ShapeCoverage::Lost() const {
  const size_t n = outline_.size() / 2;
  const size_t stride = (n + kMaxCorners - 1) / kMaxCorners;
  const double diagonal = std::hypot(box_[2] - box_[0], box_[3] - box_[1]);
  for (size_t k = 0; k < n; k += stride) {
    const double ax = outline_[2 * k], ay = outline_[2 * k + 1];
    if (!ProbeCovered(ax, ay)) return true;
    const size_t next = k + 1 == n ? 0 : k + 1;
    const double bx = outline_[2 * next], by = outline_[2 * next + 1];
    const int along = static_cast<int>(std::clamp(std::hypot(bx - ax, by - ay) / (diagonal / 16 + 1), 1.0, 4.0));
    for (int i = 0; i < along; ++i) {
      const double t = (i + 0.5) / along;
      if (!ProbeCovered(ax + t * (bx - ax), ay + t * (by - ay))) return true;
    }
  }
  for (int j = 0; j < kGrid; ++j) {
    const double y = box_[1] + (j + 0.5) * (box_[3] - box_[1]) / kGrid;
    RowCrossings(outline_, y, crossings_);
    for (int i = 0; i < kGrid; ++i) {
      const double x = box_[0] + (i + 0.5) * (box_[2] - box_[0]) / kGrid;
      size_t right = 0;
      for (const double c : crossings_) right += x < c;
      if (right % 2 == 1 && !ProbeCovered(x, y)) return true;
    }
  }
  return false;
}

// The pieces' corners (a sample of them) against the outline.
bool ShapeCoverage::Moved() const {
  const double tol = tolerance_;
  size_t tests = 0;
  for (const Piece& p : pieces_) tests += p.stroke ? 8 : p.count;
  const size_t stride = std::max<size_t>(1, (tests + kMaxMovedTests - 1) / kMaxMovedTests);
  size_t at = 0;
  auto outside = [&](double x, double y) {
    if (at++ % stride != 0) return false;
    return !PointInOutline(outline_, x, y) && !EdgesWithin(outline_, x, y, tol);
  };
  for (const Piece& p : pieces_) {
    const double* q = points_.data() + p.first;
    if (p.stroke) {
      for (int e = 0; e < 2; ++e)
        for (const auto& [dx, dy] : {std::pair{1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {0.0, -1.0}})
          if (outside(q[2 * e] + dx * p.radius, q[2 * e + 1] + dy * p.radius)) return true;
      continue;
    }
    for (size_t k = 0; k < p.count; ++k)
      if (outside(q[2 * k], q[2 * k + 1])) return true;
  }
  return false;
}

Coverage ShapeCoverage::End() {
  if (!active_) return Coverage::kKept;
  active_ = false;
  const bool moved = Moved();
  if (rounded_.empty() && CoveredByOnePiece()) return moved ? Coverage::kChanged : Coverage::kKept;
  FillBuckets();
  if (Lost()) return Coverage::kLost;
  return moved ? Coverage::kChanged : Coverage::kKept;
}

// Each edge against the edge between its ends on the grid: the area swept
// between them (two triangles where they cross) summed over the outline.
bool GridChangesArea(std::span<const double> p, double step) {
  const size_t n = p.size() / 2;
  if (n < 3 || !(step > 0)) return false;
  auto snap = [step](double v) { return std::round(v / step) * step; };
  double swept = 0;
  for (size_t k = 0; k < n; ++k) {
    const size_t next = k + 1 == n ? 0 : k + 1;
    const double ax = p[2 * k], ay = p[2 * k + 1], bx = p[2 * next], by = p[2 * next + 1];
    const double len = std::hypot(bx - ax, by - ay);
    if (!(len > 0)) continue;
    const double nx = (ay - by) / len, ny = (bx - ax) / len;  // the edge's normal
    const double d0 = (snap(ax) - ax) * nx + (snap(ay) - ay) * ny, d1 = (snap(bx) - bx) * nx + (snap(by) - by) * ny;
    const double a0 = std::fabs(d0), a1 = std::fabs(d1);
    if (a0 + a1 == 0) continue;
    swept += (d0 >= 0) == (d1 >= 0) ? len * (a0 + a1) / 2 : len * (d0 * d0 + d1 * d1) / (2 * (a0 + a1));
  }
  const double area = std::fabs(TwiceArea(p)) / 2;
  return area > 0 && swept > 0.01 * area;
}

void ShapeOutline(const ObjectRecord* r, const TransformMatrix& m, std::vector<double>& out) {
  out.clear();
  int32_t q[8];
  std::vector<int32_t> p;
  switch (RecordType(r)) {
    case ObjectType::Rectangle:
    case ObjectType::Box:
      if (RecordType(r) == ObjectType::Box)
        BoxToCorners(q, Int(r, kBoxCx), Int(r, kBoxCy), Int(r, kBoxLength), Int(r, kBoxWidth), Int(r, kBoxAngle));
      else
        q[0] = q[6] = Int(r, 1), q[1] = q[3] = Int(r, 2), q[2] = q[4] = Int(r, 3), q[5] = q[7] = Int(r, 4);
      TransformPoints(q, 4, m);
      out.assign(q, q + 8);
      return;
    case ObjectType::Polygon:
      p.assign(PolygonPoints(r), PolygonPoints(r) + 2 * std::max(PolygonPointCount(r), 0));
      break;
    case ObjectType::ArcWire:
      p = ArcWireToPolygon(r, 72);
      break;
    default:
      return;
  }
  TransformPoints(p.data(), static_cast<int>(p.size() / 2), m);
  out.assign(p.begin(), p.end());
}

}  // namespace lom
