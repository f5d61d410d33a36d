// The symbols of one file read, by the names the file gives them. A file may
// name symbols in ways a layout cannot take as they are: names longer than 64
// characters, with parentheses, or already taken. Such a symbol gets a unique
// name of at most 64 characters (Layout::UniqueSymbolName); the map keeps the
// file's own name, so every later mention of the same name finds the same
// symbol, and two long names that share their first 64 characters find two.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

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
  // Looked up by a view of the name, without a string made for each lookup.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  Layout& layout_;
  // The file's name -> the symbol (symbols are not deleted while a file is read).
  std::unordered_map<std::string, SymbolDescription*, NameHash, std::equal_to<>> symbols_;
};

}  // namespace lom
