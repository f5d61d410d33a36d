#include "database/layout.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "database/settings.h"
#include "database/undo_list.h"
#include "platform/messages.h"

namespace lom {

Layout::Layout(LayoutViewLink* view) : view_(view) {
  Clear();
  MainSymbol()->UndoList().SetRecording(true);
}

Layout::~Layout() = default;

void Layout::Clear() {
  symbols_.clear();
  byNumber_.clear();
  DeleteAllLayers();
  currentLayer = 0;
  AppendSymbol(kMainSymbolNumber)->name_ = kMainSymbolName;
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
  if (name.empty() || !symbol->SetName(name)) {
    const std::string wanted = name.empty() ? "Symbol " + std::to_string(number) : std::string(name);
    symbol->SetName(UniqueSymbolName(wanted, symbol));
  }
  return symbol;
}

namespace {

std::string CleanSymbolName(std::string_view wanted) {
  std::string name(wanted.substr(0, std::min(wanted.find('\0'), wanted.size())));
  std::replace(name.begin(), name.end(), '(', '[');
  std::replace(name.begin(), name.end(), ')', ']');
  if (name.empty()) name = "Symbol";
  if (name.size() > SymbolDescription::kMaxNameLength)
    name.resize(SymbolDescription::kMaxNameLength);
  return name;
}

}  // namespace

// The k-th candidate is the cut base with "_k"; every k gives another name,
// so with n symbols one of the first n + 1 candidates is free.
std::string Layout::UniqueSymbolName(std::string_view wanted,
                                     const SymbolDescription* except) const {
  const std::string base = CleanSymbolName(wanted);
  std::unordered_set<std::string> taken;
  for (const auto& s : symbols_)
    if (s.get() != except) taken.insert(s->Name());
  if (!taken.count(base)) return base;
  for (size_t k = 1;; ++k) {
    const std::string suffix = "_" + std::to_string(k);
    std::string candidate = base.substr(0, SymbolDescription::kMaxNameLength - suffix.size());
    candidate += suffix;
    if (!taken.count(candidate)) return candidate;
  }
}

SymbolDescription* Layout::AskNewSymbol() {
  const int32_t number = NextSymbolNumber();
  std::string name = "Symbol " + std::to_string(number);
  if (!Messages().InputBox("New symbol definition...", "Enter a symbol name:", name)) return nullptr;
  while (FindSymbolByNameString(name))
    if (!Messages().InputBox("Symbol already exists!", "Enter a new symbol name:", name))
      return nullptr;
  if (name.find_first_of("()") != std::string::npos) {
    ShowError("A symbol name cannot contain the '(' or ')' characters!");
    return nullptr;
  }
  // A name longer than 64 characters comes back cut (and made unique), so
  // the symbol is taken as NewSymbol made it rather than looked up by name.
  SymbolDescription* symbol = NewSymbol(number, name);
  if (!symbol) return nullptr;
  symbol->Clear();
  symbol->UndoList().SetRecording(true);
  symbol->RebuildUsedSymbols();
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

bool Layout::IsCurrentSymbolModified() const {
  const SymbolDescription* s = CurrentSymbol();
  return s && s->UndoList().Changed();
}

void Layout::UndoCurrentSymbol() {
  SymbolDescription* s = CurrentSymbol();
  if (!s || !s->UndoList().Changed()) return;
  s->UndoList().Undo();
  s->RebuildUsedSymbols();
  if (DbSettings().editMode == kEditModeNodes && s->SelectedCount() == 1) s->MakeHandles();
}

void Layout::UpdateMainSymbolBounds() {
  if (SymbolDescription* main = MainSymbol()) main->UpdateBounds();
}

}  // namespace lom
