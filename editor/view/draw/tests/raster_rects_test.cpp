// The canvas's rectangles written straight into the image against QPainter's
// own drawRect with the same pen and brush: every pixel must be the same, for
// both mixing raster operations, every layer fill style, solid, dashed and no
// outlines, and rectangles of one pixel to a dozen (half of them dots of
// 2 to 4 pixels a side) lying inside, across and outside the image's edges.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <random>

#include "draw/canvas.h"
#include "draw/layer_looks.h"
#include "draw_test_support.h"

namespace {

struct Rect {
  int l, t, r, b;
};

std::vector<Rect> RandomRects(int width, int height, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> x(-20, width + 8), y(-20, height + 8), size(1, 12), dot(2, 4);
  std::vector<Rect> rects;
  for (int i = 0; i < 400; ++i) {
    const int l = x(rng), t = y(rng);
    if (i % 2) {
      rects.push_back({l, t, l + dot(rng), t + dot(rng)});
    } else {
      rects.push_back({l, t, l + size(rng), t + size(rng)});
    }
  }
  return rects;
}

// As the canvas drew every rectangle before it wrote pixels itself.
QImage PaintedByQt(const std::vector<Rect>& rects, bool black, const QPen& pen, const QBrush& brush) {
  QImage image(61, 47, QImage::Format_RGB32);
  image.fill(black ? Qt::black : Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setCompositionMode(black ? QPainter::RasterOp_SourceOrDestination : QPainter::RasterOp_SourceAndDestination);
  p.setPen(pen);
  p.setBrush(brush);
  for (const Rect& r : rects) p.drawRect(QRect(r.l, r.t, r.r - 1 - r.l, r.b - 1 - r.t));
  return image;
}

QImage PaintedByCanvas(const std::vector<Rect>& rects, bool black, const QPen& pen, const QBrush& brush) {
  QImage image(61, 47, QImage::Format_RGB32);
  image.fill(black ? Qt::black : Qt::white);
  QPainter p(&image);
  lom::Canvas canvas(p, image.width(), image.height());
  canvas.SetRop(black ? lom::Rop::MergePen : lom::Rop::MaskPen);
  canvas.SetPen(pen);
  canvas.SetBrush(brush);
  for (const Rect& r : rects) canvas.Rectangle(r.l, r.t, r.r, r.b);
  return image;
}

TEST(RasterRects, SamePixelsAsQPainter) {
  lomtest::EnsureGui();
  const int32_t color = lom::Rgb(40, 200, 120);
  for (bool black : {false, true}) {
    const lom::Rop rop = black ? lom::Rop::MergePen : lom::Rop::MaskPen;
    for (int fillStyle = -1; fillStyle <= 6; ++fillStyle) {
      for (int outlineStyle = -1; outlineStyle <= 4; ++outlineStyle) {  // none, solid, dashed ones
        const QPen pen = outlineStyle < 0 ? QPen(Qt::NoPen) : lom::LayerPen(lom::Rgb(200, 30, 90), outlineStyle);
        const QBrush brush = lom::LayerBrush(color, fillStyle, rop);
        const std::vector<Rect> rects = RandomRects(61, 47, 7 + fillStyle * 5 + outlineStyle);
        const QImage expected = PaintedByQt(rects, black, pen, brush);
        const QImage actual = PaintedByCanvas(rects, black, pen, brush);
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
          for (int x = 0; x < expected.width(); ++x) differing += expected.pixel(x, y) != actual.pixel(x, y);
        EXPECT_EQ(differing, 0) << "black " << black << " fill " << fillStyle << " outline " << outlineStyle;
      }
    }
  }
}

// A clip and a shift set on the painter through the canvas hold for the
// rectangles drawn after them, as they do for QPainter.
TEST(RasterRects, PainterStateSetThroughTheCanvasHolds) {
  lomtest::EnsureGui();
  const QPen pen = lom::LayerPen(lom::Rgb(200, 30, 90), 0);
  const QBrush brush = lom::LayerBrush(lom::Rgb(40, 200, 120), -1, lom::Rop::MaskPen);
  const std::vector<Rect> rects = RandomRects(61, 47, 3);
  QImage expected(61, 47, QImage::Format_RGB32), actual(61, 47, QImage::Format_RGB32);
  expected.fill(Qt::white);
  actual.fill(Qt::white);
  {
    QPainter p(&expected);
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.setPen(pen);
    p.setBrush(brush);
    for (size_t i = 0; i < rects.size(); ++i) {
      if (i == 100) p.setClipRect(10, 5, 30, 20);
      if (i == 200) p.translate(3, 2);
      const Rect& r = rects[i];
      p.drawRect(QRect(r.l, r.t, r.r - 1 - r.l, r.b - 1 - r.t));
    }
  }
  {
    QPainter p(&actual);
    lom::Canvas canvas(p, actual.width(), actual.height());
    canvas.SetRop(lom::Rop::MaskPen);
    canvas.SetPen(pen);
    canvas.SetBrush(brush);
    for (size_t i = 0; i < rects.size(); ++i) {
      if (i == 100) canvas.Painter().setClipRect(10, 5, 30, 20);
      if (i == 200) canvas.Painter().translate(3, 2);
      const Rect& r = rects[i];
      canvas.Rectangle(r.l, r.t, r.r, r.b);
    }
  }
  EXPECT_EQ(expected, actual);
}

}  // namespace
