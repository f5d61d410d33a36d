// Closed shapes turned into polygon records in place: the scale that cannot
// keep a box, circle, ring, arc wire or wide wire as it is converts it first.
#include <algorithm>
#include <cstdlib>

#include "database/convert.h"
#include "database/geometry.h"
#include "database/record_views.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "record_convert.h"

namespace lom {
namespace {

// The static is built on first use, so it is ready even for a caller that runs during static
// initialization.
WireOutliner& Outliner() {
  static WireOutliner outliner;
  return outliner;
}

// The outline of a shape record as (x, y) pairs; empty when it has none.
std::vector<int32_t> OutlineOf(const ObjectRecord* r) {
  std::vector<int32_t> p;
  VisitRecord(r, Overloaded{
      [&](const RectangleView& v) {
        // The corners go round the rectangle in order, so that the polygon's edges do not cross.
        p = {v.X1(), v.Y1(), v.X2(), v.Y1(), v.X2(), v.Y2(), v.X1(), v.Y2()};
      },
      [&](const BoxView& v) {
        p.resize(8);
        BoxToCorners(p.data(), v.Cx(), v.Cy(), v.BoxLength(), v.Width(), v.Angle());
      },
      [&](const WireView& v) {
        // A wire of zero width, or one met while no outliner is set, leaves the list empty. Points
        // left by a failed outliner are dropped, so that a partial outline cannot become a
        // polygon.
        if (v.Width() != 0 && Outliner() && !Outliner()(r, p)) p.clear();
      },
      [&](const CircleView& v) {
        // Three is the fewest points that PolygonWords accepts, so a smaller setting is raised to
        // it.
        const int n = std::clamp(DbSettings().circleNumSegments, 3, 4096);
        p.resize(2 * static_cast<size_t>(n));
        CircleToPolygon(p.data(), v.Cx(), v.Cy(), v.Radius(), n);
      },
      [&](const RingView& v) {
        // A setting of 64 gives 130 points, and so 260 coordinates.
        const int n = 2 * (std::clamp(DbSettings().ringNumSegments, 16, 512) + 1);
        p.resize(2 * static_cast<size_t>(n));
        RingToPolygon(p.data(), v.Cx(), v.Cy(), v.Radius(), v.Width(), n);
      },
      [&](const ArcWireView&) {
        p = ArcWireToPolygon(r, std::clamp(DbSettings().ringNumSegments, 16, 512));
      },
      [](const auto&) {}});
  return p;
}

}  // namespace

// Hands back the outliner it replaces, so that a caller can put it back later.
WireOutliner SetWireOutliner(WireOutliner outliner) {
  WireOutliner previous = std::move(Outliner());
  Outliner() = std::move(outliner);
  return previous;
}

const WireOutliner& CurrentWireOutliner() { return Outliner(); }

bool PolygonWords(uint32_t header, const std::vector<int32_t>& p, std::vector<uint32_t>& out) {
  const int n = static_cast<int>(p.size() / 2);
  // Returns before out is touched, so a refused outline leaves the caller's words as they were.
  if (n < 3 || n > kMaxPolygonPoints) return false;
  const uint32_t length = static_cast<uint32_t>(PolygonRecordWords(n));
  out.assign(length, 0);
  out[0] = RetypedHeader(header, ObjectType::Polygon, length);
  for (int i = 0; i < 2 * n; ++i)
    out[kPolygonPoints + i] = static_cast<uint32_t>(ClampCoordinate(p[i]));
  // Measured last, from the clamped points in the record and not from p.
  UpdatePolygonBounds(out.data());
  return true;
}

bool PolygonWordsOf(const ObjectRecord* r, std::vector<uint32_t>& out) {
  return PolygonWords(r[0], OutlineOf(r), out);
}

// The angle keeps the zero from the assign, so the length lies along x and the width along y.
// Corners (10, 0) and (110, 40) give centre (60, 20), length 100 and width 40. The 64-bit copies
// keep the sums and differences from overflowing.
void RectangleToBoxWords(const ObjectRecord* r, std::vector<uint32_t>& out) {
  const RectangleView rect(r);
  const int64_t x1 = rect.X1(), y1 = rect.Y1(), x2 = rect.X2(), y2 = rect.Y2();
  out.assign(kBoxWords, 0);
  out[0] = RetypedHeader(r[0], ObjectType::Box, kBoxWords);
  const BoxEdit box(out.data());
  box.Cx() = dtoi((x1 + x2) * 0.5);
  box.Cy() = dtoi((y1 + y2) * 0.5);
  box.BoxLength() = ClampCoordinate(std::llabs(x1 - x2));
  box.Width() = ClampCoordinate(std::llabs(y1 - y2));
}

// The record takes the new words in place (resized when their length differs).
ObjectRecord* SymbolEdits::RewriteInPlace(ObjectRecord* r,
                                          const std::vector<uint32_t>& words) {
  // Resizing can move the word buffer, so the record is found again by its index and callers must
  // go on with the returned pointer.
  const uint32_t index = IndexOf(r);
  // If the resize fails, the record keeps its old type and words. RotateObject and ScaleWords
  // therefore look at the type again after a conversion.
  if (RecordLength(r) != words.size() && !ResizeObject(r, static_cast<int64_t>(words.size())))
    return words_ + index;
  std::copy(words.begin(), words.end(), words_ + index);
  SelectionMayStartAt(index);
  return words_ + index;
}

// The new words are built in a separate vector because the outline is read from the record they
// will overwrite. A record without a usable outline comes back unchanged.
ObjectRecord* SymbolEdits::ConvertToPolygon(ObjectRecord* r) {
  std::vector<uint32_t> words;
  return PolygonWordsOf(r, words) ? RewriteInPlace(r, words) : r;
}

}  // namespace lom
