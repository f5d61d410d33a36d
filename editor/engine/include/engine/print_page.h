// The page arithmetic of printing and of the clipboard picture, apart from
// any device: a printed page is 3000 logical units along its longer side
// (isotropic), with a 100-unit margin all round and a 125-unit ruler band at
// the left and top; the view's shape is fitted into what remains. The
// clipboard picture is 640 units along its longer side.
#pragma once

#include <cstdint>

namespace lom {

struct PrintPageMapping {
  int windowWidth = 0, windowHeight = 0;  // logical extents of the whole page
  int originX = 0, originY = 0;           // logical point at the page's top-left corner
  int areaWidth = 0, areaHeight = 0;      // the drawing area after margin and rulers
  int drawWidth = 0, drawHeight = 0;      // the view's shape fitted into the area
  static constexpr int kLongSide = 3000;
  static constexpr int kMargin = kLongSide / 30;     // 100
  static constexpr int kRulerBand = kLongSide / 24;  // 125
  static constexpr int kLabelHeight = kLongSide / 80;  // 37
  static constexpr int kTickLength = kRulerBand - kRulerBand / 3;  // 84
  static constexpr int kRulerLine = -kRulerBand / 3;  // -41
};

// pageWidth/Height: the page in device units; viewWidth/Height: the view's
// client area in pixels. Degenerate sizes count as 1.
PrintPageMapping MapPrintPage(int pageWidth, int pageHeight, int viewWidth, int viewHeight);

// The clipboard picture's extents for a selection of width by height
// database units: 640 along the longer side, the other in proportion
// (truncated, at least 1). A flat or empty box gives at least 1 by 1.
struct PictureExtent {
  int x = 640, y = 640;
};
PictureExtent ClipboardPictureExtent(int64_t width, int64_t height);

}  // namespace lom
