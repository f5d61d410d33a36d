// The result list handed to the host: polygons without holes as count-prefixed point lists.
#pragma once

#include <clipper.hpp>
#include <cstdint>
#include <vector>

namespace lombool {

// Appends the region bounded by `rings` as polygons without holes (see region_rings.h), each as its point count followed by its (x, y) pairs, and then the
// closing 0. Throws BooleanError when the region cannot be written.
void WritePolygonList(const ClipperLib::Paths& rings, std::vector<int32_t>& list);

}  // namespace lombool
