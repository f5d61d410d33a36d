// Copying symbol definitions and selections between layouts (paste from the
// internal clipboard, symbols dropped from a library layout). Symbols are
// matched by name, never by number: the target layout gives a copied symbol
// its own next free number. Definitions that would be replaced are listed
// first, and a copy that would make a symbol contain itself is refused.
#include <algorithm>
#include <unordered_set>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "import_session.h"
#include "platform/messages.h"

namespace lom {
namespace {


bool IsPlacement(const ObjectRecord* r) {
  return RecordType(r) == ObjectType::Reference || RecordType(r) == ObjectType::Array;
}

const SymbolDescription* Placed(const SymbolDescription& holder, const ObjectRecord* r) {
  const Layout* layout = holder.OwnerLayout();
  return layout ? layout->FindSymbolByNumber(Int(r, kRefSymbol)) : nullptr;
}

// Placements in different layouts are compared by the names of the symbols
// they place; the other words (box, matrix, array steps) as they stand.
bool SamePlacement(const ObjectRecord* a, const SymbolDescription& sa, const ObjectRecord* b,
                   const SymbolDescription& sb) {
  const uint32_t length = RecordLength(a);
  for (uint32_t w = 1; w < length; ++w)
    if (w != kRefSymbol && a[w] != b[w]) return false;
  if (sa.OwnerLayout() == sb.OwnerLayout()) return a[kRefSymbol] == b[kRefSymbol];
  const SymbolDescription* pa = Placed(sa, a);
  const SymbolDescription* pb = Placed(sb, b);
  if (!pa || !pb) return !pa && !pb;
  return pa->Name() == pb->Name();
}

bool SameRecord(const ObjectRecord* a, const SymbolDescription& sa, const ObjectRecord* b,
                const SymbolDescription& sb) {
  if (RecordType(a) != RecordType(b) || RecordLength(a) != RecordLength(b)) return false;
  if (IsPlacement(a)) return SamePlacement(a, sa, b, sb);
  if (RecordLayer(a) != RecordLayer(b)) return false;
  return std::equal(a + 1, a + RecordLength(a), b + 1);
}

// True when a symbol, or one it uses in its own layout, has the given name.
bool PlacesName(const SymbolDescription& s, const std::string& name,
                std::unordered_set<const SymbolDescription*>& seen) {
  if (!seen.insert(&s).second) return false;
  if (s.Name() == name) return true;
  for (int32_t u : s.UsedSymbols()) {
    const SymbolDescription* used =
        s.OwnerLayout() ? s.OwnerLayout()->FindSymbolByNumber(u) : nullptr;
    if (used && PlacesName(*used, name, seen)) return true;
  }
  return false;
}

}  // namespace

// ---- the import session -------------------------------------------------------

ImportScope::Done*& ImportScope::Current() {
  static Done* current = nullptr;
  return current;
}

ImportScope::ImportScope() {
  if (Current()) return;
  Current() = &own_;
  owner_ = true;
}

ImportScope::~ImportScope() {
  if (owner_) Current() = nullptr;
}

bool ImportScope::FirstVisit(const SymbolDescription* source, const Layout* target) {
  return !Current() || Current()->emplace(source, target).second;
}

// ---- definitions ----------------------------------------------------------------

bool SymbolDescription::SameDefinition(const SymbolDescription& other) const {
  const ObjectRecord* a = FirstObject();
  const ObjectRecord* b = other.FirstObject();
  for (; a && b; a = NextObject(a), b = NextObject(b))
    if (!SameRecord(a, *this, b, other)) return false;
  return !a && !b;
}

SymbolDescription* Layout::ImportSymbol(const SymbolDescription& source) {
  if (source.OwnerLayout() == this) return FindSymbolByNumber(source.Number());
  ImportScope scope;
  SymbolDescription* target = FindSymbolByNameString(source.Name());
  if (!target) target = NewSymbol(NextSymbolNumber(), source.Name());
  if (!target || !ImportScope::FirstVisit(&source, this)) return target;
  return target->CopyDefinitionFrom(source) ? target : nullptr;
}

bool SymbolDescription::CopyDefinitionFrom(const SymbolDescription& source) {
  if (&source == this) return true;
  ImportScope scope;
  const Layout* from = source.layout_;
  if (from && from != layout_ && layout_) {
    for (int32_t u : source.UsedSymbols()) {
      const SymbolDescription* used = from->FindSymbolByNumber(u);
      if (used && !layout_->ImportSymbol(*used)) {
        ShowError("Could not copy " + used->Name());
        return false;
      }
    }
  }
  const bool copied = SameDefinition(source) || ReplaceDefinition(source);
  DeselectAll();
  RebuildUsedSymbols();
  return copied;
}

// The old records go for good: the undo list is cleared and records nothing
// while the source's top-level records are copied (owners with their members).
bool SymbolDescription::ReplaceDefinition(const SymbolDescription& source) {
  undo_->Clear();
  undo_->SetRecording(false);
  Clear();
  bool copied = true;
  for (const ObjectRecord* r = source.FirstObject(); r;) {
    if (!InsertObjectCopy(r, source)) copied = false;
    r = IsOwner(r) ? SkipMembers(r) : r + RecordLength(r);
    if (IsEndOfBuffer(r)) r = nullptr;
  }
  undo_->SetRecording(true);
  RecomputeBounds();
  boxValid_ = objectCount_ > 0;
  return copied;
}

bool SymbolDescription::CollectOverwritesVisit(
    const Layout& target, int32_t parentNumber, std::vector<std::string>& names,
    std::unordered_set<const SymbolDescription*>& seen) const {
  if (!seen.insert(this).second) return false;
  const SymbolDescription* existing = target.FindSymbolByNameString(name_);
  if (existing && !existing->SameDefinition(*this)) {
    if (std::find(names.begin(), names.end(), name_) == names.end()) names.push_back(name_);
    if (existing->Number() == parentNumber || existing->UsesSymbol(parentNumber)) {
      ShowError("Cannot replace a parent symbol!");
      return true;
    }
  }
  for (int32_t u : UsedSymbols()) {
    const SymbolDescription* used = layout_ ? layout_->FindSymbolByNumber(u) : nullptr;
    if (used && used->CollectOverwritesVisit(target, parentNumber, names, seen)) return true;
  }
  return false;
}

bool SymbolDescription::CollectOverwrites(const Layout& target, int32_t parentNumber,
                                          std::vector<std::string>& names) const {
  std::unordered_set<const SymbolDescription*> seen;
  return CollectOverwritesVisit(target, parentNumber, names, seen);
}

// A symbol of another layout placed here would make this symbol contain
// itself when its namesake here is this symbol or contains it, or when it
// places (at any depth) a symbol of this symbol's name.
bool SymbolEdits::CrossLayoutParent(const SymbolDescription& placed) const {
  const SymbolDescription* mine =
      layout_ ? layout_->FindSymbolByNameString(placed.Name()) : nullptr;
  if (mine && WouldBeParent(mine->number_)) return true;
  std::unordered_set<const SymbolDescription*> seen;
  return PlacesName(placed, name_, seen);
}

// ---- selections -----------------------------------------------------------------

namespace {

// The symbols the picked records place: their own placements and those among
// the members of groups and script objects, nested ones included.
std::vector<int32_t> NeededSymbols(SymbolDescription& source, const std::vector<uint32_t>& picked) {
  std::vector<int32_t> needed;
  auto note = [&](const ObjectRecord* r) {
    if (!IsPlacement(r)) return;
    const int32_t n = Int(r, kRefSymbol);
    if (std::find(needed.begin(), needed.end(), n) == needed.end()) needed.push_back(n);
  };
  for (uint32_t i : picked) {
    note(source.RecordAt(i));
    ForEachMember(source.RecordAt(i), note);
  }
  return needed;
}

}  // namespace

// From another layout: refuse a copy that would replace an ancestor of this
// symbol or make it contain itself, then ask before replacing definitions.
SymbolDescription::CopyResult SymbolDescription::CheckImports(SymbolDescription& source,
                                                              const std::vector<uint32_t>& picked) {
  OverwriteRequest request;
  for (int32_t n : NeededSymbols(source, picked)) {
    const SymbolDescription* s = source.layout_->FindSymbolByNumber(n);
    if (!s) continue;
    if (s->CollectOverwrites(*layout_, number_, request.names)) return CopyResult::Refused;
    if (CrossLayoutParent(*s)) {
      ShowError(kParentIntoChildMessage);
      return CopyResult::Refused;
    }
  }
  if (!request.names.empty() && !Messages().ShowDialog(request)) return CopyResult::Cancelled;
  return CopyResult::Copied;
}

SymbolDescription::CopyResult SymbolDescription::CopySelectionFrom(SymbolDescription& source) {
  ImportScope scope;
  std::vector<uint32_t> picked;
  BoxBuilder selection;
  for (ObjectRecord* r = source.FirstSelected(); r; r = source.NextSelected(r)) {
    if (IsMember(r)) continue;
    picked.push_back(source.IndexOf(r));
    BoundingBox b;
    if (source.ObjectBoundsRefreshed(r, b)) selection.Add(b);
  }
  if (source.layout_ != layout_ && layout_ && source.layout_) {
    const CopyResult check = CheckImports(source, picked);
    if (check != CopyResult::Copied) return check;
  }
  const bool wasEmpty = objectCount_ == 0;
  bool complete = true;
  for (uint32_t i : picked)
    if (!InsertObjectCopy(source.RecordAt(i), source)) complete = false;
  // An empty target (the clipboard) takes the selection's box as its own.
  if (!selection.Empty()) {
    if (wasEmpty)
      box_ = selection.Box();
    else
      box_.Extend(selection.Box());
  }
  UpdateSelection();
  RebuildUsedSymbols();
  return complete ? CopyResult::Copied : CopyResult::Refused;
}

}  // namespace lom
