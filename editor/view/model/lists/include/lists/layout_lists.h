// What the layout's layer list, symbol tree and combo boxes show, as plain
// data: the widgets only copy these rows and nodes. Filling marks the current
// layer and the symbols' placed-in-tree flags, as the controls' filling does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/messages.h"

namespace lom {

class Layout;
class SymbolDescription;

// One row of the layer list: +1 locked, +2 hidden, +4 current.
struct LayerRow {
  int32_t number = 0;
  std::string caption;
  int stateImage = 0;
  int32_t fillColor = 0, outlineColor = 0, fillStyle = 0, outlineStyle = 0;
};

int LayerStateImage(bool locked, bool hidden, bool current);

// The rows of the existing layers in number order; with indices the caption
// is "<number> - <name>". The current layer index of the layout is kept.
std::vector<LayerRow> LayerListRows(const Layout& layout, bool showIndices);

// A node of the symbol tree.
struct SymbolNode {
  std::string caption;
  std::vector<SymbolNode> children;
};

// The tree mode: the main symbol with its used symbols below it, recursively,
// then every other top-level symbol not yet placed the same way. The flat
// mode: every symbol once, sorted by name.
std::vector<SymbolNode> SymbolTreeNodes(Layout& layout, bool treeMode);

// The items of a layer combo box: the names ("Layer <n>" for an empty one),
// and the item of `selectLayer` (0 when that layer does not exist).
struct LayerComboItems {
  std::vector<std::string> names;
  std::vector<int32_t> numbers;
  int selected = 0;
};
LayerComboItems LayerComboBoxItems(const Layout& layout, int32_t selectLayer);
// The layer number of item `index`, -1 for none or past the end.
int32_t ComboBoxLayer(const Layout& layout, int index);

// The names of the symbols that may be placed into `edited`: all but itself
// and the symbols that use it, sorted.
std::vector<std::string> SymbolComboBoxNames(const Layout& layout,
                                             const SymbolDescription* edited);

// The refusal of a rename in the symbol tree, or empty when `newName` may be
// given to the symbol named `oldName`.
std::string SymbolRenameRefusal(const Layout& layout, const std::string& oldName,
                                const std::string& newName);

// The symbol properties dialog as data ("TSymbolPropertiesDlg"): the
// caption "Properties of <name>", the name the user may edit, the number of
// objects and the kilobytes of the used and the allocated object buffer.
struct SymbolPropertiesRequest : DialogRequest {
  const char* DialogName() const override { return "TSymbolPropertiesDlg"; }
  std::string caption, name;
  int64_t objects = 0, sizeKb = 0, allocatedKb = 0;
};
SymbolPropertiesRequest SymbolProperties(const SymbolDescription& symbol);
// The kilobytes shown for a number of 32-bit words: whole kilobytes plus one.
int64_t KilobytesShown(uint64_t words);

// True when another symbol of the layout places this one directly.
bool SymbolUsedByOthers(const Layout& layout, const SymbolDescription& symbol);

// The refusal of a new name for layer `number` ("Layer name already exists!"
// when another existing layer has it), or empty.
std::string LayerRenameRefusal(const Layout& layout, int32_t number, const std::string& newName);

}  // namespace lom
