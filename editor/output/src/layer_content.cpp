/*
 * Walks a layer's hierarchy to find out whether it holds an object and whether the walk was
 * refused.
 */
#include "output/layer_content.h"

#include "database/hierarchy_walk.h"

namespace lom {

LayerContent InspectLayer(const Layout& layout, int layer) {
  LayerContent content;
  HierarchyWalk walk(layout, layer, [&](const ObjectRecord*, const TransformMatrix&) { content.any = true; });
  if (!walk.Run()) content.refusal = walk.RefusalMessage();
  return content;
}

// Drops the refusal text: a walk refused before it met an object reads as an empty layer.
bool LayerHasObjects(const Layout& layout, int layer) { return InspectLayer(layout, layer).any; }

}  // namespace lom
