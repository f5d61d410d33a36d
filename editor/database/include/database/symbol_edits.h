// Editing records one at a time and as a selection: deleting, copying and
// replacing, moving, rotating, scaling, changing layers, converting to
// polygons, and the duplicates (record_delete.cpp, record_copy.cpp, symbol_copy.cpp,
// record_rewrite.cpp, object_transform.cpp, object_scale.cpp,
// object_convert.cpp, selection_transform.cpp, selection_duplicate.cpp).
// Part of SymbolDescription (symbol.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "database/object_record.h"
#include "database/symbol_selection.h"

namespace lom {

class SymbolEdits : public SymbolSelection {
 public:
  using SymbolSelection::SymbolSelection;

  // ---- record-level editing -------------------------------------------------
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

  // ---- copies of records from this or another symbol ------------------------
  // Copies a record (with its members when it is an owner) from this or another
  // symbol; the record is checked first (IsSoundRecord). A reference or array
  // from another layout places this layout's symbol of the same name, made or
  // brought up to date from the source's definition (Layout::ImportSymbol).
  // Null, with a message, when the copy would make a symbol contain itself;
  // nothing of an owner is copied unless all of it is.
  ObjectRecord* InsertObjectCopy(const ObjectRecord* source, const SymbolDescription& sourceSymbol);

  // ---- moving, rotating, scaling --------------------------------------------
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
  // ScaleMembers by factor on both axes, then RotateObject of the owner (each
  // left out at a factor of 1 or an angle of 0), in one pass over the members
  // when they are polygons and no undo entries are recorded.
  ObjectRecord* ScaleAndTurnMembers(ObjectRecord* owner, int32_t count, double cx, double cy,
                                    double factor, double angle);
  // The direct pass of ScaleAndTurnMembers in parts, for an owner whose
  // members are inserted group by group (a text's glyphs): whether it
  // applies (no undo entries are recorded), each group's polygons (the
  // records from word `from` to the end) as they come, and at last the
  // owner's own words.
  bool ScalesMembersDirectly() const;
  void ScaleAndTurnPolygonsFrom(uint32_t from, double cx, double cy, double factor, double angle);
  void TurnOwnerWords(ObjectRecord* owner, double cx, double cy, double angle);
  // Rotates an integer point about a centre, rounding; quarter turns are exact.
  static void RotatePoint(int32_t& x, int32_t& y, double cx, double cy, double angle);
  // A rectangle, box, wire, circle, ring or arc wire becomes a polygon record
  // of the same layer and flags, in place; other kinds are returned as they
  // are (so is a wire when no wire outliner is installed, see convert.h).
  // The caller records the undo entry.
  ObjectRecord* ConvertToPolygon(ObjectRecord* r);

  // ---- on the selection -----------------------------------------------------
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

 protected:
  bool CrossLayoutParent(const SymbolDescription& placed) const;
  std::optional<int32_t> MapPlacement(const ObjectRecord* source,
                                      const SymbolDescription& sourceSymbol);
  bool MembersImportable(const ObjectRecord* owner, size_t room, const SymbolDescription& sourceSymbol) const;
  ObjectRecord* CopyMembers(uint32_t copyIndex, const ObjectRecord* source,
                            const SymbolDescription& sourceSymbol, int32_t members);
  void TransformWords(ObjectRecord* r, double cx, double cy, double angle);
  bool MembersArePolygons(const ObjectRecord* owner, int32_t count) const;
  ObjectRecord* ScaleWords(ObjectRecord* r, double cx, double cy, double sx, double sy);
  void ScaleArray(ObjectRecord* r, double cx, double cy, double sx, double sy);
  void OffsetSelected(int64_t dx, int64_t dy);
  void RotateSelected(double cx, double cy, double angle);
  ObjectRecord* RewriteInPlace(ObjectRecord* r, const std::vector<uint32_t>& words);
  std::vector<uint32_t> SelectedWithMembers();
  void EachSelected(const std::function<ObjectRecord*(ObjectRecord*)>& edit);
  void GeometryChanged();
  bool DuplicateAsArray(int32_t rows, int32_t columns, int32_t rowStep, int32_t columnStep);
  uint32_t DeleteRecordAndMembers(uint32_t index);
  void DeleteSelected(bool progress);
  void CopyRecordToEnd(uint32_t index);
};

}  // namespace lom
