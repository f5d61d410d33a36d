// Copying one record, with its members when it is an owner, from this or
// another symbol (paste, library symbols, records handed over by scripts).
#include <cstdint>
#include <cstring>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "import_session.h"
#include "platform/messages.h"

namespace lom {
namespace {


bool IsPlacement(ObjectType t) { return t == ObjectType::Reference || t == ObjectType::Array; }

// Calls f(member) for the sound members of an owner that lie within `room`
// words from its start: a member count, a member's length or its words may
// come from outside (a record copied from a script's buffer), so the walk
// ends at the first member that is no sound record within them. Such a
// member is not copied either.
template <typename F>
void ForEachMemberWithin(const ObjectRecord* owner, size_t room, F&& f) {
  if (!IsOwner(owner)) return;
  const int32_t claimed = Int(owner, kOwnerMembers);
  size_t at = RecordLength(owner);
  for (int32_t k = 0; k < claimed && at < room; ++k) {
    const ObjectRecord* m = owner + at;
    if (IsEndOfBuffer(m) || !IsMember(m) || !IsSoundRecord(m, room - at)) return;
    f(m);
    at += RecordLength(m);
  }
}

std::string ParentCopyMessage(const std::string& placed, const std::string& holder) {
  return "Cannot insert parent symbol (" + placed + ") into one of it's child symbols (" + holder +
         ")!";
}

}  // namespace

// False when a reference or array among the owner's members (within room
// words from it) would make this symbol contain itself.
bool SymbolRecords::MembersPassParentRule(const ObjectRecord* owner, size_t room) const {
  bool sound = true;
  ForEachMemberWithin(owner, room, [&](const ObjectRecord* m) {
    if (IsPlacement(RecordType(m)) && WouldBeParent(Int(m, kRefSymbol))) sound = false;
  });
  return sound;
}

// Members from another layout: every placement among them must name a
// symbol of its layout that can be placed here.
bool SymbolEdits::MembersImportable(const ObjectRecord* owner, size_t room,
                                    const SymbolDescription& sourceSymbol) const {
  bool sound = true;
  ForEachMemberWithin(owner, room, [&](const ObjectRecord* m) {
    if (!sound || !IsPlacement(RecordType(m))) return;
    const Layout* from = sourceSymbol.layout_;
    const SymbolDescription* placed = from ? from->FindSymbolByNumber(Int(m, kRefSymbol)) : nullptr;
    if (!placed) {
      sound = false;
    } else if (CrossLayoutParent(*placed)) {
      ShowError(kParentIntoChildMessage);
      sound = false;
    }
  });
  return sound;
}

// The number a placement from another layout takes here: that of the symbol
// of the same name, brought over with its definition.
std::optional<int32_t> SymbolEdits::MapPlacement(const ObjectRecord* source,
                                                 const SymbolDescription& sourceSymbol) {
  const Layout* from = sourceSymbol.layout_;
  const SymbolDescription* placed =
      from ? from->FindSymbolByNumber(Int(source, kRefSymbol)) : nullptr;
  if (!placed || !layout_) return std::nullopt;
  if (CrossLayoutParent(*placed)) {
    ShowError(ParentCopyMessage(placed->Name(), name_));
    return std::nullopt;
  }
  SymbolDescription* mine = layout_->ImportSymbol(*placed);
  if (!mine) {
    ShowError("Error while copying " + placed->Name());
    return std::nullopt;
  }
  if (WouldBeParent(mine->number_)) {
    ShowError(ParentCopyMessage(mine->Name(), name_));
    return std::nullopt;
  }
  return mine->number_;
}

ObjectRecord* SymbolEdits::InsertObjectCopy(const ObjectRecord* source,
                                            const SymbolDescription& sourceSymbol) {
  if (!source) return nullptr;
  // A record of a symbol has the rest of its words for its members; one
  // handed over alone brings its members in the caller's own words.
  const bool inSymbol = sourceSymbol.Contains(source);
  const size_t room = inSymbol ? sourceSymbol.used_ - sourceSymbol.IndexOf(source) : RecordLength(source);
  if (!IsSoundRecord(source, room)) return nullptr;
  const size_t memberRoom = inSymbol ? room : SIZE_MAX;
  ImportScope scope;
  const bool sameLayout = sourceSymbol.layout_ == layout_;
  const ObjectType type = RecordType(source);
  int32_t placedNumber = 0;
  if (IsPlacement(type)) {
    placedNumber = Int(source, kRefSymbol);
    if (sameLayout && WouldBeParent(placedNumber)) {
      const SymbolDescription* placed = layout_->FindSymbolByNumber(placedNumber);
      ShowError(ParentCopyMessage(placed->Name(), name_));
      return nullptr;
    }
    if (!sameLayout) {
      const std::optional<int32_t> mapped = MapPlacement(source, sourceSymbol);
      if (!mapped) return nullptr;
      placedNumber = *mapped;
    }
  }
  const int32_t members = IsOwner(source) ? Int(source, kOwnerMembers) : 0;
  if (members > 0 && sameLayout && !MembersPassParentRule(source, memberRoom)) {
    ShowError(kParentIntoChildMessage);
    return nullptr;
  }
  if (members > 0 && !sameLayout && !MembersImportable(source, memberRoom, sourceSymbol)) return nullptr;

  // The source may lie in this very buffer, which the copy may move.
  const bool ownBuffer = Contains(source);
  const uint32_t sourceIndex = ownBuffer ? IndexOf(source) : 0;
  const uint32_t length = RecordLength(source);
  ObjectRecord* copy = AllocObjectWords(length);
  if (!copy) return nullptr;
  std::memcpy(copy, ownBuffer ? words_ + sourceIndex : source, length * sizeof(ObjectRecord));
  if (IsPlacement(type)) {
    Int(copy, kRefSymbol) = placedNumber;
    AddUsedSymbol(placedNumber);  // keeps the cycle check sound
  }
  BoundingBox b;
  if (!IsOwner(copy) && ObjectBounds(copy, b)) ExtendBounds(b.xmin, b.ymin, b.xmax, b.ymax);
  const uint32_t copyIndex = IndexOf(copy);
  undo_->AddInsert(copyIndex);
  if (members == 0) return copy;
  return CopyMembers(copyIndex, ownBuffer ? words_ + sourceIndex : source, sourceSymbol, members);
}

// The members: at most the owner's count, while they carry the member bit.
// A member that cannot be copied takes the partial copy away again, so no
// owner is left claiming members that do not follow it.
ObjectRecord* SymbolEdits::CopyMembers(uint32_t copyIndex, const ObjectRecord* source,
                                       const SymbolDescription& sourceSymbol,
                                       int32_t members) {
  const bool ownBuffer = Contains(source);
  const uint32_t sourceIndex = ownBuffer ? IndexOf(source) : 0;
  uint32_t offset = RecordLength(source);
  for (int32_t k = 0; k < members; ++k) {
    const ObjectRecord* m = ownBuffer ? words_ + sourceIndex + offset : source + offset;
    if (IsEndOfBuffer(m) || !IsMember(m)) break;
    if (sourceSymbol.Contains(m) && !sourceSymbol.Contains(m + RecordLength(m) - 1)) break;
    offset += RecordLength(m);
    if (!InsertObjectCopy(m, sourceSymbol)) {
      DeleteObject(words_ + copyIndex);
      return nullptr;
    }
  }
  return words_ + copyIndex;
}

}  // namespace lom
