// Runs of inside cells that no flash covers, along rows or along columns,
// whichever way gives fewer runs over all inside cells, from the rows' runs
// of inside cells: the work grows with the runs, not with the cells.
#include <algorithm>

#include "fracture_cells.h"

namespace lom {
namespace {

// Calls f(first, last) for every run of columns in a but not in b (both
// sorted, apart and not touching).
template <class S, class F>
void EachDifference(const S* a, const S* aEnd, const S* b, const S* bEnd, F f) {
  for (; a != aEnd; ++a) {
    int first = a->first;
    while (b != bEnd && b->last < first) ++b;
    for (const S* q = b; q != bEnd && q->first <= a->last; ++q) {
      if (q->first > first) f(first, q->first - 1);
      first = std::max(first, q->last + 1);
    }
    if (first <= a->last) f(first, a->last);
  }
}

}  // namespace

void Fracture::MergeInsideCells() {
  std::sort(coveredKeys_.begin(), coveredKeys_.end());
  coveredKeys_.erase(std::unique(coveredKeys_.begin(), coveredKeys_.end()), coveredKeys_.end());
  int64_t rowRuns = 0, columnRuns = 0;
  CountRuns(rowRuns, columnRuns);
  if (columnRuns >= rowRuns)
    WriteRowRuns();
  else
    WriteColumnRuns();
}

// A run along a row is a span; one along a column starts at each inside
// cell whose cell below is not inside.
void Fracture::CountRuns(int64_t& rowRuns, int64_t& columnRuns) const {
  rowRuns = static_cast<int64_t>(insideSpans_.size());
  columnRuns = 0;
  for (int i = 1; i < ny_; ++i) {
    const Span* row = insideSpans_.data() + insideStart_[i];
    const Span* below = insideSpans_.data() + insideStart_[i - 1];
    EachDifference(row, insideSpans_.data() + insideStart_[i + 1], below, row,
                   [&](int first, int last) { columnRuns += last - first + 1; });
  }
}

// The inside spans of row i without the covered cells; covered is the first
// covered cell not before the row and moves past it.
void Fracture::OpenSpans(int i, size_t& covered, std::vector<Span>& out) const {
  out.clear();
  const int64_t rowStart = CellIndex(0, i), rowEnd = CellIndex(0, i + 1);
  while (covered < coveredKeys_.size() && coveredKeys_[covered] < rowStart) ++covered;
  for (uint32_t k = insideStart_[i]; k < insideStart_[i + 1]; ++k) {
    int first = insideSpans_[k].first;
    const int last = insideSpans_[k].last;
    for (; covered < coveredKeys_.size() && coveredKeys_[covered] < rowEnd; ++covered) {
      const int j = static_cast<int>(coveredKeys_[covered] - rowStart);
      if (j > last) break;
      if (j < first) continue;
      if (j > first) out.push_back({first, j - 1});
      first = j + 1;
    }
    if (first <= last) out.push_back({first, last});
  }
}

void Fracture::WriteRowRuns() {
  std::vector<Span> open;
  size_t covered = 0;
  for (int i = 1; i < ny_; ++i) {
    OpenSpans(i, covered, open);
    for (const Span& s : open) sink_->OutputRectangle(xs_[s.first - 1], ys_[i - 1], xs_[s.last], ys_[i]);
  }
}

// Each run along a column starts at an open cell whose cell below is not
// open and ends at one whose cell above is not; sorted by column, then row,
// the k-th start and the k-th end belong to one run.
void Fracture::WriteColumnRuns() {
  std::vector<int64_t> starts, ends;
  std::vector<Span> rows[3];  // the open spans of rows i - 1, i and i + 1
  size_t covered = 0;
  auto key = [&](int j, int i) { return int64_t(j) * ny_ + i; };
  OpenSpans(1, covered, rows[1]);
  for (int i = 1; i < ny_; ++i) {
    if (i + 1 < ny_)
      OpenSpans(i + 1, covered, rows[2]);
    else
      rows[2].clear();
    const Span* row = rows[1].data();
    const size_t count = rows[1].size();
    EachDifference(row, row + count, rows[0].data(), rows[0].data() + rows[0].size(), [&](int first, int last) {
      for (int j = first; j <= last; ++j) starts.push_back(key(j, i));
    });
    EachDifference(row, row + count, rows[2].data(), rows[2].data() + rows[2].size(), [&](int first, int last) {
      for (int j = first; j <= last; ++j) ends.push_back(key(j, i));
    });
    std::swap(rows[0], rows[1]);
    std::swap(rows[1], rows[2]);
  }
  std::sort(starts.begin(), starts.end());
  std::sort(ends.begin(), ends.end());
  for (size_t k = 0; k < starts.size(); ++k) {
    const int j = static_cast<int>(starts[k] / ny_);
    sink_->OutputRectangle(xs_[j - 1], ys_[starts[k] % ny_ - 1], xs_[j], ys_[ends[k] % ny_]);
  }
}

}  // namespace lom
