#include "num/shapeslice.h"

#include <vector>

namespace {

// Where a point lies against the line x = X. A point with no usable x
// (NaN) counts as on the line.
enum class Side { left, right, on };

Side sideOf(const shapePoint& p, double X) {
  if (p.x < X) return Side::left;
  if (p.x > X) return Side::right;
  return Side::on;
}

// The walk along the outline. Values up to m are committed; the value at m
// is provisional: where the outline arrived on the line, or the last point
// of a run along it, counted only when the outline goes back to the side it
// came from (a touch, or an edge lying on the line).
struct SliceWalk {
  std::vector<double> values;
  size_t m = 0;
  bool run = false;  // walking along the line
  double runY = 0;
  Side arrival = Side::on;

  void put(size_t i, double y) {
    if (values.size() <= i) values.resize(i + 1);
    values[i] = y;
  }
  // A crossing of the line, or an arrival on it (onto) from the side from.
  void commit(double y, bool onto, Side from) {
    if (run && m > 0) {
      const double v = values[m - 1];
      const bool sameSide = (runY < v && y < v) || (runY > v && y > v) || (runY == v && y == v);
      if (!sameSide) values[m - 1] = runY;
    }
    put(m++, y);
    run = false;
    if (onto) {
      put(m, y);
      arrival = from;
    }
  }
  void leave(Side to) {
    if (to != arrival) return;
    if (values.size() <= m) put(m, runY);
    ++m;
    run = false;
  }
  void along(double y) {
    run = true;
    runY = y;
    put(m, y);
  }
  void step(const shapePoint& prev, Side from, const shapePoint& cur, Side to, double X) {
    if (from != Side::on && to != Side::on && from != to) {
      commit(prev.y + (X - prev.x) * (cur.y - prev.y) / (cur.x - prev.x), false, from);
    } else if (from != Side::on && to == Side::on) {
      commit(cur.y, true, from);
    } else if (from == Side::on && to != Side::on) {
      leave(to);
    } else if (from == Side::on && to == Side::on) {
      along(cur.y);
    }
  }
};

// Shell sort with the gaps 1, 4, 13, 40, ...: ascending, and safe whatever
// the values are (a NaN only ends up somewhere).
void shellSort(double* v, uint32_t n) {
  uint64_t gap = 1;
  while (3 * gap + 1 <= n) gap = 3 * gap + 1;
  for (; gap >= 1; gap /= 3) {
    for (uint64_t i = gap; i < n; ++i) {
      const double x = v[i];
      uint64_t j = i;
      for (; j >= gap && x < v[j - gap]; j -= gap) v[j] = v[j - gap];
      v[j] = x;
    }
  }
}

}  // namespace

uint32_t sliceOutline(const ccGenericStore<shapePoint>& outline, double X, ccVarArray<double>& values) {
  values.clear();
  const uint64_t n = outline.count();
  if (n <= 2) return 0;
  uint64_t k = 0;
  while (k < n && sideOf(outline.get(k), X) == Side::on) ++k;
  if (k == n) return 0;
  SliceWalk walk;
  shapePoint prev = outline.get(k);
  Side prevSide = sideOf(prev, X);
  // Once round and onto the first edge again; on while a run along the line
  // lasts (it ends within one more round).
  for (uint64_t step = 0; step <= n || (walk.run && step <= 3 * n); ++step) {
    const shapePoint& cur = outline.get((k + 1 + step) % n);
    const Side side = sideOf(cur, X);
    walk.step(prev, prevSide, cur, side, X);
    prev = cur;
    prevSide = side;
  }
  // An odd count holds the first edge's crossing twice; the second goes.
  const auto count = static_cast<uint32_t>(walk.m & ~size_t{1});
  shellSort(walk.values.data(), count);
  for (uint32_t i = 0; i < count; ++i) values.append(walk.values[i]);
  return count;
}

namespace {

// One side of the window: keep the points whose x (axis 0) or y (axis 1) is
// at least (above) or at most the value v.
struct WindowSide {
  int axis;
  double v;
  bool above;

  bool keeps(const shapePoint& p) const {
    const double c = axis == 0 ? p.x : p.y;
    return above ? c >= v : c <= v;
  }
  shapePoint crossing(const shapePoint& s, const shapePoint& q) const {
    if (axis == 0) return {v, s.y + (q.y - s.y) * (v - s.x) / (q.x - s.x)};
    return {s.x + (v - s.y) * (q.x - s.x) / (q.y - s.y), v};
  }
};

void clipPass(const ccGenericStore<shapePoint>& in, const WindowSide& side, ccVarArray<shapePoint>& out) {
  out.clear();
  const uint32_t n = in.count();
  if (n == 0) return;
  shapePoint s = in.get(n - 1);
  bool sKept = side.keeps(s);
  for (uint32_t i = 0; i < n; ++i) {
    const shapePoint q = in.get(i);
    const bool qKept = side.keeps(q);
    if (qKept != sKept) out.append(side.crossing(s, q));
    if (qKept) out.append(q);
    s = q;
    sKept = qKept;
  }
}

}  // namespace

void clipOutline(const ccGenericStore<shapePoint>& outline, double left, double top, double right, double bottom,
                 ccVarArray<shapePoint>& clipped) {
  ccVarArray<shapePoint> a(256), b(256);
  clipPass(outline, {0, left, true}, a);
  clipPass(a, {1, bottom, true}, b);
  clipPass(b, {0, right, false}, a);
  clipPass(a, {1, top, false}, clipped);
}
