#include "output/layer_content.h"

#include "database/hierarchy_walk.h"

namespace lom {

bool LayerHasObjects(const Layout& layout, int layer) {
  bool found = false;
  HierarchyWalk walk(layout, layer, [&](const ObjectRecord*, const TransformMatrix&) { found = true; });
  walk.Run();
  return found;
}

}  // namespace lom
