// What the layer readers share: one character at a time from a stream
// buffer, the layer they fill, and the checks that end a hostile file.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <streambuf>
#include <string>

#include "database/file_options.h"
#include "database/units.h"

namespace lom {

class Layout;
class SymbolDescription;

class ReaderInput {
 public:
  explicit ReaderInput(std::streambuf& in) : in_(in) {}
  int Peek() {
    const auto c = in_.sgetc();
    return c == std::char_traits<char>::eof() ? -1 : static_cast<unsigned char>(c);
  }
  int Get() {
    const auto c = in_.sbumpc();
    return c == std::char_traits<char>::eof() ? -1 : static_cast<unsigned char>(c);
  }

 private:
  std::streambuf& in_;
};

// Numbers longer than this are refused (they would overflow the reader).
inline constexpr int kMaxNumberDigits = 18;
inline constexpr const char* kNumberTooLongText = "The file holds a number that is too long.";
// The warning of a file that ends without its end code ("M02", "Z", ...).
inline std::string MissingEndText(const char* code) {
  return std::string("The file ends without its end code ") + code +
         ": it may have been cut short. What it holds was read.";
}
inline constexpr const char* kOutOfMemoryText = "There is not enough memory to read the file.";
inline constexpr const char* kOutOfRangeText =
    "The file holds a coordinate beyond the range of the layout (1 m from the origin).";

// Layer 0 ("Layer 0") installed; the main symbol, or null.
SymbolDescription* InstallLayerZero(Layout& layout);

// A value in database units as a coordinate; false when it lies beyond the
// coordinate range (or is not a number).
inline bool ToCoordinate(double v, int32_t& out) {
  if (!(std::fabs(v) <= kMaxCoordinate)) return false;
  out = dtoi(v);
  return true;
}

// A flash centred on (x, y) of w x h database units: a rectangle (each side
// rounded to the nearest unit) when the angle is 0, else a box turned by angle degrees.
// False when a corner would lie beyond the coordinate range or the angle is
// not a number.
bool InsertFlash(SymbolDescription& symbol, double x, double y, double w, double h, double angleDegrees);

// An optional "-", then digits (and with decimals "."); line breaks and "!"
// inside are skipped, any other character ends it and is left unread. The
// text of the number, or nothing when it is longer than kMaxNumberDigits.
std::optional<std::string> ReadNumberText(ReaderInput& in, bool decimals);

// Opens a file and runs read on it; a file that cannot be opened fails
// without a message (the caller closes the new window).
FileResult ReadFileWith(const std::string& fileName, const std::function<FileResult(std::streambuf&)>& read);

}  // namespace lom
