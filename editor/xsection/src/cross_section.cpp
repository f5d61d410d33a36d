// Intersections of each kind of object with the section line.
#include "xsection/cross_section.h"

#include <algorithm>
#include <cmath>

#include "database/geometry.h"
#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/record_views.h"
#include "database/symbol.h"
#include "database/units.h"

namespace lom {
namespace {

// Holds whole numbers once ToFrame has rounded it, so the exact tests against 0 and the exact ==
// below are meaningful.
struct Pt {
  double x, y;
  bool operator==(const Pt&) const = default;
};

// A point in the section frame, rounded to database units.
Pt ToFrame(const TransformMatrix& m, double x, double y) {
  return {static_cast<double>(dtoi(m.ApplyX(x, y))), static_cast<double>(dtoi(m.ApplyY(x, y)))};
}

// The x where the segment meets y = 0, from the end with the smaller x.
double CrossingX(const Pt& p, const Pt& q) {
  // Starting from a fixed end makes the result independent of the direction the edge is walked in,
  // so an edge shared by two shapes crosses at the same x in both. The ends must differ in y.
  // Example: (0, -10) to (30, 20) gives 0 + 30 * 10 / 30 = 10.
  const Pt& s = p.x <= q.x ? p : q;
  const Pt& o = p.x <= q.x ? q : p;
  return s.x + (o.x - s.x) * (0 - s.y) / (o.y - s.y);
}

// Removes [a, b] (a <= b, doubles) limited to [0, L], when it meets the line.
void RemoveRange(double a, double b, int32_t length, CSGapList& gaps) {
  // A range that only touches an end of the line gets through but is clamped to an empty piece,
  // which removes nothing. With L = 1000, [-200, 300] becomes [0, 300].
  if (b < 0 || a > length) return;
  gaps.Remove(dtoi(std::max(a, 0.0)), dtoi(std::min(b, static_cast<double>(length))));
}

// True when the four corners lie strictly on one side of the line.
bool OneSide(const Pt* c) {
  if (c[0].y < 0) return c[1].y < 0 && c[2].y < 0 && c[3].y < 0;
  return c[1].y > 0 && c[2].y > 0 && c[3].y > 0;
}

// A quadrilateral given in symbol coordinates.
void SectionOfQuad(const double* xy, const TransformMatrix& m, int32_t length, CSGapList& gaps) {
  Pt c[4];
  for (int i = 0; i < 4; ++i) c[i] = ToFrame(m, xy[2 * i], xy[2 * i + 1]);
  if (OneSide(c)) return;
  double found[4];
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    // An edge counts its start point when that lies on the line, but not its end point, so a
    // corner on the line is found once, by the edge leaving it. Corners (100, -50), (300, -50),
    // (300, 50), (100, 50) give 300 and 100, and [100, 300] is removed.
    const Pt &p = c[i], &q = c[(i + 1) % 4];
    if (p.y * q.y > 0) continue;
    if (p.y == 0) found[n++] = p.x;
    else if (q.y != 0) found[n++] = CrossingX(p, q);
  }
  // A single corner touching the line gives one position, which covers no length.
  if (n != 2) return;
  RemoveRange(std::min(found[0], found[1]), std::max(found[0], found[1]), length, gaps);
}

// The y of the nearest point from `from` stepping by `step` round the outline
// whose y is not 0; 0 when there is none.
double NearestOffLine(const std::vector<Pt>& c, size_t from, int step) {
  const size_t n = c.size();
  size_t i = from;
  // Adding n first keeps the index from going below zero when step is -1: from i = 0 with n = 5
  // the next index is 4.
  for (size_t k = 0; k < n; ++k, i = (i + n + step) % n)
    if (c[i].y != 0) return c[i].y;
  return 0;
}

// A closed outline given in symbol coordinates: non-zero winding covers.
void SectionOfOutline(const std::vector<Pt>& points, const TransformMatrix& m, int32_t length,
                      CSGapList& gaps) {
  std::vector<Pt> c;
  c.reserve(points.size());
  for (const Pt& p : points) {
    const Pt t = ToFrame(m, p.x, p.y);
    // Points that coincide after rounding are merged, here and across the closing edge, so that no
    // edge has zero length.
    if (c.empty() || !(c.back() == t)) c.push_back(t);
  }
  while (c.size() > 1 && c.back() == c.front()) c.pop_back();
  if (c.size() <= 2) return;
  const size_t n = c.size();
  CSIntersectionList crossings(static_cast<int>(n));
  for (size_t i = 0; i < n; ++i) {
    const Pt &p = c[i], &q = c[(i + 1) % n];
    if (p.y * q.y > 0) continue;
    if (p.y == 0) {
      // An edge lying along the line has no crossing of its own, so its extent is removed
      // directly.
      if (q.y == 0) RemoveRange(std::min(p.x, q.x), std::max(p.x, q.x), length, gaps);
      // A vertex on the line counts as a crossing only where the outline changes sides. Neighbours
      // at y = -10 and 20 give a crossing of direction 1; neighbours at -10 and -5 only touch the
      // line and add nothing.
      const double before = NearestOffLine(c, (i + n - 1) % n, -1);
      const double after = NearestOffLine(c, (i + 1) % n, 1);
      if (before != 0 && after != 0 && before * after <= 0)
        crossings.Add(dtoi(p.x), after >= before ? 1 : 0);
    } else if (q.y != 0) {
      // An edge ending on the line is left out here because its end point is handled when it
      // becomes p.
      crossings.Add(dtoi(CrossingX(p, q)), q.y >= p.y ? 1 : 0);
    }
  }
  crossings.RemoveSpans(length, gaps);
}

std::vector<Pt> ToPoints(const int32_t* xy, int n) {
  std::vector<Pt> out;
  out.reserve(static_cast<size_t>(n) + 1);
  for (int i = 0; i < n; ++i) out.push_back({static_cast<double>(xy[2 * i]), static_cast<double>(xy[2 * i + 1])});
  return out;
}

// The half-width of a circle's chord on the line, or a negative value when
// the circle does not meet it: the centre and a point on the rim in symbol
// coordinates.
bool Chord(const TransformMatrix& m, double cx, double cy, double radius, double& x0, double& x1) {
  // The radius is measured in the frame, between the mapped centre and the mapped rim point, so a
  // scale in the matrix is taken into account. The result is true or false, and x0 and x1 are set
  // only when it is true; a tangent line gives false. Example: centre (500, 300) and radius 500
  // give h = 400 and the chord 100 to 900.
  const double kx = m.ApplyX(cx, cy), ky = m.ApplyY(cx, cy);
  const double px = m.ApplyX(cx + radius, cy), py = m.ApplyY(cx + radius, cy);
  const double h2 = (px - kx) * (px - kx) + (py - ky) * (py - ky) - ky * ky;
  if (h2 <= 0) return false;
  const double h = std::sqrt(h2);
  x0 = dtoi(kx - h), x1 = dtoi(kx + h);
  return true;
}

void SectionOfRing(const RingView& ring, const TransformMatrix& m, int32_t length, CSGapList& gaps) {
  const double half = ring.Width() / 2, r = ring.Radius();
  double o0, o1, i0, i1;
  // Leaving early when the outer chord misses [0, L] also keeps a <= b in the clamped ranges
  // below.
  if (!Chord(m, ring.Cx(), ring.Cy(), r + half, o0, o1) || o1 < 0 || o0 > length) return;
  // The hole splits the chord in two. Centre (1000, 0), radius 500 and width 200 give an outer
  // chord of 400 to 1600 and an inner one of 600 to 1400, so [400, 600] and [1400, 1600] are
  // removed.
  if (Chord(m, ring.Cx(), ring.Cy(), r - half, i0, i1)) {
    if (i0 > 0) RemoveRange(o0, std::min(i0, static_cast<double>(length)), length, gaps);
    if (i1 < length) RemoveRange(std::max(i1, 0.0), o1, length, gaps);
  } else {
    // The line passes through the ring without meeting the hole, so the whole outer chord is
    // covered.
    RemoveRange(o0, o1, length, gaps);
  }
}

// True when the box grown by `grow` lies strictly on one side of the line.
bool BoxOffLine(const BoundingBox& b, double grow, const TransformMatrix& m) {
  const double x0 = b.xmin - grow, y0 = b.ymin - grow, x1 = b.xmax + grow, y1 = b.ymax + grow;
  const Pt c[4] = {ToFrame(m, x0, y0), ToFrame(m, x1, y0), ToFrame(m, x1, y1), ToFrame(m, x0, y1)};
  return OneSide(c);
}

// The two corners beside node `at` of the segment from a to b grown by u.
void SegmentOffset(const Pt& a, const Pt& b, double u, double& v, double& w) {
  // The corners are the node plus and minus (v, -w), at right angles to the segment. The points
  // must differ, since d is a divisor. Example: (0, 0) to (300, 400) with u = 50 gives v = 40 and
  // w = 30.
  const double dx = b.x - a.x, dy = b.y - a.y, d = std::hypot(dx, dy);
  v = dtoi(dy * u / d), w = dtoi(dx * u / d);
}

void SectionOfWire(const WireView& wire, const TransformMatrix& m, int32_t length, CSGapList& gaps) {
  const int32_t width = wire.Width();
  // Integer division: a width of 5 gives 2, and a width of 0 or 1 gives 0, where the segment quads
  // collapse and remove nothing.
  const double u = width / 2;
  if (BoxOffLine(wire.StoredBox(), u, m)) return;
  std::vector<Pt> nodes;
  for (int i = 0; i < wire.PointCount(); ++i) {
    const Pt p{static_cast<double>(wire.X(i)), static_cast<double>(wire.Y(i))};
    // Repeated nodes are dropped because the offsets below divide by the segment length.
    if (nodes.empty() || !(nodes.back() == p)) nodes.push_back(p);
  }
  if (nodes.size() < 2) return;
  const int style = wire.EndStyle();
  const size_t n = nodes.size();
  // Style 0 puts a circle of radius u on every node, which rounds both the ends and the joints.
  if (width >= 2 && style == 0) {
    double x0, x1;
    for (const Pt& p : nodes)
      if (Chord(m, p.x, p.y, u, x0, x1)) RemoveRange(x0, x1, length, gaps);
  }
  // Style 2 moves the two end nodes outwards by u along their segments, before any quad is built
  // from them.
  if (width >= 2 && style == 2) {
    const auto extend = [&](Pt& p, const Pt& from) {
      const double dx = p.x - from.x, dy = p.y - from.y, d = std::hypot(dx, dy);
      p = {p.x + dtoi(dx * u / d), p.y + dtoi(dy * u / d)};
    };
    extend(nodes[0], nodes[1]);
    extend(nodes[n - 1], nodes[n - 2]);
  }
  if (width >= 2 && (style == 1 || style == 2)) {
    // Segment quads leave a notch on the outer side of a bend, which this four-cornered outline
    // round the inner node fills with a bevel. For a turn from +x to +y with u = 50 the corners
    // are (0, -50), (50, 0), (0, 50) and (-50, 0) from the node.
    for (size_t i = 1; i + 1 < n; ++i) {
      double v1, w1, v2, w2;
      SegmentOffset(nodes[i - 1], nodes[i], u, v1, w1);
      SegmentOffset(nodes[i], nodes[i + 1], u, v2, w2);
      const Pt& b = nodes[i];
      SectionOfOutline({{b.x + v1, b.y - w1}, {b.x + v2, b.y - w2}, {b.x - v1, b.y + w1}, {b.x - v2, b.y + w2}},
                       m, length, gaps);
    }
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    const Pt &a = nodes[i], &b = nodes[i + 1];
    if (a == b) continue;
    double v, w;
    SegmentOffset(a, b, u, v, w);
    // The corners go round the quad, two at a and then two at b; a crosswise order would give
    // SectionOfQuad the wrong edges.
    const double q[8] = {a.x - v, a.y + w, a.x + v, a.y - w, b.x + v, b.y - w, b.x - v, b.y + w};
    SectionOfQuad(q, m, length, gaps);
  }
}

// Record kinds without a handler of their own reach the last lambda and cover nothing.
void SectionOfObject(const ObjectRecord* r, const TransformMatrix& m, int32_t length, CSGapList& gaps) {
  VisitRecord(r, Overloaded{
      [&](const RectangleView& v) {
        const double x1 = v.X1(), y1 = v.Y1(), x2 = v.X2(), y2 = v.Y2();
        const double q[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
        SectionOfQuad(q, m, length, gaps);
      },
      [&](const BoxView& v) {
        int32_t c[8];
        BoxToCorners(c, v.Cx(), v.Cy(), v.BoxLength(), v.Width(), v.Angle());
        double q[8];
        std::copy(c, c + 8, q);
        SectionOfQuad(q, m, length, gaps);
      },
      [&](const PolygonView& v) {
        if (v.PointCount() < 3 || BoxOffLine(v.StoredBox(), 0, m)) return;
        SectionOfOutline(ToPoints(v.Points(), v.PointCount()), m, length, gaps);
      },
      [&](const WireView& v) { SectionOfWire(v, m, length, gaps); },
      [&](const CircleView& v) {
        double x0, x1;
        if (Chord(m, v.Cx(), v.Cy(), v.Radius(), x0, x1)) RemoveRange(x0, x1, length, gaps);
      },
      [&](const RingView& v) { SectionOfRing(v, m, length, gaps); },
      [&](const ArcWireView& v) {
        // The outline is a flat list of x, y pairs, hence the halved size as the point count.
        const std::vector<int32_t> outline = ArcWireToPolygon(v.Words(), 180);
        SectionOfOutline(ToPoints(outline.data(), static_cast<int>(outline.size() / 2)), m, length, gaps);
      },
      [](const auto&) {}});
}

}  // namespace

double SectionLengthMicrons(const SectionLine& line) {
  // Widening to double before subtracting avoids int32 overflow when the ends are far apart.
  const double dx = (static_cast<double>(line.x2) - line.x1) * 0.001;
  const double dy = (static_cast<double>(line.y2) - line.y1) * 0.001;
  return std::sqrt(dx * dx + dy * dy);
}

TransformMatrix SectionFrame(const SectionLine& line) {
  const double length = SectionLengthMicrons(line);
  const double cosine = (static_cast<double>(line.x2) - line.x1) * 0.001 / length;
  const double sine = (static_cast<double>(line.y2) - line.y1) * 0.001 / length;
  // Turns and shifts the layout so that the line starts at (0, 0) and runs along +x. For a line
  // from (1000, 2000) to (1000, 5000), cosine is 0 and sine 1, and the end maps to (5000 - 2000,
  // -1000 + 1000) = (3000, 0).
  return {cosine, -sine, sine, cosine, -line.x1 * cosine - line.y1 * sine, line.x1 * sine - line.y1 * cosine};
}

void CrossSectionOfSymbol(const Layout& layout, const SymbolDescription& symbol, int layer,
                          int32_t length, const TransformMatrix& frame, CSGapList& gaps) {
  HierarchyWalk walk(layout, layer, [&](const ObjectRecord* r, const TransformMatrix& m) {
    SectionOfObject(r, m, length, gaps);
  });
  walk.WalkSymbol(symbol, frame);
}

CrossSection ComputeCrossSection(const Layout& layout, const SymbolDescription& symbol,
                                 const SectionLine& line) {
  CrossSection section;
  section.lengthMicrons = SectionLengthMicrons(line);
  section.length = dtoi(section.lengthMicrons * 1000);
  // This must come before SectionFrame, which divides by the length.
  if (section.length <= 0) {
    section.error = "The section line has no length.";
    return section;
  }
  if (!WithinFlatLimit(FlatObjectCount(layout, symbol, FlatCountCap()))) {
    section.error = FlatLimitMessage();
    return section;
  }
  // The walk does not follow runaway depth, so a symbol this deep is refused rather than shown
  // with objects left out.
  if (HierarchyDepth(layout, symbol, HierarchyWalk::kMaxDepth) >= HierarchyWalk::kMaxDepth) {
    section.error = DepthLimitMessage();
    return section;
  }
  const TransformMatrix frame = SectionFrame(line);
  for (int number = 0; number < Layout::kLayerSlots - 1; ++number) {
    const LayerDescription* layer = layout.Layer(number);
    // Empty and hidden slots are skipped, so a position in section.layers is not a layer number;
    // the number is stored with each entry.
    if (!layer || !layer->visible) continue;
    // Each layer starts from its own uncovered [0, L], so layers do not affect each other.
    CSGapList gaps;
    gaps.Init(100, section.length);
    CrossSectionOfSymbol(layout, symbol, number, section.length, frame, gaps);
    section.layers.push_back({number, layer->name, layer->clearField != 0, layer->FillColor(), gaps.Boundaries()});
  }
  return section;
}

}  // namespace lom
