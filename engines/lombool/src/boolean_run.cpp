#include "boolean_run.h"

#include "boolean_error.h"
#include "region_rings.h"
#include "polygon_input.h"
#include "result_list.h"

namespace lombool {
namespace {

using namespace ClipperLib;

ClipType OperationType(int32_t op) {
  switch (op) {
    case '1': return ctUnion;
    case '2': return ctIntersection;
    case '3': return ctXor;
    case '4': return ctDifference;
    default: throw BooleanError("Boolean engine: unknown operation code %d", int(op));
  }
}

// Both groups go in as rings whose winding number is the number of polygons of the group
// that cover a point, so the non-zero rule takes each group as the union of its polygons.
Paths Combine(const Paths& group0, const Paths& group1, PolyType role1, ClipType type) {
  Clipper clipper;
  const bool any0 = clipper.AddPaths(group0, ptSubject, true);
  const bool any1 = clipper.AddPaths(group1, role1, true);
  Paths region;
  // Clipper reports an empty input as a failure: its result is simply empty.
  if (!clipper.Execute(type, region, pftNonZero, pftNonZero) && (any0 || any1))
    throw BooleanError("Boolean engine: the operation could not be completed");
  Paths rings;  // Clipper's rings, each turned the right way (see region_rings.h)
  RegionRings(region, false, rings);
  return rings;
}

}  // namespace

void BooleanRun::AddPolygon(const int32_t* xy, int32_t count, int32_t group) {
  if (failed_) return;
  if (group != 0 && group != 1)
    throw BooleanError("Boolean engine: there is no polygon group %d (only 0 and 1)", int(group));
  if (count < 0) throw BooleanError("Boolean engine: a polygon of %d points", int(count));
  if (count > 0 && !xy) throw BooleanError("Boolean engine: a polygon of %d points without points", int(count));
  const size_t before = groups_[group].size();
  AppendPolygonRegion(xy, count, groups_[group]);
  if (group == 0 && groups_[0].size() != before) merged_ = false;
}

void BooleanRun::Operate(int32_t op) {
  if (failed_) return;
  const ClipType type = OperationType(op);
  groups_[0] = Combine(groups_[0], groups_[1], op == '1' ? ptSubject : ptClip, type);
  groups_[1].clear();
  merged_ = true;
}

int32_t* BooleanRun::Polygons() {
  if (failed_) return nullptr;
  if (!merged_) {
    groups_[0] = Combine(groups_[0], Paths(), ptClip, ctUnion);  // the same region
    merged_ = true;
  }
  auto list = std::make_unique<std::vector<int32_t>>();
  WritePolygonList(groups_[0], *list);
  lists_.push_back(std::move(list));
  return lists_.back()->data();
}

}  // namespace lombool
