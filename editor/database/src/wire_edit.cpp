// Edits of wires and nodes: rings and arc wires turned into wires, wires
// joined where their ends meet (zero-width ones closed into polygons), and
// selected nodes removed from the current polygon or wire.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "database/geometry.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "record_convert.h"

namespace lom {
namespace {


// A wire record of the given points, width word and header flags.
std::vector<uint32_t> WireWords(uint32_t header, uint32_t widthWord,
                                const std::vector<int32_t>& p) {
  const int64_t length = WireRecordWords(static_cast<int64_t>(p.size() / 2));
  std::vector<uint32_t> w(kWirePoints, 0);
  w[0] = RetypedHeader(header, ObjectType::Wire, length);
  w[kWireWidth] = widthWord;
  w.insert(w.end(), p.begin(), p.end());
  UpdateWireBounds(w.data());
  return w;
}

void PutPolar(std::vector<int32_t>& p, double cx, double cy, double r, double a) {
  p.push_back(ClampCoordinate(dtoi(cx + r * std::cos(a))));
  p.push_back(ClampCoordinate(dtoi(cy + r * std::sin(a))));
}

// The centre circle of a ring from its bottom, counter-clockwise and closed.
std::vector<uint32_t> RingAsWire(const ObjectRecord* r, int segments) {
  std::vector<int32_t> p;
  for (int i = 0; i < segments; ++i)
    PutPolar(p, Int(r, kRingCx), Int(r, kRingCy), Int(r, kRingRadius),
             -std::numbers::pi / 2 + i * 2 * std::numbers::pi / segments);
  p.push_back(p[0]);
  p.push_back(p[1]);
  return WireWords(r[0], MakeWireWidthWord(Int(r, kRingWidth), 0), p);
}

// The centre line of an arc wire: the radius moves evenly from the start's
// distance to the stop's, as in its outline; the end style is kept.
std::vector<uint32_t> ArcAsWire(const ObjectRecord* r, int segments) {
  const double cx = Int(r, kArcCentreX), cy = Int(r, kArcCentreY);
  const double r1 = std::hypot(Int(r, kArcStartX) - cx, Int(r, kArcStartY) - cy);
  const double r2 = std::hypot(Int(r, kArcStopX) - cx, Int(r, kArcStopY) - cy);
  const double a1 = ArcStartAngle(r), a2 = ArcStopAngle(r);
  const double sweep = NormalisedArcSweep(a2 - a1, ArcClockwise(r[kArcWidth]));
  const int k = dtoi(segments * std::fabs(sweep) / (2 * std::numbers::pi)) + 1;
  std::vector<int32_t> p;
  for (int i = 0; i < k; ++i) PutPolar(p, cx, cy, r1 + i * (r2 - r1) / k, a1 + i * sweep / k);
  PutPolar(p, cx, cy, r2, a2);
  return WireWords(r[0], r[kArcWidth] & 0x7FFFFFFFu, p);
}

bool Meet(const int32_t* a, const int32_t* b, int32_t tolerance) {
  return std::llabs(int64_t{a[0]} - b[0]) <= tolerance &&
         std::llabs(int64_t{a[1]} - b[1]) <= tolerance;
}

bool IsSelectedWire(const ObjectRecord* r) {
  return IsSelected(r) && !IsMember(r) && RecordType(r) == ObjectType::Wire;
}

// Appends the first n points of p, or all n of them backwards.
void Append(std::vector<int32_t>& out, const int32_t* p, int n, bool reversed) {
  for (int i = 0; i < n; ++i) {
    const int k = reversed ? n - 1 - i : i;
    out.push_back(p[2 * k]);
    out.push_back(p[2 * k + 1]);
  }
}

// The points of W and V joined at the first pair of ends that meet, in the
// order the rules are tried; empty when no ends meet.
std::vector<int32_t> JoinedPoints(const ObjectRecord* w, const ObjectRecord* v, int32_t tolerance) {
  const int n = WirePointCount(w), m = WirePointCount(v);
  const int32_t *wp = WirePoints(w), *vp = WirePoints(v);
  const int32_t *w0 = wp, *wn = wp + 2 * (n - 1), *v0 = vp, *vm = vp + 2 * (m - 1);
  std::vector<int32_t> out;
  if (Meet(w0, v0, tolerance)) {  // V reversed, then W from its start
    Append(out, vp, m, true);
    out.resize(out.size() - 2);
    Append(out, wp, n, false);
  } else if (Meet(w0, vm, tolerance)) {  // V, then W from its start
    Append(out, vp, m - 1, false);
    Append(out, wp, n, false);
  } else if (Meet(wn, v0, tolerance)) {  // W, then V from its start
    Append(out, wp, n - 1, false);
    Append(out, vp, m, false);
  } else if (Meet(wn, vm, tolerance)) {  // W, then V reversed from its end
    Append(out, wp, n - 1, false);
    Append(out, vp, m, true);
  }
  return out;
}

}  // namespace

void SymbolOutlines::ConvertArcToWire() {
  currentIndex_ = -1;
  ObjectRecord* r = FirstSelected();
  const ObjectType t = r ? RecordType(r) : ObjectType::None;
  if (t != ObjectType::Ring && t != ObjectType::ArcWire) return;
  if (RecordLength(r) < static_cast<uint32_t>(t == ObjectType::Ring ? kRingWords : kArcWireWords))
    return;
  const int segments = std::clamp(DbSettings().ringNumSegments, 16, 512);
  undo_->AddModify(IndexOf(r), r);
  RewriteInPlace(r, t == ObjectType::Ring ? RingAsWire(r, segments) : ArcAsWire(r, segments));
  InvalidateBounds();
  UpdateSelection();
}

// A zero-width wire whose ends meet becomes the polygon of its points but
// the last; the width word goes, as a polygon has none.
bool SymbolOutlines::CloseWire(uint32_t at, int32_t tolerance) {
  ObjectRecord* w = RecordAt(at);
  const int n = WirePointCount(w);
  if (WidthOf(w[kWireWidth]) != 0 || n < 4 ||
      !Meet(WirePoints(w), WirePoints(w) + 2 * (n - 1), tolerance))
    return false;
  std::vector<uint32_t> p;
  if (!PolygonWords(w[0], std::vector<int32_t>(WirePoints(w), WirePoints(w) + 2 * (n - 1)), p))
    return false;
  undo_->AddModify(at, w);
  RewriteInPlace(w, p);
  return true;
}

// Joins the wire at `at` with the later wire at `other` when their ends
// meet: the other is deleted, the first takes the joined points.
bool SymbolOutlines::JoinWire(uint32_t at, uint32_t other, int32_t tolerance) {
  const ObjectRecord* w = RecordAt(at);
  const std::vector<int32_t> p = JoinedPoints(w, RecordAt(other), tolerance);
  if (p.empty() || WireRecordWords(static_cast<int64_t>(p.size() / 2)) > kMaxRecordWords)
    return false;
  const std::vector<uint32_t> joined = WireWords(w[0], w[kWireWidth], p);
  DeleteObject(RecordAt(other));
  ReplaceObject(RecordAt(at), joined.data());
  return true;
}

void SymbolOutlines::ConnectWires(int32_t tolerance) {
  uint32_t at = 0;
  for (ObjectRecord* w; (w = ObjectFrom(at)); at += RecordLength(RecordAt(at))) {
    if (!IsSelectedWire(w) || CloseWire(at, tolerance)) continue;
    uint32_t other = at + RecordLength(w);
    while (ObjectRecord* v = ObjectFrom(other)) {
      if (!IsSelectedWire(v) || !JoinWire(at, other, tolerance)) {
        other += RecordLength(v);
        continue;
      }
      if (CloseWire(at, tolerance)) break;
      other = at + RecordLength(RecordAt(at));  // the ends moved: look again from the start
    }
  }
  InvalidateBounds();
  UpdateSelection();
}

void SymbolOutlines::RemoveSelectedNodes() {
  ObjectRecord* r = CurrentObject();
  const ObjectType t = r ? RecordType(r) : ObjectType::None;
  if ((t != ObjectType::Polygon && t != ObjectType::Wire) || selectedHandles_.empty()) return;
  const bool wire = t == ObjectType::Wire;
  const int n = wire ? WirePointCount(r) : PolygonPointCount(r);
  const int head = wire ? kWirePoints : kPolygonPoints;
  std::vector<uint32_t> words(r, r + head);
  for (int i = 0; i < n; ++i)
    if (!IsHandleSelected(i)) words.insert(words.end(), r + head + 2 * i, r + head + 2 * i + 2);
  const int kept = static_cast<int>(words.size() - head) / 2;
  if (kept == n || kept < (wire ? 2 : 3)) return;
  SetRecordLength(words.data(), static_cast<uint32_t>(words.size()));
  if (wire)
    UpdateWireBounds(words.data());
  else
    UpdatePolygonBounds(words.data());
  ReplaceObject(r, words.data());
  UpdateSelection();
  MakeHandles();
}

}  // namespace lom
