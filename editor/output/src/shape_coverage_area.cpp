// The area judge of ShapeCoverage: the shape and the pieces drawn cut by
// lines across, each line's stretches of the shape, of what is drawn and of
// both summed over the slices between the lines.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "output/shape_coverage.h"

namespace lom {
namespace {

// Sorted, overlapping stretches joined; returns their length.
// (Stretches that start together join whatever their order.)
double Join(std::vector<std::pair<double, double>>& s) {
  if (s.size() == 1) return s[0].second - s[0].first;
  if (s.size() <= 16) {  // by insertion: a line meets few
    for (size_t k = 1; k < s.size(); ++k) {
      const std::pair<double, double> v = s[k];
      size_t j = k;
      for (; j > 0 && v.first < s[j - 1].first; --j) s[j] = s[j - 1];
      s[j] = v;
    }
  } else {
    std::sort(s.begin(), s.end());
  }
  size_t n = 0;
  double length = 0;
  for (const auto& v : s) {
    if (n > 0 && v.first <= s[n - 1].second) s[n - 1].second = std::max(s[n - 1].second, v.second);
    else s[n++] = v;
  }
  s.resize(n);
  for (const auto& v : s) length += v.second - v.first;
  return length;
}

// The length two joined lists of stretches share.
double Shared(std::span<const std::pair<double, double>> a, std::span<const std::pair<double, double>> b) {
  double length = 0;
  for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    length += std::max(0.0, std::min(a[i].second, b[j].second) - std::max(a[i].first, b[j].first));
    if (a[i].second < b[j].second) ++i;
    else ++j;
  }
  return length;
}

// Round edges at even steps of their angle: the lines crowd where the
// length across a circle changes fastest.
constexpr int kCircleSteps = ShapeCoverage::kCircleLines;
const std::array<double, kCircleSteps + 1>& CircleSteps() {
  static const std::array<double, kCircleSteps + 1> steps = [] {
    std::array<double, kCircleSteps + 1> c{};
    for (int k = 0; k <= kCircleSteps; ++k) c[size_t(k)] = std::cos(std::numbers::pi * k / kCircleSteps);
    return c;
  }();
  return steps;
}

}  // namespace

// The edge from corner k of a polygon of n corners to the corner before
// it, as a line's crossing of it is found.
ShapeCoverage::LineSweep::Edge ShapeCoverage::LineSweep::EdgeTo(const double* q, size_t n, size_t k) {
  const size_t j = k == 0 ? n - 1 : k - 1;
  const double yi = q[2 * k + 1], yj = q[2 * j + 1];
  return Edge{std::min(yi, yj), std::max(yi, yj), q[2 * k], yi, q[2 * j] - q[2 * k], yj - yi};
}

void ShapeCoverage::LineSweep::Reset(const std::vector<Piece>& pieces, const std::vector<double>& points) {
  items_.clear(), active_.clear(), edges_.clear(), bands_.clear();
  next_ = 0;
  size_t bands = 0;
  for (const Piece& p : pieces) bands += p.stroke ? 8 : 0;
  items_.reserve(pieces.size()), bands_.reserve(bands);  // the items point into bands_
  for (const Piece& p : pieces) {
    const double* q = points.data() + p.first;
    const Kind kind = p.upright ? Kind::kUpright : p.stroke || p.inner > 0 || p.count == 1 ? Kind::kRound : Kind::kPolygon;
    Item item{&p, q, q, p.ymin, p.ymax, uint32_t(edges_.size()), 0, 0, 0, kind, false, false};
    if (p.stroke) {
      const double dx = q[2] - q[0], dy = q[3] - q[1], len = std::hypot(dx, dy);
      if (len > 0) {
        const double nx = -dy / len * p.radius, ny = dx / len * p.radius;
        const double band[8] = {q[0] + nx, q[1] + ny, q[2] + nx, q[3] + ny, q[2] - nx, q[3] - ny, q[0] - nx, q[1] - ny};
        item.chain = bands_.data() + bands_.size();
        bands_.insert(bands_.end(), band, band + 8);
        item.band = true, item.sides = Chains(item, item.chain, 4);  // a rectangle rises on both sides
      }
    } else if (kind == Kind::kPolygon && Chains(item, q, p.count)) {
      item.kind = Kind::kMonotone;
    } else if (kind == Kind::kPolygon) {
      for (size_t k = 0; k < p.count; ++k) {
        const Edge e = EdgeTo(q, p.count, k);
        if (e.ylo < e.yhi) edges_.push_back(e);  // a level edge meets no line
      }
      item.count = uint32_t(edges_.size() - item.first);
      std::sort(edges_.begin() + item.first, edges_.end(), [](const Edge& a, const Edge& b) { return a.ylo < b.ylo; });
    }
    items_.push_back(item);
  }
  activeEdges_.resize(edges_.size());
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.ymin < b.ymin; });
}

