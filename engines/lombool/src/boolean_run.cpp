#include "boolean_run.h"

#include "boolean_error.h"
#include "polygon_input.h"
#include "region_rings.h"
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

// One Clipper run. Added polygons go in with the non-zero rule, so that a group stands for
// the union of its polygons; earlier results with the even-odd rule. The subject may come in
// two parts (both groups of a union), given to Clipper as they are.
Paths Combine(ClipType type, const Paths& subject, PolyFillType subjectRule, const Paths& clip,
              PolyFillType clipRule, const Paths* moreSubject = nullptr) {
  Clipper clipper;
  bool anySubject = clipper.AddPaths(subject, ptSubject, true);
  if (moreSubject) anySubject = clipper.AddPaths(*moreSubject, ptSubject, true) || anySubject;
  const bool anyClip = clipper.AddPaths(clip, ptClip, true);
  Paths result;
  // Clipper reports an empty input as a failure: its result is simply empty.
  if (!clipper.Execute(type, result, subjectRule, clipRule) && (anySubject || anyClip))
    throw BooleanError("Boolean engine: the operation could not be completed");
  return result;
}

}  // namespace

void BooleanRun::AddPolygon(const int32_t* xy, int32_t count, int32_t group, bool simple) {
  if (failed_) return;
  if (group != 0 && group != 1)
    throw BooleanError("Boolean engine: there is no polygon group %d (only 0 and 1)", int(group));
  if (count < 0) throw BooleanError("Boolean engine: a polygon of %d points", int(count));
  if (count > 0 && !xy) throw BooleanError("Boolean engine: a polygon of %d points without points", int(count));
  if (simple)
    AppendSimpleRing(xy, count, added_[group]);
  else
    AppendPolygonRegion(xy, count, added_[group]);
}

// Group 0 as one set of rings: the polygons added to it merged into the last result.
void BooleanRun::FoldGroup0() {
  if (added_[0].empty()) return;
  result_ = Combine(ctUnion, added_[0], pftNonZero, result_, pftEvenOdd);
  added_[0].clear();
}

void BooleanRun::Operate(int32_t op) {
  if (failed_) return;
  const ClipType type = OperationType(op);
  if (op == '1') {
    result_ = Combine(ctUnion, added_[0], pftNonZero, result_, pftEvenOdd, &added_[1]);
    added_[0].clear();
  } else {
    FoldGroup0();
    result_ = Combine(type, result_, pftEvenOdd, added_[1], pftNonZero);
  }
  added_[1].clear();
}

int32_t* BooleanRun::Polygons() {
  if (failed_) return nullptr;
  FoldGroup0();
  auto list = std::make_unique<std::vector<int32_t>>();
  WritePolygonList(result_, *list);
  lists_.push_back(std::move(list));
  return lists_.back()->data();
}

}  // namespace lombool
