// The Gerber reader's blocks and codes.
#include "gerber_reader_impl.h"

#include <cmath>
#include <cstring>
#include <new>

#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

// Whole number at i (decimal digits), i moved behind it.
int64_t Whole(const std::string& b, size_t& i) {
  int64_t v = 0;
  int digits = 0;
  while (i < b.size() && IsDigit(b[i])) {
    // Counted before the digit is added, leading zeros included, so an overlong run stops the read
    // before v grows further. Without a digit at i the result is 0 and i stays.
    if (++digits > kMaxNumberDigits) throw GerberStop{kNumberTooLongText};
    v = v * 10 + (b[i++] - '0');
  }
  return v;
}

// A decimal number at i (C conversion of the run of number characters, so
// that "0X0.3" is not read as hexadecimal), i moved behind it. False, with
// v 0, when no finite number stands there ("nan", "inf", "1e999", nothing).
bool Decimal(const std::string& b, size_t& i, double& v) {
  // i moves only past what the conversion used. For "0X0.3" the run is just "0", which leaves i on
  // the X that starts the next modifier.
  size_t used = 0, end = i;
  while (end < b.size() && end - i < 64 && std::strchr("0123456789+-.eE", b[end]) && b[end]) ++end;
  const std::string rest = b.substr(i, end - i);
  v = CStrToD(rest.c_str(), &used);
  i += used;
  if (used > 0 && std::isfinite(v)) return true;
  v = 0;
  return false;
}

double Decimal(const std::string& b, size_t& i) {
  double v;
  Decimal(b, i, v);
  return v;
}

// Why an aperture cannot be drawn, or null when it can: every modifier given
// is a number, the sizes (C: the diameter, R and O: both sides, P: the
// diameter) are above 0 and the holes not below 0 (a polygon's vertex count
// and rotation are left as they are).
const char* ApertureFault(const GerberAperture& a, int given, bool numbers) {
  if (!numbers) return "a modifier that is not a number";
  // T has no size that must be above 0, so the loop for holes below starts at its first modifier.
  const int sizes = a.shape == 'R' || a.shape == 'O' ? 2 : a.shape == 'T' ? 0 : 1;
  for (int k = 0; k < sizes; ++k)
    if (!(a.m[k] > 0)) return "a size that is not above 0";
  if (a.shape == 'P') return nullptr;
  for (int k = sizes; k < given; ++k)
    if (a.m[k] < 0) return "a hole below 0";
  return nullptr;
}

}  // namespace

GerberReader::GerberReader(Layout& layout, SymbolDescription& main, std::streambuf& in,
                           const GerberSettings& settings, const GerberReadLimits& limits, FileResult& result)
    : layout_(layout), main_(main), in_(in), settings_(settings), limits_(limits), result_(result) {}

void GerberReader::Run() {
  std::string block;
  try {
    // Parse returns false at an end code. Input that runs out without one gives only a warning,
    // while a GerberStop thrown anywhere below fails the result; what was drawn before it is not
    // undone here.
    bool ended = false;
    while (!ended && NextBlock(block)) ended = !Parse(block);
    if (!ended) result_.Warning(MissingEndText("M02"));
    if (shapesWithoutArea_ > 0)
      result_.Warning(CFormat("%lld regions or shapes of the file enclose no area; they were left out.",
                              static_cast<long long>(shapesWithoutArea_)));
  } catch (const GerberStop& stop) {
    result_.Fail().Error(stop.text);
  } catch (const std::bad_alloc&) {
    result_.Fail().Error(kOutOfMemoryText);
  }
}

