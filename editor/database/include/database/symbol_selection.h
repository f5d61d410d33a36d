// The selection of a symbol: the selected bits, the summary kept of them
// (count, box, current object), the edit handles, the status text, and
// picking by point and box (selection_summary.cpp, selection_handles.cpp,
// selection_status.cpp, selection_pick.cpp). Part of SymbolDescription
// (symbol.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/bounding_box.h"
#include "database/object_record.h"
#include "database/symbol_hit_test.h"

namespace lom {

class SymbolSelection : public SymbolHitTest {
 public:
  using SymbolHitTest::SymbolHitTest;

  // ---- selection
  // True when the record exists and is selected.
  static bool IsSelected(const ObjectRecord* r) { return r && lom::IsSelected(r); }
  bool SelectObject(ObjectRecord* r);    // true when the bit changed
  bool DeselectObject(ObjectRecord* r);  // true when the bit changed
  void ToggleSelected(ObjectRecord* r);
  void DeselectAll();
  ObjectRecord* FirstSelected();
  ObjectRecord* NextSelected(ObjectRecord* r);
  // Recounts the selection and rebuilds its box, size, current object (with
  // its handles in the node edit mode) and the status text.
  void UpdateSelection();
  // Makes a record the single current selection (the caller has made it the
  // only selected record); null clears the current object.
  void SetCurrentObject(ObjectRecord* r);
  // The selection box when valid, else the bounds of the current object when
  // exactly one record is selected; false when neither.
  bool SelectionBounds(BoundingBox& box);
  // The work measure of the selection inside a rectangle: long polygons and
  // wires count their points inside it, other records their length in words.
  int64_t SelectedPointsInBox(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax);
  // Writes the status text of one record, or of the whole selection.
  void DescribeObject(const ObjectRecord* r);
  void DescribeSelection();
  // The description of the last selection change, shared by all symbols.
  static std::string& StatusText();
  int32_t SelectedCount() const { return selectedCount_; }
  bool SelectionBoxValid() const { return selectionBoxValid_; }
  const BoundingBox& SelectionBox() const { return selectionBox_; }
  int64_t SelectedWords() const { return selectedWords_; }
  ObjectRecord* CurrentObject() {
    return currentIndex_ < 0 || currentIndex_ >= used_ ? nullptr : words_ + currentIndex_;
  }
  ObjectType CurrentType() const { return currentType_; }
  int CurrentLayer() const { return currentLayer_; }
  // Total words of an owner's member records; 0 for other kinds.
  static int64_t MemberWords(const ObjectRecord* r) { return IsOwner(r) ? MemberWordCount(r) : 0; }

  // Edit handles of the current object (node edit mode): points in database
  // units, and the indices of the handles the node edit mode has selected.
  void MakeHandles();
  // Recomputes the handle points of a record when its kind needs as many
  // handles as there are; otherwise leaves them alone.
  void PlaceHandles(const ObjectRecord* r);
  void FreeHandles();
  bool IsHandleSelected(int index) const;
  int HandleCount() const { return static_cast<int>(handles_.size() / 2); }
  const std::vector<int32_t>& HandlePoints() const { return handles_; }
  std::vector<int32_t>& SelectedHandles() { return selectedHandles_; }

  // ---- picking --------------------------------------------------------------
  // The hit test at a point; the record found is selected and becomes the
  // current object (null: the current object is cleared, the selection kept).
  ObjectRecord* SelectAt(int32_t x, int32_t y, uint32_t filter);
  // The hit test at a point; flips the selection of the record found.
  ObjectRecord* ToggleAt(int32_t x, int32_t y, uint32_t filter);
  // Deselects the current object and picks the next object under the point
  // after it (from the start when none follows; the same one when nothing
  // else is there). Null without a view or a current object.
  ObjectRecord* SelectNextAt(int32_t x, int32_t y, uint32_t filter);
  // Selects every record that passes the box test (with the all-nodes
  // setting); the first of them, or null.
  ObjectRecord* SelectInBox(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax,
                            uint32_t filter);

 protected:
  void PickCurrent(ObjectRecord* r);
  int64_t WorkInBox(const ObjectRecord* r, int32_t xmin, int32_t ymin, int32_t xmax,
                    int32_t ymax) const;

  // selection summary
  int32_t selectedCount_ = 0;
  bool selectionBoxValid_ = false;
  BoundingBox selectionBox_;
  ObjectType currentType_ = ObjectType::None;
  int currentLayer_ = 0;
  int64_t selectedWords_ = 0;
  std::vector<int32_t> handles_;          // (x, y) pairs
  std::vector<int32_t> selectedHandles_;  // handle indices
};

// The status text of one record (kind, numbers in micrometres, layer name);
// the empty text for kinds without one. The layout names layers and symbols.
std::string ObjectDescription(const Layout* layout, const ObjectRecord* r);

}  // namespace lom
