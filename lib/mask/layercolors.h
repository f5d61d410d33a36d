// The layer colour table: one process-wide lookup from a mask layer number
// to its colour and filled flag.
//
// The runner's layer additions fill it; the mask report and the CIF and MSK
// writers read it. A layer without an entry reads as black. The table
// outlives runs: a run's first added layer empties it (exprBtMaskSettings).
// Runs may happen on several threads, so every operation takes a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

struct maskLayerColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t filled = 0;
};

class maskLayerColorTable {
 public:
  maskLayerColorTable() { entries_.reserve(32); }
  maskLayerColorTable(const maskLayerColorTable&) = delete;
  maskLayerColorTable& operator=(const maskLayerColorTable&) = delete;

  // Enters or replaces the colour of a layer.
  void set(uint32_t layer, const maskLayerColor& color);
  // The colour of a layer; false (and color untouched) when it has none.
  bool find(uint32_t layer, maskLayerColor& color) const;
  // The colour of a layer, black (0, 0, 0, not filled) when it has none.
  maskLayerColor colorOf(uint32_t layer) const;
  void clear();
  size_t count() const;

 private:
  mutable std::mutex lock_;
  std::unordered_map<uint32_t, maskLayerColor> entries_;
};

// The table of the process, made on first use.
maskLayerColorTable& maskLayerColors();

// The colour a layer without an entry is drawn in where black would hide it
// (the mask report): one of sixteen distinct mid-tone colours, chosen by the
// layer number, readable on a black and on a white background.
maskLayerColor maskDefaultLayerColor(uint32_t layer);
