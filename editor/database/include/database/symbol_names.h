// The symbols of one file read, by the names the file gives them. A file may
// name symbols in ways a layout cannot take as they are: names longer than 64
// characters, with parentheses, or already taken. Such a symbol gets a unique
// name of at most 64 characters (Layout::UniqueSymbolName); the map keeps the
// file's own name, so every later mention of the same name finds the same
// symbol, and two long names that share their first 64 characters find two.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lom {

class Layout;
class SymbolDescription;

class SymbolNameMap {
 public:
  static constexpr int32_t kNextNumber = INT32_MIN;

  explicit SymbolNameMap(Layout& layout) : layout_(layout) {}

  // The symbol met earlier in this read under the file's name, or null.
  SymbolDescription* Find(std::string_view fileName) const;
  // That symbol, or a new empty one named after the file's name, with the
  // given number (the next free number when it is kNextNumber or taken).
  SymbolDescription* FindOrCreate(std::string_view fileName, int32_t number = kNextNumber);
  // Names an existing symbol after the file's name (made unique) and
  // remembers it, unless the name already stands for another symbol.
  void Name(SymbolDescription& symbol, std::string_view fileName);

 private:
  // Open addressing over one array, the names end to end in one string: a
  // lookup reads a slot and the name beside it, where a map of nodes follows
  // two or three pointers to places all over the heap (a file of a hundred
  // thousand structures looks names up three times per structure).
  struct Slot {
    uint64_t hash = 0;
    SymbolDescription* symbol = nullptr;  // null: a free slot
    size_t nameAt = 0, nameLength = 0;    // in names_
  };
  size_t SlotOf(std::string_view fileName, uint64_t hash) const;
  void Insert(std::string_view fileName, SymbolDescription* symbol);

  Layout& layout_;
  // A power of two of slots, at most half taken; their symbols stay (none is
  // deleted while a file is read).
  std::vector<Slot> slots_;
  size_t taken_ = 0;
  std::string names_;
};

}  // namespace lom
