/*
 * Draws rectangles by ANDing or ORing colours straight into a QImage's pixels. The constructor
 * takes the pixel pointer only from a painter active on an RGB32 image with the raster engine.
 * Rectangle then has PainterAllows judge the painter's state and LookOf the pen and brush, and
 * keeps both answers in members, so later calls skip the checks while the flags beside them stay
 * set. A false result comes before any pixel is written, which leaves the caller free to draw the
 * rectangle another way.
 */
#include "draw/raster_rects.h"

#include <QImage>
#include <QPaintEngine>

namespace lom {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int kPatternSize = 8;

// The raster operations as Qt's raster engine computes them: a solid colour
// ANDed keeps the destination's alpha, a pattern pixel ANDed makes it opaque.
inline void SolidSpan(uint32_t* row, int x0, int x1, uint32_t color, bool merge) {
  if (merge) {
    for (int x = x0; x < x1; ++x) row[x] |= color;
  } else {
    color |= kOpaque;
    for (int x = x0; x < x1; ++x) row[x] &= color;
  }
}

inline void PatternSpan(uint32_t* row, const uint32_t* cells, int x0, int x1, bool merge) {
  if (merge) {
    // The cell is chosen by device column, not by distance from x0, so neighbouring rectangles
    // continue one pattern: column 13 takes cell 13 & 7 = 5.
    for (int x = x0; x < x1; ++x) row[x] |= cells[x & (kPatternSize - 1)];
  } else {
    for (int x = x0; x < x1; ++x) row[x] = (row[x] & cells[x & (kPatternSize - 1)]) | kOpaque;
  }
}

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
  // Counted in pixels, because bits_ is a uint32_t pointer; hence the test above that a line's
  // bytes divide by 4.
  stride_ = image->bytesPerLine() / 4;
  width_ = image->width();
  height_ = image->height();
}

bool RasterRects::PainterAllows(bool merge) const {
  if (!bits_) return false;
  const QPainter::CompositionMode mode =
      merge ? QPainter::RasterOp_SourceOrDestination : QPainter::RasterOp_SourceAndDestination;
  // Rectangle uses its coordinates as device pixels and applies neither clip nor opacity, so even
  // a plain translation is refused.
  return painter_.compositionMode() == mode && painter_.deviceTransform().type() == QTransform::TxNone &&
         !painter_.hasClipping() && painter_.opacity() == 1.0 &&
         !painter_.testRenderHint(QPainter::Antialiasing);
}

// A one-pixel solid pen or none; an opaque solid brush, an opaque 8 x 8
// pattern laid from the device's origin, or none.
RasterRects::Look RasterRects::LookOf(const QPen& pen, const QBrush& brush) {
  // The early returns below leave direct as it was initialised; it is set only once pen and brush
  // have both passed.
  Look look;
  look.outline = pen.style() != Qt::NoPen;
  if (look.outline) {
    if (pen.widthF() != 0 || !pen.isSolid()) return look;
    const QColor color = pen.color();
    if (color.alpha() != 255) return look;
    look.penColor = color.rgba();
    if (pen.style() != Qt::SolidLine) {
      if (!DashedDots(pen)) return look;
      look.dotsOnly = true;
      look.style = pen.style();
    }
  }
  look.fill = brush.style() != Qt::NoBrush;
  if (brush.style() == Qt::TexturePattern) {
    // The pointer leads into patterns_, so that entry must stay in place for as long as the look
    // is used.
    if (!(look.pattern = PatternOf(brush))) return look;
  } else if (look.fill) {
    if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255) return look;
    look.brushColor = brush.color().rgba();
  }
  look.direct = true;
  return look;
}

// The standard dash styles of a one-pixel cosmetic pen.
bool RasterRects::DashedDots(const QPen& pen) {
  // Cap, join and offset must equal QPen's defaults, because DashedDotBorder learns its dots with
  // a default pen. The range leaves out CustomDashLine.
  return pen.style() >= Qt::DashLine && pen.style() <= Qt::DashDotDotLine && pen.dashOffset() == 0 &&
         pen.capStyle() == Qt::SquareCap && pen.joinStyle() == Qt::BevelJoin;
}

