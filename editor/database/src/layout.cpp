/*
 * Keeps the symbols of a layout in an owning list, with two indexes of plain pointers into it, by
 * number and by name. AppendSymbol enters a symbol in all three and DeleteSymbol removes it from
 * all three. A number changes through RenumberSymbol, and a change of name has to be followed by
 * RenameInIndex with the old name, or lookups go stale. NewSymbol and AskNewSymbol add the checks
 * for taken numbers and names, and the last methods report changes and undo them for the current
 * symbol.
 */
#include "database/layout.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "database/settings.h"
#include "database/undo_list.h"
#include "platform/messages.h"

namespace lom {

Layout::Layout(LayoutViewLink* view) : view_(view) {
  // Clear creates the main symbol, so it has to run before recording can be switched on for it.
  Clear();
  MainSymbol()->UndoList().SetRecording(true);
}

Layout::~Layout() = default;

void Layout::Clear() {
  // This destroys the symbols and leaves both indexes with dangling pointers until the next two
  // lines empty them.
  symbols_.clear();
  byNumber_.clear();
  byName_.clear();
  largestNumber_ = 0;
  largestKnown_ = true;
  DeleteAllLayers();
  currentLayer = 0;
  SymbolDescription* main = AppendSymbol(kMainSymbolNumber);
  main->name_ = kMainSymbolName;
  // Writing name_ directly leaves the index entry under the former key, so it has to be moved
  // before the main symbol can be found by name.
  RenameInIndex(main, "");
  currentSymbol = kMainSymbolNumber;
}

SymbolDescription* Layout::FindSymbolByNumber(int32_t number) const {
  auto it = byNumber_.find(number);
  return it == byNumber_.end() ? nullptr : it->second;
}

SymbolDescription* Layout::FindSymbolByName(const char* name) const {
  // Null is caught here because a std::string must not be built from it.
  return name ? FindSymbolByNameString(name) : nullptr;
}

// Names are unique but for symbols renamed by hand; of several holders of a
// name the first in list order is the one found.
SymbolDescription* Layout::FindSymbolByNameString(const std::string& name) const {
  const auto [first, last] = byName_.equal_range(name);
  if (first == last) return nullptr;
  // The usual single holder is answered from the index. Several holders need the walk below, since
  // the index keeps equal names in order of insertion, which a rename changes.
  if (std::next(first) == last) return first->second;
  for (const auto& s : symbols_)
    if (s->Name() == name) return s.get();
  return nullptr;
}

// The symbol given as except does not count as a holder, so it may keep its own name.
bool Layout::NameTaken(const std::string& name, const SymbolDescription* except) const {
  const auto [first, last] = byName_.equal_range(name);
  for (auto it = first; it != last; ++it)
    if (it->second != except) return true;
  return false;
}

// Call this after the symbol has its new name: the entry is looked for under oldName and entered
// again under Name(). If the symbol is not listed under oldName, nothing changes.
void Layout::RenameInIndex(SymbolDescription* symbol, const std::string& oldName) {
  const auto [first, last] = byName_.equal_range(oldName);
  for (auto it = first; it != last; ++it) {
    if (it->second != symbol) continue;
    // Erasing invalidates the iterator, so the loop must be left right after it.
    byName_.erase(it);
    byName_.emplace(symbol->Name(), symbol);
    return;
  }
}

// The entry is found through the current name, so the symbol must still exist and its name must
// match the index.
void Layout::RemoveFromIndex(SymbolDescription* symbol) {
  const auto [first, last] = byName_.equal_range(symbol->Name());
  for (auto it = first; it != last; ++it) {
    if (it->second != symbol) continue;
    byName_.erase(it);
    return;
  }
}

// The largest number is kept while symbols are only added (as readers do);
// a deletion or a renumbering makes the next call look again.
int32_t Layout::NextSymbolNumber() const {
  if (!largestKnown_) {
    largestNumber_ = 0;
    for (const auto& s : symbols_) largestNumber_ = std::max(largestNumber_, s->Number());
    largestKnown_ = true;
  }
  // At the top of the range the largest number itself is returned rather than overflowing. It is
  // in use, so NewSymbol then refuses it.
  return largestNumber_ == INT32_MAX ? largestNumber_ : largestNumber_ + 1;
}

SymbolDescription* Layout::NewSymbol(int32_t number, std::string_view name) {
  // A taken number or name gives null and leaves the layout unchanged.
  if (FindSymbolByNumber(number) || NameTaken(std::string(name), nullptr)) return nullptr;
  const bool usable = !name.empty() && name.size() <= SymbolDescription::kMaxNameLength &&
                      name.find_first_of("()") == std::string_view::npos;
  // A symbol whose name is empty, too long or contains parentheses is first added without it and
  // then given a corrected one: "a(1)" becomes "a[1]", with a suffix if that is taken.
  SymbolDescription* symbol = AppendSymbol(number, usable ? name : std::string_view());
  SetModified(true);
  if (!usable) {
    const std::string wanted = name.empty() ? "Symbol " + std::to_string(number) : std::string(name);
    symbol->SetName(UniqueSymbolName(wanted, symbol));
  }
  return symbol;
}

namespace {

std::string CleanSymbolName(std::string_view wanted) {
  // The name ends at the first NUL character; when there is none, find returns npos and the
  // minimum takes the full length.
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
  if (!NameTaken(base, except)) return base;
  for (size_t k = 1;; ++k) {
    const std::string suffix = "_" + std::to_string(k);
    // The base is cut to make room for the suffix, so the limit holds: a base of 64 characters
    // keeps 62 before "_1".
    std::string candidate = base.substr(0, SymbolDescription::kMaxNameLength - suffix.size());
    candidate += suffix;
    if (!NameTaken(candidate, except)) return candidate;
  }
}

SymbolDescription* Layout::AskNewSymbol() {
  const int32_t number = NextSymbolNumber();
  std::string name = "Symbol " + std::to_string(number);
  if (!Messages().InputBox("New symbol definition...", "Enter a symbol name:", name)) return nullptr;
  // Asks again until the name is free; cancelling either box creates nothing.
  while (FindSymbolByNameString(name))
    if (!Messages().InputBox("Symbol already exists!", "Enter a new symbol name:", name))
      return nullptr;
  // NewSymbol would replace the parentheses silently, so a typed name is refused here instead.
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

// Does not check for duplicates: a number in use would have its index entry overwritten, so
// callers check first. The returned pointer stays valid while the list grows, because the list
// moves only the owning pointers.
SymbolDescription* Layout::AppendSymbol(int32_t number, std::string_view name) {
  auto symbol = std::make_unique<SymbolDescription>(this);
  symbol->number_ = number;
  symbol->name_ = name;
  SymbolDescription* raw = symbol.get();
  symbols_.push_back(std::move(symbol));
  byNumber_[number] = raw;
  byName_.emplace(raw->Name(), raw);
  largestNumber_ = std::max(largestNumber_, number);
  return raw;
}

bool Layout::DeleteSymbol(int32_t number) {
  auto it = std::find_if(symbols_.begin(), symbols_.end(),
                         [&](const auto& s) { return s->Number() == number; });
  if (it == symbols_.end()) return false;
  // Both index entries must go before the erase below destroys the symbol, since RemoveFromIndex
  // reads its name.
  byNumber_.erase(number);
  RemoveFromIndex(it->get());
  largestKnown_ = false;
  symbols_.erase(it);
  return true;
}

// Asking for the number the symbol already has succeeds; a number held by another symbol is
// refused before anything changes. The position in the list stays the same.
bool Layout::RenumberSymbol(SymbolDescription* symbol, int32_t number) {
  if (symbol->Number() == number) return true;
  if (FindSymbolByNumber(number)) return false;
  byNumber_.erase(symbol->Number());
  symbol->number_ = number;
  byNumber_[number] = symbol;
  largestKnown_ = false;
  return true;
}

// The layout's own flag does not cover edits inside the symbols, so each undo list is asked as
// well.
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
  // Undo can change which symbols are referred to, so the list of used symbols is rebuilt from the
  // restored contents.
  s->RebuildUsedSymbols();
  if (DbSettings().editMode == kEditModeNodes && s->SelectedCount() == 1) s->MakeHandles();
}

void Layout::UpdateMainSymbolBounds() {
  if (SymbolDescription* main = MainSymbol()) main->UpdateBounds();
}

}  // namespace lom
