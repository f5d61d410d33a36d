// Flattening: references, arrays and groups exploded until none remain.
// Placements of missing symbols cannot be exploded; they stay as they are,
// are passed over by the scans (so the loops always end) and are reported once.
#include <algorithm>
#include <cmath>
#include <string>

#include "database/buffer_alloc.h"
#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "platform/messages.h"

namespace lom {

namespace {

bool IsExplodable(const ObjectRecord* r) {
  const ObjectType t = RecordType(r);
  return !IsMember(r) &&
         (t == ObjectType::Reference || t == ObjectType::Array || t == ObjectType::Group);
}

void ReportMissing(int missing) {
  if (missing == 0) return;
  ShowWarning(std::to_string(missing) +
              (missing == 1 ? " reference or array places a missing symbol and was left as it is."
                            : " references or arrays place missing symbols and were left as they are."));
}

}  // namespace

// Explodes one selected record; false when it places a missing symbol.
bool SymbolDescription::ExplodeOne(ObjectRecord* r) {
  if (PlacesMissingSymbol(r)) return false;
  DeselectAll();
  SelectObject(r);
  UpdateSelection();
  switch (RecordType(r)) {
    case ObjectType::Reference: return ExplodeReference();
    case ObjectType::Array: ExplodeArray(); return true;
    default: Ungroup(); return true;
  }
}

// The records that flattening the selected placements would add.
bool SymbolDescription::SelectionFlattensWithinLimit() const {
  if (!layout_) return true;
  const int64_t cap = FlatCountCap();
  int64_t total = ObjectCount();
  for (const ObjectRecord* r : Objects()) {
    if (!IsSelected(r)) continue;
    total = std::min(cap, total + PlacementFlatCount(*layout_, r, cap));
    if (!WithinFlatLimit(total)) return false;
  }
  return true;
}

void SymbolDescription::FlattenSelection() {
  if (!FirstSelected()) return;
  if (!SelectionFlattensWithinLimit()) return ShowError(FlatLimitMessage());
  RunWithAllocationGuard([&] {
    for (ObjectRecord* r : Objects()) {
      r[0] = IsSelected(r) ? (r[0] | kMarkBit) & ~kSelectedBit : r[0] & ~kMarkBit;
    }
    int missing = 0;
    uint32_t scanFrom = 0;
    for (;;) {
      ObjectRecord* found = nullptr;
      for (ObjectRecord* r = ObjectFrom(scanFrom); r;
           r = NextObject(r)) {
        if (!IsMarked(r) || !IsExplodable(r)) continue;
        if (!PlacesMissingSymbol(r)) {
          found = r;
          break;
        }
        ++missing;  // keeps its mark, so it ends selected
        scanFrom = IndexOf(r) + RecordLength(r);
      }
      if (!found) break;
      // Records before the exploded one do not move, and hold nothing to explode.
      scanFrom = IndexOf(found);
      found[0] &= ~kMarkBit;
      ExplodeOne(found);
      for (ObjectRecord* r = ObjectFrom(scanFrom); r; r = NextObject(r)) {
        if (IsSelected(r)) r[0] = (r[0] | kMarkBit) & ~kSelectedBit;
      }
    }
    for (ObjectRecord* r : Objects()) {
      if (IsMarked(r)) r[0] = (r[0] | kSelectedBit) & ~kMarkBit;
    }
    SelectionMayStartAt(0);
    UpdateSelection();
    RebuildUsedSymbols();
    ReportMissing(missing);
  });
}

void SymbolDescription::FlattenAll() {
  if (layout_ && !WithinFlatLimit(FlatObjectCount(*layout_, *this, FlatCountCap())))
    return ShowError(FlatLimitMessage());
  RunWithAllocationGuard([&] {
    int64_t count = 0;
    for (const ObjectRecord* r : Objects()) count += IsExplodable(r) ? 1 : 0;
    int missing = 0;
    int64_t pass = 0;
    uint32_t scanFrom = 0;
    for (;;) {
      DeselectAll();
      ObjectRecord* found = nullptr;
      for (ObjectRecord* r = ObjectFrom(scanFrom); r;
           r = NextObject(r)) {
        if (!IsExplodable(r)) continue;
        if (!PlacesMissingSymbol(r)) {
          found = r;
          break;
        }
        ++missing;
        scanFrom = IndexOf(r) + RecordLength(r);  // passed over once, never again
      }
      if (!found) break;
      scanFrom = IndexOf(found);
      ++pass;
      if (count > 0) Messages().SetProgress(static_cast<int>(std::lround(pass * 100.0 / count)));
      ExplodeOne(found);
    }
    DeselectAll();
    UpdateSelection();
    RebuildUsedSymbols();
    ReportMissing(missing);
  });
}

}  // namespace lom
