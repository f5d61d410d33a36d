#include "viewmodel/draw_layers.h"

#include <bitset>
#include <memory>
#include <unordered_set>

#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"

namespace lom {
namespace {

// The kinds a drawing selects a layer for (the others draw frames or need none).
bool NeedsLayer(ObjectType type) {
  switch (type) {
    case ObjectType::Reference:
    case ObjectType::Array:
    case ObjectType::Group:
    case ObjectType::Measurement:
    case ObjectType::Node: return false;
    default: return !IsScriptType(type);
  }
}

using LayerSet = std::bitset<Layout::kLayerSlots>;

// The layers of the shapes of the symbol and of every symbol below it. The
// walk keeps its own list, so a deep or cyclic hierarchy ends.
LayerSet LayersUsed(const Layout& layout, const SymbolDescription& top) {
  LayerSet used;
  std::unordered_set<const SymbolDescription*> seen{&top};
  std::vector<const SymbolDescription*> open{&top};
  while (!open.empty()) {
    const SymbolDescription* symbol = open.back();
    open.pop_back();
    for (const ObjectRecord* r : symbol->Objects()) {
      const ObjectType type = RecordType(r);
      if (NeedsLayer(type)) {
        used.set(RecordLayer(r));
      } else if (type == ObjectType::Reference || type == ObjectType::Array) {
        static_assert(kRefSymbol == kArraySymbol);
        const SymbolDescription* placed = layout.FindSymbolByNumber(Int(r, kRefSymbol));
        if (placed && seen.insert(placed).second) open.push_back(placed);
      }
    }
  }
  return used;
}

}  // namespace

std::vector<int> MakeLayersForDrawing(Layout& layout, const SymbolDescription& symbol) {
  const LayerSet used = LayersUsed(layout, symbol);
  std::vector<int> made;
  for (int n = 0; n < Layout::kLayerSlots; ++n) {
    if (!used.test(n) || layout.Layer(n)) continue;
    layout.SetLayer(std::make_unique<LayerDescription>(n, "", -1, -1, -1, -1, 0, 1));
    made.push_back(n);
  }
  return made;
}

std::vector<int> MakeLayersForDrawing(Layout& layout) {
  const SymbolDescription* symbol = layout.CurrentSymbol();
  return symbol ? MakeLayersForDrawing(layout, *symbol) : std::vector<int>{};
}

}  // namespace lom
