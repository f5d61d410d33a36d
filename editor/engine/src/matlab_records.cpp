// Reading the MATLAB record chain back. The shape types (1 to 7), texts and references are
// taken, each decoded and inserted through the symbol's own insert functions, never copied.
#include "engine/matlab_records.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "boolean/bool_engine.h"
#include "database/layout.h"
#include "database/object_record.h"
#include "database/symbol.h"
#include "truetype/truetype_text.h"

namespace lom {
namespace {

// Cuts only what is shown in a message. The symbol lookup and the text creation get the full name.
constexpr size_t kNameCut = 200;  // of names and texts in messages

// One record, copied out of the shared memory before it is looked at.
struct Record {
  // Word 0 is the header, so the data start at index 1 and size() is the full record length.
  std::vector<uint32_t> words;
  ObjectType type = ObjectType::None;
  uint8_t layer = 0;
  // Gives the word as a signed number without a range check, so the length must be tested before
  // the call.
  int32_t Word(size_t i) const { return static_cast<int32_t>(words[i]); }
};

// Stop ends the whole read. Next goes on with the following record, even when an error text has
// been set.
enum class Step { Next, Stop };

// Turns records one by one into objects of the target symbol and gathers counts and the error in
// result. Objects inserted before a Stop stay in the symbol. The font is held by reference and
// must outlive the reader.
class Reader {
 public:
  Reader(SymbolDescription& target, int32_t height, const LOGFONTA& font)
      : target_(target), height_(height), font_(font) {}

  Step Take(const Record& r);
  MatlabReadBack result;

 private:
  // Shared end of every insertion: a null pointer becomes the failure text and a Stop. The text
  // may come from a temporary string, which is fine because Fail copies it before the calling
  // expression ends.
  Step Made(ObjectRecord* made, const char* failure) {
    if (!made) return Fail(failure);
    made[0] |= kMemberBit;
    ++result.generated;
    ++result.objects;
    // A text counts once like any object and then again by the number in its word 3, so generated
    // can run ahead of objects.
    if (RecordType(made) == ObjectType::Text) result.generated += Int(made, 3);
    return Step::Next;
  }
  // Replaces an earlier error, such as that of a missing symbol, so the last one is reported.
  Step Fail(const std::string& message) {
    result.error = message;
    return Step::Stop;
  }
  Step Invalid() { return Fail("Invalid object type"); }
  Step Shape(const Record& r);
  Step Named(const Record& r);

