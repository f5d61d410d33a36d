// Polygon operations on a symbol's selection through the boolean engine:
// merge, intersect, exclusive or and subtract of the selected objects,
// inversion inside a rectangle, conversion into plain polygons, and the
// clean-up of polygons after clip and slice.
//
// Every object taking part is first flattened into polygons in the symbol's
// coordinates (references and arrays through their symbols, wires, circles,
// rings and arc wires as outlines, texts as their glyphs); the result comes
// back as polygon records on one result layer. Selections larger than
// kWindowWork are run window by window; result polygons of MaxPolyNodes
// points or more are cut in halves until they fit (BoolSettings()).
//
// The commands read the engine's result before they remove anything: when
// the engine gives nothing (library missing, error) the selection stays.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "database/memory_buffer.h"
#include "database/object_record.h"
#include "database/symbol.h"
#include "database/transform_matrix.h"

namespace lom {

class TBoolEngine;

inline constexpr char kOpMerge = '1', kOpIntersect = '2', kOpXor = '3', kOpSubtract = '4';
// The work measure above which one engine run is split into windows.
inline constexpr int64_t kWindowWork = 32000;
inline constexpr char kBooleanMemoryError[] = "Memory allocation error during boolean operation";

// What a command did, for callers that report it (the test driver).
struct BooleanRunInfo {
  int windows = 0;     // engine runs of the windowed path (0: one plain run)
  int polygons = 0;    // result polygons inserted
  bool failed = false; // the engine gave no result; nothing was changed
};

// Records by their identity for "identical copies count once": kind, length
// and words, without layer and flags, read from the records in place (they
// must stay where they are while a set of them is used).
struct RecordIdentityHash {
  size_t operator()(const ObjectRecord* r) const noexcept;
};
struct RecordIdentityEqual {
  bool operator()(const ObjectRecord* a, const ObjectRecord* b) const noexcept;
};
using RecordIdentitySet = std::unordered_set<const ObjectRecord*, RecordIdentityHash, RecordIdentityEqual>;

// What the cuts of an inserted result depended on, for a caller that inserts
// the same result moved (the glyphs of texts). A level cut (across y) of a
// polygon the engine clips is made at the rounded middle of its box, and the
// engine's clip along a level line works on differences of coordinates only:
// moved by (dx, dy), such a cut is the same cut moved when the sum of the box's
// y edges is even or keeps its sign. Any other cut depends on where it lies.
struct SplitTrace {
  bool onlyLevelCuts = true;
  std::vector<int64_t> levelSums;  // ymin + ymax of the box of each level cut
};

// One operation on a symbol: the flattening of objects into the engine, the
// result layer and the insertion of the result.
class BooleanOps {
 public:
  BooleanOps(SymbolDescription& symbol, TBoolEngine& engine);

  // One object, transformed by m, into group 0 or 1.
  void AddObjectToBoolean(const ObjectRecord* r, const TransformMatrix& m, int group);
  // The current object to group 0 (every other selected object to group 1),
  // or everything to `allGroup` when it is 0 or 1. Identical copies count once.
  // Only objects whose box meets the window when one is given.
  void AddSelectionToBoolean(int allGroup = -1, const BoundingBox* window = nullptr);
  // The work of the selection inside a window (words of the records taking part).
  int64_t SelectionWork(const BoundingBox& window);

  // The windowed run narrows the selection window by window: the entries
  // (positions in the collected selection) whose box meets a window, taken
  // from a parent window's (null: the whole selection); their work; and the
  // selection's objects among them into the engine, as AddSelectionToBoolean
  // adds them for that window.
  using EntryList = std::vector<uint32_t>;
  EntryList EntriesMeeting(const BoundingBox& window, const EntryList* among);
  int64_t EntriesWork(const EntryList& entries);
  void AddEntriesToBoolean(const EntryList& entries);

  // Reads the engine's result and inserts it; the memory message and 0 when
  // there is none.
  int ReadBooleanResult(bool asMembers);
  // Inserts a result list (count, points..., 0). With asMembers the polygons
  // become member records and stay unselected (glyphs of a text), otherwise
  // they are selected. Ends the engine's run. Returns the polygons inserted.
  int InsertResultPolygons(const int32_t* list, bool asMembers, TProgressData* progress);

  // The cuts of the following inserts are noted in `trace` (null: not noted).
  void TraceSplits(SplitTrace* trace) { trace_ = trace; }

  void SetResultLayer(int layer) { resultLayer_ = layer; }
  int ResultLayer() const { return resultLayer_; }
  // The layer the results go to: the result layer, or the first layer the
  // layout has when it lacks that one.
  int FixResultLayer() const;
  TBoolEngine& Engine() { return engine_; }

 private:
  struct Entry {
    uint32_t index;  // word index of the record
    int group;
    BoundingBox box;
  };
  void CollectSelection(int allGroup);
  void CollectRecord(uint32_t index, int group, RecordIdentitySet& seen, bool dedupe);
  void AddOwnerMembers(const ObjectRecord* owner, const TransformMatrix& m, int group);
  void AddWire(const ObjectRecord* r, const TransformMatrix& m, int group);
  void AddReference(int32_t number, const TransformMatrix& m, int group, int depth);
  void AddArray(const ObjectRecord* r, const TransformMatrix& m, int group, int depth);
  void AddObject(const ObjectRecord* r, const TransformMatrix& m, int group, int depth);
  void AddPoints(std::vector<int32_t> pts, const TransformMatrix& m, int group);
  const std::vector<bool>& LaterCopies(const SymbolDescription& s);
  int SplitAndInsert(const std::vector<int32_t>& poly, bool asMembers, int depth);
  int InsertList(const int32_t* list, bool asMembers, TProgressData* progress, int depth);

  SymbolDescription& symbol_;
  TBoolEngine& engine_;
  int resultLayer_ = 0;
  SplitTrace* trace_ = nullptr;
  bool collected_ = false;
  std::vector<Entry> entries_;
  std::unordered_map<const SymbolDescription*, std::vector<bool>> laterCopies_;
};

// The commands. The caller pushes the undo step marker first.
BooleanRunInfo BooleanSelection(SymbolDescription& s, TBoolEngine& e, char op);
// The rectangle exclusive-or the selection; the command passes the selection
// box grown by the border.
BooleanRunInfo InvertSelection(SymbolDescription& s, TBoolEngine& e, int32_t x1, int32_t y1,
                               int32_t x2, int32_t y2);
// Every selected object becomes the polygons of its outline, on its own layer.
void ConvertSelectionToPolygons(SymbolDescription& s, TBoolEngine& e);
// Every selected polygon becomes the union of itself (after clip and slice).
void NormalisePolygons(SymbolDescription& s, TBoolEngine& e);
// A wire of non-zero width becomes its outline polygon (the first piece).
ObjectRecord* WireToPolygon(SymbolDescription& s, TBoolEngine& e, ObjectRecord* wire);
// Installs the wire outline of this engine for SymbolDescription::ConvertToPolygon.
void InstallWireOutliner(TBoolEngine& e);

}  // namespace lom
