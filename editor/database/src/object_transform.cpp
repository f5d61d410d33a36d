// Moving and rotating single records, and changing their layer. Each
// function records the record's old words before it changes them; an owner
// that is not itself a member takes its member records along (a member owner
// leaves them to its own owner's walk).
#include <cmath>
#include <numbers>
#include <utility>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "record_convert.h"

namespace lom {
namespace {

int32_t Moved(int32_t v, int64_t d) { return ClampCoordinate(static_cast<int64_t>(v) + d); }

void MovePoint(ObjectRecord* r, int word, int64_t dx, int64_t dy) {
  Int(r, word) = Moved(Int(r, word), dx);
  Int(r, word + 1) = Moved(Int(r, word + 1), dy);
}

void MovePoints(int32_t* p, int n, int64_t dx, int64_t dy) {
  for (int i = 0; i < n; ++i) {
    p[2 * i] = Moved(p[2 * i], dx);
    p[2 * i + 1] = Moved(p[2 * i + 1], dy);
  }
}

void MoveMatrix(ObjectRecord* r, int word, int64_t dx, int64_t dy) {
  TransformMatrix m = ReadMatrix(r, word);
  m.tx += static_cast<double>(dx);
  m.ty += static_cast<double>(dy);
  WriteMatrix(r, word, m);
}

void OffsetWords(ObjectRecord* r, int64_t dx, int64_t dy) {
  switch (RecordType(r)) {
    case ObjectType::Rectangle:
    case ObjectType::Measurement:
      MovePoint(r, 1, dx, dy), MovePoint(r, 3, dx, dy);
      break;
    case ObjectType::Box:
    case ObjectType::Circle:
    case ObjectType::Ring:
    case ObjectType::Node:
    case ObjectType::Group:
      MovePoint(r, 1, dx, dy);
      break;
    case ObjectType::Polygon:
      MovePoint(r, 1, dx, dy), MovePoint(r, 3, dx, dy);
      MovePoints(PolygonPoints(r), PolygonPointCount(r), dx, dy);
      break;
    case ObjectType::Wire:
      MovePoint(r, 1, dx, dy), MovePoint(r, 3, dx, dy);
      MovePoints(WirePoints(r), WirePointCount(r), dx, dy);
      break;
    case ObjectType::ArcWire:
      MovePoints(&Int(r, kArcStartX), 3, dx, dy);
      break;
    case ObjectType::Text:
      MovePoint(r, 1, dx, dy), MoveMatrix(r, kTextMatrix, dx, dy);
      break;
    case ObjectType::Reference:
      MovePoint(r, 1, dx, dy), MovePoint(r, 3, dx, dy), MoveMatrix(r, kRefMatrix, dx, dy);
      break;
    case ObjectType::Array:
      MovePoint(r, 1, dx, dy), MovePoint(r, 3, dx, dy);
      MovePoints(&Int(r, kArrayOriginX), 3, dx, dy);
      break;
    case ObjectType::CScript:
    case ObjectType::MatlabScript:
    case ObjectType::TrellisScript:
    case ObjectType::LuaScript:
      MovePoint(r, 1, dx, dy), MoveMatrix(r, kScriptMatrix, dx, dy);
      break;
    default:
      break;
  }
}

// Box and node angles stay in -180000..180000: one correction step.
int32_t TurnedAngle(int32_t angle, double degrees) {
  int64_t a = static_cast<int64_t>(angle) + dtoi(degrees * 1000);
  if (a > 180000) a -= 360000;
  if (a < -180000) a += 360000;
  return SaturateToInt32(a);
}

}  // namespace

bool IsQuarterTurn(double angle) { return std::fmod(angle, 90.0) == 0; }

void SymbolDescription::RotatePoint(int32_t& x, int32_t& y, double cx, double cy, double angle) {
  const double dx = x - cx, dy = y - cy;
  double nx, ny;
  if (IsQuarterTurn(angle)) {
    double s, c;
    SinCosDegrees(angle, s, c);
    nx = dx * c - dy * s;
    ny = dx * s + dy * c;
  } else if (dx == 0 && dy == 0) {
    nx = ny = 0;
  } else {
    const double r = std::hypot(dx, dy);
    const double t = std::atan2(dy, dx) + angle * std::numbers::pi / 180.0;
    nx = dtoi(r * std::cos(t));
    ny = dtoi(r * std::sin(t));
  }
  x = ClampCoordinate(dtoi(cx + nx));
  y = ClampCoordinate(dtoi(cy + ny));
}

ObjectRecord* SymbolDescription::OffsetObject(ObjectRecord* r, int32_t dx, int32_t dy) {
  const uint32_t index = IndexOf(r);
  undo_->AddModify(index, r);
  OffsetWords(r, dx, dy);
  if (IsOwner(r)) OffsetMembers(r, Int(r, kOwnerMembers), dx, dy);
  return words_ + index;
}

ObjectRecord* SymbolDescription::OffsetMembers(ObjectRecord* owner, int32_t count, int32_t dx,
                                               int32_t dy) {
  ObjectRecord* m = owner + RecordLength(owner);
  for (int32_t k = 0; k < count && !IsEndOfBuffer(m) && IsMember(m); ++k)
    m = OffsetObject(m, dx, dy) + RecordLength(m);
  return owner;
}

ObjectRecord* SymbolDescription::RotateMembers(ObjectRecord* owner, int32_t count, double cx,
                                               double cy, double angle) {
  const uint32_t index = IndexOf(owner);
  uint32_t at = index + RecordLength(owner);
  for (int32_t k = 0; k < count && !IsEndOfBuffer(words_ + at) && IsMember(words_ + at); ++k) {
    ObjectRecord* m = RotateObject(words_ + at, cx, cy, angle);
    at = IndexOf(m) + RecordLength(m);
  }
  return words_ + index;
}

// A rectangle turned by other than quarter turns becomes a box. Quarter turns
// keep it a rectangle, with its corners turned exactly and put back in order:
// a box cannot hold the half-unit centre of an odd-sized rectangle, so the
// conversion would move such a rectangle by a unit.
ObjectRecord* SymbolDescription::RotateObject(ObjectRecord* r, double cx, double cy, double angle) {
  undo_->AddModify(IndexOf(r), r);
  if (RecordType(r) == ObjectType::Rectangle && IsQuarterTurn(angle)) {
    RotatePoint(Int(r, 1), Int(r, 2), cx, cy, angle);
    RotatePoint(Int(r, 3), Int(r, 4), cx, cy, angle);
    if (Int(r, 1) > Int(r, 3)) std::swap(Int(r, 1), Int(r, 3));
    if (Int(r, 2) > Int(r, 4)) std::swap(Int(r, 2), Int(r, 4));
    return r;
  }
  if (RecordType(r) == ObjectType::Rectangle) {
    std::vector<uint32_t> box;
    RectangleToBoxWords(r, box);
    r = RewriteInPlace(r, box);
    if (RecordType(r) != ObjectType::Box) return r;
  }
  TransformWords(r, cx, cy, angle);
  if (IsOwner(r)) r = RotateMembers(r, Int(r, kOwnerMembers), cx, cy, angle);
  return r;
}

// The rotation of every point word of a record (not of its members).
void SymbolDescription::TransformWords(ObjectRecord* r, double cx, double cy, double angle) {
  auto turn = [&](int word) { RotatePoint(Int(r, word), Int(r, word + 1), cx, cy, angle); };
  auto turnMatrix = [&](int word) {
    TransformMatrix m = ReadMatrix(r, word);
    RotateMatrix(m, cx, cy, angle);
    WriteMatrix(r, word, m);
  };
  switch (RecordType(r)) {
    case ObjectType::Box:
      turn(kBoxCx);
      Int(r, kBoxAngle) = TurnedAngle(Int(r, kBoxAngle), angle);
      break;
    case ObjectType::Node:
      turn(kNodeX);
      Int(r, kNodeAngle) = TurnedAngle(Int(r, kNodeAngle), angle);
      break;
    case ObjectType::Polygon:
      for (int i = 0; i < PolygonPointCount(r); ++i) turn(kPolygonPoints + 2 * i);
      UpdatePolygonBounds(r);
      break;
    case ObjectType::Wire:
      for (int i = 0; i < WirePointCount(r); ++i) turn(kWirePoints + 2 * i);
      UpdateWireBounds(r);
      break;
    case ObjectType::Circle:
    case ObjectType::Ring:
    case ObjectType::Group:
      turn(1);
      break;
    case ObjectType::ArcWire:
      turn(kArcStartX), turn(kArcCentreX), turn(kArcStopX);
      break;
    case ObjectType::Measurement:
      turn(kMeasureX1), turn(kMeasureX2);
      break;
    case ObjectType::Text:
      turn(kTextX), turnMatrix(kTextMatrix);
      break;
    case ObjectType::Reference: {
      turnMatrix(kRefMatrix);
      const SymbolDescription* placed =
          layout_ ? layout_->FindSymbolByNumber(Int(r, kRefSymbol)) : nullptr;
      if (placed) placed->UpdateReferenceBounds(r);
      break;
    }
    case ObjectType::Array:
      turn(kArrayOriginX), turn(kArrayColumnEndX), turn(kArrayRowEndX);
      WriteDouble(r, kArrayRotation, ReadDouble(r, kArrayRotation) + angle);
      break;
    case ObjectType::CScript:
    case ObjectType::MatlabScript:
    case ObjectType::TrellisScript:
    case ObjectType::LuaScript:
      turn(kScriptX), turnMatrix(kScriptMatrix);
      break;
    default:
      break;
  }
}

// Shapes and texts take the layer; the members of a text, group or script
// object follow the same rule (a member owner leaves them to its owner).
ObjectRecord* SymbolDescription::ChangeLayer(ObjectRecord* r, int layer) {
  const ObjectType t = RecordType(r);
  if (t >= ObjectType::Rectangle && t <= ObjectType::Text) {
    undo_->AddModify(IndexOf(r), r);
    SetRecordLayer(r, layer);
  }
  if (IsOwner(r))
    ForEachFollowingMember(r,
                           [&](const ObjectRecord* m) { ChangeLayer(words_ + IndexOf(m), layer); });
  return r;
}

}  // namespace lom
