// What the parts of the fracture (fracture.cpp, fracture_cells.cpp,
// fracture_runs.cpp) share: the bits of a cell word, the halving of the
// coordinates and the walk of the cells a slanted edge crosses.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "database/units.h"
#include "output/fracture.h"

namespace lom::fracture_cells {

inline constexpr uint16_t kInside = 1 << 0;
inline constexpr uint16_t kOutside = 1 << 1;
inline constexpr int kCounterShift = 4;
inline constexpr uint16_t kCounterMask = 0x3ff << kCounterShift;
inline constexpr uint16_t kCovered = 1 << 14;
inline constexpr uint16_t kDone = 1 << 15;

// Off in the tests that compare the fast cell tests with the plain ones.
inline std::atomic<bool> fastCellTests{true};

inline int Counter(uint16_t cell) { return (cell & kCounterMask) >> kCounterShift; }
inline int Counter(const uint16_t* cell) { return cell ? Counter(*cell) : 0; }

// Halving of an integer towards zero, without overflow.
inline int32_t Mid(int64_t a, int64_t b) { return static_cast<int32_t>((a + b) / 2); }

inline int IndexOf(const std::vector<int32_t>& v, int32_t x) {
  return static_cast<int>(std::lower_bound(v.begin(), v.end(), x) - v.begin());
}

}  // namespace lom::fracture_cells

namespace lom {

// The edge's y at the two sides of each column it spans decides the rows:
// every row whose open range meets the range between them.
template <class F>
void Fracture::ForEachCrossedCell(int e, F f) const {
  const Edge g = OrderedEdge(e);
  const int jFirst = std::min(columnOf_[e], columnOf_[e + 1]) + 1, jLast = std::max(columnOf_[e], columnOf_[e + 1]);
  const double ratio = (double(g.y1) - g.y0) / (double(g.x1) - g.x0);
  for (int j = jFirst; j <= jLast; ++j) {
    const double ya = g.y0 + double(dtoi((double(xs_[j - 1]) - g.x0) * ratio));
    const double yb = g.y0 + double(dtoi((double(xs_[j]) - g.x0) * ratio));
    const double lo = std::min(ya, yb), hi = std::max(ya, yb);
    if (!fracture_cells::fastCellTests) {
      for (int i = 1; i < ny_; ++i)
        if (ys_[i - 1] < hi && ys_[i] > lo) f(j, i);
      continue;
    }
    const auto first = std::upper_bound(ys_.begin(), ys_.end(), lo) - ys_.begin();
    const auto last = std::lower_bound(ys_.begin(), ys_.end(), hi) - ys_.begin();
    for (auto i = std::max<decltype(first)>(first, 1); i <= std::min<decltype(last)>(last, ny_ - 1); ++i)
      f(j, static_cast<int>(i));
  }
}

// The cells of every slanted edge are kept in the order they came, edge by
// edge, for the later passes over an edge's cells; none are kept when there
// would be more than kMaxKeptCells (the passes then find them again).
template <class F>
void Fracture::ForEachKeptCrossedCell(int e, F f) {
  if (!crossedKept_) return ForEachCrossedCell(e, [&](int j, int i) { f(j, i, CrossedWord(j, i)); });
  for (uint32_t k = crossedStart_[e]; k < crossedStart_[e + 1]; ++k)
    f(crossedCells_[k].first, crossedCells_[k].second, &crossedWords_[crossedSlots_[k]]);
}

}  // namespace lom
