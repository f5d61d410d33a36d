// Scaling single records about a centre, mirrors included (a factor of -1).
// A coordinate v becomes round(c + (v - c) * s), a length round(|length * s|).
// The scale is uniform when |sx| = |sy| and mirrors when sx != sy. Shapes that
// a non-uniform scale cannot keep (boxes, circles, rings, arc wires, wide
// wires) become polygons first.
#include <algorithm>
#include <cmath>
#include <utility>

#include "database/layout.h"
#include "database/record_views.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "platform/settingsio.h"
#include "record_convert.h"

namespace lom {
namespace {

struct Scale {
  double cx, cy, sx, sy;

  int32_t X(int32_t v) const { return ClampCoordinate(RoundHalfAway(cx + (v - cx) * sx)); }
  int32_t Y(int32_t v) const { return ClampCoordinate(RoundHalfAway(cy + (v - cy) * sy)); }
  bool Uniform() const { return std::fabs(sx) == std::fabs(sy); }
  bool Mirrors() const { return sx != sy; }
  void Point(int32_t& x, int32_t& y) const { x = X(x), y = Y(y); }
  void Points(int32_t* p, int n) const {
    for (int i = 0; i < n; ++i) p[2 * i] = X(p[2 * i]), p[2 * i + 1] = Y(p[2 * i + 1]);
  }
  // A box: both corners scaled, then put back in order.
  void OrderedBox(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const {
    Point(x1, y1);
    Point(x2, y2);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
  }
  template <typename View>
  void StoredBox(const View& v) const {
    BoundingBox b = v.StoredBox();
    OrderedBox(b.xmin, b.ymin, b.xmax, b.ymax);
    v.SetStoredBox(b);
  }
  template <typename View>
  void Matrix(const View& v) const {
    TransformMatrix m = v.Matrix();
    ScaleMatrix(m, cx, cy, sx, sy);
    v.SetMatrix(m);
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

void ScalePolygon(const PolygonEdit& v, const Scale& s) {
  s.Points(v.Points(), v.PointCount());
  UpdatePolygonBounds(v.Words());
}

void ScaleWire(const WireEdit& v, const Scale& s) {
  s.Points(v.Points(), v.PointCount());
  UpdateWireBounds(v.Words());
  v.WidthWord() = s.Width(v.WidthWord());
}

// Start, centre and stop; a mirror swaps start and stop so that the arc keeps
// its side of the chord.
void ScaleArc(const ArcWireEdit& v, const Scale& s) {
  s.Points(v.Points(), 3);
  if (s.Mirrors()) {
    std::swap(v.StartX(), v.StopX());
    std::swap(v.StartY(), v.StopY());
  }
  v.WidthWord() = s.Width(v.WidthWord());
}

// One polygon member's points scaled and turned one after the other, its box
// measured once.
void ScaleAndTurnPolygon(ObjectRecord* m, double cx, double cy, double factor, double angle) {
  const int n = PolygonPointCount(m);
  int32_t* p = PolygonPoints(m);
  if (factor != 1) Scale{cx, cy, factor, factor}.Points(p, n);
  if (angle != 0) TurnPoints(p, n, cx, cy, angle);
  UpdatePolygonBounds(m);
}

}  // namespace

bool ScaleNeedsPolygon(const ObjectRecord* r) {
  return VisitRecord(r, Overloaded{[](const BoxView&) { return true; },
                                   [](const CircleView&) { return true; },
                                   [](const RingView&) { return true; },
                                   [](const ArcWireView&) { return true; },
                                   [](const WireView& v) { return v.Width() != 0; },
                                   [](const auto&) { return false; }});
}

ObjectRecord* SymbolEdits::ScaleObject(ObjectRecord* r, double cx, double cy, double sx,
                                       double sy) {
  undo_->AddModify(IndexOf(r), r);
  r = ScaleWords(r, cx, cy, sx, sy);
  if (IsOwner(r)) r = ScaleMembers(r, Int(r, kOwnerMembers), cx, cy, sx, sy);
  return r;
}

ObjectRecord* SymbolEdits::ScaleMembers(ObjectRecord* owner, int32_t count, double cx,
                                        double cy, double sx, double sy) {
  const uint32_t index = IndexOf(owner);
  uint32_t at = index + RecordLength(owner);
  for (int32_t k = 0; k < count && !IsEndOfBuffer(words_ + at) && IsMember(words_ + at); ++k) {
    ObjectRecord* m = ScaleObject(words_ + at, cx, cy, sx, sy);
    at = IndexOf(m) + RecordLength(m);
  }
  return words_ + index;
}

// Whether the records that ScaleMembers and RotateMembers would walk are all polygons.
bool SymbolEdits::MembersArePolygons(const ObjectRecord* owner, int32_t count) const {
  const ObjectRecord* m = owner + RecordLength(owner);
  for (int32_t k = 0; k < count && !IsEndOfBuffer(m) && IsMember(m); ++k, m += RecordLength(m))
    if (RecordType(m) != ObjectType::Polygon) return false;
  return true;
}

// Without undo entries to record, a polygon member's points are scaled and
// turned one after the other and its box measured once: the words that the
// member-by-member scale and turn leave.
ObjectRecord* SymbolEdits::ScaleAndTurnMembers(ObjectRecord* owner, int32_t count, double cx, double cy,
                                               double factor, double angle) {
  const bool direct = !undo_->Recording() && IsOwner(owner) && MembersArePolygons(owner, count);
  if (!direct) {
    if (factor != 1) owner = ScaleMembers(owner, count, cx, cy, factor, factor);
    return angle != 0 ? RotateObject(owner, cx, cy, angle) : owner;
  }
  TurnOwnerWords(owner, cx, cy, angle);
  ObjectRecord* m = owner + RecordLength(owner);
  for (int32_t k = 0; k < count && !IsEndOfBuffer(m) && IsMember(m); ++k, m += RecordLength(m))
    ScaleAndTurnPolygon(m, cx, cy, factor, angle);
  return owner;
}

bool SymbolEdits::ScalesMembersDirectly() const { return !undo_->Recording(); }

void SymbolEdits::ScaleAndTurnPolygonsFrom(uint32_t from, double cx, double cy, double factor, double angle) {
  for (uint32_t at = from; at < UsedWords(); at += RecordLength(words_ + at))
    ScaleAndTurnPolygon(words_ + at, cx, cy, factor, angle);
}

void SymbolEdits::TurnOwnerWords(ObjectRecord* owner, double cx, double cy, double angle) {
  if (angle != 0) TransformWords(owner, cx, cy, angle);
}

// The words of one record (not its members); the record's new address.
ObjectRecord* SymbolEdits::ScaleWords(ObjectRecord* r, double cx, double cy, double sx,
                                      double sy) {
  const Scale s{cx, cy, sx, sy};
  if (!s.Uniform() && ScaleNeedsPolygon(r)) {
    r = ConvertToPolygon(r);
    if (RecordType(r) == ObjectType::Polygon) {
      ScalePolygon(PolygonEdit(r), s);
      return r;
    }
  }
  auto label = [&](const auto& v) { s.Point(v.X(), v.Y()), s.Matrix(v); };
  EditRecord(r, Overloaded{
      [&](const RectangleEdit& v) { s.OrderedBox(v.X1(), v.Y1(), v.X2(), v.Y2()); },
      [&](const BoxEdit& v) {
        s.Point(v.Cx(), v.Cy());
        v.BoxLength() = Length(v.BoxLength(), sx);
        v.Width() = Length(v.Width(), sy);
        if (s.Mirrors()) v.Angle() = MirroredAngle(v.Angle());
      },
      [&](const PolygonEdit& v) { ScalePolygon(v, s); },
      [&](const WireEdit& v) { ScaleWire(v, s); },
      [&](const CircleEdit& v) {
        s.Point(v.Cx(), v.Cy());
        v.Radius() = Length(v.Radius(), sx);
      },
      [&](const RingEdit& v) {
        s.Point(v.Cx(), v.Cy());
        v.Radius() = Length(v.Radius(), sx);
        v.Width() = Length(v.Width(), sx);
      },
      [&](const ArcWireEdit& v) { ScaleArc(v, s); },
      [&](const TextEdit& v) { label(v); },
      [&](const ScriptEdit& v) { label(v); },
      [&](const MeasurementEdit& v) { s.Point(v.X1(), v.Y1()), s.Point(v.X2(), v.Y2()); },
      [&](const NodeEdit& v) { s.Point(v.X(), v.Y()); },
      [&](const GroupEdit& v) { s.Point(v.X(), v.Y()); },
      [&](const ReferenceEdit& v) { s.StoredBox(v), s.Matrix(v); },
      [&](const ArrayEdit&) { ScaleArray(r, cx, cy, sx, sy); },
      [](const UnknownEdit&) {}});
  return r;
}

// Element positions follow the scale; a uniform one also scales the
// magnification. A non-uniform scale cannot be expressed for elements turned
// by other than quarter turns, and then leaves the array alone. Mirrors flip
// the magnification's sign and turn the rotation to match.
void SymbolEdits::ScaleArray(ObjectRecord* r, double cx, double cy, double sx, double sy) {
  const Scale s{cx, cy, sx, sy};
  const ArrayEdit v(r);
  double rotation = v.Rotation();
  if (!s.Uniform() && std::fmod(rotation, 90.0) != 0) return;
  s.StoredBox(v);
  s.Points(v.Points(), 3);
  double magnification = v.Magnification();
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
  v.SetMagnification(magnification);
  v.SetRotation(rotation);
}

}  // namespace lom
