#include "num/wirepieces.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "num/planegeometry.h"

namespace {

using Piece = std::vector<shapePoint>;

shapePoint offset(const shapePoint& p, const shapePoint& normal, double distance) {
  return shapePoint{p.x + distance * normal.x, p.y + distance * normal.y};
}

// The unit normal to the left of the segment from centre point i.
shapePoint leftNormal(const std::vector<shapePoint>& centre, uint32_t i) {
  const shapePoint d = wireStep(centre, i);
  const double length = vectorLength(d);
  return shapePoint{-d.y / length, d.x / length};
}

void addCounterClockwise(std::vector<Piece>& pieces, Piece piece) {
  double area = 0;
  for (size_t k = 0; k < piece.size(); ++k) area += crossProduct(piece[k], piece[(k + 1) % piece.size()]);
  if (area < 0) std::reverse(piece.begin(), piece.end());
  if (area != 0) pieces.push_back(std::move(piece));
}

// The corners of a band's end at one of the wire's ends: the outline points
// there, the one on the right of the segment first (the join may have
// swapped the sides where the wire turned back before).
void endCap(const shapePoint& a, const shapePoint& b, const shapePoint& centre, const shapePoint& normal,
            shapePoint& onRight, shapePoint& onLeft) {
  const bool swapped = dotProduct(shapePoint{a.x - centre.x, a.y - centre.y}, normal) >
                       dotProduct(shapePoint{b.x - centre.x, b.y - centre.y}, normal);
  onRight = swapped ? b : a;
  onLeft = swapped ? a : b;
}

// The mitre on the outer side of the corner at centre point i, between the
// segments before (ending at i) and after it.
void addMitre(std::vector<Piece>& pieces, const std::vector<shapePoint>& centre, uint32_t before, uint32_t i,
              double half) {
  const shapePoint n1 = leftNormal(centre, before), n2 = leftNormal(centre, i);
  const shapePoint u1{n1.y, -n1.x}, u2{n2.y, -n2.x};
  if (std::fabs(dotProduct(u1, u2)) >= 0.98) return;  // nearly straight or turning back: no mitre
  const double outer = crossProduct(u1, u2) > 0 ? -half : half;
  const shapePoint e1 = offset(centre[i], n1, outer), e2 = offset(centre[i], n2, outer);
  shapePoint corner;
  lineCrossing(e1, u1, e2, u2, corner);
  addCounterClockwise(pieces, Piece{centre[i], e1, corner, e2});
}

// Whether a side of the mitred outline runs against the direction of its
// segment (the mitre insets of a segment's two corners pass each other).
bool sideRunsBack(const std::vector<shapePoint>& centre, const std::vector<shapePoint>& right,
                  const std::vector<shapePoint>& left) {
  for (uint32_t i = 0; i + 1 < centre.size(); ++i) {
    const shapePoint d = wireStep(centre, i);
    const shapePoint r{right[i + 1].x - right[i].x, right[i + 1].y - right[i].y};
    const shapePoint l{left[i + 1].x - left[i].x, left[i + 1].y - left[i].y};
    if (dotProduct(r, d) < 0 || dotProduct(l, d) < 0) return true;
  }
  return false;
}

// How far along a segment the join of its corner reaches into it: the mitre
// inset h tan(theta/2) of the inner side, or the reach h sin(theta) of the
// neighbour band's inner corner, which the segment's own band must hold.
// Infinite for a turn back.
double cornerReach(const shapePoint& before, const shapePoint& after, double half) {
  const double cosine = dotProduct(before, after), sine = std::fabs(crossProduct(before, after));
  if (!(1 + cosine > 1e-12)) return std::numeric_limits<double>::infinity();
  return half * std::max(sine, sine / (1 + cosine));
}

shapePoint unitStep(const std::vector<shapePoint>& centre, uint32_t i) {
  const shapePoint d = wireStep(centre, i);
  const double length = vectorLength(d);
  return shapePoint{d.x / length, d.y / length};
}

// Whether some segment is too short to hold the joins of both its ends (at
// the wire's ends: how far the end cap's corners lie along the segment).
bool segmentTooShort(const std::vector<shapePoint>& centre, const std::vector<double>& widths,
                     const std::vector<shapePoint>& right, const std::vector<shapePoint>& left) {
  const uint32_t n = static_cast<uint32_t>(centre.size());
  std::vector<double> reach(2 * n, 0.0);  // per segment: from its start, from its end
  uint32_t before = n, last = n;
  for (uint32_t i = 0; i + 1 < n; ++i) {
    if (!(vectorLength(wireStep(centre, i)) > 0)) continue;
    const shapePoint u = unitStep(centre, i);
    if (before < n) {
      const double r = cornerReach(unitStep(centre, before), u, std::fabs(widths[i]) / 2);
      reach[2 * before + 1] += r;
      reach[2 * i] += r;
    } else {
      for (const shapePoint& cap : {right[0], left[0]})
        reach[2 * i] = std::max(reach[2 * i], dotProduct(shapePoint{cap.x - centre[0].x, cap.y - centre[0].y}, u));
    }
    before = last = i;
  }
  if (last == n) return false;
  const shapePoint u = unitStep(centre, last);
  for (const shapePoint& cap : {right[n - 1], left[n - 1]})
    reach[2 * last + 1] =
        std::max(reach[2 * last + 1], dotProduct(shapePoint{centre[n - 1].x - cap.x, centre[n - 1].y - cap.y}, u));
  for (uint32_t i = 0; i + 1 < n; ++i)
    if (vectorLength(wireStep(centre, i)) < (reach[2 * i] + reach[2 * i + 1]) * (1 + 1e-9)) return true;
  return false;
}

// Whether two edges of the closed outline meet, other than neighbours at
// their common point. Edges are swept in the order of their left ends.
bool crossesItself(const std::vector<shapePoint>& ring) {
  const size_t n = ring.size();
  std::vector<size_t> order(n);
  for (size_t k = 0; k < n; ++k) order[k] = k;
  const auto left = [&](size_t k) { return std::min(ring[k].x, ring[(k + 1) % n].x); };
  const auto right = [&](size_t k) { return std::max(ring[k].x, ring[(k + 1) % n].x); };
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return left(a) < left(b); });
  for (size_t a = 0; a < n; ++a)
    for (size_t b = a + 1; b < n && left(order[b]) <= right(order[a]); ++b) {
      const size_t i = std::min(order[a], order[b]), j = std::max(order[a], order[b]);
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      if (segmentsCross(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n])) return true;
    }
  return false;
}

}  // namespace

