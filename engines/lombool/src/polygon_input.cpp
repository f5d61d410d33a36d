#include "polygon_input.h"

#include <algorithm>
#include <vector>

#include "ring_geometry.h"

namespace lombool {
namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

int Sign(Wide v) { return (v > 0) - (v < 0); }
int Sign(ClipperLib::cInt v) { return (v > 0) - (v < 0); }

// How often the sign of a sequence changes, read as a cycle and skipping zeros.
int CyclicSignChanges(const std::vector<int>& signs) {
  int first = 0, last = 0, changes = 0;
  for (int s : signs) {
    if (s == 0) continue;
    if (first == 0) first = s;
    else if (s != last) ++changes;
    last = s;
  }
  return changes + (first != 0 && last != first);
}

// +1 or -1 (its orientation) for a convex polygon with area, 0 otherwise. A ring whose turns
// all go one way and whose edge directions change their x and y signs at most twice each
// winds around exactly once, so it is convex and simple. `ring` has no repeated points.
int ConvexOrientation(const Path& ring) {
  const size_t n = ring.size();
  int turn = 0;
  std::vector<int> dx(n), dy(n);
  for (size_t i = 0; i < n; ++i) {
    const IntPoint& a = ring[i];
    const IntPoint& b = ring[(i + 1) % n];
    const IntPoint& c = ring[(i + 2) % n];
    dx[i] = Sign(b.X - a.X);
    dy[i] = Sign(b.Y - a.Y);
    const int s = Sign(Turn(a, b, c));
    if (s == 0) {
      if (Dot(a, b, c) < 0) return 0;  // a spike
      continue;
    }
    if (turn == 0) turn = s;
    else if (s != turn) return 0;
  }
  if (CyclicSignChanges(dx) > 2 || CyclicSignChanges(dy) > 2) return 0;
  return turn;
}

}  // namespace

void AppendPolygonRegion(const int32_t* xy, int32_t count, Paths& group) {
  Path ring;
  ring.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const IntPoint p(xy[2 * i], xy[2 * i + 1]);
    if (ring.empty() || !(ring.back() == p)) ring.push_back(p);
  }
  while (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
  if (ring.size() < 3) return;
  if (const int orientation = ConvexOrientation(ring)) {
    if (orientation < 0) std::reverse(ring.begin(), ring.end());
    group.push_back(std::move(ring));
    return;
  }
  Paths region;
  ClipperLib::SimplifyPolygon(ring, region, ClipperLib::pftNonZero);
  for (Path& path : region) group.push_back(std::move(path));
}

}  // namespace lombool
