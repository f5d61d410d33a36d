// The bounding boxes of a symbol and of each record by its kind, and the
// boxes stored in references, arrays, polygons and wires (symbol_bounds.cpp,
// object_bounds.cpp). Part of SymbolDescription (symbol.h).
#pragma once

#include <cstdint>

#include "database/bounding_box.h"
#include "database/object_record.h"
#include "database/symbol_records.h"

namespace lom {

class SymbolBounds : public SymbolRecords {
 public:
  using SymbolRecords::SymbolRecords;

  const BoundingBox& Bounds() const { return box_; }
  void SetBounds(const BoundingBox& box) { box_ = box; }
  bool BoundsValid() const { return boxValid_; }
  void InvalidateBounds() { boxValid_ = false; }
  // Brings the box up to date when it is not valid; an empty symbol gets 0,0-100,100 and stays invalid.
  void UpdateBounds();
  // Recomputes the box now; when it changed, every symbol that uses this one follows.
  void RecomputeBounds();
  // Measures the box again from the records and the boxes they place; true when it changed.
  bool RemeasureBox();
  // The box of a record by its kind; false (box untouched) for unknown kinds,
  // arrays of a missing symbol and arrays with magnification 0.
  bool ObjectBounds(const ObjectRecord* r, BoundingBox& box) const;
  // As ObjectBounds, but references and arrays first bring their symbol's box
  // up to date and rewrite their stored words 1-4.
  bool ObjectBoundsRefreshed(ObjectRecord* r, BoundingBox& box);
  // Called on the referenced symbol: words 1-4 of the reference := this symbol's
  // box taken through the reference's matrix.
  void UpdateReferenceBounds(ObjectRecord* reference) const;
  // The array rule; writes the result to the array's words 1-4 as well.
  bool ArrayBounds(ObjectRecord* array, BoundingBox& box) const;
  bool ArcWireBounds(const ObjectRecord* arc, BoundingBox& box) const;

  // Widens the symbol's box by an inserted object's box (sets it for the first object).
  void ExtendBounds(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax);

 protected:
  void UnionOfObjects(BoxBuilder& b);
  void MeasurePlacedFirst();
  void MeasureOwn();

  BoundingBox box_;
  bool boxValid_ = false;
  bool boundsBusy_ = false;  // guards the bounds walk against re-entry
};

// Words 1-4 of a polygon or wire := the box of its points (after points moved).
void UpdatePolygonBounds(ObjectRecord* polygon);
void UpdateWireBounds(ObjectRecord* wire);
// The array rule for an array record whose symbol has the given box; false
// for magnification 0 or an array without columns or rows.
bool ArrayBoundsOf(const ObjectRecord* array, const BoundingBox& symbolBox, BoundingBox& box);

}  // namespace lom
