// Comments of a CIF file: the header comment that names the writer, and the
// editor's extension comments, which carry what standard CIF cannot hold.
// Their numbers are database units, taken as they stand, except those of
// "LomRing", which are scaled like the standard statements. Several
// extension comments replace a fallback statement that follows them for
// other readers (a W, P, B or C), which this reader then skips.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "cif_fields.h"
#include "cif_reader_impl.h"
#include "database/record_views.h"
#include "database/units.h"
#include "platform/cnumber.h"
#include "platform/textcase.h"

namespace lom {
namespace {

enum class Ext {
  Ring, Rect, ArcWire, Font, Transform, Text, Script, MLScript, TRScript, LuaScript, Group,
  Array, WireStyle, Meas, Snap, VGuide, HGuide, Escapes,
};

struct Keyword {
  const char* text;
  Ext ext;
};

// Compared by prefix without regard to case, in this order.
constexpr Keyword kKeywords[] = {
    {"LomEscapes", Ext::Escapes},     {"LomRing", Ext::Ring},           {"LomRect", Ext::Rect},
    {"LomArcWire", Ext::ArcWire},     {"LomFont", Ext::Font},
    {"LomTransform", Ext::Transform}, {"LomText", Ext::Text},
    {"LomScript", Ext::Script},       {"LomMLScript", Ext::MLScript},
    {"LomTRScript", Ext::TRScript},   {"LomLuaScript", Ext::LuaScript},
    {"LomGroup", Ext::Group},         {"LomArray", Ext::Array},
    {"LomWireStyle", Ext::WireStyle}, {"LomMeas", Ext::Meas},
    {"LomSnap", Ext::Snap},           {"LomVGuide", Ext::VGuide},
    {"LomHGuide", Ext::HGuide},
};

// n words into a block of memory (fonts and doubles are kept as words).
template <size_t N>
bool ReadWords(CifFields& f, std::array<uint32_t, N>& words) {
  for (uint32_t& w : words)
    if (!f.Word(w)) return false;
  return true;
}

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

double DoubleOf(uint32_t low, uint32_t high) {
  const uint64_t bits = (static_cast<uint64_t>(high) << 32) | low;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

// The header names the writer: "Lomira", "VivavudOrez Pro" or "VRDX", each
// followed by its version, gives the version times 100 (truncated) plus 0,
// 200 or 300.
void CifReader::IdentifyWriter(std::string_view header) {
  static constexpr struct {
    const char* word;
    int add;
  } kWriters[] = {{"Lomira", 0}, {"VivavudOrez Pro", 200}, {"VRDX", 300}};
  for (const auto& w : kWriters) {
    const size_t at = header.find(w.word);
    if (at == std::string_view::npos) continue;
    std::string rest(header.substr(at + std::strlen(w.word), 32));
    size_t begin = 0;
    while (begin < rest.size() && IsCifBlank(static_cast<unsigned char>(rest[begin]))) ++begin;
    const double number = CStrToD(rest.c_str() + begin);
    // A version beyond any writer's is held at +-1e9 (it must fit an int).
    const double version = std::isfinite(number) ? std::clamp(number * 100, -1e9, 1e9) : 0;
    version_ = static_cast<int>(std::trunc(version)) + w.add;
    return;
  }
}

void CifReader::ReadComment() {
  if (ReadCommentText()) ExamineComment();
}

void CifReader::ExamineComment() {
  if (!StartsWithNoCase(comment_, "Lom")) return;
  for (const Keyword& k : kKeywords) {
    if (!StartsWithNoCase(comment_, k.text)) continue;
    CifFields f(comment_, std::strlen(k.text));
    switch (k.ext) {
      case Ext::Escapes:
        decodeEscapes_ = true;
        return;
      case Ext::Ring: return ReadRing(f);
      case Ext::Rect: return ReadRect(f);
      case Ext::ArcWire: return ReadArcWire(f);
      case Ext::Font: return ReadFont(f);
      case Ext::Transform: return ReadTransform(f);
      case Ext::Text: return ReadTextComment(f);
      case Ext::Script: return ReadScriptComment(f, ObjectType::CScript);
      case Ext::MLScript: return ReadScriptComment(f, ObjectType::MatlabScript);
      case Ext::TRScript: return ReadScriptComment(f, ObjectType::TrellisScript);
      case Ext::LuaScript: return ReadScriptComment(f, ObjectType::LuaScript);
      case Ext::Group: return ReadGroup(f);
      case Ext::Array: return ReadArray(f);
      case Ext::WireStyle: return ReadWireStyle(f);
      case Ext::Meas: return ReadMeasurement(f);
      case Ext::Snap: return ReadNode(f);
      case Ext::VGuide: return ReadGuides(f, symbol_->verticalGuides);
      case Ext::HGuide: return ReadGuides(f, symbol_->horizontalGuides);
    }
  }
}

// LomRing width x y radius (scaled): a ring; its fallback W is skipped.
void CifReader::ReadRing(CifFields& f) {
  int32_t width, x, y, radius;
  if (!f.Count(width)) return FieldError("ring", "Width of ring");
  if (!f.Int(x) || !f.Int(y)) return CoordinateError("ring");
  if (!f.Count(radius)) return FieldError("ring", "Radius of ring");
  skipNext_ = 'W';
  Inserted(symbol_->InsertRing(Scaled(x), Scaled(y), Scaled(radius), Scaled(width),
                               static_cast<uint8_t>(currentLayer_)));
}

// LomRect x1 y1 x2 y2: a rectangle that a B cannot place exactly (an odd
// length or width puts its centre on a half unit); its fallback B is skipped.
void CifReader::ReadRect(CifFields& f) {
  int32_t x1, y1, x2, y2;
  if (!f.Int(x1) || !f.Int(y1) || !f.Int(x2) || !f.Int(y2)) return CoordinateError("box");
  skipNext_ = 'B';
  if (HasLayer(stmt_))
    Inserted(symbol_->InsertRectangle(x1, y1, x2, y2, static_cast<uint8_t>(currentLayer_)));
}

// LomArcWire width-word start centre stop: an arc wire; its fallback P (the
// outline) is skipped.
void CifReader::ReadArcWire(CifFields& f) {
  uint32_t widthWord;
  int32_t sx, sy, cx, cy, ex, ey;
  if (!f.Word(widthWord)) return FieldError("arcwire", "Width of arcwire");
  if (!f.Int(sx) || !f.Int(sy) || !f.Int(cx) || !f.Int(cy) || !f.Int(ex) || !f.Int(ey))
    return CoordinateError("arcwire");
  skipNext_ = 'P';
  Inserted(symbol_->InsertArcWire(cx, cy, sx, sy, ex, ey, widthWord,
                                  static_cast<uint8_t>(currentLayer_)));
}

// LomFont: the 15 words of the text font of the texts that follow.
void CifReader::ReadFont(CifFields& f) {
  std::array<uint32_t, kLogFontWords> words;
  if (!ReadWords(f, words))
    return Error("Unexpected end of statement# " + std::to_string(statement_) +
                 "\nMissing font information");
  std::memcpy(static_cast<void*>(&font_), words.data(), sizeof font_);
}

// LomTransform: the 12 words (six doubles, low word first) of the placement
// of the texts and script objects that follow.
void CifReader::ReadTransform(CifFields& f) {
  std::array<uint32_t, kMatrixWords> w;
  if (!ReadWords(f, w))
    return Error("Unexpected end of statement# " + std::to_string(statement_) +
                 "\nMissing transformation matrix");
  textMatrix_ = {DoubleOf(w[0], w[1]), DoubleOf(w[2], w[3]),  DoubleOf(w[4], w[5]),
                 DoubleOf(w[6], w[7]), DoubleOf(w[8], w[9]), DoubleOf(w[10], w[11])};
  haveTextMatrix_ = true;
}

// LomText x y glyphs height characters, one separator and the characters:
// a text whose glyph polygons follow as its members.
void CifReader::ReadTextComment(CifFields& f) {
  int32_t x, y, glyphs, height, chars;
  if (!f.Int(x) || !f.Int(y)) return CoordinateError("text");
  if (!f.Count(glyphs)) return FieldError("text", "Number of polygons");
  if (!f.Int(height)) return FieldError("text", "Height");
  if (!f.Count(chars)) return FieldError("text", "Number of characters");
  const std::string_view rest = std::string_view(comment_).substr(
      std::min(f.Position() + 1, comment_.size()));
  const std::string_view text = rest.substr(0, static_cast<size_t>(chars));
  ObjectRecord* r = symbol_->InsertText(x, y, glyphs, text, height, font_,
                                        static_cast<uint8_t>(currentLayer_));
  if (r && haveTextMatrix_) TextEdit(r).SetMatrix(textMatrix_);
  Inserted(r, glyphs);
}

// LomScript (C), LomMLScript, LomTRScript, LomLuaScript: x y, the two counts
// in record order (all member records, then the direct members, which are
// counted down), height maximum characters, a line break and the script text,
// whose carriage returns are not counted; its lines end with CR LF as the
// script editor keeps them, whatever line ends the file has. Reading one runs
// nothing, so it is kept whether or not an engine of its kind was found (a
// file opened and saved without engines keeps its script objects); only a
// run again needs the engine.
void CifReader::ReadScriptComment(CifFields& f, ObjectType kind) {
  int32_t x, y, records, direct, height, most, chars;
  if (!f.Int(x) || !f.Int(y)) return CoordinateError("script");
  if (!f.Count(records)) return FieldError("script", "Number of generated objects");
  if (!f.Count(direct)) return FieldError("script", "Number of objects");
  if (!f.Int(height)) return FieldError("script", "Text height");
  if (!f.Count(most)) return FieldError("script", "Maximum number of objects");
  if (!f.Count(chars)) return FieldError("script", "Number of characters");
  const size_t lineEnd = comment_.find('\n', f.Position());
  size_t begin = lineEnd == std::string::npos ? f.Position() + 1 : lineEnd + 1;
  size_t end = begin = std::min(begin, comment_.size());
  for (int32_t counted = 0; end < comment_.size() && counted < chars; ++end)
    if (comment_[end] != '\r') ++counted;
  const std::string text = WithCrLf(std::string_view(comment_).substr(begin, end - begin));
  ObjectRecord* r = symbol_->InsertScriptObject(kind, x, y, records, direct, most, text, height,
                                                font_, static_cast<uint8_t>(currentLayer_));
  if (r && haveTextMatrix_) ScriptEdit(r).SetMatrix(textMatrix_);
  Inserted(r, direct);
}

// LomGroup x y members direct-members: a group header.
void CifReader::ReadGroup(CifFields& f) {
  int32_t x, y, elements, objects;
  if (!f.Int(x) || !f.Int(y)) return CoordinateError("group");
  if (!f.Count(elements)) return FieldError("group", "Number of elements");
  if (!f.Count(objects)) return FieldError("group", "Number of objects");
  Inserted(symbol_->InsertGroup(x, y, elements, objects), objects);
}

// LomArray symbol columns rows origin column-end row-end magnification
// rotation: an array; its fallback C (a call of auxiliary symbols) is skipped.
void CifReader::ReadArray(CifFields& f) {
  skipNext_ = 'C';
  int32_t number, columns, rows, ox, oy, cx, cy, rx, ry;
  uint32_t m0, m1, r0, r1;
  if (!f.Count(number)) return FieldError("array", "Symbol index");
  if (!f.Count(columns)) return FieldError("array", "Number of columns");
  if (!f.Count(rows)) return FieldError("array", "Number of rows");
  if (!f.Int(ox) || !f.Int(oy) || !f.Int(cx) || !f.Int(cy) || !f.Int(rx) || !f.Int(ry))
    return CoordinateError("array");
  if (!f.Word(m0) || !f.Word(m1)) return FieldError("array", "Magnification factor");
  if (!f.Word(r0) || !f.Word(r1)) return FieldError("array", "Rotation angle");
  if (columns < 1 || rows < 1 || columns > kMaxArrayCount || rows > kMaxArrayCount)
    return Error("Invalid array statement# " + std::to_string(statement_) +
                 "\nNumber of columns and rows must be between 1 and " +
                 std::to_string(kMaxArrayCount) + ".");
  SymbolDescription::ParentCheck check;
  if (!MayPlace(number, comment_, check)) return;
  Inserted(symbol_->InsertArray(number, ox, oy, cx, cy, rx, ry, columns, rows, DoubleOf(m0, m1),
                                DoubleOf(r0, r1), check));
}

void CifReader::ReadWireStyle(CifFields& f) {
  int32_t style;
  if (!f.Int(style))
    return Error("Unexpected end of statement# " + std::to_string(statement_) +
                 "\nMissing wire style information");
  wireStyle_ = style & 15;
}

void CifReader::ReadMeasurement(CifFields& f) {
  int32_t x1, y1, x2, y2;
  if (!f.Int(x1) || !f.Int(y1) || !f.Int(x2) || !f.Int(y2)) return CoordinateError("measurement");
  Inserted(symbol_->InsertMeasurement(x1, y1, x2, y2));
}

// LomSnap x y angle (thousandths of a degree): a node on the current layer.
void CifReader::ReadNode(CifFields& f) {
  int32_t x, y, angle;
  if (!f.Int(x) || !f.Int(y)) return CoordinateError("snapnode");
  if (!f.Int(angle)) return FieldError("snapnode", "Angle");
  Inserted(symbol_->InsertNode(x, y, angle / 1000.0, static_cast<uint8_t>(currentLayer_)));
}

// LomVGuide / LomHGuide count positions...: guide lines of the current symbol.
void CifReader::ReadGuides(CifFields& f, std::vector<int32_t>& guides) {
  int32_t count;
  std::vector<int32_t> read;
  bool whole = f.Count(count);
  for (int32_t i = 0; whole && i < count; ++i) {
    int32_t position;
    whole = f.Int(position);
    if (whole) read.push_back(position);
  }
  if (!whole)
    return Error("Unexpected end of statement# " + std::to_string(statement_) +
                 "\nMissing guideline information");
  guides.insert(guides.end(), read.begin(), read.end());
}

}  // namespace lom
