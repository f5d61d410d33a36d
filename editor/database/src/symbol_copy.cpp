// Copying one record, with its members when it is an owner, from this or
// another symbol (paste, library symbols, records handed over by scripts).
#include <cstring>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "platform/messages.h"

namespace lom {
namespace {

bool IsPlacement(ObjectType t) { return t == ObjectType::Reference || t == ObjectType::Array; }

}  // namespace

// False when a reference or array among the owner's members would make this
// symbol contain itself.
bool SymbolDescription::MembersPassParentRule(const ObjectRecord* owner) const {
  bool sound = true;
  ForEachMember(owner, [&](const ObjectRecord* m) {
    if (IsPlacement(RecordType(m)) && WouldBeParent(Int(m, kRefSymbol))) sound = false;
  });
  return sound;
}

ObjectRecord* SymbolDescription::InsertObjectCopy(const ObjectRecord* source,
                                                  const SymbolDescription& sourceSymbol) {
  if (!source) return nullptr;
  const size_t room = sourceSymbol.Contains(source)
                          ? sourceSymbol.used_ - sourceSymbol.IndexOf(source)
                          : RecordLength(source);
  if (!IsSoundRecord(source, room)) return nullptr;
  const bool sameLayout = sourceSymbol.layout_ == layout_;
  const ObjectType type = RecordType(source);
  if (IsPlacement(type)) {
    // Mapping a symbol of another layout to one of this layout copies its
    // definition across; that belongs to the symbol copy between layouts.
    if (!sameLayout) return nullptr;
    const int32_t number = Int(source, kRefSymbol);
    if (WouldBeParent(number)) {
      const SymbolDescription* placed = layout_->FindSymbolByNumber(number);
      ShowError("Cannot insert parent symbol (" + placed->Name() +
                ") into one of it's child symbols (" + name_ + ")!");
      return nullptr;
    }
  }
  const int32_t members = IsOwner(source) ? Int(source, kOwnerMembers) : 0;
  if (members > 0 && sameLayout && !MembersPassParentRule(source)) {
    ShowError("Cannot insert a parent symbol into one of it's child symbols!");
    return nullptr;
  }

  // The source may lie in this very buffer, which the copy may move.
  const bool ownBuffer = Contains(source);
  const uint32_t sourceIndex = ownBuffer ? IndexOf(source) : 0;
  auto sourceAt = [&](uint32_t offset) {
    return ownBuffer ? words_ + sourceIndex + offset : source + offset;
  };
  const uint32_t length = RecordLength(source);
  ObjectRecord* copy = AllocObjectWords(length);
  if (!copy) return nullptr;
  std::memcpy(copy, sourceAt(0), length * sizeof(ObjectRecord));
  if (IsPlacement(type)) AddUsedSymbol(Int(copy, kRefSymbol));  // keeps the cycle check sound
  BoundingBox b;
  if (!IsOwner(copy) && ObjectBounds(copy, b)) ExtendBounds(b.xmin, b.ymin, b.xmax, b.ymax);
  const uint32_t copyIndex = IndexOf(copy);
  undo_->AddInsert(copyIndex);

  // The members: at most the owner's count, while they carry the member bit.
  uint32_t offset = length;
  for (int32_t k = 0; k < members; ++k) {
    const ObjectRecord* m = sourceAt(offset);
    if (IsEndOfBuffer(m) || !IsMember(m)) break;
    if (sourceSymbol.Contains(m) && !sourceSymbol.Contains(m + RecordLength(m) - 1)) break;
    offset += RecordLength(m);
    InsertObjectCopy(m, sourceSymbol);
  }
  return words_ + copyIndex;
}

}  // namespace lom
