// The affine transform of the plane: every placement of the script engine.
//
// A transform is six doubles {m00, m01, tx, m10, m11, ty}; the point (x, y)
// maps to (m00 x + m01 y + tx, m10 x + m11 y + ty). Angles are in radians,
// counter-clockwise. Any six values are a transform, singular ones included;
// only inverse() refuses those. The default transform is the identity.
#pragma once

#include "data/fieldvalues.h"
#include "data/stack.h"

class txtOutput;

struct affineTransform {
  double m00 = 1.0, m01 = 0.0, tx = 0.0;
  double m10 = 0.0, m11 = 1.0, ty = 0.0;

  // The transform that applies other first, then this one.
  affineTransform compose(const affineTransform& other) const;
  // Raises "Inverse mat fail" when |determinant| < 1e-100.
  affineTransform inverse() const;
  // Linear parts within 1e-14, translations within 1e-8 (strictly).
  bool equals(const affineTransform& other) const;
  bool differs(const affineTransform& other) const { return !equals(other); }
  // Every coefficient within 1e-14 of the identity's.
  bool isIdentity() const;
  // atan2(m10, m00).
  double angle() const;
  // Turns the linear part into the rotation by angle; the offsets stay.
  void setRotation(double angle);
  // This transform without its offsets.
  affineTransform linearPart() const;
  // The fraction f of a rigid motion: f of its offsets and f of its turning
  // angle, afTranslateRotate(f tx, f ty, f angle()).
  affineTransform fraction(double f) const;
  shapePoint map(const shapePoint& point) const;
  shapePoint map(double x, double y) const { return map(shapePoint{x, y}); }

  // The shortest text form ("afId()", "afT(3,4)", "afSc(2,3)", ...): parts
  // within 1e-15 of the identity's are left out. Only for reading by people.
  txtOutput& write(txtOutput& out) const;
};

affineTransform afTranslation(double x, double y);
affineTransform afRotation(double angle);
// Rotation about the origin, then the move to (x, y).
affineTransform afTranslateRotate(double x, double y, double angle);
// The rotation that turns the x axis onto (dx, dy); the identity when the
// direction is shorter than 1e-100.
affineTransform afDirection(double dx, double dy);
// afDirection, then the move to (x, y).
affineTransform afTranslateDirection(double x, double y, double dx, double dy);
// 1 mirrors x, 2 mirrors y, 3 both; any other code gives the identity.
affineTransform afMirror(int code);
// The frame in which point sits at the origin and direction points along +y.
affineTransform afLocalFrame(const shapePoint& point, const shapePoint& direction);

// A stack of placements that is never empty: the identity is pushed at
// construction. Drawing contexts and mask writers keep one (capacity 64).
class affineStack : public ccStack<affineTransform, ccVarArray<affineTransform>, affineStack> {
  using Base = ccStack<affineTransform, ccVarArray<affineTransform>, affineStack>;

 public:
  explicit affineStack(uint32_t capacity = 64) : Base(capacity) { push(affineTransform{}); }
};
