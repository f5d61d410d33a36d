/*
 * Reads and writes the values packed into an object record, which is a run of 32-bit words, and
 * checks that a record's length and counts fit its type. Doubles, matrices and fonts span several
 * words and are copied without a length check, so the record must already be long enough for them.
 * IsSoundRecord makes that kind of check on one record from its own words, without looking at its
 * members. The member functions walk the records that follow an owner in the buffer.
 */
#include "database/object_record.h"

#include <bit>
#include <cstring>

namespace lom {

// Codes 11 to 15 lie in a gap between the two ranges and are not known types.
bool IsKnownType(ObjectType t) {
  int code = static_cast<int>(t);
  return (code >= 1 && code <= 10) || (code >= 16 && code <= 22);
}

// Returns string literals, so the caller frees nothing, and a code without a name gives "unknown"
// and not null.
const char* ObjectTypeName(ObjectType t) {
  switch (t) {
    case ObjectType::Rectangle: return "rectangle";
    case ObjectType::Box: return "box";
    case ObjectType::Polygon: return "polygon";
    case ObjectType::Wire: return "wire";
    case ObjectType::Circle: return "circle";
    case ObjectType::Ring: return "ring";
    case ObjectType::ArcWire: return "arc wire";
    case ObjectType::Text: return "text";
    case ObjectType::Measurement: return "measurement";
    case ObjectType::Node: return "node";
    case ObjectType::Group: return "group";
    case ObjectType::Reference: return "reference";
    case ObjectType::Array: return "array";
    case ObjectType::CScript: return "C script";
    case ObjectType::MatlabScript: return "MATLAB script";
    case ObjectType::TrellisScript: return "Trellis script";
    case ObjectType::LuaScript: return "Lua script";
    default: return "unknown";
  }
}

// The low half comes first. The value 1.0 is stored as 0 followed by 0x3FF00000. Joining two words
// also lets a double start at any word, with no need for 8-byte alignment.
double ReadDouble(const ObjectRecord* r, int word) {
  uint64_t bits = static_cast<uint64_t>(r[word]) | (static_cast<uint64_t>(r[word + 1]) << 32);
  return std::bit_cast<double>(bits);
}

void WriteDouble(ObjectRecord* r, int word, double v) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  r[word] = static_cast<uint32_t>(bits);
  r[word + 1] = static_cast<uint32_t>(bits >> 32);
}

// Six doubles fill twelve words, in the order that WriteMatrix uses; the two must change together.
TransformMatrix ReadMatrix(const ObjectRecord* r, int word) {
  return {ReadDouble(r, word),     ReadDouble(r, word + 2), ReadDouble(r, word + 4),
          ReadDouble(r, word + 6), ReadDouble(r, word + 8), ReadDouble(r, word + 10)};
}

void WriteMatrix(ObjectRecord* r, int word, const TransformMatrix& m) {
  WriteDouble(r, word, m.a);
  WriteDouble(r, word + 2, m.b);
  WriteDouble(r, word + 4, m.c);
  WriteDouble(r, word + 6, m.d);
  WriteDouble(r, word + 8, m.tx);
  WriteDouble(r, word + 10, m.ty);
}

// The structure is copied byte for byte, so its layout is part of the record format.
LOGFONTA ReadFont(const ObjectRecord* r, int word) {
  LOGFONTA font;
  std::memcpy(static_cast<void*>(&font), r + word, sizeof font);
  return font;
}

void WriteFont(ObjectRecord* r, int word, const LOGFONTA& font) {
  std::memcpy(r + word, &font, sizeof font);
}

std::string RecordText(const ObjectRecord* r) {
  ObjectType t = RecordType(r);
  // Types that carry no text get -1 and return an empty string, as does a record too short to hold
  // its count word.
  int countWord = t == ObjectType::Text ? kTextLength : IsScriptType(t) ? kScriptLength : -1;
  if (countWord < 0 || static_cast<int>(RecordLength(r)) <= countWord) return {};
  int firstChar = countWord + 1;
  int64_t room = (static_cast<int64_t>(RecordLength(r)) - firstChar) * 4;
  int64_t count = Int(r, countWord);
  if (count < 0) count = 0;
  // The count comes from the record and may claim more than is there. With two words after the
  // count word there is room for 8 characters, so a count of 20 is cut to 8.
  if (count > room) count = room;
  const char* chars = reinterpret_cast<const char*>(r + firstChar);
  // Stops at the first zero byte, so a terminator or padding within the count is left out.
  return std::string(chars, strnlen(chars, static_cast<size_t>(count)));
}

