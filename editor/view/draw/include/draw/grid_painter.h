// The painting of the grid: dots at every display step of the TGrid model,
// yellow on a black background and blue on a white one; 1 x 1 pixel on the
// view, 2 x 2 pixels on a printer canvas. Both bring the grid's steps up to
// date for the view's zoom first.
#pragma once

#include "draw/canvas.h"
#include "viewmodel/grid.h"
#include "viewmodel/view_window.h"

namespace lom {

// What TGrid needs of a view for one zoom.
GridViewport GridViewportOf(const LayoutViewWindow& view);

// TGrid::Paint: false (nothing drawn, steps unchanged) for a view below 2 x 2 pixels.
bool PaintGrid(TGrid& grid, Canvas& canvas, const LayoutViewWindow& view, bool backgroundBlack);
// TGrid::PaintOnCanvas.
bool PaintGridOnCanvas(TGrid& grid, Canvas& canvas, const LayoutViewWindow& view,
                       bool backgroundBlack);

}  // namespace lom
