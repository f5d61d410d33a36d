// Zooming and panning a layout view, with the per-symbol zoom history: a zoom
// in pushes the requested rectangle, a zoom out walks the history back and
// doubles the window once the history is used up.
#include <algorithm>
#include <cmath>

#include "database/symbol.h"
#include "database/units.h"
#include "platform/messages.h"
#include "viewmodel/view_window.h"

namespace lom {
namespace {

constexpr int32_t kSmallestBox = 20;  // a zoom box below 20 x 20 units is widened to that

double ClampEdge(double v) { return std::clamp(v, -LayoutViewWindow::kLimit, LayoutViewWindow::kLimit); }

// One axis of ZoomOut: the window doubled about its centre, moved inside the range.
void DoubleAxis(double lo, double hi, double extent, double& newLo, double& newHi) {
  const double h = std::min(extent / 2, LayoutViewWindow::kLimit / 2);
  if (lo - h < -LayoutViewWindow::kLimit) {
    newLo = -LayoutViewWindow::kLimit;
    newHi = 4 * h - LayoutViewWindow::kLimit;
  } else if (hi + h <= LayoutViewWindow::kLimit) {
    newLo = lo - h;
    newHi = hi + h;
  } else {
    newLo = LayoutViewWindow::kLimit - 4 * h;
    newHi = LayoutViewWindow::kLimit;
  }
}

// One axis of Pan: moved by delta, placed against a bound it would cross.
void MoveAxis(double& lo, double& hi, double delta) {
  const double extent = hi - lo;
  if (hi + delta > LayoutViewWindow::kLimit) {
    hi = LayoutViewWindow::kLimit;
    lo = LayoutViewWindow::kLimit - extent;
  } else if (lo + delta < -LayoutViewWindow::kLimit) {
    lo = -LayoutViewWindow::kLimit;
    hi = -LayoutViewWindow::kLimit + extent;
  } else {
    lo += delta;
    hi += delta;
  }
}

// A history entry: the edges truncated toward zero.
ZoomLevel Truncated(double x1, double y1, double x2, double y2) {
  return {static_cast<int32_t>(std::trunc(x1)), static_cast<int32_t>(std::trunc(y1)),
          static_cast<int32_t>(std::trunc(x2)), static_cast<int32_t>(std::trunc(y2))};
}

void MaximumZoomReached() { ShowWarning("Maximum zoom level is reached."); }

}  // namespace

// Half the window, with the point under the pixel staying in place.
bool LayoutViewWindow::PointZoomRect(int col, int row, double rect[4]) const {
  const UnitPoint p = ScreenToLayout(col, row);
  const double dl = p.X - xmin, dr = xmax - p.X, db = p.Y - ymin, dt = ymax - p.Y;
  if (dl + dr < kSmallestBox || db + dt < kSmallestBox) return false;
  rect[0] = dtoi(p.X - dl / 2);
  rect[1] = dtoi(p.Y - db / 2);
  rect[2] = dtoi(p.X + dr / 2);
  rect[3] = dtoi(p.Y + dt / 2);
  return true;
}

// The box between the two pixels; a box small in both directions becomes the
// 20 x 20 box about its centre unless the window is that small already.
bool LayoutViewWindow::BoxZoomRect(int col1, int row1, int col2, int row2, double rect[4]) const {
  const UnitPoint a = ScreenToLayout(col1, row1), b = ScreenToLayout(col2, row2);
  int32_t x1 = std::min(a.X, b.X), x2 = std::max(a.X, b.X);
  int32_t y1 = std::min(a.Y, b.Y), y2 = std::max(a.Y, b.Y);
  if (int64_t{x2} - x1 < kSmallestBox && int64_t{y2} - y1 < kSmallestBox) {
    if (xmin + kSmallestBox >= xmax || ymin + kSmallestBox >= ymax) return false;
    const int32_t cx = x1 / 2 + x2 / 2, cy = y1 / 2 + y2 / 2;
    x1 = cx - kSmallestBox / 2, x2 = cx + kSmallestBox / 2;
    y1 = cy - kSmallestBox / 2, y2 = cy + kSmallestBox / 2;
  }
  rect[0] = x1, rect[1] = y1, rect[2] = x2, rect[3] = y2;
  return true;
}

bool LayoutViewWindow::ZoomIn(int col1, int row1, int col2, int row2, SymbolDescription* symbol) {
  ZoomChanged();
  double r[4];
  const bool point = col1 == col2 && row1 == row2;
  if (!(point ? PointZoomRect(col1, row1, r) : BoxZoomRect(col1, row1, col2, row2, r))) {
    MaximumZoomReached();
    return false;
  }
  if (!symbol) return false;
  std::vector<ZoomLevel>& history = symbol->zoomHistory;
  if (history.empty()) PushZoomLevel(history, Truncated(xmin, ymin, xmax, ymax));
  SetWindow(r[0], r[1], r[2], r[3]);
  PushZoomLevel(history, Truncated(r[0], r[1], r[2], r[3]));
  return true;
}

bool LayoutViewWindow::ZoomInAtCentre(SymbolDescription* symbol) {
  return ZoomIn(clientWidth / 2, clientHeight / 2, clientWidth / 2, clientHeight / 2, symbol);
}

void LayoutViewWindow::ZoomOutAt(int col, int row, SymbolDescription* symbol) {
  ZoomChanged();
  const UnitPoint p = ScreenToLayout(col, row);
  const double dl = p.X - xmin, dr = xmax - p.X, db = p.Y - ymin, dt = ymax - p.Y;
  if (!symbol) return;
  std::vector<ZoomLevel>& history = symbol->zoomHistory;
  DropNewestZoomLevel(history);
  const double f = !history.empty() && dl + dr > 0
                       ? (static_cast<double>(history.front().x2) - history.front().x1) / (dl + dr)
                       : 2;
  SetWindow(ClampEdge(p.X - dl * f), ClampEdge(p.Y - db * f), ClampEdge(p.X + dr * f),
            ClampEdge(p.Y + dt * f));
}

void LayoutViewWindow::ZoomOut(SymbolDescription* symbol) {
  ZoomChanged();
  if (!symbol) return;
  std::vector<ZoomLevel>& history = symbol->zoomHistory;
  if (!history.empty()) {
    DropNewestZoomLevel(history);
    if (!history.empty()) {
      const ZoomLevel& back = history.front();
      SetWindow(back.x1, back.y1, back.x2, back.y2);
      return;
    }
  }
  double x1, x2, y1, y2;
  DoubleAxis(xmin, xmax, width, x1, x2);
  DoubleAxis(ymin, ymax, height, y1, y2);
  SetWindow(x1, y1, x2, y2);
}

void LayoutViewWindow::ZoomAll(SymbolDescription* symbol) {
  ZoomChanged();
  if (!symbol) return;
  symbol->zoomHistory.clear();
  symbol->InvalidateBounds();
  symbol->UpdateBounds();
  const BoundingBox& b = symbol->Bounds();
  SetWindow(b.xmin, b.ymin, b.xmax, b.ymax);
}

void LayoutViewWindow::Pan(int pressCol, int pressRow, int releaseCol, int releaseRow) {
  ZoomChanged();
  double x1 = xmin, x2 = xmax, y1 = ymin, y2 = ymax;
  MoveAxis(x1, x2, (pressCol - releaseCol) / scaleX);
  MoveAxis(y1, y2, (releaseRow - pressRow) / scaleY);
  SetWindow(x1, y1, x2, y2);
}

}  // namespace lom
