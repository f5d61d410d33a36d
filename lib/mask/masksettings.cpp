#include "mask/masksettings.h"

#include <cstring>

int exprBtMaskSettings::addLayer(const btMaskLayer& layer, const maskLayerColor& color, bool visible) {
  if (!mask_) return 0;
  if (systemLayer_) {
    systemLayer_ = false;
    addLayer(btMaskLayer(systemLayerName, systemLayerNumber, false), maskLayerColor{150, 150, 150, 1}, true);
  }
  if (resetColors_) {
    maskLayerColors().clear();
    resetColors_ = false;
  }
  mask_->addLayer(layer, acceptsLayers());
  maskLayerColors().set(static_cast<uint32_t>(layer.number), color);
  if (!eventTarget_) return 0;
  add1LayerMaskEvent event;
  event.layer = layer.number;
  std::strncpy(event.name, layer.name, sizeof event.name - 1);
  event.red = color.red, event.green = color.green, event.blue = color.blue;
  event.filled = color.filled;
  event.visible = visible ? 1 : 0;
  return eventTarget_->notify(event);
}

void exprBtMaskSettings::resetMaskSettings() {
  maskLayerColors().clear();
  resetColors_ = true;
  systemLayer_ = true;
}
