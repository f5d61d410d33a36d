/*
 * Draws shapes given in pixels through a QPainter, under a selectable raster operation, and meters
 * the work they cause. The canvas holds its own pen and brush and hands them over lazily: Apply
 * and ApplyPen skip what the flags mark as already set. A method that changes the painter's pen or
 * brush directly must therefore call PenChanged or BrushChanged, or put the canvas's own one back.
 * Rectangles and ellipses take their right and bottom edges as exclusive. Text and FillRect ignore
 * the raster operation and restore the composition mode when done.
 */
#include "draw/canvas.h"

#include <QFontMetrics>
#include <QRect>

#include <algorithm>
#include <cstdlib>

#include "database/geometry.h"
#include "draw/span_fill.h"

namespace lom {
namespace {

// Beyond this many pixels the rasteriser gets no coordinates: shapes are
// clipped or clamped to a margin around the device first.
constexpr int kSafeRange = 1 << 20;
// Pixels beyond the device at which shapes are cut, so that a cut edge and its outline fall
// outside the picture.
constexpr int kMargin = 16;

// Not inverts the destination whatever the source colour is, so the pen's colour has no effect
// under it. Copy leaves the switch for plain painting.
QPainter::CompositionMode ModeOf(Rop rop) {
  switch (rop) {
    case Rop::Not: return QPainter::RasterOp_NotDestination;
    case Rop::Xor: return QPainter::RasterOp_SourceXorDestination;
    case Rop::MergePen: return QPainter::RasterOp_SourceOrDestination;
    case Rop::MaskPen: return QPainter::RasterOp_SourceAndDestination;
    case Rop::Copy: break;
  }
  return QPainter::CompositionMode_SourceOver;
}

// Under these operations a pixel painted twice gets its old colour back, so overlapping parts of
// one shape would cancel out.
bool Inverting(Rop rop) { return rop == Rop::Not || rop == Rop::Xor; }

}  // namespace

// Red sits in the lowest byte: 0x0000FF gives pure red and 0xFF0000 pure blue, the reverse of Qt's
// own QRgb order.
QColor ColorFromRgb(int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

Canvas::Canvas(QPainter& painter, int width, int height)
    : painter_(painter),
      raster_(painter),
      width_(width),
      height_(height),
      pen_(QPen(Qt::black, 0)),
      brush_(Qt::NoBrush) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setBackgroundMode(Qt::TransparentMode);
  SetRop(Rop::Copy);
}

void Canvas::SetRop(Rop rop) {
  rop_ = rop;
  painter_.setCompositionMode(ModeOf(rop));
  raster_.PainterChanged();
}

// Separate from Apply because lines need no brush.
void Canvas::ApplyPen() {
  if (penApplied_) return;
  painter_.setPen(pen_);
  penApplied_ = true;
}

void Canvas::Apply() {
  ApplyPen();
  if (brushApplied_) return;
  painter_.setBrush(brush_);
  brushApplied_ = true;
}

// Counts the part of the box on the device: x from -10 to 20 and y from 0 to 5 add 20 * 5 = 100
// pixels. A box wholly outside still counts as a shape.
void Canvas::Meter(int64_t l, int64_t t, int64_t r, int64_t b) {
  ++work_.shapes;
  l = std::max<int64_t>(l, 0), t = std::max<int64_t>(t, 0);
  r = std::min<int64_t>(r, width_), b = std::min<int64_t>(b, height_);
  if (r > l && b > t) work_.pixels += (r - l) * (b - t);
}

// A polygon covers its box; a polyline the lengths of its segments (at most
// the device's size each).
void Canvas::MeterPoints(const QPoint* p, size_t n, bool closed) {
  if (n == 0) return;
  work_.points += static_cast<int64_t>(n);
  if (!closed) {
    ++work_.shapes;
    const int64_t most = std::max(width_, height_);
    // A thin line sets about as many pixels as its longer axis distance: 30 across and 40 down
    // count 40. The 64-bit difference cannot overflow for distant points.
    for (size_t i = 1; i < n; ++i)
      work_.pixels += std::min<int64_t>(
          std::max(std::abs(int64_t{p[i].x()} - p[i - 1].x()), std::abs(int64_t{p[i].y()} - p[i - 1].y())), most);
    return;
  }
  ++work_.polygons;
  int64_t l = p[0].x(), t = p[0].y(), r = l, b = t;
  for (size_t i = 1; i < n; ++i) {
    l = std::min<int64_t>(l, p[i].x()), r = std::max<int64_t>(r, p[i].x());
    t = std::min<int64_t>(t, p[i].y()), b = std::max<int64_t>(b, p[i].y());
  }
  // The box includes its extreme points, hence the + 1: a single point counts one pixel.
  Meter(l, t, r + 1, b + 1);
}

bool Canvas::FarAway(int x, int y) const {
  return x < -kSafeRange || x > kSafeRange || y < -kSafeRange || y > kSafeRange;
}

void Canvas::Rectangle(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (r - l < 1 || b - t < 1) return;
  // Clamping to a margin around the device keeps every visible pixel.
  l = std::clamp(l, -kMargin, width_ + kMargin), r = std::clamp(r, -kMargin, width_ + kMargin);
  t = std::clamp(t, -kMargin, height_ + kMargin), b = std::clamp(b, -kMargin, height_ + kMargin);
  Meter(l, t, r, b);
  if (!Inverting(rop_)) {
    const bool mixing = rop_ == Rop::MaskPen || rop_ == Rop::MergePen;
    // When raster_ declines the rectangle, Qt draws it below under the same operation.
    if (mixing && raster_.Rectangle(l, t, r, b, rop_ == Rop::MergePen, pen_, brush_)) return;
    Apply();
    // A one pixel outline reaches one pixel past the QRect's size. For l = 10 and r = 20 the width
    // passed is 9 and columns 10 to 19 are painted.
    painter_.drawRect(QRect(l, t, r - 1 - l, b - 1 - t));
    return;
  }
  // Inverting operations must touch each pixel once: the inside, then the outline.
  if (brush_.style() != Qt::NoBrush && r - l > 2 && b - t > 2) {
    if (!brushApplied_) painter_.setBrush(brush_);
    brushApplied_ = true;
    // Without a pen drawRect fills exactly its size, here columns 11 to 18 for l = 10 and r = 20,
    // which keeps the fill off the outline's pixels. PenChanged then makes the later ApplyPen set
    // the real pen again.
    painter_.setPen(Qt::NoPen);
    PenChanged();
    painter_.drawRect(QRect(l + 1, t + 1, r - l - 2, b - t - 2));
  }
  if (pen_.style() == Qt::NoPen) return;
  ApplyPen();
  painter_.setBrush(Qt::NoBrush);
  BrushChanged();
  std::vector<QPoint> outline = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}, {l, t}};
  // Opposite sides coincide in a rectangle one pixel wide or high, so a single segment stands for
  // them.
  if (r - l == 1 || b - t == 1) outline = {{l, t}, {r - 1, b - 1}};
  painter_.drawPolyline(outline.data(), static_cast<int>(outline.size()) - (outline.size() > 2 ? 1 : 0));
  if (outline.size() > 2) painter_.drawPoint(l, b - 1);  // the last corner, not painted twice
}

