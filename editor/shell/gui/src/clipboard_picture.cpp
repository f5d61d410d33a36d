/*
 * Offers a layout as SVG and PNG on the clipboard and draws it at the moment a program asks for
 * the data. While layout_ is set, formats and retrieveData answer from the live layout; RenderAll
 * turns both pictures into stored data, and Forget cuts the link without storing anything. The
 * layout is borrowed, so one of these two must run before it is destroyed.
 */
#include "shell/clipboard_picture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <utility>

#include "database/layout.h"
#include "database/symbol.h"
#include "draw/canvas.h"
#include "draw/layer_looks.h"
#include "draw/layout_painter.h"
#include "engine/print_page.h"
#include "platform/messages.h"
#include "viewmodel/draw_budget.h"
#include "viewmodel/draw_settings.h"

namespace lom {
namespace {

// The suggested size of the picture: one unit is 0.2 mm, so 640 units are
// 128 mm (127 dots per inch, 5000 per metre).
constexpr int kDotsPerInch = 127;
constexpr int kDotsPerMetre = 5000;

// The background and the main symbol of the layout on a painter of X by Y units.
void DrawPicture(QPainter& p, Layout& layout, const PictureExtent& e, const DrawSettings& settings) {
  // Drawing is not free of side effects: the current symbol and the pick tolerances of the layout
  // are changed below and not put back.
  p.fillRect(0, 0, e.x, e.y, settings.BackgroundBlack ? Qt::black : Qt::white);
  layout.currentSymbol = -1;
  SymbolDescription* main = layout.MainSymbol();
  if (!main) return;
  main->UpdateBounds();
  const BoundingBox& b = main->Bounds();
  const DrawGeometry g = OutputGeometry(b.xmin, b.ymin, b.xmax, b.ymax, e.x, e.y);
  // Two picture units expressed in layout units and rounded: a scale of 0.003 gives 666.67, so
  // 667, and half of it 333. The cap of 1e9 keeps the value within int32_t at tiny scales.
  layout.pickTolerance = g.map.scaleX > 0 ? int32_t(std::min(2.0 / g.map.scaleX, 1e9) + 0.5) : 0;
  layout.halfPickTolerance = layout.pickTolerance / 2;
  LayerLooks looks;
  Canvas canvas(p, e.x, e.y);
  LayoutPainter painter(layout, settings, looks);
  painter.DrawToCanvas(canvas, g, nullptr);
  if (painter.Bounded()) Messages().ShowStatusText(DrawLimitMessage(painter.Bound()));
}

}  // namespace

ClipboardPicture::ClipboardPicture(Layout& layout, int64_t width, int64_t height,
                                   std::function<DrawSettings()> settings)
    : layout_(&layout), width_(width), height_(height), settings_(std::move(settings)) {}

// Once rendered (or forgotten) the picture offers what its data hold.
QStringList ClipboardPicture::formats() const {
  return layout_ ? QStringList{kSvg, kPng} : QMimeData::formats();
}

bool ClipboardPicture::hasFormat(const QString& mime) const { return formats().contains(mime); }

QByteArray ClipboardPicture::Svg() const {
  const PictureExtent e = ClipboardPictureExtent(width_, height_);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  svg.setSize(QSize(e.x, e.y));
  svg.setResolution(kDotsPerInch);
  svg.setViewBox(QRect(0, 0, e.x, e.y));
  svg.setTitle("Lomira layout");
  QPainter p(&svg);
  // The settings are asked for at each drawing, so a picture follows changes made after the copy.
  DrawPicture(p, *layout_, e, settings_ ? settings_() : DrawSettings{});
  // The generator writes its document when the painter ends, so the buffer is complete just after
  // this.
  p.end();
  return out.data();
}

QByteArray ClipboardPicture::Png() const {
  const PictureExtent e = ClipboardPictureExtent(width_, height_);
  QImage image(e.x, e.y, QImage::Format_RGB32);
  image.setDotsPerMeterX(kDotsPerMetre);
  image.setDotsPerMeterY(kDotsPerMetre);
  {
    // The inner block ends the painter before the image is saved.
    QPainter p(&image);
    DrawPicture(p, *layout_, e, settings_ ? settings_() : DrawSettings{});
  }
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  image.save(&out, "PNG");
  return out.data();
}

void ClipboardPicture::RenderAll() {
  if (!layout_) return;
  // Both drawings need layout_, so they are made before Forget clears it. From then on the base
  // class answers with the stored data.
  const QByteArray svg = Svg(), png = Png();
  Forget();
  setData(kSvg, svg);
  setData(kPng, png);
}

void ClipboardPicture::Forget() {
  layout_ = nullptr;
  settings_ = nullptr;
}

QVariant ClipboardPicture::retrieveData(const QString& mime, QMetaType type) const {
  if (!layout_) return QMimeData::retrieveData(mime, type);
  // Nothing is cached here: a second request draws the layout again.
  if (mime == kSvg) return Svg();
  if (mime == kPng) return Png();
  return {};
}

}  // namespace lom
