// A symbol (cell) of a layout: a named, numbered container of object records
// that other symbols place through reference and array records. Its objects
// live as records in one contiguous block of 32-bit words (the object buffer);
// see object_record.h for the record layout.
//
// Pointers into the buffer are valid only until the next insert, resize or
// shrink of the same symbol (the block may move). Code that keeps a record
// across such a call keeps its word index (IndexOf) and rebuilds the pointer
// (RecordAt). Operations that resize records return the record's new address.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "database/bounding_box.h"
#include "database/hit_test.h"
#include "database/logfont.h"
#include "database/object_record.h"
#include "database/transform_matrix.h"

namespace lom {

class Layout;
class TUndoList;

// The line of the measure mode, turned into a record by InsertMeasureLine.
struct MeasureLine {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool valid = false;
};

// One saved view rectangle of a symbol's zoom history (newest first).
struct ZoomLevel {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Walks the records of a buffer in order: for (ObjectRecord* r : symbol.Objects()).
template <typename Record>
class BasicRecordRange {
 public:
  class Iterator {
   public:
    explicit Iterator(Record* r) : r_(r) {}
    Record* operator*() const { return r_; }
    Iterator& operator++() {
      r_ += RecordLength(r_);
      return *this;
    }
    bool operator!=(const Iterator& end) const { return r_ < end.r_ && !IsEndOfBuffer(r_); }

   private:
    Record* r_;
  };
  BasicRecordRange(Record* begin, Record* end) : begin_(begin), end_(end) {}
  Iterator begin() const { return Iterator(begin_); }
  Iterator end() const { return Iterator(end_); }

 private:
  Record* begin_;
  Record* end_;
};
using RecordRange = BasicRecordRange<ObjectRecord>;
using ConstRecordRange = BasicRecordRange<const ObjectRecord>;

// The side of an axis-parallel line that a clip keeps: Left keeps x >= a,
// Right x <= a, Top y <= a, Bottom y >= a (the side the cut-away part is on).
enum class ClipSide { Left, Right, Top, Bottom };

class SymbolDescription {
 public:
  static constexpr uint32_t kDefaultGrowthStep = 1024;
  static constexpr size_t kMaxNameLength = 64;

  // An empty symbol of the layout: no name, number -1, no buffer, its own undo
  // list with recording off. The layout gives number and name (Layout::NewSymbol).
  explicit SymbolDescription(Layout* owner);
  ~SymbolDescription();
  SymbolDescription(const SymbolDescription&) = delete;
  SymbolDescription& operator=(const SymbolDescription&) = delete;

  // Frees the objects and the used-symbol list and clears the undo list,
  // selection and measuring line; keeps name, number, growth step and guides.
  void Clear();

  // ---- identity ---------------------------------------------------------------
  const std::string& Name() const { return name_; }
  // Refuses (false, nothing changes) a name with '(' or ')' or longer than 64
  // characters; otherwise sets it and marks the layout modified.
  bool SetName(std::string_view name);
  int32_t Number() const { return number_; }
  Layout* OwnerLayout() const { return layout_; }
  TUndoList& UndoList() { return *undo_; }
  const TUndoList& UndoList() const { return *undo_; }

  // ---- object buffer (symbol_buffer.cpp) --------------------------------------
  ObjectRecord* Words() { return words_; }
  const ObjectRecord* Words() const { return words_; }
  uint32_t Capacity() const { return capacity_; }
  uint32_t UsedWords() const { return used_; }
  uint32_t GrowthStep() const { return growthStep_; }
  int32_t ObjectCount() const { return objectCount_; }

  ObjectRecord* FirstObject() { return objectCount_ > 0 && words_ ? words_ : nullptr; }
  const ObjectRecord* FirstObject() const { return objectCount_ > 0 && words_ ? words_ : nullptr; }
  // The record after r, or null at the end word.
  static ObjectRecord* NextObject(ObjectRecord* r) {
    r += RecordLength(r);
    return IsEndOfBuffer(r) ? nullptr : r;
  }
  static const ObjectRecord* NextObject(const ObjectRecord* r) {
    r += RecordLength(r);
    return IsEndOfBuffer(r) ? nullptr : r;
  }
  RecordRange Objects() {
    ObjectRecord* first = FirstObject();
    return first ? RecordRange(first, words_ + used_) : RecordRange(nullptr, nullptr);
  }
  ConstRecordRange Objects() const {
    const ObjectRecord* first = FirstObject();
    return first ? ConstRecordRange(first, words_ + used_) : ConstRecordRange(nullptr, nullptr);
  }

