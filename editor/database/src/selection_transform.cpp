// Transforms of the whole selection, and moving a symbol's origin. The
// engine command pushes the undo step marker first; each per-record change
// records its own undo entry.
#include <cmath>

#include "database/layout.h"
#include "database/symbol.h"
#include "record_convert.h"

namespace lom {

// Applies a per-record edit to every selected record; the edit returns the
// record's new address. Members move with their owners, so a member that
// carries the selected bit is skipped rather than moved twice.
void SymbolEdits::EachSelected(const std::function<ObjectRecord*(ObjectRecord*)>& edit) {
  for (ObjectRecord* r = FirstSelected(); r; r = NextSelected(r))
    if (!IsMember(r)) r = edit(r);
}

// After the geometry changed: the symbol's box is measured again when next
// asked for, and the selection summary is rebuilt.
void SymbolEdits::GeometryChanged() {
  InvalidateBounds();
  UpdateSelection();
}

void SymbolEdits::OffsetSelected(int64_t dx, int64_t dy) {
  const int32_t x = SaturateToInt32(dx), y = SaturateToInt32(dy);
  EachSelected([&](ObjectRecord* r) { return OffsetObject(r, x, y); });
}

void SymbolEdits::MoveSelection(int32_t dx, int32_t dy, bool leaveOriginal) {
  if (leaveOriginal) DuplicateSelection();
  OffsetSelected(dx, dy);
  GeometryChanged();
}

// Rectangles turn into boxes when they rotate by other than quarter turns;
// the selected ones (members of selected owners included) are converted in
// one walk of the buffer first.
void SymbolEdits::RotateSelected(double cx, double cy, double angle) {
  if (!IsQuarterTurn(angle))
    RewriteRecords(SelectedWithMembers(), [](const ObjectRecord* r, std::vector<uint32_t>& words) {
      if (RecordType(r) != ObjectType::Rectangle) return false;
      RectangleToBoxWords(r, words);
      return true;
    });
  EachSelected([&](ObjectRecord* r) { return RotateObject(r, cx, cy, angle); });
}

void SymbolEdits::RotateSelection(double cx, double cy, double angle, bool leaveOriginal) {
  if (leaveOriginal) DuplicateSelection();
  RotateSelected(cx, cy, angle);
  GeometryChanged();
}

// A non-uniform scale turns round shapes and boxes into polygons: converted
// in one walk first, like the rectangles of a rotation.
void SymbolEdits::ScaleSelection(double cx, double cy, double sx, double sy,
                                 bool leaveOriginal) {
  if (leaveOriginal) DuplicateSelection();
  if (std::fabs(sx) != std::fabs(sy))
    RewriteRecords(SelectedWithMembers(), [](const ObjectRecord* r, std::vector<uint32_t>& words) {
      return ScaleNeedsPolygon(r) && PolygonWordsOf(r, words);
    });
  EachSelected([&](ObjectRecord* r) { return ScaleObject(r, cx, cy, sx, sy); });
  GeometryChanged();
}

void SymbolEdits::SetSelectionLayer(int layer, bool leaveOriginal) {
  if (leaveOriginal) DuplicateSelection();
  EachSelected([&](ObjectRecord* r) { return ChangeLayer(r, layer); });
  UpdateSelection();
}

// Every record that is not a member moves (members move with their owners);
// the selection box and the symbol's box move along.
void SymbolEdits::ShiftAllObjects(int32_t dx, int32_t dy) {
  const int32_t x = SaturateToInt32(-static_cast<int64_t>(dx));
  const int32_t y = SaturateToInt32(-static_cast<int64_t>(dy));
  for (ObjectRecord* r = FirstObject(); r; r = NextObject(r))
    if (!IsMember(r)) r = OffsetObject(r, x, y);
  auto shift = [&](BoundingBox& b) {
    b = {ClampCoordinate(static_cast<int64_t>(b.xmin) - dx),
         ClampCoordinate(static_cast<int64_t>(b.ymin) - dy),
         ClampCoordinate(static_cast<int64_t>(b.xmax) - dx),
         ClampCoordinate(static_cast<int64_t>(b.ymax) - dy)};
  };
  shift(selectionBox_);
  shift(box_);
}

void SymbolEdits::CenterAtOrigin() {
  if (!layout_ || layout_->MainSymbol() != this) return;
  BoundingBox b;
  if (selectedCount_ == 0 || !SelectionBounds(b)) {
    UpdateBounds();
    b = box_;
  }
  const int64_t cx = (static_cast<int64_t>(b.xmin) + b.xmax) / 2;
  const int64_t cy = (static_cast<int64_t>(b.ymin) + b.ymax) / 2;
  ShiftAllObjects(static_cast<int32_t>(cx), static_cast<int32_t>(cy));
  UpdateSelection();
}

}  // namespace lom
