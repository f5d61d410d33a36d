/*
 * Splits a polygon's point list into index runs, first by the zip cut, which is cheap but may
 * leave the polygon, then by ear clipping where a check of the zip chords fails. The check needs
 * two answers for a chord: that it starts into the inside at both ends, and that it meets no other
 * edge, for which a grid of edges limits the search. The sign of the area tells the direction of
 * the outline and is multiplied into the orientation tests, so both directions work. The pieces
 * hold indices, so they are only meaningful with the same unchanged point store.
 */
#include "mask/polygoncut.h"

#include <algorithm>
#include <cmath>

#include "mask/maskexport.h"

namespace {

// Twice the signed area of the triangle a, b, c: positive when c lies to the left of the line from
// a to b, zero when the three are in line.
double orient(const shapePoint& a, const shapePoint& b, const shapePoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Left squared, since the distances are only compared with each other.
double distance2(const shapePoint& a, const shapePoint& b) {
  double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Whether the segments a-b and c-d meet anywhere (ends and overlaps included).
bool segmentsMeet(const shapePoint& a, const shapePoint& b, const shapePoint& c, const shapePoint& d) {
  double o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  // A proper crossing: each segment has its ends strictly on opposite sides of the other. Touching
  // and overlapping segments give a zero orientation and are left to the tests below.
  if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return true;
  auto onSegment = [](const shapePoint& p, const shapePoint& q, const shapePoint& r) {
    return std::fmin(p.x, q.x) <= r.x && r.x <= std::fmax(p.x, q.x) && std::fmin(p.y, q.y) <= r.y &&
           r.y <= std::fmax(p.y, q.y);
  };
  // A zero orientation only puts the point on the endless line through the segment; the box test
  // then decides whether it lies between the ends.
  return (o1 == 0 && onSegment(a, b, c)) || (o2 == 0 && onSegment(a, b, d)) || (o3 == 0 && onSegment(c, d, a)) ||
         (o4 == 0 && onSegment(c, d, b));
}

// The polygon's edges bucketed in a uniform grid, so that a chord is tested
// against the edges near it only.
class EdgeGrid {
 public:
  // False when the buckets would hold too many entries (long edges across
  // a fine grid).
  bool build(const ccGenericStore<shapePoint>& points) {
    n_ = points.count();
    points_ = &points;
    x0_ = x1_ = points.get(0).x, y0_ = y1_ = points.get(0).y;
    for (uint32_t i = 1; i < n_; ++i) {
      x0_ = std::fmin(x0_, points.get(i).x), x1_ = std::fmax(x1_, points.get(i).x);
      y0_ = std::fmin(y0_, points.get(i).y), y1_ = std::fmax(y1_, points.get(i).y);
    }
    if (!std::isfinite(x1_ - x0_) || !std::isfinite(y1_ - y0_)) return false;
    // About one cell per point: 10000 points give 100 by 100 cells, and the side stops at 1024.
    side_ = static_cast<uint32_t>(std::clamp(std::sqrt(static_cast<double>(n_)), 1.0, 1024.0));
    // An outline without width or height would give cells of size zero and a division by zero in
    // cell(); with 1.0 everything falls into the first column or row.
    cellW_ = x1_ > x0_ ? (x1_ - x0_) / side_ : 1.0;
    cellH_ = y1_ > y0_ ? (y1_ - y0_) / side_ : 1.0;
    cells_.assign(static_cast<size_t>(side_) * side_, {});
    const size_t budget = 16 * static_cast<size_t>(n_) + (1u << 20);
    size_t entries = 0;
    for (uint32_t e = 0; e < n_; ++e) {
      // An edge is entered in every cell of its bounding box, not just those it crosses. A chord
      // looks through its own box in the same way, so an edge that meets it shares at least one
      // cell with it.
      Range r = range(points.get(e), points.get((e + 1) % n_));
      entries += static_cast<size_t>(r.cx1 - r.cx0 + 1) * (r.cy1 - r.cy0 + 1);
      // Checked before the entries are added, so the buckets never grow past 16 per point plus
      // 1048576.
      if (entries > budget) return false;
      for (uint32_t cy = r.cy0; cy <= r.cy1; ++cy)
        for (uint32_t cx = r.cx0; cx <= r.cx1; ++cx) cells_[cy * side_ + cx].push_back(e);
    }
    stamp_.assign(n_, 0);
    return true;
  }

  // Whether the chord between vertices a and b meets an edge that does not
  // end at a or b; false also when the chord passes a vertex.
  bool chordMeetsEdge(uint32_t a, uint32_t b) {
    const shapePoint &p = points_->get(a), &q = points_->get(b);
    Range r = range(p, q);
    // A new round number makes all stamps stale without clearing them; an edge found in several
    // cells is then tested once per chord. Stamps start at 0 and the first round is 1.
    ++round_;
    for (uint32_t cy = r.cy0; cy <= r.cy1; ++cy) {
      for (uint32_t cx = r.cx0; cx <= r.cx1; ++cx) {
        for (uint32_t e : cells_[cy * side_ + cx]) {
          if (stamp_[e] == round_) continue;
          stamp_[e] = round_;
          uint32_t f = (e + 1) % n_;
          // These edges touch the chord at its own end by nature. The test goes by index, so an
          // edge at another vertex with the same position still counts as met.
          if (e == a || e == b || f == a || f == b) continue;
          if (segmentsMeet(p, q, points_->get(e), points_->get(f))) return true;
        }
      }
    }
    return false;
  }

 private:
  struct Range {
    uint32_t cx0, cx1, cy0, cy1;
  };
  uint32_t cell(double v, double origin, double size) const {
    double c = std::floor((v - origin) / size);
    // The clamp brings the far border into the last cell: with a width of 10 and 5 cells of size
    // 2, the value 10 gives 5 and becomes 4.
    return static_cast<uint32_t>(std::clamp(c, 0.0, static_cast<double>(side_ - 1)));
  }
  Range range(const shapePoint& p, const shapePoint& q) const {
    return {cell(std::fmin(p.x, q.x), x0_, cellW_), cell(std::fmax(p.x, q.x), x0_, cellW_),
            cell(std::fmin(p.y, q.y), y0_, cellH_), cell(std::fmax(p.y, q.y), y0_, cellH_)};
  }

  const ccGenericStore<shapePoint>* points_ = nullptr;
  uint32_t n_ = 0, side_ = 1, round_ = 0;
  double x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0, cellW_ = 1, cellH_ = 1;
  std::vector<std::vector<uint32_t>> cells_;
  std::vector<uint32_t> stamp_;
};

// Whether the chord from vertex a towards vertex b starts into the inside of
// the polygon (orientation: +1 counter-clockwise, -1 clockwise).
bool startsInside(const ccGenericStore<shapePoint>& points, uint32_t a, uint32_t b, double orientation) {
  const uint32_t n = points.count();
  const shapePoint &p = points.get(a), &q = points.get(b);
  const shapePoint &before = points.get((a + n - 1) % n), &after = points.get((a + 1) % n);
  auto left = [orientation](const shapePoint& u, const shapePoint& v, const shapePoint& w) {
    return orientation * orient(u, v, w) > 0;
  };
  auto leftOn = [orientation](const shapePoint& u, const shapePoint& v, const shapePoint& w) {
    return orientation * orient(u, v, w) >= 0;
  };
  // At a convex corner the chord has to lie strictly between the two edges. In a square from (0,
  // 0) to (1, 1), the diagonal from (0, 0) has the previous point on its left and the next on its
  // right, so it passes.
  if (leftOn(p, after, before)) return left(p, q, before) && left(q, p, after);  // convex corner
  // At a reflex corner it is easier to rule out the outside wedge: the chord is inside unless it
  // falls into that wedge or along its border.
  return !(leftOn(p, q, after) && leftOn(q, p, before));
}

double signedArea(const ccGenericStore<shapePoint>& points) {
  const uint32_t n = points.count();
  double sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const shapePoint &p = points.get(i), &q = points.get((i + 1) % n);
    // The shoelace sum, positive for a counter-clockwise outline.
    sum += p.x * q.y - q.x * p.y;
  }
  return sum / 2;
}

}  // namespace

void maskZipCut(const ccGenericStore<shapePoint>& points, uint32_t limit, maskPolygonCut& cut) {
  const uint32_t n = points.count(), pieces = maskPieceCount(n, limit);
  cut.indices.clear();
  cut.sizes.clear();
  uint32_t front = 0, back = n - 1;
  uint64_t used = limit;  // points covered once this piece is out
  std::vector<uint32_t> piece;
  for (uint32_t k = 0; k < pieces; ++k) {
    // Each piece after the first repeats the two points of the chord before it and adds limit - 2
    // new ones. For 400 points at a limit of 200 the sizes are 200, 200 and 4, the sum being 400
    // plus two shared points for each of the two chords.
    const auto size = static_cast<uint32_t>(k + 1 < pieces ? limit : limit + n - used);
    piece.assign(size, 0);
    // front and back still stand where the last piece stopped, which makes its closing chord the
    // first and last point of this one.
    piece[0] = front;
    piece[size - 1] = back;
    uint32_t low = 1, high = size - 2;
    for (uint32_t filled = 0; filled + 2 < size; ++filled) {
      // Back points fill the piece from its end and front points from its start, so the indices
      // stay ascending with one jump at the chord. On equal distances the front advances.
      if (distance2(points.get(front), points.get(back - 1)) < distance2(points.get(back), points.get(front + 1)))
        piece[high--] = --back;
      else
        piece[low++] = ++front;
    }
    cut.indices.insert(cut.indices.end(), piece.begin(), piece.end());
    cut.sizes.push_back(size);
    used += limit - 2;
  }
}

bool maskZipChordsInside(const ccGenericStore<shapePoint>& points, const maskPolygonCut& cut) {
  const double area = signedArea(points);
  if (area == 0 || !std::isfinite(area)) return false;
  const double orientation = area > 0 ? 1.0 : -1.0;
  EdgeGrid grid;
  if (!grid.build(points)) return false;
  // A piece's chord joins its last front point and its first back point.
  size_t start = 0;
  for (size_t k = 0; k + 1 < cut.sizes.size(); ++k) {
    const uint32_t* piece = &cut.indices[start];
    uint32_t size = cut.sizes[k], a = piece[0], b = piece[size - 1];
    for (uint32_t i = 1; i < size; ++i) {
      // The jump in the indices marks the chord: a piece 0, 1, 2, 8, 9 is closed by the chord from
      // 2 to 8.
      if (piece[i] != piece[i - 1] + 1) {
        a = piece[i - 1], b = piece[i];
        break;
      }
    }
    // A chord that runs wholly outside may meet no edge at all, so the grid test alone would let
    // it pass.
    if (!startsInside(points, a, b, orientation) || !startsInside(points, b, a, orientation)) return false;
    if (grid.chordMeetsEdge(a, b)) return false;
    start += size;
  }
  return true;
}

bool maskEarClip(const ccGenericStore<shapePoint>& points, maskPolygonCut& cut) {
  const uint32_t n = points.count();
  if (n < 3 || n > maskEarClipLimit) return false;
  const double area = signedArea(points);
  if (area == 0 || !std::isfinite(area)) return false;
  const double orientation = area > 0 ? 1.0 : -1.0;
  std::vector<uint32_t> previous(n), next(n);
  for (uint32_t i = 0; i < n; ++i) previous[i] = (i + n - 1) % n, next[i] = (i + 1) % n;
  auto isEar = [&](uint32_t v) {
    const shapePoint &a = points.get(previous[v]), &b = points.get(v), &c = points.get(next[v]);
    if (orientation * orient(a, b, c) <= 0) return false;
    // Only vertices still in the ring are looked at; those already clipped can no longer lie in an
    // ear. A point on the border of the triangle blocks it as well.
    for (uint32_t w = next[next[v]]; w != previous[v]; w = next[w]) {
      const shapePoint& p = points.get(w);
      // A point repeated at a corner of the ear (where a polygon with a hole
      // runs along its cut and back) does not keep it from being one.
      if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) || (p.x == c.x && p.y == c.y)) continue;
      if (orientation * orient(a, b, p) >= 0 && orientation * orient(b, c, p) >= 0 &&
          orientation * orient(c, a, p) >= 0)
        return false;
    }
    return true;
  };
  cut.indices.clear();
  cut.sizes.clear();
  auto flat = [&](uint32_t v) { return orient(points.get(previous[v]), points.get(v), points.get(next[v])) == 0; };
  uint32_t left = n, v = 0, sinceLastEar = 0;
  while (left > 3) {
    bool straight = flat(v);  // a point on the line of its neighbours goes without a triangle
    if (straight || isEar(v)) {
      if (!straight) {
        cut.indices.insert(cut.indices.end(), {previous[v], v, next[v]});
        cut.sizes.push_back(3);
      }
      next[previous[v]] = next[v];
      previous[next[v]] = previous[v];
      // Removing v changes the corners of both neighbours, so the search goes on at the previous
      // one and the count of failed tries starts again.
      v = previous[v];
      --left;
      sinceLastEar = 0;
    } else if (++sinceLastEar > left) {
      return false;  // no ear in a whole round: the polygon crosses itself
    } else {
      v = next[v];
    }
  }
  // Three points are left here; when they lie on one line they add no triangle.
  if (!flat(v)) {
    cut.indices.insert(cut.indices.end(), {previous[v], v, next[v]});
    cut.sizes.push_back(3);
  }
  return !cut.sizes.empty();
}

void maskCutPolygon(const ccGenericStore<shapePoint>& points, uint32_t limit, maskPolygonCut& cut) {
  maskZipCut(points, limit, cut);
  if (maskZipChordsInside(points, cut)) return;
  maskPolygonCut triangles;
  // The triangles are built apart because ear clipping can give up with some already stored; the
  // complete zip cut is then still in cut.
  if (maskEarClip(points, triangles)) cut = std::move(triangles);
}
