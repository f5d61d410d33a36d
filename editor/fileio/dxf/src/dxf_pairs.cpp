#include "dxf_pairs.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "platform/cnumber.h"

namespace lom::dxf {

bool PairReader::ReadLine(std::string_view& line) {
  if (at_ >= text_.size()) return false;
  size_t end = text_.find('\n', at_);
  if (end == std::string::npos) end = text_.size();
  line = std::string_view(text_).substr(at_, end - at_);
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
  value_.clear();
  return false;
}

bool PairReader::Next() {
  std::string_view codeLine, valueLine;
  code_ = -1;  // at the end nothing is left that a loop could take for a group 0
  value_.clear();
  number_ = 0;
  if (!ReadLine(codeLine)) return false;
  const long codeLineNumber = lines_;
  const auto code = ParseInt(codeLine);
  if (!code || *code < -32768 || *code > 32767) return Stop(badCode_, codeLineNumber);
  if (!ReadLine(valueLine)) return false;
  value_.assign(valueLine.substr(0, kMaxValue));
  if (IsNumericCode(static_cast<int>(*code)) && !ParseNumber()) return Stop(badNumber_, lines_);
  code_ = static_cast<int>(*code);
  line_ = codeLineNumber;
  return true;
}

// The whole value as a finite C-locale number, blanks around it allowed.
bool PairReader::ParseNumber() {
  size_t end = 0;
  number_ = CStrToD(value_.c_str(), &end);
  while (end < value_.size() && (value_[end] == ' ' || value_[end] == '\t')) ++end;
  return end > 0 && end == value_.size() && std::isfinite(number_);
}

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
