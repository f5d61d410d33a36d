// Clipping the selected shapes at an axis-parallel line (one side thrown
// away) and slicing them in two at such a line (both halves kept).
#include <algorithm>
#include <vector>

#include "database/geometry.h"
#include "database/polygon_cleanup.h"
#include "database/symbol.h"
#include "database/undo_list.h"

namespace lom {

namespace {

PolygonNormaliser& Normaliser() {
  static PolygonNormaliser normaliser;
  return normaliser;
}

bool IsShape(const ObjectRecord* r) {
  const int t = static_cast<int>(RecordType(r));
  return !IsMember(r) && t >= 1 && t <= 7;
}

bool ClipsX(ClipSide side) { return side == ClipSide::Left || side == ClipSide::Right; }
bool KeepsHigh(ClipSide side) { return side == ClipSide::Left || side == ClipSide::Bottom; }

// One Sutherland-Hodgman step; points has room for twice its n points.
int ClipPoints(std::vector<int32_t>& points, int n, ClipSide side, int32_t a) {
  switch (side) {
    case ClipSide::Left: return ClipPolygonXMin(points.data(), n, a);
    case ClipSide::Right: return ClipPolygonXMax(points.data(), n, a);
    case ClipSide::Top: return ClipPolygonYMax(points.data(), n, a);
    default: return ClipPolygonYMin(points.data(), n, a);
  }
}

// A vertex on the line comes out twice (as itself and as a crossing); the
// repeats are dropped, the last point's against the first as well.
int DropRepeatedPoints(std::vector<int32_t>& p, int n) {
  int out = 0;
  for (int i = 0; i < n; ++i) {
    if (out > 0 && p[2 * i] == p[2 * out - 2] && p[2 * i + 1] == p[2 * out - 1]) continue;
    p[2 * out] = p[2 * i];
    p[2 * out + 1] = p[2 * i + 1];
    ++out;
  }
  while (out > 1 && p[0] == p[2 * out - 2] && p[1] == p[2 * out - 1]) --out;
  return out;
}

// The points of a polygon record clipped to one side, with room for the step.
std::vector<int32_t> ClippedPoints(const ObjectRecord* r, ClipSide side, int32_t a, int& count) {
  const int n = PolygonPointCount(r);
  std::vector<int32_t> points(static_cast<size_t>(4) * n + 4);
  std::copy_n(PolygonPoints(r), 2 * n, points.begin());
  count = DropRepeatedPoints(points, ClipPoints(points, n, side, a));
  return points;
}

void WritePolygon(ObjectRecord* r, uint32_t header, const std::vector<int32_t>& points, int n) {
  r[0] = (header & ~kLengthMask) | static_cast<uint32_t>(PolygonRecordWords(n));
  SetRecordType(r, ObjectType::Polygon);
  std::copy_n(points.begin(), 2 * n, PolygonPoints(r));
  UpdatePolygonBounds(r);
}

bool ZeroExtent(const ObjectRecord* r) {
  return RecordType(r) == ObjectType::Polygon &&
         (Int(r, kBoxXmin) == Int(r, kBoxXmax) || Int(r, kBoxYmin) == Int(r, kBoxYmax));
}

}  // namespace

PolygonNormaliser SetPolygonNormaliser(PolygonNormaliser normaliser) {
  PolygonNormaliser previous = std::move(Normaliser());
  Normaliser() = std::move(normaliser);
  return previous;
}

const PolygonNormaliser& CurrentPolygonNormaliser() { return Normaliser(); }

// A ring's outline has its seam on the right; it is turned so that the seam
// lies on the side that is cut away and the kept part stays one closed piece.
ObjectRecord* SymbolOutlines::RingToClipPolygon(ObjectRecord* r, ClipSide side) {
  const double cx = Int(r, kRingCx), cy = Int(r, kRingCy);
  r = ConvertToPolygon(r);
  if (side == ClipSide::Left) return ScaleObject(r, cx, cy, -1, 1);
  if (side == ClipSide::Top) return RotateObject(r, cx, cy, 90);
  if (side == ClipSide::Bottom) return RotateObject(r, cx, cy, -90);
  return r;
}

ObjectRecord* SymbolOutlines::ClipObject(ObjectRecord* r, ClipSide side, int32_t a) {
  undo_->AddModify(IndexOf(r), r);
  const ObjectType type = RecordType(r);
  if (type == ObjectType::Rectangle) {
    const int lo = ClipsX(side) ? 1 : 2, hi = lo + 2;
    Int(r, lo) = KeepsHigh(side) ? std::max(Int(r, lo), a) : std::min(Int(r, lo), a);
    Int(r, hi) = KeepsHigh(side) ? std::max(Int(r, hi), a) : std::min(Int(r, hi), a);
    return r;
  }
  r = type == ObjectType::Ring ? RingToClipPolygon(r, side) : ConvertToPolygon(r);
  if (RecordType(r) != ObjectType::Polygon) return r;  // a wire without its outline routine
  int m = 0;
  std::vector<int32_t> points = ClippedPoints(r, side, a, m);
  if (m < 3) {  // nothing left: a flat polygon on the line, which the command removes
    const int32_t k = ClipsX(side) ? 0 : 1;
    points.assign({0, 0, 0, 0, 0, 0});
    for (int p = 0; p < 3; ++p) points[2 * p + k] = a;
    m = 3;
  }
  const uint32_t header = r[0];
  r = ResizeObject(r, PolygonRecordWords(m));
  if (!r) return nullptr;
  WritePolygon(r, header, points, m);
  return r;
}

template <class Cut>
void SymbolOutlines::CutSelection(bool leaveOriginal, Cut cut) {
  if (leaveOriginal) DuplicateSelection();
  uint32_t at = 0;
  while (ObjectRecord* r = ObjectFrom(at)) {
    BoundingBox b;
    if (!IsSelected(r) || !IsShape(r) || !ObjectBounds(r, b)) {
      at += RecordLength(r);
      continue;
    }
    at = cut(at, r, b);
  }
  FinishCut();
}

void SymbolOutlines::ClipSelection(ClipSide side, int32_t a, bool leaveOriginal) {
  CutSelection(leaveOriginal, [&](uint32_t at, ObjectRecord* r, const BoundingBox& b) {
    const int64_t lo = ClipsX(side) ? b.xmin : b.ymin, hi = ClipsX(side) ? b.xmax : b.ymax;
    if (KeepsHigh(side) ? hi <= a : lo >= a) {
      DeleteObject(r);  // wholly on the side cut away
      return at;
    }
    if (lo < a && a < hi) {
      ClipObject(r, side, a);
      r = RecordAt(at);
    }
    if (ZeroExtent(r)) {
      DeleteObject(r);
      return at;
    }
    return at + RecordLength(r);
  });
}

void SymbolOutlines::ClipLeft(int32_t a, bool leaveOriginal) {
  ClipSelection(ClipSide::Left, a, leaveOriginal);
}
void SymbolOutlines::ClipRight(int32_t a, bool leaveOriginal) {
  ClipSelection(ClipSide::Right, a, leaveOriginal);
}
void SymbolOutlines::ClipTop(int32_t a, bool leaveOriginal) {
  ClipSelection(ClipSide::Top, a, leaveOriginal);
}
void SymbolOutlines::ClipBottom(int32_t a, bool leaveOriginal) {
  ClipSelection(ClipSide::Bottom, a, leaveOriginal);
}

// Cuts one shape at the line into a low and a high polygon, one record after
// the other; the index of the record after both, or of the record itself
// when it could not be cut.
uint32_t SymbolOutlines::SliceObject(uint32_t at, bool vertical, int32_t a) {
  ObjectRecord* r = RecordAt(at);
  undo_->AddModify(at, r);
  r = ConvertToPolygon(r);
  if (RecordType(r) != ObjectType::Polygon) return at + RecordLength(r);
  int p = 0, q = 0;
  const std::vector<int32_t> low =
      ClippedPoints(r, vertical ? ClipSide::Right : ClipSide::Top, a, p);
  const std::vector<int32_t> high =
      ClippedPoints(r, vertical ? ClipSide::Left : ClipSide::Bottom, a, q);
  const int64_t lowWords = PolygonRecordWords(p), total = lowWords + PolygonRecordWords(q);
  if (p < 3 || q < 3 || total > kMaxRecordWords) return at + RecordLength(r);
  const uint32_t header = r[0];
  r = ResizeObject(r, total);
  if (!r) return at + RecordLength(RecordAt(at));
  WritePolygon(r, header, low, p);
  // The second record starts as a copy of the original's header, so it keeps
  // layer and flags (and stays selected), with its own length.
  WritePolygon(r + lowWords, header, high, q);
  ++objectCount_;
  undo_->AddInsert(at + static_cast<uint32_t>(lowWords));
  return at + static_cast<uint32_t>(total);
}

void SymbolOutlines::SliceSelection(bool vertical, int32_t a, bool leaveOriginal) {
  CutSelection(leaveOriginal, [&](uint32_t at, ObjectRecord* r, const BoundingBox& b) {
    const int64_t lo = vertical ? b.xmin : b.ymin, hi = vertical ? b.xmax : b.ymax;
    return lo < a && a < hi ? SliceObject(at, vertical, a) : at + RecordLength(r);
  });
}

void SymbolOutlines::SliceHorizontal(int32_t a, bool leaveOriginal) {
  SliceSelection(false, a, leaveOriginal);
}
void SymbolOutlines::SliceVertical(int32_t a, bool leaveOriginal) {
  SliceSelection(true, a, leaveOriginal);
}

// Seams and slivers go through the installed clean-up; the boxes are measured again.
void SymbolOutlines::FinishCut() {
  InvalidateBounds();
  UpdateSelection();
  if (const PolygonNormaliser& normalise = Normaliser()) normalise(Whole());
  UpdateSelection();
}

}  // namespace lom
