/*
 * Paints the layout grid into a view window, either as single points or as small filled squares.
 * Both entries run the same routine, which first lets the grid recompute its steps for the current
 * viewport and then walks the visible area column by column. Layout coordinates and pixel
 * positions advance side by side, so the steps must be fresh before either is read.
 */
#include "draw/grid_painter.h"

#include <QPolygon>

#include <cmath>

#include "database/units.h"

namespace lom {
namespace {

// The dots of the grid, each as a square of `size` pixels about its position.
bool PaintDots(TGrid& grid, Canvas& canvas, const LayoutViewWindow& view, bool black, int size) {
  if (!view.HasDrawableClient() || !(view.scaleX > 0) || !(view.scaleY > 0)) return false;
  grid.UpdateSteps(GridViewportOf(view));
  const UnitRect a = view.VisibleArea();
  const int64_t sx = std::max(grid.DisplayStepX, 1), sy = std::max(grid.DisplayStepY, 1);
  const double dpx = grid.DisplayPixelsX, dpy = grid.DisplayPixelsY;
  if (!(dpx >= 1) || !(dpy >= 1)) return false;  // dots closer than a pixel: nothing sensible to draw
  // The division cuts toward zero: with a step of 10, XMin = 25 starts at 20, just outside the
  // area, and XMin = -25 starts at -20, inside it.
  const int64_t x0 = sx * (a.XMin / sx), y0 = sy * (a.YMin / sy);
  const double px0 = (x0 - a.XMin) * view.scaleX, py0 = (a.YMax - y0) * view.scaleY;
  const QColor color = black ? QColor(255, 255, 0) : QColor(0, 0, 255);
  QPolygon points;
  double px = px0;
  for (int64_t x = x0; x <= a.XMax; x += sx, px += dpx) {
    double py = py0;
    for (int64_t y = y0; y <= a.YMax; y += sy, py -= dpy) {
      const int ix = dtoi(px), iy = dtoi(py);
      if (size == 1) {
        points << QPoint(ix, iy);
      } else {
        canvas.FillRect(ix - 1, iy - 1, ix + 1, iy + 1, color);
      }
    }
  }
  if (size == 1 && !points.isEmpty()) {
    QPainter& p = canvas.Painter();
    const QPainter::CompositionMode mode = p.compositionMode();
    // The canvas may still be mixing colours by another mode; plain painting keeps the dots in
    // their own colour, and the earlier mode is put back afterwards.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(color, 0));
    p.drawPoints(points);
    p.setCompositionMode(mode);
  }
  return true;
}

}  // namespace

GridViewport GridViewportOf(const LayoutViewWindow& view) {
  GridViewport v;
  v.ClientWidth = view.clientWidth;
  v.ClientHeight = view.clientHeight;
  v.Width = view.width;
  v.Height = view.height;
  v.ScaleX = view.scaleX;
  v.ScaleY = view.scaleY;
  return v;
}

bool PaintGrid(TGrid& grid, Canvas& canvas, const LayoutViewWindow& view, bool black) {
  return PaintDots(grid, canvas, view, black, 1);
}

bool PaintGridOnCanvas(TGrid& grid, Canvas& canvas, const LayoutViewWindow& view, bool black) {
  return PaintDots(grid, canvas, view, black, 2);
}

}  // namespace lom
