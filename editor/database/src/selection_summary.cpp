// The selected bits of records and the summary the symbol keeps of them:
// count, box, size in words and the current object.
#include "database/record_views.h"
#include "database/symbol.h"

#include "database/settings.h"

namespace lom {

// Keeps the selection as a bit in each record's first word, with running totals beside it.
// Selecting, deselecting and toggling adjust the count at once, but box, word total and current
// object stay stale until UpdateSelection recounts them from the bits. Walks go through
// FirstSelected and NextSelected, starting at selectionFrom_, so code that sets a bit must also
// report the record's index.
bool SymbolSelection::SelectObject(ObjectRecord* r) {
  if (!r || IsSelected(r)) return false;
  r[0] |= kSelectedBit;
  ++selectedCount_;
  SelectionMayStartAt(IndexOf(r));
  return true;
}

// Leaves selectionFrom_ alone, since clearing a bit cannot put a selected record in front of it.
bool SymbolSelection::DeselectObject(ObjectRecord* r) {
  if (!r || !IsSelected(r)) return false;
  r[0] &= ~kSelectedBit;
  --selectedCount_;
  return true;
}

void SymbolSelection::ToggleSelected(ObjectRecord* r) {
  if (!r) return;
  r[0] ^= kSelectedBit;
  // Tests the bit after the flip, so a newly selected record adds one and a deselected one
  // subtracts one.
  selectedCount_ += IsSelected(r) ? 1 : -1;
  if (IsSelected(r)) SelectionMayStartAt(IndexOf(r));
}

// Records in front of selectionFrom_ hold no selection: they are not walked.
void SymbolSelection::DeselectAll() {
  for (ObjectRecord* r = ObjectFrom(selectionFrom_); r; r = NextObject(r)) r[0] &= ~kSelectedBit;
  selectionFrom_ = used_;
  selectedCount_ = 0;
  currentIndex_ = -1;
  selectionBoxValid_ = false;
}

ObjectRecord* SymbolSelection::FirstSelected() {
  for (ObjectRecord* r = ObjectFrom(selectionFrom_); r; r = NextObject(r))
    if (IsSelected(r)) {
      // Moves the start up to the record found, so the next walk skips the unselected ones before
      // it.
      selectionFrom_ = IndexOf(r);
      return r;
    }
  selectionFrom_ = used_;
  return nullptr;
}

ObjectRecord* SymbolSelection::NextSelected(ObjectRecord* r) {
  if (!r || IsEndOfBuffer(r)) return nullptr;
  for (r = NextObject(r); r; r = NextObject(r))
    if (IsSelected(r)) return r;
  return nullptr;
}

void SymbolSelection::UpdateSelection() {
  selectedCount_ = 0;
  selectedWords_ = 0;
  ObjectRecord* first = FirstSelected();
  ObjectRecord* current = CurrentObject();
  const bool nodeMode = DbSettings().editMode == kEditModeNodes;
  // A current object that lost its bit gives way to the first selected record, or to none. If it
  // is still selected it stays current and its handles are only placed again.
  if (!current || !IsSelected(current)) {
    currentIndex_ = first ? IndexOf(first) : -1;
    current = first;
    if (nodeMode) MakeHandles();
  } else if (nodeMode) {
    PlaceHandles(current);
  }
  if (!first) {
    currentIndex_ = -1;
    selectionBoxValid_ = false;
  } else {
    BoxBuilder b;
    for (ObjectRecord* r = first; r; r = NextSelected(r)) {
      BoundingBox rb;
      if (ObjectBoundsRefreshed(r, rb)) b.Add(rb);
      selectedWords_ += RecordLength(r) + MemberWords(r);
      ++selectedCount_;
    }
    selectionBox_ = b.Empty() ? BoundingBox{} : b.Box();
    // current cannot be null here: with a first record present, it is either still selected or was
    // replaced by first.
    currentType_ = RecordType(current);
    currentLayer_ = RecordLayer(current);
    selectionBoxValid_ = true;
  }
  DescribeSelection();
}

void SymbolSelection::SetCurrentObject(ObjectRecord* r) {
  if (!r) {
    currentIndex_ = -1;
    selectionBoxValid_ = false;
    StatusText() = "No selected objects";
    return;
  }
  // Takes r as the sole selection: the count becomes 1 and no selected bit is read or changed.
  selectedCount_ = 1;
  const bool nodeMode = DbSettings().editMode == kEditModeNodes;
  if (CurrentObject() != r) {
    currentIndex_ = IndexOf(r);
    if (nodeMode) MakeHandles();
  } else if (nodeMode) {
    PlaceHandles(r);
  }
  BoundingBox b;
  selectionBox_ = ObjectBoundsRefreshed(r, b) ? b : BoundingBox{};
  selectedWords_ = RecordLength(r);
  currentType_ = RecordType(r);
  currentLayer_ = RecordLayer(r);
  selectionBoxValid_ = true;
  DescribeObject(r);
}

bool SymbolSelection::SelectionBounds(BoundingBox& box) {
  if (selectionBoxValid_) {
    box = selectionBox_;
    return true;
  }
  ObjectRecord* current = CurrentObject();
  return selectedCount_ == 1 && current && ObjectBoundsRefreshed(current, box);
}

namespace {

bool Overlaps(const BoundingBox& b, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
  // Strict comparisons, so boxes that merely touch do not overlap: one ending at x = 10 misses a
  // rectangle starting at 10.
  return b.xmin < xmax && b.ymin < ymax && xmin < b.xmax && ymin < b.ymax;
}

int64_t PointsInside(const int32_t* points, int count, int32_t xmin, int32_t ymin, int32_t xmax,
                     int32_t ymax) {
  int64_t n = 0;
  // Points are x, y pairs, so a count of 3 reads indexes 0 to 5. Points on the rectangle's edge
  // count as inside.
  for (int i = 0; i < 2 * count; i += 2)
    if (points[i] >= xmin && points[i] <= xmax && points[i + 1] >= ymin && points[i + 1] <= ymax)
      ++n;
  return n;
}

}  // namespace

// A record of 100 words or more counts its points inside the rectangle
// (polygons and wires; nothing for other kinds), a shorter one its length.
int64_t SymbolSelection::WorkInBox(const ObjectRecord* r, int32_t xmin, int32_t ymin,
                                   int32_t xmax, int32_t ymax) const {
  BoundingBox b;
  if (!ObjectBounds(r, b) || !Overlaps(b, xmin, ymin, xmax, ymax)) return 0;
  // A 99-word record counts as 99 even when only partly overlapped.
  if (RecordLength(r) < 100) return RecordLength(r);
  auto inside = [&](const auto& v) {
    return PointsInside(v.Points(), v.PointCount(), xmin, ymin, xmax, ymax);
  };
  return VisitRecord(r, Overloaded{[&](const PolygonView& v) { return inside(v); },
                                   [&](const WireView& v) { return inside(v); },
                                   [](const auto&) { return int64_t{0}; }});
}

int64_t SymbolSelection::SelectedPointsInBox(int32_t xmin, int32_t ymin, int32_t xmax,
                                             int32_t ymax) {
  int64_t sum = 0;
  for (ObjectRecord* r = FirstSelected(); r; r = NextSelected(r)) {
    sum += WorkInBox(r, xmin, ymin, xmax, ymax);
    ForEachMember(r, [&](const ObjectRecord* m) { sum += WorkInBox(m, xmin, ymin, xmax, ymax); });
  }
  // Replaces the whole-selection word total until the summary is next rebuilt.
  selectedWords_ = sum;
  return sum;
}

std::string& SymbolSelection::StatusText() {
  // One text shared by every symbol; callers assign through the reference.
  static std::string text;
  return text;
}

}  // namespace lom
