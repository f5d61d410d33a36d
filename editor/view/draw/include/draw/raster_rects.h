// Rectangles written straight into the pixels of a 32-bit image that Qt's
// raster engine paints on, for the colour-mixing raster operations (AND on a
// white background, OR on a black one). A layout of a million objects seen
// whole is a million dots of 2 x 2 pixels; handing each to QPainter costs far
// more than the pixels. The pixels come out as QPainter::drawRect makes them
// with a one-pixel cosmetic solid pen and a solid or 8 x 8 pattern brush:
// the brush fills l..r-2 by t..b-2, the pen the border of l..r-1 by t..b-1.
// A dashed pen is taken for dots of up to 4 x 4 pixels only (the frames of
// small references and array instances), with the border pixels Qt's pen
// sets on a dot of that size.
// Anything else (other devices, transforms, clipping, dashed pens, other
// brushes or raster operations) is left to QPainter.
#pragma once

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

namespace lom {

class RasterRects {
 public:
  // Looks at the painter's device once: only an active raster-engine painter
  // on a QImage::Format_RGB32 image is written directly.
  explicit RasterRects(QPainter& painter);

  // The painter's state (raster operation, transform, clipping) or the pen
  // and brush handed to Rectangle may have changed: they are looked at again.
  void PainterChanged() { painterChecked_ = lookReady_ = false; }
  void LookChanged() { lookReady_ = false; }

  // The rectangle l..r-1 by t..b-1 (l < r, t < b) under AND (`merge` false)
  // or OR (`merge` true); false, with nothing drawn, when QPainter must draw it.
  bool Rectangle(int l, int t, int r, int b, bool merge, const QPen& pen, const QBrush& brush);

 private:
  // An opaque 8 x 8 pattern of a brush, row by row, as premultiplied pixels.
  struct Pattern {
    qint64 key = 0;
    std::array<uint32_t, 64> pixels{};
  };
  // The pen and brush as pixels; direct false when QPainter must draw them.
  struct Look {
    bool direct = false, outline = false, fill = false;
    // A dashed pen: only dots, with the border pixels of its style.
    bool dotsOnly = false;
    int style = 0;
    uint32_t penColor = 0, brushColor = 0;
    const Pattern* pattern = nullptr;
  };
  bool PainterAllows(bool merge) const;
  Look LookOf(const QPen& pen, const QBrush& brush);
  // The pixels a dashed pen of the style sets on the border of a w x h dot,
  // bit x + 4 y.
  unsigned DashedDotBorder(int style, int w, int h);
  static bool DashedDots(const QPen& pen);
  const Pattern* PatternOf(const QBrush& brush);

  QPainter& painter_;
  uint32_t* bits_ = nullptr;  // null: the device is not written directly
  qsizetype stride_ = 0;      // pixels per row
  int width_ = 0, height_ = 0;
  bool painterChecked_ = false, painterAllows_ = false, checkedMerge_ = false;
  bool lookReady_ = false;
  Look look_;
  std::deque<Pattern> patterns_;  // looks point into it
  std::array<std::optional<unsigned>, 5 * 9> dashedDots_;  // by pen style and size
};

}  // namespace lom