bool wireNeedsUnion(const std::vector<shapePoint>& centre, const std::vector<double>& widths,
                    const std::vector<shapePoint>& right, const std::vector<shapePoint>& left) {
  if (sideRunsBack(centre, right, left) || segmentTooShort(centre, widths, right, left)) return true;
  std::vector<shapePoint> ring = right;
  ring.insert(ring.end(), left.rbegin(), left.rend());
  return crossesItself(ring);
}

std::vector<std::vector<shapePoint>> wirePieces(const std::vector<shapePoint>& centre,
                                                const std::vector<double>& widths,
                                                const std::vector<shapePoint>& right,
                                                const std::vector<shapePoint>& left) {
  std::vector<Piece> pieces;
  const uint32_t n = static_cast<uint32_t>(centre.size());
  uint32_t before = n;  // the last segment of a length before the corner at hand
  for (uint32_t i = 0; i + 1 < n; ++i) {
    if (!(vectorLength(wireStep(centre, i)) > 0)) continue;
    const shapePoint normal = leftNormal(centre, i);
    const double h0 = std::fabs(widths[i]) / 2, h1 = std::fabs(widths[i + 1]) / 2;
    Piece band{offset(centre[i], normal, -h0), offset(centre[i + 1], normal, -h1), offset(centre[i + 1], normal, h1),
               offset(centre[i], normal, h0)};
    if (i == 0) endCap(right[0], left[0], centre[0], normal, band[0], band[3]);
    if (i + 2 == n) endCap(right[n - 1], left[n - 1], centre[n - 1], normal, band[1], band[2]);
    addCounterClockwise(pieces, std::move(band));
    if (before < n) addMitre(pieces, centre, before, i, h0);
    before = i;
  }
  return pieces;
}
