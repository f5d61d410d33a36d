/*
 * Turns a layer's colours and style numbers into Qt pens and brushes and keeps them for reuse. A
 * request first compares the cached entry with the layer's present looks and rebuilds it when they
 * differ. Brushes are made on first use for each raster operation, because the gaps of a hatch
 * need a different colour in each kind of mixing.
 */
#include "draw/layer_looks.h"

#include <QImage>
#include <QPainter>

#include "database/layer.h"

namespace lom {
namespace {

constexpr Qt::BrushStyle kHatches[6] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                        Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
constexpr Qt::PenStyle kPenStyles[5] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                        Qt::DashDotDotLine};

// Which pixels of the 8 x 8 cell a hatch style sets.
const QImage& HatchMask(int style) {
  // Rendered once on the first call and then shared; style indexes the array unchecked, so callers
  // must pass 0 to 5.
  static const std::array<QImage, 6> masks = [] {
    std::array<QImage, 6> m;
    for (int s = 0; s < 6; ++s) {
      m[s] = QImage(8, 8, QImage::Format_RGB32);
      m[s].fill(Qt::white);
      QPainter p(&m[s]);
      p.fillRect(0, 0, 8, 8, QBrush(Qt::black, kHatches[s]));
    }
    return m;
  }();
  return masks[style];
}

QBrush HatchBrush(const QColor& color, int style, Rop rop) {
  const QImage& mask = HatchMask(style);
  QImage cell(8, 8, QImage::Format_ARGB32);
  // Gaps must leave the drawing beneath unchanged: white is neutral when bits are masked, black
  // when they are merged, and a plain copy needs transparent pixels.
  const QRgb gap = rop == Rop::MaskPen ? qRgb(255, 255, 255) : rop == Rop::Copy ? qRgba(0, 0, 0, 0) : qRgb(0, 0, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) cell.setPixel(x, y, qRed(mask.pixel(x, y)) == 0 ? color.rgb() : gap);
  return QBrush(cell);
}

}  // namespace

QPen LayerPen(int32_t outlineColor, int32_t outlineStyle) {
  const int s = outlineStyle >= 0 && outlineStyle <= 4 ? outlineStyle : 0;
  QPen pen(ColorFromRgb(outlineColor), 0, kPenStyles[s]);
  pen.setCosmetic(true);
  return pen;
}

QBrush LayerBrush(int32_t fillColor, int32_t fillStyle, Rop rop) {
  if (fillStyle == kFillHollow) return QBrush(Qt::NoBrush);
  if (fillStyle >= 0 && fillStyle <= 5) return HatchBrush(ColorFromRgb(fillColor), fillStyle, rop);
  return QBrush(ColorFromRgb(fillColor));
}

LayerLooks::Entry& LayerLooks::Refresh(const LayerDescription& layer) {
  // Only the low eight bits select the slot, so layers 1 and 257 share one and replace each
  // other's entry when their looks differ.
  Entry& e = entries_[layer.Number() & 0xFF];
  if (e.valid && e.fill == layer.FillColor() && e.outline == layer.OutlineColor() &&
      e.fillStyle == layer.FillStyle() && e.outlineStyle == layer.OutlineStyle())
    return e;
  // Starting from an empty entry also discards the brushes built from the old colours.
  e = Entry{};
  e.valid = true;
  e.fill = layer.FillColor(), e.outline = layer.OutlineColor();
  e.fillStyle = layer.FillStyle(), e.outlineStyle = layer.OutlineStyle();
  e.pen = LayerPen(e.outline, e.outlineStyle);
  return e;
}

const QPen& LayerLooks::Pen(const LayerDescription& layer) { return Refresh(layer).pen; }

const QBrush& LayerLooks::Brush(const LayerDescription& layer, Rop rop) {
  Entry& e = Refresh(layer);
  const size_t k = static_cast<size_t>(rop);
  if (!e.made[k]) {
    e.brushes[k] = LayerBrush(e.fill, e.fillStyle, rop);
    e.made[k] = true;
  }
  return e.brushes[k];
}

}  // namespace lom
