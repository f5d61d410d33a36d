// What lies behind the layout, painted from the TLomBackground model: with the
// main symbol shown, the mask plate (its outline, the area outside it
// cross-hatched in grey, and the size label in its top-left corner) and the
// wafer circle; with any other symbol, four dotted lines along the sides of
// that symbol's bounding box across the view.
#pragma once

#include "draw/canvas.h"
#include "draw/draw_target.h"
#include "viewmodel/background.h"

namespace lom {

class Layout;
class SymbolDescription;

class BackgroundPainter {
 public:
  BackgroundPainter(const TLomBackground& background, bool backgroundBlack)
      : bg_(background), black_(backgroundBlack) {}

  // The three targets: the view (hatched), a printer (no hatching, the
  // printer's font) and a picture canvas. `visible` is the visible area and
  // `map` the conversion to pixels.
  void DrawOnView(Canvas& canvas, Layout& layout, const UnitRect& visible, const DeviceMap& map);
  void DrawOnPrinter(Canvas& canvas, Layout& layout, const UnitRect& visible, const DeviceMap& map);
  void DrawOnMetafile(Canvas& canvas, Layout& layout, const UnitRect& visible, const DeviceMap& map);

  void Draw();
  void DrawMask();
  void DrawWafer();
  void DrawSymbolExtent(SymbolDescription& symbol);

  // Grey: 128 on a black background, 192 on a white one.
  QColor Grey() const { return black_ ? QColor(128, 128, 128) : QColor(192, 192, 192); }

 private:
  void Begin(Canvas& canvas, Layout& layout, const UnitRect& visible, const DeviceMap& map,
             bool printing);
  QPoint Px(double x, double y) const { return map_(x, y); }

  const TLomBackground& bg_;
  bool black_;
  // The target of one drawing call.
  Canvas* canvas_ = nullptr;
  Layout* layout_ = nullptr;
  UnitRect visible_;
  DeviceMap map_;
  bool printing_ = false;
};

}  // namespace lom