// Each member visited moves the end on, and without members the result is the word right after the
// owner.
const ObjectRecord* SkipMembers(const ObjectRecord* owner) {
  const ObjectRecord* end = owner + RecordLength(owner);
  ForEachMember(owner, [&](const ObjectRecord* m) { end = m + RecordLength(m); });
  return end;
}

int MemberRecordCount(const ObjectRecord* owner) {
  int n = 0;
  ForEachMember(owner, [&](const ObjectRecord*) { ++n; });
  return n;
}

// The owner's own words are not included.
int64_t MemberWordCount(const ObjectRecord* owner) {
  int64_t words = 0;
  ForEachMember(owner, [&](const ObjectRecord* m) { words += RecordLength(m); });
  return words;
}

namespace {

// Length of a text or script record from its own count word; -1 when the
// count word lies outside the record or is negative.
int64_t CountedTextWords(const ObjectRecord* r, uint32_t length, int countWord) {
  if (static_cast<int>(length) <= countWord) return -1;
  int32_t chars = Int(r, countWord);
  if (chars < 0) return -1;
  // Characters are rounded up to whole words: 5 characters take 2 words after the count word. The
  // sum is 64-bit, so a huge count cannot wrap round to a length that seems to fit.
  return countWord + 1 + (static_cast<int64_t>(chars) + 3) / 4;
}

// The minimum length is tested first, which keeps the unsigned subtraction from wrapping. An odd
// remainder would leave an x without its y.
bool SoundPointRecord(uint32_t length, int firstPoint, int minPoints) {
  return length >= static_cast<uint32_t>(firstPoint + 2 * minPoints) &&
         (length - firstPoint) % 2 == 0;
}

}  // namespace

bool IsSoundRecord(const ObjectRecord* r, size_t availableWords) {
  // Tested before the length is read, since with no words available there is no header to read.
  if (availableWords == 0) return false;
  uint32_t length = RecordLength(r);
  // A length of zero would keep a walk from record to record on the same spot for ever.
  if (length == 0 || length > availableWords) return false;
  switch (RecordType(r)) {
    case ObjectType::Rectangle: return length == kRectangleWords;
    case ObjectType::Box: return length == kBoxWords;
    case ObjectType::Polygon: return SoundPointRecord(length, kPolygonPoints, 3);
    case ObjectType::Wire: return SoundPointRecord(length, kWirePoints, 2);
    case ObjectType::Circle: return length == kCircleWords;
    case ObjectType::Ring: return length == kRingWords;
    case ObjectType::ArcWire: return length == kArcWireWords;
    case ObjectType::Text:
      // The length must match exactly, so spare words are refused too. The -1 for a bad count
      // never equals a length.
      return CountedTextWords(r, length, kTextLength) == length && Int(r, kTextMembers) >= 0;
    case ObjectType::Measurement: return length == kMeasurementWords;
    case ObjectType::Node: return length == kNodeWords;
    case ObjectType::Group:
      return length == kGroupWords && Int(r, kGroupMembers) >= 0 && Int(r, kGroupObjects) >= 0;
    case ObjectType::Reference: return length == kReferenceWords;
    case ObjectType::Array:
      // ArrayBoundsOf divides by both counts, so neither may be zero.
      return length == kArrayWords && Int(r, kArrayColumns) >= 1 && Int(r, kArrayRows) >= 1;
    case ObjectType::CScript:
    case ObjectType::MatlabScript:
    case ObjectType::TrellisScript:
    case ObjectType::LuaScript:
      return CountedTextWords(r, length, kScriptLength) == length &&
             Int(r, kScriptMembers) >= 0 && Int(r, kScriptObjects) >= 0;
    default: return false;
  }
}

}  // namespace lom
