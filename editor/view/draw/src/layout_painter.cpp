/*
 * Prepares drawing targets for the screen view, other canvases and single-layer bitmaps, and hands
 * them to a SymbolDrawer. The view and canvas entries share one routine that draws the current
 * symbol and its measuring line, while the bitmap entry draws one layer of the main symbol. Each
 * run records the bound reported by its drawer. For a view, drawing goes to an off-screen image
 * that is copied to the screen during the run and once more at its end.
 */
#include "draw/layout_painter.h"

#include "database/layout.h"
#include "draw/symbol_drawer.h"

namespace lom {

DrawGeometry GeometryOf(const LayoutViewWindow& view) {
  return {view.VisibleArea(), DeviceMap{view.xmin, view.ymax, view.scaleX, view.scaleY}};
}

DrawGeometry OutputGeometry(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax, int width,
                            int height) {
  // A box without extent counts as one unit wide, which avoids division by zero. Scaling by width
  // - 1 puts xmax on the last pixel: 0 to 1000 on 501 pixels gives 0.5, so 1000 lands on 500.
  const double w = std::max<int64_t>(int64_t{xmax} - xmin, 1);
  const double h = std::max<int64_t>(int64_t{ymax} - ymin, 1);
  return {UnitRect{xmin, ymin, xmax, ymax},
          DeviceMap{double(xmin), double(ymax), (width - 1) / w, (height - 1) / h}};
}

// The target only points to the canvas, layout, settings and looks, so it must not outlive them;
// map and window are its own copies.
DrawTarget LayoutPainter::MakeTarget(Canvas& canvas, const DrawGeometry& geometry) const {
  DrawTarget t;
  t.canvas = &canvas;
  t.layout = &layout_;
  t.settings = &settings_;
  t.looks = &looks_;
  t.map = geometry.map;
  t.window = geometry.window;
  t.pickTolerance = layout_.pickTolerance;
  t.halfPickTolerance = layout_.halfPickTolerance;
  return t;
}

// The set-up shared by the entries that draw the current symbol: colours mix
// by the raster operation, the symbol is drawn from level 0 with the identity
// matrix, then its measuring line in the inverting operation.
bool LayoutPainter::DrawCurrentSymbol(DrawTarget& t, const LayoutViewWindow* view) {
  SymbolDescription* symbol = layout_.CurrentSymbol();
  if (!symbol) return false;
  Canvas& c = *t.canvas;
  if (view) {
    const UnitRect a = view->VisibleArea();
    SetNewestZoomLevel(symbol->zoomHistory, ZoomLevel{a.XMin, a.YMin, a.XMax, a.YMax});
  }
  t.drawing = layout_.drawing = true;
  c.SetRop(settings_.BackgroundBlack ? Rop::MergePen : Rop::MaskPen);
  SymbolDrawer drawer(t);
  drawer.Draw(*symbol, 0, TransformMatrix::Identity());
  // Taken before the measuring line is drawn, so that line cannot affect the recorded bound.
  bound_ = drawer.Bound();
  c.SetRop(Rop::Not);
  drawer.DrawMeasureLine(symbol->measureLine, true);
  c.SetRop(Rop::Copy);
  t.drawing = layout_.drawing = false;
  return true;
}

bool LayoutPainter::DrawToView(Canvas& canvas, const QImage& offscreen, const LayoutViewWindow& view,
                               DrawControl* control, ScreenCopy toScreen) {
  if (!layout_.CurrentSymbol()) return false;
  offscreen_ = &offscreen;
  toScreen_ = std::move(toScreen);
  DrawTarget t = MakeTarget(canvas, GeometryOf(view));
  // The off-screen image is the view's canvas here: the screen gets copies of it.
  t.viewCanvas = true;
  t.directToView = true;
  t.control = control;
  if (control) {
    // The control can ask for a screen copy in mid-drawing, so the image and copy function are
    // stored beforehand. The callback is removed before they are cleared, and the last flush shows
    // whatever was drawn since the previous copy.
    control->SetFlush([this] { FlushDrawing(); });
    control->Start();
  }
  DrawCurrentSymbol(t, &view);
  if (control) control->SetFlush(nullptr);
  FlushDrawing();
  offscreen_ = nullptr;
  toScreen_ = nullptr;
  return true;
}

void LayoutPainter::FlushDrawing() {
  if (offscreen_ && toScreen_) toScreen_(*offscreen_);
}

bool LayoutPainter::DrawToCanvas(Canvas& canvas, const DrawGeometry& geometry,
                                 const LayoutViewWindow* view) {
  DrawTarget t = MakeTarget(canvas, geometry);
  t.labelFont = canvas.Painter().font();
  return DrawCurrentSymbol(t, view);
}

bool LayoutPainter::DrawToMetafileCanvas(Canvas& canvas, const DrawGeometry& geometry,
                                         const LayoutViewWindow* view) {
  DrawTarget t = MakeTarget(canvas, geometry);
  return DrawCurrentSymbol(t, view);
}

bool LayoutPainter::DrawLayerToBitmap(QImage& bitmap, int32_t xmin, int32_t xmax, int32_t ymin,
                                      int32_t ymax, int layer) {
  SymbolDescription* main = layout_.MainSymbol();
  if (!main || bitmap.isNull()) return false;
  // The argument order changes here: this method takes both x limits first, OutputGeometry takes
  // the lower corner and then the upper one.
  const DrawGeometry g = OutputGeometry(xmin, ymin, xmax, ymax, bitmap.width(), bitmap.height());
  layout_.output = {xmin, ymin, xmax, ymax, xmax - xmin, ymax - ymin, g.map.scaleX, g.map.scaleY};
  QPainter painter(&bitmap);
  Canvas canvas(painter, bitmap.width(), bitmap.height());
  // Black pen and brush are set directly, without the colour mixing used for the current symbol.
  canvas.SetPen(QPen(Qt::black, 0));
  canvas.SetBrush(Qt::black);
  DrawTarget t = MakeTarget(canvas, g);
  SymbolDrawer drawer(t);
  drawer.DrawLayer(*main, layer, TransformMatrix::Identity());
  bound_ = drawer.Bound();
  return true;
}

}  // namespace lom
