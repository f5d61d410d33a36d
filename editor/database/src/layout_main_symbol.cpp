// The choice of the main symbol after a file was read. Readers put every
// symbol definition of a file into a numbered symbol and whatever lies outside
// all definitions into the main symbol; when that is empty or only places one
// other symbol unchanged, the symbol it stands for becomes the main symbol.
#include <algorithm>
#include <vector>

#include "database/layout.h"
#include "platform/messages.h"

namespace lom {
namespace {

constexpr const char* kLomiraMainName = "Lomira Main";

}  // namespace

void Layout::ChooseMainSymbol() {
  SymbolDescription* main = MainSymbol();
  if (!main) return;
  SymbolDescription* choice = nullptr;
  if (main->ObjectCount() > 0) {
    const ObjectRecord* r = main->FirstObject();
    if (main->ObjectCount() != 1 || RecordType(r) != ObjectType::Reference ||
        !ReadMatrix(r, kRefMatrix).IsIdentity())
      return;
    choice = FindSymbolByNumber(Int(r, kRefSymbol));
    if (!choice || choice == main) return;
    for (const auto& s : symbols_)
      if (s.get() != main && s.get() != choice && std::ranges::count(s->UsedSymbols(), choice->Number()) > 0) return;
  } else if (!(choice = FindSymbolByName(kLomiraMainName))) {
    const std::vector<SymbolDescription*> candidates = TopLevelSymbols();
    if (candidates.empty()) return;
    choice = candidates.size() == 1 || !view_ ? candidates[0] : AskMainSymbol(candidates);
  }
  if (choice && choice != main) MakeMainSymbol(choice);
}

// A symbol placed through others is also placed directly by some symbol, so
// the direct placements of all symbols tell which ones nothing places.
std::vector<SymbolDescription*> Layout::TopLevelSymbols() const {
  std::vector<int32_t> placed;  // sorted: one pass over memory instead of a hash probe each
  for (const auto& s : symbols_)
    for (int32_t number : s->UsedSymbols())
      if (number != s->Number()) placed.push_back(number);
  std::ranges::sort(placed);
  std::vector<SymbolDescription*> top;
  for (size_t i = 1; i < symbols_.size(); ++i)
    if (!std::ranges::binary_search(placed, symbols_[i]->Number())) top.push_back(symbols_[i].get());
  return top;
}

SymbolDescription* Layout::AskMainSymbol(const std::vector<SymbolDescription*>& candidates) {
  SelectMainSymbolRequest request;
  for (const SymbolDescription* s : candidates) request.candidates.push_back(s->Name());
  if (!Messages().ShowDialog(request)) return nullptr;
  if (request.selected < 0 || request.selected >= static_cast<int>(candidates.size()))
    return nullptr;
  return candidates[request.selected];
}

// The chosen symbol leaves its place, takes the head of the list and the
// number -1 (keeping its name); the old main symbol is destroyed.
void Layout::MakeMainSymbol(SymbolDescription* chosen) {
  auto it = std::find_if(symbols_.begin(), symbols_.end(),
                         [&](const auto& s) { return s.get() == chosen; });
  if (it == symbols_.begin() || it == symbols_.end()) return;
  std::unique_ptr<SymbolDescription> owned = std::move(*it);
  symbols_.erase(it);
  byNumber_.erase(chosen->number_);
  std::unique_ptr<SymbolDescription> oldMain = std::move(symbols_.front());
  byNumber_.erase(kMainSymbolNumber);
  RemoveFromIndex(oldMain.get());
  symbols_.front() = std::move(owned);
  chosen->number_ = kMainSymbolNumber;
  byNumber_[kMainSymbolNumber] = chosen;
  largestKnown_ = false;
}

}  // namespace lom
