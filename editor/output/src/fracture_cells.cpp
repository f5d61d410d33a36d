// The grid of a fracture, kept sparse: the cells that slanted edges cross
// (sorted, with their words) and, row by row, the runs of inside cells.
#include <algorithm>
#include <cmath>
#include <limits>

#include "database/geometry.h"
#include "fracture_cells.h"

namespace lom {

using namespace fracture_cells;

namespace {

constexpr size_t kMaxKeptCells = size_t(1) << 22;

}  // namespace

bool Fracture::BuildGrid() {
  gridBuilt_ = false;
  const int n = Count();
  if (n < 4) return false;
  for (int k = 0; k < 2; ++k) {
    std::vector<int32_t>& v = k == 0 ? xs_ : ys_;
    v.clear();
    for (int i = 0; i < n; ++i) v.push_back(points_[2 * i + k]);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  }
  nx_ = static_cast<int>(xs_.size());
  ny_ = static_cast<int>(ys_.size());
  columnOf_.resize(n);
  rowOf_.resize(n);
  for (int i = 0; i < n; ++i) columnOf_[i] = IndexOf(xs_, X(i)), rowOf_[i] = IndexOf(ys_, Y(i));
  if (CellEntries() > kMaxCellEntries) {
    budget_ = -1;
    budgetGiven_ = 0;
    return false;
  }
  // The work grows with the square of the outline; a small outline gets a
  // small budget, so hostile small inputs end quickly.
  budget_ = budgetGiven_ = static_cast<int64_t>(std::min(double(kWorkBudget), kBaseWork + 128.0 * n * n));
  owed_.clear();
  owedMost_ = 0;
  counterClockwise_ = TwiceSignedArea(points_.data(), n) > 0;
  xMid_.assign(nx_, 0);
  for (int j = 1; j < nx_; ++j) xMid_[j] = Mid(xs_[j - 1], xs_[j]);
  BuildEdgeIndex();
  BuildRowIndex();
  ClassifyCells();
  MarkInsideCells();
  gridBuilt_ = true;
  return true;
}

// A slanted edge crosses at most one cell more than the columns and rows it
// spans; each edge is listed in every row it spans.
int64_t Fracture::CellEntries() const {
  int64_t entries = 0;
  for (int e = 0; e + 1 < Count(); ++e) {
    const int64_t rows = std::abs(rowOf_[e + 1] - rowOf_[e]);
    entries += rows;
    if (Slanted(e)) entries += rows + std::abs(columnOf_[e + 1] - columnOf_[e]) + 1;
  }
  return entries;
}

void Fracture::ClassifyCells() {
  cellEdges_.clear();
  crossedCells_.clear();
  crossedStart_.assign(std::max(Count(), 1), 0);
  // Room for the most the edges can cross (see CellEntries), made once.
  size_t most = 0;
  for (int e = 0; e + 1 < Count(); ++e)
    if (Slanted(e)) most += size_t(std::abs(rowOf_[e + 1] - rowOf_[e]) + std::abs(columnOf_[e + 1] - columnOf_[e]) + 1);
  cellEdges_.reserve(most);
  bool keep = fastCellTests;
  if (keep) crossedCells_.reserve(std::min(most, kMaxKeptCells));
  for (int e = 0; e + 1 < Count(); ++e) {
    crossedStart_[e] = static_cast<uint32_t>(crossedCells_.size());
    if (!Slanted(e)) continue;
    edgeCells_ = true;
    ForEachCrossedCell(e, [&](int j, int i) {
      keep = keep && crossedCells_.size() < kMaxKeptCells;
      cellEdges_.push_back({CellIndex(j, i), e, static_cast<uint32_t>(crossedCells_.size())});
      if (keep) crossedCells_.push_back({j, i});
    });
  }
  if (!keep) crossedCells_.clear();
  crossedKept_ = keep;
  crossedStart_.back() = static_cast<uint32_t>(crossedCells_.size());
  // A cell takes each edge once and the edges came in order: sorting the
  // pairs keeps every cell's edges in the order they came.
  std::sort(cellEdges_.begin(), cellEdges_.end());
  KeepCrossedCells();
}

// One word per crossed cell, its counter the number of edges (at most 1023).
void Fracture::KeepCrossedCells() {
  crossedKeys_.clear();
  crossedWords_.clear();
  coveredKeys_.clear();
  crossedSlots_.resize(crossedCells_.size());
  for (const CellEdge& c : cellEdges_) {
    if (crossedKeys_.empty() || crossedKeys_.back() != c.cell) crossedKeys_.push_back(c.cell), crossedWords_.push_back(0);
    uint16_t& word = crossedWords_.back();
    if (Counter(word) < 1023) word = static_cast<uint16_t>(word + (1 << kCounterShift));
    if (crossedKept_) crossedSlots_[c.kept] = static_cast<uint32_t>(crossedWords_.size() - 1);
  }
}

uint16_t* Fracture::CrossedWord(int j, int i) {
  const int64_t key = CellIndex(j, i);
  const auto at = std::lower_bound(crossedKeys_.begin(), crossedKeys_.end(), key);
  return at != crossedKeys_.end() && *at == key ? &crossedWords_[at - crossedKeys_.begin()] : nullptr;
}

void Fracture::MarkCovered(int j, int i, size_t& crossed) {
  const int64_t key = CellIndex(j, i);
  while (crossed < crossedKeys_.size() && crossedKeys_[crossed] < key) ++crossed;
  if (crossed < crossedKeys_.size() && crossedKeys_[crossed] == key)
    crossedWords_[crossed] |= kCovered;
  else
    coveredKeys_.push_back(key);
}

// The centre test of every cell without a slanted edge, row by row: the
// crossings of the row's centre line are those the even-odd test of a single
// point would count, so the parity of the crossings to the right of a centre
// gives the same answer as testing that centre alone. Between two crossings
// the answer stays, so each row keeps its runs of inside cells.
void Fracture::MarkInsideCells() {
  insideSpans_.clear();
  insideStart_.assign(static_cast<size_t>(ny_) + 1, 0);
  size_t crossed = 0;
  for (int i = 1; i < ny_; ++i) {
    insideStart_[i] = static_cast<uint32_t>(insideSpans_.size());
    RowCrossings(i);
    size_t end = crossed;
    while (end < crossedKeys_.size() && crossedKeys_[end] < CellIndex(0, i + 1)) ++end;
    AddInsideSpans(crossedKeys_.data() + crossed, crossedKeys_.data() + end);
    // Charged as a walk of the outline and of the row's cells, so that the
    // budget runs out where it always has and the pieces stay the same.
    Charge(Count() + nx_);
    crossed = end;
  }
  insideStart_[ny_] = static_cast<uint32_t>(insideSpans_.size());
}

// The crossings of row i's centre line, sorted, into crossings_.
void Fracture::RowCrossings(int i) {
  const int n = Count();
  const int32_t y = Mid(ys_[i - 1], ys_[i]);
  std::vector<double>& crossings = crossings_;
  crossings.clear();
  auto cross = [&](double x1, double y1, double x2, double y2) {
    if ((y1 <= y && y < y2) || (y2 <= y && y < y1)) crossings.push_back(x1 + (y - y1) * (x2 - x1) / (y2 - y1));
  };
  // A centre line within the row meets just the edges that span it.
  if (fastCellTests && !rowStart_.empty() && ys_[i - 1] <= y && y < ys_[i]) {
    for (uint32_t q = rowStart_[i]; q < rowStart_[i + 1]; ++q) {
      const RowEdge& r = rowEdges_[q];
      cross(r.x1, r.y1, r.x1 + r.dx, r.y1 + r.dy);
    }
  } else {
    for (int k = 0; k < n; ++k) {
      const int p = k == 0 ? n - 1 : k - 1;
      cross(X(p), Y(p), X(k), Y(k));
    }
  }
  std::sort(crossings.begin(), crossings.end());
}

// A cell is inside when an odd number of crossings lie right of its centre:
// the centres from crossing k - 1 (at or left of them) to crossing k (right
// of them) when the crossings from k on are odd in number. The cells that
// slanted edges cross (crossed .. crossedEnd, this row's, by column) are
// neither inside nor outside.
void Fracture::AddInsideSpans(const int64_t* crossed, const int64_t* crossedEnd) {
  const std::vector<double>& c = crossings_;
  const size_t m = c.size(), firstOfRow = insideSpans_.size();
  const auto centres = xMid_.begin() + 1;
  auto firstAtOrRight = [&](double x) {  // the first column whose centre is not left of x
    return 1 + static_cast<int>(std::lower_bound(centres, xMid_.end(), x, [](int32_t a, double b) { return a < b; }) -
                                centres);
  };
  auto add = [&](int first, int last) {
    if (first > last) return;
    if (insideSpans_.size() > firstOfRow && insideSpans_.back().last + 1 == first)
      insideSpans_.back().last = last;
    else
      insideSpans_.push_back({first, last});
  };
  for (size_t k = (m + 1) % 2; k <= m; k += 2) {
    const int from = k == 0 ? 1 : firstAtOrRight(c[k - 1]);
    const int to = k == m ? nx_ : firstAtOrRight(c[k]);  // one past the last
    int first = from;
    while (crossed != crossedEnd && *crossed % nx_ < from) ++crossed;
    for (; crossed != crossedEnd && *crossed % nx_ < to; ++crossed) {
      const int j = static_cast<int>(*crossed % nx_);
      add(first, j - 1);
      first = j + 1;
    }
    add(first, to - 1);
  }
}

}  // namespace lom
