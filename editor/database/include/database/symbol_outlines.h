// Edits of the outlines of the selected shapes: clipping and slicing at a
// line, growing and shrinking, corner rounding, and wires (clip_slice.cpp,
// grow_shrink.cpp, round_corners.cpp, wire_edit.cpp). Part of
// SymbolDescription (symbol.h).
#pragma once

#include <cstdint>

#include "database/object_record.h"
#include "database/symbol_edits.h"

namespace lom {

// The side of an axis-parallel line that a clip keeps: Left keeps x >= a,
// Right x <= a, Top y <= a, Bottom y >= a (the side the cut-away part is on).
enum class ClipSide { Left, Right, Top, Bottom };

class SymbolOutlines : public SymbolEdits {
 public:
  using SymbolEdits::SymbolEdits;

  // ---- clip and slice -------------------------------------------------------
  // The selected shapes (rectangle to arc wire; other records are left alone)
  // cut at the line x = a or y = a. With leaveOriginal the selection is copied
  // first and the copies are cut. Clipping throws away the part on one side;
  // a shape wholly on that side is deleted. Slicing leaves both halves as
  // selected polygons. Polygons are cleaned up at the end (polygon_cleanup.h).
  void ClipLeft(int32_t a, bool leaveOriginal);    // keeps x >= a
  void ClipRight(int32_t a, bool leaveOriginal);   // keeps x <= a
  void ClipTop(int32_t a, bool leaveOriginal);     // keeps y <= a
  void ClipBottom(int32_t a, bool leaveOriginal);  // keeps y >= a
  void SliceHorizontal(int32_t a, bool leaveOriginal);  // at y = a
  void SliceVertical(int32_t a, bool leaveOriginal);    // at x = a
  // One shape clipped to the kept side of the line (after its undo entry): a
  // rectangle stays one, other shapes become polygons. Returns its new address.
  ObjectRecord* ClipObject(ObjectRecord* r, ClipSide side, int32_t a);

  // ---- grow and shrink, corner rounding, wires ------------------------------
  // Each records its undo entries; the engine command pushes the step marker.
  //
  // Grows (d > 0) or shrinks (d < 0) every selected shape by d: rectangles and
  // boxes move their sides, polygons their edges (mitred corners), wires, rings
  // and arc wires change their width by 2d, circles their radius by d. With
  // rounded (and d >= 1) rectangles, boxes and polygons get round corners and
  // become polygons. A shape shrunk to zero size or below (or a polygon turned
  // inside out) is deleted, and the user is told how many vanished. With
  // leaveOriginal the selection is copied first. Returns the number deleted.
  int GrowShrinkSelection(int32_t d, bool leaveOriginal, bool rounded);
  // One record, after its undo entry; its new address, or null when it shrank
  // to nothing and was deleted.
  ObjectRecord* GrowShrinkObject(ObjectRecord* r, int32_t d, bool rounded);
  // allCorners: every selected rectangle and box becomes a polygon, and every
  // corner of the selected polygons and wires is rounded with the rounding
  // radius (DbSettings). Otherwise only the selected nodes of the current
  // polygon or wire (node edit mode), whose handles are then rebuilt.
  void RoundNodes(bool allCorners);
  // A polygon or wire with the corners rounded (all nodes, or the selected
  // handles of the single selected object); the record's new address.
  ObjectRecord* RoundCorners(ObjectRecord* r, bool allNodes);
  // The first selected ring or arc wire becomes a wire along its centre line.
  void ConvertArcToWire();
  // Joins selected wires whose ends lie within the tolerance on both axes;
  // a zero-width wire whose ends meet becomes a polygon.
  void ConnectWires(int32_t tolerance);
  // Removes the selected nodes of the current polygon or wire when at least
  // 3 (polygon) or 2 (wire) nodes remain.
  void RemoveSelectedNodes();

 protected:
  ObjectRecord* RingToClipPolygon(ObjectRecord* r, ClipSide side);
  // The selection copied first with leaveOriginal, then every selected shape
  // that has bounds handed to cut(at, record, bounds), which answers the index
  // of the record after it; the cut finished at the end.
  template <class Cut>
  void CutSelection(bool leaveOriginal, Cut cut);
  void ClipSelection(ClipSide side, int32_t a, bool leaveOriginal);
  uint32_t SliceObject(uint32_t at, bool vertical, int32_t a);
  void SliceSelection(bool vertical, int32_t a, bool leaveOriginal);
  void FinishCut();
  bool CloseWire(uint32_t at, int32_t tolerance);
  bool JoinWire(uint32_t at, uint32_t other, int32_t tolerance);
};

}  // namespace lom
