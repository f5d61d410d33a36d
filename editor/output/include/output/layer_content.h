// What a layer writer asks of the layer before it writes.
#pragma once

namespace lom {

class Layout;

// True when the walk of the main symbol meets a shape (kinds 1 to 7) of the
// layer, directly or through references and arrays.
bool LayerHasObjects(const Layout& layout, int layer);

}  // namespace lom
