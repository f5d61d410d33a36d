// The affine transform that reference, text and script records carry:
// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/angles.h"

namespace lom {

struct TransformMatrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static TransformMatrix Identity() { return {}; }
  static TransformMatrix Translation(double x, double y) { return {1, 0, 0, 1, x, y}; }

  bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
  double ApplyX(double x, double y) const { return a * x + c * y + tx; }
  double ApplyY(double x, double y) const { return b * x + d * y + ty; }

  // The transform that applies `inner` first and then this one: used when a
  // hierarchy walk goes one level down (inner is the reference's own matrix).
  TransformMatrix After(const TransformMatrix& inner) const;

  bool operator==(const TransformMatrix&) const = default;
};

// Applies the matrix to n (x, y) pairs in place, each coordinate rounded with dtoi.
void TransformPoints(int32_t* points, int n, const TransformMatrix& m);

struct BoundingBox;
// The smallest box around the four corners of a box taken through the matrix
// (corners rounded as TransformPoints rounds them).
BoundingBox TransformBox(const BoundingBox& box, const TransformMatrix& m);

// Scale, rotation (radians) and offsets of a matrix; a mirror gives a negative scale.
struct DecomposedMatrix {
  double sx = 1, sy = 1, angle = 0, tx = 0, ty = 0;
};
DecomposedMatrix DecomposeMatrix(const TransformMatrix& m);
// True when a placement scales (a mirror alone does not): either scale's
// size differs from 1 by more than 0.00001. Writers that cannot say "scaled"
// in their format decide by it.
inline bool ScalesPlacement(const DecomposedMatrix& d) {
  return std::fabs(std::fabs(d.sx) - 1) > 0.00001 || std::fabs(std::fabs(d.sy) - 1) > 0.00001;
}

// Sine and cosine of an angle in degrees; exactly 0 and +-1 at multiples of 90.
void SinCosDegrees(double degrees, double& sine, double& cosine);
// Replaces m by the rotation about (cx, cy) by an angle in degrees
// (counter-clockwise) applied after it.
void RotateMatrix(TransformMatrix& m, double cx, double cy, double angle);
// Replaces m by the scale about (cx, cy) by (sx, sy) applied after it.
void ScaleMatrix(TransformMatrix& m, double cx, double cy, double sx, double sy);

}  // namespace lom