// Delimiters, blanks and line feeds before a block are skipped; the block
// runs to the next delimiter. An empty block at the end ends the file.
bool GerberReader::NextBlock(std::string& block) {
  block.clear();
  // Get returns characters as non-negative numbers and the end as a negative one, so a delimiter
  // above 127 has to be widened as unsigned to match.
  const int eob = static_cast<unsigned char>(settings_.EndOfBlock), par = static_cast<unsigned char>(settings_.ParDelim);
  int c = in_.Get();
  while (c == eob || c == par || c == ' ' || c == '\n') {
    if (c == '\n') ++line_;
    c = in_.Get();
  }
  // Kept apart from line_, which counts on through the block, so that messages name the line where
  // the block begins.
  blockLine_ = line_;
  for (; c >= 0 && c != eob && c != par; c = in_.Get()) {
    if (c == '\n') ++line_;
    if (static_cast<int64_t>(block.size()) >= limits_.maxBlock)
      throw GerberStop{"A block of the file has no end (more than " + std::to_string(limits_.maxBlock) +
                       " characters)."};
    block += static_cast<char>(c);
  }
  // A last block that the input ends without a delimiter is still returned; the call after it
  // finds nothing and returns false.
  return !block.empty();
}

int64_t GerberReader::Coordinate(const std::string& b, size_t& i, int integers, int decimals, bool& stop) {
  while (i < b.size() && b[i] == ' ') ++i;
  if (i < b.size() && b[i] == '+') ++i;
  bool negative = false;
  if (i < b.size() && b[i] == '-') negative = true, ++i;
  const size_t start = i;
  int64_t v = Whole(b, i);
  // Pads on the right to the full width of the format, counting the digits written, not the value.
  // With 2 integers and 4 decimals, "015" has three digits and gets three zeros: 15000.
  if (trailing_) {
    if (integers + decimals > kMaxNumberDigits) throw GerberStop{kNumberTooLongText};
    for (int digits = static_cast<int>(i - start); digits < integers + decimals; ++digits) v *= 10;
  }
  while (i < b.size() && b[i] == ' ') ++i;
  // A decimal point makes Parse leave the rest of the block unread, but the digits before it still
  // count as the value.
  if (i < b.size() && b[i] == '.') stop = true;
  return negative ? -v : v;
}

