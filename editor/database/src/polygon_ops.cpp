// Offsets, orientation, self-intersection and half-plane clipping of closed polygons.
#include <algorithm>
#include <cmath>
#include <vector>

#include "database/geometry.h"
#include "database/units.h"
#include "offset_walk.h"

namespace lom {
namespace {

using Wide = __int128;  // products of coordinate differences need more than 64 bits

bool SamePoint(const int32_t* p, int i, int j) {
  return p[2 * i] == p[2 * j] && p[2 * i + 1] == p[2 * j + 1];
}

// std::hypot, with an axis-parallel edge's length (hypot(x, 0) is |x|)
// found without the library call.
double EdgeLength(double x, double y) {
  if (x == 0) return std::fabs(y);
  if (y == 0) return std::fabs(x);
  return std::hypot(x, y);
}

}  // namespace

// Each vertex moves to the meeting point of its two edges, each edge shifted
// by d along its right-hand normal (outwards for a counter-clockwise outline).
// Vertices between parallel edges or on a zero-length edge are dropped.
int OffsetPolygon(int32_t* points, int n, int32_t d, std::vector<int>* kept) {
  if (kept) kept->clear();
  int out = 0;
  const int walked = WalkOffsetCorners(points, n, d, [&](const OffsetCornerView& c) {
    const double inLen = EdgeLength(c.inX, c.inY), outLen = EdgeLength(c.outX, c.outY);
    const double p1x = c.x + c.inY * c.d / inLen, p1y = c.y - c.inX * c.d / inLen;
    const double p2x = c.x + c.outY * c.d / outLen, p2y = c.y - c.outX * c.d / outLen;
    IntersectLines(p1x, p1y, c.inX, c.inY, p2x, p2y, c.outX, c.outY, points[2 * out],
                   points[2 * out + 1]);
    ++out;
    if (kept) kept->push_back(c.index);
    return true;
  });
  return walked <= 2 ? walked : out;
}

// Edge k joins point k-1 to point k (edge 0 joins the last point to the
// first); every pair of edges that do not share a point in sequence is tested.
// Pairs whose boxes lie apart are passed over here, as the segment test's
// first step would: a sweep along x meets only the pairs whose extents in x
// overlap (the edges by their least x, each kept while it reaches the next).
bool SelfIntersects(const int32_t* points, int n) {
  if (n < 3) return false;
  auto from = [&](int k) { return k == 0 ? n - 1 : k - 1; };
  auto least = [&](int k, int axis) { return std::min(points[2 * from(k) + axis], points[2 * k + axis]); };
  auto most = [&](int k, int axis) { return std::max(points[2 * from(k) + axis], points[2 * k + axis]); };
  std::vector<int> order(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](int a, int b) { return least(a, 0) < least(b, 0); });
  std::vector<int> active;
  for (const int q : order) {
    const int32_t left = least(q, 0);
    std::erase_if(active, [&](int a) { return most(a, 0) < left; });
    for (const int a : active) {
      const int i = std::min(a, q), j = std::max(a, q);
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      if (most(i, 1) < least(j, 1) || most(j, 1) < least(i, 1)) continue;
      double x, y;
      if (SegmentsIntersect(points[2 * from(i)], points[2 * from(i) + 1], points[2 * i], points[2 * i + 1],
                            points[2 * from(j)], points[2 * from(j) + 1], points[2 * j], points[2 * j + 1], x, y))
        return true;
    }
    active.push_back(q);
  }
  return false;
}

double TwiceSignedArea(const int32_t* points, int n) {
  Wide twice = 0;
  for (int i = 0; i < n; ++i) {
    const int j = i + 1 == n ? 0 : i + 1;
    twice += static_cast<Wide>(points[2 * i]) * points[2 * j + 1] -
             static_cast<Wide>(points[2 * i + 1]) * points[2 * j];
  }
  return static_cast<double>(twice);
}

double SignedArea(const int32_t* points, int n) {
  if (SelfIntersects(points, n)) return 0;
  if (n > 1 && SamePoint(points, 0, n - 1)) --n;
  if (n < 3) return 0;
  return TwiceSignedArea(points, n) * 0.5 * 0.000001;
}

// The exact sign of the area decides first: only a clockwise one needs the
// self-intersection test, which makes the area 0.
bool IsClockwise(const int32_t* points, int n) {
  if (n < 3 || !(TwiceSignedArea(points, n) < 0)) return false;
  return SignedArea(points, n) < 0;
}

namespace {

// One Sutherland-Hodgman step against the line (axis coordinate) = a; keep
// tells on which side a coordinate must lie to be kept (the line included).
template <typename Keep>
int ClipHalfPlane(int32_t* points, int n, int32_t a, int axis, Keep keep) {
  if (n <= 0) return 0;
  const std::vector<int32_t> in(points, points + 2 * n);
  const int other = 1 - axis;
  int out = 0;
  auto put = [&](double along, double across) {
    points[2 * out + axis] = dtoi(along);
    points[2 * out + other] = dtoi(across);
    ++out;
  };
  auto crossing = [&](int p, int q) {
    const double pa = in[2 * p + axis], po = in[2 * p + other];
    const double qa = in[2 * q + axis], qo = in[2 * q + other];
    put(a, po + dtoi((qo - po) * (a - pa) / (qa - pa)));
  };
  for (int p = 0; p < n; ++p) {
    const int q = (p + 1) % n;
    const bool pIn = keep(in[2 * p + axis]), qIn = keep(in[2 * q + axis]);
    if (pIn) put(in[2 * p + axis], in[2 * p + other]);
    if (pIn != qIn) crossing(p, q);
  }
  return out;
}

}  // namespace

int ClipPolygonXMin(int32_t* points, int n, int32_t a) {
  return ClipHalfPlane(points, n, a, 0, [a](int32_t v) { return v >= a; });
}
int ClipPolygonXMax(int32_t* points, int n, int32_t a) {
  return ClipHalfPlane(points, n, a, 0, [a](int32_t v) { return v <= a; });
}
int ClipPolygonYMin(int32_t* points, int n, int32_t a) {
  return ClipHalfPlane(points, n, a, 1, [a](int32_t v) { return v >= a; });
}
int ClipPolygonYMax(int32_t* points, int n, int32_t a) {
  return ClipHalfPlane(points, n, a, 1, [a](int32_t v) { return v <= a; });
}

// For each edge whose y range holds y (lower end included, upper excluded),
// the result flips when x lies strictly left of the edge's crossing with the
// horizontal line through y.
bool PointInPolygon(int32_t x, int32_t y, const int32_t* points, int n) {
  bool inside = false;
  for (int i = 0; i < n; ++i) {
    const int j = i == 0 ? n - 1 : i - 1;
    const double x1 = points[2 * j], y1 = points[2 * j + 1];
    const double x2 = points[2 * i], y2 = points[2 * i + 1];
    const bool spans = (y1 <= y && y < y2) || (y2 <= y && y < y1);
    if (spans && x < x1 + (y - y1) * (x2 - x1) / (y2 - y1)) inside = !inside;
  }
  return inside;
}

}  // namespace lom
