// Flattening references and arrays for the writers.
#include "database/hierarchy_walk.h"

#include <algorithm>
#include <cmath>

#include "database/layout.h"
#include "database/units.h"
#include "platform/angles.h"

namespace lom {
namespace {

// Relies on the order of ObjectType: the kinds from Rectangle to ArcWire must stay adjacent.
bool IsPrimitive(ObjectType t) { return t >= ObjectType::Rectangle && t <= ObjectType::ArcWire; }

}  // namespace

HierarchyWalk::HierarchyWalk(const Layout& layout, int layer, ObjectRoutine routine)
    : layout_(layout), layer_(layer), routine_(std::move(routine)) {}

// Count and depth are both checked before the walk starts, so a layout refused here never reaches
// the routine and no partial output arises.
bool HierarchyWalk::Run() {
  const SymbolDescription* main = layout_.MainSymbol();
  if (!main) return false;
  tooMany_ = !WithinFlatLimit(FlatObjectCount(layout_, *main, FlatCountCap()));
  if (tooMany_) return false;
  tooDeep_ = HierarchyDepth(layout_, *main, kMaxDepth) >= kMaxDepth;
  if (tooDeep_) return false;
  WalkSymbol(*main, TransformMatrix::Identity());
  return true;
}

// Meaningful only after Run has returned false; with neither flag set, the reason was the missing
// main symbol.
std::string HierarchyWalk::RefusalMessage() const {
  if (tooMany_) return FlatLimitMessage();
  return tooDeep_ ? DepthLimitMessage() : "The layout has no main symbol.";
}

// The matrix m takes this symbol's coordinates to those of the main symbol.
void HierarchyWalk::WalkSymbol(const SymbolDescription& symbol, const TransformMatrix& m) {
  if (static_cast<int>(path_.size()) >= kMaxDepth) {
    tooDeep_ = true;
    return;
  }
  // The path holds just the symbols now open. If A places B and B places A, the second A is
  // skipped; B placed twice in A is walked twice, because it is popped in between.
  if (std::find(path_.begin(), path_.end(), &symbol) != path_.end()) {
    skipped_ = true;
    return;
  }
  path_.push_back(&symbol);
  for (const ObjectRecord* r : symbol.Objects()) WriteObject(r, m);
  path_.pop_back();
}

void HierarchyWalk::WriteObject(const ObjectRecord* record, const TransformMatrix& m) {
  const ObjectType t = RecordType(record);
  // Placements are followed before the layer filter, which applies to the records found inside
  // them. Group members come by as records of their own, so groups need no descent.
  if (t == ObjectType::Reference) return WalkReference(record, m);
  if (t == ObjectType::Array) return WalkArray(record, m);
  if (layer_ != kAllLayers && RecordLayer(record) != layer_) return;
  if (primitivesOnly_ && !IsPrimitive(t)) return;
  if (routine_) routine_(record, m);
}

void HierarchyWalk::WalkReference(const ObjectRecord* reference, const TransformMatrix& m) {
  const SymbolDescription* symbol = layout_.FindSymbolByNumber(Int(reference, kRefSymbol));
  // The reference's own matrix acts first, then m. A missing symbol is passed over without a flag.
  if (symbol) WalkSymbol(*symbol, m.After(ReadMatrix(reference, kRefMatrix)));
}

void HierarchyWalk::WalkArray(const ObjectRecord* array, const TransformMatrix& m) {
  const int32_t columns = Int(array, kArrayColumns), rows = Int(array, kArrayRows);
  // Also keeps zero counts away from the divisions in ArrayElementMatrix.
  if (ReadDouble(array, kArrayMagnification) == 0 || columns <= 0 || rows <= 0) return;
  const SymbolDescription* symbol = layout_.FindSymbolByNumber(Int(array, kArraySymbol));
  if (!symbol) return;
  for (int32_t i = 0; i < columns; ++i)
    for (int32_t j = 0; j < rows; ++j)
      WalkSymbol(*symbol, m.After(ArrayElementMatrix(array, i, j)));
}

// Column and row count from 0, and the array must have nonzero counts. With origin 5, column end
// 105 and 4 columns the step is 25, so column 3 lies at x 80.
TransformMatrix ArrayElementMatrix(const ObjectRecord* array, int32_t column, int32_t row) {
  const double columns = Int(array, kArrayColumns), rows = Int(array, kArrayRows);
  const double ox = Int(array, kArrayOriginX), oy = Int(array, kArrayOriginY);
  const double dcx = (Int(array, kArrayColumnEndX) - ox) / columns;
  const double dcy = (Int(array, kArrayColumnEndY) - oy) / columns;
  const double drx = (Int(array, kArrayRowEndX) - ox) / rows;
  const double dry = (Int(array, kArrayRowEndY) - oy) / rows;
  const double magnification = ReadDouble(array, kArrayMagnification);
  // The sign stays on the y axis alone, so a negative magnification mirrors the element before it
  // is rotated.
  const double sx = std::fabs(magnification), sy = magnification;
  const double theta = DegreesToRadians(ReadDouble(array, kArrayRotation));
  TransformMatrix e{sx * std::cos(theta),
                    sx * std::sin(theta),
                    -sy * std::sin(theta),
                    sy * std::cos(theta),
                    0,
                    0};
  // The offset is made whole before the origin is added, by the same formula as
  // ArrayElementInside, so hit tests and the walk agree on each position.
  e.tx = ox + dtoi(column * dcx + row * drx);
  e.ty = oy + dtoi(column * dcy + row * dry);
  return e;
}

}  // namespace lom
