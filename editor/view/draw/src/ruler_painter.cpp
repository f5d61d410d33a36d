/*
 * Paints rulers and the guide lines that cross the layout view. PaintRuler fills a whole strip
 * from LayoutRuler's ticks, then adds guide markers and the position mark, while DrawRuler draws a
 * free-standing scale along a base line with steps from CalcNiceStep. Both turn values into pixels
 * through RulerPosition and share Label for the text. DrawGuideLines works on the view's canvas
 * instead and converts with the window's own scales.
 */
#include "draw/ruler_painter.h"

#include <QFontMetrics>
#include <QPolygon>

#include "database/units.h"
#include "viewmodel/ruler.h"

namespace lom {
namespace {

// Text centred on (x, y) along its direction, top edge at `top` across it;
// turned by 90 degrees (reading upward) on vertical rulers.
void Label(QPainter& p, int along, int top, const QString& text, bool vertical) {
  const QFontMetrics m(p.font());
  const int w = m.horizontalAdvance(text);
  if (!vertical) {
    p.drawText(along - w / 2, top + m.ascent(), text);
    return;
  }
  p.save();
  // After the turn, text runs up the screen and its height runs to the right, so `top` becomes an
  // x coordinate and -w / 2 centres the text on `along`.
  p.translate(top, along);
  p.rotate(-90);
  p.drawText(-w / 2, m.ascent(), text);
  p.restore();
}

QString ValueText(int64_t v) { return QString::fromStdString(sprint_value_microns(v)); }

}  // namespace

QImage GuideMarkerImage() {
  QImage marker(9, 9, QImage::Format_ARGB32);
  marker.fill(Qt::transparent);
  QPainter p(&marker);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 160));
  const QPoint tip[3] = {{4, 8}, {0, 0}, {8, 0}};
  p.drawPolygon(tip, 3);
  return marker;
}

void PaintRuler(QPainter& p, QSize size, const RulerState& r, const QFont& font) {
  const int W = size.width(), H = size.height();
  p.fillRect(QRect(QPoint(0, 0), size), QColor(240, 240, 240));
  // An empty or reversed range shows only the background.
  if (r.MinVal >= r.MaxVal) return;
  p.setFont(font);
  p.setPen(QPen(Qt::black, 0));
  const int th = QFontMetrics(font).height();
  const bool v = r.Vertical;
  const RulerLayout layout = LayoutRuler(r.MinVal, r.MaxVal, v ? H : W, v);
  // Short ticks stop halfway between the label band and the strip's edge: with W = 30 and th = 14
  // they run from 30 to 22, and major ones to 14.
  const int minorEnd = v ? (W - th) / 2 + th : (H - th) / 2 + th;
  for (const RulerTick& t : layout.ticks) {
    if (t.labelled) Label(p, t.position, 1, ValueText(t.value), v);
    const int end = t.major ? th : minorEnd;
    if (v) {
      p.drawLine(W, t.position, end, t.position);
    } else {
      p.drawLine(t.position, H, t.position, end);
    }
  }
  if (!r.marker.isNull()) {
    for (int32_t g : r.guides) {
      if (g < r.MinVal || g > r.MaxVal) continue;
      const int at = RulerPosition(g, r.MinVal, r.MaxVal, v ? H : W, v);
      // The offsets suit a 9 x 9 image such as GuideMarkerImage's, whose tip at (4, 8) then falls
      // on the guide's column in the strip's last row.
      p.drawImage(v ? QPoint(W - 9, at - 4) : QPoint(at - 4, H - 9), r.marker);
    }
  }
  DrawRulerMark(p, size, r, r.CurrentPos);
}

// Inverts the pixels under the line, so a second call with the same position, range and size
// restores them. The mark can thus move without a repaint of the ruler. A position on either end
// of the range draws nothing, and the painter keeps the black pen afterwards.
void DrawRulerMark(QPainter& p, QSize size, const RulerState& r, int64_t position) {
  if (!(r.MinVal < position && position < r.MaxVal)) return;
  const bool v = r.Vertical;
  const int at = RulerPosition(position, r.MinVal, r.MaxVal, v ? size.height() : size.width(), v);
  const QPainter::CompositionMode mode = p.compositionMode();
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  p.setPen(QPen(Qt::black, 0));
  if (v) {
    p.drawLine(size.width(), at, 0, at);
  } else {
    p.drawLine(at, size.height(), at, 0);
  }
  p.setCompositionMode(mode);
}

