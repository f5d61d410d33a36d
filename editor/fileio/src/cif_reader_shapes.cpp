// The geometry statements of CIF: boxes (B), polygons (P), wires (W) and
// round flashes (R). Coordinates and lengths are file units, multiplied by
// the scale of the definition and rounded half away from zero.
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "cif_fields.h"
#include "cif_reader_impl.h"
#include "database/units.h"

namespace lom {
namespace {

enum class StreamItem { Number, End, EndOfFile };

// The next number of a statement read straight from the file: characters
// that are neither digits nor a '-' before a digit separate numbers; End
// when the statement's ';' was taken instead.
StreamItem NextNumber(CifInput& in, int64_t& value) {
  for (;;) {
    int c = in.Get();
    if (c < 0) return StreamItem::EndOfFile;
    if (c == ';') return StreamItem::End;
    const bool negative = c == '-';
    if (negative) {
      if (!IsDigit(in.Peek())) continue;
      c = in.Get();
    }
    if (!IsDigit(c)) continue;
    int64_t v = c - '0';
    while (IsDigit(in.Peek())) {
      c = in.Get();
      if (v < (int64_t{1} << 40)) v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return StreamItem::Number;
  }
}

}  // namespace

// The scale of the definition; a whole one lets whole coordinates be
// scaled without floating point.
void CifReader::SetScale(double scale) {
  scale_ = scale;
  const bool whole = std::trunc(scale) == scale && std::fabs(scale) <= kMostWholeScale;
  wholeScale_ = whole ? static_cast<int64_t>(scale) : 0;
}

bool CifReader::HasLayer(std::string_view text) {
  if (layout_.Layer(currentLayer_)) return true;
  if (text.data() != stmt_.data()) stmt_.assign(text);
  StatementError("Missing layer: no L statement before this shape.");
  return false;
}

// Up to `most` numbers of the statement at the look-ahead and its text (up
// to its ';'), taken in one pass when the characters at hand hold the whole
// statement within kStatementChars; false, with nothing taken, when they don't.
bool CifReader::TakeNumbersInPlace(int64_t* values, int& count, int most, std::string_view& text) {
  const char* start = in_.Here();
  const char* end = in_.HereEnd();
  if (end - start > static_cast<ptrdiff_t>(kStatementChars)) end = start + kStatementChars + 1;
  const char* readable = in_.Readable();
  const char* p = start;
  count = 0;
  for (int64_t v; count < most; values[count++] = v) {
    const CifScan scan = ScanStatementNumber(p, end, readable, v);
    if (scan == CifScan::Short) return false;
    if (scan == CifScan::End) break;
  }
  if (count == most) {  // the rest of the statement holds nothing more to read
    p = static_cast<const char*>(std::memchr(p, ';', static_cast<size_t>(end - p)));
    if (!p) return false;
  }
  text = std::string_view(start, static_cast<size_t>(p - start));
  in_.Skip(text.size() + 1);
  return true;
}

// B length width centre-x centre-y [direction-x direction-y]: a rectangle,
// or a box turned by the direction's angle when its y part is not 0.
void CifReader::ReadBox() {
  int64_t values[6];
  int count = 0;
  std::string_view text;
  if (!TakeNumbersInPlace(values, count, 6, text)) {
    if (!ReadText()) return;
    text = stmt_;
    CifFields f(text, 1);
    count = 0;
    for (int32_t v; count < 6 && f.Int(v);) values[count++] = v;
  }
  const auto field = [&](int i, int32_t otherwise) { return i < count ? SaturatedInt32(values[i]) : otherwise; };
  if (count < 1) return FieldError("box", "Length of box");
  if (count < 2) return FieldError("box", "Width of box");
  if (count < 4) return CoordinateError("box");
  int32_t length = field(0, 0), width = field(1, 0);
  const int32_t cx = field(2, 0), cy = field(3, 0), dx = field(4, 1), dy = field(5, 0);
  if (!HasLayer(text)) return;
  if (length < 0 || width < 0 || (dx == 0 && dy == 0)) {
    // Read as the box of the sizes' amounts, along x without a direction.
    if (text.data() != stmt_.data()) stmt_.assign(text);
    StatementError(dx == 0 && dy == 0 ? "Box with the direction 0 0: it was read along the x axis."
                                      : "Box of a negative length or width: it was read with their amounts.");
    length = length < 0 ? SaturatedInt32(-int64_t{length}) : length;
    width = width < 0 ? SaturatedInt32(-int64_t{width}) : width;
  }
  if (version_ == 200 || version_ == 210) std::swap(length, width);
  const auto layer = static_cast<uint8_t>(currentLayer_);
  if (dy == 0) {
    const int64_t x2 = int64_t{cx} * 2, y2 = int64_t{cy} * 2;
    Inserted(symbol_->InsertRectangle(ScaledHalf(x2 - length), ScaledHalf(y2 - width),
                                      ScaledHalf(x2 + length), ScaledHalf(y2 + width), layer));
    return;
  }
  const double angle = RadiansToDegrees(std::atan2(static_cast<double>(dy), dx));
  Inserted(symbol_->InsertBox(Scaled(cx), Scaled(cy), Scaled(length), Scaled(width), angle, layer));
}

// Reads the numbers of a P or W up to its ';' straight from the file, so a
// statement of any length streams through; at most `most` points are kept
// (the others only counted). False when the file ends first.
bool CifReader::StreamPoints(std::vector<int32_t>& values, int64_t& count, int64_t most) {
  values.clear();
  count = 0;
  // The whole statement at hand: scanned in place, in one pass.
  const char* start = in_.Here();
  const char* end = in_.HereEnd();
  const char* readable = in_.Readable();
  const CoordinateLimit limitBefore = coordinateLimit_;
  for (const char* p = start;;) {
    int64_t v;
    const CifScan scan = ScanStatementNumber(p, end, readable, v);
    if (scan == CifScan::Number) {
      if (count++ < 2 * most) values.push_back(Scaled(v));
      continue;
    }
    if (scan == CifScan::End) {
      in_.Skip(static_cast<size_t>(p - start) + 1);
      return true;
    }
    values.clear();  // read again as it streams in, and limited again
    count = 0;
    coordinateLimit_ = limitBefore;
    break;
  }
  for (int64_t v;;) {
    const StreamItem item = NextNumber(in_, v);
    if (item != StreamItem::Number) return item == StreamItem::End;
    if (count++ < 2 * most) values.push_back(Scaled(v));
  }
}

// P x y x y ...; and W width x y x y ...;
void CifReader::ReadPointList(bool wire) {
  in_.Get();
  const char* kind = wire ? "wire" : "polygon";
  const int least = wire ? 2 : 3;
  const int most = wire ? kMaxWirePoints : kMaxPolygonPoints;
  int64_t width = 0;
  if (wire) {
    const StreamItem item = NextNumber(in_, width);
    if (item != StreamItem::Number) return FieldError("wire", "Width of wire");
  }
  int64_t count = 0;
  const bool whole = StreamPoints(points_, count, most);
  const auto at = [this] { return " statement# " + std::to_string(statement_); };
  if (!whole || count % 2 != 0)
    return Error(std::string("Unexpected end of ") + kind + at() + "\nCannot read nodes");
  if (count / 2 < least || count / 2 > most)
    return Error(std::string("Invalid ") + kind + at() + "\nA " + kind + " needs " +
                 std::to_string(least) + " to " + std::to_string(most) + " points; this one has " +
                 std::to_string(count / 2) + ".");
  const auto layer = static_cast<uint8_t>(currentLayer_);
  const int n = static_cast<int>(count / 2);
  if (!wire) {
    Inserted(symbol_->InsertPolygon(points_.data(), n, layer));
    return;
  }
  const int64_t w = std::llabs(static_cast<int64_t>(Scaled(width)));
  const auto widthValue = static_cast<int32_t>(std::min<int64_t>(w, kWidthMask));
  Inserted(symbol_->InsertWire(points_.data(), n, widthValue, wireStyle_, layer));
}

// R diameter x y (version 200 files give the radius).
bool CifReader::ParseRound(int32_t& radius, int32_t& x, int32_t& y) {
  if (!ReadText()) return false;
  CifFields f(stmt_, 1);
  const std::string at = "Unexpected end of RoundFlash statement# " + std::to_string(statement_);
  int32_t value;
  if (!f.Int(value)) return Error(at + "\nRadius of roundflash expected"), false;
  if (!f.Int(x)) return Error(at + "\nX coordinate of roundflash expected"), false;
  if (!f.Int(y)) return Error(at + "\nY coordinate of roundflash expected"), false;
  radius = version_ == 200 ? value : value / 2;
  if (value < 0) {
    StatementError("Round flash of a negative diameter: it was read with its amount.");
    radius = SaturatedInt32(-int64_t{radius});
  }
  return true;
}

// Writers before version 2.40 wrote a ring as two round flashes about the
// same centre; every R that is not paired so is a circle.
void CifReader::ReadRound() {
  int32_t r, x, y;
  if (!ParseRound(r, x, y)) return;
  const bool pairing = version_ >= 1 && version_ <= 239;
  while (pairing) {
    SkipBlanks();
    if (in_.Peek() != 'R') break;
    ++statement_;
    int32_t r2, x2, y2;
    if (!ParseRound(r2, x2, y2)) break;
    if (x2 == x && y2 == y) return InsertRoundPair(r, x, y, r2);
    if (HasLayer(stmt_))
      Inserted(symbol_->InsertCircle(Scaled(x), Scaled(y), Scaled(r),
                                     static_cast<uint8_t>(currentLayer_)));
    r = r2, x = x2, y = y2;
  }
  if (HasLayer(stmt_))
    Inserted(symbol_->InsertCircle(Scaled(x), Scaled(y), Scaled(r),
                                   static_cast<uint8_t>(currentLayer_)));
}

void CifReader::InsertRoundPair(int32_t r1, int32_t x, int32_t y, int32_t r2) {
  if (!HasLayer(stmt_)) return;
  const double sum = std::fabs(static_cast<double>(r1) + r2);
  const double difference = std::fabs(static_cast<double>(r2) - r1);
  Inserted(symbol_->InsertRing(Scaled(x), Scaled(y), dtoi(sum * scale_ / 2),
                               dtoi(difference * scale_ / 2), static_cast<uint8_t>(currentLayer_)));
}

}  // namespace lom
