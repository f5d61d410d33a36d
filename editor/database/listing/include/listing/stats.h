// What `lomcli stats` prints: the main symbol flattened through references
// and arrays (the hierarchy walk of the writers), per layer the number of
// primitives and the summed area of their outlines as the editor's own
// outline routines make them, the main symbol's bounds and the totals.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "database/object_record.h"
#include "database/transform_matrix.h"

namespace lom {

class Layout;

struct LayerStats {
  int64_t objects = 0;
  double area = 0;  // square micrometres
};

struct LayoutStats {
  std::map<int, LayerStats> layers;  // only layers that hold primitives
  bool boundsValid = false;
  int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  bool tooMany = false;  // more objects than the flattening limit: nothing counted
  bool tooDeep = false;  // placements deeper than the walk follows: nothing counted
};

LayoutStats CollectStats(const Layout& layout);
// "layer N objects=K area=A" lines, "bbox X1 Y1 X2 Y2" and "TOTAL objects=K area=A".
std::string StatsText(const LayoutStats& stats);

// The area in square micrometres of one primitive record placed by m: its
// outline (rectangle and box corners, polygon points, circle, ring and
// arc-wire outlines of the database's outline routines, the rectangles of a
// wire's segments with its end caps) taken through m.
double PlacedArea(const ObjectRecord* r, const TransformMatrix& m);

}  // namespace lom
