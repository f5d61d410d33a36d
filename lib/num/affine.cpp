/*
 * Does the arithmetic of plane transforms: building, combining, inverting, comparing and printing
 * them. The builders start from the identity and overwrite only the coefficients they need; the
 * combined ones go through compose(), whose argument acts first. Results are returned as new
 * transforms, and only setRotation() changes its own object.
 */
#include "num/affine.h"

#include <cmath>
#include <numbers>

#include "data/stderror.h"
#include "data/txtoutput.h"

// The order matters: afTranslation(10, 0).compose(afRotation(pi / 2)) takes (1, 0) to (0, 1) and
// then to (10, 1). Swapped, the result would be (0, 11).
affineTransform affineTransform::compose(const affineTransform& b) const {
  affineTransform c;
  c.m00 = m00 * b.m00 + m01 * b.m10;
  c.m01 = m00 * b.m01 + m01 * b.m11;
  c.tx = m00 * b.tx + m01 * b.ty + tx;
  c.m10 = m10 * b.m00 + m11 * b.m10;
  c.m11 = m10 * b.m01 + m11 * b.m11;
  c.ty = m10 * b.tx + m11 * b.ty + ty;
  return c;
}

affineTransform affineTransform::inverse() const {
  double d = m00 * m11 - m01 * m10;
  // Also refuses a NaN determinant: no inverse of a transform without numbers.
  if (!(std::fabs(d) >= 1e-100)) TR2L_RAISE("Inverse mat fail");
  affineTransform r;
  r.m00 = m11 / d;
  r.m01 = -m01 / d;
  // The offset is the old one sent back through the inverted linear part, with its sign turned.
  // Scale 2 and shift 6 give scale 0.5 and shift -3, so 6 returns to 0.
  r.tx = (m01 * ty - m11 * tx) / d;
  r.m10 = -m10 / d;
  r.m11 = m00 / d;
  r.ty = (m10 * tx - m00 * ty) / d;
  return r;
}

// A NaN coefficient fails its comparison, so such a transform does not even equal itself.
bool affineTransform::equals(const affineTransform& o) const {
  const double linear = 1e-14, shift = 1e-8;
  return std::fabs(m00 - o.m00) < linear && std::fabs(m01 - o.m01) < linear && std::fabs(m10 - o.m10) < linear &&
         std::fabs(m11 - o.m11) < linear && std::fabs(tx - o.tx) < shift && std::fabs(ty - o.ty) < shift;
}

bool affineTransform::isIdentity() const {
  const double bound = 1e-14;
  return std::fabs(m00 - 1.0) < bound && std::fabs(m11 - 1.0) < bound && std::fabs(m01) < bound &&
         std::fabs(m10) < bound && std::fabs(tx) < bound && std::fabs(ty) < bound;
}

double affineTransform::angle() const { return std::atan2(m10, m00); }

void affineTransform::setRotation(double a) {
  m00 = std::cos(a);
  m01 = -std::sin(a);
  m10 = std::sin(a);
  m11 = std::cos(a);
}

affineTransform affineTransform::linearPart() const {
  affineTransform t = *this;
  t.tx = 0.0;
  t.ty = 0.0;
  return t;
}

// angle() lies between -pi and pi, so the turn goes the short way: half of a 270 degree turn is
// -45 degrees. Scale and shear are lost.
affineTransform affineTransform::fraction(double f) const { return afTranslateRotate(f * tx, f * ty, f * angle()); }

shapePoint affineTransform::map(const shapePoint& p) const {
  return shapePoint{m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty};
}

txtOutput& affineTransform::write(txtOutput& out) const {
  const double bound = 1e-15;
  // A NaN fails these tests, so it is printed and not left out. The shear forms print m10 before
  // m01, the full forms row by row.
  bool unitDiagonal = std::fabs(m00 - 1.0) < bound && std::fabs(m11 - 1.0) < bound;
  bool noShear = std::fabs(m01) < bound && std::fabs(m10) < bound;
  bool noShift = std::fabs(tx) < bound && std::fabs(ty) < bound;
  if (noShift) {
    if (unitDiagonal && noShear) return out.printf("afId()");
    if (unitDiagonal) return out.printf("afSh(%lg,%lg)", m10, m01);
    if (noShear) return out.printf("afSc(%lg,%lg)", m00, m11);
    return out.printf("afF(%lg,%lg,%lg,%lg)", m00, m01, m10, m11);
  }
  if (unitDiagonal && noShear) return out.printf("afT(%lg,%lg)", tx, ty);
  if (unitDiagonal) return out.printf("afShT(%lg,%lg,%lg,%lg)", m10, m01, tx, ty);
  if (noShear) return out.printf("afScT(%lg,%lg,%lg,%lg)", m00, m11, tx, ty);
  return out.printf("afFT(%lg,%lg,%lg,%lg,%lg,%lg)", m00, m01, tx, m10, m11, ty);
}

affineTransform afTranslation(double x, double y) {
  affineTransform t;
  t.tx = x;
  t.ty = y;
  return t;
}

affineTransform afRotation(double angle) {
  affineTransform t;
  t.setRotation(angle);
  return t;
}

affineTransform afDirection(double dx, double dy) {
  affineTransform t;
  const double length = std::hypot(dx, dy);
  // Written negated so that a NaN length also gives the identity. The direction (3, 4) has length
  // 5 and gives cosine 0.6 and sine 0.8 without any angle.
  if (!(length >= 1e-100)) return t;
  t.m00 = dx / length;
  t.m01 = -dy / length;
  t.m10 = dy / length;
  t.m11 = dx / length;
  return t;
}

affineTransform afTranslateDirection(double x, double y, double dx, double dy) {
  return afTranslation(x, y).compose(afDirection(dx, dy));
}

affineTransform afLocalFrame(const shapePoint& p, const shapePoint& d) {
  // The shift has to act before the turn, or the point would not land on the origin. For point (2,
  // 3) and direction (1, 0) the turn is 90 degrees, and (5, 3) goes to (3, 0), then to (0, 3).
  return afRotation(std::numbers::pi / 2 - std::atan2(d.y, d.x)).compose(afTranslation(-p.x, -p.y));
}

affineTransform afTranslateRotate(double x, double y, double angle) {
  return afTranslation(x, y).compose(afRotation(angle));
}

affineTransform afMirror(int code) {
  affineTransform t;
  if (code == 1 || code == 3) t.m00 = -1.0;
  if (code == 2 || code == 3) t.m11 = -1.0;
  return t;
}
