// Points, lines and segments.
#include <cmath>

#include "database/geometry.h"
#include "database/units.h"

namespace lom {

// Moves the point along the ray from the centre, outwards for a positive dist. With centre (0, 0),
// point (30, 40) and dist 10, len is 50 and the point becomes (36, 48).
void ExtendFromCentre(int32_t& x, int32_t& y, int32_t cx, int32_t cy, double dist) {
  const double dx = static_cast<double>(x) - cx, dy = static_cast<double>(y) - cy;
  // A point on the centre has no direction, and len would be a zero divisor.
  if (dx == 0 && dy == 0) return;
  const double len = std::hypot(dx, dy);
  // The sum is formed in 64 bits and then clamped, so a point near the coordinate limit cannot
  // wrap round.
  x = SaturateToInt32(static_cast<int64_t>(x) + dtoi(dist * dx / len));
  y = SaturateToInt32(static_cast<int64_t>(y) + dtoi(dist * dy / len));
}

namespace {

// The angle is in radians from -pi to pi, and 0 when the point lies on the centre. Subtracting as
// doubles avoids 32-bit overflow.
double AngleFromCentre(const ObjectRecord* arc, int xWord, int yWord) {
  const double dx = static_cast<double>(Int(arc, xWord)) - Int(arc, kArcCentreX);
  const double dy = static_cast<double>(Int(arc, yWord)) - Int(arc, kArcCentreY);
  return dx == 0 && dy == 0 ? 0.0 : std::atan2(dy, dx);
}

}  // namespace

double ArcStartAngle(const ObjectRecord* arc) { return AngleFromCentre(arc, kArcStartX, kArcStartY); }
double ArcStopAngle(const ObjectRecord* arc) { return AngleFromCentre(arc, kArcStopX, kArcStopY); }

// Vertical and horizontal lines are solved without slopes so that they stay exact.
void IntersectLines(double x1, double y1, double dx1, double dy1, double x2, double y2,
                    double dx2, double dy2, int32_t& x, int32_t& y) {
  double rx, ry;
  // The branches are ordered so that each divisor is known to be nonzero when it is used. Parallel
  // lines have no single meeting point and give the first line's point, even when they are apart.
  if (dx1 == 0 && dx2 == 0) {
    rx = x1, ry = y1;
  } else if (dx1 == 0) {
    rx = x1, ry = y2 + (x1 - x2) * dy2 / dx2;
  } else if (dx2 == 0) {
    rx = x2, ry = y1 + (x2 - x1) * dy1 / dx1;
  } else if (dy1 == 0 && dy2 == 0) {
    rx = x1, ry = y1;
  } else if (dy1 == 0) {
    ry = y1, rx = x2 + (y1 - y2) * dx2 / dy2;
  } else if (dy2 == 0) {
    ry = y2, rx = x1 + (y2 - y1) * dx1 / dy1;
  } else {
    // Solves y = m * x + b for both lines: slopes 1 and -1 with intercepts 0 and 10 give rx = 10 /
    // 2 = 5 and ry = 5.
    const double m1 = dy1 / dx1, m2 = dy2 / dx2;
    const double b1 = y1 - m1 * x1, b2 = y2 - m2 * x2;
    if (m1 == m2) {  // parallel: no meeting point; keep the first line's point
      rx = x1, ry = y1;
    } else {
      rx = (b2 - b1) / (m1 - m2);
      ry = m1 * rx + b1;
    }
  }
  x = dtoi(rx);
  y = dtoi(ry);
}

// The slopes must be finite and different, as nothing here checks for parallel lines. The callers
// in this file pass m and -1 / m, which always differ.
void IntersectLinesBySlope(double x1, double y1, double m1, double x2, double y2, double m2,
                           int32_t& x, int32_t& y) {
  const double b1 = y1 - m1 * x1;
  x = dtoi(((y2 - m2 * x2) - b1) / (m1 - m2));
  y = dtoi(m1 * x + b1);
}

// Measures to the foot of the perpendicular, which is first converted to whole units, so the
// result can be slightly off. A horizontal line is handled apart because -1 / slope would divide
// by zero.
double DistanceToLine(int32_t x0, int32_t y0, double slope, int32_t x, int32_t y) {
  if (slope == 0) return std::fabs(static_cast<double>(y) - y0);
  int32_t fx, fy;
  IntersectLinesBySlope(x0, y0, slope, x, y, -1 / slope, fx, fy);
  return std::hypot(static_cast<double>(x) - fx, static_cast<double>(y) - fy);
}

// Both ends count as inside, and a and b may come in either order.
bool IsBetween(double v, double a, double b) {
  if (v > a && v > b) return false;
  if (v < a && v < b) return false;
  return true;
}

// Returns -1, not the distance to the nearer end, when the perpendicular foot falls outside the
// segment; test for a negative result before comparing with a tolerance.
double DistanceToSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y) {
  if (x1 == x2) return IsBetween(y, y1, y2) ? std::fabs(static_cast<double>(x) - x1) : -1;
  if (y1 == y2) return IsBetween(x, x1, x2) ? std::fabs(static_cast<double>(y) - y1) : -1;
  // Neither axis-parallel case gets here, so m and -1 / m are both finite. For (0, 0) to (10, 10)
  // and point (10, 0) the foot is (5, 5) and the distance about 7.07.
  const double m = (static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1);
  int32_t fx, fy;
  IntersectLinesBySlope(x1, y1, m, x, y, -1 / m, fx, fy);
  if (!IsBetween(fx, x1, x2) || !IsBetween(fy, y1, y2)) return -1;
  return std::hypot(static_cast<double>(x) - fx, static_cast<double>(y) - fy);
}

