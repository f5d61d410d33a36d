/*
 * Measures how much is drawn on each layer. A hierarchy walk hands shapes with their placement
 * matrices to a callback, which counts each one and adds its area to its layer's entry; the
 * collected figures are then formatted as text. An area is found by turning the shape into outline
 * points, applying the matrix and taking the shoelace sum, so rotation, mirroring and scaling need
 * no cases of their own. Circles, rings and arcs are measured as polygons with the segment numbers
 * from the settings, so the totals shift with these. Overlapping shapes are not merged: their
 * common area counts for each of them.
 */
#include "listing/stats.h"

#include <cmath>

#include "database/geometry.h"
#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/settings.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

// The shoelace sum of an outline in square micrometres. The editor's outlines
// touch themselves where a ring's seam or a hole's zero-width cut runs; the
// editing area routine takes that for a self-intersection and answers 0, but
// for measuring, the plain sum is their area.
double AreaOf(std::vector<int32_t> points, const TransformMatrix& m) {
  // The points come in by value because TransformPoints overwrites them. An empty list skips the
  // loop and gives 0.
  const size_t n = points.size() / 2;
  TransformPoints(points.data(), static_cast<int>(n), m);
  // A product of two 32-bit coordinates can reach 2^62, so a few terms would overflow 64 bits. The
  // sum stays exact until the final conversion to double.
  __int128 twice = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    twice += static_cast<__int128>(points[2 * i]) * points[2 * j + 1] -
             static_cast<__int128>(points[2 * i + 1]) * points[2 * j];
  }
  // The sign only tells the direction of travel, which a mirrored placement reverses. A rectangle
  // of 1000 by 2000 units gives twice = 4000000 and so 2.0 square micrometres.
  return std::fabs(static_cast<double>(twice)) * 0.5e-6;
}

// A wire: the rectangle of each segment; round ends add a circle of the
// width (two half circles), extended ends a square of it (two halves).
// Joints are not merged.
double WireArea(const ObjectRecord* r, const TransformMatrix& m) {
  const int n = WirePointCount(r);
  const int32_t* p = WirePoints(r);
  const int32_t width = WidthOf(r[kWireWidth]);
  double area = 0;
  for (int i = 1; i < n; ++i) {
    std::vector<int32_t> box(8);
    if (WireSegmentToBox(box.data(), p[2 * i - 2], p[2 * i - 1], p[2 * i], p[2 * i + 1], width))
      area += AreaOf(box, m);
  }
  const int style = WireEndStyle(r[kWireWidth]);
  // Both ends together are measured as one whole cap at the first point, since only its size
  // matters here. The radius is an integer division: a width of 5 gives a radius of 2.
  if (style == 0) {
    std::vector<int32_t> cap(2 * static_cast<size_t>(DbSettings().circleNumSegments));
    CircleToPolygon(cap.data(), p[0], p[1], width / 2, DbSettings().circleNumSegments);
    area += AreaOf(cap, m);
  } else if (style == 2) {
    area += AreaOf({p[0], p[1], p[0] + width, p[1], p[0] + width, p[1] + width, p[0], p[1] + width}, m);
  }
  return area;
}

// The ring's outline of the database: the outer circle, then the inner one.
double RingArea(const ObjectRecord* r, const TransformMatrix& m) {
  const int h = DbSettings().ringNumSegments + 1;
  std::vector<int32_t> outline(4 * static_cast<size_t>(h));
  RingToPolygon(outline.data(), Int(r, kRingCx), Int(r, kRingCy), Int(r, kRingRadius),
                Int(r, kRingWidth), 2 * h);
  // Each circle has h points, or 2 * h integers. With 64 segments h is 65, the outline holds 260
  // integers and the inner circle starts at index 130.
  const std::vector<int32_t> outer(outline.begin(), outline.begin() + 2 * h);
  const std::vector<int32_t> inner(outline.begin() + 2 * h, outline.end());
  // AreaOf drops the sign, so the difference holds whichever way the two circles run.
  return std::fabs(AreaOf(outer, m) - AreaOf(inner, m));
}

}  // namespace

double PlacedArea(const ObjectRecord* r, const TransformMatrix& m) {
  switch (RecordType(r)) {
    case ObjectType::Rectangle: {
      const int32_t x1 = Int(r, 1), y1 = Int(r, 2), x2 = Int(r, 3), y2 = Int(r, 4);
      return AreaOf({x1, y1, x2, y1, x2, y2, x1, y2}, m);
    }
    case ObjectType::Box: {
      std::vector<int32_t> corners(8);
      BoxToCorners(corners.data(), Int(r, kBoxCx), Int(r, kBoxCy), Int(r, kBoxLength),
                   Int(r, kBoxWidth), Int(r, kBoxAngle));
      return AreaOf(corners, m);
    }
    case ObjectType::Polygon:
      // The braces hold two pointers, which select the vector's iterator-range constructor: the
      // points are copied and the record stays as it is.
      return AreaOf({PolygonPoints(r), PolygonPoints(r) + 2 * PolygonPointCount(r)}, m);
    case ObjectType::Wire:
      return WireArea(r, m);
    case ObjectType::Circle: {
      const int n = DbSettings().circleNumSegments;
      std::vector<int32_t> points(2 * static_cast<size_t>(n));
      CircleToPolygon(points.data(), Int(r, kCircleCx), Int(r, kCircleCy), Int(r, kCircleRadius), n);
      return AreaOf(points, m);
    }
    case ObjectType::Ring:
      return RingArea(r, m);
    case ObjectType::ArcWire:
      return AreaOf(ArcWireToPolygon(r, DbSettings().ringNumSegments), m);
    default:
      // Other record types still count as objects in CollectStats but add no area.
      return 0;
  }
}

LayoutStats CollectStats(const Layout& layout) {
  LayoutStats stats;
  HierarchyWalk walk(layout, HierarchyWalk::kAllLayers,
                     [&](const ObjectRecord* r, const TransformMatrix& m) {
                       // The entry is created when a layer's first object arrives, so layers
                       // without objects don't appear in the text.
                       LayerStats& layer = stats.layers[RecordLayer(r)];
                       ++layer.objects;
                       layer.area += PlacedArea(r, m);
                     });
  walk.Run();
  stats.tooMany = walk.TooManyObjects();
  stats.tooDeep = walk.TooDeep();
  // Without a main symbol or valid bounds the box is left unset, and StatsText prints "bbox none".
  if (const SymbolDescription* main = layout.MainSymbol(); main && main->BoundsValid()) {
    stats.boundsValid = true;
    stats.xmin = main->Bounds().xmin, stats.ymin = main->Bounds().ymin;
    stats.xmax = main->Bounds().xmax, stats.ymax = main->Bounds().ymax;
  }
  return stats;
}

std::string StatsText(const LayoutStats& stats) {
  std::string out;
  int64_t objects = 0;
  double area = 0;
  for (const auto& [number, layer] : stats.layers) {
    out += CFormat("layer %d objects=%lld area=%.6f\n", number,
                   static_cast<long long>(layer.objects), layer.area);
    // The totals add the unrounded areas, so TOTAL can differ in the last digit from the sum of
    // the printed lines.
    objects += layer.objects;
    area += layer.area;
  }
  if (stats.boundsValid)
    out += CFormat("bbox %.3f %.3f %.3f %.3f\n", stats.xmin / 1000.0, stats.ymin / 1000.0,
                   stats.xmax / 1000.0, stats.ymax / 1000.0);
  else
    out += "bbox none\n";
  out += CFormat("TOTAL objects=%lld area=%.6f\n", static_cast<long long>(objects), area);
  return out;
}

}  // namespace lom
