#include "dxf_pairs.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/cnumber.h"

namespace lom::dxf {
namespace {

// A group code: blanks, up to six digits, blanks (as written); any other
// form goes through the general integer parse.
std::optional<int64_t> ParseCode(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  const size_t first = i;
  int64_t v = 0;
  while (i < line.size() && i - first < 6 && IsDigit(line[i])) v = v * 10 + (line[i++] - '0');
  size_t rest = i;
  while (rest < line.size() && line[rest] == ' ') ++rest;
  if (i > first && rest == line.size() && (i == line.size() || !IsDigit(line[i]))) return v;
  return ParseInt(line);
}

// A number of the form [-]digits[.digits] with at most 15 digits: the digits
// as an integer divided by a power of ten, both exact in a double, which is
// the correctly rounded value strtod gives. False for any other form.
bool ShortDecimal(std::string_view text, double& number) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  int64_t digits = 0;
  int count = 0, fraction = -1;  // fraction: digits after the point, -1 without a point
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      if (++count > 15) return false;
      digits = digits * 10 + (c - '0');
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return false;
    }
  }
  if (count == 0) return false;
  const double v = static_cast<double>(digits) / kPowers[fraction > 0 ? fraction : 0];
  number = negative ? -v : v;
  return true;
}

// The whole text as a finite C-locale number, blanks around it allowed:
// plain decimal forms are converted in place (correctly rounded, as strtod
// is); anything else goes through strtod.
bool ParseValue(std::string_view text, double& number) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  size_t last = text.size();
  while (last > at && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
  if (ShortDecimal(text.substr(at, last - at), number)) return true;
  if (at < text.size() && text[at] != '+') {
    double v = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), v);
    size_t rest = static_cast<size_t>(end - text.data());
    while (rest < text.size() && (text[rest] == ' ' || text[rest] == '\t')) ++rest;
    if (error == std::errc() && rest == text.size() && std::isfinite(v)) {
      number = v;
      return true;
    }
  }
  const std::string copy(text);
  size_t end = 0;
  number = CStrToD(copy.c_str(), &end);
  while (end < copy.size() && (copy[end] == ' ' || copy[end] == '\t')) ++end;
  return end > 0 && end == copy.size() && std::isfinite(number);
}

}  // namespace

bool PairReader::ReadLine(std::string_view& line) {
  if (at_ >= text_.size()) return false;
  // Lines of DXF are short: a plain scan beats a call per line.
  const char* start = text_.data() + at_;
  const char* stop = text_.data() + text_.size();
  const char* p = start;
  while (p < stop && *p != '\n') ++p;
  const size_t end = static_cast<size_t>(p - text_.data());
  line = std::string_view(start, end - at_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  at_ = end + 1;
  ++lines_;
  return true;
}

bool PairReader::Stop(bool& flag, long line) {
  flag = true;
  line_ = line;
  at_ = text_.size();
  code_ = -1;
  value_ = {};
  return false;
}

bool PairReader::Next() {
  std::string_view codeLine, valueLine;
  code_ = -1;  // at the end nothing is left that a loop could take for a group 0
  value_ = {};
  number_ = 0;
  if (!ReadLine(codeLine)) return false;
  const long codeLineNumber = lines_;
  const auto code = ParseCode(codeLine);
  if (!code || *code < -32768 || *code > 32767) return Stop(badCode_, codeLineNumber);
  if (!ReadLine(valueLine)) return false;
  value_ = valueLine.substr(0, kMaxValue);
  if (IsNumericCode(static_cast<int>(*code)) && !ParseNumber()) return Stop(badNumber_, lines_);
  code_ = static_cast<int>(*code);
  line_ = codeLineNumber;
  return true;
}

bool PairReader::ParseNumber() { return ParseValue(value_, number_); }

bool IsNumericCode(int code) {
  const auto in = [code](int from, int to) { return code >= from && code <= to; };
  return in(10, 99) || in(110, 149) || in(160, 179) || in(210, 239) || in(270, 299) ||
         in(370, 389) || in(400, 409) || in(420, 429) || in(440, 459) || in(460, 469) ||
         in(1010, 1071);
}

bool PairReader::ValueIs(std::string_view name) const {
  std::string_view v = value_;
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  return StartsWithNoCase(v, name);
}

bool PairReader::Is(std::string_view name) const { return code_ == 0 && ValueIs(name); }

}  // namespace lom::dxf
