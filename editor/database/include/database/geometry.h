// Geometry helpers on integer points in database units. Point arrays are
// consecutive (x, y) pairs of int32_t; a polygon outline closes implicitly.
// Every computed double becomes a coordinate through dtoi unless a function
// says it truncates. Products of coordinates are formed in doubles or 64-bit
// (or wider) integers, so no intermediate overflows.
#pragma once

#include <cstdint>
#include <vector>

#include "database/object_record.h"

namespace lom {

// ---- shapes to point lists ----------------------------------------------------

// Corners of a box (angle in thousandths of a degree): (-L,+W), (-L,-W),
// (+L,-W), (+L,+W) about the centre, L = length/2 along the box axis,
// W = width/2 across it, rotated and rounded. out holds 4 points (8 ints).
void BoxToCorners(int32_t* out, int32_t cx, int32_t cy, int32_t length, int32_t width,
                  int32_t angle);
// n points on a circle, starting at angle 0 counter-clockwise.
void CircleToPolygon(int32_t* out, int32_t cx, int32_t cy, int32_t r, int n);
// A keyhole outline of n points (n even) of a ring with centre radius r and
// width w: the outer circle counter-clockwise, then the inner one clockwise,
// both closed on the positive x axis.
void RingToPolygon(int32_t* out, int32_t cx, int32_t cy, int32_t r, int32_t w, int n);
// The closed outline of an arc-wire record; empty when the start or stop lies
// on the centre or the width is 0. The vector has room for 16 more points.
std::vector<int32_t> ArcWireToPolygon(const ObjectRecord* arc, int segmentsPerTurn);
// Sweep from the start angle to the stop angle of an arc: in (0, 2pi] when
// counter-clockwise, in [-2pi, 0) when clockwise (equal angles: a full turn).
double NormalisedArcSweep(double sweep, bool clockwise);
// The rectangle that one wire segment of the given width covers (flat ends);
// false when the two points coincide. out holds 4 points.
bool WireSegmentToBox(int32_t* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width);
// Drops repeated consecutive points and a last point equal to the first; returns the new count.
int RemoveDuplicatePoints(int32_t* points, int n);

// ---- points, lines and segments ---------------------------------------------

// Moves (x, y) away from (cx, cy) by dist along the ray from the centre.
void ExtendFromCentre(int32_t& x, int32_t& y, int32_t cx, int32_t cy, double dist);
// Angle (atan2) of the start or stop point of an arc-wire record seen from its centre.
double ArcStartAngle(const ObjectRecord* arc);
double ArcStopAngle(const ObjectRecord* arc);
// Intersection of two lines given by a point and a direction each (not two
// parallel oblique lines).
void IntersectLines(double x1, double y1, double dx1, double dy1, double x2, double y2,
                    double dx2, double dy2, int32_t& x, int32_t& y);
// Intersection of two lines given by a point and a slope each.
void IntersectLinesBySlope(double x1, double y1, double m1, double x2, double y2, double m2,
                           int32_t& x, int32_t& y);
// Distance from (x, y) to the line through (x0, y0) with the given slope.
double DistanceToLine(int32_t x0, int32_t y0, double slope, int32_t x, int32_t y);
// False when v is greater than both bounds or less than both.
bool IsBetween(double v, double a, double b);
// Distance from (x, y) to the segment, or -1 when the perpendicular foot lies
// outside the segment.
double DistanceToSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y);
// Clips a segment to a window in place; false when nothing of it lies inside.
bool ClipSegmentToWindow(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, int32_t xmin,
                         int32_t ymin, int32_t xmax, int32_t ymax);
double Dot(double x1, double y1, double x2, double y2);
double Cross(double x1, double y1, double x2, double y2);  // x1*y2 - y1*x2
// Signed angle from the first vector to the second.
double AngleBetween(double x1, double y1, double x2, double y2);
// Whether segment A1-A2 meets segment B1-B2 (touching ends and collinear
// overlap count); the meeting point (B1 for collinear segments) goes to x, y.
bool SegmentsIntersect(double a1x, double a1y, double a2x, double a2y, double b1x, double b1y,
                       double b2x, double b2y, double& x, double& y);
