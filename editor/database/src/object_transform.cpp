// Moving and rotating single records, and changing their layer. Each
// function records the record's old words before it changes them; an owner
// that is not itself a member takes its member records along (a member owner
// leaves them to its own owner's walk).
#include <climits>
#include <cmath>
#include <utility>

#include "database/layout.h"
#include "database/record_views.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "platform/angles.h"
#include "platform/settingsio.h"
#include "record_convert.h"

namespace lom {
namespace {

int32_t Moved(int32_t v, int64_t d) { return ClampCoordinate(static_cast<int64_t>(v) + d); }

void MovePoint(int32_t& x, int32_t& y, int64_t dx, int64_t dy) {
  x = Moved(x, dx);
  y = Moved(y, dy);
}

void MovePoints(int32_t* p, int n, int64_t dx, int64_t dy) {
  for (int i = 0; i < n; ++i) MovePoint(p[2 * i], p[2 * i + 1], dx, dy);
}

template <typename View>
void MoveMatrix(const View& v, int64_t dx, int64_t dy) {
  TransformMatrix m = v.Matrix();
  m.tx += static_cast<double>(dx);
  m.ty += static_cast<double>(dy);
  v.SetMatrix(m);
}

template <typename View>
void MoveStoredBox(const View& v, int64_t dx, int64_t dy) {
  BoundingBox b = v.StoredBox();
  MovePoint(b.xmin, b.ymin, dx, dy);
  MovePoint(b.xmax, b.ymax, dx, dy);
  v.SetStoredBox(b);
}

void OffsetWords(ObjectRecord* r, int64_t dx, int64_t dy) {
  auto twoPoints = [&](const auto& v) {
    MovePoint(v.X1(), v.Y1(), dx, dy), MovePoint(v.X2(), v.Y2(), dx, dy);
  };
  auto pointList = [&](const auto& v) {
    MoveStoredBox(v, dx, dy), MovePoints(v.Points(), v.PointCount(), dx, dy);
  };
  auto label = [&](const auto& v) { MovePoint(v.X(), v.Y(), dx, dy), MoveMatrix(v, dx, dy); };
  EditRecord(r, Overloaded{
      [&](const RectangleEdit& v) { twoPoints(v); },
      [&](const MeasurementEdit& v) { twoPoints(v); },
      [&](const BoxEdit& v) { MovePoint(v.Cx(), v.Cy(), dx, dy); },
      [&](const CircleEdit& v) { MovePoint(v.Cx(), v.Cy(), dx, dy); },
      [&](const RingEdit& v) { MovePoint(v.Cx(), v.Cy(), dx, dy); },
      [&](const NodeEdit& v) { MovePoint(v.X(), v.Y(), dx, dy); },
      [&](const GroupEdit& v) { MovePoint(v.X(), v.Y(), dx, dy); },
      [&](const PolygonEdit& v) { pointList(v); },
      [&](const WireEdit& v) { pointList(v); },
      [&](const ArcWireEdit& v) { MovePoints(v.Points(), 3, dx, dy); },
      [&](const TextEdit& v) { label(v); },
      [&](const ScriptEdit& v) { label(v); },
      [&](const ReferenceEdit& v) { MoveStoredBox(v, dx, dy), MoveMatrix(v, dx, dy); },
      [&](const ArrayEdit& v) { MoveStoredBox(v, dx, dy), MovePoints(v.Points(), 3, dx, dy); },
      [](const UnknownEdit&) {}});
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

namespace {

// A quarter turn given by its sine and cosine (0 or +-1): exact.
inline void TurnQuarter(int32_t& x, int32_t& y, double cx, double cy, double s, double c) {
  const double dx = x - cx, dy = y - cy;
  x = ClampCoordinate(RoundHalfAway(cx + (dx * c - dy * s)));
  y = ClampCoordinate(RoundHalfAway(cy + (dx * s + dy * c)));
}

}  // namespace

void SymbolEdits::RotatePoint(int32_t& x, int32_t& y, double cx, double cy, double angle) {
  if (IsQuarterTurn(angle)) {
    double s, c;
    SinCosDegrees(angle, s, c);
    return TurnQuarter(x, y, cx, cy, s, c);
  }
  const double dx = x - cx, dy = y - cy;
  double nx = 0, ny = 0;
  if (dx != 0 || dy != 0) {
    const double r = std::hypot(dx, dy);
    const double t = std::atan2(dy, dx) + DegreesToRadians(angle);
    nx = dtoi(r * std::cos(t));
    ny = dtoi(r * std::sin(t));
  }
  x = ClampCoordinate(dtoi(cx + nx));
  y = ClampCoordinate(dtoi(cy + ny));
}

void TurnPoints(int32_t* p, int n, double cx, double cy, double angle) {
  if (!IsQuarterTurn(angle)) {
    for (int i = 0; i < n; ++i) SymbolEdits::RotatePoint(p[2 * i], p[2 * i + 1], cx, cy, angle);
    return;
  }
  double s, c;
  SinCosDegrees(angle, s, c);
  // About a whole-numbered centre every value on the way is a whole number
  // that doubles hold exactly: the same sums in integers.
  const bool whole = cx == std::trunc(cx) && cy == std::trunc(cy) && std::fabs(cx) <= INT32_MAX &&
                     std::fabs(cy) <= INT32_MAX;
  if (!whole) {
    for (int i = 0; i < n; ++i) TurnQuarter(p[2 * i], p[2 * i + 1], cx, cy, s, c);
    return;
  }
  const auto x0 = static_cast<int64_t>(cx), y0 = static_cast<int64_t>(cy);
  const auto is = static_cast<int64_t>(s), ic = static_cast<int64_t>(c);
  for (int i = 0; i < n; ++i) {
    const int64_t dx = p[2 * i] - x0, dy = p[2 * i + 1] - y0;
    p[2 * i] = ClampCoordinate(x0 + dx * ic - dy * is);
    p[2 * i + 1] = ClampCoordinate(y0 + dx * is + dy * ic);
  }
}

ObjectRecord* SymbolEdits::OffsetObject(ObjectRecord* r, int32_t dx, int32_t dy) {
  const uint32_t index = IndexOf(r);
  undo_->AddModify(index, r);
  OffsetWords(r, dx, dy);
  if (IsOwner(r)) OffsetMembers(r, Int(r, kOwnerMembers), dx, dy);
  return words_ + index;
}

ObjectRecord* SymbolEdits::OffsetMembers(ObjectRecord* owner, int32_t count, int32_t dx,
                                         int32_t dy) {
  ObjectRecord* m = owner + RecordLength(owner);
  for (int32_t k = 0; k < count && !IsEndOfBuffer(m) && IsMember(m); ++k)
    m = OffsetObject(m, dx, dy) + RecordLength(m);
  return owner;
}

ObjectRecord* SymbolEdits::RotateMembers(ObjectRecord* owner, int32_t count, double cx,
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
ObjectRecord* SymbolEdits::RotateObject(ObjectRecord* r, double cx, double cy, double angle) {
  undo_->AddModify(IndexOf(r), r);
  if (RecordType(r) == ObjectType::Rectangle && IsQuarterTurn(angle)) {
    const RectangleEdit v(r);
    RotatePoint(v.X1(), v.Y1(), cx, cy, angle);
    RotatePoint(v.X2(), v.Y2(), cx, cy, angle);
    if (v.X1() > v.X2()) std::swap(v.X1(), v.X2());
    if (v.Y1() > v.Y2()) std::swap(v.Y1(), v.Y2());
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
void SymbolEdits::TransformWords(ObjectRecord* r, double cx, double cy, double angle) {
  auto turn = [&](int32_t& x, int32_t& y) { RotatePoint(x, y, cx, cy, angle); };
  auto turnPoints = [&](int32_t* p, int n) { TurnPoints(p, n, cx, cy, angle); };
  auto turnMatrix = [&](const auto& v) {
    TransformMatrix m = v.Matrix();
    RotateMatrix(m, cx, cy, angle);
    v.SetMatrix(m);
  };
  auto label = [&](const auto& v) { turn(v.X(), v.Y()), turnMatrix(v); };
  EditRecord(r, Overloaded{
      [](const RectangleEdit&) {},  // RotateObject turns rectangles
      [&](const BoxEdit& v) {
        turn(v.Cx(), v.Cy());
        v.Angle() = TurnedAngle(v.Angle(), angle);
      },
      [&](const NodeEdit& v) {
        turn(v.X(), v.Y());
        v.Angle() = TurnedAngle(v.Angle(), angle);
      },
      [&](const PolygonEdit& v) {
        turnPoints(v.Points(), v.PointCount());
        UpdatePolygonBounds(r);
      },
      [&](const WireEdit& v) {
        turnPoints(v.Points(), v.PointCount());
        UpdateWireBounds(r);
      },
      [&](const CircleEdit& v) { turn(v.Cx(), v.Cy()); },
      [&](const RingEdit& v) { turn(v.Cx(), v.Cy()); },
      [&](const GroupEdit& v) { turn(v.X(), v.Y()); },
      [&](const ArcWireEdit& v) { turnPoints(v.Points(), 3); },
      [&](const MeasurementEdit& v) { turn(v.X1(), v.Y1()), turn(v.X2(), v.Y2()); },
      [&](const TextEdit& v) { label(v); },
      [&](const ScriptEdit& v) { label(v); },
      [&](const ReferenceEdit& v) {
        turnMatrix(v);
        const SymbolDescription* placed = layout_ ? layout_->FindSymbolByNumber(v.Symbol()) : nullptr;
        if (placed) placed->UpdateReferenceBounds(r);
      },
      [&](const ArrayEdit& v) {
        turnPoints(v.Points(), 3);
        v.SetRotation(v.Rotation() + angle);
      },
      [](const UnknownEdit&) {}});
}

// Shapes and texts take the layer; the members of a text, group or script
// object follow the same rule (a member owner leaves them to its owner).
ObjectRecord* SymbolEdits::ChangeLayer(ObjectRecord* r, int layer) {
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
