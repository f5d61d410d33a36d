#include "output/fracture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>

#include "database/geometry.h"
#include "database/units.h"
#include "fracture_cells.h"

namespace lom {

using namespace fracture_cells;

namespace {

constexpr int kMaxTriangleDepth = 12;
constexpr int kMaxStripDepth = 10;

double Turn(double in, double out) {
  double t = out - in;
  while (t <= -std::numbers::pi) t += 2 * std::numbers::pi;
  while (t > std::numbers::pi) t -= 2 * std::numbers::pi;
  return t;
}

// DistanceToLine from one line (through (x0, y0) with the slope) to many
// points: the same arithmetic, with what depends on the line alone computed
// once.
class LineDistance {
 public:
  LineDistance(int32_t x0, int32_t y0, double slope)
      : y0_(y0), m1_(slope), m2_(-1 / slope), b1_(double(y0) - slope * double(x0)), d_(m1_ - m2_) {}
  double operator()(int32_t x, int32_t y) const {
    if (m1_ == 0) return std::fabs(static_cast<double>(y) - y0_);
    const int32_t fx = dtoi(((double(y) - m2_ * double(x)) - b1_) / d_);
    const int32_t fy = dtoi(m1_ * fx + b1_);
    return std::hypot(static_cast<double>(x) - fx, static_cast<double>(y) - fy);
  }

