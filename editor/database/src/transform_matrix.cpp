#include "database/transform_matrix.h"

#include <cmath>
#include <numbers>

#include "database/bounding_box.h"
#include "database/units.h"
#include "platform/angles.h"

namespace lom {

TransformMatrix TransformMatrix::After(const TransformMatrix& r) const {
  return {r.a * a + r.b * c,          r.a * b + r.b * d,          r.c * a + r.d * c,
          r.c * b + r.d * d,          r.tx * a + r.ty * c + tx,   r.tx * b + r.ty * d + ty};
}

// The identity leaves every point as it is (each coordinate comes back
// exactly): nothing to do.
void TransformPoints(int32_t* points, int n, const TransformMatrix& m) {
  if (m.IsIdentity()) return;
  for (int i = 0; i < n; ++i) {
    double x = points[2 * i], y = points[2 * i + 1];
    points[2 * i] = dtoi(m.ApplyX(x, y));
    points[2 * i + 1] = dtoi(m.ApplyY(x, y));
  }
}

BoundingBox TransformBox(const BoundingBox& box, const TransformMatrix& m) {
  int32_t corners[8] = {box.xmin, box.ymin, box.xmax, box.ymin,
                        box.xmax, box.ymax, box.xmin, box.ymax};
  TransformPoints(corners, 4, m);
  BoxBuilder b;
  for (int i = 0; i < 4; ++i) b.Add(corners[2 * i], corners[2 * i + 1]);
  return b.Box();
}

// Matrices without shear are (sx cos t, sx sin t, -sy sin t, sy cos t). The
// axis-parallel cases are told apart by the zero entries first, so that a
// quarter turn gives exactly +-pi/2; otherwise the angle comes from the first
// column and the scales from whichever of cos and sin is the larger.
DecomposedMatrix DecomposeMatrix(const TransformMatrix& m) {
  DecomposedMatrix r;
  r.tx = m.tx;
  r.ty = m.ty;
  if (m.a == 0 || m.c == 0) {
    if (m.a == 0 && m.c <= 0) {
      r.angle = std::numbers::pi / 2;
      r.sy = -m.c;
      r.sx = m.b;
    } else if (m.a == 0) {
      r.angle = -std::numbers::pi / 2;
      r.sy = m.c;
      r.sx = -m.b;
    } else {
      r.angle = 0;
      r.sx = m.a;
      r.sy = m.d;
    }
    return r;
  }
  r.angle = std::atan2(m.b, m.a);
  double s = std::sin(r.angle), c = std::cos(r.angle);
  if (std::fabs(c) <= std::fabs(s)) {
    r.sx = m.b / s;
    r.sy = -m.c / s;
  } else {
    r.sx = m.a / c;
    r.sy = m.d / c;
  }
  return r;
}

void SinCosDegrees(double degrees, double& sine, double& cosine) {
  const double quarters = degrees / 90.0;
  if (quarters == std::floor(quarters) && std::fabs(quarters) < 1e15) {
    static constexpr double kSin[4] = {0, 1, 0, -1}, kCos[4] = {1, 0, -1, 0};
    const int k = static_cast<int>(((static_cast<int64_t>(quarters) % 4) + 4) % 4);
    sine = kSin[k];
    cosine = kCos[k];
    return;
  }
  const double t = DegreesToRadians(degrees);
  sine = std::sin(t);
  cosine = std::cos(t);
}

void RotateMatrix(TransformMatrix& m, double cx, double cy, double angle) {
  double s, c;
  SinCosDegrees(angle, s, c);
  const double tx = m.tx - cx, ty = m.ty - cy;
  m = {m.a * c - m.b * s, m.b * c + m.a * s, m.c * c - m.d * s, m.d * c + m.c * s,
       tx * c - ty * s + cx, ty * c + tx * s + cy};
}

void ScaleMatrix(TransformMatrix& m, double cx, double cy, double sx, double sy) {
  m.a *= sx;
  m.c *= sx;
  m.tx = cx + (m.tx - cx) * sx;
  m.b *= sy;
  m.d *= sy;
  m.ty = cy + (m.ty - cy) * sy;
}

}  // namespace lom
