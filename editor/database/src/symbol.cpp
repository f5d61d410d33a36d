// Symbol identity, the used-symbol relation and the recursive walks over it.
#include "database/symbol.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "database/buffer_alloc.h"
#include "database/layout.h"
#include "database/undo_list.h"

namespace lom {

SymbolDescription::SymbolDescription(Layout* owner) : SymbolOutlines(owner) {
  undo_ = std::make_unique<TUndoList>(this);
  Clear();
}

SymbolRecords::SymbolRecords(Layout* owner) : layout_(owner) {}

SymbolRecords::~SymbolRecords() {
  BufferFree(words_);
  FreeUsedSymbols();
}

void SymbolDescription::Clear() {
  BufferFree(words_);
  words_ = nullptr;
  capacity_ = used_ = 0;
  selectionFrom_ = 0;
  objectCount_ = 0;
  box_ = {};
  boxValid_ = false;
  referenceCount_ = 0;
  FreeUsedSymbols();
  selectedCount_ = 0;
  selectionBoxValid_ = false;
  selectionBox_ = {};
  currentIndex_ = -1;
  currentType_ = ObjectType::None;
  currentLayer_ = 0;
  selectedWords_ = 0;
  FreeHandles();
  zoomHistory.clear();
  measureLine = {};
  undo_->Clear();
}

bool SymbolDescription::SetName(std::string_view name) {
  if (name.size() > kMaxNameLength || name.find_first_of("()") != std::string_view::npos)
    return false;
  const std::string oldName = std::move(name_);
  name_ = std::string(name);
  if (layout_) {
    layout_->RenameInIndex(this, oldName);
    layout_->SetModified(true);
  }
  return true;
}

// ---- used symbols -------------------------------------------------------------

void SymbolRecords::FreeUsedSymbols() {
  BufferFree(usedSymbols_);
  usedSymbols_ = nullptr;
  usedCount_ = usedCapacity_ = 0;
  usedIndex_.reset();
}

// Short lists are searched; a long one (a top structure placing thousands of
// others) gets a hash index, so adding n symbols stays linear. The list grows
// by 20 entries, and by half its size once it is long.
int32_t SymbolRecords::FindUsedSymbol(int32_t number) const {
  if (usedIndex_) {
    const auto it = usedIndex_->find(number);
    return it == usedIndex_->end() ? -1 : it->second;
  }
  for (int32_t i = 0; i < usedCount_; ++i)
    if (usedSymbols_[i] == number) return i;
  return -1;
}

void SymbolRecords::IndexUsedSymbols() {
  constexpr int32_t kIndexFrom = 64;
  if (usedCount_ < kIndexFrom) return;
  try {
    if (!usedIndex_) {
      usedIndex_ = std::make_unique<std::unordered_map<int32_t, int32_t>>();
      for (int32_t i = 0; i + 1 < usedCount_; ++i) usedIndex_->emplace(usedSymbols_[i], i);
    }
    usedIndex_->emplace(usedSymbols_[usedCount_ - 1], usedCount_ - 1);
  } catch (const std::bad_alloc&) {
    usedIndex_.reset();  // the search still works, only slower
  }
}

int32_t SymbolRecords::AddUsedSymbol(int32_t number) {
  if (const int32_t found = FindUsedSymbol(number); found >= 0) return found;
  if (usedCount_ == usedCapacity_) {
    const int32_t step = usedCapacity_ < 1000 ? 20 : usedCapacity_ / 2;
    if (usedCapacity_ > INT32_MAX / 2) return -1;
    const int32_t grown = usedCapacity_ + step;
    void* block = BufferRealloc(usedSymbols_, sizeof(int32_t) * static_cast<size_t>(grown));
    if (!block) return -1;
    usedSymbols_ = static_cast<int32_t*>(block);
    usedCapacity_ = grown;
  }
  usedSymbols_[usedCount_++] = number;
  IndexUsedSymbols();
  return usedCount_ - 1;
}

void SymbolRecords::RebuildUsedSymbols() {
  usedCount_ = 0;
  usedIndex_.reset();
  referenceCount_ = 0;
  for (const ObjectRecord* r : Objects()) {
    ObjectType t = RecordType(r);
    if (t != ObjectType::Reference && t != ObjectType::Array) continue;
    ++referenceCount_;
    AddUsedSymbol(Int(r, kRefSymbol));
  }
}

// The used-symbol lists form an acyclic graph (the inserts refuse cycles);
// the walk still remembers where it has been, so it stays linear on shared
// sub-hierarchies and ends whatever the lists hold.
// Depth-first over the used-symbol lists with a stack of its own: a chain
// of any depth needs no native stack.
bool SymbolRecords::UsesSymbol(int32_t number) const {
  std::unordered_set<int32_t> seen;
  std::vector<const SymbolRecords*> stack{this};
  while (!stack.empty()) {
    const SymbolRecords* s = stack.back();
    stack.pop_back();
    for (const int32_t u : s->UsedSymbols()) {
      if (u == number) return true;
      if (!seen.insert(u).second) continue;
      if (const SymbolDescription* used = layout_ ? layout_->FindSymbolByNumber(u) : nullptr)
        stack.push_back(used);
    }
  }
  return false;
}

bool SymbolRecords::WouldBeParent(int32_t number) const {
  const SymbolDescription* placed = layout_ ? layout_->FindSymbolByNumber(number) : nullptr;
  if (!placed) return false;
  return placed == this || placed->UsesSymbol(number_);
}

bool SymbolRecords::SelectionUsesSymbol(int32_t number) const {
  for (const ObjectRecord* r : Objects()) {
    ObjectType t = RecordType(r);
    if (!IsSelected(r) || (t != ObjectType::Reference && t != ObjectType::Array)) continue;
    const int32_t placed = Int(r, kRefSymbol);
    if (placed == number) return true;
    const SymbolDescription* s = layout_ ? layout_->FindSymbolByNumber(placed) : nullptr;
    if (s && s->UsesSymbol(number)) return true;
  }
  return false;
}

// A symbol placed through others is also placed directly by some other
// symbol, so the direct lists suffice.
bool SymbolRecords::IsTopLevel() const {
  if (!layout_) return true;
  for (const auto& s : layout_->Symbols())
    if (s.get() != this && std::ranges::count(s->UsedSymbols(), number_) > 0) return false;
  return true;
}

void SymbolRecords::VisitPlacedFirst(const std::function<void(const SymbolRecords&)>& visit) const {
  struct Frame {
    const SymbolRecords* symbol;
    size_t next;
  };
  std::unordered_set<int32_t> met{number_};
  std::vector<Frame> stack{{this, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    const auto used = top.symbol->UsedSymbols();
    const SymbolRecords* placed = nullptr;
    while (!placed && top.next < used.size()) {
      const int32_t u = used[top.next++];
      const SymbolDescription* s = layout_ ? layout_->FindSymbolByNumber(u) : nullptr;
      if (s && met.insert(u).second) placed = s;
    }
    if (placed) {
      stack.push_back({placed, 0});
      continue;
    }
    const SymbolRecords* done = top.symbol;
    stack.pop_back();
    visit(*done);
  }
}

// Each reference or array adds its symbol's count once, however many elements
// an array has; a symbol not yet counted (a cycle) adds nothing.
int64_t SymbolRecords::CountWith(ObjectType type, const std::unordered_map<int32_t, int64_t>& memo) const {
  int64_t count = 0;
  for (const ObjectRecord* r : Objects()) {
    ObjectType t = RecordType(r);
    if (t == type) ++count;
    if (t != ObjectType::Reference && t != ObjectType::Array) continue;
    if (const auto placed = memo.find(Int(r, kRefSymbol)); placed != memo.end()) count += placed->second;
  }
  return count;
}

int64_t SymbolRecords::CountObjectsOfType(ObjectType type, bool recurse) const {
  std::unordered_map<int32_t, int64_t> memo;
  if (!recurse) return CountWith(type, memo);
  VisitPlacedFirst([&](const SymbolRecords& s) { memo[s.number_] = s.CountWith(type, memo); });
  return memo[number_];
}

// A placement of a missing symbol, or of one not yet measured (a cycle), is empty.
bool SymbolRecords::EmptyWith(const std::unordered_map<int32_t, bool>& memo) const {
  for (const ObjectRecord* r : Objects()) {
    ObjectType t = RecordType(r);
    if (t != ObjectType::Reference && t != ObjectType::Array) return false;
    if (const auto placed = memo.find(Int(r, kRefSymbol)); placed != memo.end() && !placed->second) return false;
  }
  return true;
}

bool SymbolRecords::IsEmpty() const {
  std::unordered_map<int32_t, bool> memo;
  VisitPlacedFirst([&](const SymbolRecords& s) { memo[s.number_] = s.EmptyWith(memo); });
  return memo[number_];
}

}  // namespace lom
