// The window itself: setting it within the database's range, converting
// between pixels and units, and the steps of a paint that fit it to the view.
#include "viewmodel/view_window.h"

#include <algorithm>
#include <cmath>

#include "database/symbol.h"
#include "database/units.h"

namespace lom {
namespace {

// Both edges of the range and its full extent of 2e9 units stay below 2^31, so window edges and
// sizes can be handed out as int32_t.
constexpr double kMaxExtent = 2 * LayoutViewWindow::kLimit;

// One axis of SetWindow: an extent e about the centre c, at most the whole
// range, moved inside -1e9..1e9 when it sticks out.
void PlaceAxis(double e, double c, double& lo, double& hi, double& extent) {
  // Capping the half extent first means at most one side can stick out, so moving the window never
  // pushes the other edge over. With e = 200 and c = 999999950 the upper edge would be 1000000050,
  // so the result is 999999800..1000000000 with its size kept.
  const double h = std::min(e / 2, LayoutViewWindow::kLimit);
  if (c - h < -LayoutViewWindow::kLimit) {
    lo = -LayoutViewWindow::kLimit;
    hi = 2 * h - LayoutViewWindow::kLimit;
  } else if (c + h <= LayoutViewWindow::kLimit) {
    lo = c - h;
    hi = c + h;
  } else {
    lo = LayoutViewWindow::kLimit - 2 * h;
    hi = LayoutViewWindow::kLimit;
  }
  extent = 2 * h;
}

// With the aspect lock the requested rectangle grows in one direction until
// it has the aspect a of the previous window.
void LockToAspect(double a, double& dx, double& dy) {
  // Here a is width / height. With a = 2 a 100 x 100 request becomes 200 x 100, so what was asked
  // for stays visible. Only at the 2e9 cap is the other side recomputed, to keep the ratio.
  if (dy * a >= dx) {
    dx = dy * a;
    if (dx > kMaxExtent) {
      dx = kMaxExtent;
      dy = kMaxExtent / a;
    }
  } else {
    dy = dx / a;
    if (dy > kMaxExtent) {
      dy = kMaxExtent;
      dx = kMaxExtent * a;
    }
  }
}

}  // namespace

// Differences are taken in 64 bits because the span of two int32_t edges can overflow 32. The
// division truncates: 0..1000 becomes -20..1020, while a box narrower than 50 units gets no
// margin.
void WidenedByFiftieth(const BoundingBox& box, double rect[4]) {
  const int64_t fx = (int64_t{box.xmax} - box.xmin) / 50;
  const int64_t fy = (int64_t{box.ymax} - box.ymin) / 50;
  rect[0] = static_cast<double>(box.xmin - fx);
  rect[1] = static_cast<double>(box.ymin - fy);
  rect[2] = static_cast<double>(box.xmax + fx);
  rect[3] = static_cast<double>(box.ymax + fy);
}

// An inverted rectangle is dropped without a callback, and an empty side is widened to one unit so
// that later divisions by the size work.
void LayoutViewWindow::SetWindow(double x1, double y1, double x2, double y2) {
  double rx1 = dtoi(x1), ry1 = dtoi(y1), rx2 = dtoi(x2), ry2 = dtoi(y2);
  if (rx2 < rx1 || ry2 < ry1) return;
  if (rx2 == rx1) rx2 = rx1 + 1;
  if (ry2 == ry1) ry2 = ry1 + 1;
  // Has to be read before width and height are overwritten below; 1 stands in while there is no
  // usable previous size.
  const double a = width > 0 && height > 0 ? width / height : 1;
  double dx = rx2 - rx1, dy = ry2 - ry1;
  const double cx = (rx1 + rx2) / 2, cy = (ry1 + ry2) / 2;
  if (lockAspect) LockToAspect(a, dx, dy);
  double lo, hi, extent;
  PlaceAxis(dx, cx, lo, hi, extent);
  // The width comes from the extent, not from xmax - xmin, so a fractional extent from the aspect
  // lock can leave the two a unit apart.
  xmin = dtoi(lo), xmax = dtoi(hi), width = dtoi(extent);
  PlaceAxis(dy, cy, lo, hi, extent);
  ymin = dtoi(lo), ymax = dtoi(hi), height = dtoi(extent);
  if (onWindowChanged) onWindowChanged(*this);
}

UnitRect LayoutViewWindow::VisibleArea() const {
  return {dtoi(xmin), dtoi(ymin), dtoi(xmax), dtoi(ymax)};
}

// Mind the parameter order: the top edge y2 comes before the right edge x2.
void LayoutViewWindow::VisibleWindow(double& x1, double& y1, double& y2, double& x2) const {
  x1 = xmin, y1 = ymin, y2 = ymax, x2 = xmax;
}

void LayoutViewWindow::WindowSize(int32_t& w, int32_t& h) const {
  w = dtoi(width);
  h = dtoi(height);
}

// Rows grow downwards and layout y upwards, hence the subtraction from ymax. It divides by the
// scales, so UpdateScales must have succeeded before.
UnitPoint LayoutViewWindow::ScreenToLayout(int col, int row) const {
  return {dtoi(col / scaleX + xmin), dtoi(ymax - row / scaleY)};
}

UnitPoint LayoutViewWindow::LayoutToScreen(int32_t x, int32_t y) const {
  return {dtoi((x - xmin) * scaleX), dtoi((ymax - y) * scaleY)};
}

bool LayoutViewWindow::IsInsideClient(int col, int row) const {
  return col >= 0 && col <= clientWidth && row >= 0 && row <= clientHeight;
}

void LayoutViewWindow::FitFirstPaint(const std::optional<BoundingBox>& mainBounds,
                                     int resolutionX, int resolutionY) {
  if (mainBounds) {
    // A provisional size, there only to give SetWindow the client area's proportions for the
    // aspect lock; it is replaced below.
    width = dtoi((clientWidth - 1) * 1000.0 / std::max(resolutionX, 1));
    height = dtoi((clientHeight - 1) * 1000.0 / std::max(resolutionY, 1));
    double r[4];
    WidenedByFiftieth(*mainBounds, r);
    SetWindow(r[0], r[1], r[2], r[3]);
  } else {
    // These edges bypass SetWindow, so the size and the callback have to be handled separately
    // below.
    xmin = ymin = -40000000;
    xmax = ymax = 40000000;
  }
  width = xmax - xmin;
  height = ymax - ymin;
  firstPaint = false;
  // With bounds, SetWindow has already made this call.
  if (!mainBounds && onWindowChanged) onWindowChanged(*this);
}

// Keeps the width and fits the height to the client's proportions: 801 x 401 pixels at equal
// resolutions and a width of 1000 give a height of 500.
void LayoutViewWindow::ApplyAspectLock(int resolutionX, int resolutionY) {
  if (!lockAspect || !HasDrawableClient()) return;
  const double w = (clientWidth - 1) / static_cast<double>(std::max(resolutionX, 1));
  const double h = (clientHeight - 1) / static_cast<double>(std::max(resolutionY, 1));
  const double a = h / w * width;
  if (!(a <= kMaxExtent)) return;  // also a NaN of an empty client area
  const double wasMin = ymin, wasMax = ymax;
  height = dtoi(a);
  // The centre needs both old edges, so ymin is replaced last; deriving it from ymax makes the
  // edges differ by exactly height.
  ymax = dtoi((ymax + ymin) / 2 + height / 2);
  ymin = ymax - height;
  if ((ymin != wasMin || ymax != wasMax) && onWindowChanged) onWindowChanged(*this);
}

bool LayoutViewWindow::UpdateScales() {
  if (!HasDrawableClient() || !(width > 0) || !(height > 0)) return false;
  // One pixel less than the client size puts xmax on the last column: 101 pixels over 1000 units
  // give 0.1, and xmax lands on column 100.
  scaleX = (clientWidth - 1) / width;
  scaleY = (clientHeight - 1) / height;
  return true;
}

// Two pixels in units, plus one: a scale of 0.1 gives 21. The sum is done in 64 bits so that it
// saturates instead of wrapping.
int32_t LayoutViewWindow::PickTolerance() const {
  if (!(scaleX > 0)) return INT32_MAX;
  return SaturateToInt32(int64_t{dtoi(2 / scaleX)} + 1);
}

// The newest level sits at the front, where ZoomOut and ShowSymbol look for it.
void PushZoomLevel(std::vector<ZoomLevel>& history, const ZoomLevel& level) {
  history.insert(history.begin(), level);
}

void DropNewestZoomLevel(std::vector<ZoomLevel>& history) {
  if (!history.empty()) history.erase(history.begin());
}

void SetNewestZoomLevel(std::vector<ZoomLevel>& history, const ZoomLevel& level) {
  if (!history.empty()) history.front() = level;
}

// The last zoom level wins over the symbol's bounds; a symbol without objects has no useful bounds
// and gets a fixed window.
void LayoutViewWindow::ShowSymbol(SymbolDescription* symbol) {
  if (!symbol) return;
  if (!symbol->zoomHistory.empty()) {
    const ZoomLevel& z = symbol->zoomHistory.front();
    SetWindow(z.x1, z.y1, z.x2, z.y2);
  } else if (symbol->ObjectCount() == 0) {
    SetWindow(-100000, -100000, 100000, 100000);
  } else {
    symbol->UpdateBounds();
    double r[4];
    WidenedByFiftieth(symbol->Bounds(), r);
    SetWindow(r[0], r[1], r[2], r[3]);
  }
}

}  // namespace lom
