// Picking objects for the selection: at a point, cycling through objects that
// lie under one another, and in a rubber-band rectangle.
#include <algorithm>

#include "database/layout.h"
#include "database/settings.h"
#include "database/symbol.h"

namespace lom {

// Makes a selected record the current object and refreshes the summary.
void SymbolSelection::PickCurrent(ObjectRecord* r) {
  SelectObject(r);
  currentIndex_ = IndexOf(r);
  if (DbSettings().editMode == kEditModeNodes) MakeHandles();
  UpdateSelection();
}

ObjectRecord* SymbolSelection::SelectAt(int32_t x, int32_t y, uint32_t filter) {
  ObjectRecord* r = FindObjectAt(x, y, filter);
  if (r)
    PickCurrent(r);
  else
    currentIndex_ = -1;
  return r;
}

ObjectRecord* SymbolSelection::ToggleAt(int32_t x, int32_t y, uint32_t filter) {
  ObjectRecord* r = FindObjectAt(x, y, filter);
  if (!r) return nullptr;
  ToggleSelected(r);
  UpdateSelection();
  return r;
}

// The search after the current object uses the tolerance the last click
// ended with when it is of the same order as a fresh one.
ObjectRecord* SymbolSelection::SelectNextAt(int32_t x, int32_t y, uint32_t filter) {
  ObjectRecord* current = CurrentObject();
  if (!layout_ || !layout_->View() || !current) return nullptr;
  int64_t c = ClickTolerance(layout_->View()->Window().scaleX);
  const int64_t t = layout_->hitTestTolerance;
  if (c < t && t < 16 * c) c = t;
  DeselectObject(current);
  ObjectRecord* found = ClickRound(current, x, y, c, filter);
  if (!found) {
    const uint32_t keep = IndexOf(current);
    found = FindObjectAt(x, y, filter);
    if (!found) found = words_ + keep;
  }
  PickCurrent(found);
  return found;
}

ObjectRecord* SymbolSelection::SelectInBox(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax,
                                           uint32_t filter) {
  const HitRect q{std::min(xmin, xmax), std::min(ymin, ymax), std::max(xmin, xmax),
                  std::max(ymin, ymax), DbSettings().allNodes};
  ObjectRecord* first = nullptr;
  for (ObjectRecord* r : Objects()) {
    if (!IsCandidate(r, filter) || !HitBox(r, q)) continue;
    SelectObject(r);
    if (!first) first = r;
  }
  UpdateSelection();
  return first;
}

}  // namespace lom