 private:
  double y0_, m1_, m2_, b1_, d_;
};

// The least and greatest x of the quadrilateral quad (closed, five points)
// between the heights ylo and yhi; lo > hi when it does not reach there.
void QuadExtent(const int32_t (&quad)[10], double ylo, double yhi, double& lo, double& hi) {
  lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (int k = 0; k < 4; ++k) {
    const double x1 = quad[2 * k], y1 = quad[2 * k + 1], x2 = quad[2 * k + 2], y2 = quad[2 * k + 3];
    if (std::max(y1, y2) < ylo || std::min(y1, y2) > yhi) continue;
    if (y1 == y2) {
      lo = std::min({lo, x1, x2}), hi = std::max({hi, x1, x2});
      continue;
    }
    for (const double y : {std::clamp(y1, ylo, yhi), std::clamp(y2, ylo, yhi)}) {
      const double x = x1 + (y - y1) * (x2 - x1) / (y2 - y1);
      lo = std::min(lo, x), hi = std::max(hi, x);
    }
  }
}

}  // namespace

Fracture::Fracture(const int32_t* points, int n, int32_t minimumFlash, int32_t margin) {
  Assign(points, n, minimumFlash, margin);
}

void Fracture::Assign(const int32_t* points, int n, int32_t minimumFlash, int32_t margin) {
  minimumFlash_ = std::max<int32_t>(minimumFlash, 1);
  margin_ = margin;
  edgeCells_ = droppedPieces_ = crossedKept_ = stopped_ = false;
  counterClockwise_ = true;
  nx_ = ny_ = 0;
  gridBuilt_ = false;
  xs_.clear(), ys_.clear(), cellEdges_.clear(), crossedKeys_.clear(), crossedWords_.clear();
  coveredKeys_.clear(), insideSpans_.clear(), insideStart_.clear();
  bucketStart_.clear(), bucketEdges_.clear(), rowStart_.clear(), rowEdges_.clear();
  stamp_ = 0;
  stamps_.clear();
  sink_ = nullptr;
  budget_ = budgetGiven_ = kWorkBudget;
  owed_.clear();
  owedMost_ = 0;
  points_.clear();
  for (int i = 0; i < n; ++i) {
    const int32_t x = points[2 * i], y = points[2 * i + 1];
    if (i > 0 && x == points_[points_.size() - 2] && y == points_.back()) continue;
    points_.push_back(x);
    points_.push_back(y);
  }
  if (!points_.empty() && (points_[0] != points_[points_.size() - 2] || points_[1] != points_.back())) {
    points_.push_back(points_[0]);
    points_.push_back(points_[1]);
  }
}

Fracture::Fracture(const ObjectRecord* polygon, int32_t minimumFlash, int32_t margin)
    : Fracture(PolygonPoints(polygon), std::max(PolygonPointCount(polygon), 0), minimumFlash,
               margin) {}

// A sharp corner turns by more than a right angle. Next to it, each slanted
// edge longer than 4 minimum flashes gets a point a quarter (a sixteenth when
// longer than 40 minimum flashes) of its length from the corner.
void Fracture::AddCornerPoints() {
  const int n = Count();
  if (n < 3) return;
  // The turn of the directions' angles decides. Unless the two edges are
  // within a billionth of a radian of a right angle, the sign of their dot
  // product gives the same answer without the angles.
  auto angle = [&](int e) { return std::atan2(double(Y(e + 1)) - Y(e), double(X(e + 1)) - X(e)); };
  auto sharp = [&](int i) {  // the vertex i, 0 .. n - 2
    const int in = i == 0 ? n - 2 : i - 1;
    const double ax = double(X(in + 1)) - X(in), ay = double(Y(in + 1)) - Y(in);
    const double bx = double(X(i + 1)) - X(i), by = double(Y(i + 1)) - Y(i);
    const double dot = ax * bx + ay * by;
    if (std::fabs(dot) > 1e-9 * (std::fabs(ax) + std::fabs(ay)) * (std::fabs(bx) + std::fabs(by))) return dot < 0;
    const double t = Turn(angle(in), angle(i));
    return t > std::numbers::pi / 2 || t < -std::numbers::pi / 2;
  };
  std::vector<char>& isSharp = sharp_;
  isSharp.assign(n - 1, 0);
  bool any = false;
  for (int i = 0; i < n - 1; ++i) any |= (isSharp[i] = sharp(i)) != 0;
  if (!any) return;
  const double flash = minimumFlash_;
  auto extra = [&](int from, int to, std::vector<int32_t>& out) {  // a point near `from`
    const int64_t dx = int64_t(X(to)) - X(from), dy = int64_t(Y(to)) - Y(from);
    const double len = std::hypot(double(dx), double(dy));
    if (dx == 0 || dy == 0 || !(len > 4 * flash)) return;
    const int64_t div = len <= 40 * flash ? 4 : 16;
    out.push_back(static_cast<int32_t>(X(from) + dx / div));
    out.push_back(static_cast<int32_t>(Y(from) + dy / div));
  };
  std::vector<int32_t>& out = spare_;
  out.clear();
  out.reserve(points_.size() + 8 * (n + 1));
  for (int i = 0; i < n; ++i) {
    const int corner = i == n - 1 ? 0 : i;
    if (i > 0 && isSharp[corner]) extra(i, i - 1, out);
    out.push_back(X(i));
    out.push_back(Y(i));
    if (i < n - 1 && isSharp[corner]) extra(i, i + 1, out);
  }
  points_.swap(out);
}

void Fracture::Transform(const TransformMatrix& m) {
  TransformPoints(points_.data(), Count(), m);
}

bool Fracture::Offset(int32_t d) {
  if (Count() < 4) return false;
  std::vector<int32_t>& p = spare_;
  p.assign(points_.begin(), points_.end() - 2);
  const int n = OffsetPolygon(p.data(), Count() - 1, d);
  if (n < 3) return false;
  p.resize(2 * size_t(n));
  p.push_back(p[0]), p.push_back(p[1]);
  points_.swap(p);
  return true;
}

Fracture::Edge Fracture::OrderedEdge(int i) const {
  Edge e{X(i), Y(i), X(i + 1), Y(i + 1), 0};
  if (e.x1 < e.x0) {
    std::swap(e.x0, e.x1);
    std::swap(e.y0, e.y1);
  }
  e.slope = (double(e.y1) - e.y0) / (double(e.x1) - e.x0);
  return e;
}

void Fracture::SetFastCellTests(bool on) { fastCellTests = on; }

// Every vertex lies on a grid line, so an edge that reaches over the y of a
// point in row i (lower end at or below it, upper end above it) spans the
// whole row. Rows of long outlines that many edges span would make the
// lists large: then there are none and the inside test walks the outline.
void Fracture::BuildRowIndex() {
  rowStart_.clear();
  rowEdges_.clear();
  const int n = Count();
  // Rows first + 1 .. last of each edge (none when it is horizontal).
  std::vector<std::pair<int, int>>& rows = edgeRanges_;
  rows.resize(n > 0 ? n - 1 : 0);
  int64_t entries = 0;
  for (int e = 0; e + 1 < n; ++e) {
    const int32_t lo = std::min(Y(e), Y(e + 1)), hi = std::max(Y(e), Y(e + 1));
    const int first = std::min(rowOf_[e], rowOf_[e + 1]), last = std::max(rowOf_[e], rowOf_[e + 1]);
    entries += last - first;
    rows[e] = {first + 1, lo == hi ? first : last};
  }
  if (entries > 16 * int64_t(n) + int64_t(nx_) * ny_) return;
  rowStart_.assign(static_cast<size_t>(ny_) + 1, 0);
  for (int e = 0; e + 1 < n; ++e)
    for (int i = rows[e].first; i <= rows[e].second; ++i) ++rowStart_[i + 1];
  for (int i = 0; i < ny_; ++i) rowStart_[i + 1] += rowStart_[i];
  rowEdges_.resize(rowStart_[ny_]);
  fill_.assign(rowStart_.begin(), rowStart_.end() - 1);
  for (int e = 0; e + 1 < n; ++e) {
    const RowEdge r{double(X(e)), double(Y(e)), double(X(e + 1)) - X(e), double(Y(e + 1)) - Y(e),
                    std::min(X(e), X(e + 1)), std::max(X(e), X(e + 1))};
    for (int i = rows[e].first; i <= rows[e].second; ++i) rowEdges_[fill_[i]++] = r;
  }
}

// The even-odd test of PointInPolygon over the edges of the point's row,
// with the same arithmetic, so the answer is the same. A caller that knows
// the row the point probably lies in names it (row); any other is found.
bool Fracture::Inside(int64_t x, int64_t y, int row) {
  const int32_t px = ClampCoordinate(x), py = ClampCoordinate(y);
  if (!fastCellTests || rowStart_.empty()) {
    Charge(Count());
    return PointInPolygon(px, py, points_.data(), Count());
  }
  if (!(row >= 1 && row < ny_ && ys_[row - 1] <= py && py < ys_[row])) {
    row = static_cast<int>(std::upper_bound(ys_.begin(), ys_.end(), py) - ys_.begin());
    if (row == 0 || row >= ny_) return false;
  }
  const uint32_t from = rowStart_[row], to = rowStart_[row + 1];
  Charge(to - from + 1);
  // The edges of the row span it, so each crossing lies between its edge's
  // ends (rounded by far less than a unit): a point left or right of both
  // ends is answered without the division.
  bool inside = false;
  for (uint32_t k = from; k < to; ++k) {
    const RowEdge& r = rowEdges_[k];
    if (px < r.xmin) {
      inside = !inside;
      continue;
    }
    if (px > r.xmax) continue;
    if (px < r.x1 + (py - r.y1) * r.dx / r.dy) inside = !inside;
  }
  return inside;
}

// The edges are kept in a square grid of buckets over the outline's extent,
// each edge in every bucket its bounding box touches; a query looks only at
// the buckets under the segment's bounding box.
void Fracture::BuildEdgeIndex() {
  const int n = Count();
  bucketsPerSide_ = std::clamp(static_cast<int>(std::sqrt(double(n))), 1, 256);
  const double lo[2] = {double(xs_.front()), double(ys_.front())};
  const double hi[2] = {double(xs_.back()), double(ys_.back())};
  for (int k = 0; k < 2; ++k) {
    bucketOrigin_[k] = lo[k];
    bucketSize_[k] = std::max((hi[k] - lo[k]) / bucketsPerSide_, 1.0);
  }
  // Long edges over many buckets: one bucket for all when the entries would
  // grow far beyond the number of edges (counted from each edge's range of
  // buckets, without visiting them).
  std::vector<BucketRange>& ranges = bucketRanges_;
  ranges.resize(n > 0 ? n - 1 : 0);
  int64_t entries = 0;
  for (int e = 0; e + 1 < n; ++e) {
    const BucketRange b = BucketsOf(std::min(X(e), X(e + 1)), std::min(Y(e), Y(e + 1)), std::max(X(e), X(e + 1)),
                                    std::max(Y(e), Y(e + 1)));
    ranges[e] = b;
    entries += int64_t(b.j1 - b.j0 + 1) * (b.i1 - b.i0 + 1);
  }
  if (entries > 16 * int64_t(n) + 65536) {
    bucketsPerSide_ = 1;
    bucketSize_[0] = bucketSize_[1] = std::numeric_limits<double>::max();
    std::fill(ranges.begin(), ranges.end(), BucketRange{0, 0, 0, 0});
  }
  const size_t buckets = static_cast<size_t>(bucketsPerSide_) * bucketsPerSide_;
  bucketStart_.assign(buckets + 1, 0);
  for (int e = 0; e + 1 < n; ++e) EachBucket(e, [&](size_t k) { ++bucketStart_[k + 1]; });
  bucketsFilled_ = false;
  treeBuilt_ = false;
  edgeBoxes_.clear();
  if (n - 1 <= kSmallOutline)
    for (int e = 0; e + 1 < n; ++e) {
      const double ax = X(e), ay = Y(e), bx = X(e + 1), by = Y(e + 1);
      edgeBoxes_.push_back({ax, ay, bx, by, std::min(ax, bx), std::max(ax, bx), std::min(ay, by), std::max(ay, by)});
    }
  if (n - 1 <= kSmallOutline || n - 1 > kTreeOutline) {
    // Sums of the counts over the buckets below and left of each corner.
    const int side = bucketsPerSide_ + 1;
    bucketSums_.assign(static_cast<size_t>(side) * side, 0);
    for (int i = 0; i < bucketsPerSide_; ++i)
      for (int j = 0; j < bucketsPerSide_; ++j)
        bucketSums_[(i + 1) * side + j + 1] = bucketStart_[static_cast<size_t>(i) * bucketsPerSide_ + j + 1] +
                                              bucketSums_[i * side + j + 1] + bucketSums_[(i + 1) * side + j] -
                                              bucketSums_[i * side + j];
  }
  for (size_t k = 0; k < buckets; ++k) bucketStart_[k + 1] += bucketStart_[k];
  // Every entry and every bucket: the most a small outline's test counts.
  smallTestMost_ = static_cast<int64_t>(bucketStart_[buckets]) + static_cast<int64_t>(buckets);
  if (n - 1 > kSmallOutline || !fastCellTests) FillBuckets();
}

template <class F>
void Fracture::EachBucket(int e, F f) const {
  const BucketRange& b = bucketRanges_[e];
  for (int i = b.i0; i <= b.i1; ++i)
    for (int j = b.j0; j <= b.j1; ++j) f(static_cast<size_t>(i) * bucketsPerSide_ + j);
}

void Fracture::FillBuckets() {
  const int n = Count();
  const size_t buckets = bucketStart_.size() - 1;
  stamps_.assign(n, 0);
  bucketEdges_.resize(bucketStart_[buckets]);
  fill_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
  for (int e = 0; e + 1 < n; ++e) EachBucket(e, [&](size_t k) { bucketEdges_[fill_[k]++] = e; });
  bucketsFilled_ = true;
}

// The floor of the quotient, limited to 0 .. bucketsPerSide_ - 1, decided
// by comparisons: the floor is at most 0 below 1 and at least the last
// bucket from there on; between, it is the truncation.
Fracture::BucketRange Fracture::BucketsOf(double x0, double y0, double x1, double y1) const {
  const double last = bucketsPerSide_ - 1;
  auto cell = [&](double v, int k) {
    const double q = (v - bucketOrigin_[k]) / bucketSize_[k];
    if (!(q >= 1)) return 0;
    return q >= last ? bucketsPerSide_ - 1 : static_cast<int>(q);
  };
  return {cell(x0, 0), cell(x1, 0), cell(y0, 1), cell(y1, 1)};
}

// An edge lies in a bucket once, so a segment within one bucket needs no
// stamps; over several, each edge is tested once. The work counted is that
// of every bucket under the segment, even after a hit. A small outline's
// edges are all tested, each with its box first: an edge in none of the
// segment's buckets has a box apart from the segment's, so the answer is
// the same, and the work counted comes from the sums of the bucket counts.
bool Fracture::SegmentHitsOutline(double x1, double y1, double x2, double y2) {
  if (bucketStart_.empty()) return false;
  bool hit = false;
  // The segment test's own first step, its boxes apart (a NaN end counts
  // as absent there too), made here; its other steps follow inline.
  auto lower = [](double a, double b) { return a < b || b != b ? a : b; };
  auto upper = [](double a, double b) { return a > b || b != b ? a : b; };
  const double xlo = lower(x1, x2), xhi = upper(x1, x2), ylo = lower(y1, y2), yhi = upper(y1, y2);
  auto test = [&](int e) {
    const int32_t ax = X(e), ay = Y(e), bx = X(e + 1), by = Y(e + 1);
    if (xhi < std::min(ax, bx) || std::max(ax, bx) < xlo || yhi < std::min(ay, by) || std::max(ay, by) < ylo)
      return false;
    return BoxedSegmentsMeet(x1, y1, x2, y2, ax, ay, bx, by);
  };
  const bool finite = (x1 - x1) + (y1 - y1) + (x2 - x2) + (y2 - y2) == 0;
  if (!bucketsFilled_ && finite) {
    Owe(x1, y1, x2, y2);
    for (const EdgeBox& g : edgeBoxes_) {
      if (xhi < g.xmin || g.xmax < xlo || yhi < g.ymin || g.ymax < ylo) continue;
      if (BoxedSegmentsMeet(x1, y1, x2, y2, g.ax, g.ay, g.bx, g.by)) return true;
    }
    return false;
  }
  if (finite && fastCellTests && Count() - 1 > kTreeOutline) {
    Charge(BucketWork(x1, y1, x2, y2));
    if (!treeBuilt_) BuildEdgeTree();
    return edgeTree_.Any(xlo, ylo, xhi, yhi, [&](uint32_t e) { return test(static_cast<int>(e)); });
  }
  const BucketRange b = BucketsOf(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  if (!bucketsFilled_) FillBuckets();
  ++stamp_;
  if (b.i0 == b.i1 && b.j0 == b.j1) {
    const size_t k = static_cast<size_t>(b.i0) * bucketsPerSide_ + b.j0;
    const uint32_t from = bucketStart_[k], to = bucketStart_[k + 1];
    Charge(static_cast<int64_t>(to - from) + 1);
    for (uint32_t q = from; q < to && !hit; ++q) hit = test(bucketEdges_[q]);
    return hit;
  }
  for (int i = b.i0; i <= b.i1; ++i)
    for (int j = b.j0; j <= b.j1; ++j) {
      const size_t k = static_cast<size_t>(i) * bucketsPerSide_ + j;
      const uint32_t from = bucketStart_[k], to = bucketStart_[k + 1];
      Charge(static_cast<int64_t>(to - from) + 1);
      for (uint32_t q = from; q < to && !hit; ++q) {
        const int e = bucketEdges_[q];
        if (stamps_[e] == stamp_) continue;
        stamps_[e] = stamp_;
        hit = test(e);
      }
    }
  return hit;
}

void Fracture::BuildEdgeTree() {
  edgeTree_.Clear();
  for (int e = 0; e + 1 < Count(); ++e)
    edgeTree_.Add(std::min(X(e), X(e + 1)), std::min(Y(e), Y(e + 1)), std::max(X(e), X(e + 1)),
                  std::max(Y(e), Y(e + 1)), static_cast<uint32_t>(e));
  edgeTree_.Build();
  treeBuilt_ = true;
}

// The work a segment test counts without walking the buckets: the edge
// entries and the buckets under the segment's box, as a walk would count them.
int64_t Fracture::BucketWork(double x1, double y1, double x2, double y2) const {
  const BucketRange b = BucketsOf(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  const int side = bucketsPerSide_ + 1;
  const uint32_t* s = bucketSums_.data();
  const int64_t entries = int64_t(s[(b.i1 + 1) * side + b.j1 + 1]) - s[b.i0 * side + b.j1 + 1] -
                          s[(b.i1 + 1) * side + b.j0] + s[b.i0 * side + b.j0];
  return entries + int64_t(b.i1 - b.i0 + 1) * (b.j1 - b.j0 + 1);
}

// The list of tests owed is full: they are counted, and so is this one.
void Fracture::OweBeyondList(double x1, double y1, double x2, double y2) {
  Settle();
  Charge(BucketWork(x1, y1, x2, y2));
}

void Fracture::Settle() {
  budget_ = Remaining();
  owed_.clear();
  owedMost_ = 0;
}

int64_t Fracture::Remaining() const {
  int64_t left = budget_ + owedMost_;
  for (const OwedTest& t : owed_) left -= BucketWork(t.x1, t.y1, t.x2, t.y2);
  return left;
}

// SegmentHitsOutline for the sides of a closed quadrilateral, one after the
// other until one hits. A small outline's edges are sorted out once against
// the box of all four sides (an edge apart from it is apart from every side);
// each side tested counts the same work as its own test would.
bool Fracture::QuadHitsOutline(const double (&x)[4], const double (&y)[4]) {
  const bool finite = (x[0] - x[0]) + (x[1] - x[1]) + (x[2] - x[2]) + (x[3] - x[3]) + (y[0] - y[0]) + (y[1] - y[1]) +
                          (y[2] - y[2]) + (y[3] - y[3]) ==
                      0;
  if (finite && fastCellTests && Count() - 1 > kTreeOutline && !bucketStart_.empty()) return QuadHitsLongOutline(x, y);
  if (bucketStart_.empty() || bucketsFilled_ || !finite) {
    for (int k = 0; k < 4; ++k)
      if (SegmentHitsOutline(x[k], y[k], x[(k + 1) % 4], y[(k + 1) % 4])) return true;
    return false;
  }
  const double xlo = std::min({x[0], x[1], x[2], x[3]}), xhi = std::max({x[0], x[1], x[2], x[3]});
  const double ylo = std::min({y[0], y[1], y[2], y[3]}), yhi = std::max({y[0], y[1], y[2], y[3]});
  const EdgeBox* near[kSmallOutline];
  int count = 0;
  for (const EdgeBox& g : edgeBoxes_)
    if (!(xhi < g.xmin || g.xmax < xlo || yhi < g.ymin || g.ymax < ylo)) near[count++] = &g;
  for (int k = 0; k < 4; ++k) {
    const double x1 = x[k], y1 = y[k], x2 = x[(k + 1) % 4], y2 = y[(k + 1) % 4];
    Owe(x1, y1, x2, y2);
    const double sxlo = std::min(x1, x2), sxhi = std::max(x1, x2);
    const double sylo = std::min(y1, y2), syhi = std::max(y1, y2);
    for (int q = 0; q < count; ++q) {
      const EdgeBox& g = *near[q];
      if (sxhi < g.xmin || g.xmax < sxlo || syhi < g.ymin || g.ymax < sylo) continue;
      if (BoxedSegmentsMeet(x1, y1, x2, y2, g.ax, g.ay, g.bx, g.by)) return true;
    }
  }
  return false;
}

// The same for a long outline: the edges near the quadrilateral found once
// in the tree, each side tested against them (an edge whose box meets a
// side's meets the quadrilateral's), counting the work of its own test.
bool Fracture::QuadHitsLongOutline(const double (&x)[4], const double (&y)[4]) {
  const double xlo = std::min({x[0], x[1], x[2], x[3]}), xhi = std::max({x[0], x[1], x[2], x[3]});
  const double ylo = std::min({y[0], y[1], y[2], y[3]}), yhi = std::max({y[0], y[1], y[2], y[3]});
  if (!treeBuilt_) BuildEdgeTree();
  nearEdges_.clear();
  edgeTree_.Any(xlo, ylo, xhi, yhi, [&](uint32_t e) { return nearEdges_.push_back(static_cast<int>(e)), false; });
  for (int k = 0; k < 4; ++k) {
    const double x1 = x[k], y1 = y[k], x2 = x[(k + 1) % 4], y2 = y[(k + 1) % 4];
    Charge(BucketWork(x1, y1, x2, y2));
    const double sxlo = std::min(x1, x2), sxhi = std::max(x1, x2);
    const double sylo = std::min(y1, y2), syhi = std::max(y1, y2);
    for (const int e : nearEdges_) {
      const int32_t ax = X(e), ay = Y(e), bx = X(e + 1), by = Y(e + 1);
      if (sxhi < std::min(ax, bx) || std::max(ax, bx) < sxlo || syhi < std::min(ay, by) || std::max(ay, by) < sylo)
        continue;
      if (BoxedSegmentsMeet(x1, y1, x2, y2, ax, ay, bx, by)) return true;
    }
  }
  return false;
}

bool Fracture::Write(FlashSink& sink) {
  if (!gridBuilt_) return budget_ < 0;
  sink_ = &sink;
  for (int e = 0; e + 1 < Count() && Within(); ++e)
    if (Slanted(e)) FlashSlantedEdge(e);
  MergeInsideCells();
  const bool unfilled = edgeCells_ && FillEdgeCells();
  sink_ = nullptr;
  return unfilled || droppedPieces_ || !Within();
}

// ---- the flash along each slanted edge ---------------------------------------

void Fracture::FlashSlantedEdge(int e) {
  const double slope = (double(Y(e + 1)) - Y(e)) / (double(X(e + 1)) - X(e));
  double vx = 0, vy = 0;
  const double h = FlashAlongEdge(e, WantedWidth(e, slope), vx, vy);
  if (vx == 0 || vy == 0 || !Within()) return;
  MarkCoveredCells(e, vx, vy);
  FinishCrossedCells(e, h, vx, vy, slope);
}

// The largest distance from the edge's line to the inner corner of a cell of
// one edge that it crosses.
double Fracture::WantedWidth(int e, double slope) {
  const Edge g = OrderedEdge(e);
  const bool rising = g.y1 > g.y0;
  const LineDistance distance(X(e), Y(e), slope);
  double h = 0;
  ForEachKeptCrossedCell(e, [&](int j, int i, const uint16_t* word) {
    if (Counter(word) != 1) return;
    const Cell c = CellBox(j, i);
    int32_t x, y;
    if (rising) {
      const bool tl = Inside(c.a, c.d, i + 1);
      x = tl ? c.a : c.c;
      y = tl ? c.d : c.b;
    } else {
      const bool bl = Inside(c.a, c.b, i);
      x = bl ? c.a : c.c;
      y = bl ? c.b : c.d;
    }
    h = std::max(h, distance(x, y));
  });
  return h;
}

// Whether a strip of width t along the inner side of edge e (of length len)
// stays inside:
// its far side, shortened by the margin at both ends, and the perpendicular
// through its middle must meet no edge and end inside.
bool Fracture::StripFits(int e, double len, double t, double nx, double ny) {
  const double x0 = X(e), y0 = Y(e), x1 = X(e + 1), y1 = Y(e + 1);
  const double ux = (x1 - x0) / len * margin_, uy = (y1 - y0) / len * margin_;
  const double ax = x0 + ux + t * nx, ay = y0 + uy + t * ny;
  const double bx = x1 - ux + t * nx, by = y1 - uy + t * ny;
  if (SegmentHitsOutline(ax, ay, bx, by)) return false;
  if (!Inside(int64_t(ax), int64_t(ay)) || !Inside(int64_t(bx), int64_t(by))) return false;
  const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  if (SegmentHitsOutline(mx + 0.1 * t * nx, my + 0.1 * t * ny, mx + t * nx, my + t * ny)) return false;
  return Inside(int64_t(mx + t * nx), int64_t(my + t * ny));
}

double Fracture::FlashAlongEdge(int e, double h, double& vx, double& vy) {
  const double dx = double(X(e + 1)) - X(e), dy = double(Y(e + 1)) - Y(e);
  const double len = std::hypot(dx, dy);
  const double side = counterClockwise_ ? 1 : -1;  // inner side: left when counter-clockwise
  const double nx = -dy / len * side, ny = dx / len * side;
  double t = 1.01 * h;
  if (minimumFlash_ > t) t = 0.51 * len;
  while (!StripFits(e, len, t, nx, ny) && Within()) {
    t /= 2;
    if (!(t > minimumFlash_)) {
      if (minimumFlash_ > t) t = 0;
      break;
    }
  }
  if (!Within() || !(t >= minimumFlash_)) t = 0;
  if (t > 0) sink_->OutputFlash(X(e) + t / 2 * nx, Y(e) + t / 2 * ny, len, t, std::atan2(dy, dx));
  vx = t * nx;
  vy = t * ny;
  return t;
}

// Cells wholly inside the flash (shrunk by the margin) need nothing more.
void Fracture::MarkCoveredCells(int e, double vx, double vy) {
  const int32_t tx = TruncateCoordinate(vx), ty = TruncateCoordinate(vy);
  const int32_t quad[10] = {X(e),      Y(e),      X(e + 1), Y(e + 1), ClampCoordinate(int64_t(X(e + 1)) + tx),
                            ClampCoordinate(int64_t(Y(e + 1)) + ty), ClampCoordinate(int64_t(X(e)) + tx),
                            ClampCoordinate(int64_t(Y(e)) + ty), X(e), Y(e)};
  int32_t xmin = quad[0], xmax = quad[0], ymin = quad[1], ymax = quad[1];
  for (int k = 1; k < 4; ++k) {
    xmin = std::min(xmin, quad[2 * k]), xmax = std::max(xmax, quad[2 * k]);
    ymin = std::min(ymin, quad[2 * k + 1]), ymax = std::max(ymax, quad[2 * k + 1]);
  }
  // A side of a cell against side k of the quadrilateral: SegmentsIntersect,
  // the boxes compared first (all ends are whole numbers).
  auto sidesMeet = [&quad](const double (&s)[4], int k) {
    const double qx1 = quad[2 * k], qy1 = quad[2 * k + 1], qx2 = quad[2 * k + 2], qy2 = quad[2 * k + 3];
    if (std::max(s[0], s[2]) < std::min(qx1, qx2) || std::max(qx1, qx2) < std::min(s[0], s[2]) ||
        std::max(s[1], s[3]) < std::min(qy1, qy2) || std::max(qy1, qy2) < std::min(s[1], s[3]))
      return false;
    return BoxedSegmentsMeet(s[0], s[1], s[2], s[3], qx1, qy1, qx2, qy2);
  };
  const int j0 = IndexOf(xs_, xmin) + 1, i0 = IndexOf(ys_, ymin) + 1;
  for (int i = std::max(i0, 1); i < ny_ && ys_[i] <= ymax; ++i) {
    const int64_t b = int64_t(ys_[i - 1]) + margin_, d = int64_t(ys_[i]) - margin_;
    // Charged as a walk of the whole row (see MarkInsideCells).
    if (!Spend(nx_ / 64 + 1)) return;
    // Only cells within the quadrilateral's extent at the row's height can
    // lie inside it.
    double lo = 0, hi = -1;
    if (b <= d) QuadExtent(quad, double(b), double(d), lo, hi);
    if (!(lo <= hi)) continue;
    const int first = std::max({j0, 1, IndexOf(xs_, ClampCoordinate(int64_t(std::floor(lo)) - 1 - margin_)) + 1});
    const int64_t right = std::min<int64_t>(xmax, int64_t(std::ceil(hi)) + 1 + margin_);
    const int last = static_cast<int>(std::upper_bound(xs_.begin(), xs_.end(), right,
                                                       [](int64_t v, int32_t x) { return v < x; }) -
                                      xs_.begin()) - 1;
    // The crossed cells of the row from `first` on, passed by as j grows.
    size_t crossed = static_cast<size_t>(
        std::lower_bound(crossedKeys_.begin(), crossedKeys_.end(), CellIndex(first, i)) - crossedKeys_.begin());
    for (int j = first; j <= last; ++j) {
      const Cell c = CellBox(j, i);
      const int64_t a = int64_t(c.a) + margin_, cc = int64_t(c.c) - margin_;
      if (a > cc) continue;
      if (!PointInPolygon(Mid(a, cc), Mid(b, d), quad, 5)) continue;
      const double sides[4][4] = {{double(a), double(b), double(cc), double(b)},
                                  {double(cc), double(b), double(cc), double(d)},
                                  {double(cc), double(d), double(a), double(d)},
                                  {double(a), double(d), double(a), double(b)}};
      bool hit = false;
      for (const auto& s : sides)
        for (int k = 0; k < 4 && !hit; ++k) hit = sidesMeet(s, k);
      if (!hit) MarkCovered(j, i, crossed);
    }
  }
}

// Cells of one edge that the flash reaches across: covered when the flash
// reaches their far corner, else the rest between the flash and that corner
// is written here and the cell is done.
void Fracture::FinishCrossedCells(int e, double h, double vx, double vy, double slope) {
  const LineDistance distance(X(e), Y(e), slope);
  ForEachKeptCrossedCell(e, [&](int j, int i, uint16_t* word) {
    uint16_t& cell = *word;
    if (Counter(cell) != 1 || !Within()) return;
    const Cell c = CellBox(j, i);
    const int32_t fx = vx > 0 ? c.c : c.a, fy = vy > 0 ? c.d : c.b;
    if (distance(fx, fy) <= h) {
      cell |= kCovered;
      return;
    }
    int32_t x1 = X(e), y1 = Y(e), x2 = X(e + 1), y2 = Y(e + 1);
    if (!ClipSegmentToWindow(x1, y1, x2, y2, c.a, c.b, c.c, c.d)) return;
    const int32_t kx = vx > 0 ? std::max(x1, x2) : std::min(x1, x2);
    const int32_t ky = vy > 0 ? std::max(y1, y2) : std::min(y1, y2);
    const double dk = distance(kx, ky);
    if (dk >= h) {
      const int32_t bx0 = std::min(x1, x2), bx1 = std::max(x1, x2), by0 = std::min(y1, y2), by1 = std::max(y1, y2);
      int32_t m1x = ClampCoordinate(int64_t(x1) + TruncateCoordinate(vx));
      int32_t m1y = ClampCoordinate(int64_t(y1) + TruncateCoordinate(vy));
      int32_t m2x = ClampCoordinate(int64_t(x2) + TruncateCoordinate(vx));
      int32_t m2y = ClampCoordinate(int64_t(y2) + TruncateCoordinate(vy));
      if (!ClipSegmentToWindow(m1x, m1y, m2x, m2y, bx0, by0, bx1, by1)) return;
      if (SegmentHitsOutline(m1x, m1y, kx, ky) || SegmentHitsOutline(m2x, m2y, kx, ky)) return;
      if (2 * h > dk)
        sink_->OutputRectangle(m1x, m1y, m2x, m2y);
      else
        FillTriangle(m1x, m1y, m2x, m2y, kx, ky);
    }
    cell |= kDone;
  });
}

// Whether a flash, shrunk by two units on every side against rounding,
// lies inside the polygon: its sides meet no edge and its centre is inside.
bool Fracture::FlashFits(double x, double y, double length, double width, double angle) {
  const double sa = std::min(2.0, length / 4), sw = std::min(2.0, width / 4);
  const double ux = std::cos(angle), uy = std::sin(angle), nx = -uy, ny = ux;
  double cx[4], cy[4];
  const double along[4] = {sa, length - sa, length - sa, sa};
  const double across[4] = {-width / 2 + sw, -width / 2 + sw, width / 2 - sw, width / 2 - sw};
  for (int k = 0; k < 4; ++k) {
    cx[k] = x + along[k] * ux + across[k] * nx;
    cy[k] = y + along[k] * uy + across[k] * ny;
  }
  if (QuadHitsOutline(cx, cy)) return false;
  return Inside(dtoi(x + length / 2 * ux), dtoi(y + length / 2 * uy));
}

// A right triangle with axis-parallel legs, hypotenuse (x1, y1)-(x2, y2) and
// its right angle at (xc, yc): a rectangle in the corner when it is large
// enough, then one flash along the hypotenuse, or two halves when that flash
// would reach past the outline.
void Fracture::FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xc, int32_t yc,
                            int depth) {
  if (x1 == x2 || y1 == y2 || !Spend(64)) return;
  const int32_t mx = Mid(x1, x2), my = Mid(y1, y2);
  bool small = true, rectangle = false;
  if (std::abs(int64_t(mx) - xc) > minimumFlash_ && std::abs(int64_t(my) - yc) > minimumFlash_) {
    sink_->OutputRectangle(mx, my, xc, yc);
    small = false;
    rectangle = true;
  }
  double nx = double(y2) - y1, ny = double(x1) - x2;
  if (xc < x1 || xc < x2) {
    if (nx > 0) nx = -nx, ny = -ny;
  } else if (nx < 0) {
    nx = -nx, ny = -ny;
  }
  const double nlen = std::hypot(nx, ny);
  double w = std::fabs((double(xc) - x1) * nx + (double(yc) - y1) * ny) / nlen;
  if (rectangle) w /= 2;
  w = std::max(w, double(minimumFlash_));
  const double ox = dtoi(w * nx / nlen), oy = dtoi(w * ny / nlen);
  const bool clear = !SegmentHitsOutline(x1 + ox, y1 + oy, x2 + ox, y2 + oy);
  const bool last = small || depth >= kMaxTriangleDepth;
  if (clear || w < 1.42 * minimumFlash_ || last) {
    const double fx = x1 + w / 2 * nx / nlen, fy = y1 + w / 2 * ny / nlen;
    const double angle = std::atan2(double(y2) - y1, double(x2) - x1);
    // Raised to the minimum flash next to a vertex, the flash may reach out
    // of the polygon: then the halves are tried, and the last small piece is
    // left out rather than exposed outside.
    if (FlashFits(fx, fy, dtoi(nlen), dtoi(w), angle)) {
      sink_->OutputFlash(fx, fy, dtoi(nlen), dtoi(w), angle);
      return;
    }
    if (last) {
      droppedPieces_ = true;
      return;
    }
  }
  FillTriangle(x1, y1, mx, my, Mid(xc, x1), Mid(yc, y1), depth + 1);
  FillTriangle(x2, y2, mx, my, Mid(x2, xc), Mid(y2, yc), depth + 1);
}

// ---- cells that slanted edges cross -------------------------------------------

bool Fracture::FillEdgeCells() {
  bool unfilled = false;
  size_t k = 0, cell = 0;  // the pairs of a cell and its place among the crossed cells
  for (; k < cellEdges_.size() && Within(); ++cell) {
    const int64_t index = cellEdges_[k].cell;
    size_t end = k;
    while (end < cellEdges_.size() && cellEdges_[end].cell == index) ++end;
    const int j = static_cast<int>(index % nx_), i = static_cast<int>(index / nx_);
    const uint16_t word = crossedWords_[cell];
    if (end - k == 1) {
      if (!(word & kCovered)) FillEdgeCell(j, i, cellEdges_[k].edge, (word & kDone) != 0);
    } else {
      const Cell box = CellBox(j, i);
      CellEdges edges{static_cast<int>(end - k), {}};
      for (size_t q = k; q < end && q - k < static_cast<size_t>(kMaxEdgesInCell); ++q)
        edges.edge[q - k] = cellEdges_[q].edge;
      const CellFill fill = FillCellBetweenEdges(box, edges);
      if (fill == CellFill::Whole) sink_->OutputRectangle(box.a, box.b, box.c, box.d);
      unfilled |= fill == CellFill::Unfilled;
    }
    k = end;
  }
  return unfilled;
}

// A cell of one slanted edge: the strips beside the edge's piece that lie
// wholly inside, then the right triangle between the piece and the cell's
// inner corner (unless the edge pass has done that part already).
void Fracture::FillEdgeCell(int j, int i, int e, bool done) {
  const Cell c = CellBox(j, i);
  const Edge g = OrderedEdge(e);
  const double m = g.slope;
  const int32_t yL = SaturateToInt32(int64_t(dtoi((double(c.a) - g.x0) * m)) + g.y0);
  const int32_t yR = SaturateToInt32(int64_t(dtoi(m * (double(c.c) - g.x0))) + g.y0);
  if (!((yL < c.d || yR < c.d) && (c.b < yL || c.b < yR))) return;
  auto crossing = [&](int32_t y) { return ClampCoordinate(int64_t(g.x0) + dtoi((double(y) - g.y0) / m)); };
  if (m >= 0) {
    const bool bIn = Inside(int64_t(c.c) - 1, int64_t(c.b) + 1, i), cIn = Inside(int64_t(c.a) + 1, int64_t(c.d) - 1, i);
    if (bIn && cIn && Inside(Mid(c.a, c.c), Mid(c.b, c.d), i)) sink_->OutputRectangle(c.a, c.b, c.c, c.d);
    if (bIn == cIn) return;
    const bool topLeft = !bIn;
    int32_t bottom = c.b, top = c.d, entry, exit;
    if (yL < c.b) {
      entry = crossing(c.b);
      if (topLeft) sink_->OutputRectangle(c.a, c.b, entry, c.d);
    } else {
      if (!topLeft) sink_->OutputRectangle(c.a, c.b, c.c, yL);
      bottom = yL, entry = c.a;
    }
    if (yR > c.d) {
      exit = crossing(c.d);
      if (!topLeft) sink_->OutputRectangle(exit, c.b, c.c, c.d);
    } else {
      if (topLeft) sink_->OutputRectangle(entry, yR, c.c, c.d);
      top = yR, exit = c.c;
    }
    if (done) return;
    if (topLeft)
      EdgeCellTriangle(entry, bottom, exit, top, entry, top);
    else
      EdgeCellTriangle(entry, bottom, exit, top, exit, bottom);
    return;
  }
  const bool bIn = Inside(int64_t(c.a) + 1, int64_t(c.b) + 1, i), cIn = Inside(int64_t(c.c) - 1, int64_t(c.d) - 1, i);
  if (bIn && cIn && Inside(Mid(c.a, c.c), Mid(c.b, c.d), i)) sink_->OutputRectangle(c.a, c.b, c.c, c.d);
  if (bIn == cIn) return;
  const bool topRight = !bIn;
  int32_t bottom = c.b, top = c.d, entry, exit;
  if (yL > c.d) {
    entry = crossing(c.d);
    if (!topRight) sink_->OutputRectangle(c.a, c.b, entry, c.d);
  } else {
    if (topRight) sink_->OutputRectangle(c.a, yL, c.c, c.d);
    top = yL, entry = c.a;
  }
  if (yR < c.b) {
    exit = crossing(c.b);
    if (topRight) sink_->OutputRectangle(exit, c.b, c.c, c.d);
  } else {
    if (!topRight) sink_->OutputRectangle(entry, c.b, c.c, yR);
    bottom = yR, exit = c.c;
  }
  if (done) return;
  if (topRight)
    EdgeCellTriangle(entry, top, exit, bottom, exit, top);
  else
    EdgeCellTriangle(entry, top, exit, bottom, entry, bottom);
}

void Fracture::EdgeCellTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xc, int32_t yc) {
  if (x1 == x2 || y1 == y2 || !Spend(64)) return;
  if (!sink_->OutputTriangle(x1, y1, x2, y2, xc, yc)) FillTriangle(x1, y1, x2, y2, xc, yc);
}

// A cell that several slanted edges cross. Every such edge spans the cell's
// whole width (vertices lie on grid lines), so within a vertical strip of
// the cell the edges are non-crossing lines that cut it into bands; each
// band inside the polygon becomes a rectangle and the right triangles along
// its two lines. A strip in which a band is too thin for that is halved.
Fracture::CellFill Fracture::FillCellBetweenEdges(const Cell& cell, const CellEdges& edges) {
  if (edges.count > kMaxEdgesInCell || cell.c <= cell.a) return CellFill::Unfilled;
  // Two edges on top of each other: the cell is whole or empty.
  if (edges.count == 2) {
    const Edge p = OrderedEdge(edges.edge[0]), q = OrderedEdge(edges.edge[1]);
    if (std::fabs(p.slope - q.slope) <= 1e-12 * std::fabs(p.slope) &&
        std::fabs((p.y0 + p.slope * (double(cell.a) - p.x0)) - (q.y0 + q.slope * (double(cell.a) - q.x0))) <= 1)
      return Inside(Mid(cell.a, cell.c), Mid(cell.b, cell.d)) ? CellFill::Whole : CellFill::Filled;
  }
  int32_t cuts[2 + 2 * kMaxEdgesInCell] = {cell.a, cell.c};
  int count = 2;
  for (int k = 0; k < edges.count; ++k) {
    const int e = edges.edge[k];
    int32_t x1 = X(e), y1 = Y(e), x2 = X(e + 1), y2 = Y(e + 1);
    if (!ClipSegmentToWindow(x1, y1, x2, y2, cell.a, cell.b, cell.c, cell.d)) continue;
    cuts[count++] = x1;
    cuts[count++] = x2;
  }
  std::sort(cuts, cuts + count);
  count = static_cast<int>(std::unique(cuts, cuts + count) - cuts);
  bool ok = true;
  for (int k = 0; k + 1 < count; ++k)
    if (cuts[k] >= cell.a && cuts[k + 1] <= cell.c) ok &= FillStrip(cell, edges, cuts[k], cuts[k + 1], 0);
  return ok ? CellFill::Filled : CellFill::Unfilled;
}

bool Fracture::FillStrip(const Cell& cell, const CellEdges& edges, int32_t u, int32_t v, int depth) {
  if (u >= v || !Spend(1)) return u >= v;
  struct Line {
    int32_t yu, yv;
  };
  Line lines[2 + kMaxEdgesInCell] = {{cell.b, cell.b}, {cell.d, cell.d}};
  int count = 2;
  for (int q = 0; q < edges.count; ++q) {
    const Edge g = OrderedEdge(edges.edge[q]);
    auto at = [&](int32_t x) {
      const int64_t y = int64_t(g.y0) + dtoi((double(x) - g.x0) * g.slope);
      return static_cast<int32_t>(std::clamp<int64_t>(y, cell.b, cell.d));
    };
    lines[count++] = {at(u), at(v)};
  }
  // By height, lines of one height in the order they came (the order the
  // library's sort leaves so few elements in).
  auto height = [](const Line& l) { return int64_t(l.yu) + l.yv; };
  for (int k = 1; k < count; ++k)
    for (int q = k; q > 0 && height(lines[q]) < height(lines[q - 1]); --q) std::swap(lines[q], lines[q - 1]);
  bool thin = false;
  for (int k = 0; k + 1 < count; ++k)
    thin |= std::max(lines[k].yu, lines[k].yv) > std::min(lines[k + 1].yu, lines[k + 1].yv) &&
            !(lines[k].yu == lines[k + 1].yu && lines[k].yv == lines[k + 1].yv);
  if (thin) {
    if (depth >= kMaxStripDepth || int64_t(v) - u < 2) return false;
    const int32_t w = Mid(u, v);
    // Both halves are filled, even when the first could not be.
    const bool lower = FillStrip(cell, edges, u, w, depth + 1);
    const bool upper = FillStrip(cell, edges, w, v, depth + 1);
    return lower && upper;
  }
  for (int k = 0; k + 1 < count; ++k) {
    const Line lo = lines[k], hi = lines[k + 1];
    const int32_t bottom = std::max(lo.yu, lo.yv), top = std::min(hi.yu, hi.yv);
    if (std::max(hi.yu, hi.yv) <= std::min(lo.yu, lo.yv)) continue;  // an empty band
    const int64_t ym = (int64_t(lo.yu) + lo.yv + hi.yu + hi.yv) / 4;
    if (!Inside(Mid(u, v), ym)) continue;
    if (top > bottom) sink_->OutputRectangle(u, bottom, v, top);
    if (lo.yu != lo.yv) FillTriangle(u, lo.yu, v, lo.yv, lo.yu < lo.yv ? u : v, bottom);
    if (hi.yu != hi.yv) FillTriangle(u, hi.yu, v, hi.yv, hi.yu > hi.yv ? u : v, top);
  }
  return true;
}

}  // namespace lom
