#include "num/shapeslice.h"

#include <vector>

namespace {

// Shell sort with the gaps 1, 4, 13, 40, ...: ascending, and safe whatever
// the values are (a NaN only ends up somewhere).
void shellSort(double* v, size_t n) {
  size_t gap = 1;
  while (3 * gap + 1 <= n) gap = 3 * gap + 1;
  for (; gap >= 1; gap /= 3) {
    for (size_t i = gap; i < n; ++i) {
      const double x = v[i];
      size_t j = i;
      for (; j >= gap && x < v[j - gap]; j -= gap) v[j] = v[j - gap];
      v[j] = x;
    }
  }
}

// Where the edge a-b meets the line x = X (a and b on either side of it, or
// one of them on it).
double crossingY(const shapePoint& a, const shapePoint& b, double X) {
  if (a.x == X) return a.y;
  if (b.x == X) return b.y;
  return a.y + (X - a.x) * (b.y - a.y) / (b.x - a.x);
}

// The sorted y values where the outline changes sides of the line, the
// points on the line counted to the left (onLeft) or to the right: the
// intervals, in pairs, of the inside just left or just right of the line.
std::vector<double> sideCrossings(const ccGenericStore<shapePoint>& outline, double X, bool onLeft) {
  auto isLeft = [X, onLeft](const shapePoint& p) { return onLeft ? !(p.x > X) : p.x < X; };
  std::vector<double> ys;
  const uint32_t n = outline.count();
  shapePoint prev = outline.get(n - 1);
  bool prevLeft = isLeft(prev);
  for (uint32_t i = 0; i < n; ++i) {
    const shapePoint& cur = outline.get(i);
    const bool curLeft = isLeft(cur);
    if (curLeft != prevLeft) ys.push_back(crossingY(prev, cur, X));
    prev = cur;
    prevLeft = curLeft;
  }
  shellSort(ys.data(), ys.size());
  if (ys.size() % 2) ys.pop_back();  // a closed outline changes sides an even number of times
  return ys;
}

}  // namespace

// The line's part of the closed shape is the union of the inside just left
// of it and the inside just right of it: edges lying on the line and corners
// touching it belong to the shape whichever side its inside is on.
uint32_t sliceOutline(const ccGenericStore<shapePoint>& outline, double X, ccVarArray<double>& values) {
  values.clear();
  if (outline.count() <= 2) return 0;
  const std::vector<double> a = sideCrossings(outline, X, true), b = sideCrossings(outline, X, false);
  bool open = false;
  double low = 0, high = 0;
  auto take = [&](double from, double to) {
    if (open && from <= high) {
      if (to > high) high = to;
      return;
    }
    if (open) values.append(low), values.append(high);
    low = from, high = to, open = true;
  };
  for (size_t i = 0, j = 0; i < a.size() || j < b.size();) {
    if (j >= b.size() || (i < a.size() && !(b[j] < a[i]))) {
      take(a[i], a[i + 1]);
      i += 2;
    } else {
      take(b[j], b[j + 1]);
      j += 2;
    }
  }
  if (open) values.append(low), values.append(high);
  return values.count();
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