// The steps of SegmentsIntersect after its box test (Franklin Antonio's
// method: alpha = d/f and beta = e/f tested against [0, 1] without
// dividing): meets, and where along A1-A2 (d/f; f == 0 when collinear).
// Inline for the callers that test many edges against one segment.
struct SegmentMeeting {
  bool meets;
  double d, f;
};
inline SegmentMeeting MeetBoxedSegments(double a1x, double a1y, double a2x, double a2y, double b1x,
                                        double b1y, double b2x, double b2y) {
  const double ax = a2x - a1x, ay = a2y - a1y;
  const double bx = b1x - b2x, by = b1y - b2y;
  const double cx = a1x - b1x, cy = a1y - b1y;
  const double f = ay * bx - ax * by;
  auto inUnit = [f](double num) { return f > 0 ? !(num < 0 || num > f) : !(num > 0 || num < f); };
  const double d = by * cx - bx * cy;
  return {inUnit(d) && inUnit(ax * cy - ay * cx), d, f};
}
// The answer of SegmentsIntersect for segments whose bounding boxes are
// known to overlap.
inline bool BoxedSegmentsMeet(double a1x, double a1y, double a2x, double a2y, double b1x, double b1y,
                              double b2x, double b2y) {
  return MeetBoxedSegments(a1x, a1y, a2x, a2y, b1x, b1y, b2x, b2y).meets;
}

// ---- polygons ---------------------------------------------------------------

// Parallel offset of a closed polygon in place with mitred corners; d > 0
// grows it whatever its orientation. Returns the new point count; kept, when
// given, receives the input index of each output point.
int OffsetPolygon(int32_t* points, int n, int32_t d, std::vector<int>* kept = nullptr);
// The outline of a rectangle grown by d with round corners: 4 (m + 2) points,
// m = max(3, circleSegments / 4 - 2) on each quarter arc, from (xmin, ymin - d)
// counter-clockwise; each arc point is its corner plus the rounded offset.
std::vector<int32_t> RoundedRectangleOutline(int32_t xmin, int32_t ymin, int32_t xmax,
                                             int32_t ymax, int32_t d, int circleSegments);
// The same outline of a box (angle in thousandths of a degree) built in its
// own frame, from the left end of its top edge counter-clockwise, rounded.
std::vector<int32_t> RoundedBoxOutline(int32_t cx, int32_t cy, int32_t length, int32_t width,
                                       int32_t angle, int32_t d, int circleSegments);
// A polygon grown by d >= 1 with round convex corners (an arc of
// max(8, circleSegments) points per turn) and mitred or bevelled concave
// ones; empty for fewer than 3 points or more than a polygon record holds.
std::vector<int32_t> OffsetPolygonRounded(const int32_t* points, int n, int32_t d,
                                          int circleSegments);
// Corners of a polygon (closed) or wire (open: its ends stay) replaced by
// arcs of the given radius touching both edges, 2 pi / segments per arc
// step; only the nodes whose flag is set, and only where both edges are long
// enough to hold the arc. Returns the new points.
std::vector<int32_t> RoundCornerPoints(const int32_t* points, int n, bool closed,
                                       const std::vector<bool>& nodes, double radius,
                                       int segments);
bool SelfIntersects(const int32_t* points, int n);
// Even-odd test of a point against a closed outline of n points: a point on a
// left edge counts as inside, one on a right edge as outside.
bool PointInPolygon(int32_t x, int32_t y, const int32_t* points, int n);
// Area in square micrometres, positive counter-clockwise; 0 for a
// self-intersecting outline or fewer than 3 points.
double SignedArea(const int32_t* points, int n);
// Twice the area enclosed in square database units (the shoelace sum),
// positive counter-clockwise, without the self-intersection test: its sign
// and whether it is 0 are exact.
double TwiceSignedArea(const int32_t* points, int n);
bool IsClockwise(const int32_t* points, int n);
// One Sutherland-Hodgman step keeping x >= a, x <= a, y >= a or y <= a. The
// array must have room for 2n points; returns the new count.
int ClipPolygonXMin(int32_t* points, int n, int32_t a);
int ClipPolygonXMax(int32_t* points, int n, int32_t a);
int ClipPolygonYMin(int32_t* points, int n, int32_t a);
int ClipPolygonYMax(int32_t* points, int n, int32_t a);

// ---- text -------------------------------------------------------------------

void ReplaceChar(char* text, char from, char to);

}  // namespace lom
