// The arithmetic of the node edit mode: which handle (or, for polygons and
// wires, which segment) lies under a press, and what dragging a handle by
// (dx, dy) does to a copy of the record. The handle layout per kind is the
// symbol's (SymbolSelection::MakeHandles).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "database/object_record.h"

namespace lom {

// The first handle within t of (x, y) on both axes; else, for a polygon
// (closed) or wire (open), the first segment i (from handle i to i + 1) whose
// perpendicular foot lies on it within t; else -1. segment tells which.
int FindHandleAt(ObjectType type, const std::vector<int32_t>& handles, int32_t x, int32_t y,
                 int64_t t, bool* segment = nullptr);

// Applies the drag of handle k by (dx, dy) to a record copy of a rectangle,
// box, circle, ring, arc wire, measurement or array (the other kinds are left
// alone). handles: the handle points placed from the record. False when the
// drag was refused (an arc end dragged onto the centre).
bool ApplyHandleDrag(std::vector<uint32_t>& record, int k, const std::vector<int32_t>& handles,
                     int32_t dx, int32_t dy);

// A polygon or wire record with the point (x, y) inserted after node i; the
// bounding box covers it. Empty when the kind has no nodes or the record
// would not fit.
std::vector<uint32_t> WithNodeInserted(const ObjectRecord* r, int i, int32_t x, int32_t y);

// Moves the selected nodes of a polygon or wire record by (dx, dy) and
// refreshes its bounding box.
void MoveNodes(ObjectRecord* r, const std::vector<int32_t>& selected, int32_t dx, int32_t dy);

// The segments that move when the selected nodes of a shape of `count` nodes
// are dragged, as pairs of node indices, each once: a closed outline
// (polygon) wraps from the last node to the first, an open one (wire) not.
std::vector<std::pair<int, int>> SegmentsNextToNodes(int count, const std::vector<int32_t>& selected,
                                                     bool closed);
// Wires of more nodes than this show only their moving segments while dragged.
inline constexpr int kWholeWireFeedbackNodes = 20;

}  // namespace lom
