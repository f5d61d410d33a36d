/*
 * Maps file names to symbols through a hash table with linear probing. FindOrCreate looks a name
 * up and, when it is new, has the layout make a symbol and inserts it; Name renames an existing
 * symbol and inserts it the same way. Lookups and inserts share SlotOf, which stops only at a
 * match or a free slot and so depends on Insert keeping half the slots free.
 */
#include "database/symbol_names.h"

#include <algorithm>
#include <functional>

#include "database/layout.h"

namespace lom {
namespace {

uint64_t NameHash(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

// The slot of the name, or the free slot where it would go.
size_t SymbolNameMap::SlotOf(std::string_view fileName, uint64_t hash) const {
  // Works as a mask because the size is 64 doubled some number of times; the table must not be
  // empty.
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.symbol) return i;
    if (slot.hash == hash && slot.nameLength == fileName.size() &&
        std::string_view(names_).substr(slot.nameAt, slot.nameLength) == fileName)
      return i;
  }
}

SymbolDescription* SymbolNameMap::Find(std::string_view fileName) const {
  return slots_.empty() ? nullptr : slots_[SlotOf(fileName, NameHash(fileName))].symbol;
}

// Doubles the slots while more than half would be taken.
void SymbolNameMap::Insert(std::string_view fileName, SymbolDescription* symbol) {
  // With 64 slots the 32nd name still fits and the 33rd doubles them to 128.
  if (2 * (taken_ + 1) > slots_.size()) {
    std::vector<Slot> old(std::max<size_t>(64, 2 * slots_.size()));
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (!slot.symbol) continue;
      size_t i = slot.hash & mask;
      while (slots_[i].symbol) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }
  const uint64_t hash = NameHash(fileName);
  Slot& slot = slots_[SlotOf(fileName, hash)];
  if (slot.symbol) return;  // the name stands for a symbol already
  // An offset, because appending may move the characters.
  slot = {hash, symbol, names_.size(), fileName.size()};
  names_.append(fileName);
  ++taken_;
}

SymbolDescription* SymbolNameMap::FindOrCreate(std::string_view fileName, int32_t number) {
  if (SymbolDescription* known = Find(fileName)) return known;
  // A number already in use is replaced by the next free one.
  if (number == kNextNumber || layout_.FindSymbolByNumber(number))
    number = layout_.NextSymbolNumber();
  SymbolDescription* symbol = layout_.NewSymbol(number, layout_.UniqueSymbolName(fileName));
  if (symbol) Insert(fileName, symbol);
  return symbol;
}

void SymbolNameMap::Name(SymbolDescription& symbol, std::string_view fileName) {
  symbol.SetName(layout_.UniqueSymbolName(fileName, &symbol));
  Insert(fileName, &symbol);
}

}  // namespace lom
