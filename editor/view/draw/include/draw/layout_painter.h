// The drawing entries of a layout document: the view's drawing of the current
// symbol into its off-screen image (interruptible, with partial pictures handed
// to the screen), drawing on a printer or picture canvas, and drawing one layer
// of the main symbol into a bitmap. Each entry sets up the device state the
// symbol drawing depends on: colours OR together on a black background (merge
// pen) and AND together on a white one (mask pen), so that overlapping layers
// mix; polygons fill by the winding rule; labels are red and bottom-aligned.
#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>

#include <functional>

#include "draw/canvas.h"
#include "draw/draw_target.h"
#include "draw/layer_looks.h"
#include "viewmodel/draw_control.h"
#include "viewmodel/draw_settings.h"
#include "viewmodel/view_window.h"

namespace lom {

class Layout;

// The drawing window and the conversion to device pixels of one drawing.
struct DrawGeometry {
  UnitRect window;
  DeviceMap map;
};
// Through a view's window and scales.
DrawGeometry GeometryOf(const LayoutViewWindow& view);
// A rectangle scaled to fill a device of the given pixels, as a layout
// without a view draws (its output window).
DrawGeometry OutputGeometry(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax, int width,
                            int height);

class LayoutPainter {
 public:
  // The image handed to the screen: it is being drawn on, so a receiver that
  // keeps it takes a deep copy (QImage::copy). Called on the drawing thread.
  using ScreenCopy = std::function<void(const QImage&)>;

  LayoutPainter(Layout& layout, const DrawSettings& settings, LayerLooks& looks)
      : layout_(layout), settings_(settings), looks_(looks) {}

  // The current symbol into the view's off-screen image, on which `canvas`
  // paints; polls `control` (may be null) and hands partial pictures to
  // `toScreen` every 200 ms, and the finished one at the end. The symbol's
  // newest zoom-history entry takes the window drawn. False without a
  // current symbol.
  bool DrawToView(Canvas& canvas, const QImage& offscreen, const LayoutViewWindow& view,
                  DrawControl* control, ScreenCopy toScreen);
  // Hands what has been drawn so far to the screen.
  void FlushDrawing();
  // The current symbol on a printer or clipboard canvas, keeping its font.
  // With the layout's view window given, the newest zoom-history entry takes it.
  bool DrawToCanvas(Canvas& canvas, const DrawGeometry& geometry, const LayoutViewWindow* view);
  // The same with the label font selected first (picture export).
  bool DrawToMetafileCanvas(Canvas& canvas, const DrawGeometry& geometry, const LayoutViewWindow* view);
  // One layer of the main symbol, in black, with the rectangle scaled to fill
  // the bitmap.
  bool DrawLayerToBitmap(QImage& bitmap, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax,
                         int layer);
  // True when the last drawing left placements undrawn for its bound (shown
  // as crossed frames; DrawLimitMessage(Bound()) says why).
  bool Bounded() const { return bound_ != DrawBound::None; }
  DrawBound Bound() const { return bound_; }

 private:
  DrawTarget MakeTarget(Canvas& canvas, const DrawGeometry& geometry) const;
  bool DrawCurrentSymbol(DrawTarget& target, const LayoutViewWindow* view);

  Layout& layout_;
  const DrawSettings& settings_;
  LayerLooks& looks_;
  const QImage* offscreen_ = nullptr;
  ScreenCopy toScreen_;
  DrawBound bound_ = DrawBound::None;
};

}  // namespace lom
