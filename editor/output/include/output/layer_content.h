// What a layer writer asks of the layer before it writes.
#pragma once

#include <string>

namespace lom {

class Layout;

// The layer as the writers' walk of the main symbol meets it.
struct LayerContent {
  bool any = false;     // a shape (kinds 1 to 7) of the layer, directly or through placements
  std::string refusal;  // why the walk refused the layout (too many objects, too deep), else empty
};
LayerContent InspectLayer(const Layout& layout, int layer);

// True when the walk of the main symbol meets a shape (kinds 1 to 7) of the
// layer, directly or through references and arrays.
bool LayerHasObjects(const Layout& layout, int layer);

}  // namespace lom