  bool Contains(const ObjectRecord* r) const { return words_ && r >= words_ && r < words_ + used_; }
  uint32_t IndexOf(const ObjectRecord* r) const { return static_cast<uint32_t>(r - words_); }
  ObjectRecord* RecordAt(uint32_t index) { return words_ + index; }
  const ObjectRecord* RecordAt(uint32_t index) const { return words_ + index; }

  // n fresh (uninitialised) words at the end of the buffer, counted as one more
  // object; null when memory runs short (the growth step then halves, down to 16).
  ObjectRecord* AllocObjectWords(uint32_t n);
  // Changes the length of a record in place, moving the records behind it; the
  // words beyond the old length are the caller's to write. Null on failure.
  ObjectRecord* ResizeObject(ObjectRecord* record, int64_t newLength);
  // Gives back the spare words after a reader filled the symbol.
  void ShrinkBuffer();
  void SetGrowthStep(uint32_t words) { growthStep_ = words; }
  // Widens the symbol's box by an inserted object's box (sets it for the first object).
  void ExtendBounds(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax);

  // ---- inserts (symbol_insert.cpp) --------------------------------------------
  // Each returns the new record or null when nothing was inserted, and records
  // an insert entry in the undo list. Records that would not fit the 16-bit
  // length field, polygons below 3 points, wires below 2, arrays without a
  // column or row, and references or arrays that would make a symbol contain
  // itself are refused with a message.
  ObjectRecord* InsertRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t layer);
  ObjectRecord* InsertBox(int32_t cx, int32_t cy, int32_t length, int32_t width,
                          double angleDegrees, uint8_t layer);
  ObjectRecord* InsertPolygon(const int32_t* points, int count, uint8_t layer);
  ObjectRecord* InsertWire(const int32_t* points, int count, int32_t width, int endStyle,
                           uint8_t layer);
  ObjectRecord* InsertCircle(int32_t cx, int32_t cy, int32_t radius, uint8_t layer);
  ObjectRecord* InsertRing(int32_t cx, int32_t cy, int32_t radius, int32_t width, uint8_t layer);
  // Takes the centre first; a start equal to the stop inserts a ring instead.
  ObjectRecord* InsertArcWire(int32_t cx, int32_t cy, int32_t startX, int32_t startY,
                              int32_t stopX, int32_t stopY, uint32_t widthWord, uint8_t layer);
  // memberCount: the glyph polygons the caller inserts right after it as members.
  ObjectRecord* InsertText(int32_t x, int32_t y, int32_t memberCount, std::string_view text,
                           int32_t height, const LOGFONTA& font, uint8_t layer);
  ObjectRecord* InsertMeasurement(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  ObjectRecord* InsertMeasureLine();
  ObjectRecord* InsertNode(int32_t x, int32_t y, double angleDegrees, uint8_t layer);
  ObjectRecord* InsertGroup(int32_t anchorX, int32_t anchorY, int32_t memberRecords,
                            int32_t directMembers);
  ObjectRecord* InsertReferenceAt(int32_t symbolNumber, int32_t x, int32_t y);
  ObjectRecord* InsertReference(int32_t symbolNumber, const TransformMatrix& m);
  ObjectRecord* InsertArray(int32_t symbolNumber, int32_t originX, int32_t originY,
                            int32_t columnEndX, int32_t columnEndY, int32_t rowEndX,
                            int32_t rowEndY, int32_t columns, int32_t rows, double magnification,
                            double rotationDegrees);
  ObjectRecord* InsertScriptObject(ObjectType kind, int32_t x, int32_t y, int32_t memberRecords,
                                   int32_t generatedObjects, int32_t maxObjects,
                                   std::string_view scriptText, int32_t height,
                                   const LOGFONTA& font, uint8_t layer);
  // Copies a record (with its members when it is an owner) from this or another
  // symbol; the record is checked first (IsSoundRecord). A reference or array
  // from another layout places this layout's symbol of the same name, made or
  // brought up to date from the source's definition (Layout::ImportSymbol).
  // Null, with a message, when the copy would make a symbol contain itself;
  // nothing of an owner is copied unless all of it is.
  ObjectRecord* InsertObjectCopy(const ObjectRecord* source, const SymbolDescription& sourceSymbol);

  // ---- used symbols and walks (symbol.cpp) ------------------------------------
  std::span<const int32_t> UsedSymbols() const {
    return {usedSymbols_, static_cast<size_t>(usedCount_)};
  }
  int32_t UsedSymbolCapacity() const { return usedCapacity_; }
  int32_t ReferenceCount() const { return referenceCount_; }
  // Adds a symbol number unless present; its place in the list, or -1 when the list cannot grow.
  int32_t AddUsedSymbol(int32_t number);
  void RebuildUsedSymbols();
  // True when this symbol places the symbol `number`, directly or through others.
  bool UsesSymbol(int32_t number) const;
  bool SelectionUsesSymbol(int32_t number) const;
  bool IsTopLevel() const;
  // Records of a kind; with recurse, each reference and array adds the count of its symbol.
  int64_t CountObjectsOfType(ObjectType type, bool recurse) const;
  // True when every record is a reference or array of a missing or empty symbol.
  bool IsEmpty() const;
  // True when placing `number` here would make a symbol contain itself: that
  // symbol exists and is this one or places this one.
  bool WouldBeParent(int32_t number) const;

  // ---- bounds (symbol_bounds.cpp, object_bounds.cpp) -------------------------
  const BoundingBox& Bounds() const { return box_; }
  void SetBounds(const BoundingBox& box) { box_ = box; }
  bool BoundsValid() const { return boxValid_; }
  void InvalidateBounds() { boxValid_ = false; }
  // Brings the box up to date when it is not valid; an empty symbol gets 0,0-100,100 and stays invalid.
  void UpdateBounds();
  // Recomputes the box now; when it changed, every symbol that uses this one follows.
  void RecomputeBounds();
  // The box of a record by its kind; false (box untouched) for unknown kinds,
  // arrays of a missing symbol and arrays with magnification 0.
  bool ObjectBounds(const ObjectRecord* r, BoundingBox& box) const;
  // As ObjectBounds, but references and arrays first bring their symbol's box
  // up to date and rewrite their stored words 1-4.
  bool ObjectBoundsRefreshed(ObjectRecord* r, BoundingBox& box);
  // Called on the referenced symbol: words 1-4 of the reference := this symbol's
  // box taken through the reference's matrix.
  void UpdateReferenceBounds(ObjectRecord* reference) const;
  // The array rule; writes the result to the array's words 1-4 as well.
  bool ArrayBounds(ObjectRecord* array, BoundingBox& box) const;
  bool ArcWireBounds(const ObjectRecord* arc, BoundingBox& box) const;

  // ---- raw record edits used by undo (record_edit.cpp) ------------------------
  // No undo entries. Indices are word indices; false when the index is not
  // inside the buffer or memory runs short.
  bool RemoveRecordAt(uint32_t index);
  // Puts a record back; a reference to a missing symbol gets a new empty
  // symbol "Empty symbol <n>"; a group or script header takes the records
  // after it as members again. Refuses (false) a reference or array that
  // would make a symbol contain itself.
  bool InsertRecordAt(uint32_t index, const ObjectRecord* record);
  bool ReplaceRecordAt(uint32_t index, const ObjectRecord* record);
  // Many records replaced in one pass over the buffer (indices ascending, each
  // naming a whole record); false, nothing changed, when memory runs short.
  bool RestoreRecordsAt(const std::vector<uint32_t>& at,
                        const std::vector<const ObjectRecord*>& saved);
  // Moves every record but references and group headers from one layer to another.
  void RenumberLayer(int oldLayer, int newLayer);
  bool UsesLayer(int layer) const;

  // ---- record-level editing (record_delete.cpp, record_copy.cpp) ---------------
  // Each records its undo entries before it changes the buffer. Deleting moves
  // the later records down, so these return the record to continue with.
  //
  // Deletes a record; a text, group or script record takes its member records
  // with it. Returns the record now at that place, or null at the end.
  ObjectRecord* DeleteObject(ObjectRecord* r);
  // Deletes every selected record (with members), reporting progress, then
  // refreshes the selection and the used-symbol list.
  void DeleteSelection();
  void DeleteSelectionQuiet();
  // Deletes every selected record that is identical (header and words, for
  // groups the members too) to an earlier selected one.
  void DeleteDuplicates(bool quiet);
  // Appends copies of the selected records; the selection moves to the copies.
  void DuplicateSelection();
  // Appends a copy of a record (and of an owner's members), moving the
  // selected bit to the copy. Returns the original's (possibly moved)
  // address; *copy, when given, receives the copy.
  ObjectRecord* CopyObjectToEnd(ObjectRecord* r, ObjectRecord** copy = nullptr);
  // Overwrites a record with another (resizing it when the lengths differ)
  // and refreshes the selection; returns the record's new address.
  ObjectRecord* ReplaceObject(ObjectRecord* r, const ObjectRecord* newRecord);

  // ---- selection (selection_summary.cpp, selection_handles.cpp, selection_status.cpp)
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

  // ---- hit testing (hit_test_*.cpp) -------------------------------------------
  // The searches walk the buffer in order and return the first candidate of
  // the layer filter that passes the test, or null. A member record never
  // passes on its own (its owner is tested instead), and a record other than
  // a measurement, group, reference or array only on a pickable layer.
  //
  // The click rule: up to three rounds of the box test on the square x +- d,
  // y +- d, then (select mode 1 and 2) the edge test with tolerance d, then
  // (select mode 2) the interior test, d doubling after each round; d starts
  // at ClickTolerance of the view's scale. The layout keeps the last doubled d
  // as its hit-test tolerance. Null without a view.
  ObjectRecord* FindObjectAt(int32_t x, int32_t y, uint32_t filter);
  ObjectRecord* FindInBox(int64_t xmin, int64_t ymin, int64_t xmax, int64_t ymax,
                          uint32_t filter, bool allNodes);
  ObjectRecord* FindNearEdge(int32_t x, int32_t y, int64_t tolerance, uint32_t filter);
  ObjectRecord* FindInside(int32_t x, int32_t y, uint32_t filter);
  // The same searches from the record after the given one.
  ObjectRecord* FindInBoxAfter(ObjectRecord* after, int64_t xmin, int64_t ymin, int64_t xmax,
                               int64_t ymax, uint32_t filter, bool allNodes);
  ObjectRecord* FindNearEdgeAfter(ObjectRecord* after, int32_t x, int32_t y, int64_t tolerance,
                                  uint32_t filter);
  ObjectRecord* FindInsideAfter(ObjectRecord* after, int32_t x, int32_t y, uint32_t filter);
  // The tests of one record, with the member and layer rules.
  bool HitBox(const ObjectRecord* r, const HitRect& rect) const;
  bool HitEdge(const ObjectRecord* r, int32_t x, int32_t y, int64_t tolerance) const;
  bool HitInside(const ObjectRecord* r, int32_t x, int32_t y) const;
  // True when the layer exists, is visible and is not locked.
  bool IsLayerPickable(int layer) const;
  static bool IsCandidate(const ObjectRecord* r, uint32_t filter);

  // ---- picking (selection_pick.cpp) ---------------------------------------------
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

  // ---- moving, rotating, scaling (object_transform.cpp, object_scale.cpp) --------
  // Each records the record's old words (AddModify) before it changes them and
  // returns the record's address, which moves when the record is resized. An
  // owner that is not a member takes its member records with it.
  ObjectRecord* OffsetObject(ObjectRecord* r, int32_t dx, int32_t dy);
  // About a centre by an angle in degrees, counter-clockwise. A rectangle
  // becomes a box first.
  ObjectRecord* RotateObject(ObjectRecord* r, double cx, double cy, double angle);
  // About a centre by factors per axis; a mirror is a factor -1. Boxes,
  // circles, rings, arc wires and wide wires become polygons under a
  // non-uniform scale.
  ObjectRecord* ScaleObject(ObjectRecord* r, double cx, double cy, double sx, double sy);
  // Shapes, and texts with their glyphs, take the layer; structural records,
  // measurements and nodes keep theirs (an owner's members follow the rule).
  ObjectRecord* ChangeLayer(ObjectRecord* r, int layer);
  // The per-record functions on the records that follow an owner while they
  // carry the member bit, at most count of them; the owner's new address.
  ObjectRecord* OffsetMembers(ObjectRecord* owner, int32_t count, int32_t dx, int32_t dy);
  ObjectRecord* RotateMembers(ObjectRecord* owner, int32_t count, double cx, double cy,
                              double angle);
  ObjectRecord* ScaleMembers(ObjectRecord* owner, int32_t count, double cx, double cy,
                             double sx, double sy);
  // Rotates an integer point about a centre, rounding; quarter turns are exact.
  static void RotatePoint(int32_t& x, int32_t& y, double cx, double cy, double angle);
  // A rectangle, box, wire, circle, ring or arc wire becomes a polygon record
  // of the same layer and flags, in place; other kinds are returned as they
  // are (so is a wire when no wire outliner is installed, see convert.h).
  // The caller records the undo entry.
  ObjectRecord* ConvertToPolygon(ObjectRecord* r);

  // ---- on the selection (selection_transform.cpp, selection_duplicate.cpp) ------
  // With leaveOriginal the selection is copied first; the copies, appended at
  // the end, are transformed and stay selected. Each ends with UpdateSelection.
  // The engine command pushes the undo step marker before calling them.
  void MoveSelection(int32_t dx, int32_t dy, bool leaveOriginal);
  void RotateSelection(double cx, double cy, double angle, bool leaveOriginal);
  void ScaleSelection(double cx, double cy, double sx, double sy, bool leaveOriginal);
  void SetSelectionLayer(int layer, bool leaveOriginal);
  // Copies the selection in a grid of rows x columns (the last copies stay
  // selected), or turns one selected reference into an array record. Nothing
  // for rows or columns below 1 or a step of 0 where copies are wanted.
  void DuplicateArray(int32_t rows, int32_t columns, int32_t rowStep, int32_t columnStep,
                      bool asArray);
  // count - 1 copies of the selection, each one step further round a centre:
  // turned, or moved so that they keep their orientation.
  void DuplicateRadial(double cx, double cy, int32_t count, double angle, bool rotateCopies,
                       bool fullCircle);
  // Moves every object by (-dx, -dy): the symbol's origin moves to (dx, dy).
  void ShiftAllObjects(int32_t dx, int32_t dy);
  // Moves the origin of the main symbol to the centre of its selection, or
  // of all of it when nothing is selected; nothing for other symbols.
  void CenterAtOrigin();

  // ---- copying symbols between layouts (symbol_transfer.cpp) ----------------------
  // True when both hold equal records in the same order (selected and member
  // bits aside). Placements in different layouts are equal when they place
  // symbols of the same name.
  bool SameDefinition(const SymbolDescription& other) const;
  // Makes this symbol's contents equal to the source's (of this or another
  // layout), first bringing every symbol the source uses into this layout by
  // name. A replaced definition cannot be undone. False (with a message) when
  // a symbol could not be made or copied.
  bool CopyDefinitionFrom(const SymbolDescription& source);
  // Adds to names this symbol and the symbols it uses whose definitions in the
  // target layout differ; true ("refused", with a message) when one of them
  // is the symbol parentNumber of that layout or one of its ancestors.
  bool CollectOverwrites(const Layout& target, int32_t parentNumber,
                         std::vector<std::string>& names) const;
  // Copies the source's selected objects with their members at unchanged
  // coordinates. From another layout, the definitions the copy would replace
  // are listed in the overwrite dialog first (OverwriteRequest, layout.h).
  enum class CopyResult { Copied, Refused, Cancelled };
  CopyResult CopySelectionFrom(SymbolDescription& source);

  // ---- grouping, exploding, flattening (hierarchy_edit.cpp, flatten.cpp) ------------
  // Groups the selection (at least 2 objects) under a new group header
  // anchored at the first selected object's reference point; the group.
  ObjectRecord* GroupSelection();
  // Each acts on the first selected object when it has the right kind (a
  // group; a script object; a reference that is the only selected object; an
  // array) and does nothing otherwise. The pieces become the selection.
  void Ungroup();
  void ReleaseScriptMembers();
  // False (nothing changed) when the reference's symbol is missing.
  bool ExplodeReference();
  void ExplodeArray();
  // Explodes the selected references, arrays and groups and whatever they
  // produce until none remain; placements of missing symbols are left as
  // they are and reported once. The results stay selected. A flattening or
  // an array expansion that would make more objects than the limit of the
  // settings is refused (nothing changes); an allocation failure ends it with
  // "Memory allocation error".
  void FlattenSelection();
  // The same for every object of the symbol.
  void FlattenAll();
  // A copy of this symbol's definition under a name asked from the user (input
  // boxes); null when cancelled or the name has parentheses.
  SymbolDescription* CloneDefinition();

  // ---- clip and slice (clip_slice.cpp) -----------------------------------------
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

  // ---- outlines: grow and shrink, corner rounding, wires (grow_shrink.cpp,
  // round_corners.cpp, wire_edit.cpp) ---------------------------------------------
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

  // ---- view state kept with the symbol -----------------------------------------
  std::vector<int32_t> verticalGuides;    // x positions of vertical guide lines
  std::vector<int32_t> horizontalGuides;  // y positions of horizontal guide lines
  // Copy the guide lines from the rulers of the layout's view, or hand them
  // to it; nothing when the layout has no view.
  void GuidesFromRulers();
  void GuidesToRulers() const;
  std::vector<ZoomLevel> zoomHistory;     // newest first
  MeasureLine measureLine;
  bool placedInTree = false;

 private:
  friend class Layout;

  ObjectRecord* NewRecord(uint32_t length, uint8_t layer, ObjectType type);
  ObjectRecord* FinishInsert(ObjectRecord* r, const BoundingBox* extend);
  bool RefuseParent(int32_t number) const;
  template <typename Test>
  ObjectRecord* FindFrom(ObjectRecord* start, uint32_t filter, Test&& test);
  ObjectRecord* ClickRound(ObjectRecord* after, int32_t x, int32_t y, int64_t d, uint32_t filter);
  bool PassesPickRules(const ObjectRecord* r) const;
  bool MemberTestable(const ObjectRecord* m) const;
  bool BoxOfKind(const ObjectRecord* r, const HitRect& q) const;
  bool EdgeOfKind(const ObjectRecord* r, int32_t x, int32_t y, int64_t c) const;
  bool InsideOfKind(const ObjectRecord* r, int32_t x, int32_t y) const;
  bool EdgeOfOwner(const ObjectRecord* r, int32_t x, int32_t y, int64_t c, bool frame) const;
  bool ReferenceCorners(const ObjectRecord* r, int32_t* corners) const;
  void PickCurrent(ObjectRecord* r);
  void TransformWords(ObjectRecord* r, double cx, double cy, double angle);
  ObjectRecord* ScaleWords(ObjectRecord* r, double cx, double cy, double sx, double sy);
  void ScaleArray(ObjectRecord* r, double cx, double cy, double sx, double sy);
  void OffsetSelected(int64_t dx, int64_t dy);
  void RotateSelected(double cx, double cy, double angle);
  ObjectRecord* RewriteInPlace(ObjectRecord* r, const std::vector<uint32_t>& words);
  std::vector<uint32_t> SelectedWithMembers();
  using RecordRewrite = std::function<bool(const ObjectRecord* r, std::vector<uint32_t>& words)>;
  bool RewriteRecords(const std::vector<uint32_t>& at, const RecordRewrite& rewrite);
  bool RewriteRecordsOnce(const std::vector<uint32_t>& at, const RecordRewrite& rewrite);
  void EachSelected(const std::function<ObjectRecord*(ObjectRecord*)>& edit);
  void GeometryChanged();
  bool DuplicateAsArray(int32_t rows, int32_t columns, int32_t rowStep, int32_t columnStep);
  bool CrossLayoutParent(const SymbolDescription& placed) const;
  bool CollectOverwritesVisit(const Layout& target, int32_t parentNumber,
                              std::vector<std::string>& names,
                              std::unordered_set<const SymbolDescription*>& seen) const;
  bool ReplaceDefinition(const SymbolDescription& source);
  CopyResult CheckImports(SymbolDescription& source, const std::vector<uint32_t>& picked);
  std::optional<int32_t> MapPlacement(const ObjectRecord* source,
                                      const SymbolDescription& sourceSymbol);
  bool MembersImportable(const ObjectRecord* owner, const SymbolDescription& sourceSymbol) const;
  ObjectRecord* CopyMembers(uint32_t copyIndex, const ObjectRecord* source,
                            const SymbolDescription& sourceSymbol, int32_t members);
  void NoteReference(int32_t number);
  bool GrowBlock(uint64_t minWords, uint64_t extra, bool halveOnFailure);
  bool OpenGap(uint32_t index, uint32_t words);
  void CloseGap(uint32_t index, uint32_t words);
  void AdoptMembers(uint32_t ownerIndex);
  void EnsureSymbolExists(int32_t number);
  bool MembersPassParentRule(const ObjectRecord* owner) const;
  void UnionOfObjects(BoxBuilder& b);
  bool UsesSymbolVisit(int32_t number, std::unordered_map<int32_t, bool>& seen) const;
  int64_t CountVisit(ObjectType type, std::unordered_map<int32_t, int64_t>& memo) const;
  bool EmptyVisit(std::unordered_map<int32_t, bool>& memo) const;
  void FreeUsedSymbols();
  bool SelectionFlattensWithinLimit() const;
  int32_t FindUsedSymbol(int32_t number) const;
  void IndexUsedSymbols();
  uint32_t DeleteRecordAndMembers(uint32_t index);
  int64_t WorkInBox(const ObjectRecord* r, int32_t xmin, int32_t ymin, int32_t xmax,
                    int32_t ymax) const;
  void DeleteSelected(bool progress);
  void CopyRecordToEnd(uint32_t index);
  bool ExplodeOne(ObjectRecord* r);
  ObjectRecord* RingToClipPolygon(ObjectRecord* r, ClipSide side);
  void ClipSelection(ClipSide side, int32_t a, bool leaveOriginal);
  uint32_t SliceObject(uint32_t at, bool vertical, int32_t a);
  void SliceSelection(bool vertical, int32_t a, bool leaveOriginal);
  void FinishCut();
  bool CloseWire(uint32_t at, int32_t tolerance);
  bool JoinWire(uint32_t at, uint32_t other, int32_t tolerance);
  ObjectRecord* ObjectFrom(uint32_t index);
  bool PlacesMissingSymbol(const ObjectRecord* r) const;
  void ReleaseMembers(ObjectRecord* owner, int32_t objects, bool textsOnly);

  Layout* layout_;
  std::string name_;
  int32_t number_ = -1;

  // object buffer
  ObjectRecord* words_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t growthStep_ = kDefaultGrowthStep;
  int32_t objectCount_ = 0;
  uint32_t used_ = 0;

  // bounding box
  BoundingBox box_;
  bool boxValid_ = false;
  bool boundsBusy_ = false;  // guards the bounds walk against re-entry

  std::unique_ptr<TUndoList> undo_;

  // used symbols
  int32_t referenceCount_ = 0;
  int32_t* usedSymbols_ = nullptr;
  int32_t usedCount_ = 0;
  int32_t usedCapacity_ = 0;
  std::unique_ptr<std::unordered_map<int32_t, int32_t>> usedIndex_;  // number -> list index, long lists

  // selection summary; the current object is kept as a word index (-1: none)
  int32_t selectedCount_ = 0;
  bool selectionBoxValid_ = false;
  BoundingBox selectionBox_;
  int64_t currentIndex_ = -1;
  ObjectType currentType_ = ObjectType::None;
  int currentLayer_ = 0;
  int64_t selectedWords_ = 0;
  std::vector<int32_t> handles_;          // (x, y) pairs
  std::vector<int32_t> selectedHandles_;  // handle indices
};

// The status text of one record (kind, numbers in micrometres, layer name);
// the empty text for kinds without one. The layout names layers and symbols.
std::string ObjectDescription(const Layout* layout, const ObjectRecord* r);

// Words 1-4 of a polygon or wire := the box of its points (after points moved).
void UpdatePolygonBounds(ObjectRecord* polygon);
void UpdateWireBounds(ObjectRecord* wire);
// The array rule for an array record whose symbol has the given box; false
// for magnification 0 or an array without columns or rows.
bool ArrayBoundsOf(const ObjectRecord* array, const BoundingBox& symbolBox, BoundingBox& box);

}  // namespace lom
