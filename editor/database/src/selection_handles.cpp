// Edit handles of the current object: the points the node edit mode drags.
#include <algorithm>
#include <cmath>

#include "database/geometry.h"
#include "database/record_views.h"
#include "database/symbol.h"
#include "database/units.h"

namespace lom {
namespace {

// Computes the draggable points of the current object and keeps them in handles_ as x, y pairs.
// MakeHandles clears the old state, takes the count from HandlesOf, sizes the array and has
// PlaceHandles fill it through PlaceAll. The kind lists in HandlesOf and PlaceAll must agree,
// since placing more points than were counted would write past the array. selectedHandles_ holds
// handle indices, so it is emptied together with the points.
constexpr int kBoxHandles = 9;

// The number of handles a record's kind has.
int HandlesOf(const ObjectRecord* r) {
  return VisitRecord(r, Overloaded{[](const RectangleView&) { return kBoxHandles; },
                                   [](const BoxView&) { return kBoxHandles; },
                                   [](const PolygonView& v) { return std::max(v.PointCount(), 0); },
                                   [](const WireView& v) { return std::max(v.PointCount(), 0); },
                                   [](const CircleView&) { return 2; },
                                   [](const MeasurementView&) { return 2; },
                                   [](const RingView&) { return 4; },
                                   [](const ArcWireView&) { return 7; },
                                   [](const ArrayView&) { return 3; },
                                   [](const auto&) { return 0; }});
}

// The sum is made in double, so two coordinates of 2000000000 give 2000000000 instead of
// overflowing 32 bits.
int32_t Mid(int32_t a, int32_t b) { return dtoi((static_cast<double>(a) + b) / 2); }

// Takes 64-bit values so that callers can add a radius to a coordinate first and have the result
// saturated here.
void Put(int32_t* h, int i, int64_t x, int64_t y) {
  h[2 * i] = SaturateToInt32(x);
  h[2 * i + 1] = SaturateToInt32(y);
}

// Handle 0 the centre, 1-4 the corners, 5-8 the midpoints of the sides 1-2,
// 2-3, 3-4 and 4-1.
void PlaceQuad(int32_t* h, int32_t cx, int32_t cy, const int32_t* corners) {
  Put(h, 0, cx, cy);
  for (int i = 0; i < 4; ++i) {
    // Wraps round at the last side: i = 3 gives j = 0, so handle 8 lies between corners 4 and 1.
    const int j = (i + 1) % 4;
    Put(h, 1 + i, corners[2 * i], corners[2 * i + 1]);
    Put(h, 5 + i, Mid(corners[2 * i], corners[2 * j]), Mid(corners[2 * i + 1], corners[2 * j + 1]));
  }
}

void PlaceRectangle(int32_t* h, const RectangleView& v) {
  const int32_t x1 = v.X1(), y1 = v.Y1(), x2 = v.X2(), y2 = v.Y2();
  // The corners go round the outline, because PlaceQuad takes neighbours in this list as the ends
  // of a side.
  const int32_t corners[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
  PlaceQuad(h, Mid(x1, x2), Mid(y1, y2), corners);
}

void PlaceBox(int32_t* h, const BoxView& v) {
  int32_t corners[8];
  BoxToCorners(corners, v.Cx(), v.Cy(), v.BoxLength(), v.Width(), v.Angle());
  PlaceQuad(h, v.Cx(), v.Cy(), corners);
}

// Inner and outer edge of an arc wire's end: the centre plus (r -/+ w/2) in
// the direction of the end point, r its distance from the centre.
void PlaceArcEdges(int32_t* h, int first, int32_t cx, int32_t cy, int32_t x, int32_t y, double w) {
  const double dx = static_cast<double>(x) - cx, dy = static_cast<double>(y) - cy;
  const double r = std::hypot(dx, dy);
  // An end point that lies on the centre has no direction; the zero vector avoids a division by
  // zero and puts both edge handles on the centre.
  const double ux = r > 0 ? dx / r : 0, uy = r > 0 ? dy / r : 0;
  // With the centre at (0,0), the end at (100,0) and w = 20, the inner handle is (90,0) and the
  // outer one (110,0).
  Put(h, first, dtoi(cx + (r - w / 2) * ux), dtoi(cy + (r - w / 2) * uy));
  Put(h, first + 1, dtoi(cx + (r + w / 2) * ux), dtoi(cy + (r + w / 2) * uy));
}

void PlaceArcWire(int32_t* h, const ArcWireView& v) {
  const int32_t cx = v.CentreX(), cy = v.CentreY();
  const double w = v.Width();
  Put(h, 0, cx, cy);
  Put(h, 1, v.StartX(), v.StartY());
  Put(h, 2, v.StopX(), v.StopY());
  // Each call fills two handles, 3 and 4 for the start and 5 and 6 for the stop, which makes up
  // the seven of HandlesOf.
  PlaceArcEdges(h, 3, cx, cy, v.StartX(), v.StartY(), w);
  PlaceArcEdges(h, 5, cx, cy, v.StopX(), v.StopY(), w);
}

void PlaceRing(int32_t* h, const RingView& v) {
  const int64_t x = v.Cx(), y = v.Cy(), radius = v.Radius();
  // Half the width is rounded once and used for both edges: radius 100 and width 20 put the
  // handles 100, 110 and 90 above the centre's y.
  const int64_t half = dtoi(v.Width() / 2.0);
  Put(h, 0, x, y);
  Put(h, 1, x, y + radius);
  Put(h, 2, x, y + radius + half);
  Put(h, 3, x, y + radius - half);
}

void PlaceAll(int32_t* h, const ObjectRecord* r) {
  VisitRecord(r, Overloaded{
      [&](const RectangleView& v) { PlaceRectangle(h, v); },
      [&](const BoxView& v) { PlaceBox(h, v); },
      [&](const PolygonView& v) { std::copy_n(v.Points(), 2 * v.PointCount(), h); },
      [&](const WireView& v) { std::copy_n(v.Points(), 2 * v.PointCount(), h); },
      [&](const CircleView& v) {
        Put(h, 0, v.Cx(), v.Cy());
        Put(h, 1, v.Cx(), static_cast<int64_t>(v.Cy()) + v.Radius());
      },
      [&](const RingView& v) { PlaceRing(h, v); },
      [&](const ArcWireView& v) { PlaceArcWire(h, v); },
      [&](const MeasurementView& v) {
        Put(h, 0, v.X1(), v.Y1());
        Put(h, 1, v.X2(), v.Y2());
      },
      [&](const ArrayView& v) { std::copy_n(v.Points(), 6, h); },
      [](const auto&) {}});
}

}  // namespace

void SymbolSelection::FreeHandles() {
  handles_ = {};
  selectedHandles_ = {};
}

void SymbolSelection::MakeHandles() {
  FreeHandles();
  const ObjectRecord* current = CurrentObject();
  const int count = current ? HandlesOf(current) : 0;
  if (count <= 0) return;
  handles_.assign(2 * static_cast<size_t>(count), 0);
  selectedHandles_.reserve(static_cast<size_t>(count));
  PlaceHandles(current);
}

void SymbolSelection::PlaceHandles(const ObjectRecord* r) {
  // Only a record with as many handles as the array was made for is placed, so a polygon that
  // gained a point needs MakeHandles. The selected handles are kept here.
  if (!r || HandleCount() == 0 || HandlesOf(r) != HandleCount()) return;
  PlaceAll(handles_.data(), r);
}

bool SymbolSelection::IsHandleSelected(int index) const {
  return std::find(selectedHandles_.begin(), selectedHandles_.end(), index) !=
         selectedHandles_.end();
}

}  // namespace lom
