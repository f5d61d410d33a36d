// Measurements, nodes and the selection feedback of the view. The selection
// markers and box are drawn with the inverting raster operation, so a second
// drawing erases them; so is the measuring line of the measure mode.
#include <QImage>

#include <cmath>

#include "database/geometry.h"
#include "database/transform_matrix.h"
#include "draw/symbol_drawer.h"

namespace lom {
namespace {

constexpr int kNormalPixels = 7;  // half length of an end bar, size of an arrow head
constexpr int kMarker = 4;        // selection markers: squares of +-4 pixels
constexpr int kSelectedHandle = 5;

QPen StockPen(bool white) { return QPen(white ? Qt::white : Qt::black, 0); }

// The first corner is repeated because a polyline does not close itself.
std::vector<QPoint> Triangle(QPoint a, QPoint b, QPoint c) { return {a, b, c, a}; }

}  // namespace

// On false x and y must not be used; nodes get no marker.
bool MarkerPoint(const ObjectRecord* r, int32_t& x, int32_t& y) {
  return RecordType(r) != ObjectType::Node && ObjectReferencePoint(r, x, y);
}

// The ends are transformed before measuring, so the label gives the length as placed: under a
// matrix that doubles sizes it shows twice the stored length.
bool SymbolDrawer::DrawMeasurement(const MeasurementView& r, const TransformMatrix& m) {
  int32_t p[4] = {r.X1(), r.Y1(), r.X2(), r.Y2()};
  TransformPoints(p, 2, m);
  DrawMeasureLine(MeasureLine{p[0], p[1], p[2], p[3], true}, false);
  return true;
}

void SymbolDrawer::DrawMeasureLine(const MeasureLine& line, bool arrowHeads) {
  if (!line.valid) return;
  int32_t x1 = line.x1, y1 = line.y1, x2 = line.x2, y2 = line.y2;
  const UnitRect& w = t_.window;
  if (!ClipSegmentToWindow(x1, y1, x2, y2, w.XMin, w.YMin, w.XMax, w.YMax)) return;
  // An end moved by the clipping is not a real end of the measurement and gets no bar. The length
  // below comes from the unclipped ends, so a partly visible line still shows its full value.
  const bool startCut = x1 != line.x1 || y1 != line.y1, endCut = x2 != line.x2 || y2 != line.y2;
  const double length = std::hypot(static_cast<double>(line.x2) - line.x1, static_cast<double>(line.y2) - line.y1);
  const QPoint p1 = Px(x1, y1), p2 = Px(x2, y2);
  const double pixels = std::hypot(p2.x() - p1.x(), p2.y() - p1.y());
  // (a, b) is the line's normal, 7 pixels long. From (0, 0) to (100, 0) it is (0, -7), and the
  // start bar runs from (0, 7) to (0, -7). A line shrunk to one pixel gets (0, 0) instead of a
  // division by zero.
  const int a = pixels > 0 ? dtoi(kNormalPixels * (p2.y() - p1.y()) / pixels) : 0;
  const int b = pixels > 0 ? dtoi(kNormalPixels * (p1.x() - p2.x()) / pixels) : 0;
  Canvas& c = *t_.canvas;
  const QPen keep = c.Pen();
  if (t_.drawing) c.SetPen(StockPen(t_.settings->BackgroundBlack));
  if (!startCut) c.Line(p1 - QPoint(a, b), p1 + QPoint(a, b));
  if (!endCut) c.Line(p2 - QPoint(a, b), p2 + QPoint(a, b));
  // The two heads take 7 pixels each along the line, so they need more than 14.
  if (arrowHeads && pixels > 2 * kNormalPixels) {
    const QBrush brush = c.Brush();
    c.SetBrush(Qt::NoBrush);
    c.Polyline(Triangle(p1, p1 + QPoint(-a - b, a - b), p1 + QPoint(a - b, b + a)));
    c.Polyline(Triangle(p2, p2 + QPoint(b - a, -b - a), p2 + QPoint(a + b, b - a)));
    c.SetBrush(brush);
  }
  c.Line(p1, p2);
  DrawMeasureLabel(p1, p2, a, b, DbUnitsToString(dtoi(length)));
  c.SetPen(keep);
}

// On the view: white text on black in a square turned to the line, combined
// by XOR (drawn again, it erases itself); elsewhere black text at the middle.
void SymbolDrawer::DrawMeasureLabel(QPoint p1, QPoint p2, int a, int b, const std::string& text) {
  Canvas& c = *t_.canvas;
  const QString label = QString::fromStdString(text);
  if (!t_.viewCanvas) {
    c.TextCentred((p1.x() + p2.x()) / 2, (p1.y() + p2.y()) / 2, label, Qt::black, MeasureFont());
    return;
  }
  // Pixel y grows downwards, hence p1.y - p2.y. The angle is then folded into -90 to 90 to keep
  // the text from standing on its head: 135 becomes -45.
  double angle = RadiansToDegrees(std::atan2(double(p1.y() - p2.y()), double(p2.x() - p1.x())));
  if (angle > 90) angle -= 180;
  if (angle < -90) angle += 180;
  const QFont font = MeasureFont();
  const QFontMetrics metrics(font);
  // Width plus height is at least the text's diagonal, so it fits the square at whatever angle.
  const int side = metrics.horizontalAdvance(label) + metrics.height();
  QImage square(side, side, QImage::Format_RGB32);
  // Black has zero colour bits, so XOR leaves the view unchanged around the letters.
  square.fill(Qt::black);
  {
    // The block ends this painter before the image is drawn on the canvas.
    QPainter p(&square);
    p.setFont(font);
    p.setPen(Qt::white);
    p.translate(side / 2.0, side / 2.0);
    p.rotate(-angle);
    p.drawText(QRectF(-side / 2.0, -side / 2.0, side, side), Qt::AlignCenter, label);
  }
  QPoint at((p1.x() + p2.x() - side) / 2, (p1.y() + p2.y() - side) / 2 + 2);
  const double dx = p2.x() - p1.x(), dy = p2.y() - p1.y();
  // On a short line the label would cover the end bars, so it moves aside by the normal. With a
  // side of 60 the limit is 4 * 49 + 3600 = 3796, a line of about 61 pixels. The sign follows the
  // line's direction, so swapping the ends of a horizontal line still moves the label down.
  if (dx * dx + dy * dy < 4.0 * (a * a + b * b) + double(side) * side)
    at += p2.x() < p1.x() ? QPoint(a, b) : QPoint(-a, -b);
  const Rop keep = c.GetRop();
  c.SetRop(Rop::Xor);
  c.Painter().drawImage(at, square);
  c.SetRop(keep);
}

bool SymbolDrawer::DrawNode(const NodeView& r, const TransformMatrix& m) {
  Canvas& c = *t_.canvas;
  const QPen keepPen = c.Pen();
  const QBrush keepBrush = c.Brush();
  if (t_.drawing) {
    c.SetPen(StockPen(t_.settings->BackgroundBlack));
    c.SetBrush(Qt::NoBrush);
  }
  const double x = m.ApplyX(r.X(), r.Y()), y = m.ApplyY(r.X(), r.Y());
  const double radius = 2.0 * t_.pickTolerance;
  const QPoint tl = Px(x - radius, y + radius), br = Px(x + radius, y - radius);
  // The + 1 offsets the exclusive right and bottom edges of Ellipse.
  c.Ellipse(tl.x(), tl.y(), br.x() + 1, br.y() + 1);
  // The angle is stored in thousandths of a degree: 45000 is 45 degrees. The pointer line is twice
  // as long as the circle's radius.
  const double angle = DegreesToRadians(r.Angle() / 1000.0);
  const double reach = 4.0 * t_.pickTolerance;
  c.Line(Px(x, y), Px(x + reach * std::cos(angle), y + reach * std::sin(angle)));
  c.SetPen(keepPen);
  c.SetBrush(keepBrush);
  return true;
}

void SymbolDrawer::DrawSelectionMarkers(SymbolDescription& symbol) {
  Canvas& c = *t_.canvas;
  const Rop keepRop = c.GetRop();
  const QPen keepPen = c.Pen();
  const QBrush keepBrush = c.Brush();
  c.SetRop(Rop::Not);
  c.SetPen(QPen(Qt::black, 0));
  c.SetBrush(Qt::NoBrush);
  auto square = [&](int32_t x, int32_t y, int d) {
    const QPoint p = Px(x, y);
    // The right and bottom edges are exclusive, so d = 4 spans 8 pixels, from -4 to +3 around the
    // point.
    c.Rectangle(p.x() - d, p.y() - d, p.x() + d, p.y() + d);
  };
  int32_t x, y;
  const uint32_t mode = t_.settings->EditMode;
  if (mode == 0 || mode == 2) {
    for (ObjectRecord* r : symbol.Objects())
      if (IsSelected(r) && !IsMember(r) && MarkerPoint(r, x, y)) square(x, y, kMarker);
  } else if (mode == 1) {
    // Handles are made on demand here, so drawing the markers can change the symbol's handle list.
    if (symbol.HandleCount() == 0 && symbol.CurrentObject()) symbol.MakeHandles();
    const std::vector<int32_t>& h = symbol.HandlePoints();
    // The list holds x and y in turn; handle k lies at 2k and 2k + 1.
    for (size_t i = 0; i + 1 < h.size(); i += 2) square(h[i], h[i + 1], kMarker);
    // Selected handles get a second, filled square over the first. Its inside covers -4 to +3, so
    // the smaller outline is inverted back and shows in its old colour. An index outside the list
    // is skipped.
    c.SetBrush(Qt::black);
    for (int32_t k : symbol.SelectedHandles())
      if (k >= 0 && 2 * static_cast<size_t>(k) + 1 < h.size()) square(h[2 * k], h[2 * k + 1], kSelectedHandle);
  } else if (ObjectRecord* r = symbol.CurrentObject()) {
    if (MarkerPoint(r, x, y)) square(x, y, kMarker);
  }
  c.SetRop(keepRop);
  c.SetPen(keepPen);
  c.SetBrush(keepBrush);
}

void SymbolDrawer::DrawSelectionBox(SymbolDescription& symbol) {
  // Mode 1 shows handles instead of the box.
  if (t_.settings->EditMode == 1 || !symbol.SelectionBoxValid()) return;
  BoundingBox b = symbol.SelectionBox();
  const UnitRect& w = t_.window;
  // For a window of 0 to 1000 dx is 100, so a left edge at -5000 moves to -100 and stays out of
  // sight. b is a copy; the symbol's own box is unchanged.
  const int64_t dx = (int64_t{w.XMax} - w.XMin) / 10, dy = (int64_t{w.YMax} - w.YMin) / 10;
  // Edges beyond the view are pulled in to a tenth of the window beyond its edge.
  if (b.xmin < w.XMin) b.xmin = SaturateToInt32(w.XMin - dx);
  if (b.xmax > w.XMax) b.xmax = SaturateToInt32(w.XMax + dx);
  if (b.ymin < w.YMin) b.ymin = SaturateToInt32(w.YMin - dy);
  if (b.ymax > w.YMax) b.ymax = SaturateToInt32(w.YMax + dy);
  Canvas& c = *t_.canvas;
  const Rop keepRop = c.GetRop();
  const QPen keepPen = c.Pen();
  c.SetRop(Rop::Not);
  c.SetPen(QPen(Qt::black, 0, Qt::DotLine));
  DrawFrame(b, false);
  c.SetRop(keepRop);
  c.SetPen(keepPen);
}

}  // namespace lom
