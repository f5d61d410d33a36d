#include "num/outlineunion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "num/planegeometry.h"

namespace {

using Piece = std::vector<shapePoint>;

shapePoint minus(const shapePoint& a, const shapePoint& b) { return shapePoint{a.x - b.x, a.y - b.y}; }

shapePoint between(const shapePoint& a, const shapePoint& b, double t) {
  return shapePoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

double segmentDistance(const shapePoint& p, const shapePoint& a, const shapePoint& b) {
  const shapePoint v = minus(b, a);
  const double length2 = dotProduct(v, v);
  const double t = length2 > 0 ? std::clamp(dotProduct(minus(p, a), v) / length2, 0.0, 1.0) : 0.0;
  return vectorLength(minus(p, between(a, b, t)));
}

struct Box {
  double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  void add(const shapePoint& p) { x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y); }
  bool meets(const Box& o, double tol) const {
    return x0 <= o.x1 + tol && o.x0 <= x1 + tol && y0 <= o.y1 + tol && o.y0 <= y1 + tol;
  }
};

// The parameters in (0, 1) along a-b where the segment c-d meets it: where
// it crosses, and its ends where they lie on a-b.
void cutsAlong(const shapePoint& a, const shapePoint& b, const shapePoint& c, const shapePoint& d, double tol,
               std::vector<double>& cuts) {
  const shapePoint v = minus(b, a), w = minus(d, c);
  const double length2 = dotProduct(v, v);
  if (!(length2 > 0)) return;
  const auto add = [&](double t) {
    if (t > 0 && t < 1) cuts.push_back(t);
  };
  for (const shapePoint& p : {c, d})
    if (segmentDistance(p, a, b) <= tol) add(dotProduct(minus(p, a), v) / length2);
  const double den = crossProduct(v, w);
  if (!(std::fabs(den) > 1e-12 * std::sqrt(length2 * dotProduct(w, w)))) return;  // parallel
  const shapePoint e = minus(c, a);
  const double s = crossProduct(e, v) / den;
  if (s >= 0 && s <= 1) add(crossProduct(e, w) / den);
}

enum class Place { Outside, Inside, Along, Against };

// Where p lies in the piece: on an edge that runs the way of direction
// (Along) or the other way (Against), inside or outside.
Place placeIn(const Piece& piece, const shapePoint& p, const shapePoint& direction, double tol) {
  bool inside = false;
  for (size_t i = 0, n = piece.size(); i < n; ++i) {
    const shapePoint& a = piece[i];
    const shapePoint& b = piece[(i + 1) % n];
    if (segmentDistance(p, a, b) <= tol) return dotProduct(minus(b, a), direction) > 0 ? Place::Along : Place::Against;
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside ? Place::Inside : Place::Outside;
}

struct Edge {
  size_t from, to;
};

class UnionTracer {
 public:
  static constexpr int64_t kMostWork = 20000000;

  UnionTracer(const std::vector<Piece>& pieces, double tol, const shapePoint& origin)
      : pieces_(pieces), tol_(tol), origin_(origin) {
    for (const Piece& piece : pieces) {
      boxes_.emplace_back();
      for (const shapePoint& p : piece) boxes_.back().add(p);
    }
  }

  // Every boundary part of the union as an edge between merged points;
  // false when that takes more than kMostWork tests of a point or an edge
  // against a piece (pieces that nearly all overlap one another).
  bool collect() {
    for (size_t i = 0; i < pieces_.size(); ++i)
      for (size_t k = 0, n = pieces_[i].size(); k < n; ++k) {
        cutEdge(i, pieces_[i][k], pieces_[i][(k + 1) % n]);
        if (work_ > kMostWork) return false;
      }
    return true;
  }

  // The closed loops of the boundary, each with the union on its left
  // (holes clockwise), without points on straight runs.
  std::vector<std::vector<shapePoint>> loops() const;

 private:
  void cutEdge(size_t piece, const shapePoint& a, const shapePoint& b) {
    std::vector<double> cuts{0, 1};
    Box edge;
    edge.add(a), edge.add(b);
    for (size_t j = 0; j < pieces_.size(); ++j) {
      if (j == piece || !edge.meets(boxes_[j], tol_)) continue;
      ++work_;
      for (size_t k = 0, n = pieces_[j].size(); k < n; ++k)
        cutsAlong(a, b, pieces_[j][k], pieces_[j][(k + 1) % n], tol_, cuts);
    }
    std::sort(cuts.begin(), cuts.end());
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      const shapePoint p = between(a, b, cuts[k]), q = between(a, b, cuts[k + 1]);
      if (vectorLength(minus(q, p)) > tol_ && onBoundary(piece, p, q)) keep(p, q);
    }
  }

  // Whether p-q of the piece is part of the union's boundary: inside no other
  // piece, not between two pieces, and not run along already by a piece before it.
  bool onBoundary(size_t piece, const shapePoint& p, const shapePoint& q) {
    const shapePoint middle = between(p, q, 0.5), direction = minus(q, p);
    Box at;
    at.add(middle);
    for (size_t j = 0; j < pieces_.size(); ++j) {
      if (j == piece || !at.meets(boxes_[j], tol_)) continue;
      ++work_;
      const Place place = placeIn(pieces_[j], middle, direction, tol_);
      if (place == Place::Inside || place == Place::Against || (place == Place::Along && j < piece)) return false;
    }
    return true;
  }

  void keep(const shapePoint& p, const shapePoint& q) {
    const size_t from = pointOf(p), to = pointOf(q);
    if (from != to) edges_.push_back(Edge{from, to});
  }

  // The merged point within 4 tol of p (looked up in the cells of 8 tol
  // around it), or p as a new one.
  size_t pointOf(const shapePoint& p) {
    const double cell = 8 * tol_;
    const auto x = static_cast<int64_t>(std::floor((p.x - origin_.x) / cell));
    const auto y = static_cast<int64_t>(std::floor((p.y - origin_.y) / cell));
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy) {
        const auto found = cells_.find({x + dx, y + dy});
        if (found == cells_.end()) continue;
        for (size_t i : found->second)
          if (std::fabs(points_[i].x - p.x) <= 4 * tol_ && std::fabs(points_[i].y - p.y) <= 4 * tol_) return i;
      }
    points_.push_back(p);
    cells_[{x, y}].push_back(points_.size() - 1);
    return points_.size() - 1;
  }

