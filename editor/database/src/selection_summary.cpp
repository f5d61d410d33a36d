// The selected bits of records and the summary the symbol keeps of them:
// count, box, size in words and the current object.
#include "database/symbol.h"

namespace lom {

bool SymbolDescription::SelectObject(ObjectRecord* r) {
  if (!r || IsSelected(r)) return false;
  r[0] |= kSelectedBit;
  ++selectedCount_;
  return true;
}

bool SymbolDescription::DeselectObject(ObjectRecord* r) {
  if (!r || !IsSelected(r)) return false;
  r[0] &= ~kSelectedBit;
  --selectedCount_;
  return true;
}

void SymbolDescription::ToggleSelected(ObjectRecord* r) {
  if (!r) return;
  r[0] ^= kSelectedBit;
  selectedCount_ += IsSelected(r) ? 1 : -1;
}

void SymbolDescription::DeselectAll() {
  for (ObjectRecord* r : Objects()) r[0] &= ~kSelectedBit;
  selectedCount_ = 0;
  currentIndex_ = -1;
  selectionBoxValid_ = false;
}

ObjectRecord* SymbolDescription::FirstSelected() {
  for (ObjectRecord* r : Objects())
    if (IsSelected(r)) return r;
  return nullptr;
}

ObjectRecord* SymbolDescription::NextSelected(ObjectRecord* r) {
  if (!r || IsEndOfBuffer(r)) return nullptr;
  for (r = NextObject(r); r; r = NextObject(r))
    if (IsSelected(r)) return r;
  return nullptr;
}

void SymbolDescription::UpdateSelection() {
  selectedCount_ = 0;
  selectedWords_ = 0;
  ObjectRecord* first = FirstSelected();
  ObjectRecord* current = CurrentObject();
  if (!current || !IsSelected(current)) {
    currentIndex_ = first ? IndexOf(first) : -1;
    current = first;
  }
  if (!first) {
    currentIndex_ = -1;
    selectionBoxValid_ = false;
    return;
  }
  BoxBuilder b;
  for (ObjectRecord* r = first; r; r = NextSelected(r)) {
    BoundingBox rb;
    if (ObjectBoundsRefreshed(r, rb)) b.Add(rb);
    selectedWords_ += RecordLength(r) + MemberWords(r);
    ++selectedCount_;
  }
  selectionBox_ = b.Empty() ? BoundingBox{} : b.Box();
  currentType_ = RecordType(current);
  currentLayer_ = RecordLayer(current);
  selectionBoxValid_ = true;
}

}  // namespace lom
