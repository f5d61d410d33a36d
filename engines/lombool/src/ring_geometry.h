// Exact integer predicates on rings of Clipper points. Coordinates are 32-bit database
// units held in 64-bit integers; differences of two of them need 33 bits, so products of
// differences are formed in 128 bits and never overflow.
#pragma once

#include <clipper.hpp>

namespace lombool {

using Wide = __int128;

inline Wide Cross(ClipperLib::cInt ax, ClipperLib::cInt ay, ClipperLib::cInt bx, ClipperLib::cInt by) {
  return Wide(ax) * by - Wide(ay) * bx;
}

// Cross product of (b - a) and (c - b): positive for a left turn at b.
inline Wide Turn(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b,
                 const ClipperLib::IntPoint& c) {
  return Cross(b.X - a.X, b.Y - a.Y, c.X - b.X, c.Y - b.Y);
}

// Dot product of (b - a) and (c - b): negative when the path turns back at b.
inline Wide Dot(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b,
                const ClipperLib::IntPoint& c) {
  return Wide(b.X - a.X) * (c.X - b.X) + Wide(b.Y - a.Y) * (c.Y - b.Y);
}

// Twice the signed area of the ring (positive when counter-clockwise with y up).
Wide TwiceArea(const ClipperLib::Path& ring);

// Removes repeated points and zero-area spikes (a point where the ring runs straight back)
// until none is left; a ring reduced below three points is emptied.
void CleanRing(ClipperLib::Path& ring);

}  // namespace lombool
