// The node table of the polygon and wire property dialogs: a working copy of
// the record whose points the dialog edits in place, grown and shrunk as
// nodes are inserted, added and deleted, and never past the 16-bit length
// field. The table text of copy and paste is one "x<TAB>y" line per node in
// micrometres, lines joined by CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/object_record.h"

namespace lom {

class NodeTable {
 public:
  // A copy of a polygon or wire record with room for 100 more words.
  explicit NodeTable(const ObjectRecord* r);

  bool IsWire() const { return wire_; }
  int Count() const;
  int32_t X(int i) const { return Point(i)[0]; }
  int32_t Y(int i) const { return Point(i)[1]; }
  // The working copy (its length word tells how many words count).
  const ObjectRecord* Record() const { return words_.data(); }
  ObjectRecord* Record() { return words_.data(); }
  size_t Capacity() const { return words_.size(); }
  // The most nodes the record can hold, and the fewest a dialog accepts.
  int MaxCount() const { return wire_ ? kMaxWirePoints : kMaxPolygonPoints; }
  int MinCount() const { return wire_ ? 2 : 3; }

  // The cell texts of a row: index, X and Y (column 0, 1, 2).
  std::string Cell(int row, int column) const;
  // Column 1 (X) or 2 (Y) parsed as micrometres; false after the number
  // message (the coordinate stays).
  bool SetCell(int row, int column, std::string_view text);

  // Delete needs more than the fewest nodes; OK needs at least them.
  bool CanDelete(int row) const { return row >= 0 && row < Count() && Count() > MinCount(); }
  bool OkEnabled() const { return Count() >= MinCount(); }
  bool Delete(int row);
  // A copy of node `row` before it; false when the record is full.
  bool Insert(int row);
  // A copy of the last node at the end.
  bool Add();
  bool AddNode(int32_t x, int32_t y);

  std::string CopyText() const;
  // Every line holds exactly one tab, and there are at least MinCount() lines.
  bool IsTableText(std::string_view text) const;
  // Replaces the nodes by those of valid table text. Refused with a message,
  // the nodes untouched, when there are more lines than the record can hold;
  // the first bad number ends the import after its message (the nodes read
  // so far stay). False when the text is not table text or was refused.
  bool Paste(std::string_view text);

  // The polygon's figure: signed area in square micrometres (0 when fewer
  // than 3 nodes or self-intersecting), the area text in a unit (0 um², 1
  // mm², 2 cm², 3 m²) and the orientation text.
  double SignedAreaUm2() const;
  static std::string AreaText(double area, int unit, int count);
  static std::string OrientationText(double area, int count);
  // The wire's total length: each segment rounded, then " um".
  std::string TotalLengthText() const;
  // Words 1-4 := the box of the points.
  void UpdateBounds();

 private:
  int FirstPoint() const { return wire_ ? kWirePoints : kPolygonPoints; }
  const int32_t* Point(int i) const { return &Int(words_.data(), FirstPoint() + 2 * i); }
  int32_t* Point(int i) { return &Int(words_.data(), FirstPoint() + 2 * i); }
  bool SetCount(int n);

  std::vector<ObjectRecord> words_;
  bool wire_ = false;
};

}  // namespace lom
