// Wires: each segment is a rectangle of the drawn width about its centre
// line; round ends and joints are disks, flat and extended ones fill the
// wedge between neighbouring segments with a quadrilateral.
#include <cmath>
#include <vector>

#include "database/geometry.h"
#include "database/transform_matrix.h"
#include "draw/symbol_drawer.h"

namespace lom {
namespace {

// The edge offset e = (q, -p) of the segment a -> b for half width h:
// p = round(dx h / len), q = round(dy h / len).
void EdgeOffset(double ax, double ay, double bx, double by, int32_t h, int64_t& ex, int64_t& ey) {
  const double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
  if (len == 0) {
    ex = ey = 0;
    return;
  }
  // From (0, 0) to (30, 40) with h = 10 the length is 50, so e = (8, -6), square to the segment
  // and 10 long.
  ex = dtoi(dy * h / len);
  ey = -int64_t{dtoi(dx * h / len)};
}

// Moves point i outward by h along the direction from point `from` to it.
void Extend(std::vector<int32_t>& p, int i, int from, int32_t h) {
  const double dx = p[2 * i] - static_cast<double>(p[2 * from]), dy = p[2 * i + 1] - static_cast<double>(p[2 * from + 1]);
  const double len = std::hypot(dx, dy);
  // Coinciding points give no direction, so the point stays put instead of the offset being
  // divided by zero.
  if (len == 0) return;
  p[2 * i] = SaturateToInt32(p[2 * i] + int64_t{dtoi(dx * h / len)});
  p[2 * i + 1] = SaturateToInt32(p[2 * i + 1] + int64_t{dtoi(dy * h / len)});
}

int32_t Sat(int64_t v) { return SaturateToInt32(v); }

}  // namespace

bool SymbolDrawer::DrawWire(const WireView& r, const TransformMatrix& m) {
  const int n = r.PointCount();
  if (n < 2) return false;
  const int32_t w = r.Width();
  const int style = r.EndStyle();
  const int64_t h = w / 2;
  const BoundingBox stored = r.StoredBox();
  BoxBuilder bb;
  // The box grows by half the untransformed width before it goes through the matrix, so a wire is
  // kept when only its edge reaches the window.
  bb.Add(stored.xmin - h, stored.ymin - h);
  bb.Add(stored.xmax + h, stored.ymax + h);
  if (!Visible(TransformBox(bb.Box(), m))) return false;
  // Mean of the lengths that the matrix rows (a, b) and (c, d) give to w, cut to a whole number: a
  // = 2, d = 4, b = c = 0 and w = 10 give (20 + 40) / 2 = 30.
  const int32_t drawn = static_cast<int32_t>(
      (std::hypot(m.a * w, m.b * w) + std::hypot(m.c * w, m.d * w)) / 2);
  const int32_t* src = r.Points();
  std::vector<int32_t> p;
  p.reserve(2 * n);
  for (int i = 0; i < n; ++i) {
    // Repeated neighbours are dropped because a segment without length has no direction for its
    // edges; a wire left with a single point draws nothing.
    if (i > 0 && src[2 * i] == src[2 * i - 2] && src[2 * i + 1] == src[2 * i - 1]) continue;
    p.insert(p.end(), {src[2 * i], src[2 * i + 1]});
  }
  if (p.size() < 4) return false;
  TransformPoints(p.data(), static_cast<int>(p.size() / 2), m);
  return DrawWirePath(drawn, style, p);
}

// The wedge at point i between segment i-1 and segment i.
void SymbolDrawer::DrawWireJoint(const std::vector<int32_t>& p, int i, int32_t half) {
  int64_t px, py, cx, cy;
  EdgeOffset(p[2 * i - 2], p[2 * i - 1], p[2 * i], p[2 * i + 1], half, px, py);
  EdgeOffset(p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3], half, cx, cy);
  const int64_t x = p[2 * i], y = p[2 * i + 1];
  // The outline crosses itself at point i and makes two triangles, one in the outer gap and one
  // under the segments. For (0, 0), (100, 0), (100, 100) and half = 10 the corners are (100, -10),
  // (100, 10), (90, 0), (110, 0).
  const int32_t quad[10] = {Sat(x + px), Sat(y + py), Sat(x - px), Sat(y - py), Sat(x - cx),
                            Sat(y - cy), Sat(x + cx), Sat(y + cy), Sat(x + px), Sat(y + py)};
  DrawClippedPolygon(quad, 5);
}

