// Object records: every object of a symbol is a run of 32-bit words inside the
// symbol's object buffer. The word layout is a storage format (undo entries,
// the clipboard and the script shared memory carry the same words), so every
// position below is fixed.
//
// Header word (word 0):
//   bits 0-15  length of the record in words, header included
//   bits 16-23 layer 0..255
//   bits 24-28 ObjectType
//   bit 29     member of the owner record before it (text, group, script)
//   bit 30     temporary mark, set and cleared inside one operation
//   bit 31     selected
// A zero header word ends the buffer.
#pragma once

#include <cstdint>
#include <string>

#include "database/logfont.h"
#include "database/transform_matrix.h"

namespace lom {

using ObjectRecord = uint32_t;

enum class ObjectType : uint8_t {
  None = 0,
  Rectangle = 1,
  Box = 2,
  Polygon = 3,
  Wire = 4,
  Circle = 5,
  Ring = 6,
  ArcWire = 7,
  Text = 8,
  Measurement = 9,
  Node = 10,
  Group = 16,
  Reference = 17,
  Array = 18,
  CScript = 19,
  MatlabScript = 20,
  TrellisScript = 21,
  LuaScript = 22,
};

// ---- header -----------------------------------------------------------------

inline constexpr uint32_t kLengthMask = 0xFFFFu;
inline constexpr uint32_t kMemberBit = 1u << 29;
inline constexpr uint32_t kMarkBit = 1u << 30;
inline constexpr uint32_t kSelectedBit = 1u << 31;
inline constexpr uint32_t kFlagBits = kMemberBit | kMarkBit | kSelectedBit;
inline constexpr int kMaxRecordWords = 65535;  // the length field has 16 bits

inline uint32_t MakeHeader(uint32_t length, int layer, ObjectType type) {
  return (length & kLengthMask) | (static_cast<uint32_t>(layer & 0xFF) << 16) |
         (static_cast<uint32_t>(type) << 24);
}
inline uint32_t RecordLength(const ObjectRecord* r) { return r[0] & kLengthMask; }
inline int RecordLayer(const ObjectRecord* r) { return static_cast<int>((r[0] >> 16) & 0xFF); }
inline ObjectType RecordType(const ObjectRecord* r) {
  return static_cast<ObjectType>((r[0] >> 24) & 0x1F);
}
inline bool IsMember(const ObjectRecord* r) { return (r[0] & kMemberBit) != 0; }
inline bool IsMarked(const ObjectRecord* r) { return (r[0] & kMarkBit) != 0; }
inline bool IsSelected(const ObjectRecord* r) { return (r[0] & kSelectedBit) != 0; }
inline void SetRecordLength(ObjectRecord* r, uint32_t length) {
  r[0] = (r[0] & ~kLengthMask) | (length & kLengthMask);
}
inline void SetRecordLayer(ObjectRecord* r, int layer) {
  r[0] = (r[0] & ~0x00FF0000u) | (static_cast<uint32_t>(layer & 0xFF) << 16);
}
inline void SetRecordType(ObjectRecord* r, ObjectType type) {
  r[0] = (r[0] & ~0x1F000000u) | (static_cast<uint32_t>(type) << 24);
}

// Codes from 16 up are the structural kinds (groups, references, arrays, scripts).
inline bool IsStructuralType(ObjectType t) { return (static_cast<int>(t) & 16) != 0; }
inline bool IsScriptType(ObjectType t) {
  return t >= ObjectType::CScript && t <= ObjectType::LuaScript;
}
inline bool IsOwnerType(ObjectType t) {
  return t == ObjectType::Text || t == ObjectType::Group || IsScriptType(t);
}
// A record is an owner of the records that follow it when it is a text, group
// or script object that is not itself a member (its own owner counts those).
inline bool IsOwner(const ObjectRecord* r) { return IsOwnerType(RecordType(r)) && !IsMember(r); }
bool IsKnownType(ObjectType t);
const char* ObjectTypeName(ObjectType t);

// ---- words ------------------------------------------------------------------

// Signed view of a word: coordinates, lengths and counts are signed 32-bit.
inline int32_t& Int(ObjectRecord* r, int word) { return reinterpret_cast<int32_t*>(r)[word]; }
inline const int32_t& Int(const ObjectRecord* r, int word) {
  return reinterpret_cast<const int32_t*>(r)[word];
}

// Doubles take two words, low word first (IEEE 754, little-endian order).
double ReadDouble(const ObjectRecord* r, int word);
void WriteDouble(ObjectRecord* r, int word, double v);
// A TransformMatrix takes 12 words: a, b, c, d, tx, ty.
TransformMatrix ReadMatrix(const ObjectRecord* r, int word);
void WriteMatrix(ObjectRecord* r, int word, const TransformMatrix& m);
inline constexpr int kMatrixWords = 12;
// A font takes 15 words (LOGFONTA).
LOGFONTA ReadFont(const ObjectRecord* r, int word);
void WriteFont(ObjectRecord* r, int word, const LOGFONTA& font);

// Word positions per kind. Words 1-4 of polygons, wires, references and arrays
// hold their bounding box: xmin, ymin, xmax, ymax.
inline constexpr int kBoxXmin = 1, kBoxYmin = 2, kBoxXmax = 3, kBoxYmax = 4;

inline constexpr int kRectangleWords = 5;  // 1 x1, 2 y1, 3 x2, 4 y2 (stored in order)
inline constexpr int kBoxCx = 1, kBoxCy = 2, kBoxLength = 3, kBoxWidth = 4, kBoxAngle = 5;
inline constexpr int kBoxWords = 6;  // angle in thousandths of a degree
inline constexpr int kPolygonPoints = 5;  // points from word 5
inline constexpr int kWireWidth = 5, kWirePoints = 6;
inline constexpr int kCircleCx = 1, kCircleCy = 2, kCircleRadius = 3, kCircleWords = 4;
inline constexpr int kRingCx = 1, kRingCy = 2, kRingRadius = 3, kRingWidth = 4, kRingWords = 5;
inline constexpr int kArcStartX = 1, kArcStartY = 2, kArcCentreX = 3, kArcCentreY = 4,
                     kArcStopX = 5, kArcStopY = 6, kArcWidth = 7, kArcWireWords = 8;
inline constexpr int kTextX = 1, kTextY = 2, kTextMembers = 3, kTextHeight = 4, kTextMatrix = 5,
                     kTextFont = 17, kTextLength = 32, kTextChars = 33;
inline constexpr int kMeasureX1 = 1, kMeasureY1 = 2, kMeasureX2 = 3, kMeasureY2 = 4,
                     kMeasurementWords = 5;
inline constexpr int kNodeX = 1, kNodeY = 2, kNodeAngle = 3, kNodeWords = 4;
inline constexpr int kGroupX = 1, kGroupY = 2, kGroupMembers = 3, kGroupObjects = 4,
                     kGroupWords = 5;
inline constexpr int kRefSymbol = 5, kRefMatrix = 6, kReferenceWords = 18;
inline constexpr int kArraySymbol = 5, kArrayColumns = 6, kArrayRows = 7, kArrayOriginX = 8,
                     kArrayOriginY = 9, kArrayColumnEndX = 10, kArrayColumnEndY = 11,
                     kArrayRowEndX = 12, kArrayRowEndY = 13, kArrayMagnification = 14,
                     kArrayRotation = 16, kArrayWords = 18;
inline constexpr int kScriptX = 1, kScriptY = 2, kScriptMembers = 3, kScriptObjects = 4,
                     kScriptHeight = 5, kScriptMaxObjects = 6, kScriptMatrix = 7,
                     kScriptFont = 19, kScriptLength = 34, kScriptChars = 35;
// Word 3 of every owner counts all member records that follow it (nested ones included).
inline constexpr int kOwnerMembers = 3;

// Record lengths; 64-bit so that callers can test them against kMaxRecordWords.
inline int64_t PolygonRecordWords(int64_t points) { return kPolygonPoints + 2 * points; }
inline int64_t WireRecordWords(int64_t points) { return kWirePoints + 2 * points; }
inline int64_t TextRecordWords(int64_t chars) { return kTextChars + (chars + 3) / 4; }
inline int64_t ScriptRecordWords(int64_t chars) { return kScriptChars + (chars + 3) / 4; }
// The most points a polygon or wire record and the most characters a text or
// script record can hold.
inline constexpr int kMaxPolygonPoints = (kMaxRecordWords - kPolygonPoints) / 2;
inline constexpr int kMaxWirePoints = (kMaxRecordWords - kWirePoints) / 2;
inline constexpr int kMaxTextChars = (kMaxRecordWords - kTextChars) * 4;
inline constexpr int kMaxScriptChars = (kMaxRecordWords - kScriptChars) * 4;

// Points of polygons and wires: consecutive (x, y) pairs.
inline int PolygonPointCount(const ObjectRecord* r) {
  return (static_cast<int>(RecordLength(r)) - kPolygonPoints) / 2;
}
inline int WirePointCount(const ObjectRecord* r) {
  return (static_cast<int>(RecordLength(r)) - kWirePoints) / 2;
}
inline int32_t* PolygonPoints(ObjectRecord* r) { return &Int(r, kPolygonPoints); }
inline const int32_t* PolygonPoints(const ObjectRecord* r) { return &Int(r, kPolygonPoints); }
inline int32_t* WirePoints(ObjectRecord* r) { return &Int(r, kWirePoints); }
inline const int32_t* WirePoints(const ObjectRecord* r) { return &Int(r, kWirePoints); }

// Width words of wires (bits 28-31 end style) and arc wires (bits 28-30 end
// style, bit 31 clockwise). End styles: 0 round, 1 flat, 2 extended.
inline constexpr uint32_t kWidthMask = 0x0FFFFFFFu;
inline int32_t WidthOf(uint32_t widthWord) { return static_cast<int32_t>(widthWord & kWidthMask); }
inline int WireEndStyle(uint32_t widthWord) { return static_cast<int>(widthWord >> 28); }
inline int ArcEndStyle(uint32_t widthWord) { return static_cast<int>((widthWord >> 28) & 7); }
inline bool ArcClockwise(uint32_t widthWord) { return (widthWord & 0x80000000u) != 0; }
inline uint32_t MakeWireWidthWord(int32_t width, int endStyle) {
  return (static_cast<uint32_t>(width) & kWidthMask) | (static_cast<uint32_t>(endStyle & 15) << 28);
}
inline uint32_t MakeArcWidthWord(int32_t width, int endStyle, bool clockwise) {
  return (static_cast<uint32_t>(width) & kWidthMask) |
         (static_cast<uint32_t>(endStyle & 7) << 28) | (clockwise ? 0x80000000u : 0u);
}

// The characters of a text (kind 8) or script record (kinds 19-22), bounded by
// the record's own length whatever its count word says.
std::string RecordText(const ObjectRecord* r);

// ---- owners and members -----------------------------------------------------

// The end word of a buffer. A header whose length field is 0 cannot start a
// record, so it ends every walk as well.
inline bool IsEndOfBuffer(const ObjectRecord* r) { return RecordLength(r) == 0; }

// The records that follow an owner as its members: at most word 3 of them, and
// only while they carry the member bit; the walk also stops at the end word.
// Returns the first record after the owner's members.
const ObjectRecord* SkipMembers(const ObjectRecord* owner);
inline ObjectRecord* SkipMembers(ObjectRecord* owner) {
  return const_cast<ObjectRecord*>(SkipMembers(static_cast<const ObjectRecord*>(owner)));
}
// The number of member records that really follow an owner (0 for other records).
int MemberRecordCount(const ObjectRecord* owner);
// Total words of those member records.
int64_t MemberWordCount(const ObjectRecord* owner);

// Calls f(member) for each record that follows r as its member: at most
// word 3 of them, while they carry the member bit, up to the end word. Texts
// use this for their glyphs also when the text is itself a member.
template <typename F>
void ForEachFollowingMember(const ObjectRecord* r, F&& f) {
  const int32_t claimed = Int(r, kOwnerMembers);
  const ObjectRecord* m = r + RecordLength(r);
  for (int32_t k = 0; k < claimed && !IsEndOfBuffer(m) && IsMember(m); ++k) {
    f(m);
    m += RecordLength(m);
  }
}

// Calls f(member) for each member record of an owner (nothing for other records).
template <typename F>
void ForEachMember(const ObjectRecord* owner, F&& f) {
  if (IsOwner(owner)) ForEachFollowingMember(owner, f);
}

// ---- validation -------------------------------------------------------------

// True when a record that came from outside (clipboard, script shared memory,
// a file) has a sound shape: a known kind, a length that fits in the given
// number of words and matches the kind, counts and texts inside the record,
// at least 3 polygon points, 2 wire points, 1 array column and row.
bool IsSoundRecord(const ObjectRecord* r, size_t availableWords);

}  // namespace lom