// A polygon's two sides from its (first) lowest corner to its (first)
// highest, when each of them rises all the way: a line from its bottom up
// to its top crosses each side once, on one edge that a cursor finds.
bool ShapeCoverage::LineSweep::Chains(Item& item, const double* q, size_t n) {
  size_t low = 0, high = 0;
  for (size_t k = 1; k < n; ++k) {
    if (q[2 * k + 1] < q[2 * low + 1]) low = k;
    if (q[2 * k + 1] > q[2 * high + 1]) high = k;
  }
  auto rises = [&](size_t turn) {
    for (size_t k = low; k != high;) {
      const size_t next = (k + turn) % n;
      if (!(q[2 * next + 1] >= q[2 * k + 1])) return false;  // falls: not one rise
      k = next;
    }
    return true;
  };
  if (!(q[2 * high + 1] > q[2 * low + 1]) || !rises(1) || !rises(n - 1)) return false;
  item.first = uint32_t(high), item.count = uint32_t(n), item.next = item.active = uint32_t(low);
  return true;
}

// The side's edge the line meets (on a cursor that only rises, as the
// edge from its upper corner going forwards, from its lower going
// backwards); the edge met last while the line stays below its top.
inline bool ShapeCoverage::LineSweep::SidesAt(Item& item, Edge (&sides)[2], double y, double& xa, double& xb) {
  const double* q = item.chain;
  const uint32_t n = item.count, top = item.first;
  auto forwards = [n](uint32_t k) { return k + 1 == n ? 0 : k + 1; };
  auto backwards = [n](uint32_t k) { return k == 0 ? n - 1 : k - 1; };
  if (!(y < sides[0].yhi)) {
    uint32_t& left = item.next;
    while (left != top && q[2 * forwards(left) + 1] <= y) left = forwards(left);
    if (left == top) return false;
    sides[0] = EdgeTo(q, n, forwards(left));
  }
  if (!(y < sides[1].yhi)) {
    uint32_t& right = item.active;
    while (right != top && q[2 * backwards(right) + 1] <= y) right = backwards(right);
    if (right == top) return false;
    sides[1] = EdgeTo(q, n, right);
  }
  const Edge& a = sides[0];
  const Edge& b = sides[1];
  if (!(a.ylo <= y) || !(b.ylo <= y)) return false;
  xa = a.x + (y - a.y) * a.dx / a.dy, xb = b.x + (y - b.y) * b.dx / b.dy;
  return true;
}

inline void ShapeCoverage::LineSweep::MonotoneCover(Met& met, double y, Spans& out) {
  double xa, xb;
  if (SidesAt(items_[met.item], met.sides, y, xa, xb)) out.push_back({std::min(xa, xb), std::max(xa, xb)});
}

void ShapeCoverage::LineSweep::Cover(double y, Spans& out) {
  while (next_ < items_.size() && items_[next_].ymin <= y) active_.push_back({uint32_t(next_++)});
  std::erase_if(active_, [&](const Met& m) { return items_[m.item].ymax < y; });
  for (Met& met : active_) {
    Item& item = items_[met.item];
    switch (item.kind) {
      case Kind::kUpright:  // from its bottom up to (not at) its top
        if (y < item.ymax) out.push_back({item.piece->xmin, item.piece->xmax});
        break;
      case Kind::kRound:
        RoundCover(met, y, out);
        break;
      case Kind::kMonotone:
        MonotoneCover(met, y, out);
        break;
      case Kind::kPolygon:
        PolygonCover(item, y, out);
        break;
    }
  }
}

// A polygon's crossings of the line, sorted, bound its stretches in pairs
// (two of them, the most a convex one has, need no sorting).
void ShapeCoverage::LineSweep::PolygonCover(Item& item, double y, Spans& out) {
  const Edge* edges = edges_.data() + item.first;
  uint32_t* active = activeEdges_.data() + item.first;
  while (item.next < item.count && edges[item.next].ylo <= y) active[item.active++] = item.next++;
  uint32_t n = 0;
  for (uint32_t k = 0; k < item.active; ++k)
    if (edges[active[k]].yhi > y) active[n++] = active[k];
  item.active = n;
  auto at = [&](uint32_t k) {
    const Edge& e = edges[active[k]];
    return e.x + (y - e.y) * e.dx / e.dy;
  };
  if (n == 2) {
    const double a = at(0), b = at(1);
    return out.push_back({std::min(a, b), std::max(a, b)});
  }
  if (n == 0) return;
  many_.clear();
  for (uint32_t k = 0; k < n; ++k) many_.push_back(at(k));
  std::sort(many_.begin(), many_.end());
  for (size_t k = 0; k + 1 < n; k += 2) out.push_back({many_[k], many_[k + 1]});
}

