// Rounding the corners of a point list: each chosen corner is cut back along
// both edges to where a circle of the given radius touches them, and points
// on that circle fill the gap.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "database/geometry.h"
#include "database/units.h"

namespace lom {
namespace {

constexpr double kAngleSlack = 1.7453292519943296e-05;  // 0.001 degree

struct RoundCorner {
  double radius;
  double step;  // angle of one arc step

  // Appends the corner C between P and N: unchanged when it turns by no
  // more than one step or the edges are too short for the arc.
  void Emit(std::vector<int32_t>& out, const int32_t* p, const int32_t* c, const int32_t* n) const {
    const double ux = static_cast<double>(c[0]) - p[0], uy = static_cast<double>(c[1]) - p[1];
    const double vx = static_cast<double>(n[0]) - c[0], vy = static_cast<double>(n[1]) - c[1];
    const double ul = std::hypot(ux, uy), vl = std::hypot(vx, vy);
    const double t = std::fabs(AngleBetween(ux, uy, vx, vy));
    const double e = radius * std::tan(t / 2);
    if (ul == 0 || vl == 0 || t <= step + kAngleSlack || e >= ul / 2 || e >= vl / 2) {
      Put(out, c[0], c[1]);
      return;
    }
    const double t1x = c[0] - ux * e / ul, t1y = c[1] - uy * e / ul;
    Put(out, dtoi(t1x), dtoi(t1y));
    if (t > 2 * step) Arc(out, t1x, t1y, ux / ul, uy / ul, Cross(ux, uy, vx, vy) > 0 ? t : -t);
    Put(out, dtoi(c[0] + vx * e / vl), dtoi(c[1] + vy * e / vl));
  }

  // The arc from the first touching point (edge direction ux, uy) turning
  // by sweep, about the centre that lies on the inner side of the turn.
  void Arc(std::vector<int32_t>& out, double t1x, double t1y, double ux, double uy,
           double sweep) const {
    const double side = sweep > 0 ? 1 : -1;
    const double ox = t1x - side * uy * radius, oy = t1y + side * ux * radius;
    const double start = std::atan2(t1y - oy, t1x - ox);
    const int count = static_cast<int>(std::ceil(std::fabs(sweep) / step)) - 1;
    for (int j = 1; j <= count; ++j) {
      const double a = start + j * sweep / (count + 1);
      Put(out, TruncateCoordinate(ox + dtoi(radius * std::cos(a))),
          TruncateCoordinate(oy + dtoi(radius * std::sin(a))));
    }
  }

  static void Put(std::vector<int32_t>& out, int64_t x, int64_t y) {
    out.push_back(ClampCoordinate(x));
    out.push_back(ClampCoordinate(y));
  }
};

}  // namespace

std::vector<int32_t> RoundCornerPoints(const int32_t* points, int n, bool closed,
                                       const std::vector<bool>& nodes, double radius,
                                       int segments) {
  const RoundCorner corner{radius, 2 * std::numbers::pi / std::clamp(segments, 3, 4096)};
  std::vector<int32_t> out;
  out.reserve(2 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const bool end = !closed && (i == 0 || i == n - 1);
    const int32_t* c = points + 2 * i;
    if (end || n < 3 || i >= static_cast<int>(nodes.size()) || !nodes[i]) {
      RoundCorner::Put(out, c[0], c[1]);
      continue;
    }
    const int32_t* p = points + 2 * (i == 0 ? n - 1 : i - 1);
    const int32_t* q = points + 2 * (i == n - 1 ? 0 : i + 1);
    corner.Emit(out, p, c, q);
  }
  return out;
}

}  // namespace lom
