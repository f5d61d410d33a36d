// Is one element position of an array inside a rectangle? Element (i, j)
// lies at origin + dtoi(i * column step + j * row step). Instead of visiting
// every one of columns x rows positions (a file may ask for billions), the
// search takes only the columns whose line of elements can reach the
// rectangle and, in each, only the rows that can; each candidate is then
// checked exactly.
#include <algorithm>
#include <cmath>

#include "database/record_views.h"
#include "database/units.h"
#include "hit_test_support.h"

namespace lom::hit {
namespace {

struct Lattice {
  double ox, oy;  // origin
  double cx, cy;  // column step
  double rx, ry;  // row step
  int64_t columns, rows;
};

// Narrows [lo, hi] to the j with a <= base + j * step <= b.
void Narrow(double base, double step, double a, double b, double& lo, double& hi) {
  if (step == 0) {
    if (base < a || base > b) hi = lo - 1;
    return;
  }
  const double t1 = (a - base) / step, t2 = (b - base) / step;
  lo = std::max(lo, std::min(t1, t2));
  hi = std::min(hi, std::max(t1, t2));
}

// The columns whose elements can lie in the widened rectangle: the extreme
// column indices of its corners mapped back into (column, row) space.
void ColumnRange(const Lattice& l, double x0, double y0, double x1, double y1, int64_t& first,
                 int64_t& last) {
  first = 0, last = l.columns - 1;
  const double det = l.cx * l.ry - l.cy * l.rx;
  if (det == 0) {
    if (l.cx == 0 && l.cy == 0) last = 0;  // every column at the same place
    return;
  }
  double lo = INFINITY, hi = -INFINITY;
  for (double x : {x0, x1})
    for (double y : {y0, y1}) {
      const double i = (x * l.ry - y * l.rx) / det;
      lo = std::min(lo, i), hi = std::max(hi, i);
    }
  // A nearly flat lattice maps the rectangle to column numbers far beyond
  // any 64-bit integer; they are clamped before the conversion.
  if (!(lo <= hi)) return;
  first = std::max<int64_t>(first, static_cast<int64_t>(std::floor(std::clamp(lo, -1.0, 4e18))));
  last = std::min<int64_t>(last, static_cast<int64_t>(std::ceil(std::clamp(hi, -1.0, 4e18))));
}

bool ElementInside(const Lattice& l, const HitRect& q, int64_t i, int64_t j) {
  const int64_t x = static_cast<int64_t>(l.ox) + dtoi(i * l.cx + j * l.rx);
  const int64_t y = static_cast<int64_t>(l.oy) + dtoi(i * l.cy + j * l.ry);
  return q.Contains(x, y);
}

}  // namespace

bool ArrayElementInside(const ObjectRecord* r, const HitRect& q) {
  const ArrayView v(r);
  Lattice l;
  l.columns = v.Columns(), l.rows = v.Rows();
  if (l.columns < 1 || l.rows < 1) return false;
  l.ox = v.OriginX(), l.oy = v.OriginY();
  l.cx = (v.ColumnEndX() - l.ox) / l.columns;
  l.cy = (v.ColumnEndY() - l.oy) / l.columns;
  l.rx = (v.RowEndX() - l.ox) / l.rows;
  l.ry = (v.RowEndY() - l.oy) / l.rows;
  // Offsets from the origin, widened by a unit for the rounding of positions.
  const double x0 = q.xmin - l.ox - 1, x1 = q.xmax - l.ox + 1;
  const double y0 = q.ymin - l.oy - 1, y1 = q.ymax - l.oy + 1;
  int64_t first, last;
  ColumnRange(l, x0, y0, x1, y1, first, last);
  for (int64_t i = first; i <= last; ++i) {
    double lo = 0, hi = static_cast<double>(l.rows - 1);
    Narrow(i * l.cx, l.rx, x0, x1, lo, hi);
    Narrow(i * l.cy, l.ry, y0, y1, lo, hi);
    if (lo > hi) continue;
    const int64_t jFirst = std::max<int64_t>(0, static_cast<int64_t>(std::floor(lo)));
    const int64_t jLast = std::min<int64_t>(l.rows - 1, static_cast<int64_t>(std::ceil(hi)));
    for (int64_t j = jFirst; j <= jLast; ++j)
      if (ElementInside(l, q, i, j)) return true;
  }
  return false;
}

}  // namespace lom::hit
