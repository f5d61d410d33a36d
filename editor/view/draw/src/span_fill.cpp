#include "draw/span_fill.h"

#include <QPaintEngine>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace lom {
namespace {

// An edge on the rows it spans: its crossing with the centre line of the
// current row, what that moves a row, and the winding it adds.
struct Edge {
  int first, last;  // rows
  double x, step;
  int winding;
};

// Edges that span any of the rows lo..hi, in order of their first row.
std::vector<Edge> EdgesOn(const QPoint* p, size_t n, int lo, int hi) {
  std::vector<Edge> edges;
  edges.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    QPoint a = p[i], b = p[i + 1 == n ? 0 : i + 1];
    if (a.y() == b.y()) continue;
    const int winding = b.y() > a.y() ? 1 : -1;
    if (a.y() > b.y()) std::swap(a, b);
    // Row r is sampled at r + 0.5: the edge spans a.y .. b.y - 1.
    const int first = std::max(a.y(), lo), last = std::min(b.y() - 1, hi);
    if (first > last) continue;
    const double step = (double(b.x()) - a.x()) / (double(b.y()) - a.y());
    edges.push_back({first, last, a.x() + (first + 0.5 - a.y()) * step, step, winding});
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& u, const Edge& v) { return u.first < v.first; });
  return edges;
}

class SpanFiller {
 public:
  SpanFiller(QPainter& painter, int left, int right) : painter_(painter), left_(left), right_(right) {}
  ~SpanFiller() { Flush(); }

  // One row: the pixels whose centres lie where the winding is not 0.
  void Row(int row, const std::vector<Edge*>& active) {
    int winding = 0;
    double start = 0;
    for (const Edge* e : active) {
      const bool outside = winding == 0;
      winding += e->winding;
      if (outside) start = e->x;
      else if (winding == 0) Span(row, start, e->x);
    }
  }

 private:
  void Span(int row, double from, double to) {
    // Qt's rounding: from the crossing's nearest pixel boundary, half up.
    const double l = std::max(std::floor(from + 0.5), double(left_));
    const double r = std::min(std::floor(to + 0.5), double(right_));
    if (r <= l) return;
    rects_.emplace_back(static_cast<int>(l), row, static_cast<int>(r - l), 1);
    if (rects_.size() >= 4096) Flush();
  }
  void Flush() {
    if (!rects_.empty()) painter_.drawRects(rects_.data(), static_cast<int>(rects_.size()));
    rects_.clear();
  }

  QPainter& painter_;
  int left_, right_;  // the device's columns: left_ .. right_ - 1
  std::vector<QRect> rects_;
};

}  // namespace

bool FillPolygonSpans(QPainter& painter, const QPoint* points, size_t n) {
  const QPaintDevice* device = painter.device();
  if (!device || !painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster) return false;
  const QTransform& t = painter.deviceTransform();
  if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
    return false;
  const int dx = static_cast<int>(t.dx()), dy = static_cast<int>(t.dy());
  // The device's rows and columns in painter coordinates.
  const int top = -dy, bottom = device->height() - dy - 1;
  std::vector<Edge> edges = EdgesOn(points, n, top, bottom);
  const QPen pen = painter.pen();
  painter.setPen(Qt::NoPen);
  {
    SpanFiller filler(painter, -dx, device->width() - dx);
    std::vector<Edge*> active;
    size_t next = 0;
    for (int row = edges.empty() ? bottom + 1 : edges.front().first; row <= bottom; ++row) {
      std::erase_if(active, [row](const Edge* e) { return e->last < row; });
      // Crossings keep their order from row to row but where edges cross:
      // an insertion sort does little. The edges that begin are sorted
      // apart and merged in.
      for (size_t i = 1; i < active.size(); ++i)
        for (size_t j = i; j > 0 && active[j]->x < active[j - 1]->x; --j) std::swap(active[j], active[j - 1]);
      const size_t kept = active.size();
      for (; next < edges.size() && edges[next].first == row; ++next) active.push_back(&edges[next]);
      if (active.empty()) {
        if (next == edges.size()) break;
        row = edges[next].first - 1;
        continue;
      }
      const auto byX = [](const Edge* u, const Edge* v) { return u->x < v->x; };
      std::sort(active.begin() + static_cast<std::ptrdiff_t>(kept), active.end(), byX);
      std::inplace_merge(active.begin(), active.begin() + static_cast<std::ptrdiff_t>(kept), active.end(), byX);
      filler.Row(row, active);
      for (Edge* e : active) e->x += e->step;
    }
  }
  painter.setPen(pen);
  return true;
}

}  // namespace lom
