// The colour-to-pen table of the HPGL output: each colour met gets the next
// pen number, in the order in which colours first appear.
#pragma once

#include <cstdint>

#include "data/sorted.h"

// One entry: a colour and its pen. Entries order and match by red, green and
// blue; the pen takes no part. The default entry is black with pen 0.
struct hpglPenKey {
  uint8_t red = 0, green = 0, blue = 0;
  int32_t pen = 0;

  bool operator<(const hpglPenKey& other) const {
    if (red != other.red) return red < other.red;
    if (green != other.green) return green < other.green;
    return blue < other.blue;
  }
  bool operator==(const hpglPenKey& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
};

class hpglPenTable {
 public:
  struct Choice {
    int32_t pen;
    bool added;  // a new colour: the writer selects it with "SP%u;", else "SP%d;"
  };

  // The pen of a colour: the stored one, or the entry count + 1 for a new colour.
  Choice select(uint8_t red, uint8_t green, uint8_t blue) {
    hpglPenKey key{red, green, blue, 0};
    if (const hpglPenKey* found = keys_.findElement(key)) return {found->pen, false};
    key.pen = static_cast<int32_t>(keys_.count()) + 1;
    keys_.insert(key, false);
    return {key.pen, true};
  }
  uint32_t count() const { return keys_.count(); }

 private:
  ccSortedVarArray<hpglPenKey> keys_{32};
};