bool GerberReader::Parse(const std::string& b) {
  // The target starts at the current point, so a block with only X keeps the current Y. The
  // offsets i_ and j_ do not carry over from the block before.
  nx_ = cx_, ny_ = cy_, i_ = j_ = 0, seen_ = false;
  bool end = false, stop = false;
  size_t i = 0;
  auto next = [&](size_t k) { return i + k < b.size() ? b[i + k] : '\0'; };
  while (i < b.size() && !stop) {
    const char c = b[i];
    const char n = next(1);
    // strchr also finds the terminating zero, so a zero character in the block is skipped like a
    // blank.
    if (std::strchr(" \t\r\n%*", c)) {
      ++i;
      continue;
    }
    // Cases that know the code move i or set stop and then continue; those that break reach the
    // search below the switch.
    switch (c) {
      case 'A':
        if (n == 'S') { i += 2; continue; }
        if (n == 'M') { stop = true; continue; }
        if (n == 'D') { ApertureDefinition(b, i + 2); stop = true; continue; }
        ++i;
        continue;
      case 'D':
        if (!IsDigit(n)) break;
        {
          ++i;
          const int64_t d = Whole(b, i);
          // Numbers 0 to 3 set the operation, which stays for later blocks; from 4 on they choose
          // an aperture. The cap matches the one in ApertureDefinition, so that both arrive at the
          // same key.
          if (d < 4) operation_ = static_cast<int>(d);
          else aperture_ = static_cast<int32_t>(std::min<int64_t>(d, INT32_MAX));
        }
        continue;
      case 'F':
        if (n == 'S') { FormatStatement(b, i + 2); stop = true; continue; }
        ++i;
        continue;
      case 'G':
        if (!IsDigit(n)) break;
        {
          ++i;
          const int64_t code = Whole(b, i);
          bool skip = false;
          // Capped before narrowing, so a huge number cannot wrap round to a known code; 1000 is
          // one that GCode ignores.
          GCode(static_cast<int>(std::min<int64_t>(code, 1000)), skip);
          if (skip) stop = true;
        }
        continue;
      case 'I':
        // The test of n itself is needed because strchr would match the zero that next gives at
        // the end of the block.
        if (std::strchr("JNOPR", n) && n) { stop = true; continue; }
        ++i;
        i_ = double(Coordinate(b, i, xi_, xd_, stop));
        continue;
      case 'J':
        ++i;
        j_ = double(Coordinate(b, i, yi_, yd_, stop));
        continue;
      case 'K': case 'L': case 'M': case 'O': case 'P': case 'S':
        if ((c == 'K' && n == 'O') || (c == 'L' && (n == 'N' || n == 'P')) || (c == 'M' && n == '5') ||
            (c == 'P' && n == 'F') || (c == 'S' && n == 'F')) {
          stop = true;
          continue;
        }
        if ((c == 'M' && n == 'I') || (c == 'O' && n == 'F')) { i += 2; continue; }
        if (c == 'M' && n == 'O') {
          // Any unit other than MM counts as inches.
          inch_ = b.compare(i, 4, "MOMM") != 0;
          stop = true;
          continue;
        }
        if (c == 'M' && n == '0') {
          // Coordinates read earlier in the same block are still carried out, because the loop
          // ends before Execute is called. M01 only skips the rest of its block.
          end = b.compare(i, 3, "M00") == 0 || b.compare(i, 3, "M02") == 0;
          stop = true;
          continue;
        }
        if (c == 'S' && n == 'R') { StepAndRepeat(b, i + 2); stop = true; continue; }
        ++i;
        continue;
      case 'X':
      case 'Y': {
        ++i;
        const bool isX = c == 'X';
        // In incremental mode the current point is added: a value of 100 with cx_ at 500 gives the
        // target 600.
        const double v = double(Coordinate(b, i, isX ? xi_ : yi_, isX ? xd_ : yd_, stop));
        (isX ? nx_ : ny_) = v + (incremental_ ? (isX ? cx_ : cy_) : 0);
        seen_ = true;
        continue;
      }
      default:
        break;
    }
    // Anything else: the rest of the block up to the next "*" or "%" in it.
    const size_t at = b.find_first_of("*%", i + 1);
    if (at == std::string::npos) break;
    i = at;
  }
  // Runs once, after the whole block is read, so in "X100Y200D01" the operation behind the
  // coordinates already applies. A block without X or Y only changes state.
  if (seen_) Execute();
  return !end;
}

void GerberReader::GCode(int code, bool& skipRest) {
  switch (code) {
    case 1: case 2: case 3: case 6: case 7: case 10: case 11: case 12: case 60: mode_ = code; return;
    case 4: case 56: case 57: skipRest = true; return;
    case 36: region_mode_ = true; return;
    case 37: CloseRegion(); region_mode_ = false; return;
    case 70: inch_ = true; return;
    case 71: inch_ = false; return;
    case 74: multiQuadrant_ = false; return;
    case 75: multiQuadrant_ = true; return;
    case 90: incremental_ = false; return;
    case 91: incremental_ = true; return;
    // Other codes are ignored without skipping the rest, so in "G54D10" Parse goes on to read D10.
    default: return;
  }
}

size_t GerberReader::FormatStatement(const std::string& b, size_t i) {
  // Whatever the statement leaves out falls back to these values, not to those of an earlier
  // statement. "LAX24Y24" gives two integers and four decimals on both axes.
  xi_ = yi_ = 3, xd_ = yd_ = 4, trailing_ = false, incremental_ = false;
  auto digit = [&](int& out) {
    while (i < b.size() && b[i] == ' ') ++i;
    if (i < b.size() && IsDigit(b[i])) out = b[i++] - '0';
  };
  while (i < b.size()) {
    const char c = b[i++];
    if (c == 'A') incremental_ = false;
    else if (c == 'I') incremental_ = true;
    else if (c == 'L') trailing_ = false;
    else if (c == 'T') trailing_ = true;
    else if (c == 'N' || c == 'G' || c == 'D' || c == 'M') while (i < b.size() && IsDigit(b[i])) ++i;
    else if (c == 'X') digit(xi_), digit(xd_);
    else if (c == 'Y') digit(yi_), digit(yd_);
  }
  return i;
}

