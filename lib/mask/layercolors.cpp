/*
 * Guards a hash map of layer colours with one mutex, and picks fallback colours from a constant
 * palette that needs no lock.
 */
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
  // A miss leaves color at its zero defaults, which is the black answer. Locking is left to find:
  // std::mutex is not re-entrant, so it must not be held here too.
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

maskLayerColor maskDefaultLayerColor(uint32_t layer) {
  static const maskLayerColor kPalette[16] = {
      {0, 160, 255, 1},   {255, 96, 96, 1},   {64, 200, 64, 1},  {255, 176, 0, 1},
      {176, 96, 255, 1},  {0, 200, 200, 1},   {255, 96, 208, 1}, {160, 160, 64, 1},
      {96, 128, 255, 1},  {255, 128, 48, 1},  {48, 176, 128, 1}, {208, 64, 128, 1},
      {128, 176, 224, 1}, {224, 160, 128, 1}, {144, 208, 96, 1}, {192, 128, 192, 1},
  };
  // The low four bits choose the entry, so colours repeat every 16 layers: 18 & 15 = 2 gives {64,
  // 200, 64, 1}.
  return kPalette[layer & 15];
}
