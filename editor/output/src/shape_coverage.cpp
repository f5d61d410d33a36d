#include "output/shape_coverage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>

#include "database/geometry.h"
#include "database/units.h"

namespace lom {
namespace {

// Corner k of a closed outline: its point, the unit vectors along its two
// edges, their lengths and half the angle between them.
struct Corner {
  double vx, vy, ax, ay, bx, by, la, lb, half;
};

// False where an edge of the corner has no length.
bool CornerAt(const std::vector<double>& outline, size_t k, Corner& c) {
  const size_t n = outline.size() / 2, prev = k == 0 ? n - 1 : k - 1, next = k + 1 == n ? 0 : k + 1;
  c.vx = outline[2 * k], c.vy = outline[2 * k + 1];
  c.ax = outline[2 * prev] - c.vx, c.ay = outline[2 * prev + 1] - c.vy;
  c.bx = outline[2 * next] - c.vx, c.by = outline[2 * next + 1] - c.vy;
  c.la = std::hypot(c.ax, c.ay), c.lb = std::hypot(c.bx, c.by);
  if (!(c.la > 0 && c.lb > 0)) return false;
  c.ax /= c.la, c.ay /= c.la, c.bx /= c.lb, c.by /= c.lb;
  c.half = std::acos(std::clamp(c.ax * c.bx + c.ay * c.by, -1.0, 1.0)) / 2;
  return true;
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Whether some edge of a closed run of x, y pairs lies within limit of
// (x, y). An edge whose box lies more than limit and a unit away across x or
// y is not (the nearest point on it lies in its box).
bool EdgesWithin(std::span<const double> p, double x, double y, double limit) {
  const size_t n = p.size() / 2;
  const double reach = limit + 1;
  for (size_t k = 0; k < n; ++k) {
    const size_t next = k + 1 == n ? 0 : k + 1;
    const double ax = p[2 * k], ay = p[2 * k + 1], bx = p[2 * next], by = p[2 * next + 1];
    if (x < std::min(ax, bx) - reach || x > std::max(ax, bx) + reach || y < std::min(ay, by) - reach ||
        y > std::max(ay, by) + reach)
      continue;
    if (SegmentDistance(x, y, ax, ay, bx, by) <= limit) return true;
  }
  return false;
}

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

// The outline as the probes along it see it: without repeated points and
// spikes of no width (a point whose neighbours lie on one line back the way
// it came), which bound no area. A closed run of x, y pairs.
void ProbedOutline(std::span<const double> p, std::vector<double>& out) {
  out.clear();
  auto size = [&out] { return out.size() / 2; };
  auto at = [&out](size_t k) { return std::pair(out[2 * k], out[2 * k + 1]); };
  // Whether the point between u and w, v, is the tip of a spike.
  auto tip = [](std::pair<double, double> u, std::pair<double, double> v, std::pair<double, double> w) {
    return Cross(v.first, v.second, u.first, u.second, w.first, w.second) == 0 &&
           (u.first - v.first) * (w.first - v.first) + (u.second - v.second) * (w.second - v.second) > 0;
  };
  for (size_t k = 0; k + 1 < p.size(); k += 2) {
    if (size() > 0 && at(size() - 1) == std::pair(p[k], p[k + 1])) continue;
    out.push_back(p[k]), out.push_back(p[k + 1]);
    while (size() >= 3 && tip(at(size() - 3), at(size() - 2), at(size() - 1))) {
      out.erase(out.end() - 4, out.end() - 2);
      if (at(size() - 2) == at(size() - 1)) out.resize(out.size() - 2);
    }
  }
  // Where the run closes, its last points and its first may be tips too:
  // the points kept are lo..hi - 1.
  size_t lo = 0, hi = size();
  while (hi - lo >= 3) {
    if (at(hi - 1) == at(lo) || tip(at(hi - 2), at(hi - 1), at(lo)))
      --hi;
    else if (tip(at(hi - 1), at(lo), at(lo + 1)))
      ++lo;
    else
      break;
  }
  if (hi - lo < 3) return out.clear();
  out.erase(out.begin() + 2 * hi, out.end());
  out.erase(out.begin(), out.begin() + 2 * lo);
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

void ShapeParts::AddOutline(std::span<const double> points) {
  parts.push_back({Kind::kOutline, values.size(), points.size() - points.size() % 2});
  values.insert(values.end(), points.begin(), points.begin() + std::ptrdiff_t(parts.back().count));
}

void ShapeParts::AddBand(double x1, double y1, double x2, double y2, double radius) {
  parts.push_back({Kind::kBand, values.size(), 5});
  values.insert(values.end(), {x1, y1, x2, y2, radius});
}

void ShapeParts::AddRing(double cx, double cy, double inner, double outer) {
  parts.push_back({Kind::kRing, values.size(), 4});
  values.insert(values.end(), {cx, cy, inner, outer});
}

// The storage checks have left, a few: a writer keeps a check a thread, and
// its trials of other settings a few more while it waits for them.
struct ShapeCoverage::Storage {
  std::vector<double> points, exactPoints, outline, lines, corners, chords;
  std::vector<Piece> pieces, exact;
  LineSweep shapeLines, drawnLines;
  AreaSweep sweep;
  Spans shapeSpans, drawnSpans;
  std::vector<Slice> slices;
  BoxTree pieceTree;
  OutlineIndex outlineEdges;
  std::vector<std::unique_ptr<OutlineIndex>> pieceEdges;
  std::vector<double> crossings, probed;
  std::vector<std::pair<std::array<double, 4>, uint32_t>> edgeKeys;

  void Swap(ShapeCoverage& c) {
    using std::swap;
    swap(points, c.points_), swap(exactPoints, c.exactPoints_), swap(outline, c.outline_);
    swap(lines, c.lines_), swap(corners, c.corners_), swap(chords, c.chords_);
    swap(pieces, c.pieces_), swap(exact, c.exact_);
    swap(shapeLines, c.shapeLines_), swap(drawnLines, c.drawnLines_), swap(sweep, c.sweep_);
    swap(shapeSpans, c.shapeSpans_), swap(drawnSpans, c.drawnSpans_), swap(slices, c.slices_);
    swap(pieceTree, c.pieceTree_), swap(outlineEdges, c.outlineEdges_), swap(pieceEdges, c.pieceEdges_);
    swap(crossings, c.crossings_), swap(probed, c.probed_), swap(edgeKeys, c.edgeKeys_);
  }
};

struct ShapeCoverage::StoragePool {
  static constexpr size_t kMostKept = 32;
  std::mutex mutex;
  std::vector<std::unique_ptr<Storage>> kept;
};

ShapeCoverage::StoragePool& ShapeCoverage::Pool() {
  static StoragePool* pool = new StoragePool;  // never destroyed: checks may end after exit's destructors
  return *pool;
}

ShapeCoverage::ShapeCoverage() { TakeStorage(); }

ShapeCoverage::~ShapeCoverage() { LeaveStorage(); }

void ShapeCoverage::TakeStorage() {
  std::unique_ptr<Storage> s;
  {
    StoragePool& pool = Pool();
    const std::lock_guard lock(pool.mutex);
    if (pool.kept.empty()) return;
    s = std::move(pool.kept.back());
    pool.kept.pop_back();
  }
  s->Swap(*this);
}

// Only a check that has measured pieces leaves its storage (not one moved
// from, nor one that judged nothing), and only storage of a few MB: that of
// a huge shape goes with its check, so that the editor holds no hundreds of
// MB for the rest of its run after one export.
void ShapeCoverage::LeaveStorage() {
  constexpr size_t kMostKeptBytes = 8u << 20;
  const size_t bytes = pieces_.capacity() * sizeof(Piece) + points_.capacity() * sizeof(double);
  if (pieces_.capacity() == 0 || bytes > kMostKeptBytes) return;
  auto s = std::make_unique<Storage>();
  s->Swap(*this);
  StoragePool& pool = Pool();
  const std::lock_guard lock(pool.mutex);
  if (pool.kept.size() < StoragePool::kMostKept) pool.kept.push_back(std::move(s));
}

bool ShapeCoverage::TakeKnown() {
  known_ = false;
  if (nextKnown_ >= replay_.size()) return false;
  const Known& k = replay_[nextKnown_++];
  known_ = true, active_ = k.active, knownVerdict_ = k.verdict;
  parts_ = measuring_ = areaDeferred_ = false;
  missing_ = excess_ = 0;
  points_.clear(), pieces_.clear();
  return true;
}

void ShapeCoverage::Begin(const ShapeParts& shape, double step, double slack) {
  if (TakeKnown()) return;
  active_ = parts_ = measuring_ = areaDeferred_ = false;
  points_.clear(), pieces_.clear(), exact_.clear(), exactPoints_.clear(), outline_.clear(), rounded_.clear();
  missing_ = excess_ = 0;
  rounding_ = 0;
  if (!(step > 0)) return;
  for (const ShapeParts::Part& part : shape.parts) {
    const double* v = shape.values.data() + part.first;
    Piece piece{false, true, false, 0, exactPoints_.size(), 0, 0, 0, 0, 0};
    switch (part.kind) {
      case ShapeParts::Kind::kOutline: {
        if (part.count < 6) continue;
        piece.convex = false, piece.count = part.count / 2;
        piece.xmin = piece.xmax = v[0], piece.ymin = piece.ymax = v[1];
        for (size_t k = 0; k < part.count; k += 2) {
          piece.xmin = std::min(piece.xmin, v[k]), piece.xmax = std::max(piece.xmax, v[k]);
          piece.ymin = std::min(piece.ymin, v[k + 1]), piece.ymax = std::max(piece.ymax, v[k + 1]);
        }
        exactPoints_.insert(exactPoints_.end(), v, v + part.count);
        break;
      }
      case ShapeParts::Kind::kBand: {
        const double r = v[4];
        if (!(r > 0)) continue;
        piece.stroke = true, piece.radius = r, piece.count = 2;
        piece.xmin = std::min(v[0], v[2]) - r, piece.xmax = std::max(v[0], v[2]) + r;
        piece.ymin = std::min(v[1], v[3]) - r, piece.ymax = std::max(v[1], v[3]) + r;
        exactPoints_.insert(exactPoints_.end(), v, v + 4);
        break;
      }
      case ShapeParts::Kind::kRing: {
        const double r = v[3];
        if (!(r > 0) || !(v[2] < r)) continue;
        piece.radius = r, piece.inner = std::max(v[2], 0.0), piece.count = 1;
        piece.xmin = v[0] - r, piece.xmax = v[0] + r, piece.ymin = v[1] - r, piece.ymax = v[1] + r;
        exactPoints_.insert(exactPoints_.end(), v, v + 2);
        break;
      }
    }
    exact_.push_back(piece);
  }
  if (exact_.empty()) return;
  box_[0] = exact_[0].xmin, box_[1] = exact_[0].ymin, box_[2] = exact_[0].xmax, box_[3] = exact_[0].ymax;
  for (const Piece& p : exact_) {
    box_[0] = std::min(box_[0], p.xmin), box_[1] = std::min(box_[1], p.ymin);
    box_[2] = std::max(box_[2], p.xmax), box_[3] = std::max(box_[3], p.ymax);
  }
  if (!(box_[2] > box_[0] && box_[3] > box_[1])) return;
  tolerance_ = std::max(step, slack) + 1;
  active_ = parts_ = true;
}

void ShapeCoverage::Begin(std::span<const double> outline, double step, double slack, double rounding) {
  if (TakeKnown()) return;
  active_ = parts_ = measuring_ = areaDeferred_ = false;
  missing_ = excess_ = 0;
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
  exactPoints_ = outline_;
  exact_.assign(1, Piece{false, false, false, 0, 0, outline_.size() / 2, box_[0], box_[1], box_[2], box_[3]});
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
    Corner c;
    if (!CornerAt(outline_, k, c)) continue;
    if ((c.bx * c.ay - c.by * c.ax) * orientation <= 0) continue;  // straight on or concave
    const double sinHalf = std::sin(c.half);
    double ux = c.ax + c.bx, uy = c.ay + c.by;  // along the bisector, inwards
    const double lu = std::hypot(ux, uy);
    if (!(lu > 0) || !(sinHalf > 0)) continue;
    ux /= lu, uy /= lu;
    const double reach = rounding_ / sinHalf;  // from the corner to the arc's centre
    rounded_.push_back({c.vx + ux * reach, c.vy + uy * reach, -ux, -uy, sinHalf, reach});
    cut += rounding_ * rounding_ * (1 / std::tan(c.half) - (std::numbers::pi / 2 - c.half));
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
    return Covered(c.cx + dx / d * rounding_, c.cy + dy / d * rounding_, tolerance_);
  }
  return Covered(x, y, tolerance_);
}

void ShapeCoverage::AddPiece(const Piece& piece) { pieces_.push_back(piece); }

// The pieces' boxes into a tree; one wholly outside the shape's box (and
// the tolerance) is near no probe (its corners still count as moved).
void ShapeCoverage::IndexPieces() {
  pieceTree_.Clear();
  pieceEdges_.clear();
  pieceEdges_.resize(pieces_.size());
  pieceTree_.Reserve(pieces_.size());
  lastCover_ = pieces_.size();
  const double tol = tolerance_;
  for (size_t id = 0; id < pieces_.size(); ++id) {
    const Piece& piece = pieces_[id];
    if (piece.xmax + tol < box_[0] || piece.xmin - tol > box_[2] || piece.ymax + tol < box_[1] ||
        piece.ymin - tol > box_[3])
      continue;
    pieceTree_.Add(piece.xmin, piece.ymin, piece.xmax, piece.ymax, uint32_t(id));
  }
  pieceTree_.Build();
}

// An outline lies within the hull of its corners: within one convex piece
// when they all do (that piece, else null).
const ShapeCoverage::Piece* ShapeCoverage::CoveredByOnePiece() const {
  const size_t n = outline_.size() / 2;
  if (n > 64) return nullptr;
  // A piece whose box, widened by the tolerance and a unit, does not hold
  // the outline's box lies beyond the tolerance from the corner at that side.
  const double reach = tolerance_ + 1;
  for (const Piece& p : pieces_) {
    // A stroke's area (a band with round ends) is measured with the others.
    if (!p.convex || p.stroke) continue;
    if (box_[0] < p.xmin - reach || box_[2] > p.xmax + reach || box_[1] < p.ymin - reach || box_[3] > p.ymax + reach)
      continue;
    bool all = true;
    for (size_t k = 0; k < n && all; ++k) all = Within(p, outline_[2 * k], outline_[2 * k + 1], tolerance_);
    if (all) return &p;
  }
  return nullptr;
}

namespace {

// The area an outline shares with a convex polygon (the outline clipped by
// each of its edges in turn).
double SharedArea(std::span<const double> outline, std::span<const double> convex) {
  const size_t m = convex.size() / 2;
  const double twice = TwiceArea(convex);
  if (twice == 0) return 0;  // a flash of no size covers nothing
  const double turn = twice > 0 ? 1 : -1;
  thread_local std::vector<double> in, out;
  in.assign(outline.begin(), outline.end());
  for (size_t e = 0; e < m && in.size() >= 6; ++e) {
    const double ax = convex[2 * e], ay = convex[2 * e + 1];
    const double bx = convex[2 * ((e + 1) % m)], by = convex[2 * ((e + 1) % m) + 1];
    out.clear();
    const size_t n = in.size() / 2;
    double sp = turn * Cross(ax, ay, bx, by, in[2 * n - 2], in[2 * n - 1]);
    for (size_t k = 0; k < n; ++k) {
      const size_t j = k == 0 ? n - 1 : k - 1;
      const double px = in[2 * j], py = in[2 * j + 1], qx = in[2 * k], qy = in[2 * k + 1];
      const double sq = turn * Cross(ax, ay, bx, by, qx, qy);
      if ((sp >= 0) != (sq >= 0)) {
        const double t = sp / (sp - sq);
        out.push_back(px + t * (qx - px)), out.push_back(py + t * (qy - py));
      }
      if (sq >= 0) out.push_back(qx), out.push_back(qy);
      sp = sq;
    }
    in.swap(out);
  }
  return in.size() >= 6 ? std::fabs(TwiceArea(in)) / 2 : 0;
}

}  // namespace

// The area of the shape and of the one piece that covers it, against the
// area they share.
void ShapeCoverage::MeasureOnePiece(const Piece& p) {
  missing_ = excess_ = 0;
  const double area = std::fabs(TwiceArea(outline_)) / 2;
  if (!(area > 0) || p.stroke) return;
  const std::span<const double> piece(points_.data() + p.first, 2 * p.count);
  const double shared = SharedArea(outline_, piece);
  missing_ = std::max(0.0, area - shared) / area;
  excess_ = std::max(0.0, std::fabs(TwiceArea(piece)) / 2 - shared) / area;
}

void ShapeCoverage::AddPolygon(std::span<const double> p, bool convex) {
  if (!active_ || known_ || p.size() < 6) return;
  Piece piece{false, convex, false, 0, points_.size(), p.size() / 2, p[0], p[1], p[0], p[1]};
  points_.insert(points_.end(), p.begin(), p.begin() + std::ptrdiff_t(2 * piece.count));
  for (size_t k = 0; k + 1 < p.size(); k += 2) {
    piece.xmin = std::min(piece.xmin, p[k]), piece.xmax = std::max(piece.xmax, p[k]);
    piece.ymin = std::min(piece.ymin, p[k + 1]), piece.ymax = std::max(piece.ymax, p[k + 1]);
  }
  if (p.size() == 8) {
    bool upright = true;
    for (size_t k = 0, j = 3; k < 4; j = k++) upright &= p[2 * k] == p[2 * j] || p[2 * k + 1] == p[2 * j + 1];
    piece.upright = upright;
  }
  AddPiece(piece);
}

void ShapeCoverage::Reserve(size_t polygons, size_t values) {
  if (!active_ || known_) return;
  // Never less than doubling: shapes that grow one after another still
  // move their lists a few times only.
  auto room = [](auto& list, size_t more) {
    if (list.size() + more > list.capacity()) list.reserve(std::max(list.size() + more, 2 * list.capacity()));
  };
  room(pieces_, polygons), room(points_, values);
}

void ShapeCoverage::AddStroke(double x1, double y1, double x2, double y2, double size, bool square) {
  if (!active_ || known_ || !(size > 0)) return;
  const double h = size / 2;
  if (square) {
    std::vector<std::pair<double, double>> q;
    for (const double sx : {-h, h})
      for (const double sy : {-h, h}) q.push_back({x1 + sx, y1 + sy}), q.push_back({x2 + sx, y2 + sy});
    return AddPolygon(Hull(std::move(q)), true);
  }
  Piece piece{true, true, false, h, points_.size(), 2, std::min(x1, x2) - h, std::min(y1, y2) - h, std::max(x1, x2) + h,
              std::max(y1, y2) + h};
  points_.insert(points_.end(), {x1, y1, x2, y2});
  AddPiece(piece);
}

// Whether a piece lies within limit of a point, passing over the edges far
// from it (through its edges' tree when it has many).
bool ShapeCoverage::Within(const Piece& p, double x, double y, double limit) const {
  const double* q = points_.data() + p.first;
  if (p.stroke) return SegmentDistance(x, y, q[0], q[1], q[2], q[3]) - p.radius <= limit;
  const std::span<const double> poly(q, 2 * p.count);
  const size_t id = size_t(&p - pieces_.data());
  if (p.count <= kIndexedCorners || id >= pieceEdges_.size())
    return PointInOutline(poly, x, y) ? 0 <= limit : EdgesWithin(poly, x, y, limit);
  if (!pieceEdges_[id]) pieceEdges_[id] = std::make_unique<OutlineIndex>(), pieceEdges_[id]->Build(poly);
  return pieceEdges_[id]->Inside(x, y) ? 0 <= limit : pieceEdges_[id]->EdgesWithin(x, y, limit);
}

// Whether any piece whose box lies within limit of the probe covers it.
// Probes come close together, so the piece that covered the last one is
// tried first: the answer is the same in any order.
bool ShapeCoverage::Covered(double x, double y, double limit) const {
  auto covers = [&](const Piece& p) {
    if (x < p.xmin - limit || x > p.xmax + limit || y < p.ymin - limit || y > p.ymax + limit) return false;
    return Within(p, x, y, limit);
  };
  const size_t last = lastCover_;
  if (last < pieces_.size() && covers(pieces_[last])) return true;
  return pieceTree_.Any(x - limit, y - limit, x + limit, y + limit, [&](uint32_t id) {
    if (id == last || !Within(pieces_[id], x, y, limit)) return false;
    lastCover_ = id;
    return true;
  });
}

// Edges the probed outline runs along an even number of times (a cut line
// to a hole and back) bound no area: the even-odd fill cancels them, so
// nothing need be drawn along them.
void ShapeCoverage::FindBareEdges() const {
  const size_t n = probed_.size() / 2;
  bare_.assign(n, false);
  edgeKeys_.clear();
  for (size_t k = 0; k < n; ++k) {
    const size_t next = k + 1 == n ? 0 : k + 1;
    std::array<double, 4> key{probed_[2 * k], probed_[2 * k + 1], probed_[2 * next], probed_[2 * next + 1]};
    if (std::pair(key[2], key[3]) < std::pair(key[0], key[1])) key = {key[2], key[3], key[0], key[1]};
    edgeKeys_.push_back({key, uint32_t(k)});
  }
  std::sort(edgeKeys_.begin(), edgeKeys_.end());
  for (size_t i = 0; i < edgeKeys_.size();) {
    size_t j = i + 1;
    while (j < edgeKeys_.size() && edgeKeys_[j].first == edgeKeys_[i].first) ++j;
    if ((j - i) % 2 == 0)
      for (size_t m = i; m < j; ++m) bare_[edgeKeys_[m].second] = true;
    i = j;
  }
}

// A part missed by more than a step is one that holds a disk of the
// tolerance. The tip of a sharp corner holds none: where the disk fits
// between its edges more than kSharpReach tolerances from the tip (a corner
// of less than 29 degrees), its probe stands at the disk's centre (when that
// lies inside the outline, within the edges' length).
void ShapeCoverage::SharpCornerProbe(size_t k, double& x, double& y) const {
  Corner c;
  if (!CornerAt(probed_, k, c)) return;
  const double sinHalf = std::sin(c.half);
  const double ux = c.ax + c.bx, uy = c.ay + c.by, lu = std::hypot(ux, uy);
  if (!(sinHalf > 0 && sinHalf * kSharpReach < 1 && lu > 0)) return;
  const double reach = tolerance_ / sinHalf;  // from the tip to the disk's centre
  if (reach * std::cos(c.half) > std::min(c.la, c.lb)) return;
  const double cx = c.vx + ux / lu * reach, cy = c.vy + uy / lu * reach;
  if (PointInOutline(probed_, cx, cy)) x = cx, y = cy;
}

// The corners (every one up to a number), points along the edges and a
// grid of points inside.
bool ShapeCoverage::Lost() const {
  ProbedOutline(outline_, probed_);
  FindBareEdges();
  const size_t n = probed_.size() / 2;
  const size_t stride = (n + kMaxCorners - 1) / kMaxCorners;
  const double diagonal = std::hypot(box_[2] - box_[0], box_[3] - box_[1]);
  for (size_t k = 0; k < n; k += stride) {
    const double ax = probed_[2 * k], ay = probed_[2 * k + 1];
    const bool bareIn = bare_[k == 0 ? n - 1 : k - 1], bareOut = bare_[k];
    double px = ax, py = ay;
    if (!(bareIn || bareOut)) SharpCornerProbe(k, px, py);
    if (!(bareIn && bareOut) && !ProbeCovered(px, py)) return true;
    if (bareOut) continue;
    const size_t next = k + 1 == n ? 0 : k + 1;
    const double bx = probed_[2 * next], by = probed_[2 * next + 1];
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

// Probes round each part of a shape of parts: along the edges of an outline
// of a few corners (a wire's segment; one of more is an arc's chords, which
// the writers draw by chords of their own), along a band's sides and round
// its ends, round a ring's circles. A probe
// on a round edge may lie as far from the pieces as a chord of a sixth of
// a turn lies from its arc (the writers draw circles by chords), and a step.
bool ShapeCoverage::PartsLost() const {
  const double sag = 1 - std::cos(std::numbers::pi / 6);
  auto arc = [&](double cx, double cy, double r, double from, int count, double turn) {
    for (int k = 0; k < count; ++k) {
      const double a = from + turn * (k + 0.5) / count;
      if (!Covered(cx + r * std::cos(a), cy + r * std::sin(a), tolerance_ + sag * r)) return true;
    }
    return false;
  };
  auto along = [&](double ax, double ay, double bx, double by) {
    for (const double t : {0.0, 0.25, 0.5, 0.75})
      if (!Covered(ax + t * (bx - ax), ay + t * (by - ay), tolerance_)) return true;
    return false;
  };
  for (const Piece& p : exact_) {
    const double* q = exactPoints_.data() + p.first;
    if (p.stroke) {
      const double dx = q[2] - q[0], dy = q[3] - q[1], len = std::hypot(dx, dy), r = p.radius;
      if (!(len > 0)) {
        if (arc(q[0], q[1], r, 0, 12, 2 * std::numbers::pi)) return true;
        continue;
      }
      const double nx = -dy / len * r, ny = dx / len * r, a = std::atan2(dy, dx);
      if (along(q[0] + nx, q[1] + ny, q[2] + nx, q[3] + ny) || along(q[2] - nx, q[3] - ny, q[0] - nx, q[1] - ny) ||
          arc(q[2], q[3], r, a - std::numbers::pi / 2, 6, std::numbers::pi) ||
          arc(q[0], q[1], r, a + std::numbers::pi / 2, 6, std::numbers::pi))
        return true;
    } else if (p.inner > 0 || p.count < 3) {
      if (arc(q[0], q[1], p.radius, 0, 24, 2 * std::numbers::pi)) return true;
      if (p.inner > 0 && arc(q[0], q[1], p.inner, 0, 24, 2 * std::numbers::pi)) return true;
    } else if (p.count <= kMostProbedCorners) {
      for (size_t k = 0; k < p.count; ++k) {
        const size_t next = k + 1 == p.count ? 0 : k + 1;
        if (along(q[2 * k], q[2 * k + 1], q[2 * next], q[2 * next + 1])) return true;
      }
    }
  }
  return false;
}

// The pieces' corners (a sample of them) against the outline.
bool ShapeCoverage::Moved() {
  const double tol = tolerance_;
  size_t tests = 0;
  for (const Piece& p : pieces_) tests += p.stroke ? 8 : p.count;
  const size_t stride = std::max<size_t>(1, (tests + kMaxMovedTests - 1) / kMaxMovedTests);
  size_t at = 0;
  const bool indexed = outline_.size() / 2 > kIndexedCorners;
  if (indexed) outlineEdges_.Build(outline_);
  auto outside = [&](double x, double y) {
    if (at++ % stride != 0) return false;
    if (indexed) return !outlineEdges_.Inside(x, y) && !outlineEdges_.EdgesWithin(x, y, tol);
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

// Whether more than the share of the shape is missing: past three times it
// on the sampled lines (measured only that far), else once the whole
// measure is settled (exactly, when near a bound). Either way the area
// measured is then what it is for the rest of the verdict.
bool ShapeCoverage::MissingOver(double share) {
  // Lines far over the bound are taken as they are, but where there were
  // more corners' heights than lines and the exact measure is affordable:
  // lines between every other corner's height all fall into the hairline
  // gaps between rows of pieces (rows end at the outline's corners) and can
  // find a tenth of a shape missing where five thousandths are.
  if (MissingMoreThan(share * kDoubtAbove)) return !(thinned_ && MeasureExactly()) || missing_ > share;
  Finish();
  Settle();
  return missing_ > share;
}

Coverage ShapeCoverage::End() {
  const bool judged = active_;
  if (known_) {
    known_ = active_ = false;
    return judged ? knownVerdict_ : Coverage::kKept;
  }
  const Coverage verdict = Judge();
  if (record_) record_->push_back({judged, verdict});
  return verdict;
}

Coverage ShapeCoverage::Judge() {
  if (!active_) return Coverage::kKept;
  active_ = false;
  pieceEdges_.clear();  // of the last shape's pieces
  if (parts_) {
    BeginArea();
    if (MissingOver(kLostShare)) return Coverage::kLost;
    // Changed, if not lost: the probes round the parts tell only which.
    if (keptOnly_ && missing_ > kChangedShare && missing_ + excess_ > kChangedShare) return Coverage::kChanged;
    if (missing_ > kChangedShare) {
      IndexPieces();
      if (PartsLost()) return Coverage::kLost;
    }
    return missing_ + excess_ > kChangedShare ? Coverage::kChanged : Coverage::kKept;
  }
  // One flash round a shape's corners (a box and its flash).
  if (const Piece* one = rounded_.empty() && pieces_.size() == 1 ? CoveredByOnePiece() : nullptr) {
    MeasureOnePiece(*one);
    return missing_ + excess_ > kChangedShare || Moved() ? Coverage::kChanged : Coverage::kKept;
  }
  // A part missing by more than a step is a loss when it is more than 1 %
  // of the shape; a smaller one (a sliver, a corner) moves the outline. The
  // probes and the pieces' corners are looked at only where they decide.
  // A shape whose pieces reach beyond it is changed, or lost: when no probe
  // is missed, it is changed whatever its area measures (more than 1 %
  // missing changes it as well), and its area is measured only when asked
  // for (Missing, Excess). A check that only tells whether it is kept
  // stops there.
  if (Moved()) {
    if (keptOnly_) return Coverage::kChanged;
    IndexPieces();
    if (!Lost()) {
      areaDeferred_ = true;
      return Coverage::kChanged;
    }
    BeginArea();
    return MissingOver(kChangedShare) ? Coverage::kLost : Coverage::kChanged;
  }
  BeginArea();
  if (MissingOver(kChangedShare)) {
    if (keptOnly_) return Coverage::kChanged;  // lost or changed: not kept either way
    IndexPieces();
    return Lost() ? Coverage::kLost : Coverage::kChanged;
  }
  if (missing_ + excess_ > kChangedShare) return Coverage::kChanged;
  IndexPieces();
  return Lost() ? Coverage::kChanged : Coverage::kKept;
}

// The area of a shape judged without it, measured as the verdict would
// have measured it.
void ShapeCoverage::Finish() {
  if (areaDeferred_) {
    areaDeferred_ = false;
    BeginArea();
    MissingOver(kChangedShare);
  }
  if (measuring_) MeasureLines(INFINITY);
}

double ShapeCoverage::StepShare(double step) const {
  double length = 0, area = 0;
  for (const Piece& p : exact_) {
    const double* q = exactPoints_.data() + p.first;
    if (p.stroke) {
      const double len = std::hypot(q[2] - q[0], q[3] - q[1]);
      length += 2 * len + 2 * std::numbers::pi * p.radius;
      area += 2 * p.radius * len + std::numbers::pi * p.radius * p.radius;
    } else if (p.inner > 0 || p.count < 3) {
      length += 2 * std::numbers::pi * (p.radius + p.inner);
      area += std::numbers::pi * (p.radius * p.radius - p.inner * p.inner);
    } else {
      const std::span<const double> outline(q, 2 * p.count);
      area += std::fabs(TwiceArea(outline)) / 2;
      for (size_t k = 0; k < p.count; ++k) {
        const size_t next = k + 1 == p.count ? 0 : k + 1;
        length += std::hypot(q[2 * next] - q[2 * k], q[2 * next + 1] - q[2 * k + 1]);
      }
    }
  }
  return area > 0 ? length * step / area : 0;
}

// Each edge against the edge between its ends on the grid: the area swept
// between them (two triangles where they cross) summed over the outline.
bool GridChangesArea(std::span<const double> p, double step) {
  const double area = std::fabs(TwiceArea(p)) / 2;
  return area > 0 && GridSweptArea(p, step) > 0.01 * area;
}

double GridSweptArea(std::span<const double> p, double step) {
  const size_t n = p.size() / 2;
  if (n < 3 || !(step > 0)) return 0;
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
  return swept;
}

// Each part as the outline a writer's regions give it (round ends and
// circles by their corners), summed.
bool GridChangesArea(const ShapeParts& shape, double step) {
  double swept = 0, area = 0;
  std::vector<double> p;
  auto arc = [&p](double cx, double cy, double r, double from, double to, int n) {
    for (int k = 0; k <= n; ++k) {
      const double a = from + (to - from) * k / n;
      p.push_back(cx + r * std::cos(a)), p.push_back(cy + r * std::sin(a));
    }
  };
  for (const ShapeParts::Part& part : shape.parts) {
    const double* v = shape.values.data() + part.first;
    p.clear();
    switch (part.kind) {
      case ShapeParts::Kind::kOutline:
        p.assign(v, v + part.count);
        area += std::fabs(TwiceArea(p)) / 2;
        swept += GridSweptArea(p, step);
        break;
      case ShapeParts::Kind::kBand: {
        const double a = std::atan2(v[3] - v[1], v[2] - v[0]), r = v[4];
        arc(v[2], v[3], r, a - std::numbers::pi / 2, a + std::numbers::pi / 2, 6);
        arc(v[0], v[1], r, a + std::numbers::pi / 2, a + 3 * std::numbers::pi / 2, 6);
        area += 2 * r * std::hypot(v[2] - v[0], v[3] - v[1]) + std::numbers::pi * r * r;
        swept += GridSweptArea(p, step);
        break;
      }
      case ShapeParts::Kind::kRing:
        arc(v[0], v[1], v[3], 0, 2 * std::numbers::pi, 72);
        swept += GridSweptArea(p, step);
        area += std::numbers::pi * (v[3] * v[3] - v[2] * v[2]);
        if (v[2] > 0) {
          p.clear();
          arc(v[0], v[1], v[2], 0, 2 * std::numbers::pi, 72);
          swept += GridSweptArea(p, step);
        }
        break;
    }
  }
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
    case ObjectType::ArcWire:  // as exact as matters: the writers' 72 chords a turn are judged against it
      p = ArcWireToPolygon(r, kArcSegments);
      break;
    default:
      return;
  }
  TransformPoints(p.data(), static_cast<int>(p.size() / 2), m);
  out.assign(p.begin(), p.end());
}

namespace {

void Transformed(const TransformMatrix& m, double& x, double& y) {
  const double tx = m.ApplyX(x, y), ty = m.ApplyY(x, y);
  x = tx, y = ty;
}

// A length of the record after the matrix (its x axis scaled).
double TransformedLength(const TransformMatrix& m, double length) {
  double ox = length, oy = 0, zx = 0, zy = 0;
  Transformed(m, ox, oy), Transformed(m, zx, zy);
  return std::hypot(ox - zx, oy - zy);
}

// A wire's segments as bands; flat and extended ends as rectangles with a
// disk at every joint, extended ends lengthened by half the width.
void WireParts(const ObjectRecord* r, const TransformMatrix& m, ShapeParts& out) {
  const uint32_t word = static_cast<uint32_t>(Int(r, kWireWidth));
  const int ends = WireEndStyle(word);
  const double hw = TransformedLength(m, WidthOf(word) / 2.0);
  std::vector<double> p;
  const int32_t* w = WirePoints(r);
  for (int i = 0; i < std::max(WirePointCount(r), 0); ++i) {
    double x = w[2 * i], y = w[2 * i + 1];
    Transformed(m, x, y);
    if (!p.empty() && x == p[p.size() - 2] && y == p.back()) continue;
    p.push_back(x), p.push_back(y);
  }
  const size_t n = p.size() / 2;
  if (n < 2 || !(hw > 0)) return;
  if (ends == 2) {
    auto extend = [&](size_t a, size_t b) {
      const double dx = p[2 * a] - p[2 * b], dy = p[2 * a + 1] - p[2 * b + 1], len = std::hypot(dx, dy);
      p[2 * a] += dx * hw / len, p[2 * a + 1] += dy * hw / len;
    };
    extend(0, 1), extend(n - 1, n - 2);
  }
  for (size_t k = 0; k + 1 < n; ++k) {
    const double x1 = p[2 * k], y1 = p[2 * k + 1], x2 = p[2 * k + 2], y2 = p[2 * k + 3];
    if (ends == 0) {
      out.AddBand(x1, y1, x2, y2, hw);
      continue;
    }
    const double len = std::hypot(x2 - x1, y2 - y1), ox = (y2 - y1) * hw / len, oy = (x2 - x1) * hw / len;
    const double q[8] = {x1 - ox, y1 + oy, x1 + ox, y1 - oy, x2 + ox, y2 - oy, x2 - ox, y2 + oy};
    out.AddOutline(q);
    if (k > 0) out.AddBand(x1, y1, x1, y1, hw);
  }
}

// An arc wire with round ends: its sides (the outline of the same arc with
// flat ends, kArcSegments a turn) and a disk at each end. The outline's own
// round ends are eight chords a half turn: a short, wide arc drawn by them
// is short of the shape by up to 2.5 % of its ends.
bool ArcWireParts(const ObjectRecord* r, const TransformMatrix& m, ShapeParts& out) {
  const uint32_t word = static_cast<uint32_t>(Int(r, kArcWidth));
  if (ArcEndStyle(word) != 0 || RecordLength(r) < uint32_t(kArcWireWords)) return false;
  ObjectRecord flat[kArcWireWords];
  std::copy(r, r + kArcWireWords, flat);
  flat[kArcWidth] = (word & ~(uint32_t(7) << 28)) | (uint32_t(1) << 28);
  std::vector<int32_t> p = ArcWireToPolygon(flat, kArcSegments);
  if (p.size() < 6) return false;
  TransformPoints(p.data(), static_cast<int>(p.size() / 2), m);
  const std::vector<double> sides(p.begin(), p.end());
  out.AddOutline(sides);
  const double hw = TransformedLength(m, WidthOf(word) / 2.0);
  for (const int at : {kArcStartX, kArcStopX}) {
    double x = Int(r, at), y = Int(r, at + 1);
    Transformed(m, x, y);
    out.AddRing(x, y, 0, hw);
  }
  return true;
}

}  // namespace

bool ShapePartsOf(const ObjectRecord* r, const TransformMatrix& m, ShapeParts& out) {
  out.Clear();
  switch (RecordType(r)) {
    case ObjectType::Wire:
      WireParts(r, m, out);
      return true;
    case ObjectType::ArcWire:
      return ArcWireParts(r, m, out);
    case ObjectType::Circle: {
      double cx = Int(r, kCircleCx), cy = Int(r, kCircleCy);
      Transformed(m, cx, cy);
      out.AddRing(cx, cy, 0, TransformedLength(m, Int(r, kCircleRadius)));
      return true;
    }
    case ObjectType::Ring: {
      double cx = Int(r, kRingCx), cy = Int(r, kRingCy);
      Transformed(m, cx, cy);
      const double rc = TransformedLength(m, Int(r, kRingRadius)), half = TransformedLength(m, Int(r, kRingWidth)) / 2;
      out.AddRing(cx, cy, rc - half, rc + half);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace lom
