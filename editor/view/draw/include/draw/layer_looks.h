// The pens and brushes of the layers, made from the integer look of each
// LayerDescription and rebuilt when that look changes. Hatched fills become
// 8 x 8 pattern brushes whose gaps leave the destination alone under every
// raster operation: white under the mask pen (AND), black under the merge pen
// (OR) and the inverting ones, transparent when copying. The six hatch styles
// keep their directions: 0 horizontal, 1 vertical, 2 forward diagonal (top
// left to bottom right), 3 backward diagonal (bottom left to top right),
// 4 cross, 5 diagonal cross.
#pragma once

#include <QBrush>
#include <QPen>

#include <array>
#include <cstdint>

#include "draw/canvas.h"

namespace lom {

class LayerDescription;

// The pen of an outline style: 0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot, one pixel wide.
QPen LayerPen(int32_t outlineColor, int32_t outlineStyle);
// The brush of a fill style (-1 solid, 0..5 hatches, 6 hollow) under a raster operation.
QBrush LayerBrush(int32_t fillColor, int32_t fillStyle, Rop rop);

class LayerLooks {
 public:
  // The pen and the brush (for the raster operation) of a layer.
  const QPen& Pen(const LayerDescription& layer);
  const QBrush& Brush(const LayerDescription& layer, Rop rop);

 private:
  struct Entry {
    bool valid = false;
    int32_t fill = 0, outline = 0, fillStyle = 0, outlineStyle = 0;
    QPen pen;
    std::array<QBrush, 5> brushes;
    std::array<bool, 5> made{};
  };
  Entry& Refresh(const LayerDescription& layer);
  std::array<Entry, 256> entries_;
};

}  // namespace lom
