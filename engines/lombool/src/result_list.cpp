/*
 * Flattens a region into the host's integer list: RegionRings cuts the holes open, then each
 * polygon is written as count and coordinates, and a 0 closes the list.
 */
#include "result_list.h"

#include <limits>

#include "boolean_error.h"
#include "region_rings.h"

namespace lombool {
namespace {

bool Fits32(ClipperLib::cInt v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

void AppendPolygon(const ClipperLib::Path& ring, std::vector<int32_t>& list) {
  // A count of 0 would read as the end of the list.
  if (ring.size() < 3) return;
  if (ring.size() > size_t(std::numeric_limits<int32_t>::max()))
    throw BooleanError("Boolean engine: a result polygon has too many points");
  list.push_back(int32_t(ring.size()));
  for (const ClipperLib::IntPoint& p : ring) {
    // When this throws, the count and the points before this one stay in `list`.
    if (!Fits32(p.X) || !Fits32(p.Y))
      throw BooleanError("Boolean engine: a result coordinate is out of range");
    list.push_back(int32_t(p.X));
    list.push_back(int32_t(p.Y));
  }
}

}  // namespace

void WritePolygonList(const ClipperLib::Paths& rings, std::vector<int32_t>& list) {
  ClipperLib::Paths polygons;
  RegionRings(rings, true, polygons);
  for (const ClipperLib::Path& polygon : polygons) AppendPolygon(polygon, list);
  list.push_back(0);
}

}  // namespace lombool