void DrawRuler(QPainter& p, const RulerState& r, int componentLength, int length, int fontHeight,
               int t, int b, const QFont& font) {
  if (r.MinVal == r.MaxVal || length <= 0) return;
  RulerLayout l;
  // At least one interval is assumed, so a component shorter than kRulerPixelsPerInterval does not
  // divide by zero.
  l.step = (r.MaxVal - r.MinVal) / std::max(1, componentLength / kRulerPixelsPerInterval);
  l.first = r.MinVal;
  l.last = r.MaxVal;
  CalcNiceStep(l.step, l.first, l.subdivisions, l.count, l.last);
  p.save();
  QFont f = font;
  // Qt accepts only pixel sizes above 0.
  f.setPixelSize(std::max(fontHeight, 1));
  f.setWeight(QFont::Normal);
  p.setFont(f);
  p.setPen(QPen(Qt::black, 0));
  const bool v = r.Vertical;
  auto pos = [&](int64_t value) { return RulerPosition(value, r.MinVal, r.MaxVal, length, v); };
  auto line = [&](int along, int from, int to) {
    v ? p.drawLine(from, along, to, along) : p.drawLine(along, from, along, to);
  };
  const int a0 = pos(l.first), a1 = pos(l.last);
  v ? p.drawLine(b, a0, b, a1) : p.drawLine(a0, b, a1, b);
  // Whole units only: a step of 1000 in 5 parts gives 200. If the step is smaller than the number
  // of parts this is 0, and the short ticks are left out.
  const int64_t minor = l.subdivisions > 1 ? l.step / l.subdivisions : 0;
  const int th = QFontMetrics(f).height();
  // Runs through count inclusive, so both ends get a labelled tick; short ticks need k < count, so
  // none follows the last one.
  for (int64_t k = 0; k <= l.count; ++k) {
    const int64_t value = l.first + k * l.step;
    line(pos(value), b, b - t / 2);
    // The label's band ends t before the base line, clear of the ticks, which reach only t / 2.
    Label(p, pos(value), v ? b - t - th : b - t - th, ValueText(value), v);
    for (int64_t j = 1; minor > 0 && k < l.count && j < l.subdivisions; ++j)
      line(pos(value + j * minor), b, b - t / 4);
  }
  p.restore();
}

void DrawGuideLines(Canvas& canvas, const LayoutViewWindow& view,
                    const std::vector<int32_t>& verticalGuides,
                    const std::vector<int32_t>& horizontalGuides) {
  const UnitRect a = view.VisibleArea();
  const Rop keepRop = canvas.GetRop();
  const QPen keepPen = canvas.Pen();
  canvas.SetRop(Rop::Xor);
  canvas.SetPen(QPen(QColor(255, 255, 0), 0, Qt::DotLine));
  // The guides must be in ascending order, since the first one beyond the area ends the loop; the
  // horizontal ones below follow the same rule.
  for (int32_t x : verticalGuides) {
    if (x > a.XMax) break;
    if (x < a.XMin) continue;
    const int col = dtoi((x - a.XMin) * view.scaleX);
    canvas.Line({col, 0}, {col, view.clientHeight});
  }
  for (int32_t y : horizontalGuides) {
    if (y > a.YMax) break;
    if (y < a.YMin) continue;
    // Rows count downward while y grows upward, so the distance is taken from YMax: with YMax 1000
    // and scaleY 0.5, y = 900 lands on row 50.
    const int row = dtoi((a.YMax - y) * view.scaleY);
    canvas.Line({0, row}, {view.clientWidth, row});
  }
  canvas.SetRop(keepRop);
  canvas.SetPen(keepPen);
}

}  // namespace lom