void GerberReader::ApertureDefinition(const std::string& b, size_t i) {
  while (i < b.size() && b[i] == ' ') ++i;
  if (i >= b.size() || b[i] != 'D') return;
  ++i;
  const int64_t number = Whole(b, i);
  while (i < b.size() && b[i] == ' ') ++i;
  if (i >= b.size() || !std::strchr("CROPT", b[i])) return;
  GerberAperture a;
  a.shape = b[i++];
  while (i < b.size() && (b[i] == ',' || b[i] == ' ')) ++i;
  bool numbers = Decimal(b, i, a.m[0]);
  int given = 1;
  for (; given < 5; ++given) {
    // Looks for the next X from wherever the last number ended. "R,0.06X0.04" gives m[0] = 0.06,
    // m[1] = 0.04 and given = 2.
    const size_t x = b.find('X', i);
    if (x == std::string::npos) break;
    i = x + 1;
    // Decimal stands first so that it still reads this modifier after an earlier one has failed.
    numbers = Decimal(b, i, a.m[given]) && numbers;
  }
  const int32_t key = static_cast<int32_t>(std::min<int64_t>(number, INT32_MAX));
  // A plain circle of size 0 is kept with its message instead of being refused, which
  // ApertureFault would otherwise do because 0 is not above 0.
  if (a.shape == 'C' && numbers && given == 1 && a.m[0] == 0)
    a.unsized = CFormat("Line %lld: the aperture D%d (%.40s) has the size 0; what it draws encloses no area and was "
                        "left out.",
                        static_cast<long long>(blockLine_), static_cast<int>(key), b.c_str());
  else if (const char* fault = ApertureFault(a, given, numbers))
    return RefuseAperture(key, b, fault);
  // Only a new number counts towards the limit; defining a known one again replaces it.
  if (!apertures_.count(key) && static_cast<int32_t>(apertures_.size()) >= limits_.maxApertures)
    throw GerberStop{"The file defines more than " + std::to_string(limits_.maxApertures) + " apertures."};
  apertures_[key] = a;
}

// The definition is left out (drawing with its number then reports an
// undefined aperture); the warning names its line and its text.
void GerberReader::RefuseAperture(int32_t number, const std::string& block, const char* fault) {
  // An earlier definition of the same number goes too, so later drawing cannot fall back on it.
  // This happens even when the warning is held back by the limit below.
  apertures_.erase(number);
  if (++apertureMessages_ > kMaxApertureMessages) return;
  result_.Warning(CFormat("Line %lld: the aperture D%d (%.40s) has %s; it was left out.",
                          static_cast<long long>(blockLine_), static_cast<int>(number), block.c_str(), fault));
}

