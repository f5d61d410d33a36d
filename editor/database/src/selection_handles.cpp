// Edit handles of the current object: the points the node edit mode drags.
#include <algorithm>
#include <cmath>

#include "database/geometry.h"
#include "database/symbol.h"
#include "database/units.h"

namespace lom {
namespace {

constexpr int kBoxHandles = 9;

// The number of handles a record's kind has.
int HandlesOf(const ObjectRecord* r) {
  switch (RecordType(r)) {
    case ObjectType::Rectangle:
    case ObjectType::Box: return kBoxHandles;
    case ObjectType::Polygon: return std::max(PolygonPointCount(r), 0);
    case ObjectType::Wire: return std::max(WirePointCount(r), 0);
    case ObjectType::Circle:
    case ObjectType::Measurement: return 2;
    case ObjectType::Ring: return 4;
    case ObjectType::ArcWire: return 7;
    case ObjectType::Array: return 3;
    default: return 0;
  }
}

int32_t Mid(int32_t a, int32_t b) { return dtoi((static_cast<double>(a) + b) / 2); }

void Put(int32_t* h, int i, int64_t x, int64_t y) {
  h[2 * i] = SaturateToInt32(x);
  h[2 * i + 1] = SaturateToInt32(y);
}

// Handle 0 the centre, 1-4 the corners, 5-8 the midpoints of the sides 1-2,
// 2-3, 3-4 and 4-1.
void PlaceQuad(int32_t* h, int32_t cx, int32_t cy, const int32_t* corners) {
  Put(h, 0, cx, cy);
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    Put(h, 1 + i, corners[2 * i], corners[2 * i + 1]);
    Put(h, 5 + i, Mid(corners[2 * i], corners[2 * j]), Mid(corners[2 * i + 1], corners[2 * j + 1]));
  }
}

void PlaceRectangle(int32_t* h, const ObjectRecord* r) {
  const int32_t x1 = Int(r, 1), y1 = Int(r, 2), x2 = Int(r, 3), y2 = Int(r, 4);
  const int32_t corners[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
  PlaceQuad(h, Mid(x1, x2), Mid(y1, y2), corners);
}

void PlaceBox(int32_t* h, const ObjectRecord* r) {
  int32_t corners[8];
  BoxToCorners(corners, Int(r, kBoxCx), Int(r, kBoxCy), Int(r, kBoxLength), Int(r, kBoxWidth),
               Int(r, kBoxAngle));
  PlaceQuad(h, Int(r, kBoxCx), Int(r, kBoxCy), corners);
}

// Inner and outer edge of an arc wire's end: the centre plus (r -/+ w/2) in
// the direction of the end point, r its distance from the centre.
void PlaceArcEdges(int32_t* h, int first, int32_t cx, int32_t cy, int32_t x, int32_t y, double w) {
  const double dx = static_cast<double>(x) - cx, dy = static_cast<double>(y) - cy;
  const double r = std::hypot(dx, dy);
  const double ux = r > 0 ? dx / r : 0, uy = r > 0 ? dy / r : 0;
  Put(h, first, dtoi(cx + (r - w / 2) * ux), dtoi(cy + (r - w / 2) * uy));
  Put(h, first + 1, dtoi(cx + (r + w / 2) * ux), dtoi(cy + (r + w / 2) * uy));
}

void PlaceArcWire(int32_t* h, const ObjectRecord* r) {
  const int32_t cx = Int(r, kArcCentreX), cy = Int(r, kArcCentreY);
  const double w = WidthOf(r[kArcWidth]);
  Put(h, 0, cx, cy);
  Put(h, 1, Int(r, kArcStartX), Int(r, kArcStartY));
  Put(h, 2, Int(r, kArcStopX), Int(r, kArcStopY));
  PlaceArcEdges(h, 3, cx, cy, Int(r, kArcStartX), Int(r, kArcStartY), w);
  PlaceArcEdges(h, 5, cx, cy, Int(r, kArcStopX), Int(r, kArcStopY), w);
}

void PlaceRing(int32_t* h, const ObjectRecord* r) {
  const int64_t x = Int(r, kRingCx), y = Int(r, kRingCy), radius = Int(r, kRingRadius);
  const int64_t half = dtoi(Int(r, kRingWidth) / 2.0);
  Put(h, 0, x, y);
  Put(h, 1, x, y + radius);
  Put(h, 2, x, y + radius + half);
  Put(h, 3, x, y + radius - half);
}

void PlaceAll(int32_t* h, const ObjectRecord* r) {
  switch (RecordType(r)) {
    case ObjectType::Rectangle: PlaceRectangle(h, r); break;
    case ObjectType::Box: PlaceBox(h, r); break;
    case ObjectType::Polygon: std::copy_n(PolygonPoints(r), 2 * PolygonPointCount(r), h); break;
    case ObjectType::Wire: std::copy_n(WirePoints(r), 2 * WirePointCount(r), h); break;
    case ObjectType::Circle:
      Put(h, 0, Int(r, kCircleCx), Int(r, kCircleCy));
      Put(h, 1, Int(r, kCircleCx), static_cast<int64_t>(Int(r, kCircleCy)) + Int(r, kCircleRadius));
      break;
    case ObjectType::Ring: PlaceRing(h, r); break;
    case ObjectType::ArcWire: PlaceArcWire(h, r); break;
    case ObjectType::Measurement: std::copy_n(&Int(r, kMeasureX1), 4, h); break;
    case ObjectType::Array: std::copy_n(&Int(r, kArrayOriginX), 6, h); break;
    default: break;
  }
}

}  // namespace

void SymbolDescription::FreeHandles() {
  handles_ = {};
  selectedHandles_ = {};
}

void SymbolDescription::MakeHandles() {
  FreeHandles();
  const ObjectRecord* current = CurrentObject();
  const int count = current ? HandlesOf(current) : 0;
  if (count <= 0) return;
  handles_.assign(2 * static_cast<size_t>(count), 0);
  selectedHandles_.reserve(static_cast<size_t>(count));
  PlaceHandles(current);
}

void SymbolDescription::PlaceHandles(const ObjectRecord* r) {
  if (!r || HandleCount() == 0 || HandlesOf(r) != HandleCount()) return;
  PlaceAll(handles_.data(), r);
}

bool SymbolDescription::IsHandleSelected(int index) const {
  return std::find(selectedHandles_.begin(), selectedHandles_.end(), index) !=
         selectedHandles_.end();
}

}  // namespace lom