  SymbolDescription& target_;
  int32_t height_;
  const LOGFONTA& font_;
};

// The points of a polygon or wire from word first on; false when a count does not fit.
bool Points(const Record& r, size_t first, size_t minimum, std::vector<int32_t>& points) {
  // The subtraction below is unsigned and would wrap for a record shorter than first.
  if (r.words.size() < first) return false;
  const size_t words = r.words.size() - first;
  // A point takes two words, so an odd rest is refused. A polygon (first 5, minimum 3) needs at
  // least 5 + 6 = 11 words.
  if (words % 2 != 0 || words / 2 < minimum) return false;
  points.assign(r.words.begin() + std::ptrdiff_t(first), r.words.end());
  return true;
}

// Tests length and signs before the insert call. The bounding box words of polygons and wires are
// skipped and not compared with the points.
Step Reader::Shape(const Record& r) {
  const size_t length = r.words.size();
  std::vector<int32_t> points;
  switch (r.type) {
    case ObjectType::Rectangle:  // two corners
      if (length != kRectangleWords) return Invalid();
      return Made(target_.InsertRectangle(r.Word(1), r.Word(2), r.Word(3), r.Word(4), r.layer),
                  "Unknown error while inserting object");
    case ObjectType::Circle:  // centre, radius
      if (length != kCircleWords || r.Word(3) < 0) return Invalid();
      return Made(target_.InsertCircle(r.Word(1), r.Word(2), r.Word(3), r.layer),
                  "Unknown error while inserting object");
    case ObjectType::ArcWire:  // start, centre, stop, the width word
      if (length != kArcWireWords) return Invalid();
      // The insert function takes the centre first, unlike the record, so the words are picked by
      // their index constants.
      return Made(target_.InsertArcWire(r.Word(kArcCentreX), r.Word(kArcCentreY), r.Word(kArcStartX),
                                        r.Word(kArcStartY), r.Word(kArcStopX), r.Word(kArcStopY),
                                        r.words[kArcWidth], r.layer),
                  "Unknown error while inserting object");
    case ObjectType::Box:  // centre, length, width, angle in thousandths of a degree
      if (length != 6 || r.Word(3) < 0 || r.Word(4) < 0) return Invalid();
      return Made(target_.InsertBox(r.Word(1), r.Word(2), r.Word(3), r.Word(4), r.Word(5) / 1000.0,
                                    r.layer),
                  "Unknown error while inserting object");
    case ObjectType::Polygon:  // bounding box, then the points
      if (!Points(r, 5, 3, points)) return Invalid();
      return Made(target_.InsertPolygon(points.data(), int(points.size() / 2), r.layer),
                  "Unknown error while inserting object");
    case ObjectType::Wire: {  // bounding box, style and width, then the points
      // Read before Points has tested the length, hence the guard. A record too short for this
      // word gives 0 and is then refused by Points.
      const uint32_t styleWidth = r.words.size() > 5 ? r.words[5] : 0;
      // The top four bits are the style, 0 to 2, and the lower 28 the width: 0x200003E8 is style 2
      // with width 1000.
      if (!Points(r, 6, 2, points) || (styleWidth >> 28) > 2) return Invalid();
      return Made(target_.InsertWire(points.data(), int(points.size() / 2),
                                     int32_t(styleWidth & 0x0FFFFFFF), int(styleWidth >> 28),
                                     r.layer),
                  "Unknown error while inserting object");
    }
    case ObjectType::Ring:  // centre, radius, width
      if (length != 5 || r.Word(3) < 0 || r.Word(4) < 0) return Invalid();
      return Made(target_.InsertRing(r.Word(1), r.Word(2), r.Word(3), r.Word(4), r.layer),
                  "Unknown error while inserting object");
    default: return Invalid();
  }
}

// Texts and references: the name from byte 20 up to its NUL inside the record, the matrix in
// the last 12 words.
Step Reader::Named(const Record& r) {
  const size_t length = r.words.size();
  // With 18 words the name area is (18 - 12) * 4 - 20 = 4 bytes. With 17 it would be empty, and
  // with fewer the unsigned result would wrap.
  if (length < 18) return Invalid();
  const char* bytes = reinterpret_cast<const char*>(r.words.data());
  const size_t area = (length - 12) * 4 - 20;
  // The search ends where the matrix begins, so a name without its NUL is refused instead of
  // running into the matrix bytes.
  const void* nul = std::memchr(bytes + 20, 0, area);
  if (!nul) return Invalid();
  const std::string name(bytes + 20, static_cast<const char*>(nul));
  double m[6];
  // Twelve words hold the six doubles. They are copied because the word buffer need not be aligned
  // for double.
  std::memcpy(m, r.words.data() + (length - 12), sizeof m);
  for (const double v : m)
    if (!std::isfinite(v)) return Invalid();
  const TransformMatrix placement{m[0], m[1], m[2], m[3], m[4], m[5]};
  const std::string shown = name.substr(0, kNameCut);
  if (r.type == ObjectType::Text)
    return Made(CreateTransformedText(target_, name, height_, placement, r.layer, font_,
                                      SharedBoolEngine()),
                ("Unable insert text object: " + shown).c_str());
  const SymbolDescription* symbol =
      target_.OwnerLayout() ? target_.OwnerLayout()->FindSymbolByNameString(name) : nullptr;
  // A missing symbol sets the error but only skips this record; the ones after it are still read.
  if (!symbol) {
    result.error = "Symbol " + shown + " does not exist";
    return Step::Next;
  }
  return Made(target_.InsertReference(symbol->Number(), placement),
              ("Unable to insert reference to symbol " + shown).c_str());
}

Step Reader::Take(const Record& r) {
  if (r.type == ObjectType::Text || r.type == ObjectType::Reference) return Named(r);
  return Shape(r);
}

}  // namespace

// Walks the chain until a zero word, a header with the member bit, the end of the buffer or a
// Stop. The result keeps the counts reached so far in each case.
MatlabReadBack ReadMatlabRecords(const uint32_t* words, size_t wordCount, SymbolDescription& target,
                                 int32_t textHeight, const LOGFONTA& font) {
  Reader reader(target, textHeight, font);
  size_t i = 0;
  while (i < wordCount && words[i] != 0 && (words[i] & kMemberBit) == 0) {
    const uint32_t header = words[i];
    const size_t length = header & 0xFFFF;
    // A zero length would never advance i, and too large a one would read past the buffer. The
    // subtraction cannot wrap since i is below wordCount.
    if (length == 0 || length > wordCount - i) {
      reader.result.error = "Invalid record in the Lomira data buffer";
      break;
    }
    Record r;
    r.words.assign(words + i, words + i + length);
    // The header holds the length in bits 0 to 15, the layer in 16 to 23 and the type in 24 to 28:
    // 0x01050005 is type 1 on layer 5 with 5 words.
    r.type = static_cast<ObjectType>((header >> 24) & 0x1F);
    r.layer = uint8_t((header >> 16) & 0xFF);
    if (reader.Take(r) == Step::Stop) break;
    i += length;
  }
  return reader.result;
}

}  // namespace lom