bool SymbolDrawer::DrawWirePath(int32_t width, int style, std::vector<int32_t>& p) {
  const int n = static_cast<int>(p.size() / 2);
  if (n < 2) return false;
  const int32_t h = width / 2;
  bool drawn = false;
  if (width < 2) {  // centre lines only
    for (int i = 0; i + 1 < n; ++i) drawn |= DrawWireSegment(p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3], 0);
    return drawn;
  }
  if (style == 0) drawn |= DrawDisk(p[0], p[1], h);
  // The path is changed in place: the first point must move before its segment is drawn, the last
  // one before the final segment after the loop.
  if (style == 2) Extend(p, 0, 1, h);
  for (int i = 0; i + 2 < n; ++i) {
    if (!DrawWireSegment(p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3], h)) continue;
    drawn = true;
    if (style == 0) {
      DrawDisk(p[2 * i + 2], p[2 * i + 3], h);
    } else if (i >= 1) {
      // This fills the joint at the start of segment i; the joint at point n - 2 has to wait for
      // the last segment, which the loop leaves out.
      DrawWireJoint(p, i, h);
    }
  }
  if (style == 0) drawn |= DrawDisk(p[2 * n - 2], p[2 * n - 1], h);
  if (style == 2) Extend(p, n - 1, n - 2, h);
  drawn |= DrawWireSegment(p[2 * n - 4], p[2 * n - 3], p[2 * n - 2], p[2 * n - 1], h);
  if (style != 0 && n > 2) DrawWireJoint(p, n - 2, h);
  return drawn;
}

bool SymbolDrawer::DrawWireSegment(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t h) {
  if (h == 0) {
    int32_t x1 = ax, y1 = ay, x2 = bx, y2 = by;
    const UnitRect& w = t_.window;
    if (!ClipSegmentToWindow(x1, y1, x2, y2, w.XMin, w.YMin, w.XMax, w.YMax)) return false;
    t_.canvas->Line(Px(x1, y1), Px(x2, y2));
    return true;
  }
  if (ax == bx && ay == by) return false;
  const double dx = static_cast<double>(bx) - ax, dy = static_cast<double>(by) - ay, len = std::hypot(dx, dy);
  const int64_t pp = dtoi(dx * h / len), q = dtoi(dy * h / len);
  // Both ends take the same rounded offset, computed as in EdgeOffset, so the long sides stay
  // parallel and the wedges meet these corners.
  const int32_t quad[10] = {Sat(ax - q), Sat(ay + pp), Sat(ax + q), Sat(ay - pp), Sat(bx + q),
                            Sat(by - pp), Sat(bx - q), Sat(by + pp), Sat(ax - q), Sat(ay + pp)};
  return DrawClippedPolygon(quad, 5);
}

bool SymbolDrawer::DrawRingAsWire(int32_t cx, int32_t cy, int32_t width, int32_t radius) {
  const int n = std::max(t_.settings->RingNumSegments, 3);
  std::vector<int32_t> p;
  p.reserve(2 * (n + 1));
  for (int k = 0; k <= n; ++k) {
    // The remainder makes point n repeat point 0 exactly, which closes the ring without a rounding
    // gap.
    const double a = DegreesToRadians(-90.0 + (k % n) * 360.0 / n);
    p.push_back(dtoi(cx + radius * std::cos(a)));
    p.push_back(dtoi(cy + radius * std::sin(a)));
  }
  return DrawWirePath(width, 0, p);
}

}  // namespace lom
