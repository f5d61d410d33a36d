// A layout document: its symbols (the first is the main symbol, number -1)
// and its table of 256 layer slots. This holds what the symbols and the layer
// table need; the document operations (files, main-symbol choice, drawing)
// build on it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/layer.h"
#include "database/symbol.h"

namespace lom {

class Layout {
 public:
  static constexpr int kLayerSlots = 256;
  static constexpr int32_t kMainSymbolNumber = -1;

  // An empty layout: no layers, current layer 0, and the main symbol
  // "MainSymbol" numbered -1 whose undo list records.
  Layout();
  ~Layout();
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  // Destroys every symbol and layer, then makes a new main symbol "MainSymbol"
  // (its undo list not yet recording); current layer 0, current symbol -1.
  void Clear();

  // ---- symbols ----------------------------------------------------------------
  // In list order; the first is the main symbol.
  const std::vector<std::unique_ptr<SymbolDescription>>& Symbols() const { return symbols_; }
  SymbolDescription* MainSymbol() const { return symbols_.empty() ? nullptr : symbols_[0].get(); }
  SymbolDescription* FindSymbolByNumber(int32_t number) const;
  // First symbol whose name equals the text byte for byte.
  SymbolDescription* FindSymbolByName(const char* name) const;
  SymbolDescription* FindSymbolByNameString(const std::string& name) const;
  // The largest symbol number plus one, at least 1.
  int32_t NextSymbolNumber() const;
  // A new empty symbol at the end of the list, or null when the number or the
  // name is taken (names compared case-sensitively). A name SetName refuses
  // leaves the new symbol unnamed.
  SymbolDescription* NewSymbol(int32_t number, std::string_view name);
  bool DeleteSymbol(int32_t number);
  // Gives a symbol another number (unique in the layout); false when taken.
  bool RenumberSymbol(SymbolDescription* symbol, int32_t number);
  // The symbol whose number is currentSymbol.
  SymbolDescription* CurrentSymbol() const { return FindSymbolByNumber(currentSymbol); }

  int32_t currentSymbol = kMainSymbolNumber;

  // ---- modified state -----------------------------------------------------------
  // Set when something outside the symbols' objects changes (a name, the layers).
  void SetModified(bool modified) { modified_ = modified; }
  bool ModifiedFlag() const { return modified_; }
  // The flag, or the changed flag of any symbol's undo list.
  bool IsModified() const;

  // ---- layer table (layout_layers.cpp) ------------------------------------------
  // The layer in a slot, or null when that layer does not exist.
  LayerDescription* Layer(int number) const;
  // Puts a layer into its slot (its number), replacing any layer there.
  void SetLayer(std::unique_ptr<LayerDescription> layer);
  void DeleteLayer(int number);
  void DeleteAllLayers();
  // Deletes every layer and creates layer 0 with the default look.
  bool InitLayers();
  // Copies the layer table of another layout, current layer included.
  void AssignLayers(const Layout& other);
  // The n-th existing layer in number order (from 0) and its number; null and
  // 256 when there are fewer.
  LayerDescription* LayerAtListIndex(int n, int* number = nullptr) const;
  // Makes the n-th existing layer current; its number, or 0 (current index -1) when none.
  int SelectLayerAtListIndex(int n);
  void ToggleLayerLocked(int n);
  void ToggleLayerVisible(int n);
  void ShowAllLayers();
  void HideAllLayers();
  int FindLayerByShortName(std::string_view text) const;  // lowest number, or -1
  int FindLayerByName(std::string_view text) const;       // lowest number, or -1
  int LayerCount() const;
  // Moves the records (and the undo entries) of every symbol from one layer to another.
  void ChangeLayerNumber(int oldNumber, int newNumber);
  bool IsLayerUsed(int number) const;

  // Current layer index: 0 in a new layout, -1 after a failed selection; the
  // slot it names may be empty.
  int32_t currentLayer = 0;

 private:
  friend class SymbolDescription;
  SymbolDescription* AppendSymbol(int32_t number);

  std::vector<std::unique_ptr<SymbolDescription>> symbols_;
  std::unordered_map<int32_t, SymbolDescription*> byNumber_;
  std::array<std::unique_ptr<LayerDescription>, kLayerSlots> layers_;
  bool modified_ = false;
};

}  // namespace lom
