// Gap lists and crossing lists of a cross section.
#include "xsection/gap_list.h"

#include <algorithm>

namespace lom {

void CSGapList::Init(int capacity, int32_t length) {
  bounds_.clear();
  bounds_.reserve(capacity > 2 ? capacity : 2);
  bounds_.push_back(0);
  bounds_.push_back(length);
  length_ = length;
}

void CSGapList::Remove(int32_t a, int32_t b) {
  if (a >= b) return;
  const auto below = [&](int32_t v) {
    return static_cast<size_t>(std::lower_bound(bounds_.begin(), bounds_.end(), v) - bounds_.begin());
  };
  const size_t count = bounds_.size(), ja = below(a), jb = below(b);
  std::vector<int32_t> next;
  next.reserve(count + 2);
  next.insert(next.end(), bounds_.begin(), bounds_.begin() + static_cast<std::ptrdiff_t>(ja));
  if (ja % 2 == 1) next.push_back(a);
  size_t rest = jb;
  if (jb % 2 == 1) {
    // b ends a piece exactly: that piece is gone, unless it is the last
    // boundary, which always stays.
    if (jb + 1 < count && bounds_[jb] == b) ++rest;
    else next.push_back(b);
  }
  next.insert(next.end(), bounds_.begin() + static_cast<std::ptrdiff_t>(rest), bounds_.end());
  bounds_.swap(next);
}

void CSIntersectionList::Add(int32_t x, uint8_t direction) {
  entries_.push_back({x, static_cast<uint8_t>(direction ? 1 : 0)});
  settled_ = false;
}

// Within one position the crossings of opposite directions cancel in pairs,
// so what is left there is the surplus of one direction.
void CSIntersectionList::Settle() {
  if (settled_) return;
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& p, const Entry& q) { return p.x < q.x; });
  std::vector<Entry> kept;
  kept.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size();) {
    size_t j = i;
    int net = 0;
    for (; j < entries_.size() && entries_[j].x == entries_[i].x; ++j) net += entries_[j].direction ? 1 : -1;
    for (int k = 0; k < (net < 0 ? -net : net); ++k) kept.push_back({entries_[i].x, static_cast<uint8_t>(net > 0)});
    i = j;
  }
  entries_.swap(kept);
  settled_ = true;
}

int CSIntersectionList::Count() {
  Settle();
  return static_cast<int>(entries_.size());
}

void CSIntersectionList::RemoveSpans(int32_t length, CSGapList& gaps) {
  Settle();
  if (entries_.empty() || entries_.back().x < 0 || entries_.front().x > length) return;
  int winding = 0;
  for (size_t i = 0; i + 1 < entries_.size(); ++i) {
    winding += entries_[i].direction ? 1 : -1;
    if (winding == 0) continue;
    const int32_t a = entries_[i].x, b = entries_[i + 1].x;
    if (b < 0 || a > length) continue;
    gaps.Remove(std::max(a, 0), std::min(b, length));
  }
}

}  // namespace lom
