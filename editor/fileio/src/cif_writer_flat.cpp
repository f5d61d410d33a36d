// The CIF writer's rules for records that the hierarchy walk hands back with
// the matrix that places them in the main symbol (the flattened file), and
// the conversion of flat and extended wire ends into standard statements.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cif_writer_impl.h"
#include "database/geometry.h"
#include "database/record_views.h"
#include "database/units.h"

namespace lom {
namespace {

int32_t Distance(const int32_t* a, const int32_t* b) {
  return dtoi(std::hypot(static_cast<double>(b[0]) - a[0], static_cast<double>(b[1]) - a[1]));
}

// The centre and the points at a distance along x and along y, transformed.
struct TransformedCentre {
  int32_t points[6];
  int32_t RadiusX() const { return Distance(points, points + 2); }
  int32_t RadiusY() const { return Distance(points, points + 4); }
};

TransformedCentre TransformCentre(int32_t cx, int32_t cy, int32_t r, const TransformMatrix& m) {
  TransformedCentre t{{cx, cy, SaturateToInt32(int64_t{cx} + r), cy, cx,
                       SaturateToInt32(int64_t{cy} + r)}};
  TransformPoints(t.points, 3, m);
  return t;
}

}  // namespace

// Texts, scripts and groups write nothing: their members follow as records
// of their own.
void CifWriter::WriteTransformed(const ObjectRecord* r, const TransformMatrix& m) {
  const ObjectType t = RecordType(r);
  if (t == ObjectType::Group) return;
  if (t != ObjectType::Measurement) WriteLayerStatement(RecordLayer(r));
  VisitRecord(r, Overloaded{
      [&](const RectangleView& v) { WriteTransformedRectangle(v, m); },
      [&](const BoxView& v) {
        std::vector<int32_t> corners(8);
        BoxToCorners(corners.data(), v.Cx(), v.Cy(), v.BoxLength(), v.Width(), v.Angle());
        WriteClosedPolygon(corners, m);
      },
      [&](const PolygonView& v) {
        if (v.PointCount() < 3) return;
        std::vector<int32_t> points(v.Points(), v.Points() + 2 * v.PointCount());
        WriteClosedPolygon(points, m);
      },
      [&](const WireView& v) { WriteTransformedWire(v, m); },
      [&](const CircleView& v) { WriteTransformedCircle(v, m); },
      [&](const RingView& v) { WriteTransformedRing(v, m); },
      [&](const ArcWireView& v) {
        std::vector<int32_t> outline = ArcWireToPolygon(v.Words(), ringSegments_);
        const int n = static_cast<int>(outline.size() / 2);
        TransformPoints(outline.data(), n, m);
        WritePolygon(outline.data(), n);
      },
      [&](const MeasurementView& v) { WriteTransformedMeasurement(v, m); },
      [&](const NodeView& v) { WriteTransformedNode(v, m); },
      [](const auto&) {}});
}

// A rectangle that stays upright is a B; a turned or sheared one a polygon.
void CifWriter::WriteTransformedRectangle(const RectangleView& v, const TransformMatrix& m) {
  std::vector<int32_t> corners = {v.X1(), v.Y1(), v.X2(), v.Y1(), v.X2(), v.Y2(), v.X1(), v.Y2()};
  TransformPoints(corners.data(), 4, m);
  if (corners[0] == corners[2] || corners[1] == corners[3])
    return WriteRectangle(corners[0], corners[1], corners[4], corners[5]);
  corners.push_back(corners[0]);
  corners.push_back(corners[1]);
  WritePolygon(corners.data(), 5);
}

// The points transformed and closed by repeating the first one.
void CifWriter::WriteClosedPolygon(std::vector<int32_t>& points, const TransformMatrix& m) {
  const int n = static_cast<int>(points.size() / 2);
  TransformPoints(points.data(), n, m);
  if (points[0] != points[2 * n - 2] || points[1] != points[2 * n - 1]) {
    points.push_back(points[0]);
    points.push_back(points[1]);
  }
  WritePolygon(points.data(), static_cast<int>(points.size() / 2));
}

// The width becomes the mean of what the matrix makes of it along x and y.
void CifWriter::WriteTransformedWire(const WireView& v, const TransformMatrix& m) {
  const int32_t w = v.Width();
  int32_t ends[6] = {0, 0, w, 0, 0, w};
  TransformPoints(ends, 3, m);
  const int32_t width = (Distance(ends, ends + 2) + Distance(ends, ends + 4)) / 2;
  std::vector<int32_t> points(v.Points(), v.Points() + 2 * v.PointCount());
  TransformPoints(points.data(), v.PointCount(), m);
  WriteWire(points, width, v.EndStyle());
}

// A circle that stays round is an R; a stretched one a polygon.
void CifWriter::WriteTransformedCircle(const CircleView& v, const TransformMatrix& m) {
  const int32_t cx = v.Cx(), cy = v.Cy(), radius = v.Radius();
  if (radius <= 0) return;
  const TransformedCentre t = TransformCentre(cx, cy, radius, m);
  if (t.RadiusX() == t.RadiusY()) return WriteCircle(t.points[0], t.points[1], t.RadiusX());
  std::vector<int32_t> points(2 * static_cast<size_t>(circleSegments_));
  CircleToPolygon(points.data(), cx, cy, radius, circleSegments_);
  TransformPoints(points.data(), circleSegments_, m);
  WritePolygon(points.data(), circleSegments_);
}

void CifWriter::WriteTransformedRing(const RingView& v, const TransformMatrix& m) {
  const int32_t cx = v.Cx(), cy = v.Cy(), radius = v.Radius(), width = v.Width();
  const TransformedCentre t = TransformCentre(cx, cy, radius, m);
  if (t.RadiusX() == t.RadiusY()) {
    int32_t across[4] = {cx, cy, SaturateToInt32(int64_t{cx} + width), cy};
    TransformPoints(across, 2, m);
    return WriteRing(t.points[0], t.points[1], t.RadiusX(), Distance(across, across + 2));
  }
  const int n = 2 * std::min(ringSegments_, 199) + 2;
  std::vector<int32_t> points(2 * static_cast<size_t>(n));
  RingToPolygon(points.data(), cx, cy, radius, width, n);
  TransformPoints(points.data(), n, m);
  WritePolygon(points.data(), n);
}

// Measurements and nodes of placed symbols: their points transformed (a
// node's angle turned by the placement's rotation).
void CifWriter::WriteTransformedMeasurement(const MeasurementView& v, const TransformMatrix& m) {
  if (!extensions_) return;
  int32_t p[4] = {v.X1(), v.Y1(), v.X2(), v.Y2()};
  TransformPoints(p, 2, m);
  out_.Put("(LomMeas ").Num(p[0]).Put(' ').Num(p[1]).Put(' ').Num(p[2]).Put(' ').Num(p[3])
      .Put(");").Eol();
}

void CifWriter::WriteTransformedNode(const NodeView& v, const TransformMatrix& m) {
  if (!extensions_) return;
  int32_t p[2] = {v.X(), v.Y()};
  TransformPoints(p, 1, m);
  const double turn = RadiansToDegrees(DecomposeMatrix(m).angle);
  out_.Put("(LomSnap ").Num(p[0]).Put(' ').Num(p[1]).Put(' ')
      .Num(dtoi(v.Angle() + turn * 1000)).Put(");").Eol();
}

// Flat and extended wire ends without extensions: the first and last
// segments become rectangles (an extended end moved out by half the width);
// between them a round wire (or, for three points, a circle at the middle
// point) covers the joints.
void CifWriter::WriteConvertedWire(const std::vector<int32_t>& points, int32_t width, int style) {
  int first = 0, last = static_cast<int>(points.size() / 2) - 1;
  auto same = [&](int i, int j) {
    return points[2 * i] == points[2 * j] && points[2 * i + 1] == points[2 * j + 1];
  };
  while (first < last && same(first, first + 1)) ++first;
  while (last > first && same(last, last - 1)) --last;
  const int count = last - first + 1;
  if (count < 2) return;
  const bool extended = style == 2;
  const int32_t* p = points.data();
  if (count == 2) return WriteSegmentBox(p + 2 * first, p + 2 * last, width, extended, extended);
  if (!extended && (width / 2.0 > Distance(p + 2 * first, p + 2 * first + 2) ||
                    width / 2.0 > Distance(p + 2 * last - 2, p + 2 * last)))
    shortSegment_ = true;
  WriteSegmentBox(p + 2 * first, p + 2 * first + 2, width, extended, false);
  if (count == 3)
    out_.Put("R ").Num(width).Put(' ').Num(p[2 * first + 2]).Put(' ').Num(p[2 * first + 3])
        .Put(';').Eol();
  else
    out_.Put("W ").Num(width).Points(p + 2 * first + 2, count - 2).Put(';').Eol();
  WriteSegmentBox(p + 2 * last - 2, p + 2 * last, width, false, extended);
}

// The rectangle of one wire segment, each end moved out by half the width
// when asked.
void CifWriter::WriteSegmentBox(const int32_t* from, const int32_t* to, int32_t width,
                                bool extendFrom, bool extendTo) {
  double x1 = from[0], y1 = from[1], x2 = to[0], y2 = to[1];
  const double length = std::hypot(x2 - x1, y2 - y1);
  if (length > 0) {
    const double ux = (x2 - x1) / length * width / 2, uy = (y2 - y1) / length * width / 2;
    if (extendFrom) x1 -= ux, y1 -= uy;
    if (extendTo) x2 += ux, y2 += uy;
  }
  int32_t corners[8];
  if (WireSegmentToBox(corners, dtoi(x1), dtoi(y1), dtoi(x2), dtoi(y2), width))
    WritePolygon(corners, 4);
}

}  // namespace lom
