// New records of every kind (symbol_insert.cpp). Part of SymbolDescription
// (symbol.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "database/logfont.h"
#include "database/object_record.h"
#include "database/symbol_bounds.h"
#include "database/transform_matrix.h"

namespace lom {

class SymbolInserts : public SymbolBounds {
 public:
  using SymbolBounds::SymbolBounds;

  // How a new reference or array is kept from making a symbol contain itself:
  // a walk of everything below the placed symbol, or only the test that it is
  // not this symbol, for a caller that knows no symbol places this one (a
  // reader filling a symbol it made and nothing has placed yet).
  enum class ParentCheck { Walk, SelfOnly };

  // Each returns the new record or null when nothing was inserted, and records
  // an insert entry in the undo list. Records that would not fit the 16-bit
  // length field, polygons below 3 points, wires below 2, arrays without a
  // column or row, and references or arrays that would make a symbol contain
  // itself are refused with a message.
  ObjectRecord* InsertRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t layer);
  // The same for a box already in order (min <= max) and inside the coordinate
  // range, as a reader that has limited its coordinates gives it.
  ObjectRecord* InsertRectangle(const BoundingBox& box, uint8_t layer);
  ObjectRecord* InsertBox(int32_t cx, int32_t cy, int32_t length, int32_t width,
                          double angleDegrees, uint8_t layer);
  ObjectRecord* InsertPolygon(const int32_t* points, int count, uint8_t layer);
  ObjectRecord* InsertWire(const int32_t* points, int count, int32_t width, int endStyle,
                           uint8_t layer);
  ObjectRecord* InsertCircle(int32_t cx, int32_t cy, int32_t radius, uint8_t layer);
  ObjectRecord* InsertRing(int32_t cx, int32_t cy, int32_t radius, int32_t width, uint8_t layer);
  // Takes the centre first; a start equal to the stop inserts a ring instead.
  ObjectRecord* InsertArcWire(int32_t cx, int32_t cy, int32_t startX, int32_t startY,
                              int32_t stopX, int32_t stopY, uint32_t widthWord, uint8_t layer);
  // memberCount: the glyph polygons the caller inserts right after it as members.
  ObjectRecord* InsertText(int32_t x, int32_t y, int32_t memberCount, std::string_view text,
                           int32_t height, const LOGFONTA& font, uint8_t layer);
  ObjectRecord* InsertMeasurement(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  ObjectRecord* InsertNode(int32_t x, int32_t y, double angleDegrees, uint8_t layer);
  ObjectRecord* InsertGroup(int32_t anchorX, int32_t anchorY, int32_t memberRecords,
                            int32_t directMembers);
  ObjectRecord* InsertReferenceAt(int32_t symbolNumber, int32_t x, int32_t y);
  ObjectRecord* InsertReference(int32_t symbolNumber, const TransformMatrix& m,
                                ParentCheck check = ParentCheck::Walk);
  ObjectRecord* InsertArray(int32_t symbolNumber, int32_t originX, int32_t originY,
                            int32_t columnEndX, int32_t columnEndY, int32_t rowEndX,
                            int32_t rowEndY, int32_t columns, int32_t rows, double magnification,
                            double rotationDegrees, ParentCheck check = ParentCheck::Walk);
  ObjectRecord* InsertScriptObject(ObjectType kind, int32_t x, int32_t y, int32_t memberRecords,
                                   int32_t generatedObjects, int32_t maxObjects,
                                   std::string_view scriptText, int32_t height,
                                   const LOGFONTA& font, uint8_t layer);

  // Member polygons copied from records kept apart (a text's glyphs made once
  // and placed again). `words` holds each as its point count, box and points
  // end to end, every coordinate moved by (dx, dy) on the way in; `grown`
  // holds for each the box by which its first insert widened the symbol's
  // box, which widens it again moved by (gx, gy). The count appended.
  int AppendMemberPolygons(const std::vector<int32_t>& words, const std::vector<BoundingBox>& grown,
                           int32_t dx, int32_t dy, int32_t gx, int32_t gy, uint8_t layer);

 protected:
  ObjectRecord* NewRecord(uint32_t length, uint8_t layer, ObjectType type);
  ObjectRecord* FinishInsert(ObjectRecord* r, const BoundingBox* extend);
  bool RefuseParent(int32_t number, ParentCheck check = ParentCheck::Walk) const;
};

}  // namespace lom
