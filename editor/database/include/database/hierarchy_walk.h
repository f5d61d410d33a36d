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

#include <cstdint>
#include <functional>
#include <string>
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

  // Walks the main symbol with the identity matrix; false without one, and
  // without walking when it would hand over more objects than the limit of
  // the settings (TooManyObjects tells, FlatLimitMessage says why) or nests
  // deeper than kMaxDepth levels (TooDeep, DepthLimitMessage).
  bool Run();
  bool TooManyObjects() const { return tooMany_; }
  // Also true after a walk started below the main symbol (WalkSymbol, WriteObject) met
  // placements deeper than kMaxDepth and left them out.
  bool TooDeep() const { return tooDeep_; }
  // Why Run gave false: the limit's message, or "The layout has no main symbol."
  std::string RefusalMessage() const;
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
  // walked (a cycle).
  bool SkippedPlacements() const { return skipped_; }

 private:
  const Layout& layout_;
  int layer_;
  ObjectRoutine routine_;
  bool primitivesOnly_ = true;
  bool skipped_ = false;
  bool tooMany_ = false;
  bool tooDeep_ = false;
  std::vector<const SymbolDescription*> path_;
};

// The number of records a full flattening of the symbol holds: its records
// that are not references or arrays, each reference adding the count of its
// symbol and each array columns x rows times it. Shared symbols are counted
// once, a symbol in a cycle adds nothing, missing symbols add nothing; the sum
// stops growing at `cap`, so hostile hierarchies never overflow it.
int64_t FlatObjectCount(const Layout& layout, const SymbolDescription& symbol, int64_t cap);
// The count of one reference or array record (0 for other records).
int64_t PlacementFlatCount(const Layout& layout, const ObjectRecord* r, int64_t cap);
// The elements of an array record (columns x rows, 0 when it makes none).
int64_t ArrayElementCount(const ObjectRecord* array);
// The levels of placement below the symbol: 0 when it places no symbol,
// else one more than the deepest symbol it places; cycles add nothing and the
// count stops at cap. Walked without recursion, whatever the depth.
int HierarchyDepth(const Layout& layout, const SymbolDescription& symbol, int cap);
// "The layout places symbols within symbols more than 1000 levels deep; ..."
std::string DepthLimitMessage();
// The cap to count with: one more than the limit of the settings.
int64_t FlatCountCap();
// True when `count` is within the limit of the settings.
bool WithinFlatLimit(int64_t count);
// "Too many objects: the operation would make more than <limit> objects ..."
std::string FlatLimitMessage();
// What one file may stand for by repetition, counted over the whole file: the
// references a reader expands arrays and step-and-repeat blocks into, or the
// inserts a writer writes for arrays it cannot keep whole. A few hundred bytes
// could otherwise ask for gigabytes.
bool WithinFileCopyLimit(int64_t count);
// "The file's arrays and repeats make more than <limit> references in all ..."
std::string FileCopyLimitMessage();

// The placement of array element (column, row): the magnitude of the
// magnification scales, a negative one mirrors y, then the rotation; the
// translation is the origin plus the rounded offset of column and row.
TransformMatrix ArrayElementMatrix(const ObjectRecord* array, int32_t column, int32_t row);

}  // namespace lom
