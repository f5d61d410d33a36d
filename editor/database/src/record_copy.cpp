// Copying records to the end of their own buffer (the leave-original step of
// the transforms) and replacing a record in place.
#include <cstring>
#include <vector>

#include "database/symbol.h"
#include "database/undo_list.h"

namespace lom {

// Appends a copy of the record at a word index, with an insert entry.
void SymbolEdits::CopyRecordToEnd(uint32_t index) {
  const uint32_t length = RecordLength(words_ + index);
  ObjectRecord* copy = AllocObjectWords(length);
  if (!copy) return;
  std::memcpy(copy, words_ + index, length * sizeof(ObjectRecord));
  undo_->AddInsert(IndexOf(copy));
}

ObjectRecord* SymbolEdits::CopyObjectToEnd(ObjectRecord* r, ObjectRecord** copy) {
  if (copy) *copy = nullptr;
  if (!r || !Contains(r) || IsEndOfBuffer(r)) return r;
  const uint32_t index = IndexOf(r);
  const uint32_t copyIndex = used_;
  CopyRecordToEnd(index);
  if (used_ == copyIndex) return words_ + index;  // no room
  words_[index] &= ~kSelectedBit;
  if (IsOwner(words_ + index)) {
    // Members follow the original; their indices do not move while copies
    // are appended behind them.
    std::vector<uint32_t> members;
    ForEachMember(words_ + index, [&](const ObjectRecord* m) { members.push_back(IndexOf(m)); });
    for (uint32_t m : members) CopyRecordToEnd(m);
  }
  if (copy) *copy = words_ + copyIndex;
  return words_ + index;
}

void SymbolEdits::DuplicateSelection() {
  int64_t count = 0;
  for (ObjectRecord* r = FirstSelected(); r; r = NextSelected(r)) ++count;
  ObjectRecord* r = FirstSelected();
  for (int64_t k = 0; k < count && r; ++k) {
    r = CopyObjectToEnd(r);
    r = NextSelected(r);
  }
}

namespace {

bool IsPlacement(const ObjectRecord* r) {
  return RecordType(r) == ObjectType::Reference || RecordType(r) == ObjectType::Array;
}

}  // namespace

// A placement may not become one of a symbol that contains this one: the
// symbol graph stays acyclic, as the inserts and undo keep it.
ObjectRecord* SymbolEdits::ReplaceObject(ObjectRecord* r, const ObjectRecord* newRecord) {
  if (!r || !newRecord || !Contains(r) || RecordLength(newRecord) == 0) return r;
  const bool placement = IsPlacement(newRecord);
  const int32_t placed = placement ? Int(newRecord, kRefSymbol) : 0;
  if (placement && !(IsPlacement(r) && Int(r, kRefSymbol) == placed) && RefuseParent(placed))
    return r;
  // The new words may lie in this buffer, which a resize may move.
  const std::vector<uint32_t> words(newRecord, newRecord + RecordLength(newRecord));
  const uint32_t index = IndexOf(r);
  undo_->AddModify(index, r);
  if (RecordLength(r) != words.size() && !ResizeObject(r, static_cast<int64_t>(words.size())))
    return words_ + index;
  std::memcpy(words_ + index, words.data(), words.size() * sizeof(ObjectRecord));
  SelectionMayStartAt(index);
  if (placement) AddUsedSymbol(placed);
  if (selectedCount_ == 1)
    SetCurrentObject(FirstSelected());
  else
    UpdateSelection();
  return words_ + index;
}

}  // namespace lom
