// The boundary of a region as rings for the host: outlines and holes, or polygons whose holes
// are joined to their outlines.
#pragma once

#include <clipper.hpp>

namespace lombool {

// Appends to `out` the boundary of the region that `rings` bound under the even-odd rule, as
// rings with the region on their left (outlines counter-clockwise, holes clockwise, y up).
//
// `rings` are closed rings that do not cross each other, as Clipper returns them: they may
// touch at points and run along each other, and their directions do not matter. (Clipper 6
// draws the boundaries of its results right but now and then gets the direction of a ring
// wrong where rings touch; the even-odd rule does not depend on directions.)
//
// With `joinHoles`, each hole is reached from the ring around it through a zero-width cut, a
// segment between two vertices that the ring runs along once in each direction, so that no
// ring of `out` is a hole: usually one ring per outline, and where rings touch each other
// in a closed chain (a checkerboard of holes) each part pinched off is a ring of its own.
//
// No point is moved. Clipper rounds crossing points to whole units, which can leave its
// rings crossing each other by a hair; such crossing points are added, rounded to whole
// units, so that the rings of `out` do not cross (touching is allowed).
void RegionRings(const ClipperLib::Paths& rings, bool joinHoles, ClipperLib::Paths& out);

}  // namespace lombool
