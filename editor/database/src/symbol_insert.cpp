// The inserts: each prepares its values, appends one record, widens the
// symbol's box and records an insert entry in the undo list.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "platform/messages.h"

namespace lom {
namespace {


// A length or radius made non-negative and limited like a coordinate.
int32_t ClampLength(int32_t v) { return ClampCoordinate(std::llabs(static_cast<int64_t>(v))); }

// Returns true when the count is refused and the message has been shown, so a caller only has to
// return null. Both limits are inclusive: with least 3, a count of 2 is refused and 3 passes; a
// zero or negative count ends in the first branch.
bool RefuseCount(const char* kind, int count, int least, int most) {
  if (count < least) {
    ShowError(std::string("A ") + kind + " needs at least " + std::to_string(least) + " points.");
    return true;
  }
  if (count > most) {
    ShowError(std::string("A ") + kind + " cannot have more than " + std::to_string(most) +
              " points; this one has " + std::to_string(count) + ".");
    return true;
  }
  return false;
}

// Same convention as RefuseCount: true means refused and reported. Callers run it before they
// compute the record length, so the narrowing casts there only see sizes within the limit.
bool RefuseLength(const char* kind, size_t chars, int most) {
  if (chars <= static_cast<size_t>(most)) return false;
  ShowError(std::string("A ") + kind + " cannot be longer than " + std::to_string(most) +
            " characters; this one has " + std::to_string(chars) + ".");
  return true;
}

// "ab", a NUL and "cd" gives "ab". The result is a view into the caller's characters, which must
// outlive it.
std::string_view UpToNul(std::string_view text) {
  size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Copies points clamped into a record and returns their box.
BoundingBox PutClampedPoints(int32_t* out, const int32_t* points, int count) {
  // The box is built from the clamped values, not the input, so it always agrees with the points
  // stored in the record. count is in points, so 2 * count words are read and written.
  BoxBuilder b;
  for (int i = 0; i < 2 * count; i += 2) {
    out[i] = ClampCoordinate(points[i]);
    out[i + 1] = ClampCoordinate(points[i + 1]);
    b.Add(out[i], out[i + 1]);
  }
  return b.Box();
}

void PutBox(ObjectRecord* r, const BoundingBox& b) {
  Int(r, kBoxXmin) = b.xmin;
  Int(r, kBoxYmin) = b.ymin;
  Int(r, kBoxXmax) = b.xmax;
  Int(r, kBoxYmax) = b.ymax;
}

}  // namespace

// Every word after the header is zeroed because the buffer hands out words with leftover content;
// fields an insert does not set, and spare bytes behind a text, therefore read as zero. A length
// of 0 never reaches the memset, since AllocObjectWords returns null for it.
ObjectRecord* SymbolInserts::NewRecord(uint32_t length, uint8_t layer, ObjectType type) {
  ObjectRecord* r = AllocObjectWords(length);
  if (!r) return nullptr;
  std::memset(r + 1, 0, (length - 1) * sizeof(ObjectRecord));
  r[0] = MakeHeader(length, layer, type);
  return r;
}

// Here beside its most frequent caller, which it is inlined into.
void SymbolBounds::ExtendBounds(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
  // AllocObjectWords has already counted the new record, so a count of 1 means it is the only one
  // and its box replaces whatever box_ held before. From the second record on the box can only
  // grow.
  const BoundingBox b{xmin, ymin, xmax, ymax};
  if (objectCount_ == 1)
    box_ = b;
  else
    box_.Extend(b);
}

// The common last step, run once the record's words are written. A null box leaves the symbol's
// box as it is, which is how texts, nodes, groups and measurements are inserted. The undo entry
// takes the word index rather than the pointer, because a later append may move the buffer.
ObjectRecord* SymbolInserts::FinishInsert(ObjectRecord* r, const BoundingBox* extend) {
  if (extend) ExtendBounds(extend->xmin, extend->ymin, extend->xmax, extend->ymax);
  undo_->AddInsert(IndexOf(r));
  return r;
}

// True means refused and reported. SelfOnly compares just the number: in symbol 5 it refuses 5 and
// lets 7 pass without asking whether 7 contains 5. Any other check asks WouldBeParent.
bool SymbolInserts::RefuseParent(int32_t number, ParentCheck check) const {
  if (check == ParentCheck::SelfOnly ? number != number_ : !WouldBeParent(number)) return false;
  ShowError(kParentIntoChildMessage);
  return true;
}

// The used-symbol list feeds the walks that look for cycles and bring definitions into another
// layout, so every placement inserted has to be added. Callers do this after the record is
// allocated, so a failed allocation leaves the list and the count untouched.
void SymbolRecords::NoteReference(int32_t number) {
  AddUsedSymbol(number);
  ++referenceCount_;
}

// Takes any two opposite corners: (10, 20) and (0, 5) become the box 0, 5, 10, 20.
ObjectRecord* SymbolInserts::InsertRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                             uint8_t layer) {
  x1 = ClampCoordinate(x1), y1 = ClampCoordinate(y1);
  x2 = ClampCoordinate(x2), y2 = ClampCoordinate(y2);
  return InsertRectangle({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}, layer);
}

// Stores the box exactly as given, so the caller must pass ordered and already limited values; the
// overload with corners does both first.
ObjectRecord* SymbolInserts::InsertRectangle(const BoundingBox& b, uint8_t layer) {
  ObjectRecord* r = AllocObjectWords(kRectangleWords);  // every word written below
  if (!r) return nullptr;
  r[0] = MakeHeader(kRectangleWords, layer, ObjectType::Rectangle);
  PutBox(r, b);
  return FinishInsert(r, &b);
}

// Centre, length, width and angle are stored, not corners; the box for the symbol is derived from
// them.
ObjectRecord* SymbolInserts::InsertBox(int32_t cx, int32_t cy, int32_t length, int32_t width,
                                       double angleDegrees, uint8_t layer) {
  ObjectRecord* r = NewRecord(kBoxWords, layer, ObjectType::Box);
  if (!r) return nullptr;
  Int(r, kBoxCx) = ClampCoordinate(cx);
  Int(r, kBoxCy) = ClampCoordinate(cy);
  Int(r, kBoxLength) = ClampCoordinate(length);
  Int(r, kBoxWidth) = ClampCoordinate(width);
  // Kept in thousandths of a degree: 45.5 is stored as 45500.
  Int(r, kBoxAngle) = dtoi(angleDegrees * 1000);
  BoundingBox b;
  // Reads the fields back from the record, so it must follow all the writes above.
  ObjectBounds(r, b);
  return FinishInsert(r, &b);
}

// points holds count pairs of x and y. It must not point into this symbol's own buffer, because
// NewRecord may move that block before the points are read.
ObjectRecord* SymbolInserts::InsertPolygon(const int32_t* points, int count, uint8_t layer) {
  if (RefuseCount("polygon", count, 3, kMaxPolygonPoints)) return nullptr;
  ObjectRecord* r =
      NewRecord(static_cast<uint32_t>(PolygonRecordWords(count)), layer, ObjectType::Polygon);
  if (!r) return nullptr;
  const BoundingBox b = PutClampedPoints(PolygonPoints(r), points, count);
  PutBox(r, b);
  return FinishInsert(r, &b);
}

// Appends polygons as members, so their owner must already be the record in front of them. words
// holds for each polygon its point count, box and points; grown holds one box for each, in the
// same order. The return value counts the polygons really appended, which is lower than
// grown.size() when an allocation failed.
int SymbolInserts::AppendMemberPolygons(const std::vector<int32_t>& words, const std::vector<BoundingBox>& grown,
                                        int32_t dx, int32_t dy, int32_t gx, int32_t gy, uint8_t layer) {
  int count = 0;
  size_t at = 0;
  for (const BoundingBox& g : grown) {
    const int32_t n = words[at];
    const auto length = static_cast<uint32_t>(PolygonRecordWords(n));
    // A polygon that gets no memory is skipped, but the read position still advances below, so the
    // next one stays in step with its box.
    if (ObjectRecord* r = AllocObjectWords(length)) {
      r[0] = MakeHeader(length, layer, ObjectType::Polygon) | kMemberBit;
      const int32_t* from = words.data() + at + 1;
      int32_t* to = &Int(r, kBoxXmin);
      // Box and points are both x, y pairs, so one loop shifts them together. A triangle has 11
      // words: the header and 10 more, moved as two box corners and three points. The sums are not
      // clamped and must fit 32 bits.
      for (uint32_t k = 0; k + 1 < length; k += 2) to[k] = from[k] + dx, to[k + 1] = from[k + 1] + dy;
      // The symbol's box is widened by the grown box with its own offset, not by the box stored in
      // the record.
      const BoundingBox b{g.xmin + gx, g.ymin + gy, g.xmax + gx, g.ymax + gy};
      FinishInsert(r, &b);
      ++count;
    }
    at += length;  // the count, box and points: as many words as the record
  }
  return count;
}

// As with polygons, points must lie outside this symbol's buffer.
ObjectRecord* SymbolInserts::InsertWire(const int32_t* points, int count, int32_t width,
                                        int endStyle, uint8_t layer) {
  if (RefuseCount("wire", count, 2, kMaxWirePoints)) return nullptr;
  ObjectRecord* r =
      NewRecord(static_cast<uint32_t>(WireRecordWords(count)), layer, ObjectType::Wire);
  if (!r) return nullptr;
  // Width and end style share this one word; WidthOf takes the width out again.
  r[kWireWidth] = MakeWireWidthWord(width, endStyle);
  const BoundingBox b = PutClampedPoints(WirePoints(r), points, count);
  PutBox(r, b);
  return FinishInsert(r, &b);
}

ObjectRecord* SymbolInserts::InsertCircle(int32_t cx, int32_t cy, int32_t radius,
                                          uint8_t layer) {
  ObjectRecord* r = NewRecord(kCircleWords, layer, ObjectType::Circle);
  if (!r) return nullptr;
  Int(r, kCircleCx) = ClampCoordinate(cx);
  Int(r, kCircleCy) = ClampCoordinate(cy);
  // A negative radius is stored as its absolute value, so -50 becomes 50.
  Int(r, kCircleRadius) = ClampLength(radius);
  BoundingBox b;
  ObjectBounds(r, b);
  return FinishInsert(r, &b);
}

ObjectRecord* SymbolInserts::InsertRing(int32_t cx, int32_t cy, int32_t radius, int32_t width,
                                        uint8_t layer) {
  ObjectRecord* r = NewRecord(kRingWords, layer, ObjectType::Ring);
  if (!r) return nullptr;
  Int(r, kRingCx) = ClampCoordinate(cx);
  Int(r, kRingCy) = ClampCoordinate(cy);
  Int(r, kRingRadius) = ClampLength(radius);
  Int(r, kRingWidth) = ClampLength(width);
  BoundingBox b;
  ObjectBounds(r, b);
  return FinishInsert(r, &b);
}

ObjectRecord* SymbolInserts::InsertArcWire(int32_t cx, int32_t cy, int32_t startX,
                                           int32_t startY, int32_t stopX, int32_t stopY,
                                           uint32_t widthWord, uint8_t layer) {
  // Equal start and stop points mean a full circle, which is stored as a ring. Its radius is the
  // distance from the centre to that point: centre (0, 0) and point (3, 4) give 5. Only the width
  // is passed on, as InsertRing takes no end style.
  if (startX == stopX && startY == stopY) {
    const double r = std::hypot(static_cast<double>(stopX) - cx, static_cast<double>(stopY) - cy);
    return InsertRing(cx, cy, dtoi(r), WidthOf(widthWord), layer);
  }
  ObjectRecord* r = NewRecord(kArcWireWords, layer, ObjectType::ArcWire);
  if (!r) return nullptr;
  Int(r, kArcStartX) = startX, Int(r, kArcStartY) = startY;
  Int(r, kArcCentreX) = cx, Int(r, kArcCentreY) = cy;
  Int(r, kArcStopX) = stopX, Int(r, kArcStopY) = stopY;
  // Already packed by the caller, unlike in InsertWire, which packs width and style itself.
  r[kArcWidth] = widthWord;
  BoundingBox b;
  ArcWireBounds(r, b);
  return FinishInsert(r, &b);
}

ObjectRecord* SymbolInserts::InsertText(int32_t x, int32_t y, int32_t memberCount,
                                        std::string_view text, int32_t height,
                                        const LOGFONTA& font, uint8_t layer) {
  // Cut before the length check, so that the limit, the record size and the stored length all
  // refer to the characters kept.
  text = UpToNul(text);
  if (RefuseLength("text", text.size(), kMaxTextChars)) return nullptr;
  const auto length = static_cast<uint32_t>(TextRecordWords(static_cast<int64_t>(text.size())));
  ObjectRecord* r = NewRecord(length, layer, ObjectType::Text);
  if (!r) return nullptr;
  Int(r, kTextX) = x, Int(r, kTextY) = y;
  // Stored as given; nothing here appends members, so the caller must add them directly behind
  // this record.
  Int(r, kTextMembers) = memberCount;
  Int(r, kTextHeight) = height;
  WriteMatrix(r, kTextMatrix, TransformMatrix::Translation(x, y));
  WriteFont(r, kTextFont, font);
  Int(r, kTextLength) = static_cast<int32_t>(text.size());
  // kTextLength tells where the characters end; bytes left over in the last word are zero from
  // NewRecord.
  std::memcpy(r + kTextChars, text.data(), text.size());
  return FinishInsert(r, nullptr);
}

ObjectRecord* SymbolInserts::InsertMeasurement(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  ObjectRecord* r = NewRecord(kMeasurementWords, 0, ObjectType::Measurement);
  if (!r) return nullptr;
  Int(r, kMeasureX1) = x1, Int(r, kMeasureY1) = y1;
  Int(r, kMeasureX2) = x2, Int(r, kMeasureY2) = y2;
  return FinishInsert(r, nullptr);
}

// Null means either that there is no line to insert, being invalid or of zero length, or that
// memory ran out.
ObjectRecord* SymbolDescription::InsertMeasureLine() {
  const MeasureLine& m = measureLine;
  if (!m.valid || (m.x1 == m.x2 && m.y1 == m.y2)) return nullptr;
  return InsertMeasurement(m.x1, m.y1, m.x2, m.y2);
}

ObjectRecord* SymbolInserts::InsertNode(int32_t x, int32_t y, double angleDegrees,
                                        uint8_t layer) {
  ObjectRecord* r = NewRecord(kNodeWords, layer, ObjectType::Node);
  if (!r) return nullptr;
  Int(r, kNodeX) = x, Int(r, kNodeY) = y;
  // Thousandths of a degree, as for boxes.
  Int(r, kNodeAngle) = dtoi(angleDegrees * 1000);
  return FinishInsert(r, nullptr);
}

// Writes only the group's own record. Members are found by walking on from its end, so they must
// be appended next and carry the member bit.
ObjectRecord* SymbolInserts::InsertGroup(int32_t anchorX, int32_t anchorY,
                                         int32_t memberRecords, int32_t directMembers) {
  ObjectRecord* r = NewRecord(kGroupWords, 0, ObjectType::Group);
  if (!r) return nullptr;
  Int(r, kGroupX) = anchorX, Int(r, kGroupY) = anchorY;
  Int(r, kGroupMembers) = memberRecords;
  Int(r, kGroupObjects) = directMembers;
  return FinishInsert(r, nullptr);
}

// A number the layout does not know is still inserted, with a default box that does not widen the
// symbol's.
ObjectRecord* SymbolInserts::InsertReferenceAt(int32_t symbolNumber, int32_t x, int32_t y) {
  if (RefuseParent(symbolNumber)) return nullptr;
  const SymbolDescription* placed = layout_ ? layout_->FindSymbolByNumber(symbolNumber) : nullptr;
  ObjectRecord* r = NewRecord(kReferenceWords, 0, ObjectType::Reference);
  if (!r) return nullptr;
  BoundingBox b;
  if (placed) {
    BoxBuilder moved;
    // Widened to 64 bits so that the sum itself cannot overflow. A box 0, 0, 100, 50 placed at
    // (10, 20) becomes 10, 20, 110, 70.
    moved.Add(static_cast<int64_t>(placed->box_.xmin) + x, static_cast<int64_t>(placed->box_.ymin) + y);
    moved.Add(static_cast<int64_t>(placed->box_.xmax) + x, static_cast<int64_t>(placed->box_.ymax) + y);
    b = moved.Box();
  }
  PutBox(r, b);
  Int(r, kRefSymbol) = symbolNumber;
  WriteMatrix(r, kRefMatrix, TransformMatrix::Translation(x, y));
  NoteReference(symbolNumber);
  return FinishInsert(r, placed ? &b : nullptr);
}

// The general form of InsertReferenceAt: a matrix may do more than shift, so the placed symbol's
// box goes through TransformBox.
ObjectRecord* SymbolInserts::InsertReference(int32_t symbolNumber, const TransformMatrix& m,
                                             ParentCheck check) {
  if (RefuseParent(symbolNumber, check)) return nullptr;
  const SymbolDescription* placed = layout_ ? layout_->FindSymbolByNumber(symbolNumber) : nullptr;
  ObjectRecord* r = NewRecord(kReferenceWords, 0, ObjectType::Reference);
  if (!r) return nullptr;
  const BoundingBox b = placed ? TransformBox(placed->box_, m) : BoundingBox{};
  PutBox(r, b);
  Int(r, kRefSymbol) = symbolNumber;
  WriteMatrix(r, kRefMatrix, m);
  NoteReference(symbolNumber);
  return FinishInsert(r, placed ? &b : nullptr);
}

// Arrays follow the same parent rule as references, and need at least one
// column and one row: every walk over their elements divides by both counts.
ObjectRecord* SymbolInserts::InsertArray(int32_t symbolNumber, int32_t originX, int32_t originY,
                                         int32_t columnEndX, int32_t columnEndY,
                                         int32_t rowEndX, int32_t rowEndY, int32_t columns,
                                         int32_t rows, double magnification,
                                         double rotationDegrees, ParentCheck check) {
  if (columns < 1 || rows < 1) {
    ShowError("An array needs at least one column and one row.");
    return nullptr;
  }
  if (RefuseParent(symbolNumber, check)) return nullptr;
  ObjectRecord* r = NewRecord(kArrayWords, 0, ObjectType::Array);
  if (!r) return nullptr;
  // The box starts as the origin point alone; the elements are not measured here, and the symbol's
  // box grows only by that point.
  const BoundingBox b = BoundingBox::Point(originX, originY);
  PutBox(r, b);
  // The parent checks and the copy code read an array's symbol through kRefSymbol, so both
  // constants must name the same word.
  Int(r, kArraySymbol) = symbolNumber;
  Int(r, kArrayColumns) = columns, Int(r, kArrayRows) = rows;
  Int(r, kArrayOriginX) = originX, Int(r, kArrayOriginY) = originY;
  Int(r, kArrayColumnEndX) = columnEndX, Int(r, kArrayColumnEndY) = columnEndY;
  Int(r, kArrayRowEndX) = rowEndX, Int(r, kArrayRowEndY) = rowEndY;
  WriteDouble(r, kArrayMagnification, magnification);
  WriteDouble(r, kArrayRotation, rotationDegrees);
  NoteReference(symbolNumber);
  return FinishInsert(r, &b);
}

ObjectRecord* SymbolInserts::InsertScriptObject(ObjectType kind, int32_t x, int32_t y,
                                                int32_t memberRecords,
                                                int32_t generatedObjects, int32_t maxObjects,
                                                std::string_view scriptText, int32_t height,
                                                const LOGFONTA& font, uint8_t layer) {
  // The other types have a different record layout, so they are turned away before anything is
  // allocated.
  if (!IsScriptType(kind)) return nullptr;
  scriptText = UpToNul(scriptText);
  if (RefuseLength("script text", scriptText.size(), kMaxScriptChars)) return nullptr;
  const auto length =
      static_cast<uint32_t>(ScriptRecordWords(static_cast<int64_t>(scriptText.size())));
  ObjectRecord* r = NewRecord(length, layer, kind);
  if (!r) return nullptr;
  Int(r, kScriptX) = x, Int(r, kScriptY) = y;
  // Both counts are stored as given; the generated records are for the caller to append behind
  // this one.
  Int(r, kScriptMembers) = memberRecords;
  Int(r, kScriptObjects) = generatedObjects;
  Int(r, kScriptHeight) = height;
  Int(r, kScriptMaxObjects) = maxObjects;
  WriteMatrix(r, kScriptMatrix, TransformMatrix::Translation(x, y));
  WriteFont(r, kScriptFont, font);
  Int(r, kScriptLength) = static_cast<int32_t>(scriptText.size());
  // As with texts, the stored length marks the end of the characters.
  std::memcpy(r + kScriptChars, scriptText.data(), scriptText.size());
  return FinishInsert(r, nullptr);
}

}  // namespace lom
