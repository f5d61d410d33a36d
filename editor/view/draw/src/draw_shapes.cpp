// Rectangles, boxes, polygons, circles, rings, arc wires and disks. Every
// shape is dropped by its transformed bounding box before geometry is built,
// drawn as a dot when it is smaller than the half pick tolerance, and clipped
// to the drawing window before it reaches the device.
#include <algorithm>
#include <cmath>
#include <vector>

#include "database/geometry.h"
#include "draw/symbol_drawer.h"
#include "viewmodel/draw_geometry.h"

namespace lom {
namespace {

constexpr int kCirclePoints = 200;

BoundingBox CornersBox(const int32_t* p, int n) {
  BoxBuilder b;
  for (int i = 0; i < n; ++i) b.Add(p[2 * i], p[2 * i + 1]);
  return b.Box();
}

BoundingBox ClipBox(BoundingBox b, const UnitRect& w) {
  return {std::max(b.xmin, w.XMin), std::max(b.ymin, w.YMin), std::min(b.xmax, w.XMax),
          std::min(b.ymax, w.YMax)};
}

double Distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// The identity leaves whole-unit points as they are: the objects of the symbol
// shown are not sent through the matrix.
void Transform(int32_t* p, int n, const TransformMatrix& m) {
  if (!m.IsIdentity()) TransformPoints(p, n, m);
}

BoundingBox BoxThrough(const BoundingBox& b, const TransformMatrix& m) {
  if (!m.IsIdentity()) return TransformBox(b, m);
  return {std::min(b.xmin, b.xmax), std::min(b.ymin, b.ymax), std::max(b.xmin, b.xmax),
          std::max(b.ymin, b.ymax)};
}

}  // namespace

// Four transformed corners: an axis-parallel result is clipped and drawn as a
// device rectangle, any other as a closed polygon.
bool SymbolDrawer::DrawTransformedBox(const int32_t* p) {
  const bool quarterTurn = p[0] == p[2];
  if (quarterTurn || p[1] == p[3]) {
    const int32_t xa = p[0], xb = quarterTurn ? p[4] : p[2];
    const int32_t ya = p[1], yb = quarterTurn ? p[3] : p[5];
    BoundingBox b{std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
    if (!Visible(b)) return false;
    b = ClipBox(b, t_.window);
    if (DrawAsDot(b)) return true;
    const QPoint lo = Px(b.xmin, b.ymin), hi = Px(b.xmax, b.ymax);
    if (t_.settings->Fill) {
      t_.canvas->Rectangle(lo.x(), hi.y(), hi.x() + 1, lo.y() + 1);
    } else {
      t_.canvas->Polyline({lo, {hi.x(), lo.y()}, hi, {lo.x(), hi.y()}, lo});
    }
    return true;
  }
  const BoundingBox b = CornersBox(p, 4);
  if (!Visible(b)) return false;
  if (DrawAsDot(b)) return true;
  const int32_t closed[10] = {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[0], p[1]};
  return DrawClippedPolygon(closed, 5);
}

bool SymbolDrawer::DrawRectangle(const RectangleView& r, const TransformMatrix& m) {
  const int32_t x1 = r.X1(), y1 = r.Y1(), x2 = r.X2(), y2 = r.Y2();
  int32_t p[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
  Transform(p, 4, m);
  return DrawTransformedBox(p);
}

bool SymbolDrawer::DrawBox(const BoxView& r, const TransformMatrix& m) {
  int32_t p[10];
  BoxToCorners(p, r.Cx(), r.Cy(), r.BoxLength(), r.Width(), r.Angle());
  Transform(p, 4, m);
  const BoundingBox b = CornersBox(p, 4);
  if (!Visible(b)) return false;
  if (DrawAsDot(b)) return true;
  p[8] = p[0], p[9] = p[1];
  return DrawClippedPolygon(p, 5);
}

bool SymbolDrawer::DrawPolygon(const PolygonView& r, const TransformMatrix& m) {
  const int n = r.PointCount();
  if (n < 2) return false;
  const BoundingBox b = BoxThrough(r.StoredBox(), m);
  if (!Visible(b)) return false;
  if (n > 2 && DrawAsDot(b)) return true;
  const int32_t* src = r.Points();
  std::vector<int32_t> p(src, src + 2 * n);
  if (n == 2) {
    Transform(p.data(), 2, m);
    t_.canvas->Line(Px(p[0], p[1]), Px(p[2], p[3]));
    return true;
  }
  if (p[0] != p[2 * n - 2] || p[1] != p[2 * n - 1]) p.insert(p.end(), {p[0], p[1]});
  const int count = static_cast<int>(p.size() / 2);
  Transform(p.data(), count, m);
  return DrawClippedPolygon(p.data(), count);
}

bool SymbolDrawer::DrawCircle(const CircleView& r, const TransformMatrix& m) {
  const int32_t cx = r.Cx(), cy = r.Cy(), radius = r.Radius();
  if (radius <= 0) return false;
  int32_t p[6] = {cx, cy, SaturateToInt32(int64_t{cx} + radius), cy, cx,
                  SaturateToInt32(int64_t{cy} + radius)};
  TransformPoints(p, 3, m);
  const int32_t r1 = dtoi(Distance(p[0], p[1], p[2], p[3]));
  const int32_t r2 = dtoi(Distance(p[0], p[1], p[4], p[5]));
  if (r1 == r2) return DrawDisk(p[0], p[1], r1);
  std::vector<int32_t> outline(2 * kCirclePoints);
  CircleToPolygon(outline.data(), cx, cy, radius, kCirclePoints);
  TransformPoints(outline.data(), kCirclePoints, m);
  return DrawClippedPolygon(outline.data(), kCirclePoints);
}

bool SymbolDrawer::DrawRing(const RingView& r, const TransformMatrix& m) {
  const int32_t cx = r.Cx(), cy = r.Cy();
  const int32_t radius = r.Radius(), width = r.Width();
  int32_t p[8] = {cx, cy, SaturateToInt32(int64_t{cx} + radius), cy,
                  cx, SaturateToInt32(int64_t{cy} + radius), SaturateToInt32(int64_t{cx} + width), cy};
  TransformPoints(p, 4, m);
  const int32_t R = dtoi(Distance(p[0], p[1], p[2], p[3]));
  const int32_t R2 = dtoi(Distance(p[0], p[1], p[4], p[5]));
  const int32_t W = dtoi(Distance(p[0], p[1], p[6], p[7]));
  const int64_t reach = int64_t{R} + W / 2;
  BoxBuilder bb;
  bb.Add(p[0] - reach, p[1] - reach);
  bb.Add(p[0] + reach, p[1] + reach);
  const BoundingBox b = bb.Box();
  if (!Visible(b)) return false;
  if (DrawAsDot(b)) return true;
  if (R == R2) {
    if (R < W / 2) return DrawDisk(p[0], p[1], SaturateToInt32(reach));
    return DrawRingAsWire(p[0], p[1], W, R);
  }
  const int n = 2 * std::clamp(t_.settings->RingNumSegments, 3, 4096) + 2;
  std::vector<int32_t> outline(2 * n);
  RingToPolygon(outline.data(), cx, cy, radius, width, n);
  TransformPoints(outline.data(), n, m);
  return DrawClippedPolygon(outline.data(), n);
}

bool SymbolDrawer::DrawArcWire(const ArcWireView& r, const TransformMatrix& m) {
  std::vector<int32_t> outline =
      ArcWireToPolygon(r.Words(), std::clamp(t_.settings->RingNumSegments, 16, 512));
  const int n = static_cast<int>(outline.size() / 2);
  if (n < 2) return false;
  TransformPoints(outline.data(), n, m);
  outline.insert(outline.end(), {outline[0], outline[1]});
  return DrawClippedPolygon(outline.data(), n + 1);
}

// A disk inside the window goes to the device as an ellipse; one that sticks
// out becomes the polygon of its part inside the window, so that huge disks
// never reach the device.
bool SymbolDrawer::DrawDisk(int32_t cx, int32_t cy, int32_t r) {
  BoxBuilder bb;
  bb.Add(int64_t{cx} - r, int64_t{cy} - r);
  bb.Add(int64_t{cx} + r, int64_t{cy} + r);
  const BoundingBox b = bb.Box();
  if (!Visible(b)) return false;
  if (DrawAsDot(b)) return true;
  const UnitRect& w = t_.window;
  const bool inside = b.xmin >= w.XMin && b.xmax <= w.XMax && b.ymin >= w.YMin && b.ymax <= w.YMax;
  auto ellipse = [&] {
    const QPoint tl = Px(b.xmin, b.ymax), br = Px(b.xmax, b.ymin);
    if (!t_.settings->Fill) {
      const QBrush keep = t_.canvas->Brush();
      t_.canvas->SetBrush(Qt::NoBrush);
      t_.canvas->Ellipse(tl.x(), tl.y(), br.x() + 1, br.y() + 1);
      t_.canvas->SetBrush(keep);
    } else {
      t_.canvas->Ellipse(tl.x(), tl.y(), br.x() + 1, br.y() + 1);
    }
    return true;
  };
  if (inside) return ellipse();
  if (WindowCornersInDisk(cx, cy, r, w) == 15) {
    if (!t_.settings->Fill) return false;  // the window lies inside: no edge to show
    const QPoint tl = Px(w.XMin, w.YMax), br = Px(w.XMax, w.YMin);
    t_.canvas->Rectangle(tl.x(), tl.y(), br.x() + 1, br.y() + 1);
    return true;
  }
  const std::vector<int32_t> part = DiskPartInWindow(cx, cy, r, w);
  if (!part.empty()) return DrawClippedPolygon(part.data(), static_cast<int>(part.size() / 2));
  // The circle crosses no window edge: it lies wholly inside or wholly outside.
  const bool centreInside = cx >= w.XMin && cx <= w.XMax && cy >= w.YMin && cy <= w.YMax;
  return centreInside ? ellipse() : false;
}

}  // namespace lom
