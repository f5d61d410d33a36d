// The TAP reader: line by line; "T" picks a tool (its number in tenths of a
// millimetre is the diameter), "C" gives the diameter, "X" and "Y" a hole in
// the writer's coordinate format (trailing zeros filled up). A line that
// starts with ";" is a comment.
#include <optional>

#include "database/symbol.h"
#include "output/layer_readers.h"
#include "output/tap_writer.h"
#include "platform/cnumber.h"
#include "reader_input.h"

namespace lom {
namespace {

constexpr const char* kLineTooLongText = "The file holds a line longer than 201 characters.";

// The diameter and position carry over from line to line, so a line naming only Y drills at the
// last X. Line returns an error text, or an empty string when it accepts the line.
class TapReader {
 public:
  TapReader(SymbolDescription& symbol, const TapSettings& s)
      : symbol_(symbol), digits_(s.Integers + s.Decimals), inch_(s.Inch) {
    // Database units per step of a coordinate's last digit, with 1,000,000 units to the
    // millimetre: 3 decimals in mm give 1000, 4 decimals in inches give 100 * 25.4 = 2540.
    q_ = std::pow(10.0, 6 - s.Decimals) * (s.Inch ? 25.4 : 1);
  }

  std::string Line(const std::string& line) {
    if (!line.empty() && line[0] == ';') return {};
    // The end is only noted here; lines after it are still read.
    if (line.rfind("M30", 0) == 0) ended_ = true;
    bool hole = false;
    // A character that matches no letter below is skipped on its own, which passes over feed and
    // speed such as F200S100 and a carriage return.
    for (size_t i = 0; i < line.size();) {
      const char c = static_cast<char>(line[i++] | 0x20);  // lower case
      if (c == 't') {
        const std::string n = Digits(line, i, false);
        if (n.size() > kMaxNumberDigits) return kNumberTooLongText;
        diameter_ = double(ParseInt(n).value_or(0)) * 100000;
      } else if (c == 'c') {
        const std::string n = Digits(line, i, true);
        // A C that follows T on the line replaces the tool's diameter: in mm, T24C2.400 sets
        // 2,400,000 twice.
        diameter_ = ParseDouble(n).value_or(0) * (inch_ ? 25.4e6 : 1e6);
      } else if (c == 'x' || c == 'y') {
        std::string n = Digits(line, i, false);
        const bool negative = !n.empty() && n[0] == '-';
        const size_t have = n.size() - (negative ? 1 : 0);
        if (have > kMaxNumberDigits) return kNumberTooLongText;
        // With 6 digits X12 becomes 120000 and X-12 becomes -120000, as the sign is not counted.
        // The length check above keeps the subtraction from wrapping below zero; a number with
        // more digits stays as it is.
        if (static_cast<int>(have) < digits_) n.append(static_cast<size_t>(std::min(digits_, kMaxNumberDigits)) - have, '0');
        (c == 'x' ? x_ : y_) = double(ParseInt(n).value_or(0));
        hole = true;
      }
    }
    return hole ? Hole() : std::string();
  }

 private:
  // An optional "-", then digits (and "." with decimals), from position i.
  static std::string Digits(const std::string& line, size_t& i, bool decimals) {
    std::string n;
    if (i < line.size() && line[i] == '-') n += line[i++];
    while (i < line.size() && ((line[i] >= '0' && line[i] <= '9') || (decimals && line[i] == '.'))) n += line[i++];
    return n;
  }

  std::string Hole() {
    // A missing or zero diameter becomes 0.5 mm, for later holes too. NaN is not less than 1, so
    // it needs the second test.
    if (diameter_ < 1 || !std::isfinite(diameter_)) diameter_ = 500000;
    int32_t x, y, d;
    if (!ToCoordinate(x_ * q_, x) || !ToCoordinate(y_ * q_, y) || !ToCoordinate(diameter_, d)) return kOutOfRangeText;
    symbol_.InsertCircle(x, y, d / 2, 0);
    return {};
  }

  SymbolDescription& symbol_;
  int digits_;
  bool inch_;
  double q_ = 1;
  double diameter_ = 500000, x_ = 0, y_ = 0;
  bool ended_ = false;

 public:
  bool Ended() const { return ended_; }
};

}  // namespace

FileResult ReadTap(Layout& layout, std::streambuf& buffer, const TapSettings& settings) {
  FileResult result;
  // Tested before the layer is installed, so a refused setting ends the read before that step.
  if (settings.Decimals < 0 || settings.Decimals > kTapMaxDecimals) {
    result.Error(kTapDecimalsText);
    return result.Fail();
  }
  SymbolDescription* symbol = InstallLayerZero(layout);
  if (!symbol) return result.Fail();
  TapReader reader(*symbol, settings);
  ReaderInput in(buffer);
  std::string line;
  for (int c = in.Get();; c = in.Get()) {
    // The end of input closes a line too, so a last line without a line feed still counts.
    if (c < 0 || c == '\n') {
      if (std::string why = reader.Line(line); !why.empty()) {
        result.Fail().Error(why);
        break;
      }
      line.clear();
      if (c < 0) break;
      continue;
    }
    if (line.size() >= kTapMaxLine) {
      result.Fail().Error(kLineTooLongText);
      break;
    }
    line += static_cast<char>(c);
  }
  if (result.ok && !reader.Ended()) result.Warning(MissingEndText("M30"));
  return result;
}

FileResult LoadTapFile(Layout& layout, const std::string& fileName, const TapSettings& settings) {
  return ReadFileWith(fileName, [&](std::streambuf& in) { return ReadTap(layout, in, settings); });
}

}  // namespace lom
