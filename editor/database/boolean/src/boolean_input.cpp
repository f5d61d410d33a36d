// Flattening objects into the boolean engine: every kind becomes closed
// polygons in the coordinates of the symbol that holds the selection.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"
#include "database/geometry.h"
#include "database/layout.h"
#include "database/record_views.h"
#include "database/settings.h"
#include "database/units.h"

namespace lom {
namespace {

constexpr int kRoundPoints = 32;   // points of a wire's joint and end circles
constexpr int kMaxNesting = 256;   // references deeper than this are not followed

// The sign of m reaches only the second pair of terms: without rotation, m = -2 gives scales of 2
// and -2, so a negative magnification mirrors as well as enlarges.
TransformMatrix CellMatrix(double m, double rotationDegrees, double ox, double oy) {
  double sine = 0, cosine = 1;
  SinCosDegrees(rotationDegrees, sine, cosine);
  return {std::fabs(m) * cosine, std::fabs(m) * sine, -m * sine, m * cosine, ox, oy};
}

// The header without flags and layer.
uint32_t IdentityHeader(const ObjectRecord* r) { return r[0] & ~(kFlagBits | 0x00FF0000u); }

}  // namespace

// Must leave out exactly what RecordIdentityEqual leaves out, or equal records would land in
// different buckets and copies would be missed. The final shift folds high bits into the low ones.
size_t RecordIdentityHash::operator()(const ObjectRecord* r) const noexcept {
  const uint32_t length = RecordLength(r);
  uint64_t h = (1469598103934665603ull ^ IdentityHeader(r)) * 1099511628211ull;
  for (uint32_t k = 1; k < length; ++k) h = (h ^ r[k]) * 1099511628211ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

bool RecordIdentityEqual::operator()(const ObjectRecord* a, const ObjectRecord* b) const noexcept {
  const uint32_t length = RecordLength(a);  // the header holds the length
  // The headers are compared first: once they match, the lengths match too, and memcmp cannot read
  // past the end of b. A record of one word has nothing more to compare.
  return IdentityHeader(a) == IdentityHeader(b) &&
         (length <= 1 || std::memcmp(a + 1, b + 1, sizeof(uint32_t) * (length - 1)) == 0);
}

BooleanOps::BooleanOps(SymbolDescription& symbol, TBoolEngine& engine)
    : symbol_(symbol), engine_(engine), resultLayer_(symbol.CurrentLayer()) {}

// Takes the points by value because they are transformed in place. Fewer than three points enclose
// no area and are dropped.
void BooleanOps::AddPoints(std::vector<int32_t> pts, const TransformMatrix& m, int group) {
  const int n = static_cast<int>(pts.size() / 2);
  if (n < 3) return;
  if (!m.IsIdentity()) TransformPoints(pts.data(), n, m);
  engine_.AddPolygon(pts.data(), n, group);
}

void BooleanOps::AddObjectToBoolean(const ObjectRecord* r, const TransformMatrix& m, int group) {
  AddObject(r, m, group, 0);
}

// Turns one record into polygons according to its kind and drops shapes without extent. The depth
// grows with each reference or array entered and is what ends the recursion; measurements, nodes
// and unknown records add nothing.
void BooleanOps::AddObject(const ObjectRecord* r, const TransformMatrix& m, int group, int depth) {
  const DatabaseSettings& db = DbSettings();
  VisitRecord(r, Overloaded{
      [&](const RectangleView& v) {
        const int32_t x1 = v.X1(), y1 = v.Y1(), x2 = v.X2(), y2 = v.Y2();
        if (x1 != x2 && y1 != y2) AddPoints({x1, y1, x2, y1, x2, y2, x1, y2}, m, group);
      },
      [&](const BoxView& v) {
        if (v.BoxLength() == 0 || v.Width() == 0) return;
        std::vector<int32_t> pts(8);
        BoxToCorners(pts.data(), v.Cx(), v.Cy(), v.BoxLength(), v.Width(), v.Angle());
        AddPoints(std::move(pts), m, group);
      },
      [&](const PolygonView& v) {
        // The test reads the stored box, not the points, so code that writes a polygon's points
        // must refresh the box as well, or the polygon may be left out.
        const BoundingBox b = v.StoredBox();
        if (b.xmin == b.xmax || b.ymin == b.ymax) return;
        AddPoints({v.Points(), v.Points() + 2 * v.PointCount()}, m, group);
      },
      [&](const WireView&) { AddWire(r, m, group); },
      [&](const CircleView& v) {
        if (v.Radius() == 0) return;
        std::vector<int32_t> pts(2 * static_cast<size_t>(db.circleNumSegments));
        CircleToPolygon(pts.data(), v.Cx(), v.Cy(), v.Radius(), db.circleNumSegments);
        AddPoints(std::move(pts), m, group);
      },
      [&](const RingView& v) {
        if (v.Width() == 0) return;
        // The same n sizes the buffer and goes to RingToPolygon, so the two must stay together: 32
        // segments give 66 points and 132 coordinates.
        const int n = 2 * (db.ringNumSegments + 1);
        std::vector<int32_t> pts(2 * static_cast<size_t>(n));
        RingToPolygon(pts.data(), v.Cx(), v.Cy(), v.Radius(), v.Width(), n);
        AddPoints(std::move(pts), m, group);
      },
      [&](const ArcWireView&) {
        std::vector<int32_t> pts = ArcWireToPolygon(r, db.ringNumSegments);
        // This has to be tested before the first point is repeated to close the outline: two
        // points would become three and pass the check in AddPoints.
        if (pts.size() < 6) return;
        pts.push_back(pts[0]);
        pts.push_back(pts[1]);
        AddPoints(std::move(pts), m, group);
      },
      [&](const TextView&) { AddOwnerMembers(r, m, group); },
      [&](const GroupView&) { AddOwnerMembers(r, m, group); },
      [&](const ScriptView&) { AddOwnerMembers(r, m, group); },
      [&](const ReferenceView& v) {
        // Combining the matrices on the way down takes nested objects straight to the coordinates
        // of the selection's symbol, with one rounding of the points instead of one per level.
        AddReference(v.Symbol(), m.After(v.Matrix()), group, depth + 1);
      },
      [&](const ArrayView&) { AddArray(r, m, group, depth + 1); },
      [](const MeasurementView&) {},
      [](const NodeView&) {},
      [](const UnknownView&) {}});
}

// Members that are owners themselves are skipped: their own members follow
// in the same run and are added one by one.
void BooleanOps::AddOwnerMembers(const ObjectRecord* owner, const TransformMatrix& m, int group) {
  ForEachFollowingMember(owner, [&](const ObjectRecord* member) {
    // Restarting the depth at 0 is harmless to the nesting limit, because AddReference passes over
    // owners and this is reached only from the top level.
    if (!IsOwnerType(RecordType(member))) AddObject(member, m, group, 0);
  });
}

// Round joints and (style 0) round ends as 32-point circles, the segments as
// rectangles; style 2 extends both ends by half the width.
void BooleanOps::AddWire(const ObjectRecord* r, const TransformMatrix& m, int group) {
  const WireView v(r);
  const int32_t w = v.Width();
  const int style = v.EndStyle();
  const int n = v.PointCount();
  if (w == 0 || n < 1) return;
  // The transformed width is the length of the vector (0, 0) to (0, w), which takes in
  // magnification and leaves out shift and rotation: a width of 200 enlarged three times gives wt
  // = 600 and h = 300.
  int32_t o[4] = {0, 0, 0, w};
  TransformPoints(o, 2, m);
  const int32_t wt = dtoi(std::hypot(double(o[2]) - o[0], double(o[3]) - o[1]));
  const int32_t h = wt / 2;
  const int32_t* p = v.Points();
  std::vector<int32_t> circle(2 * kRoundPoints), box(8);
  auto addCircle = [&](int32_t x, int32_t y) {
    // A wire scaled down to a width of 0 or 1 has no radius left, so its circles are skipped.
    if (h <= 0) return;
    CircleToPolygon(circle.data(), x, y, h, kRoundPoints);
    // The centre and radius are already transformed, so the circle goes directly to the engine;
    // AddPoints would transform it a second time.
    engine_.AddPolygon(circle.data(), kRoundPoints, group);
  };
  int32_t last[2] = {p[2 * (n - 1)], p[2 * (n - 1) + 1]};
  TransformPoints(last, 1, m);
  for (int i = 0; i + 1 < n; ++i) {
    int32_t seg[4] = {p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3]};
    if (style == 2 && i == 0) ExtendFromCentre(seg[0], seg[1], seg[2], seg[3], h);
    if (style == 2 && i == n - 2) ExtendFromCentre(seg[2], seg[3], p[2 * i], p[2 * i + 1], h);
    TransformPoints(seg, 2, m);
    // Each segment brings the circle at its start, which for the first segment is an end and
    // otherwise a joint. A three-point wire of style 0 gets two here and the last after the loop;
    // other styles get only the one at the joint.
    if (style == 0 || i > 0) addCircle(seg[0], seg[1]);
    if (WireSegmentToBox(box.data(), seg[0], seg[1], seg[2], seg[3], wt))
      engine_.AddPolygon(box.data(), 4, group);
  }
  // With a single point the loop does not run, so a wire of style 0 becomes just this circle.
  if (style == 0) addCircle(last[0], last[1]);
}

// For each record of a symbol: whether an identical record follows it there.
const std::vector<bool>& BooleanOps::LaterCopies(const SymbolDescription& s) {
  // The marks are kept per symbol for the life of this object, so a symbol's records must not
  // change between its uses here.
  auto found = laterCopies_.find(&s);
  if (found != laterCopies_.end()) return found->second;
  std::vector<const ObjectRecord*> records;
  for (const ObjectRecord* r : s.Objects()) records.push_back(r);
  std::vector<bool> later(records.size(), false);
  RecordIdentitySet seen;
  seen.reserve(records.size());
  // Going backwards, the first record met is the last of its copies and stays unmarked: for A, B,
  // A the marks are true, false, false.
  for (size_t k = records.size(); k-- > 0;)
    if (!seen.insert(records[k]).second) later[k] = true;
  // References to elements of an unordered_map survive later insertions. AddReference relies on
  // this, since it holds one while nested symbols add their own marks.
  return laterCopies_.emplace(&s, std::move(later)).first->second;
}

void BooleanOps::AddReference(int32_t number, const TransformMatrix& m, int group, int depth) {
  Layout* layout = symbol_.OwnerLayout();
  const SymbolDescription* s = layout ? layout->FindSymbolByNumber(number) : nullptr;
  // The depth limit also ends the recursion when a symbol contains itself. A symbol without a
  // layout cannot resolve references, so they add nothing.
  if (!s || depth > kMaxNesting) return;
  const std::vector<bool>& later = LaterCopies(*s);
  size_t k = 0;
  for (const ObjectRecord* r : s->Objects()) {
    // k must advance for every record, skipped ones included, to stay in step with the marks,
    // which were built in the same order; hence the increment in the first operand.
    if (!later[k++] && !IsOwnerType(RecordType(r))) AddObject(r, m, group, depth);
  }
}

void BooleanOps::AddArray(const ObjectRecord* r, const TransformMatrix& m, int group, int depth) {
  const ArrayView v(r);
  const double mag = v.Magnification();
  const int32_t columns = v.Columns(), rows = v.Rows();
  // Besides dropping empty arrays, this keeps the divisions below away from zero.
  if (mag == 0 || columns <= 0 || rows <= 0) return;
  const double ox = v.OriginX(), oy = v.OriginY();
  // The end point lies one step past the last column, so the step divides by the number of columns
  // and not by one less: from 0 to 3000 with 3 columns the cells start at 0, 1000 and 2000.
  const double csx = (v.ColumnEndX() - ox) / columns;
  const double csy = (v.ColumnEndY() - oy) / columns;
  const double rsx = (v.RowEndX() - ox) / rows;
  const double rsy = (v.RowEndY() - oy) / rows;
  const double rotation = v.Rotation();
  for (int32_t i = 0; i < columns; ++i) {
    for (int32_t j = 0; j < rows; ++j) {
      // Each offset is converted from the exact product, so rounding does not build up: with a
      // step of 333.33, cell 2 starts from 666.67 and not from twice 333.
      const double x = dtoi(i * csx + j * rsx) + ox, y = dtoi(i * csy + j * rsy) + oy;
      // All cells share the depth of the array, and the marks of later copies are worked out only
      // for the first of them.
      AddReference(v.Symbol(), m.After(CellMatrix(mag, rotation, x, y)), group, depth);
    }
  }
}

}  // namespace lom
