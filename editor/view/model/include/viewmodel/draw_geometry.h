// Geometry of the drawing that needs no device: clipping outlines to the
// drawing window before they are converted to pixels, and the part of a disk
// that lies inside the window, so that huge shapes never reach the device.
#pragma once

#include <cstdint>
#include <vector>

#include "viewmodel/background.h"

namespace lom {

// Clips a closed outline of n points (x, y pairs) to the window in four
// half-plane steps: x >= XMin, y <= YMax, x <= XMax, y >= YMin. Each step
// works in a buffer sized from that step's own input, so outlines that zig-zag
// across the window edges cannot outgrow it. Empty when nothing is left.
std::vector<int32_t> ClipPolygonToWindow(const int32_t* points, int n, const UnitRect& window);

// Which window corners lie inside the circle (rounded distance below r):
// 1 (XMin, YMin), 2 (XMax, YMin), 4 (XMin, YMax), 8 (XMax, YMax).
int WindowCornersInDisk(double cx, double cy, double r, const UnitRect& window);

// The outline of the part of a disk inside the window, for a disk whose box
// sticks out of it: the window corners inside the disk, counter-clockwise,
// and for every stretch where the circle runs inside the window 81 points of
// the arc (80 equal angle steps). Empty when the circle does not cross the
// window's edges.
std::vector<int32_t> DiskPartInWindow(double cx, double cy, double r, const UnitRect& window);

// The points of an arc of the circle from angle a0 to a1 (radians) in
// `steps` equal steps, both ends included, rounded half away from zero.
void AppendArc(std::vector<int32_t>& out, double cx, double cy, double r, double a0, double a1,
               int steps);

}  // namespace lom
