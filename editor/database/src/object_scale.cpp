// Scaling single records about a centre, mirrors included (a factor of -1).
// A coordinate v becomes round(c + (v - c) * s), a length round(|length * s|).
// The scale is uniform when |sx| = |sy| and mirrors when sx != sy. Shapes that
// a non-uniform scale cannot keep (boxes, circles, rings, arc wires, wide
// wires) become polygons first.
#include <algorithm>
#include <cmath>
#include <utility>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "record_convert.h"

namespace lom {
namespace {

struct Scale {
  double cx, cy, sx, sy;

  int32_t X(int32_t v) const { return ClampCoordinate(dtoi(cx + (v - cx) * sx)); }
  int32_t Y(int32_t v) const { return ClampCoordinate(dtoi(cy + (v - cy) * sy)); }
  bool Uniform() const { return std::fabs(sx) == std::fabs(sy); }
  bool Mirrors() const { return sx != sy; }
  void Point(ObjectRecord* r, int word) const {
    Int(r, word) = X(Int(r, word));
    Int(r, word + 1) = Y(Int(r, word + 1));
  }
  void Points(int32_t* p, int n) const {
    for (int i = 0; i < n; ++i) p[2 * i] = X(p[2 * i]), p[2 * i + 1] = Y(p[2 * i + 1]);
  }
  // Words 1-4 as a box: both corners scaled, then put back in order.
  void OrderedBox(ObjectRecord* r) const {
    Point(r, 1);
    Point(r, 3);
    if (Int(r, 1) > Int(r, 3)) std::swap(Int(r, 1), Int(r, 3));
    if (Int(r, 2) > Int(r, 4)) std::swap(Int(r, 2), Int(r, 4));
  }
  void Matrix(ObjectRecord* r, int word) const {
    TransformMatrix m = ReadMatrix(r, word);
    ScaleMatrix(m, cx, cy, sx, sy);
    WriteMatrix(r, word, m);
  }
  // A width word scaled by the mean factor, its style bits kept.
  uint32_t Width(uint32_t word) const {
    const double w = WidthOf(word) * (std::fabs(sx) + std::fabs(sy)) * 0.5;
    const int64_t scaled = std::min<int64_t>(dtoi(w), kWidthMask);
    return (word & ~kWidthMask) | static_cast<uint32_t>(scaled);
  }
};

int32_t Length(int32_t v, double s) { return ClampCoordinate(dtoi(std::fabs(v * s))); }

// A mirrored box turns the other way; its angle is kept in -89999..90000
// (a box looks the same after half a turn).
int32_t MirroredAngle(int32_t angle) {
  int64_t a = -static_cast<int64_t>(angle) % 180000;
  if (a < 0) a += 180000;
  return static_cast<int32_t>(a > 90000 ? a - 180000 : a);
}

void ScalePolygon(ObjectRecord* r, const Scale& s) {
  s.Points(PolygonPoints(r), PolygonPointCount(r));
  UpdatePolygonBounds(r);
}

void ScaleWire(ObjectRecord* r, const Scale& s) {
  s.Points(WirePoints(r), WirePointCount(r));
  UpdateWireBounds(r);
  r[kWireWidth] = s.Width(r[kWireWidth]);
}

// Start, centre and stop; a mirror swaps start and stop so that the arc keeps
// its side of the chord.
void ScaleArc(ObjectRecord* r, const Scale& s) {
  s.Points(&Int(r, kArcStartX), 3);
  if (s.Mirrors()) {
    std::swap(Int(r, kArcStartX), Int(r, kArcStopX));
    std::swap(Int(r, kArcStartY), Int(r, kArcStopY));
  }
  r[kArcWidth] = s.Width(r[kArcWidth]);
}

void ScaleRound(ObjectRecord* r, const Scale& s) {
  s.Point(r, 1);
  Int(r, 3) = Length(Int(r, 3), s.sx);
  if (RecordType(r) == ObjectType::Ring) Int(r, kRingWidth) = Length(Int(r, kRingWidth), s.sx);
}

}  // namespace

bool ScaleNeedsPolygon(const ObjectRecord* r) {
  switch (RecordType(r)) {
    case ObjectType::Box:
    case ObjectType::Circle:
    case ObjectType::Ring:
    case ObjectType::ArcWire:
      return true;
    case ObjectType::Wire:
      return WidthOf(r[kWireWidth]) != 0;
    default:
      return false;
  }
}

ObjectRecord* SymbolDescription::ScaleObject(ObjectRecord* r, double cx, double cy, double sx,
                                             double sy) {
  undo_->AddModify(IndexOf(r), r);
  r = ScaleWords(r, cx, cy, sx, sy);
  if (IsOwner(r)) r = ScaleMembers(r, Int(r, kOwnerMembers), cx, cy, sx, sy);
  return r;
}

ObjectRecord* SymbolDescription::ScaleMembers(ObjectRecord* owner, int32_t count, double cx,
                                              double cy, double sx, double sy) {
  const uint32_t index = IndexOf(owner);
  uint32_t at = index + RecordLength(owner);
  for (int32_t k = 0; k < count && !IsEndOfBuffer(words_ + at) && IsMember(words_ + at); ++k) {
    ObjectRecord* m = ScaleObject(words_ + at, cx, cy, sx, sy);
    at = IndexOf(m) + RecordLength(m);
  }
  return words_ + index;
}

// The words of one record (not its members); the record's new address.
ObjectRecord* SymbolDescription::ScaleWords(ObjectRecord* r, double cx, double cy, double sx,
                                            double sy) {
  const Scale s{cx, cy, sx, sy};
  if (!s.Uniform() && ScaleNeedsPolygon(r)) {
    r = ConvertToPolygon(r);
    if (RecordType(r) == ObjectType::Polygon) {
      ScalePolygon(r, s);
      return r;
    }
  }
  switch (RecordType(r)) {
    case ObjectType::Rectangle:
      s.OrderedBox(r);
      break;
    case ObjectType::Box:
      s.Point(r, kBoxCx);
      Int(r, kBoxLength) = Length(Int(r, kBoxLength), sx);
      Int(r, kBoxWidth) = Length(Int(r, kBoxWidth), sy);
      if (s.Mirrors()) Int(r, kBoxAngle) = MirroredAngle(Int(r, kBoxAngle));
      break;
    case ObjectType::Polygon:
      ScalePolygon(r, s);
      break;
    case ObjectType::Wire:
      ScaleWire(r, s);
      break;
    case ObjectType::Circle:
    case ObjectType::Ring:
      ScaleRound(r, s);
      break;
    case ObjectType::ArcWire:
      ScaleArc(r, s);
      break;
    case ObjectType::Text:
      s.Point(r, kTextX), s.Matrix(r, kTextMatrix);
      break;
    case ObjectType::Measurement:
      s.Point(r, kMeasureX1), s.Point(r, kMeasureX2);
      break;
    case ObjectType::Node:
    case ObjectType::Group:
      s.Point(r, 1);
      break;
    case ObjectType::Reference:
      s.OrderedBox(r), s.Matrix(r, kRefMatrix);
      break;
    case ObjectType::Array:
      ScaleArray(r, cx, cy, sx, sy);
      break;
    case ObjectType::CScript:
    case ObjectType::MatlabScript:
    case ObjectType::TrellisScript:
    case ObjectType::LuaScript:
      s.Point(r, kScriptX), s.Matrix(r, kScriptMatrix);
      break;
    default:
      break;
  }
  return r;
}

// Element positions follow the scale; a uniform one also scales the
// magnification. A non-uniform scale cannot be expressed for elements turned
// by other than quarter turns, and then leaves the array alone. Mirrors flip
// the magnification's sign and turn the rotation to match.
void SymbolDescription::ScaleArray(ObjectRecord* r, double cx, double cy, double sx, double sy) {
  const Scale s{cx, cy, sx, sy};
  double rotation = ReadDouble(r, kArrayRotation);
  if (!s.Uniform() && std::fmod(rotation, 90.0) != 0) return;
  s.OrderedBox(r);
  s.Points(&Int(r, kArrayOriginX), 3);
  double magnification = ReadDouble(r, kArrayMagnification);
  if (s.Uniform()) magnification *= std::fabs(sx);
  if (sy >= 0 && sx < 0) {
    magnification = -magnification;
    rotation = 180 - rotation;
  } else if (sy < 0 && sx >= 0) {
    magnification = -magnification;
    rotation = -rotation;
  } else if (sx < 0 && sy < 0) {
    rotation += 180;
  }
  rotation = std::remainder(rotation, 360.0);
  WriteDouble(r, kArrayMagnification, magnification);
  WriteDouble(r, kArrayRotation, rotation);
}

}  // namespace lom
