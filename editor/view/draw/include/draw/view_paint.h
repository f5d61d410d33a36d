// The paint of a layout view into its backing image (QImage::Format_RGB32),
// as the view's paint handler does it: fit the window at the first paint, lock
// the aspect, set the scales and the layout's pick tolerances, clear the
// background, paint the mask and wafer (or the symbol's extent), draw the
// current symbol (interruptibly, handing partial pictures to the screen), the
// grid, the guide lines and the selection feedback. It runs on the drawing
// thread and does not change the layout's layer table: the GUI thread makes
// the layers the drawing needs first (MakeLayersForDrawing), then leaves the
// layout, the window and the models alone until the paint returns.
//
// RenderLayoutToImage draws a layout as a freshly opened view would, for the
// render command of the test driver.
#pragma once

#include <QImage>
#include <QPainter>

#include <functional>
#include <string>
#include <vector>

#include "draw/layer_looks.h"
#include "draw/layout_painter.h"
#include "viewmodel/background.h"
#include "viewmodel/draw_control.h"
#include "viewmodel/draw_settings.h"
#include "viewmodel/grid.h"
#include "viewmodel/render_options.h"
#include "viewmodel/view_window.h"

namespace lom {

class Layout;

struct ViewPaint {
  Layout* layout = nullptr;
  LayoutViewWindow* window = nullptr;
  const DrawSettings* settings = nullptr;
  LayerLooks* looks = nullptr;
  TGrid* grid = nullptr;                    // none: no grid
  const TLomBackground* background = nullptr;  // none: no mask, wafer or extent
  // The guide lines of the layout window's rulers (x values, y values); none
  // for a view without a layout window.
  const std::vector<int32_t>* verticalGuides = nullptr;
  const std::vector<int32_t>* horizontalGuides = nullptr;
  int resolutionX = 96, resolutionY = 96;  // pixels per inch of the view
  DrawControl* control = nullptr;           // the interruptible drawing's control
  LayoutPainter::ScreenCopy toScreen;       // partial and finished pictures
  DrawBound bound = DrawBound::None;        // set by the paint: placements left undrawn for a bound
};

// Paints the view into the image (its size is the client area). False, with
// nothing painted and nothing changed, for a client area below 2 x 2 pixels.
bool PaintLayoutView(QImage& image, ViewPaint& paint);

// The layout's current symbol drawn as the view shows it, into a new image.
// `bound`, when given, tells whether placements were left undrawn for one of
// the drawing's bounds, and which (DrawLimitMessage).
QImage RenderLayoutToImage(Layout& layout, const RenderOptions& options, DrawBound* bound = nullptr);

// The same picture painted on any device (a metafile) of the options' size:
// the background, the mask and wafer outline and the current symbol as the
// view draws them. False for a size below 2 x 2 pixels. `bound` as for
// RenderLayoutToImage.
bool PaintLayoutPicture(Layout& layout, const RenderOptions& options, QPainter& painter, DrawBound* bound = nullptr);

// Makes the offscreen Qt application that text needs when the program has none.
void EnsureGuiApplication();

// The render command of the test driver, on a layout already opened: the
// options as ParseRenderOptions takes them (the words after FILE and OUT),
// the picture written to `out` as PNG. Returns 0, 1 when the picture cannot
// be written, 2 for wrong options, with the message in `error`; a picture
// drawn in part for the drawing's bound gives 0 with DrawLimitMessage in
// `error`. Makes the
// offscreen Qt application that fonts need when the program has none.
int RenderLayoutToPng(Layout& layout, const std::vector<std::string>& options,
                      const std::string& out, std::string& error);

}  // namespace lom
