/*
 * Turns the polygons of a mask walk into callback calls. writePolygon asks the stop check, then
 * sendLayer announces a changed layer and remembers it, and sendPolygon relies on that memory to
 * send or skip the points. A layer the editor cannot take does not end the walk; it is collected
 * for layerError.
 */
#include "mask/lomdll_writer.h"

#include <cstdio>
#include <new>
#include <vector>

namespace {

bool editorCanSelect(int32_t layer) { return layer >= 0 && layer <= 255; }

}  // namespace

lomdll_writer::lomdll_writer(stdError_Interface* errorTarget, btMask* mask, void* context,
                             const lomscript::HostCallbacks* host)
    : maskExport(errorTarget, mask, context, "lom", boundaryDefault, wireDefault), host_(host) {}

bool lomdll_writer::writePolygon(const ccGenericStore<shapePoint>& points) {
  if (stopped_ && stopped_()) {
    errorCode_ = 8;
    return false;
  }
  return sendLayer(selectedLayer()) && sendPolygon(points);
}

bool lomdll_writer::sendLayer(int32_t layer) {
  if (!isLayerSelected(layer) || layer == lastLayer_) return true;
  if (!host_ || !host_->layer) {
    errorCode_ = 6;
    return false;
  }
  lastLayer_ = layer;
  lastLayerUnsendable_ = false;
  // 256 fails the 0..255 test below, so the base layer has to leave before it or its polygons
  // would be dropped.
  if (layer == baseLayer) return true;
  if (!editorCanSelect(layer)) {
    noteUnsendableLayer(layer);
    return true;
  }
  char text[64];
  std::snprintf(text, sizeof text, "#%d", layer);
  host_->layer(text);
  return true;
}

bool lomdll_writer::sendPolygon(const ccGenericStore<shapePoint>& points) {
  if (lastLayer_ == -1) {
    errorCode_ = 3;
    return false;
  }
  if (!host_ || !host_->polygon) {
    errorCode_ = 6;
    return false;
  }
  if (points.count() < 3) return false;
  // A skipped polygon counts as handled, so the walk goes on.
  if (!isLayerSelected(lastLayer_) || lastLayerUnsendable_) return true;
  std::vector<double> xy;
  try {
    xy.resize(2 * static_cast<size_t>(points.count()));
  } catch (const std::bad_alloc&) {
    errorCode_ = 1;
    return false;
  }
  for (uint32_t i = 0; i < points.count(); ++i) {
    xy[2 * i] = points.get(i).x;
    xy[2 * i + 1] = points.get(i).y;
  }
  // xy holds x0, y0, x1, y1 and so on, and is freed when this method returns.
  host_->polygon(static_cast<int>(points.count()), xy.data());
  return true;
}

void lomdll_writer::noteUnsendableLayer(int32_t layer) {
  // Set before the search because sendLayer has just reset it: layers 300, 5, 300 come here twice
  // for 300, and the second visit must block its polygons too.
  lastLayerUnsendable_ = true;
  for (int32_t known : unsendable_) {
    if (known == layer) return;
  }
  unsendable_.push_back(layer);
}

std::string lomdll_writer::layerError() const {
  if (unsendable_.empty()) return {};
  std::string text = "Layers outside 0..255 cannot be handed to the editor; their polygons were left out:";
  for (size_t i = 0; i < unsendable_.size(); ++i) text += (i ? ", " : " ") + std::to_string(unsendable_[i]);
  return text;
}
