// Shared pieces of the drawing tests: the Qt application the font machinery
// needs, layouts built in memory, and pixel probes in layout units.
#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QImage>

#include <memory>
#include <string>
#include <utility>

#include "database/layer.h"
#include "database/layout.h"
#include "draw/layer_looks.h"
#include "draw/view_paint.h"
#include "viewmodel/view_window.h"

namespace lomtest {

// One QGuiApplication for the whole test program (offscreen platform).
inline void EnsureGui() {
  static int argc = 1;
  static char name[] = "draw_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = QCoreApplication::instance()
                                    ? nullptr
                                    : new QGuiApplication(argc, argv);
  (void)app;
}

inline QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }

inline const QRgb kWhite = Rgb(255, 255, 255), kBlack = Rgb(0, 0, 0);

// A colour of the layer table (0x00BBGGRR) as a pixel value.
inline QRgb LayerRgb(int layer) {
  const int32_t c = lom::LayerDescription::DefaultColor(layer);
  return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF;
}

inline void AddLayer(lom::Layout& layout, int number, int32_t fill = -1, int fillStyle = -1) {
  layout.SetLayer(std::make_unique<lom::LayerDescription>(number, "", fill, -1, fillStyle, 0, 0, 1));
}

// A paint of a view as the view runs it on its drawing thread: polled by the
// thread's control, with partial pictures handed to `toScreen`.
inline lom::ViewPaint ThreadPaint(lom::Layout& layout, lom::LayoutViewWindow& window,
                                  const lom::DrawSettings& settings, lom::LayerLooks& looks,
                                  lom::DrawControl& control,
                                  lom::LayoutPainter::ScreenCopy toScreen) {
  lom::ViewPaint v;
  v.layout = &layout;
  v.window = &window;
  v.settings = &settings;
  v.looks = &looks;
  v.control = &control;
  v.toScreen = std::move(toScreen);
  return v;
}

// A square view of `pixels` x `pixels` showing 0..extent on both axes.
struct Scene {
  lom::Layout layout;
  lom::DrawSettings settings;
  lom::LayerLooks looks;
  lom::LayoutViewWindow window;
  int pixels = 101;
  int32_t extent = 1000;

  Scene() {
    EnsureGui();
    settings.ShowGrid = false;
  }
  lom::SymbolDescription& Main() { return *layout.MainSymbol(); }

  QImage Paint(lom::ViewPaint* extra = nullptr) {
    QImage image(pixels, pixels, QImage::Format_RGB32);
    window.firstPaint = false;
    window.lockAspect = false;
    window.width = window.height = 0;
    window.SetWindow(0, 0, extent, extent);
    lom::ViewPaint v = extra ? *extra : lom::ViewPaint{};
    v.layout = &layout;
    v.window = &window;
    v.settings = &settings;
    v.looks = &looks;
    lom::PaintLayoutView(image, v);
    return image;
  }
  // The pixel of a layout point.
  QPoint At(double x, double y) const {
    const double s = (pixels - 1) / double(extent);
    return {lom::dtoi(x * s), lom::dtoi((extent - y) * s)};
  }
  QRgb Probe(const QImage& image, double x, double y) const {
    return image.pixel(At(x, y)) & 0xFFFFFF;
  }
};

inline QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

inline int CountPixels(const QImage& image, QRgb value, QRect area = QRect()) {
  if (area.isNull()) area = image.rect();
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.rect().contains(x, y) && Pixel(image, x, y) == (value & 0xFFFFFF)) ++n;
  return n;
}

}  // namespace lomtest
