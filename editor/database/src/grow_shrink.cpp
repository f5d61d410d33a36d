// Growing and shrinking shapes by a distance. A shape shrunk to zero size or
// below is deleted rather than turned inside out, as a boolean operation
// with an empty result removes its input.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/geometry.h"
#include "database/record_views.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "platform/messages.h"
#include "record_convert.h"

namespace lom {
namespace {

enum class Grown { Unchanged, Changed, Vanished };

// The record as a polygon of the given points (unchanged when they do not fit one).
Grown AsPolygon(const ObjectRecord* r, const std::vector<int32_t>& points,
                std::vector<uint32_t>& out) {
  return PolygonWords(r[0], points, out) ? Grown::Changed : Grown::Unchanged;
}

// A width grown by 2d; nothing left when shrinking reaches zero.
Grown GrowWidth(uint32_t& word, int32_t d) {
  const int64_t w = static_cast<int64_t>(WidthOf(word)) + 2 * static_cast<int64_t>(d);
  if (d < 0 && w <= 0) return Grown::Vanished;
  word = (word & ~kWidthMask) | static_cast<uint32_t>(std::min<int64_t>(std::llabs(w), kWidthMask));
  return Grown::Changed;
}

Grown GrowRectangle(const RectangleView& v, int32_t d, bool rounded, std::vector<uint32_t>& out) {
  const ObjectRecord* r = v.Words();
  const int32_t xmin = std::min(v.X1(), v.X2()), xmax = std::max(v.X1(), v.X2());
  const int32_t ymin = std::min(v.Y1(), v.Y2()), ymax = std::max(v.Y1(), v.Y2());
  const int64_t twice = 2 * static_cast<int64_t>(d);
  if (d < 0 && (int64_t{xmax} - xmin + twice <= 0 || int64_t{ymax} - ymin + twice <= 0))
    return Grown::Vanished;
  if (rounded) {
    const int segments = DbSettings().circleNumSegments;
    return AsPolygon(r, RoundedRectangleOutline(xmin, ymin, xmax, ymax, d, segments), out);
  }
  out.assign(r, r + RecordLength(r));
  const RectangleEdit grown(out.data());
  grown.X1() = ClampCoordinate(int64_t{xmin} - d);
  grown.Y1() = ClampCoordinate(int64_t{ymin} - d);
  grown.X2() = ClampCoordinate(int64_t{xmax} + d);
  grown.Y2() = ClampCoordinate(int64_t{ymax} + d);
  return Grown::Changed;
}

Grown GrowBox(const BoxView& v, int32_t d, bool rounded, std::vector<uint32_t>& out) {
  const ObjectRecord* r = v.Words();
  const int64_t length = int64_t{v.BoxLength()} + 2 * int64_t{d};
  const int64_t width = int64_t{v.Width()} + 2 * int64_t{d};
  if (d < 0 && (length <= 0 || width <= 0)) return Grown::Vanished;
  if (rounded)
    return AsPolygon(r,
                     RoundedBoxOutline(v.Cx(), v.Cy(), v.BoxLength(), v.Width(), v.Angle(), d,
                                       DbSettings().circleNumSegments),
                     out);
  out.assign(r, r + RecordLength(r));
  const BoxEdit grown(out.data());
  grown.BoxLength() = ClampCoordinate(length);
  grown.Width() = ClampCoordinate(width);
  return Grown::Changed;
}

// A ring grown past its hole is a full disc: a ring whose inner radius is 0.
Grown GrowRing(const RingView& v, int32_t d, std::vector<uint32_t>& out) {
  const int64_t width = int64_t{v.Width()} + 2 * int64_t{d};
  if (d < 0 && width <= 0) return Grown::Vanished;
  out.assign(v.Words(), v.Words() + v.Length());
  int64_t radius = v.Radius(), w = std::llabs(width);
  if (w > 2 * radius) {
    radius = dtoi((radius + w * 0.5) * 0.5);
    w = 2 * radius;
  }
  const RingEdit grown(out.data());
  grown.Radius() = ClampCoordinate(radius);
  grown.Width() = ClampCoordinate(w);
  return Grown::Changed;
}

// A shrink went too far when the outline turned over (its orientation
// flipped or its area vanished) or every edge now runs against its original
// direction (a convex shape shrunk past its centre comes out point-mirrored).
bool ShrunkTooFar(const int32_t* before, int n, const int32_t* after, int m,
                  const std::vector<int>& kept) {
  const double a0 = TwiceSignedArea(before, n), a1 = TwiceSignedArea(after, m);
  if (a1 == 0 || (a1 > 0) != (a0 > 0)) return true;
  for (int k = 0; k < m; ++k) {
    const int l = k + 1 == m ? 0 : k + 1;
    const double ex = double(before[2 * kept[l]]) - before[2 * kept[k]];
    const double ey = double(before[2 * kept[l] + 1]) - before[2 * kept[k] + 1];
    if (Dot(ex, ey, double(after[2 * l]) - after[2 * k],
            double(after[2 * l + 1]) - after[2 * k + 1]) > 0)
      return false;
  }
  return true;
}

// Mitred edges; a shrink that turns the outline over leaves nothing.
Grown GrowPolygon(const PolygonView& v, int32_t d, bool rounded, std::vector<uint32_t>& out) {
  const ObjectRecord* r = v.Words();
  const int n = v.PointCount();
  if (rounded) {
    const std::vector<int32_t> p =
        OffsetPolygonRounded(v.Points(), n, d, DbSettings().circleNumSegments);
    return AsPolygon(r, p, out);
  }
  std::vector<int32_t> p(v.Points(), v.Points() + 2 * static_cast<size_t>(n));
  std::vector<int> kept;
  const int m = OffsetPolygon(p.data(), n, d, &kept);
  if (m < 3) return Grown::Unchanged;
  if (d < 0 && ShrunkTooFar(v.Points(), n, p.data(), m, kept)) return Grown::Vanished;
  p.resize(2 * static_cast<size_t>(m));
  return AsPolygon(r, p, out);
}

// The words each kind needs (a record may be longer, never shorter).
uint32_t WordsNeeded(ObjectType t) {
  switch (t) {
    case ObjectType::Rectangle: return kRectangleWords;
    case ObjectType::Box: return kBoxWords;
    case ObjectType::Polygon: return static_cast<uint32_t>(PolygonRecordWords(3));
    case ObjectType::Wire: return static_cast<uint32_t>(WireRecordWords(2));
    case ObjectType::Circle: return kCircleWords;
    case ObjectType::Ring: return kRingWords;
    case ObjectType::ArcWire: return kArcWireWords;
    default: return 1;
  }
}

// The words of a record grown by d (a copy of it with the changed words, so
// the record keeps its length unless it becomes a polygon); rounded counts
// only for growing.
Grown GrownWords(const ObjectRecord* r, int32_t d, bool rounded, std::vector<uint32_t>& out) {
  rounded = rounded && d >= 1;
  if (RecordLength(r) < WordsNeeded(RecordType(r))) return Grown::Unchanged;
  return VisitRecord(r, Overloaded{
      [&](const RectangleView& v) { return GrowRectangle(v, d, rounded, out); },
      [&](const BoxView& v) { return GrowBox(v, d, rounded, out); },
      [&](const PolygonView& v) { return GrowPolygon(v, d, rounded, out); },
      [&](const CircleView& v) {
        const int64_t radius = int64_t{v.Radius()} + d;
        if (d < 0 && radius <= 0) return Grown::Vanished;
        out.assign(r, r + RecordLength(r));
        CircleEdit(out.data()).Radius() = ClampCoordinate(std::llabs(radius));
        return Grown::Changed;
      },
      [&](const RingView& v) { return GrowRing(v, d, out); },
      [&](const WireView&) {
        out.assign(r, r + RecordLength(r));
        return GrowWidth(WireEdit(out.data()).WidthWord(), d);
      },
      [&](const ArcWireView&) {
        out.assign(r, r + RecordLength(r));
        return GrowWidth(ArcWireEdit(out.data()).WidthWord(), d);
      },
      [](const auto&) { return Grown::Unchanged; }});
}

void ReportVanished(size_t count) {
  if (count == 0) return;
  ShowInfo("Grow/Shrink",
           count == 1 ? std::string("1 object was shrunk to nothing and removed.")
                      : std::to_string(count) + " objects were shrunk to nothing and removed.");
}

}  // namespace

ObjectRecord* SymbolOutlines::GrowShrinkObject(ObjectRecord* r, int32_t d, bool rounded) {
  std::vector<uint32_t> words;
  switch (GrownWords(r, d, rounded, words)) {
    case Grown::Vanished: DeleteObject(r); return nullptr;
    case Grown::Changed: {
      undo_->AddModify(IndexOf(r), r);
      return RewriteInPlace(r, words);
    }
    default: return r;
  }
}

// The grown records are written in one pass over the buffer; the vanished
// ones are deleted afterwards from the back, at their indices after that pass.
int SymbolOutlines::GrowShrinkSelection(int32_t d, bool leaveOriginal, bool rounded) {
  if (leaveOriginal) DuplicateSelection();
  std::vector<uint32_t> at, vanished;
  for (ObjectRecord* r = FirstSelected(); r; r = NextSelected(r))
    if (!IsMember(r)) at.push_back(IndexOf(r));
  int64_t shift = 0;  // growth of the records rewritten so far
  const bool written = RewriteRecordsOnce(at, [&](const ObjectRecord* r, std::vector<uint32_t>& w) {
    const Grown g = GrownWords(r, d, rounded, w);
    if (g == Grown::Vanished) vanished.push_back(static_cast<uint32_t>(IndexOf(r) + shift));
    if (g != Grown::Changed) return false;
    shift += static_cast<int64_t>(w.size()) - RecordLength(r);
    return true;
  });
  if (!written) {
    ShowError("Memory allocation error");
    return 0;
  }
  for (auto it = vanished.rbegin(); it != vanished.rend(); ++it) DeleteRecordAndMembers(*it);
  InvalidateBounds();
  UpdateSelection();
  ReportVanished(vanished.size());
  return static_cast<int>(vanished.size());
}

}  // namespace lom