void GerberReader::StepAndRepeat(const std::string& b, size_t i) {
  // One copy each way and no step, for letters that are missing. The letters are sought in the
  // order X, Y, I, J, each behind the last one found: "X2Y3I5J4" gives 2, 3, 5, 4.
  double v[4] = {1, 1, 0, 0};
  const char letters[] = "XYIJ";
  for (int k = 0; k < 4; ++k) {
    const size_t at = b.find(letters[k], i);
    if (at == std::string::npos) continue;
    i = at + 1;
    v[k] = Decimal(b, i);
  }
  const double c = std::trunc(v[0]), r = std::trunc(v[1]);
  // A single copy without a step ends the repetition and makes no symbol.
  if (c == 1 && r == 1 && v[2] == 0 && v[3] == 0) {
    repeat_ = nullptr;
    return;
  }
  // Checked as doubles: a count beyond 64 bits is refused, not converted.
  if (!(c >= 1 && r >= 1 && c * r <= double(limits_.maxRepeat)))
    throw GerberStop{"A step and repeat asks for more than " + std::to_string(limits_.maxRepeat) +
                     " copies, or for none."};
  // All blocks together stay within what one file may make: ten thousand
  // blocks of the largest size would make a billion references.
  copies_ += static_cast<int64_t>(c * r);
  if (!WithinFileCopyLimit(copies_)) throw GerberStop{FileCopyLimitMessage()};
  if (repeats_ >= limits_.maxRepeatSymbols)
    throw GerberStop{"The file holds more than " + std::to_string(limits_.maxRepeatSymbols) + " step and repeat blocks."};
  // Raised only after the limits have passed; the new value is both the symbol's number and part
  // of its name.
  ++repeats_;
  repeat_ = layout_.NewSymbol(repeats_, "SR" + std::to_string(repeats_));
  if (!repeat_) throw GerberStop{"The symbol of a step and repeat could not be made."};
  // Steps are distances in the file's unit.
  const double stepX = v[2] * Unit() * 1e6, stepY = v[3] * Unit() * 1e6;
  // The conversion cannot overflow, since both counts are at least 1 and their product is within
  // maxRepeat.
  const int64_t columns = static_cast<int64_t>(c), rows = static_cast<int64_t>(r);
  for (int64_t column = 0; column < columns; ++column)
    for (int64_t row = 0; row < rows; ++row) {
      // Multiplied from the index instead of summed step by step, so rounding does not build up
      // along the columns and rows.
      const double tx = double(column) * stepX, ty = double(row) * stepY;
      int32_t x, y;
      if (!ToCoordinate(tx, x) || !ToCoordinate(ty, y)) throw GerberStop{kOutOfRangeText};
      main_.InsertReference(repeats_, TransformMatrix::Translation(x, y));
    }
}

void GerberReader::Execute() {
  if (operation_ == 1 && region_mode_) {
    // The first segment of a contour also adds the point it starts from, so it stores two points
    // and each later one stores one.
    if (region_.empty()) region_.insert(region_.end(), {double(X(cx_)), double(Y(cy_))});
    // The list holds x and y in turn, hence the half; the test comes before the next point is
    // added.
    if (static_cast<int64_t>(region_.size() / 2) >= kMaxPolygonPoints)
      throw GerberStop{"A region of the file has more points than a polygon can hold."};
    region_.insert(region_.end(), {double(X(nx_)), double(Y(ny_))});
  } else if (operation_ == 1 && (mode_ == 2 || mode_ == 3)) {
    Arc();
  } else if (operation_ == 1 && (mode_ == 6 || mode_ == 7)) {
  } else if (operation_ == 1) {
    Draw();
  } else if (operation_ == 2 && region_mode_) {
    // A move within a region finishes the contour so far, and the next draw begins another from
    // the point moved to.
    CloseRegion();
  } else if (operation_ == 3) {
    Flash();
  }
  // The current point moves even where nothing was drawn, as in modes 6 and 7. Operation 0 leaves
  // it alone.
  if (operation_ >= 1 && operation_ <= 3) cx_ = nx_, cy_ = ny_;
}

void GerberReader::CloseRegion() {
  // More than four numbers means at least three points; a single segment is dropped. The list is
  // emptied either way, so the next contour starts afresh.
  if (region_.size() > 4) Polygon(region_);
  region_.clear();
}

FileResult ReadGerber(Layout& layout, std::streambuf& in, const GerberSettings& settings, const GerberReadLimits& limits) {
  FileResult result;
  SymbolDescription* main = InstallLayerZero(layout);
  if (!main) return result.Fail();
  // Run turns its own stops and a lack of memory into errors in result, which the reader holds by
  // reference.
  GerberReader(layout, *main, in, settings, limits, result).Run();
  return result;
}

FileResult LoadGbrFile(Layout& layout, const std::string& fileName, const GerberSettings& settings,
                       const GerberReadLimits& limits) {
  return ReadFileWith(fileName, [&](std::streambuf& in) { return ReadGerber(layout, in, settings, limits); });
}

}  // namespace lom
