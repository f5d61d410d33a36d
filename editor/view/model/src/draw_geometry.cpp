// Clipping outlines and disks to the drawing window.
#include "viewmodel/draw_geometry.h"

#include <cmath>
#include <numbers>

#include "database/geometry.h"
#include "database/units.h"

namespace lom {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kArcSteps = 80;

using ClipStep = int (*)(int32_t*, int, int32_t);

// One half-plane step. A step can give up to twice its input's points, so the
// buffer is sized from this step's input, not from the outline the clipping began with.
void ClipStepInPlace(std::vector<int32_t>& buffer, int& count, ClipStep clip, int32_t a) {
  if (count == 0) return;
  buffer.resize(4 * static_cast<size_t>(count));
  count = clip(buffer.data(), count, a);
  buffer.resize(2 * static_cast<size_t>(count));
}

// Where the window boundary meets the circle, walked counter-clockwise.
enum class Kind { Corner, Enter, Exit };
struct BoundaryItem {
  Kind kind;
  double x, y;
};

// The window edge from (ax, ay) to (bx, by): its start corner when inside the
// disk, then the points where it enters and leaves the disk.
void WalkEdge(std::vector<BoundaryItem>& items, double ax, double ay, double bx, double by,
              double cx, double cy, double r) {
  const double fx = ax - cx, fy = ay - cy, dx = bx - ax, dy = by - ay;
  const double fl = std::hypot(fx, fy);
  const double c = (fl - r) * (fl + r);  // |f|^2 - r^2 without cancelling huge squares
  if (c < 0) items.push_back({Kind::Corner, ax, ay});
  const double a = dx * dx + dy * dy, b = 2 * (fx * dx + fy * dy);
  const double disc = b * b - 4 * a * c;
  if (a == 0 || !(disc > 0)) return;  // no crossing, or the circle only touches the edge
  const double s = std::sqrt(disc);
  const double t1 = (-b - s) / (2 * a), t2 = (-b + s) / (2 * a);
  if (t1 >= 0 && t1 < 1) items.push_back({Kind::Enter, ax + t1 * dx, ay + t1 * dy});
  if (t2 >= 0 && t2 < 1) items.push_back({Kind::Exit, ax + t2 * dx, ay + t2 * dy});
}

}  // namespace

std::vector<int32_t> ClipPolygonToWindow(const int32_t* points, int n, const UnitRect& w) {
  if (n <= 0) return {};
  std::vector<int32_t> buffer(points, points + 2 * static_cast<size_t>(n));
  int count = n;
  ClipStepInPlace(buffer, count, ClipPolygonXMin, w.XMin);
  ClipStepInPlace(buffer, count, ClipPolygonYMax, w.YMax);
  ClipStepInPlace(buffer, count, ClipPolygonXMax, w.XMax);
  ClipStepInPlace(buffer, count, ClipPolygonYMin, w.YMin);
  return buffer;
}

int WindowCornersInDisk(double cx, double cy, double r, const UnitRect& w) {
  auto inside = [&](double x, double y) { return dtoi(std::hypot(x - cx, y - cy)) < r; };
  return (inside(w.XMin, w.YMin) ? 1 : 0) | (inside(w.XMax, w.YMin) ? 2 : 0) |
         (inside(w.XMin, w.YMax) ? 4 : 0) | (inside(w.XMax, w.YMax) ? 8 : 0);
}

void AppendArc(std::vector<int32_t>& out, double cx, double cy, double r, double a0, double a1,
               int steps) {
  for (int i = 0; i <= steps; ++i) {
    const double a = a0 + (a1 - a0) * i / steps;
    out.push_back(dtoi(cx + r * std::cos(a)));
    out.push_back(dtoi(cy + r * std::sin(a)));
  }
}

std::vector<int32_t> DiskPartInWindow(double cx, double cy, double r, const UnitRect& w) {
  const double xs[4] = {double(w.XMin), double(w.XMax), double(w.XMax), double(w.XMin)};
  const double ys[4] = {double(w.YMin), double(w.YMin), double(w.YMax), double(w.YMax)};
  std::vector<BoundaryItem> items;
  for (int k = 0; k < 4; ++k)
    WalkEdge(items, xs[k], ys[k], xs[(k + 1) % 4], ys[(k + 1) % 4], cx, cy, r);
  std::vector<int32_t> out;
  bool crossed = false;
  const size_t n = items.size();
  for (size_t i = 0; i < n; ++i) {
    const BoundaryItem& it = items[i];
    if (it.kind == Kind::Corner) {
      out.push_back(dtoi(it.x));
      out.push_back(dtoi(it.y));
    } else if (it.kind == Kind::Exit) {
      // Inside the window the boundary now follows the circle counter-clockwise
      // up to the point where the window edge comes back into the disk.
      for (size_t k = 1; k < n; ++k) {
        const BoundaryItem& next = items[(i + k) % n];
        if (next.kind != Kind::Enter) continue;
        const double a0 = std::atan2(it.y - cy, it.x - cx);
        double sweep = std::atan2(next.y - cy, next.x - cx) - a0;
        while (sweep <= 0) sweep += kTwoPi;
        AppendArc(out, cx, cy, r, a0, a0 + sweep, kArcSteps);
        crossed = true;
        break;
      }
    }
  }
  if (!crossed) out.clear();
  return out;
}

}  // namespace lom
