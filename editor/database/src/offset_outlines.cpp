// Outlines grown with round corners: rectangles and boxes get a quarter arc
// round each corner, polygons an arc round each convex corner.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "database/geometry.h"
#include "database/transform_matrix.h"
#include "database/units.h"
#include "offset_walk.h"

namespace lom {
namespace {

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
    {1, -1, 0, -1, -std::numbers::pi / 2}, {1, 1, 1, 0, 0}, {-1, 1, 0, 1, std::numbers::pi / 2}, {-1, -1, -1, 0, -std::numbers::pi}};

// Calls put(corner, offsetX, offsetY) for every point of the outline round a
// rectangle grown by d: per corner the edge end before the arc, m arc points
// and the edge end after it (the first point comes out last).
template <typename Put>
void RoundedQuad(double d, int circleSegments, Put put) {
  const int m = QuarterArcPoints(circleSegments);
  const double step = (std::numbers::pi / 2) / (m + 1);
  for (const Corner& c : kCorners) {
    put(c, c.dx * d, c.dy * d);
    for (int j = 1; j <= m; ++j)
      put(c, d * std::cos(c.start + j * step), d * std::sin(c.start + j * step));
    put(c, -c.dy * d, c.dx * d);  // the direction turned by a quarter
  }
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
class RoundedOffset {
 public:
  RoundedOffset(std::vector<int32_t>& out, int perTurn) : out_(out), perTurn_(perTurn) {}

  void Emit(const OffsetCornerView& c) const {
    const double inLen = std::hypot(c.inX, c.inY), outLen = std::hypot(c.outX, c.outY);
    const double p1x = c.x + c.inY * c.d / inLen, p1y = c.y - c.inX * c.d / inLen;
    const double p2x = c.x + c.outY * c.d / outLen, p2y = c.y - c.outX * c.d / outLen;
    if (c.d * Cross(c.inX, c.inY, c.outX, c.outY) > 0) {
      Put(TruncateCoordinate(p1x), TruncateCoordinate(p1y));
      Arc(c, p1x, p1y);
      Put(TruncateCoordinate(p2x), TruncateCoordinate(p2y));
    } else if (std::hypot(p2x - p1x, p2y - p1y) <= std::sqrt(2.0) * std::fabs(c.d)) {
      int32_t x, y;
      IntersectLines(p1x, p1y, c.inX, c.inY, p2x, p2y, c.outX, c.outY, x, y);
      Put(x, y);
    } else {
      Put(TruncateCoordinate(p1x), TruncateCoordinate(p1y));
      Put(TruncateCoordinate(p2x), TruncateCoordinate(p2y));
    }
  }

 private:
  // k points between the two shifted edge ends, turning with the edges.
  void Arc(const OffsetCornerView& c, double p1x, double p1y) const {
    const double sweep = AngleBetween(c.inX, c.inY, c.outX, c.outY);
    const int k = dtoi(std::fabs(sweep) / (2 * std::numbers::pi) * perTurn_);
    const double start = std::atan2(p1y - c.y, p1x - c.x), r = std::fabs(c.d);
    for (int i = 1; i <= k; ++i) {
      const double u = start + i * sweep / (k + 1);
      Put(dtoi(c.x + r * std::cos(u)), dtoi(c.y + r * std::sin(u)));
    }
  }

  void Put(int32_t x, int32_t y) const {
    out_.push_back(ClampCoordinate(x));
    out_.push_back(ClampCoordinate(y));
  }

  std::vector<int32_t>& out_;
  int perTurn_;
};

}  // namespace

std::vector<int32_t> OffsetPolygonRounded(const int32_t* points, int n, int32_t d,
                                          int circleSegments) {
  std::vector<int32_t> out;
  out.reserve(2 * (static_cast<size_t>(std::max(n, 0)) + 2048));
  const RoundedOffset corner(out, std::clamp(circleSegments, 8, kMostSegments));
  bool fits = true;
  const int walked = WalkOffsetCorners(points, n, d, [&](const OffsetCornerView& c) {
    corner.Emit(c);
    fits = out.size() / 2 <= static_cast<size_t>(kMaxPolygonPoints);
    return fits;
  });
  if (walked < 3 || !fits) return {};
  return out;
}

}  // namespace lom
