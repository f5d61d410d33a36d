// A symbol (cell) of a layout: a named, numbered container of object records
// that other symbols place through reference and array records.
//
// SymbolDescription is built in parts, each in its own header and each on
// top of the one before:
//   symbol_records.h    identity, the object buffer with its undo list, used
//                       symbols, raw record edits for undo
//   symbol_bounds.h     the boxes of the symbol and of every record
//   symbol_inserts.h    new records of every kind
//   symbol_hit_test.h   the searches by point and rectangle
//   symbol_selection.h  the selection, its summary, handles, status, picking
//   symbol_edits.h      deleting, copying (also from other symbols), moving,
//                       rotating, scaling, converting, duplicates
//   symbol_outlines.h   clip and slice, grow and shrink, rounding, wires
// This header adds the hierarchy edits, copying between layouts and the view
// state kept with a symbol.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "database/object_record.h"
#include "database/symbol_outlines.h"

namespace lom {

// Refusal of a copy, insertion or transfer that would place a symbol inside itself.
inline constexpr const char* kParentIntoChildMessage =
    "Cannot insert a parent symbol into one of it's child symbols!";

// The line of the measure mode, turned into a record by InsertMeasureLine.
struct MeasureLine {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool valid = false;
};

// One saved view rectangle of a symbol's zoom history (newest first).
struct ZoomLevel {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class SymbolDescription : public SymbolOutlines {
 public:
  // An empty symbol of the layout: no name, number -1, no buffer, its own undo
  // list with recording off. The layout gives number and name (Layout::NewSymbol).
  explicit SymbolDescription(Layout* owner);
  SymbolDescription(const SymbolDescription&) = delete;
  SymbolDescription& operator=(const SymbolDescription&) = delete;

  // Frees the objects and the used-symbol list and clears the undo list,
  // selection and measuring line; keeps name, number, growth step and guides.
  void Clear();

  // Refuses (false, nothing changes) a name with '(' or ')' or longer than 64
  // characters; otherwise sets it, keeps the layout's name index up to date
  // and marks the layout modified.
  bool SetName(std::string_view name);

  // The line of the measure mode as a measurement record.
  ObjectRecord* InsertMeasureLine();

  // ---- copying symbols between layouts --------------------------------------
  // True when both hold equal records in the same order (selected and member
  // bits aside). Placements in different layouts are equal when they place
  // symbols of the same name.
  bool SameDefinition(const SymbolDescription& other) const;
  // Makes this symbol's contents equal to the source's (of this or another
  // layout), first bringing every symbol the source uses into this layout by
  // name. A replaced definition cannot be undone. False (with a message) when
  // a symbol could not be made or copied.
  bool CopyDefinitionFrom(const SymbolDescription& source);
  // Adds to names this symbol and the symbols it uses whose definitions in the
  // target layout differ; true ("refused", with a message) when one of them
  // is the symbol parentNumber of that layout or one of its ancestors.
  bool CollectOverwrites(const Layout& target, int32_t parentNumber,
                         std::vector<std::string>& names) const;
  // Copies the source's selected objects with their members at unchanged
  // coordinates. From another layout, the definitions the copy would replace
  // are listed in the overwrite dialog first (OverwriteRequest, layout.h).
  enum class CopyResult { Copied, Refused, Cancelled };
  CopyResult CopySelectionFrom(SymbolDescription& source);

  // ---- grouping, exploding, flattening --------------------------------------
  // Groups the selection (at least 2 objects) under a new group header
  // anchored at the first selected object's reference point; the group.
  ObjectRecord* GroupSelection();
  // Each acts on the first selected object when it has the right kind (a
  // group; a script object; a reference that is the only selected object; an
  // array) and does nothing otherwise. The pieces become the selection.
  void Ungroup();
  void ReleaseScriptMembers();
  // False (nothing changed) when the reference's symbol is missing.
  bool ExplodeReference();
  void ExplodeArray();
  // Explodes the selected references, arrays and groups and whatever they
  // produce until none remain; placements of missing symbols are left as
  // they are and reported once. The results stay selected. A flattening or
  // an array expansion that would make more objects than the limit of the
  // settings is refused (nothing changes); an allocation failure ends it with
  // "Memory allocation error".
  void FlattenSelection();
  // The same for every object of the symbol.
  void FlattenAll();
  // A copy of this symbol's definition under a name asked from the user (input
  // boxes); null when cancelled or the name has parentheses.
  SymbolDescription* CloneDefinition();

  // ---- view state kept with the symbol --------------------------------------
  std::vector<int32_t> verticalGuides;    // x positions of vertical guide lines
  std::vector<int32_t> horizontalGuides;  // y positions of horizontal guide lines
  // Copy the guide lines from the rulers of the layout's view, or hand them
  // to it; nothing when the layout has no view.
  void GuidesFromRulers();
  void GuidesToRulers() const;
  std::vector<ZoomLevel> zoomHistory;     // newest first
  MeasureLine measureLine;
  bool placedInTree = false;

 protected:
  bool CollectOverwritesVisit(const Layout& target, int32_t parentNumber,
                              std::vector<std::string>& names,
                              std::unordered_set<const SymbolDescription*>& seen) const;
  bool ReplaceDefinition(const SymbolDescription& source);
  CopyResult CheckImports(SymbolDescription& source, const std::vector<uint32_t>& picked);
  bool ExplodeOne(ObjectRecord* r);
  bool SelectionFlattensWithinLimit() const;
  bool PlacesMissingSymbol(const ObjectRecord* r) const;
  void ReleaseMembers(ObjectRecord* owner, int32_t objects, bool textsOnly);
};

inline SymbolDescription& SymbolRecords::Whole() { return static_cast<SymbolDescription&>(*this); }

}  // namespace lom
