#include "database/transform_matrix.h"

#include <cmath>
#include <numbers>

#include "database/bounding_box.h"
#include "database/units.h"

namespace lom {

TransformMatrix TransformMatrix::After(const TransformMatrix& r) const {
  return {r.a * a + r.b * c,          r.a * b + r.b * d,          r.c * a + r.d * c,
          r.c * b + r.d * d,          r.tx * a + r.ty * c + tx,   r.tx * b + r.ty * d + ty};
}

void TransformPoints(int32_t* points, int n, const TransformMatrix& m) {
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

}  // namespace lom
