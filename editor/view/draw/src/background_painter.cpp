/*
 * Paints the grey backdrop of a layout in one of two forms: mask frame and wafer outline while the
 * main symbol is current, dotted extent lines while another symbol is. The entry points for view,
 * printer and metafile differ in the printing flag alone and go through Begin, which stores
 * canvas, layout, visible area and map in members for the drawing methods and clears the two
 * pointers afterwards. Geometry stays in layout units until Px turns it into pixels.
 */
#include "draw/background_painter.h"

#include <algorithm>

#include "database/layout.h"

namespace lom {
namespace {

constexpr int32_t kMargin = 10;  // units around the visible area

// Computed in 64 bits and saturated, so a view at the edge of the int32 range cannot wrap round:
// an XMax of 2147483640 becomes 2147483647.
UnitRect Grown(const UnitRect& v) {
  return {SaturateToInt32(int64_t{v.XMin} - kMargin), SaturateToInt32(int64_t{v.YMin} - kMargin),
          SaturateToInt32(int64_t{v.XMax} + kMargin), SaturateToInt32(int64_t{v.YMax} + kMargin)};
}

QFont MaskLabelFont() {
  QFont font = LabelFont();
  return font;
}

}  // namespace

void BackgroundPainter::Begin(Canvas& canvas, Layout& layout, const UnitRect& visible,
                              const DeviceMap& map, bool printing) {
  canvas_ = &canvas;
  layout_ = &layout;
  visible_ = visible;
  map_ = map;
  printing_ = printing;
  Draw();
  canvas_ = nullptr;
  layout_ = nullptr;
}

void BackgroundPainter::DrawOnView(Canvas& c, Layout& l, const UnitRect& v, const DeviceMap& m) {
  Begin(c, l, v, m, false);
}
void BackgroundPainter::DrawOnPrinter(Canvas& c, Layout& l, const UnitRect& v, const DeviceMap& m) {
  Begin(c, l, v, m, true);
}
void BackgroundPainter::DrawOnMetafile(Canvas& c, Layout& l, const UnitRect& v, const DeviceMap& m) {
  Begin(c, l, v, m, false);
}

void BackgroundPainter::Draw() {
  if (!canvas_ || !layout_) return;
  const Rop keep = canvas_->GetRop();
  canvas_->SetRop(Rop::Copy);
  SymbolDescription* current = layout_->CurrentSymbol();
  // Without a current symbol neither branch runs and the backdrop stays empty.
  if (current && current == layout_->MainSymbol()) {
    if (bg_.ShowMask) DrawMask();
    if (bg_.ShowWafer) DrawWafer();
  } else if (current) {
    DrawSymbolExtent(*current);
  }
  canvas_->SetRop(keep);
}

void BackgroundPainter::DrawMask() {
  const std::optional<UnitRect> mask = bg_.MaskRect();
  if (!mask || bg_.ViewInsideMask(visible_)) return;
  const bool label = bg_.LabelVisible(visible_);
  const UnitRect w = Grown(visible_);
  // A mask side beyond the view is moved to the grown edge, 10 units outside what is visible.
  const UnitRect m{std::max(mask->XMin, w.XMin), std::max(mask->YMin, w.YMin),
                   std::min(mask->XMax, w.XMax), std::min(mask->YMax, w.YMax)};
  const QPoint wtl = Px(w.XMin, w.YMax), wbr = Px(w.XMax, w.YMin);
  // The + 1 makes mr and mb the first pixels past the mask. With sides at pixels 100 and 200, the
  // left band ends at 99 and the right one starts at 201.
  int ml = Px(m.XMin, 0).x(), mr = Px(m.XMax, 0).x() + 1;
  int mt = Px(0, m.YMax).y(), mb = Px(0, m.YMin).y() + 1;
  QPainter& p = canvas_->Painter();
  if (!printing_) {
    const QBrush hatch(Grey(), Qt::DiagCrossPattern);
    auto band = [&](int l, int t, int r, int b) {
      if (r > l && b > t) p.fillRect(QRect(l, t, r - l, b - t), hatch);
    };
    band(wtl.x(), wtl.y(), ml, wbr.y());  // left
    band(mr, wtl.y(), wbr.x(), wbr.y());  // right
    band(wtl.x(), mb, wbr.x(), wbr.y());  // bottom
    band(wtl.x(), wtl.y(), wbr.x(), mt);  // top
  }
  // Moves the left and top lines one pixel out, to match mr and mb: the outline surrounds the
  // mask's own pixels.
  --ml, --mt;
  canvas_->SetPen(QPen(Grey(), 0));
  canvas_->Polyline({{ml, mb}, {mr, mb}, {mr, mt}, {ml, mt}, {ml, mb}});
  if (!label) return;
  const QFont font = printing_ ? p.font() : MaskLabelFont();
  canvas_->TextBottom(ml + 2, mt + 14, QString::fromStdString(bg_.MaskLabel()), Grey(), font);
}

void BackgroundPainter::DrawWafer() {
  canvas_->SetPen(QPen(Grey(), 0));
  auto inside = [&](const UnitPoint& q) {
    return visible_.XMin < q.X && q.X < visible_.XMax && visible_.YMin < q.Y && q.Y < visible_.YMax;
  };
  // The pen is lifted at a point outside the view, so a line joins two successive points that are
  // both inside.
  bool down = false;
  QPoint last;
  for (const UnitPoint& q : bg_.WaferOutline()) {
    if (!inside(q)) {
      down = false;
      continue;
    }
    const QPoint here = Px(q.X, q.Y);
    if (down) canvas_->Line(last, here);
    last = here;
    down = true;
  }
}

void BackgroundPainter::DrawSymbolExtent(SymbolDescription& symbol) {
  symbol.UpdateBounds();
  BoundingBox b = symbol.Bounds();
  const UnitRect& v = visible_;
  // With the view wholly inside the extent no side can be seen.
  if (v.XMin >= b.xmin && v.XMax <= b.xmax && v.YMin >= b.ymin && v.YMax <= b.ymax) return;
  const UnitRect w = Grown(v);
  // For a grown view of -10 to 990, dx is 100, and a left side at -5000 is drawn at -110.
  const int64_t dx = (int64_t{w.XMax} - w.XMin) / 10, dy = (int64_t{w.YMax} - w.YMin) / 10;
  // A side beyond the view goes a tenth of the view outside it.
  if (b.xmin < w.XMin) b.xmin = SaturateToInt32(w.XMin - dx);
  if (b.xmax > w.XMax) b.xmax = SaturateToInt32(w.XMax + dx);
  if (b.ymin < w.YMin) b.ymin = SaturateToInt32(w.YMin - dy);
  if (b.ymax > w.YMax) b.ymax = SaturateToInt32(w.YMax + dy);
  const QPoint lo = Px(b.xmin, b.ymin), hi = Px(b.xmax, b.ymax);
  const QPoint wlo = Px(w.XMin, w.YMin), whi = Px(w.XMax, w.YMax);
  canvas_->SetPen(QPen(Grey(), 0, Qt::DotLine));
  // The four lines run across the whole grown view and cross at the corners, instead of stopping
  // there as a rectangle would.
  canvas_->Line({lo.x(), wlo.y()}, {lo.x(), whi.y()});
  canvas_->Line({hi.x(), wlo.y()}, {hi.x(), whi.y()});
  canvas_->Line({wlo.x(), lo.y()}, {whi.x(), lo.y()});
  canvas_->Line({wlo.x(), hi.y()}, {whi.x(), hi.y()});
}

}  // namespace lom