// A ring's (or a disk's) stretches, or a stroke's: the union of the disks
// at its ends and the band between, convex.
void ShapeCoverage::LineSweep::RoundCover(Met& met, double y, Spans& out) {
  Item& round = items_[met.item];
  const Piece& p = *round.piece;
  const double* q = round.points;
  if (!p.stroke) {
    const double dy = y - q[1], outer = std::sqrt(std::max(0.0, p.radius * p.radius - dy * dy));
    if (std::fabs(dy) >= p.inner) return out.push_back({q[0] - outer, q[0] + outer});
    const double inner = std::sqrt(std::max(0.0, p.inner * p.inner - dy * dy));
    out.push_back({q[0] - outer, q[0] - inner});
    out.push_back({q[0] + inner, q[0] + outer});
    return;
  }
  double lo = INFINITY, hi = -INFINITY;
  const double r = p.radius;
  for (int e = 0; e < 2; ++e) {
    const double dy = y - q[2 * e + 1];
    if (std::fabs(dy) > r) continue;
    const double h = std::sqrt(r * r - dy * dy);
    lo = std::min(lo, q[2 * e] - h), hi = std::max(hi, q[2 * e] + h);
  }
  double xa, xb;
  if (round.sides && SidesAt(round, met.sides, y, xa, xb)) {
    lo = std::min({lo, xa, xb}), hi = std::max({hi, xa, xb});
  } else if (round.band && !round.sides) {
    const double* band = round.chain;
    for (int k = 0, j = 3; k < 4; j = k++) {
      const double yi = band[2 * k + 1], yj = band[2 * j + 1];
      if ((yi > y) == (yj > y)) continue;
      const double x = band[2 * k] + (y - yi) * (band[2 * j] - band[2 * k]) / (yj - yi);
      lo = std::min(lo, x), hi = std::max(hi, x);
    }
  }
  if (lo < hi) out.push_back({lo, hi});
}

// Every corner's height (where the lengths across bend) and an even grid of
// kAreaLines between the lowest and the highest, at most kMaxAreaLines.
void ShapeCoverage::LineHeights() {
  double lo = box_[1], hi = box_[3];
  for (const Piece& p : pieces_) lo = std::min(lo, p.ymin), hi = std::max(hi, p.ymax);
  std::vector<double>& y = corners_;
  y.clear();
  const auto& steps = CircleSteps();
  auto circle = [&](double cy, double r) {
    for (const double c : steps) y.push_back(cy + r * c);
  };
  auto values = [&](const Piece& p) {  // the heights corners() adds for a piece
    if (p.stroke) return 2 + 2 * steps.size();
    if (p.inner > 0 || p.count < 3) return 2 + (p.inner > 0 ? 2 : 1) * steps.size();
    return 2 + p.count;
  };
  auto corners = [&](const std::vector<Piece>& set, const std::vector<double>& points) {
    size_t more = 0;
    for (const Piece& p : set) more += values(p);
    y.reserve(y.size() + more);
    for (const Piece& p : set) {
      y.push_back(p.ymin), y.push_back(p.ymax);
      const double* q = points.data() + p.first;
      if (p.stroke) {
        circle(q[1], p.radius), circle(q[3], p.radius);
      } else if (p.inner > 0 || p.count < 3) {
        circle(q[1], p.radius);
        if (p.inner > 0) circle(q[1], p.inner);
      } else {
        for (size_t k = 0; k < p.count; ++k) y.push_back(q[2 * k + 1]);
      }
    }
  };
  corners(exact_, exactPoints_);
  // The shape's own corners measure it where the pieces follow it: as many
  // lines as those (up to kMaxAreaLines) are taken whatever the work.
  const size_t own = std::min(y.size(), kMaxAreaLines);
  const size_t most = std::max(MostLines(hi - lo), own);
  // The pieces' corners as well, when they are few or all fit: pieces put
  // on a file's grid meet near the shape's corners' heights, not at them,
  // and the seam a rounding leaves between two rows of them lies off every
  // line through the shape's corners alone.
  // (Counted first: the heights of many pieces that would not fit are not
  // gathered at all.)
  size_t pieceHeights = 0;
  for (const Piece& p : pieces_) pieceHeights += values(p);
  if (points_.size() / 2 <= kPieceCornerLines || y.size() + pieceHeights + kAreaLines + 1 <= most) corners(pieces_, points_);
  std::sort(y.begin(), y.end());
  double even[kAreaLines + 1];  // rising
  for (int k = 0; k <= kAreaLines; ++k) even[k] = lo + (hi - lo) * k / kAreaLines;
  lines_.resize(y.size() + kAreaLines + 1);
  std::merge(y.begin(), y.end(), even, even + kAreaLines + 1, lines_.begin());
  y.swap(lines_);
  y.erase(std::unique(y.begin(), y.end()), y.end());
  thinned_ = y.size() > most;
  if (thinned_) {
    std::vector<double> fewer;
    for (size_t k = 0; k < most; ++k) fewer.push_back(y[k * (y.size() - 1) / (most - 1)]);
    y.swap(fewer);
  }
  lines_.swap(y);
}