// Learnt once per style and size from QPainter itself, on a scratch image.
unsigned RasterRects::DashedDotBorder(int style, int w, int h) {
  // Needs w and h in 2..4, which Rectangle ensures. Four styles of nine sizes give slots 0..35: a
  // DotLine of 3 x 4 is 1 * 9 + 1 * 3 + 2 = 14.
  std::optional<unsigned>& known = dashedDots_[static_cast<size_t>((style - Qt::DashLine) * 9 + (w - 2) * 3 + h - 2)];
  if (!known) {
    QImage scratch(6, 6, QImage::Format_RGB32);
    scratch.fill(Qt::black);
    QPainter p(&scratch);
    QPen white(Qt::white, 0, static_cast<Qt::PenStyle>(style));
    white.setCosmetic(true);
    p.setPen(white);
    // drawRect's outline reaches one pixel past the QRect's size, so w - 1 covers w columns. The
    // largest case, 4 x 4, fills pixels 1..4 of the 6 x 6 scratch and keeps a free margin all
    // round.
    p.drawRect(QRect(1, 1, w - 1, h - 1));
    p.end();
    // One bit per pixel, four to a row: the pixel at x = 2, y = 1 is bit 6. Rectangle decodes it
    // the same way.
    unsigned border = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (scratch.pixel(1 + x, 1 + y) != qRgb(0, 0, 0)) border |= 1u << (x + 4 * y);
    known = border;
  }
  return *known;
}

const RasterRects::Pattern* RasterRects::PatternOf(const QBrush& brush) {
  if (brush.transform().type() != QTransform::TxNone || painter_.brushOrigin() != QPointF(0, 0))
    return nullptr;
  const QImage texture = brush.textureImage();
  // The key stands for the image's contents, so a known texture is found without converting it
  // again. Refused textures are not recorded and are examined anew.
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

// The right and bottom bounds are exclusive: with l = 10 and r = 14 the outline stands in columns
// 10 and 13, and the fill covers 10..12. Fill and outline therefore overlap on the left and top
// edges, where both colours are combined.
bool RasterRects::Rectangle(int l, int t, int r, int b, bool merge, const QPen& pen, const QBrush& brush) {
  // Qt's pen leaves out pixels of borders that cross the device's edge.
  if (r - l < 2 || b - t < 2 || l < 0 || t < 0 || r > width_ || b > height_) return false;
  // The answer holds for one operation only, so a change of merge asks the painter again.
  if (!painterChecked_ || checkedMerge_ != merge) {
    painterAllows_ = PainterAllows(merge);
    painterChecked_ = true;
    checkedMerge_ = merge;
  }
  if (!painterAllows_) return false;
  // Pen and brush are read only here; while lookReady_ stays set, the arguments of later calls are
  // ignored.
  if (!lookReady_) {
    look_ = LookOf(pen, brush);
    lookReady_ = true;
  }
  if (!look_.direct) return false;
  // Dash patterns are learnt only up to 4 x 4 pixels; longer dashed borders are left to the
  // caller.
  if (look_.dotsOnly && (r - l > 4 || b - t > 4)) return false;
  // The brush first, then the pen, as QPainter paints them.
  if (look_.fill) {
    for (int y = t; y < b - 1; ++y) {
      uint32_t* row = bits_ + y * stride_;
      if (look_.pattern) {
        // Rows are also counted from the device's origin: y = 19 uses pattern row 3, which starts
        // at cell 24.
        const uint32_t* cells = look_.pattern->pixels.data() + (y & (kPatternSize - 1)) * kPatternSize;
        PatternSpan(row, cells, l, r - 1, merge);
      } else {
        SolidSpan(row, l, r - 1, look_.brushColor, merge);
      }
    }
  }
  // Without a pen the last column and row stay untouched, as the fill stops one short of r and b.
  if (!look_.outline) return true;
  if (look_.dotsOnly) {
    const unsigned border = DashedDotBorder(look_.style, r - l, b - t);
    for (int y = 0; y < b - t; ++y)
      for (int x = 0; x < r - l; ++x)
        if (border & (1u << (x + 4 * y))) SolidSpan(bits_ + (t + y) * stride_, l + x, l + x + 1, look_.penColor, merge);
    return true;
  }
  SolidSpan(bits_ + t * stride_, l, r, look_.penColor, merge);
  SolidSpan(bits_ + (b - 1) * stride_, l, r, look_.penColor, merge);
  // The two full rows already hold the corners; at a height of 2 nothing is left for this loop.
  for (int y = t + 1; y < b - 1; ++y) {
    uint32_t* row = bits_ + y * stride_;
    SolidSpan(row, l, l + 1, look_.penColor, merge);
    SolidSpan(row, r - 1, r, look_.penColor, merge);
  }
  return true;
}

}  // namespace lom
