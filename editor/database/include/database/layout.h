// A layout document: its symbols (the first is the main symbol, number -1),
// its table of 256 layer slots, the file it came from and the state that ties
// it to the view that shows it. The drawing of a layout belongs to the view.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/file_formats.h"
#include "database/layer.h"
#include "database/layout_view.h"
#include "database/symbol.h"

namespace lom {

// The main-symbol dialog as data (shown through Messages().ShowDialog): the
// top-level symbols' names in list order; the dialog sets `selected`.
struct SelectMainSymbolRequest : DialogRequest {
  const char* DialogName() const override { return "TSelectMainsymbolDlg"; }
  std::vector<std::string> candidates;
  int selected = 0;
};

// The overwrite question as data (shown through Messages().ShowDialog): the
// names of the symbol definitions that a copy from another layout would
// replace. Accepting lets the copy go ahead.
struct OverwriteRequest : DialogRequest {
  const char* DialogName() const override { return "TOverwriteDlg"; }
  std::vector<std::string> names;
};

class Layout {
 public:
  static constexpr int kLayerSlots = 256;
  static constexpr int32_t kMainSymbolNumber = -1;

  static constexpr const char* kMainSymbolName = "MainSymbol";

  // An empty layout: no layers, current layer 0, and the main symbol
  // "MainSymbol" numbered -1 whose undo list records. The view, when given,
  // is the one that shows this layout (it outlives the layout).
  explicit Layout(LayoutViewLink* view = nullptr);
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
  // name is taken (names compared case-sensitively) or memory runs out. A name
  // that SetName refuses (empty, too long, with parentheses) is replaced by
  // UniqueSymbolName of it, so no symbol is ever left without a name.
  SymbolDescription* NewSymbol(int32_t number, std::string_view name);
  // A name no other symbol has, of 1..64 characters and without parentheses,
  // made from the wanted one: parentheses become brackets, an empty name
  // becomes "Symbol", a long one is cut, and a taken one gets "_<k>" with the
  // smallest free k. `except` may keep its own name.
  std::string UniqueSymbolName(std::string_view wanted,
                               const SymbolDescription* except = nullptr) const;
  // Asks the user for the name of a new symbol (input boxes); null on cancel
  // or a name with parentheses.
  SymbolDescription* AskNewSymbol();
  bool DeleteSymbol(int32_t number);
  // Gives a symbol another number (unique in the layout); false when taken.
  bool RenumberSymbol(SymbolDescription* symbol, int32_t number);
  // The symbol of this layout that stands for a symbol of another layout: the
  // one of the same name (made with the next free number when missing),
  // holding a copy of the source's definition. Null when it cannot be made
  // or copied. Within one copy operation each source symbol is copied once.
  SymbolDescription* ImportSymbol(const SymbolDescription& source);
  // The symbol whose number is currentSymbol.
  SymbolDescription* CurrentSymbol() const { return FindSymbolByNumber(currentSymbol); }

  int32_t currentSymbol = kMainSymbolNumber;

  // After a CIF, GDS-II or DXF read: a main symbol that holds only an identity
  // reference to an otherwise unused symbol, or that is empty, is replaced by
  // the symbol it stands for (the one named "Lomira Main", else the only
  // top-level symbol, else the user's choice among the top-level symbols when
  // the layout has a view, else the first of them).
  void ChooseMainSymbol();
  // The symbols (main symbol excluded) that no other symbol places, in list
  // order; one pass over every symbol's used-symbol list.
  std::vector<SymbolDescription*> TopLevelSymbols() const;

  // ---- files (layout_files.cpp) -------------------------------------------------
  // The format code of a file name (see file_formats.h).
  static int32_t FileFormatCode(std::string_view fileName) { return FileFormatCodeOf(fileName); }
  // Reads a file into the cleared layout by its extension; false when the
  // file is missing, its format unknown or the reader failed (a layout with a
  // view then asks its window to close).
  // The options come from the editor (FillReadOptions); the messages are shown.
  bool OpenFile(const std::string& path);
  // The same with the caller's options; the caller shows the result's
  // messages. Not ok when the file is missing, its format unknown or the
  // reader failed.
  FileResult OpenFile(const std::string& path, const ReadOptions& options);
  // Writes the layout; an empty name takes the layout's own CIF, GDS-II or
  // DXF file, else asks through the save-as dialog. False on cancel, failure,
  // and for a save with the options noExtensions or flatten (an export).
  // The save-as options (SaveAsSettings) are cleared after every save.
  bool SaveFile(const std::string& path, int32_t formatCode);
  // Writes the layout to a named file with the caller's options; the caller
  // shows the messages. Ok when written, an export included (which leaves
  // the layout's name, format and modified state as they were).
  FileResult SaveFile(const std::string& path, int32_t formatCode, const SaveOptions& options);
  // Writes one layer by export type 1..8 with the options of the last
  // save-as dialog; the layout does not change. A layer the layout does not
  // have is refused with an error box naming those it has; nothing is written.
  bool ExportLayer(int layer, const std::string& path, int exportType);

