// A drawing surface with the operations the layout drawing is written in:
// pens and brushes, raster operations that mix colours (OR on a black
// background, AND on a white one) or invert (the feedback drawn twice to erase
// it), rectangles with exclusive right and bottom edges, polygons filled by
// the winding rule, polylines, ellipses and bottom-aligned texts. It sits on a
// QPainter of any device: the view's off-screen image, a printer, a picture.
// Coordinates far outside the device are clipped here, so that no shape sends
// huge numbers to the rasteriser. Rectangles under the mixing operations on
// the view's 32-bit image go into its pixels directly (RasterRects).
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

#include "draw/raster_rects.h"
#include "viewmodel/draw_budget.h"

namespace lom {

// Raster operations: copy the pen, invert the destination ("not"), exclusive
// or, merge (source OR destination) and mask (source AND destination).
enum class Rop { Copy, Not, Xor, MergePen, MaskPen };

// A Qt colour from a 0x00BBGGRR value.
QColor ColorFromRgb(int32_t rgb);

class Canvas {
 public:
  // width and height: the device's size in pixels (for clipping).
  Canvas(QPainter& painter, int width, int height);

  // The painter itself; whoever uses it may change its pen, brush and other
  // state. The painter's state changes only through here and the canvas.
  QPainter& Painter() {
    penApplied_ = brushApplied_ = false;
    raster_.PainterChanged();
    return painter_;
  }
  int Width() const { return width_; }
  int Height() const { return height_; }

  void SetRop(Rop rop);
  Rop GetRop() const { return rop_; }
  void SetPen(const QPen& pen) {
    pen_ = pen;
    penApplied_ = false;
    raster_.LookChanged();
  }
  void SetBrush(const QBrush& brush) {
    brush_ = brush;
    brushApplied_ = false;
    raster_.LookChanged();
  }
  const QPen& Pen() const { return pen_; }
  const QBrush& Brush() const { return brush_; }

  // The outline of l..r-1 by t..b-1 with the pen and the inside with the
  // brush (corners in any order), each pixel painted once.
  void Rectangle(int l, int t, int r, int b);
  // l..r-1 by t..b-1 in one colour, copied whatever the raster operation.
  void FillRect(int l, int t, int r, int b, const QColor& color);
  // Filled with the brush by the winding rule and outlined with the pen.
  void Polygon(const std::vector<QPoint>& points);
  void Polyline(const std::vector<QPoint>& points);
  void Line(QPoint a, QPoint b);
  // The ellipse in the box l..r-1 by t..b-1: brush inside, pen around.
  void Ellipse(int l, int t, int r, int b);
  // Text in a colour with its bottom edge on y (or centred on (x, y)),
  // copied whatever the raster operation, in the given font.
  void TextBottom(int x, int y, const QString& text, const QColor& color, const QFont& font);
  void TextCentred(int x, int y, const QString& text, const QColor& color, const QFont& font);

  // What has been drawn: the operations, the polygons among them and the
  // points of polygons and lines, and the pixels their boxes (for lines, their
  // lengths) cover on the device. A drawing weighs its cost by them.
  const DrawWork& Work() const { return work_; }

 private:
  // One operation over l..r-1 by t..b-1, counted on the device only.
  void Meter(int64_t l, int64_t t, int64_t r, int64_t b);
  void MeterPoints(const QPoint* points, size_t n, bool closed);
  // Hands the current pen and brush to the painter when it does not hold them.
  void Apply();
  void ApplyPen();
  // The painter's pen or brush was set to something else.
  void PenChanged() { penApplied_ = false; }
  void BrushChanged() { brushApplied_ = false; }
  bool FarAway(int x, int y) const;

  QPainter& painter_;
  RasterRects raster_;
  int width_, height_;
  Rop rop_ = Rop::Copy;
  QPen pen_;
  QBrush brush_;
  bool penApplied_ = false, brushApplied_ = false;
  DrawWork work_;
};

}  // namespace lom
