// Grouping and taking apart: groups, script objects, references and arrays.
#include <cmath>
#include <vector>

#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/record_views.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "platform/angles.h"
#include "platform/messages.h"

namespace lom {

// Copies the selected top-level objects with their members, deletes the originals, then writes the
// group record followed by the copies as its members. The group is returned selected.
ObjectRecord* SymbolDescription::GroupSelection() {
  UpdateSelection();
  std::vector<ObjectRecord> saved;
  int32_t records = 0, objects = 0;
  int32_t ax = 0, ay = 0;
  for (ObjectRecord* r = FirstSelected(); r; r = NextSelected(r)) {
    if (IsMember(r)) continue;
    // Only the first selected object sets the group's anchor.
    if (objects == 0) ObjectReferencePoint(r, ax, ay);
    ++objects;
    const ObjectRecord* end = SkipMembers(static_cast<const ObjectRecord*>(r));
    const ObjectRecord* from = r;
    // Nested records count in records but not in objects: a text with three glyphs plus a
    // rectangle gives records 5 and objects 2.
    for (const ObjectRecord* m = from; m < end; m += RecordLength(m)) ++records;
    saved.insert(saved.end(), from, end);
  }
  // Leaves before anything is deleted, so a selection of one object stays untouched.
  if (objects < 2) return nullptr;
  for (ObjectRecord* r = FirstObject(); r;) {
    r = IsSelected(r) && !IsMember(r) ? DeleteObject(r) : NextObject(r);
  }
  ObjectRecord* group = InsertGroup(ax, ay, records, objects);
  if (!group) {
    UpdateSelection();
    return nullptr;
  }
  // Held as an index because the inserts below may move the buffer; RecordAt finds the group again
  // afterwards.
  const uint32_t groupIndex = IndexOf(group);
  for (size_t at = 0; at < saved.size(); at += RecordLength(&saved[at])) {
    // Nested members already carry the member bit, so setting it again changes nothing. Clearing
    // the selected bit leaves the group record as the sole selection.
    saved[at] = (saved[at] & ~kSelectedBit) | kMemberBit;
    InsertObjectCopy(&saved[at], *this);
  }
  DeselectAll();
  SelectObject(RecordAt(groupIndex));
  UpdateSelection();
  return RecordAt(groupIndex);
}

// Frees the owner's first `objects` objects: member bit off, selected bit on.
// Owned records of those objects keep their member bit (all owned records, or
// with textsOnly only the glyphs of texts).
void SymbolDescription::ReleaseMembers(ObjectRecord* owner, int32_t objects, bool textsOnly) {
  DeselectAll();
  // The selected bits below are written straight into the records, so the selection is told where
  // it may begin.
  SelectionMayStartAt(IndexOf(owner));
  ObjectRecord* m = NextObject(owner);
  // The member test ends the walk even when the stored object count is larger than the members
  // present.
  for (int32_t k = 0; k < objects && m && IsMember(m); ++k) {
    m[0] = (m[0] & ~kMemberBit) | kSelectedBit;
    // An inner group counts as one object: it is freed, and the walk jumps over its members, which
    // stay members of it.
    const bool owns = textsOnly ? RecordType(m) == ObjectType::Text : IsOwner(m);
    m = owns ? SkipMembers(m) : m + RecordLength(m);
    if (m && IsEndOfBuffer(m)) m = nullptr;
  }
  // The owner goes last, once the record behind it is no longer marked as its member.
  DeleteObject(owner);
  UpdateSelection();
}

void SymbolDescription::Ungroup() {
  ObjectRecord* r = FirstSelected();
  if (!r || RecordType(r) != ObjectType::Group || IsMember(r)) return;
  ReleaseMembers(r, Int(r, kGroupObjects), false);
}

void SymbolDescription::ReleaseScriptMembers() {
  ObjectRecord* r = FirstSelected();
  if (!r || !IsScriptType(RecordType(r)) || IsMember(r)) return;
  ReleaseMembers(r, Int(r, kScriptObjects), true);
}

// Without a layout every reference and array counts as missing, which is why ExplodeReference can
// use layout_ unchecked after this test.
bool SymbolDescription::PlacesMissingSymbol(const ObjectRecord* r) const {
  const ObjectType t = RecordType(r);
  if (t != ObjectType::Reference && t != ObjectType::Array) return false;
  return !layout_ || !layout_->FindSymbolByNumber(Int(r, kRefSymbol));
}

bool SymbolDescription::ExplodeReference() {
  UpdateSelection();
  ObjectRecord* r = FirstSelected();
  if (selectedCount_ != 1 || !r || RecordType(r) != ObjectType::Reference) return false;
  if (PlacesMissingSymbol(r)) return false;
  const SymbolDescription* placed = layout_->FindSymbolByNumber(Int(r, kRefSymbol));
  // The placed symbol and the matrix are read out now, since the record is deleted next.
  const DecomposedMatrix dm = DecomposeMatrix(ReadMatrix(r, kRefMatrix));
  DeleteObject(r);
  DeselectAll();
  // Copies are appended at the end of the buffer, so all records from this index on belong to the
  // explosion.
  const uint32_t start = used_;
  for (const ObjectRecord* s : placed->Objects()) {
    if (!IsMember(s)) InsertObjectCopy(s, *placed);
  }
  SelectionMayStartAt(start);
  for (ObjectRecord* c = ObjectFrom(start); c; c = NextObject(c)) {
    c[0] = IsMember(c) ? c[0] & ~kSelectedBit : c[0] | kSelectedBit;
  }
  UpdateSelection();
  // Scale, rotate, then move, all about the origin. With scale 2 and offset 100, a point at x 10
  // goes to 20 and then 120; moving first would scale the offset too and give 220.
  if (dm.sx != 1 || dm.sy != 1) ScaleSelection(0, 0, dm.sx, dm.sy, false);
  if (dm.angle != 0) RotateSelection(0, 0, RadiansToDegrees(dm.angle), false);
  MoveSelection(static_cast<int32_t>(std::trunc(dm.tx)), static_cast<int32_t>(std::trunc(dm.ty)),
                false);
  RebuildUsedSymbols();
  return true;
}

void SymbolDescription::ExplodeArray() {
  ObjectRecord* r = FirstSelected();
  if (!r || RecordType(r) != ObjectType::Array) return;
  // Checked before the deletion, so an array over the limit stays as it is.
  if (!WithinFlatLimit(int64_t{ObjectCount()} + ArrayElementCount(r)))
    return ShowError(FlatLimitMessage());
  const int32_t symbol = Int(r, kArraySymbol), columns = Int(r, kArrayColumns),
                rows = Int(r, kArrayRows), ox = Int(r, kArrayOriginX), oy = Int(r, kArrayOriginY);
  // The end points lie one step past the last element: origin 0, column end 300 and 3 columns give
  // a step of 100 and columns at 0, 100 and 200.
  const double colX = double(Int(r, kArrayColumnEndX) - ox) / columns,
               colY = double(Int(r, kArrayColumnEndY) - oy) / columns,
               rowX = double(Int(r, kArrayRowEndX) - ox) / rows,
               rowY = double(Int(r, kArrayRowEndY) - oy) / rows;
  const double mag = ReadDouble(r, kArrayMagnification), rot = ReadDouble(r, kArrayRotation);
  DeleteObject(r);
  DeselectAll();
  if (mag != 0) {
    TransformMatrix m;
    if (mag != 1 || rot != 0) {
      double s = 0, c = 1;
      SinCosDegrees(rot, s, c);
      // A negative magnification mirrors: only the y axis keeps the sign, so -2 without rotation
      // scales x by 2 and y by -2.
      m = {std::fabs(mag) * c, std::fabs(mag) * s, -mag * s, mag * c, 0, 0};
    }
    for (int32_t i = 0; i < columns; ++i) {
      for (int32_t j = 0; j < rows; ++j) {
        // Each position is computed from the indices, not summed up, so rounding errors do not
        // build up along a row.
        m.tx = std::round(i * colX + j * rowX) + ox;
        m.ty = std::round(i * colY + j * rowY) + oy;
        // The new references end selected; FlattenSelection relies on this to mark them for its
        // next round.
        if (ObjectRecord* ref = InsertReference(symbol, m)) SelectObject(ref);
      }
    }
  }
  UpdateSelection();
}

}  // namespace lom
