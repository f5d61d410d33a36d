// Closed shapes turned into polygon records in place: the scale that cannot
// keep a box, circle, ring, arc wire or wide wire as it is converts it first.
#include <algorithm>
#include <cstdlib>

#include "database/convert.h"
#include "database/geometry.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "record_convert.h"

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

bool PolygonWords(uint32_t header, const std::vector<int32_t>& p, std::vector<uint32_t>& out) {
  const int n = static_cast<int>(p.size() / 2);
  if (n < 3 || n > kMaxPolygonPoints) return false;
  const uint32_t length = static_cast<uint32_t>(PolygonRecordWords(n));
  out.assign(length, 0);
  out[0] = RetypedHeader(header, ObjectType::Polygon, length);
  for (int i = 0; i < 2 * n; ++i)
    out[kPolygonPoints + i] = static_cast<uint32_t>(ClampCoordinate(p[i]));
  UpdatePolygonBounds(out.data());
  return true;
}

bool PolygonWordsOf(const ObjectRecord* r, std::vector<uint32_t>& out) {
  return PolygonWords(r[0], OutlineOf(r), out);
}

void RectangleToBoxWords(const ObjectRecord* r, std::vector<uint32_t>& out) {
  const int64_t x1 = Int(r, 1), y1 = Int(r, 2), x2 = Int(r, 3), y2 = Int(r, 4);
  out.assign(kBoxWords, 0);
  out[0] = RetypedHeader(r[0], ObjectType::Box, kBoxWords);
  Int(out.data(), kBoxCx) = dtoi((x1 + x2) * 0.5);
  Int(out.data(), kBoxCy) = dtoi((y1 + y2) * 0.5);
  Int(out.data(), kBoxLength) = ClampCoordinate(std::llabs(x1 - x2));
  Int(out.data(), kBoxWidth) = ClampCoordinate(std::llabs(y1 - y2));
}

// The record takes the new words in place (resized when their length differs).
ObjectRecord* SymbolDescription::RewriteInPlace(ObjectRecord* r,
                                                const std::vector<uint32_t>& words) {
  const uint32_t index = IndexOf(r);
  if (RecordLength(r) != words.size() && !ResizeObject(r, static_cast<int64_t>(words.size())))
    return words_ + index;
  std::copy(words.begin(), words.end(), words_ + index);
  return words_ + index;
}

ObjectRecord* SymbolDescription::ConvertToPolygon(ObjectRecord* r) {
  std::vector<uint32_t> words;
  return PolygonWordsOf(r, words) ? RewriteInPlace(r, words) : r;
}

}  // namespace lom