  std::vector<size_t> traceFrom(size_t first, std::vector<bool>& used, const std::vector<std::vector<size_t>>& out) const;

  const std::vector<Piece>& pieces_;
  std::vector<Box> boxes_;
  double tol_;
  shapePoint origin_;
  int64_t work_ = 0;
  std::map<std::pair<int64_t, int64_t>, std::vector<size_t>> cells_;
  std::vector<shapePoint> points_;
  std::vector<Edge> edges_;
};

// The loop that starts with edge first, each step taking the unused edge that
// turns most to the right; empty when it does not close.
std::vector<size_t> UnionTracer::traceFrom(size_t first, std::vector<bool>& used,
                                           const std::vector<std::vector<size_t>>& out) const {
  std::vector<size_t> loop;
  for (size_t e = first;;) {
    used[e] = true;
    loop.push_back(edges_[e].from);
    const size_t at = edges_[e].to;
    if (at == edges_[first].from) return loop;
    const shapePoint in = minus(points_[at], points_[edges_[e].from]);
    size_t next = edges_.size();
    double sharpest = 10;
    for (size_t f : out[at]) {
      if (used[f]) continue;
      const shapePoint leave = minus(points_[edges_[f].to], points_[at]);
      const double turn = std::atan2(crossProduct(in, leave), dotProduct(in, leave));
      if (turn < sharpest) sharpest = turn, next = f;
    }
    if (next == edges_.size()) return {};
    e = next;
  }
}

std::vector<std::vector<shapePoint>> UnionTracer::loops() const {
  std::vector<std::vector<size_t>> out(points_.size());
  for (size_t e = 0; e < edges_.size(); ++e) out[edges_[e].from].push_back(e);
  std::vector<bool> used(edges_.size(), false);
  std::vector<std::vector<shapePoint>> found;
  for (size_t e = 0; e < edges_.size(); ++e) {
    if (used[e]) continue;
    const std::vector<size_t> loop = traceFrom(e, used, out);
    // Points on a straight run between their neighbours are left out.
    std::vector<shapePoint> outline;
    for (size_t k = 0, n = loop.size(); k < n; ++k) {
      const shapePoint& before = outline.empty() ? points_[loop[n - 1]] : outline.back();
      const shapePoint& p = points_[loop[k]];
      const shapePoint& after = points_[loop[(k + 1) % n]];
      const shapePoint u = minus(p, before), v = minus(after, p);
      if (std::fabs(crossProduct(u, v)) <= tol_ * (vectorLength(u) + vectorLength(v)) && dotProduct(u, v) > 0) continue;
      outline.push_back(p);
    }
    if (outline.size() >= 3) found.push_back(std::move(outline));
  }
  return found;
}

