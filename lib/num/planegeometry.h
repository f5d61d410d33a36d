// Plane geometry helpers on points of two doubles: products and lengths of vectors,
// a direction from an angle,
// the crossing of two lines, whether two segments meet, and the corner step
// of a wide path. The path-outline code calls pathCorner at every vertex of a
// path with a width to place the outline points on its two sides.
//
// The functions take any point type with double members x and y (the
// geometry's shapePoint, or a caller's own).
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/angles.h"

// Angles: radians in one degree, and degrees in one radian.
using lom::kDegreesPerRadian;
using lom::kRadiansPerDegree;

// The cross product a.x b.y - a.y b.x (the signed area of the parallelogram of a and b).
template <class P>
double crossProduct(const P& a, const P& b) {
  return a.x * b.y - a.y * b.x;
}

// The dot product a.x b.x + a.y b.y.
template <class P>
double dotProduct(const P& a, const P& b) {
  return a.x * b.x + a.y * b.y;
}

// The length of the vector a.
template <class P>
double vectorLength(const P& a) {
  return std::hypot(a.x, a.y);
}

// Whether x lies within 1e-14 of an integer (angles tested for multiples of pi/2).
inline bool nearInteger(double x) { return std::fabs(x - std::round(x)) < 1e-14; }

// Marks an outline point that has not been placed yet (its x is above 1e100).
inline constexpr double kPathCornerUnset = 1e101;

// out = (cos angle, sin angle); angle in radians.
template <class P>
void unitVector(double angle, P& out) {
  out.x = std::cos(angle);
  out.y = std::sin(angle);
}

// The point where the line through p1 with direction d meets the line
// through p2 with direction n. For parallel lines (no crossing) the answer is
// p1 moved along d by 1 / max(1, |p1 - p2| |d|): finite, never a division by 0.
template <class P>
void lineCrossing(const P& p1, const P& d, const P& p2, const P& n, P& out) {
  double a = d.x * n.y - d.y * n.x;
  double e;
  if (std::fabs(a) < 1e-50) {
    a = std::max(1.0, std::hypot(p1.x - p2.x, p1.y - p2.y) * std::hypot(d.x, d.y));
    e = 1 / a;
  } else {
    e = ((p2.x - p1.x) * n.y - (p2.y - p1.y) * n.x) / a;
  }
  double x = p1.x + e * d.x;  // out may be one of the inputs
  double y = p1.y + e * d.y;
  out.x = x;
  out.y = y;
}

// Whether the segment a1-a2 meets the segment b1-b2 (ends included);
// parallel segments never do.
template <class P>
bool segmentsCross(const P& a1, const P& a2, const P& b1, const P& b2) {
  double vx = a2.x - a1.x, vy = a2.y - a1.y, ux = b2.x - b1.x, uy = b2.y - b1.y;
  double den = vx * uy - vy * ux;
  if (std::fabs(den) < 1e-50) return false;
  double wx = b1.x - a1.x, wy = b1.y - a1.y;
  double t = (wx * uy - wy * ux) / den, s = (wx * vy - wy * vx) / den;
  return t >= 0 && t <= 1 && s >= 0 && s <= 1;
}

// One vertex of a wide path: p is the vertex, d the direction of the next
// segment (of any length), l and r the outline points of the previous vertex
// (l.x above 1e100 when there is none). Sets l and r to the outline points at
// p: at the first vertex the points half a width either side of p across d;
// where the path turns by more than about 11.5 degrees the crossings of the
// previous sides with the new ones; on a nearly straight run the points
// across p, swapped when keeping their sides would cross the outline over
// itself. Offsets and the turn test use unit directions, so a segment of any
// length gets the full width. A zero direction keeps the previous points (at
// the first vertex both are p). Answers true.
template <class P>
bool pathCorner(const P& p, const P& d, double width, P& l, P& r) {
  const double length = std::hypot(d.x, d.y);
  if (!(length > 0)) {
    if (l.x > 1e100) l = r = p;
    return true;
  }
  P u = d;
  u.x = d.x / length;
  u.y = d.y / length;
  const double g = width * 0.5;
  P a = p, b = p;
  a.x = p.x + g * u.y;
  a.y = p.y - g * u.x;
  b.x = p.x - g * u.y;
  b.y = p.y + g * u.x;
  if (l.x > 1e100) {
    l = a;
    r = b;
    return true;
  }
  P t = p;
  t.x = p.x - (l.x + r.x) * 0.5;
  t.y = p.y - (l.y + r.y) * 0.5;
  const double reach = std::hypot(t.x, t.y);
  const double along = reach > 0 ? std::fabs(u.x * t.x + u.y * t.y) / reach : 1.0;
  if (along < 0.98) {
    lineCrossing(l, t, a, u, l);
    lineCrossing(r, t, b, u, r);
    return true;
  }
  if (segmentsCross(l, a, r, b)) {
    l = b;
    r = a;
  } else {
    l = a;
    r = b;
  }
  return true;
}
