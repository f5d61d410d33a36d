#include "database/layout.h"

#include <algorithm>
#include <cstring>

#include "database/undo_list.h"

namespace lom {

Layout::Layout() {
  Clear();
  MainSymbol()->UndoList().SetRecording(true);
}

Layout::~Layout() = default;

void Layout::Clear() {
  symbols_.clear();
  byNumber_.clear();
  DeleteAllLayers();
  currentLayer = 0;
  AppendSymbol(kMainSymbolNumber)->name_ = "MainSymbol";
  currentSymbol = kMainSymbolNumber;
}

SymbolDescription* Layout::FindSymbolByNumber(int32_t number) const {
  auto it = byNumber_.find(number);
  return it == byNumber_.end() ? nullptr : it->second;
}

SymbolDescription* Layout::FindSymbolByName(const char* name) const {
  if (!name) return nullptr;
  for (const auto& s : symbols_)
    if (std::strcmp(s->Name().c_str(), name) == 0) return s.get();
  return nullptr;
}

SymbolDescription* Layout::FindSymbolByNameString(const std::string& name) const {
  for (const auto& s : symbols_)
    if (s->Name() == name) return s.get();
  return nullptr;
}

int32_t Layout::NextSymbolNumber() const {
  int32_t largest = 0;
  for (const auto& s : symbols_) largest = std::max(largest, s->Number());
  return largest == INT32_MAX ? largest : largest + 1;
}

SymbolDescription* Layout::NewSymbol(int32_t number, std::string_view name) {
  if (FindSymbolByNumber(number)) return nullptr;
  for (const auto& s : symbols_)
    if (s->Name() == name) return nullptr;
  SymbolDescription* symbol = AppendSymbol(number);
  symbol->SetName(name);
  return symbol;
}

SymbolDescription* Layout::AppendSymbol(int32_t number) {
  auto symbol = std::make_unique<SymbolDescription>(this);
  symbol->number_ = number;
  SymbolDescription* raw = symbol.get();
  symbols_.push_back(std::move(symbol));
  byNumber_[number] = raw;
  return raw;
}

bool Layout::DeleteSymbol(int32_t number) {
  auto it = std::find_if(symbols_.begin(), symbols_.end(),
                         [&](const auto& s) { return s->Number() == number; });
  if (it == symbols_.end()) return false;
  byNumber_.erase(number);
  symbols_.erase(it);
  return true;
}

bool Layout::RenumberSymbol(SymbolDescription* symbol, int32_t number) {
  if (symbol->Number() == number) return true;
  if (FindSymbolByNumber(number)) return false;
  byNumber_.erase(symbol->Number());
  symbol->number_ = number;
  byNumber_[number] = symbol;
  return true;
}

bool Layout::IsModified() const {
  if (modified_) return true;
  for (const auto& s : symbols_)
    if (s->UndoList().Changed()) return true;
  return false;
}

}  // namespace lom
