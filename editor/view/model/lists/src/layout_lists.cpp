/*
 * Turns a layout's layers and symbols into plain rows, nodes and strings for lists, a tree and
 * combo boxes, and words the refusals of a rename. Layer functions scan the numbers 0 to 255 and
 * skip empty slots, so their results are in number order and a combo box index can be turned back
 * into a layer number by repeating the scan. The symbol tree is built by a recursive walk over the
 * used-symbol lists, which shares the placedInTree flags of the symbols with the loop that adds
 * the remaining roots.
 */
#include "lists/layout_lists.h"

#include <algorithm>

#include "database/layout.h"
#include "database/symbol.h"

namespace lom {

// The three weights do not overlap, so each combination has its own value from 0 to 7: locked and
// current gives 1 + 4 = 5.
int LayerStateImage(bool locked, bool hidden, bool current) {
  return (locked ? 1 : 0) + (hidden ? 2 : 0) + (current ? 4 : 0);
}

std::vector<LayerRow> LayerListRows(const Layout& layout, bool showIndices) {
  std::vector<LayerRow> rows;
  for (int n = 0; n < 256; ++n) {
    const LayerDescription* layer = layout.Layer(n);
    if (!layer) continue;
    LayerRow row;
    row.number = n;
    row.caption = showIndices ? std::to_string(n) + " - " + layer->name : layer->name;
    row.stateImage = LayerStateImage(layer->locked, !layer->visible, n == layout.currentLayer);
    row.fillColor = layer->FillColor();
    row.outlineColor = layer->OutlineColor();
    row.fillStyle = layer->FillStyle();
    row.outlineStyle = layer->OutlineStyle();
    rows.push_back(std::move(row));
  }
  return rows;
}

namespace {

// The used symbols below a node; a symbol used by several others stands under
// each of them. A cycle, which the database refuses to build, ends the walk.
void AddUsedSymbolNodes(const Layout& layout, SymbolDescription& symbol, SymbolNode& parent,
                        std::vector<int32_t>& path) {
  // The path holds only the ancestors of the node being filled, not the symbols seen so far. That
  // stops a cycle but still lets a shared symbol appear below each of its users.
  path.push_back(symbol.Number());
  for (int32_t number : symbol.UsedSymbols()) {
    SymbolDescription* used = layout.FindSymbolByNumber(number);
    if (!used || std::find(path.begin(), path.end(), number) != path.end()) continue;
    used->placedInTree = true;
    SymbolNode child{used->Name(), {}};
    AddUsedSymbolNodes(layout, *used, child, path);
    parent.children.push_back(std::move(child));
  }
  // Leaving the symbol on the path would hide it from later siblings that use it too.
  path.pop_back();
}

SymbolNode RootNode(const Layout& layout, SymbolDescription& symbol) {
  SymbolNode node{symbol.Name(), {}};
  std::vector<int32_t> path;
  AddUsedSymbolNodes(layout, symbol, node, path);
  return node;
}

}  // namespace

std::vector<SymbolNode> SymbolTreeNodes(Layout& layout, bool treeMode) {
  std::vector<SymbolNode> roots;
  // The flags must be cleared before the walk, since a flag left from an earlier filling would
  // keep a top-level symbol out of the roots. The flat mode leaves them cleared.
  for (const auto& s : layout.Symbols()) s->placedInTree = false;
  if (!treeMode) {
    for (const auto& s : layout.Symbols()) roots.push_back({s->Name(), {}});
    std::sort(roots.begin(), roots.end(),
              [](const SymbolNode& a, const SymbolNode& b) { return a.caption < b.caption; });
    return roots;
  }
  SymbolDescription* main = layout.MainSymbol();
  if (!main) return roots;
  roots.push_back(RootNode(layout, *main));
  // Symbols nothing places (a new empty one, a file's other top cells) are
  // roots of their own, or the tree would give no way to open them.
  for (const auto& s : layout.Symbols())
    if (s.get() != main && s->IsTopLevel() && !s->placedInTree)
      roots.push_back(RootNode(layout, *s));
  return roots;
}

LayerComboItems LayerComboBoxItems(const Layout& layout, int32_t selectLayer) {
  LayerComboItems items;
  for (int n = 0; n < 256; ++n) {
    const LayerDescription* layer = layout.Layer(n);
    if (!layer) continue;
    // The size before the push is the position this layer is about to take: with layers 2 and 7,
    // selecting 7 gives item 1.
    if (n == selectLayer) items.selected = static_cast<int>(items.names.size());
    items.names.push_back(layer->name.empty() ? "Layer " + std::to_string(n) : layer->name);
    items.numbers.push_back(n);
  }
  return items;
}

int32_t ComboBoxLayer(const Layout& layout, int index) {
  if (index < 0) return -1;
  // Repeats the scan that filled the box, so an index is meaningful only while the set of layers
  // is unchanged. The -1 matches no layer.
  const LayerComboItems items = LayerComboBoxItems(layout, -1);
  return index < static_cast<int>(items.numbers.size()) ? items.numbers[index] : -1;
}

std::vector<std::string> SymbolComboBoxNames(const Layout& layout,
                                             const SymbolDescription* edited) {
  std::vector<std::string> names;
  for (const auto& s : layout.Symbols()) {
    // Placing a symbol that already uses the edited one would close a cycle. A null edited symbol
    // filters nothing.
    if (edited && (s.get() == edited || s->UsesSymbol(edited->Number()))) continue;
    names.push_back(s->Name());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string SymbolRenameRefusal(const Layout& layout, const std::string& oldName,
                                const std::string& newName) {
  // Must come first, or the lookup below would find the symbol itself and refuse its own name.
  if (newName == oldName) return {};
  if (newName.find_first_of("()") != std::string::npos)
    return "A symbol name cannot contain the '(' or ')' characters!";
  if (layout.FindSymbolByNameString(newName)) return "Symbol name already exists!";
  return {};
}

// 256 words of 4 bytes make 1024 bytes, so 300 words show as 300 / 256 + 1 = 2.
int64_t KilobytesShown(uint64_t words) { return static_cast<int64_t>(words / 256 + 1); }

SymbolPropertiesRequest SymbolProperties(const SymbolDescription& symbol) {
  SymbolPropertiesRequest r;
  r.caption = "Properties of " + symbol.Name();
  r.name = symbol.Name();
  r.objects = symbol.ObjectCount();
  r.sizeKb = KilobytesShown(symbol.UsedWords());
  r.allocatedKb = KilobytesShown(symbol.Capacity());
  return r;
}

bool SymbolUsedByOthers(const Layout& layout, const SymbolDescription& symbol) {
  for (const auto& s : layout.Symbols()) {
    if (s.get() == &symbol) continue;
    for (int32_t number : s->UsedSymbols())
      if (number == symbol.Number()) return true;
  }
  return false;
}

std::string LayerRenameRefusal(const Layout& layout, int32_t number, const std::string& newName) {
  for (int n = 0; n < 256; ++n) {
    const LayerDescription* layer = layout.Layer(n);
    // Skipping the layer's own number lets it keep its name. The comparison is exact, so case
    // matters.
    if (layer && n != number && layer->name == newName) return "Layer name already exists!";
  }
  return {};
}

}  // namespace lom
