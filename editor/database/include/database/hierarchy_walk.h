// The hierarchy walk that every writer of a flat list of shapes shares: it
// starts at the main symbol with the identity matrix, hands each object record
// with the matrix that maps its symbol's coordinates to those of the main
// symbol to the writer's per-object routine, and descends into every reference
// and array, whatever layer the reference or array record itself sits on.
//
//   HierarchyWalk walk(layout, layer, [&](const ObjectRecord* r, const TransformMatrix& m) {
//     switch (RecordType(r)) { ... apply m to every point derived from r ... }
//   });
//   walk.Run();
//
// Members of texts, groups and script objects are ordinary records of the
// buffer and are met like any other record; an owner record writes nothing.
#pragma once

#include <functional>
#include <vector>

#include "database/object_record.h"
#include "database/transform_matrix.h"

namespace lom {

class Layout;
class SymbolDescription;

class HierarchyWalk {
 public:
  static constexpr int kAllLayers = -1;
  // Deeper placements than this are not followed (a guard for hostile files).
  static constexpr int kMaxDepth = 1000;

  using ObjectRoutine = std::function<void(const ObjectRecord* record, const TransformMatrix& m)>;

  // layer: the exported layer 0..255, or kAllLayers. By default the routine
  // receives the primitives (kinds 1 to 7) of that layer only.
  HierarchyWalk(const Layout& layout, int layer, ObjectRoutine routine);

  // With false the routine receives every record of the layer that is not a
  // reference or array (texts, measurements, nodes, groups, scripts too).
  void SetPrimitivesOnly(bool on) { primitivesOnly_ = on; }

  // Walks the main symbol with the identity matrix; false without one.
  bool Run();
  // One record with the matrix of the symbol that holds it.
  void WriteObject(const ObjectRecord* record, const TransformMatrix& m);
  // Descends into the referenced symbol (nothing when it does not exist).
  void WalkReference(const ObjectRecord* reference, const TransformMatrix& m);
  // Descends into every element, columns in the outer loop and rows in the
  // inner one; nothing for a magnification of 0 or no columns or rows.
  void WalkArray(const ObjectRecord* array, const TransformMatrix& m);
  // Every record of a symbol in buffer order.
  void WalkSymbol(const SymbolDescription& symbol, const TransformMatrix& m);

  // True when a placement was left out because its symbol was already being
  // walked (a cycle) or lay deeper than kMaxDepth.
  bool SkippedPlacements() const { return skipped_; }

 private:
  const Layout& layout_;
  int layer_;
  ObjectRoutine routine_;
  bool primitivesOnly_ = true;
  bool skipped_ = false;
  std::vector<const SymbolDescription*> path_;
};

// The placement of array element (column, row): the magnitude of the
// magnification scales, a negative one mirrors y, then the rotation; the
// translation is the origin plus the rounded offset of column and row.
TransformMatrix ArrayElementMatrix(const ObjectRecord* array, int32_t column, int32_t row);

}  // namespace lom
