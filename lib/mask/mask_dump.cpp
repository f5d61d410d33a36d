// The text dump of a mask and the outline dump of its geometry.
#include <cstdio>
#include <memory>

#include "data/txtreadyoutputs.h"
#include "mask/mask.h"
#include "mask/maskwalkers.h"

bool btMask::save(txtOutput& out) {
  for (const btMaskLayer& layer : layers_) {
    out.printf("btL(\"%s\",%d,", layer.name, layer.number);
    out.write(")");
    out.write(";\n");
  }
  saveML dump(tree_, out);
  return true;
}

bool btMask::saveToFile(const char* path) {
  // save takes no lock itself, so the mutex is held here for the whole dump.
  ccMutexLock lock(mutex_);
  txtFileOutput out(path, "w");
  if (!out.isOpen()) return false;
  bool saved = save(out);
  // close is called even when save failed, and its own failure also makes the answer false.
  return out.close() && saved;
}

std::string maskOutlineDump(btMask& mask) {
  std::string text;
  char line[128];
  for (auto* node = mask.tree().first(); node; node = node->next) {
    btMaskElement* element = node->value.get();
    // Only the main level's nodes are visited; a group is skipped together with its contents.
    if (!element || element->kind() != 0) continue;
    // The outline toPolygon returns is owned here and deleted at the end of each round.
    std::unique_ptr<shapeFixPolygon<ccNoObject>> outline(element->toPolygon());
    std::snprintf(line, sizeof line, "%d\t", element->layer());
    text += line;
    text += element->typeName();
    text += "\t" + std::to_string(outline->count()) + "\n";
    for (const shapePoint& p : *outline) {
      std::snprintf(line, sizeof line, "%.6f\t%.6f\n", p.x, p.y);
      text += line;
    }
  }
  return text;
}
