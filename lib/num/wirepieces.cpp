#include "num/wirepieces.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

bool wireSideRunsBack(const std::vector<shapePoint>& centre, const std::vector<shapePoint>& right,
                      const std::vector<shapePoint>& left) {
  for (uint32_t i = 0; i + 1 < centre.size(); ++i) {
    const shapePoint d = wireStep(centre, i);
    const shapePoint r{right[i + 1].x - right[i].x, right[i + 1].y - right[i].y};
    const shapePoint l{left[i + 1].x - left[i].x, left[i + 1].y - left[i].y};
    if (dotProduct(r, d) < 0 || dotProduct(l, d) < 0) return true;
  }
  return false;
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
    const bool first = i == 0, last = i + 2 == n;
    addCounterClockwise(pieces, Piece{first ? right[0] : offset(centre[i], normal, -h0),
                                      last ? right[n - 1] : offset(centre[i + 1], normal, -h1),
                                      last ? left[n - 1] : offset(centre[i + 1], normal, h1),
                                      first ? left[0] : offset(centre[i], normal, h0)});
    if (before < n) addMitre(pieces, centre, before, i, h0);
    before = i;
  }
  return pieces;
}
