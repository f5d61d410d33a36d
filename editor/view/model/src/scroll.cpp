// The two scroll bars of a layout window. A bar runs over the whole coordinate
// range: position p (0..1000) stands for the window centre (p - 500) x 2000000
// horizontally and (500 - p) x 2000000 vertically. Lines move the window by a
// tenth of its extent, pages by the rest.
#include <algorithm>
#include <cmath>

#include "database/units.h"
#include "viewmodel/view_window.h"

namespace lom {
namespace {


// Moves lo..hi up (toward +1e9) by d, or places it against the bound.
void MoveUp(double& lo, double& hi, double extent, double d) {
  if (hi + d > LayoutViewWindow::kLimit) {
    hi = LayoutViewWindow::kLimit;
    lo = LayoutViewWindow::kLimit - extent;
  } else {
    lo += d;
    hi += d;
  }
}

void MoveDown(double& lo, double& hi, double extent, double d) {
  if (lo - d < -LayoutViewWindow::kLimit) {
    lo = -LayoutViewWindow::kLimit;
    hi = extent - LayoutViewWindow::kLimit;
  } else {
    lo -= d;
    hi -= d;
  }
}

// The window about the centre a thumb position stands for, kept inside the range.
void ThumbWindow(double centre, double extent, double& lo, double& hi) {
  const double h = extent / 2;
  const double c = std::clamp(centre, h - LayoutViewWindow::kLimit, std::max(h - LayoutViewWindow::kLimit, LayoutViewWindow::kLimit - h));
  lo = c - h;
  hi = c + h;
}

}  // namespace

int LayoutViewWindow::HScrollPosition() const {
  return dtoi((xmin + xmax) * 0.00000025) + kScrollCentre;
}

int LayoutViewWindow::VScrollPosition() const {
  return kScrollCentre - dtoi((ymin + ymax) * 0.00000025);
}

ScrollResult LayoutViewWindow::HScroll(ScrollCode code, int position) {
  return ScrollAxis(code, position, false);
}

ScrollResult LayoutViewWindow::VScroll(ScrollCode code, int position) {
  return ScrollAxis(code, position, true);
}

// One bar. "Up" is toward larger y on the vertical bar and toward smaller x
// (left) on the horizontal one.
ScrollResult LayoutViewWindow::ScrollAxis(ScrollCode code, int position, bool vertical) {
  double x1, y1, y2, x2;
  VisibleWindow(x1, y1, y2, x2);
  double& lo = vertical ? y1 : x1;
  double& hi = vertical ? y2 : x2;
  const double extent = vertical ? height : width;
  const double step = extent / 10, page = extent - step;
  const double centre = (vertical ? kScrollCentre - position : position - kScrollCentre) * kScrollUnit;
  ScrollResult result;
  switch (code) {
    case ScrollCode::LineUp:
    case ScrollCode::PageUp: {
      const double d = code == ScrollCode::LineUp ? step : page;
      vertical ? MoveUp(lo, hi, extent, d) : MoveDown(lo, hi, extent, d);
      break;
    }
    case ScrollCode::LineDown:
    case ScrollCode::PageDown: {
      const double d = code == ScrollCode::LineDown ? step : page;
      vertical ? MoveDown(lo, hi, extent, d) : MoveUp(lo, hi, extent, d);
      break;
    }
    case ScrollCode::Position: ThumbWindow(centre, extent, lo, hi); break;
    case ScrollCode::Track: {
      ThumbWindow(centre, extent, lo, hi);
      const int32_t a = static_cast<int32_t>(std::trunc(lo)), b = static_cast<int32_t>(std::trunc(hi));
      result.rulerPreview = vertical ? UnitRect{0, a, 0, b} : UnitRect{a, 0, b, 0};
      return result;
    }
    default: return result;
  }
  SetWindow(x1, y1, x2, y2);
  result.windowChanged = true;
  return result;
}

}  // namespace lom
