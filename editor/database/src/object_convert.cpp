// Closed shapes turned into polygon records in place: the scale that cannot
// keep a box, circle, ring, arc wire or wide wire as it is converts it first.
#include <algorithm>

#include "database/convert.h"
#include "database/geometry.h"
#include "database/settings.h"
#include "database/symbol.h"

namespace lom {
namespace {

WireOutliner& Outliner() {
  static WireOutliner outliner;
  return outliner;
}

// The outline of a shape record as (x, y) pairs; empty when it has none.
std::vector<int32_t> OutlineOf(const ObjectRecord* r) {
  std::vector<int32_t> p;
  switch (RecordType(r)) {
    case ObjectType::Rectangle:
      p = {Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 2), Int(r, 3), Int(r, 4), Int(r, 1), Int(r, 4)};
      break;
    case ObjectType::Box:
      p.resize(8);
      BoxToCorners(p.data(), Int(r, kBoxCx), Int(r, kBoxCy), Int(r, kBoxLength), Int(r, kBoxWidth),
                   Int(r, kBoxAngle));
      break;
    case ObjectType::Wire:
      if (WidthOf(r[kWireWidth]) != 0 && Outliner() && !Outliner()(r, p)) p.clear();
      break;
    case ObjectType::Circle: {
      const int n = std::clamp(DbSettings().circleNumSegments, 3, 4096);
      p.resize(2 * static_cast<size_t>(n));
      CircleToPolygon(p.data(), Int(r, kCircleCx), Int(r, kCircleCy), Int(r, kCircleRadius), n);
      break;
    }
    case ObjectType::Ring: {
      const int n = 2 * (std::clamp(DbSettings().ringNumSegments, 16, 512) + 1);
      p.resize(2 * static_cast<size_t>(n));
      RingToPolygon(p.data(), Int(r, kRingCx), Int(r, kRingCy), Int(r, kRingRadius),
                    Int(r, kRingWidth), n);
      break;
    }
    case ObjectType::ArcWire:
      p = ArcWireToPolygon(r, std::clamp(DbSettings().ringNumSegments, 16, 512));
      break;
    default:
      break;
  }
  return p;
}

}  // namespace

WireOutliner SetWireOutliner(WireOutliner outliner) {
  WireOutliner previous = std::move(Outliner());
  Outliner() = std::move(outliner);
  return previous;
}

const WireOutliner& CurrentWireOutliner() { return Outliner(); }

ObjectRecord* SymbolDescription::ConvertToPolygon(ObjectRecord* r) {
  const std::vector<int32_t> p = OutlineOf(r);
  const int n = static_cast<int>(p.size() / 2);
  if (n < 3 || n > kMaxPolygonPoints) return r;
  const uint32_t index = IndexOf(r);
  if (!ResizeObject(r, PolygonRecordWords(n))) return words_ + index;
  r = words_ + index;
  SetRecordType(r, ObjectType::Polygon);
  for (int i = 0; i < 2 * n; ++i) PolygonPoints(r)[i] = ClampCoordinate(p[i]);
  UpdatePolygonBounds(r);
  return r;
}

}  // namespace lom
