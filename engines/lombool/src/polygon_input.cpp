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
class CyclicSignChanges {
 public:
  void Add(int s) {
    if (s == 0) return;
    if (first_ == 0) first_ = s;
    else if (s != last_) ++changes_;
    last_ = s;
  }
  int Count() const { return changes_ + (first_ != 0 && last_ != first_); }

 private:
  int first_ = 0, last_ = 0, changes_ = 0;
};

// +1 or -1 (its orientation) for a convex polygon with area, 0 otherwise. A ring whose turns
// all go one way and whose edge directions change their x and y signs at most twice each
// winds around exactly once, so it is convex and simple. `ring` has no repeated points.
int ConvexOrientation(const Path& ring) {
  const size_t n = ring.size();
  int turn = 0;
  CyclicSignChanges dx, dy;
  for (size_t i = 0; i < n; ++i) {
    const IntPoint& a = ring[i];
    const IntPoint& b = ring[(i + 1) % n];
    const IntPoint& c = ring[(i + 2) % n];
    dx.Add(Sign(b.X - a.X));
    dy.Add(Sign(b.Y - a.Y));
    const int s = Sign(Turn(a, b, c));
    if (s == 0) {
      if (Dot(a, b, c) < 0) return 0;  // a spike
      continue;
    }
    if (turn == 0) turn = s;
    else if (s != turn) return 0;
  }
  if (dx.Count() > 2 || dy.Count() > 2) return 0;
  return turn;
}

// The points without repeats (the closing point included); empty below three.
Path DistinctPoints(const int32_t* xy, int32_t count) {
  Path ring;
  ring.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const IntPoint p(xy[2 * i], xy[2 * i + 1]);
    if (ring.empty() || !(ring.back() == p)) ring.push_back(p);
  }
  while (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
  if (ring.size() < 3) ring.clear();
  return ring;
}

}  // namespace

void AppendSimpleRing(const int32_t* xy, int32_t count, Paths& group) {
  Path ring = DistinctPoints(xy, count);
  if (ring.empty()) return;
  const Wide area = TwiceArea(ring);
  if (area == 0) return;
  if (area < 0) std::reverse(ring.begin(), ring.end());
  group.push_back(std::move(ring));
}

void AppendPolygonRegion(const int32_t* xy, int32_t count, Paths& group) {
  Path ring = DistinctPoints(xy, count);
  if (ring.empty()) return;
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