  std::string fileName;               // empty for a new layout
  int32_t format = kFormatUnknown;    // format code of the file

  // ---- modified state and undo ------------------------------------------------
  // Set when something outside the symbols' objects changes (a name, the layers).
  void SetModified(bool modified) { modified_ = modified; }
  bool ModifiedFlag() const { return modified_; }
  // The flag, or the changed flag of any symbol's undo list.
  bool IsModified() const;
  bool IsCurrentSymbolModified() const;
  // Undoes the current symbol's last step and rebuilds its used-symbol list
  // (and, in the node edit mode with one selected object, its handles).
  void UndoCurrentSymbol();
  void UpdateMainSymbolBounds();

  // ---- view and device coordinates (layout_view.cpp) ---------------------------
  LayoutViewLink* View() const { return view_; }
  // Layout to device pixels through the view's window, or without a view
  // through the output window; device y grows downward.
  void LayoutToScreen(int32_t& x, int32_t& y) const;
  void LayoutToScreenPoints(int32_t* points, int count) const;
  void LayoutToScreenCopy(int32_t* device, const int32_t* points, int count) const;

  // The rectangle drawn when there is no view (bitmap output) and its scale.
  struct OutputWindow {
    int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int32_t width = 0, height = 0;
    double scaleX = 1, scaleY = 1;
  } output;
  // Set by the view on every paint (database units); the tolerance the last hit test ended with.
  int32_t pickTolerance = 0;
  int32_t halfPickTolerance = 0;
  int32_t hitTestTolerance = 0;
  bool drawing = false;  // set while the layout is drawn

  // ---- layer table (layout_layers.cpp) ------------------------------------------
  // The layer in a slot, or null when that layer does not exist.
  LayerDescription* Layer(int number) const;
  // Puts a layer into its slot (its number), replacing any layer there.
  void SetLayer(std::unique_ptr<LayerDescription> layer);
  void DeleteLayer(int number);
  void DeleteAllLayers();
  // Deletes every layer and creates layer 0 with the default look.
  bool InitLayers();
  // Reads a layer-map file when it exists; false when it is missing or invalid.
  bool InitLayers(const std::string& layerMapPath);

  // ---- layer-map file (layer_map.cpp) -----------------------------------------
  // Writes the header and one line per existing layer (CR LF line ends);
  // "Unable to save file!" and false when the file cannot be written.
  bool WriteLayerMap(const std::string& path) const;
  bool WriteLayerMapFile(const std::string& path) const { return WriteLayerMap(path); }
  // Replaces the whole layer table by the file's layers; false without a
  // message when the file cannot be read, with "Invalid layer map file." for
  // a wrong header (the table is then untouched).
  bool ReadLayerMap(const std::string& path);
  // Copies the layer table of another layout, current layer included.
  void AssignLayers(const Layout& other);
  // The n-th existing layer in number order (from 0) and its number; null and
  // 256 when there are fewer.
  LayerDescription* LayerAtListIndex(int n, int* number = nullptr) const;
  // Makes the n-th existing layer current and returns its number. When there
  // is no n-th layer the current index becomes -1 and so is the result (never
  // a layer number a caller could take for layer 0).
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
  // "" when the layout has the layer (a layer table entry, or objects on it);
  // else the refusal of an export of it, naming the layers the layout has.
  std::string MissingLayerText(int number) const;

  // Current layer index: 0 in a new layout, -1 after a failed selection; the
  // slot it names may be empty.
  int32_t currentLayer = 0;

 private:
  friend class SymbolDescription;
  SymbolDescription* AppendSymbol(int32_t number, std::string_view name = {});
  // Keeps the name index in step with a symbol of this layout changing its name.
  void RenameInIndex(SymbolDescription* symbol, const std::string& oldName);
  void RemoveFromIndex(SymbolDescription* symbol);
  bool NameTaken(const std::string& name, const SymbolDescription* except) const;
  FileResult ReadWithRegisteredReader(const std::string& path, const ReadOptions& options);
  void MakeMainSymbol(SymbolDescription* chosen);
  SymbolDescription* AskMainSymbol(const std::vector<SymbolDescription*>& candidates);
  void CheckMaskSize(FileResult& result);
  void RefuseTooDeep(FileResult& result);

  LayoutViewLink* view_ = nullptr;
  std::vector<std::unique_ptr<SymbolDescription>> symbols_;
  std::unordered_map<int32_t, SymbolDescription*> byNumber_;
  std::unordered_multimap<std::string, SymbolDescription*> byName_;
  mutable int32_t largestNumber_ = 0;  // of the symbols, when largestKnown_
  mutable bool largestKnown_ = true;
  std::array<std::unique_ptr<LayerDescription>, kLayerSlots> layers_;
  bool modified_ = false;
};

}  // namespace lom
