// The sorted guide-line list of a ruler.
#include <algorithm>
#include <new>

#include "viewmodel/ruler.h"

namespace lom {

int GuideLineList::AddGuideLineAt(int32_t value, bool unique) {
  auto it = std::lower_bound(lines_.begin(), lines_.end(), value);
  if (unique && it != lines_.end() && *it == value) return -1;
  const int position = static_cast<int>(it - lines_.begin());
  try {
    // The list grows in blocks of 100 entries.
    if (lines_.size() == lines_.capacity()) lines_.reserve(lines_.capacity() + 100);
    lines_.insert(lines_.begin() + position, value);
  } catch (const std::bad_alloc&) {
    return -1;  // a guide line that does not fit is dropped
  }
  return position;
}

bool GuideLineList::RemoveGuideLineAt(int32_t value) {
  auto it = std::lower_bound(lines_.begin(), lines_.end(), value);
  if (it == lines_.end() || *it != value) return false;
  lines_.erase(it);
  return true;
}

void GuideLineList::MoveGuideLine(int32_t oldValue, int32_t newValue) {
  RemoveGuideLineAt(oldValue);
  AddGuideLineAt(newValue, false);
}

void GuideLineList::RemoveDuplicateGuideLines() {
  lines_.erase(std::unique(lines_.begin(), lines_.end()), lines_.end());
}

void GuideLineList::SetGuideLines(const int32_t* values, int count) {
  lines_.clear();
  for (int i = 0; values && i < count; ++i) AddGuideLineAt(values[i], true);
}

}  // namespace lom