double signedArea(const std::vector<shapePoint>& loop) {
  double area = 0;
  for (size_t k = 0; k < loop.size(); ++k) area += crossProduct(loop[k], loop[(k + 1) % loop.size()]);
  return area / 2;
}

// Whether p lies inside the loop (crossings of a ray to the right).
bool insideLoop(const std::vector<shapePoint>& loop, const shapePoint& p) {
  bool inside = false;
  for (size_t i = 0, n = loop.size(); i < n; ++i) {
    const shapePoint& a = loop[i];
    const shapePoint& b = loop[(i + 1) % n];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

// Joins a hole (clockwise) to the outline by a cut from its rightmost point
// straight to the right, to the first edge of the outline it meets: the
// outline runs in along the cut, round the hole and back out. Holes are
// joined from the rightmost one on, so no hole not yet joined lies on a cut.
void joinHole(std::vector<shapePoint>& outline, const std::vector<shapePoint>& hole) {
  size_t h = 0;
  for (size_t k = 1; k < hole.size(); ++k)
    if (hole[k].x > hole[h].x || (hole[k].x == hole[h].x && hole[k].y > hole[h].y)) h = k;
  const shapePoint from = hole[h];
  size_t edge = outline.size();
  double nearest = std::numeric_limits<double>::infinity();
  for (size_t i = 0, n = outline.size(); i < n; ++i) {
    const shapePoint& a = outline[i];
    const shapePoint& b = outline[(i + 1) % n];
    if ((a.y > from.y) == (b.y > from.y)) continue;
    const double x = a.x + (from.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x >= from.x && x < nearest) nearest = x, edge = i;
  }
  if (edge == outline.size()) return;
  const shapePoint to{nearest, from.y};
  std::vector<shapePoint> joined(outline.begin(), outline.begin() + static_cast<std::ptrdiff_t>(edge) + 1);
  joined.push_back(to);
  for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(h + k) % hole.size()]);
  joined.push_back(to);
  joined.insert(joined.end(), outline.begin() + static_cast<std::ptrdiff_t>(edge) + 1, outline.end());
  outline.swap(joined);
}

// The loop of the largest area with the holes inside it joined by cuts.
std::vector<shapePoint> outlineWithHoles(std::vector<std::vector<shapePoint>> loops, double smallest) {
  std::vector<shapePoint> outline;
  double largest = 0;
  for (std::vector<shapePoint>& loop : loops) {
    const double area = signedArea(loop);
    if (area > largest) largest = area, outline = loop;
  }
  std::vector<std::vector<shapePoint>> holes;
  for (std::vector<shapePoint>& loop : loops)
    if (signedArea(loop) < -smallest && insideLoop(outline, between(loop[0], loop[1], 0.5)))
      holes.push_back(std::move(loop));
  const auto right = [](const std::vector<shapePoint>& loop) {
    double x = loop[0].x;
    for (const shapePoint& p : loop) x = std::max(x, p.x);
    return x;
  };
  std::stable_sort(holes.begin(), holes.end(), [&](const auto& a, const auto& b) { return right(a) > right(b); });
  for (const std::vector<shapePoint>& hole : holes) joinHole(outline, hole);
  return outline;
}

}  // namespace

std::vector<shapePoint> outlineOfUnion(const std::vector<std::vector<shapePoint>>& pieces) {
  Box all;
  for (const Piece& piece : pieces)
    for (const shapePoint& p : piece) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
      all.add(p);
    }
  const double extent = std::max(all.x1 - all.x0, all.y1 - all.y0);
  if (!(extent > 0) || !std::isfinite(extent)) return {};
  UnionTracer tracer(pieces, 1e-9 * extent, shapePoint{all.x0, all.y0});
  if (!tracer.collect()) return {};
  std::vector<shapePoint> outline = outlineWithHoles(tracer.loops(), 1e-10 * extent * extent);
  if (outline.size() < 3) outline.clear();
  return outline;
}
