#include "draw/raster_rects.h"

#include <QImage>
#include <QPaintEngine>

#include <algorithm>

namespace lom {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int kPatternSize = 8;

bool OpaqueSolid(const QColor& color) { return color.alpha() == 255; }

}  // namespace

RasterRects::RasterRects(QPainter& painter) : painter_(painter) {
  if (!painter.isActive() || !painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster)
    return;
  QPaintDevice* device = painter.device();
  if (!device || device->devType() != QInternal::Image) return;
  auto* image = static_cast<QImage*>(device);
  if (image->format() != QImage::Format_RGB32 || image->bytesPerLine() % 4 != 0) return;
  // The painter took the image's pixels when it began: write into the same
  // ones, without detaching.
  bits_ = reinterpret_cast<uint32_t*>(const_cast<uchar*>(image->constBits()));
  stride_ = image->bytesPerLine() / 4;
  width_ = image->width();
  height_ = image->height();
}

bool RasterRects::PainterAllows(bool merge) const {
  if (!bits_) return false;
  const QPainter::CompositionMode mode =
      merge ? QPainter::RasterOp_SourceOrDestination : QPainter::RasterOp_SourceAndDestination;
  return painter_.compositionMode() == mode && painter_.deviceTransform().type() == QTransform::TxNone &&
         !painter_.hasClipping() && painter_.opacity() == 1.0 &&
         !painter_.testRenderHint(QPainter::Antialiasing);
}

// The pattern of a texture brush of 8 x 8 opaque pixels laid from the device's
// origin; null for any other brush.
const RasterRects::Pattern* RasterRects::PatternOf(const QBrush& brush) {
  if (brush.transform().type() != QTransform::TxNone || painter_.brushOrigin() != QPointF(0, 0))
    return nullptr;
  const QImage texture = brush.textureImage();
  const qint64 key = texture.cacheKey();
  for (const Pattern& p : patterns_)
    if (p.key == key) return &p;
  if (texture.width() != kPatternSize || texture.height() != kPatternSize) return nullptr;
  const QImage cell = texture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  Pattern p;
  p.key = key;
  for (int y = 0; y < kPatternSize; ++y)
    for (int x = 0; x < kPatternSize; ++x) {
      const QRgb v = cell.pixel(x, y);
      if (qAlpha(v) != 255) return nullptr;
      p.pixels[y * kPatternSize + x] = v;
    }
  patterns_.push_back(p);
  return &patterns_.back();
}

void RasterRects::Span(uint32_t* row, int x0, int x1, uint32_t color, bool merge) const {
  if (merge) {
    for (int x = x0; x < x1; ++x) row[x] |= color;
  } else {
    color |= kOpaque;
    for (int x = x0; x < x1; ++x) row[x] &= color;
  }
}

void RasterRects::PatternSpan(uint32_t* row, int y, int x0, int x1, const Pattern& p, bool merge) const {
  const uint32_t* cells = p.pixels.data() + (y & (kPatternSize - 1)) * kPatternSize;
  if (merge) {
    for (int x = x0; x < x1; ++x) row[x] |= cells[x & (kPatternSize - 1)];
  } else {
    for (int x = x0; x < x1; ++x) row[x] = (row[x] & cells[x & (kPatternSize - 1)]) | kOpaque;
  }
}

bool RasterRects::Rectangle(int l, int t, int r, int b, bool merge, const QPen& pen, const QBrush& brush) {
  // Qt's pen leaves out pixels of borders that cross the device's edge.
  if (r - l < 2 || b - t < 2 || l < 0 || t < 0 || r > width_ || b > height_ || !PainterAllows(merge))
    return false;
  const bool outline = pen.style() != Qt::NoPen;
  if (outline && (pen.style() != Qt::SolidLine || pen.widthF() != 0 ||
                  pen.brush().style() != Qt::SolidPattern || !OpaqueSolid(pen.color())))
    return false;
  const Pattern* pattern = nullptr;
  if (brush.style() == Qt::TexturePattern) {
    if (!(pattern = PatternOf(brush))) return false;
  } else if (brush.style() != Qt::NoBrush && (brush.style() != Qt::SolidPattern || !OpaqueSolid(brush.color()))) {
    return false;
  }
  // Every pixel is combined with a commutative operation: the order of the
  // inside and the border does not matter.
  if (brush.style() != Qt::NoBrush) {
    const uint32_t color = brush.color().rgba();
    for (int y = t; y < b - 1; ++y) {
      uint32_t* row = bits_ + y * stride_;
      if (pattern) {
        PatternSpan(row, y, l, r - 1, *pattern, merge);
      } else {
        Span(row, l, r - 1, color, merge);
      }
    }
  }
  if (!outline) return true;
  const uint32_t color = pen.color().rgba();
  Span(bits_ + t * stride_, l, r, color, merge);
  Span(bits_ + (b - 1) * stride_, l, r, color, merge);
  for (int y = t + 1; y < b - 1; ++y) {
    uint32_t* row = bits_ + y * stride_;
    Span(row, l, l + 1, color, merge);
    Span(row, r - 1, r, color, merge);
  }
  return true;
}

}  // namespace lom
