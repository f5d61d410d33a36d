// The layers a drawing needs, made before it starts. A drawing runs on the
// view's drawing thread and only reads the layout; objects on a layer that the
// layout's table does not hold yet get that layer (with the default look of its
// number) here, on the GUI thread, before the drawing is started.
#pragma once

#include <vector>

namespace lom {

class Layout;
class SymbolDescription;

// Makes every missing layer that a shape of the symbol, or of a symbol it
// places through references and arrays (each symbol once, whatever the
// depth), lies on. Measurements and nodes need no layer; references, arrays,
// groups and script objects draw frames. Returns the numbers made, ascending.
std::vector<int> MakeLayersForDrawing(Layout& layout, const SymbolDescription& symbol);

// The same for the layout's current symbol; nothing without one.
std::vector<int> MakeLayersForDrawing(Layout& layout);

}  // namespace lom
