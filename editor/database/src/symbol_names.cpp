#include "database/symbol_names.h"

#include "database/layout.h"

namespace lom {

SymbolDescription* SymbolNameMap::Find(std::string_view fileName) const {
  const auto it = symbols_.find(fileName);
  return it == symbols_.end() ? nullptr : it->second;
}

SymbolDescription* SymbolNameMap::FindOrCreate(std::string_view fileName, int32_t number) {
  if (SymbolDescription* known = Find(fileName)) return known;
  if (number == kNextNumber || layout_.FindSymbolByNumber(number))
    number = layout_.NextSymbolNumber();
  SymbolDescription* symbol = layout_.NewSymbol(number, layout_.UniqueSymbolName(fileName));
  if (symbol) symbols_[std::string(fileName)] = symbol;
  return symbol;
}

void SymbolNameMap::Name(SymbolDescription& symbol, std::string_view fileName) {
  symbol.SetName(layout_.UniqueSymbolName(fileName, &symbol));
  symbols_.emplace(std::string(fileName), &symbol);
}

}  // namespace lom
