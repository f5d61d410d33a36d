#include "mask/layercolors.h"

void maskLayerColorTable::set(uint32_t layer, const maskLayerColor& color) {
  std::lock_guard<std::mutex> hold(lock_);
  entries_[layer] = color;
}

bool maskLayerColorTable::find(uint32_t layer, maskLayerColor& color) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = entries_.find(layer);
  if (found == entries_.end()) return false;
  color = found->second;
  return true;
}

maskLayerColor maskLayerColorTable::colorOf(uint32_t layer) const {
  maskLayerColor color;
  find(layer, color);
  return color;
}

void maskLayerColorTable::clear() {
  std::lock_guard<std::mutex> hold(lock_);
  entries_.clear();
}

size_t maskLayerColorTable::count() const {
  std::lock_guard<std::mutex> hold(lock_);
  return entries_.size();
}

maskLayerColorTable& maskLayerColors() {
  static maskLayerColorTable table;
  return table;
}
