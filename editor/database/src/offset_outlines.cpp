// Outlines grown with round corners: rectangles and boxes get a quarter arc
// round each corner, polygons an arc round each convex corner.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "database/geometry.h"
#include "database/transform_matrix.h"
#include "database/units.h"

namespace lom {
namespace {

constexpr double kPi = std::numbers::pi;
using Wide = __int128;               // cross products of coordinate differences
constexpr int kMostSegments = 4096;  // a circle never needs more points

// Points on each quarter arc of a rounded rectangle.
int QuarterArcPoints(int circleSegments) {
  return std::max(3, std::min(circleSegments, kMostSegments) / 4 - 2);
}

// The four corners in outline order (xmax,ymin), (xmax,ymax), (xmin,ymax),
// (xmin,ymin), each with the direction of the edge point before its arc.
struct Corner {
  int sx, sy;    // corner: -1 the low side, +1 the high side
  int dx, dy;    // outward direction of the edge end before the arc
  double start;  // angle of that direction
};
constexpr Corner kCorners[4] = {
    {1, -1, 0, -1, -kPi / 2}, {1, 1, 1, 0, 0}, {-1, 1, 0, 1, kPi / 2}, {-1, -1, -1, 0, -kPi}};

// Calls put(corner, offsetX, offsetY) for every point of the outline round a
// rectangle grown by d: per corner the edge end before the arc, m arc points
// and the edge end after it (the first point comes out last).
template <typename Put>
void RoundedQuad(double d, int circleSegments, Put put) {
  const int m = QuarterArcPoints(circleSegments);
  const double step = (kPi / 2) / (m + 1);
  for (const Corner& c : kCorners) {
    put(c, c.dx * d, c.dy * d);
    for (int j = 1; j <= m; ++j)
      put(c, d * std::cos(c.start + j * step), d * std::sin(c.start + j * step));
    put(c, -c.dy * d, c.dx * d);  // the direction turned by a quarter
  }
}

int32_t Truncate(double v) {
  return SaturateToInt32(static_cast<int64_t>(std::clamp(std::trunc(v), -4e9, 4e9)));
}

}  // namespace

std::vector<int32_t> RoundedRectangleOutline(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax,
                                             int32_t d, int circleSegments) {
  std::vector<int32_t> out;
  RoundedQuad(d, circleSegments, [&](const Corner& c, double ox, double oy) {
    const int64_t x = c.sx > 0 ? xmax : xmin, y = c.sy > 0 ? ymax : ymin;
    out.push_back(ClampCoordinate(x + dtoi(ox)));
    out.push_back(ClampCoordinate(y + dtoi(oy)));
  });
  std::rotate(out.rbegin(), out.rbegin() + 2, out.rend());  // start at (xmin, ymin - d)
  return out;
}

std::vector<int32_t> RoundedBoxOutline(int32_t cx, int32_t cy, int32_t length, int32_t width,
                                       int32_t angle, int32_t d, int circleSegments) {
  double sine, cosine;
  SinCosDegrees(angle * 0.001, sine, cosine);
  const double hl = length * 0.5, hw = width * 0.5;
  std::vector<int32_t> out;
  RoundedQuad(d, circleSegments, [&](const Corner& c, double ox, double oy) {
    const double x = c.sx * hl + ox, y = c.sy * hw + oy;
    out.push_back(ClampCoordinate(dtoi(cx + x * cosine - y * sine)));
    out.push_back(ClampCoordinate(dtoi(cy + x * sine + y * cosine)));
  });
  // The left end of the top edge starts the third corner's run.
  const size_t start = 2 * 2 * static_cast<size_t>(QuarterArcPoints(circleSegments) + 2);
  std::rotate(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
  return out;
}

namespace {

// One corner of a polygon grown with round convex corners: the two edges
// shifted by d (right-hand normals) either part, and an arc about the corner
// joins their ends, or they cross, and their meeting point (up to a right
// angle of turn) or both ends (a bevel) close the corner.
struct OffsetCorner {
  double cx, cy;      // the corner
  double inX, inY;    // incoming edge
  double outX, outY;  // outgoing edge
  double d;           // offset after the orientation step
  int perTurn;        // arc points per full turn

  void Emit(std::vector<int32_t>& out) const {
    const double inLen = std::hypot(inX, inY), outLen = std::hypot(outX, outY);
    const double p1x = cx + inY * d / inLen, p1y = cy - inX * d / inLen;
    const double p2x = cx + outY * d / outLen, p2y = cy - outX * d / outLen;
    if (d * Cross(inX, inY, outX, outY) > 0) {
      Put(out, Truncate(p1x), Truncate(p1y));
      Arc(out, p1x, p1y);
      Put(out, Truncate(p2x), Truncate(p2y));
    } else if (std::hypot(p2x - p1x, p2y - p1y) <= std::sqrt(2.0) * std::fabs(d)) {
      int32_t x, y;
      IntersectLines(p1x, p1y, inX, inY, p2x, p2y, outX, outY, x, y);
      Put(out, x, y);
    } else {
      Put(out, Truncate(p1x), Truncate(p1y));
      Put(out, Truncate(p2x), Truncate(p2y));
    }
  }

  // k points between the two shifted edge ends, turning with the edges.
  void Arc(std::vector<int32_t>& out, double p1x, double p1y) const {
    const double sweep = AngleBetween(inX, inY, outX, outY);
    const int k = dtoi(std::fabs(sweep) / (2 * kPi) * perTurn);
    const double start = std::atan2(p1y - cy, p1x - cx), r = std::fabs(d);
    for (int i = 1; i <= k; ++i) {
      const double u = start + i * sweep / (k + 1);
      Put(out, dtoi(cx + r * std::cos(u)), dtoi(cy + r * std::sin(u)));
    }
  }

  static void Put(std::vector<int32_t>& out, int32_t x, int32_t y) {
    out.push_back(ClampCoordinate(x));
    out.push_back(ClampCoordinate(y));
  }
};

}  // namespace

std::vector<int32_t> OffsetPolygonRounded(const int32_t* points, int n, int32_t d,
                                          int circleSegments) {
  auto same = [&](int i, int j) {
    return points[2 * i] == points[2 * j] && points[2 * i + 1] == points[2 * j + 1];
  };
  while (n > 2 && same(0, n - 1)) --n;
  if (n < 3) return {};
  OffsetCorner c{};
  c.d = IsClockwise(points, n) ? -static_cast<double>(d) : d;
  c.perTurn = std::clamp(circleSegments, 8, kMostSegments);
  std::vector<int32_t> out;
  out.reserve(2 * (static_cast<size_t>(n) + 2048));
  c.inX = static_cast<double>(points[0]) - points[2 * n - 2];
  c.inY = static_cast<double>(points[1]) - points[2 * n - 1];
  for (int i = 0; i < n; ++i) {
    const int next = i == n - 1 ? 0 : i + 1;
    c.cx = points[2 * i];
    c.cy = points[2 * i + 1];
    c.outX = points[2 * next] - c.cx;
    c.outY = points[2 * next + 1] - c.cy;
    const Wide cross =
        static_cast<Wide>(static_cast<int64_t>(c.inX)) * static_cast<int64_t>(c.outY) -
        static_cast<Wide>(static_cast<int64_t>(c.inY)) * static_cast<int64_t>(c.outX);
    if (cross == 0) continue;  // parallel edges or a repeated point
    c.Emit(out);
    if (out.size() / 2 > static_cast<size_t>(kMaxPolygonPoints)) return {};
    c.inX = c.outX;
    c.inY = c.outY;
  }
  return out;
}

}  // namespace lom
