// What ties a layout to its view: device coordinates and the guide lines of
// the view's rulers.
#include "database/layout.h"
#include "database/units.h"

namespace lom {
namespace {

// The view's window, or the layout's output window when it has no view.
struct DeviceMapping {
  double xmin, ymax, scaleX, scaleY;
  int32_t X(int32_t x) const { return dtoi((x - xmin) * scaleX); }
  int32_t Y(int32_t y) const { return dtoi((ymax - y) * scaleY); }
};

DeviceMapping MappingOf(const Layout& layout) {
  if (const LayoutViewLink* view = layout.View()) {
    const ViewWindow w = view->Window();
    return {w.xmin, w.ymax, w.scaleX, w.scaleY};
  }
  const Layout::OutputWindow& o = layout.output;
  return {static_cast<double>(o.xmin), static_cast<double>(o.ymax), o.scaleX, o.scaleY};
}

}  // namespace

void Layout::LayoutToScreen(int32_t& x, int32_t& y) const {
  const DeviceMapping m = MappingOf(*this);
  x = m.X(x);
  y = m.Y(y);
}

void Layout::LayoutToScreenPoints(int32_t* points, int count) const {
  LayoutToScreenCopy(points, points, count);
}

void Layout::LayoutToScreenCopy(int32_t* device, const int32_t* points, int count) const {
  const DeviceMapping m = MappingOf(*this);
  for (int i = 0; i < 2 * count; i += 2) {
    device[i] = m.X(points[i]);
    device[i + 1] = m.Y(points[i + 1]);
  }
}

void SymbolDescription::GuidesFromRulers() {
  if (!layout_ || !layout_->View()) return;
  verticalGuides.clear();
  horizontalGuides.clear();
  layout_->View()->RulerGuides(verticalGuides, horizontalGuides);
}

void SymbolDescription::GuidesToRulers() const {
  if (layout_ && layout_->View()) layout_->View()->SetRulerGuides(verticalGuides, horizontalGuides);
}

}  // namespace lom
