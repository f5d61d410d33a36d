#include "output/area_sweep.h"

#include <algorithm>

namespace lom {

void AreaSweep::Clear() { edges_.clear(); }

void AreaSweep::AddLoop(const double* xy, size_t n, Side side, uint32_t owner) {
  const uint32_t id = 2 * owner + (side == kDrawn ? 1 : 0);
  for (size_t k = 0; k < n; ++k) {
    const size_t j = k + 1 == n ? 0 : k + 1;
    const double ax = xy[2 * k], ay = xy[2 * k + 1], bx = xy[2 * j], by = xy[2 * j + 1];
    if (ay < by) edges_.push_back({ay, by, ax, bx, (bx - ax) / (by - ay), id});
    else if (by < ay) edges_.push_back({by, ay, bx, ax, (ax - bx) / (ay - by), id});  // a level edge meets no line across
  }
}

// The work the sweep cannot do without: every edge once, and once on the
// line across each slice it spans (every slice has a line, unless one is
// so thin that its parts between crossings could measure nought: then no
// less than the edges). A shape whose measure would pass the budget (a ring
// of thousands of corners and its flashes) mostly passes it here already.
size_t AreaSweep::LeastWork() const {
  size_t work = edges_.size();
  for (size_t k = 0; k + 1 < heights_.size(); ++k)
    if (!(heights_[k + 1] - heights_[k] > 0x1p-960)) return work;
  for (const Edge& e : edges_) {
    const auto low = std::lower_bound(heights_.begin(), heights_.end(), e.ylo);
    work += size_t(std::lower_bound(low, heights_.end(), e.yhi) - low);
  }
  return work;
}

size_t AreaSweep::Edges(const double* xy, size_t n) {
  size_t edges = 0;
  for (size_t k = 0; k < n; ++k) {
    const double ay = xy[2 * k + 1], by = xy[2 * (k + 1 == n ? 0 : k + 1) + 1];
    edges += ay < by || by < ay;
  }
  return edges;
}

bool AreaSweep::Measure(size_t budget, Areas& out) {
  sum_ = {};
  out = {};
  if (edges_.size() > budget) return false;
  heights_.clear();
  uint32_t owners = 0;
  for (const Edge& e : edges_) heights_.push_back(e.ylo), heights_.push_back(e.yhi), owners = std::max(owners, e.owner + 1);
  std::sort(heights_.begin(), heights_.end());
  heights_.erase(std::unique(heights_.begin(), heights_.end()), heights_.end());
  // (No edge spans more slices than there are.)
  if (edges_.size() * heights_.size() > budget && LeastWork() > budget) return false;
  std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.ylo < b.ylo; });
  parity_.assign(owners, 0);
  active_.clear();
  size_t next = 0, work = edges_.size();
  for (size_t k = 0; k + 1 < heights_.size(); ++k) {
    const double y0 = heights_[k], y1 = heights_[k + 1];
    std::erase_if(active_, [&](const Active& a) { return a.edge.yhi <= y0; });
    for (; next < edges_.size() && edges_[next].ylo <= y0; ++next) active_.push_back({edges_[next], 0, 0});
    if (!Slice(y0, y1, work, budget)) return false;
  }
  out = sum_;
  return true;
}

// One slice between heights where no edge begins or ends: the active edges
// ordered by x at its bottom, then by x at its top (each pair that changes
// order crosses once inside the slice), a line across the middle of each
// part between crossings.
bool AreaSweep::Slice(double y0, double y1, size_t& work, size_t budget) {
  const size_t n = active_.size();
  for (Active& a : active_) {
    const Edge& e = a.edge;
    a.x0 = e.ylo == y0 ? e.xlo : e.xlo + (y0 - e.ylo) * e.slope;
    a.x1 = e.yhi == y1 ? e.xhi : e.xlo + (y1 - e.ylo) * e.slope;
  }
  // By insertion: the order at the last slice's top is nearly this one.
  auto before = [](const Active& a, const Active& b) { return a.x0 < b.x0 || (a.x0 == b.x0 && a.x1 < b.x1); };
  for (size_t i = 1; i < n; ++i) {
    if (!before(active_[i], active_[i - 1])) continue;
    const Active v = active_[i];
    size_t j = i;
    for (; j > 0 && before(v, active_[j - 1]); --j) active_[j] = active_[j - 1];
    active_[j] = v;
  }
  cuts_.clear();
  cuts_.push_back(0), cuts_.push_back(1);
  for (size_t i = 1; i < n; ++i) {
    if (!(active_[i - 1].x1 > active_[i].x1)) continue;
    const Active v = active_[i];
    size_t j = i;
    for (; j > 0 && active_[j - 1].x1 > v.x1; --j) {
      const Active& u = active_[j - 1];
      const double gap0 = v.x0 - u.x0, gap1 = u.x1 - v.x1;  // both > 0 when they cross
      if (gap0 > 0) cuts_.push_back(gap0 / (gap0 + gap1));
      active_[j] = u;
      if (++work > budget) return false;
    }
    active_[j] = v;
  }
  if (cuts_.size() > 2) std::sort(cuts_.begin(), cuts_.end());
  const double height = y1 - y0;
  for (size_t c = 0; c + 1 < cuts_.size(); ++c) {
    const double h = (cuts_[c + 1] - cuts_[c]) * height;
    if (!(h > 0)) continue;
    work += n;
    if (work > budget) return false;
    Line((cuts_[c] + cuts_[c + 1]) / 2, h);
  }
  return true;
}

// The lengths across one line, inside the shape, drawn and both, times the
// height of the part of the slice it stands for.
void AreaSweep::Line(double t, double h) {
  // By insertion from the order at the slice's top: only the edges that
  // cross above the line change places.
  line_.resize(active_.size());
  size_t size = 0;
  for (const Active& a : active_) {
    const Crossing c{a.x0 + t * (a.x1 - a.x0), a.edge.owner};
    size_t j = size++;
    for (; j > 0 && c.x < line_[j - 1].x; --j) line_[j] = line_[j - 1];
    line_[j] = c;
  }
  // A length outside is added as nought: a sum of lengths (no less than
  // nought) is the same with it or without.
  int inShape = 0, inDrawn = 0;
  double shape = 0, drawn = 0, both = 0;
  for (size_t k = 0; k < size; ++k) {
    if (k > 0) {
      const double len = line_[k].x - line_[k - 1].x;
      shape += inShape > 0 ? len : 0.0;
      drawn += inDrawn > 0 ? len : 0.0;
      both += inShape > 0 && inDrawn > 0 ? len : 0.0;
    }
    const uint32_t owner = line_[k].owner;
    const int step = (parity_[owner] ^= 1) ? 1 : -1;
    (owner & 1 ? inDrawn : inShape) += step;
  }
  sum_.shape += shape * h;
  sum_.missing += (shape - both) * h;
  sum_.beyond += (drawn - both) * h;
}

}  // namespace lom
