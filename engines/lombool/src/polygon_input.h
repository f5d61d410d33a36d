// Turning a polygon as the host gives it into rings that Clipper can combine.
#pragma once

#include <clipper.hpp>
#include <cstdint>

namespace lombool {

// Appends the region covered by the closed polygon xy[0..2 count) (its non-zero winding
// number) to `group` as rings with the region on their left: outlines counter-clockwise,
// holes clockwise. Every point of that region then has winding number 1 in these rings and
// every other point 0, so a group of such regions covers their union under the non-zero or
// positive fill rule, whatever the orientation and self-overlaps of the polygons given.
// Nothing is appended for a polygon without area.
void AppendPolygonRegion(const int32_t* xy, int32_t count, ClipperLib::Paths& group);

// The same for a polygon that does not cross itself (it may touch itself and run back
// along itself): turned counter-clockwise by its signed area and appended as it is, in
// time linear in its points. Its region then has winding number 1 and the rest 0.
void AppendSimpleRing(const int32_t* xy, int32_t count, ClipperLib::Paths& group);

}  // namespace lombool
