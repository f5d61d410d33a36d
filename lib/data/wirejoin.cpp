/*
 * Computes the two side points of a wire outline for one centre point after another. The previous
 * pair in a and b is the only state carried between calls, so the points must come in path order.
 */
#include "data/wirejoin.h"

#include <cmath>

namespace {

double cross(const shapePoint& u, const shapePoint& v) { return u.x * v.y - u.y * v.x; }

// The point where pa + e da meets the line pb + t db.
shapePoint meet(const shapePoint& pa, const shapePoint& da, const shapePoint& pb, const shapePoint& db) {
  double denominator = cross(da, db), e;
  if (std::fabs(denominator) < 1e-50) {
    // Parallel lines do not meet: a small step along da replaces a division by nearly zero.
    e = 1 / std::fmax(std::hypot(pa.x - pb.x, pa.y - pb.y) * std::hypot(da.x, da.y), 1);
  } else {
    e = cross({pb.x - pa.x, pb.y - pa.y}, db) / denominator;
  }
  return {pa.x + e * da.x, pa.y + e * da.y};
}

}  // namespace

bool joinWireOffsets(const shapePoint& p, const shapePoint& d, double w, shapePoint& a, shapePoint& b) {
  // With d = (10, 0) and w = 4, k is 0.2 and the sides lie 2 below and 2 above p. The floor of 1
  // keeps a zero direction from dividing by zero.
  double len = std::fmax(std::hypot(d.x, d.y), 1), k = w / (2 * len);
  shapePoint right{p.x + k * d.y, p.y - k * d.x}, left{p.x - k * d.y, p.y + k * d.x};
  if (a.x > 1e100) {
    a = right, b = left;
    return true;
  }
  shapePoint v{p.x - (a.x + b.x) / 2, p.y - (a.y + b.y) / 2};
  double lenV = std::fmax(std::hypot(v.x, v.y), 1);
  if (std::fabs(d.x * v.x + d.y * v.y) / (len * lenV) < 0.98) {
    a = meet(a, v, right, d);
    b = meet(b, v, left, d);
    return true;
  }
  shapePoint m1{(a.x + right.x) / 2, (a.y + right.y) / 2}, m2{(b.x + left.x) / 2, (b.y + left.y) / 2};
  shapePoint vv{right.x - a.x, right.y - a.y}, u{left.x - b.x, left.y - b.y};
  double vu = cross(vv, u);
  bool crossing = false;
  if (!(vu < 1e-50)) {
    // c tells how far along vv, starting from m1, the line through m2 along u is met.
    double c = cross({m2.x - m1.x, m2.y - m1.y}, u) / vu;
    crossing = c >= 0 && c <= 1;
  }
  if (crossing) a = left, b = right;
  else a = right, b = left;
  return true;
}