// Each line meets the pieces and edges whose heights it crosses: n items of
// heights summing to h over a height of H meet n + L h / H times on L
// lines. As many lines as keep that within kLineWork a piece and an edge
// (tall pieces, strokes across the whole shape, get fewer lines; each is
// measured whole on each), at most kMaxAreaLines.
size_t ShapeCoverage::MostLines(double height) const {
  if (!(height > 0)) return kMaxAreaLines;
  double tall = 0;  // the items' heights, in shapes' heights
  size_t items = pieces_.size();
  for (const Piece& p : pieces_) tall += (p.ymax - p.ymin) / height;
  for (const Piece& p : exact_) {
    if (p.stroke || p.inner > 0 || p.count < 3) {
      tall += (p.ymax - p.ymin) / height, ++items;
      continue;
    }
    const double* q = exactPoints_.data() + p.first;
    for (size_t k = 0, j = p.count - 1; k < p.count; j = k++) tall += std::fabs(q[2 * k + 1] - q[2 * j + 1]) / height;
    items += p.count;
  }
  const double lines = kLineWork * double(items) / std::max(tall, 1.0);
  return size_t(std::clamp(lines, double(kAreaLines), double(kMaxAreaLines)));
}

// The area of the shape, of it that nothing drawn covers and of what is
// drawn beyond it, summed over thin slices (each measured across its
// middle). Round strokes' rounding of convex corners is no loss of a part,
// but it counts in the area: more than 1 % changes the shape.
void ShapeCoverage::BeginArea() {
  missing_ = excess_ = 0;
  LineHeights();
  shapeLines_.Reset(exact_, exactPoints_);
  drawnLines_.Reset(pieces_, points_);
  slices_.clear(), shapeSpans_.clear();
  area_ = missingSum_ = excessSum_ = 0;
  for (size_t k = 0; k + 1 < lines_.size(); ++k) {
    const double h = lines_[k + 1] - lines_[k], at = (lines_[k] + lines_[k + 1]) / 2;
    if (!(h > 0)) continue;
    drawnSpans_.clear();
    shapeLines_.Cover(at, drawnSpans_);
    const double a = Join(drawnSpans_);
    slices_.push_back({at, h, a, shapeSpans_.size(), drawnSpans_.size()});
    shapeSpans_.insert(shapeSpans_.end(), drawnSpans_.begin(), drawnSpans_.end());
    area_ += a * h;
  }
  nextSlice_ = 0;
  measuring_ = true;
}

void ShapeCoverage::MeasureLines(double missingLimit) {
  while (nextSlice_ < slices_.size()) {
    const Slice& line = slices_[nextSlice_++];
    drawnSpans_.clear();
    drawnLines_.Cover(line.at, drawnSpans_);
    const double d = Join(drawnSpans_);
    const double both = Shared(std::span(shapeSpans_).subspan(line.first, line.count), drawnSpans_);
    missingSum_ += (line.length - both) * line.h, excessSum_ += (d - both) * line.h;
    if (missingSum_ > missingLimit) return;
  }
  measuring_ = false;
  if (!(area_ > 0)) return;
  missing_ = missingSum_ / area_;
  excess_ = excessSum_ / area_;
}

// Whether more than the share of the shape is missing, measured only as
// far as it takes: the part found so far (each line's part is no less than
// nought, but for a rounding of its own) exceeds it.
bool ShapeCoverage::MissingMoreThan(double share) {
  if (measuring_) MeasureLines(share * area_ * (1 + 1e-9));
  return measuring_ || missing_ > share;
}

}  // namespace lom
