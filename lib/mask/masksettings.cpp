/*
 * Enters layers in the mask and their colours in the shared colour table, then reports each to the
 * event target. Two flags, armed by a reset, make the next added layer empty the table and bring
 * the system layer in first; both ways of adding a layer honour them.
 */
#include "mask/masksettings.h"

#include <cstring>

int exprBtMaskSettings::addLayer(const btMaskLayer& layer, const maskLayerColor& color, bool visible) {
  if (!mask_) return 0;
  if (systemLayer_) {
    // The flag must fall before the nested call, or that call would recurse without end. The
    // nested call also empties the table, so the system colour survives the check below.
    systemLayer_ = false;
    addLayer(btMaskLayer(systemLayerName, systemLayerNumber, false), maskLayerColor{150, 150, 150, 1}, true);
  }
  if (resetColors_) {
    maskLayerColors().clear();
    resetColors_ = false;
  }
  mask_->addLayer(layer, acceptsLayers());
  maskLayerColors().set(static_cast<uint32_t>(layer.number), color);
  return notifyLayer(layer, color, visible);
}

int exprBtMaskSettings::notifyLayer(const btMaskLayer& layer, const maskLayerColor& color, bool visible) {
  if (!eventTarget_) return 0;
  add1LayerMaskEvent event;
  event.layer = layer.number;
  // The last byte stays zero from the event's initialiser, so a cut name is still terminated.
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

void exprBtMaskSettings::addMaterialLayer(const TCSMaterial& material) {
  if (!mask_) return;
  if (systemLayer_) {
    systemLayer_ = false;
    if (mask_->findLayer(systemLayerName) < 0)
      addLayer(btMaskLayer(systemLayerName, systemLayerNumber, false), maskLayerColor{150, 150, 150, 1}, true);
  }
  if (resetColors_) {
    maskLayerColors().clear();
    resetColors_ = false;
  }
  const strLabelSize<128> name = material.name();
  if (mask_->findLayer(name.c_str()) >= 0) return;
  const btMaskLayer layer(name.c_str(), material.index, false);
  mask_->addLayer(layer, acceptsLayers());
  const maskLayerColor color{material.red, material.green, material.blue, static_cast<uint8_t>(material.filled)};
  maskLayerColors().set(static_cast<uint32_t>(material.index), color);
  notifyLayer(layer, color, material.visible);
}
