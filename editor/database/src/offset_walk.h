// The walk shared by the polygon offsets: each corner of a closed outline
// with its incoming and outgoing edge, after the orientation step.
#pragma once

#include <cstdint>

#include "database/geometry.h"

namespace lom {

struct OffsetCornerView {
  int index;                // the point's index in the input
  double x, y;              // the corner
  double inX, inY;          // incoming edge
  double outX, outY;        // outgoing edge
  double d;                 // the offset, negated for a clockwise outline
};

// Trailing copies of the first point are dropped; points between parallel
// edges (or on a zero-length edge) are passed over and leave the incoming
// edge as it was. visit may overwrite the points at or before the corner's
// index (an offset in place); it returns false to stop the walk. Returns the
// number of points left after the trailing copies (no walk for 2 or fewer).
template <typename Visit>
int WalkOffsetCorners(const int32_t* points, int n, int32_t d, Visit visit) {
  while (n > 2 && points[0] == points[2 * n - 2] && points[1] == points[2 * n - 1]) --n;
  if (n <= 2) return n;
  OffsetCornerView c{};
  c.d = IsClockwise(points, n) ? -static_cast<double>(d) : d;
  const int64_t firstX = points[0], firstY = points[1];
  int64_t inX = firstX - points[2 * n - 2], inY = firstY - points[2 * n - 1];
  for (int i = 0; i < n; ++i) {
    const int64_t px = points[2 * i], py = points[2 * i + 1];
    const int64_t nx = i == n - 1 ? firstX : points[2 * i + 2];
    const int64_t ny = i == n - 1 ? firstY : points[2 * i + 3];
    const int64_t outX = nx - px, outY = ny - py;
    if (static_cast<__int128>(inX) * outY - static_cast<__int128>(inY) * outX == 0) continue;
    c.index = i;
    c.x = static_cast<double>(px), c.y = static_cast<double>(py);
    c.inX = static_cast<double>(inX), c.inY = static_cast<double>(inY);
    c.outX = static_cast<double>(outX), c.outY = static_cast<double>(outY);
    if (!visit(c)) break;
    inX = outX;
    inY = outY;
  }
  return n;
}

}  // namespace lom