// Liang-Barsky: the segment is x1 + t*dx for t in [0, 1]; each window side
// narrows [t0, t1] or rejects the segment.
bool ClipSegmentToWindow(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, int32_t xmin,
                         int32_t ymin, int32_t xmax, int32_t ymax) {
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  // A negative p means the segment enters across that side, a positive one that it leaves. A
  // negative q means the start lies outside that side.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(x1) - xmin, static_cast<double>(xmax) - x1,
                       static_cast<double>(y1) - ymin, static_cast<double>(ymax) - y1};
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side, so it is wholly inside or outside. A zero-length segment takes this
    // path for all four sides.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    // Entering raises t0 and leaving lowers t1. For x from -50 to 150 in a window 0 to 100, t0
    // becomes 0.25 and t1 0.75, giving x from 0 to 100.
    if (p[i] < 0) {
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
  }
  // The start is saved because x1 and y1 are overwritten before the second end is computed. A
  // rejected segment keeps its coordinates.
  const double ox = x1, oy = y1;
  x1 = dtoi(ox + t0 * dx);
  y1 = dtoi(oy + t0 * dy);
  x2 = dtoi(ox + t1 * dx);
  y2 = dtoi(oy + t1 * dy);
  return true;
}

double Dot(double x1, double y1, double x2, double y2) { return x1 * x2 + y1 * y2; }
double Cross(double x1, double y1, double x2, double y2) { return x1 * y2 - y1 * x2; }
// The signed turn from the first vector to the second, in radians: (1, 0) to (0, 1) gives pi / 2.
// The vectors need no normalising, since atan2 depends only on the ratio and signs.
double AngleBetween(double x1, double y1, double x2, double y2) {
  return std::atan2(Cross(x1, y1, x2, y2), Dot(x1, y1, x2, y2));
}

namespace {

// The bounding-box rejection on one axis: segment A spans a1..a2, B spans b1..b2.
// std::fmin and std::fmax (a quiet NaN gives the other value; arithmetic
// makes no other kind) without the library calls.
double Fmin(double a, double b) { return a < b || b != b ? a : b; }
double Fmax(double a, double b) { return a > b || b != b ? a : b; }

// Touching spans such as 0..10 and 10..20 overlap, so segments sharing just an end are not
// rejected here.
bool AxisOverlaps(double a1, double a2, double b1, double b2) {
  const double alo = Fmin(a1, a2), ahi = Fmax(a1, a2);
  const double blo = Fmin(b1, b2), bhi = Fmax(b1, b2);
  return !(ahi < blo || bhi < alo);
}

}  // namespace

// Bounding boxes first, then MeetBoxedSegments.
bool SegmentsIntersect(double a1x, double a1y, double a2x, double a2y, double b1x, double b1y,
                       double b2x, double b2y, double& x, double& y) {
  if (!AxisOverlaps(a1x, a2x, b1x, b2x) || !AxisOverlaps(a1y, a2y, b1y, b2y)) return false;
  const SegmentMeeting m = MeetBoxedSegments(a1x, a1y, a2x, a2y, b1x, b1y, b2x, b2y);
  if (!m.meets) return false;
  // Handled first because f is the divisor below; the start of the second segment stands for the
  // whole overlap.
  if (m.f == 0) {  // collinear and overlapping
    x = b1x;
    y = b1y;
    return true;
  }
  // d / f is the fraction of the way along the first segment.
  x = a1x + m.d * (a2x - a1x) / m.f;
  y = a1y + m.d * (a2y - a1y) / m.f;
  return true;
}

void ReplaceChar(char* text, char from, char to) {
  for (; *text; ++text)
    if (*text == from) *text = to;
}

}  // namespace lom