void Canvas::FillRect(int l, int t, int r, int b, const QColor& color) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  l = std::clamp(l, -kMargin, width_ + kMargin), r = std::clamp(r, -kMargin, width_ + kMargin);
  t = std::clamp(t, -kMargin, height_ + kMargin), b = std::clamp(b, -kMargin, height_ + kMargin);
  if (r <= l || b <= t) return;
  Meter(l, t, r, b);
  const QPainter::CompositionMode mode = painter_.compositionMode();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.fillRect(QRect(l, t, r - l, b - t), color);
  painter_.setCompositionMode(mode);
}

// The points reach the painter unclipped, unlike those of Line, so callers must keep them near the
// device.
void Canvas::Polygon(const std::vector<QPoint>& points) {
  if (points.empty()) return;
  MeterPoints(points.data(), points.size(), true);
  Apply();
  // Qt fills an outline of many points at the square of its crossings a row:
  // filled here row by row, then outlined by Qt without the brush.
  if (points.size() >= kSpanFillPoints && brush_.style() != Qt::NoBrush &&
      FillPolygonSpans(painter_, points.data(), points.size())) {
    if (pen_.style() == Qt::NoPen) return;
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPolygon(points.data(), static_cast<int>(points.size()), Qt::WindingFill);
    // Puts back what brushApplied_ still claims is set; otherwise the next shape would be drawn
    // unfilled.
    painter_.setBrush(brush_);
    return;
  }
  painter_.drawPolygon(points.data(), static_cast<int>(points.size()), Qt::WindingFill);
}

void Canvas::Polyline(const std::vector<QPoint>& points) {
  if (points.size() < 2) return;
  const bool safe = std::none_of(points.begin(), points.end(),
                                 [this](const QPoint& p) { return FarAway(p.x(), p.y()); });
  ApplyPen();
  if (safe) {
    MeterPoints(points.data(), points.size(), false);
    painter_.drawPolyline(points.data(), static_cast<int>(points.size()));
    return;
  }
  // A point beyond the safe range sends the whole polyline through Line, which clips and meters
  // segment by segment.
  for (size_t i = 1; i < points.size(); ++i) Line(points[i - 1], points[i]);
}

void Canvas::Line(QPoint a, QPoint b) {
  int32_t x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y();
  if (!ClipSegmentToWindow(x1, y1, x2, y2, -kMargin, -kMargin, width_ + kMargin, height_ + kMargin))
    return;
  const QPoint ends[] = {{x1, y1}, {x2, y2}};
  MeterPoints(ends, 2, false);
  ApplyPen();
  painter_.drawLine(x1, y1, x2, y2);
}

void Canvas::Ellipse(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // Clamping the box would change the curve, so an ellipse with a far corner is left out whole.
  if (FarAway(l, t) || FarAway(r, b)) return;
  Meter(l, t, r, b);
  Apply();
  painter_.drawEllipse(QRect(l, t, std::max(r - 1 - l, 0), std::max(b - 1 - t, 0)));
}

// y is the bottom of the text, not its baseline: with a descent of 3, y = 100 puts the baseline at
// 97. Text starting left of the device is kept, since it may reach into view.
void Canvas::TextBottom(int x, int y, const QString& text, const QColor& color, const QFont& font) {
  if (text.isEmpty() || x > width_ || y < 0 || x < -kSafeRange || y > kSafeRange) return;
  const QPainter::CompositionMode mode = painter_.compositionMode();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.setFont(font);
  painter_.setPen(color);
  PenChanged();
  painter_.drawText(x, y - QFontMetrics(font).descent(), text);
  painter_.setCompositionMode(mode);
}

void Canvas::TextCentred(int x, int y, const QString& text, const QColor& color, const QFont& font) {
  const QFontMetrics m(font);
  // For text 40 wide and 16 high centred on (100, 50), the left edge is 80 and the bottom 58.
  TextBottom(x - m.horizontalAdvance(text) / 2, y + m.height() / 2, text, color, font);
}

}  // namespace lom
