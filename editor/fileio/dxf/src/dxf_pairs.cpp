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

bool PairReader::Next() {
  std::string_view codeLine, valueLine;
  code_ = -1;  // at the end nothing is left that a loop could take for a group 0
  value_.clear();
  if (!ReadLine(codeLine)) return false;
  const long codeLineNumber = lines_;
  const auto code = ParseInt(codeLine);
  if (!code || *code < -32768 || *code > 32767) {
    badCode_ = true;
    line_ = codeLineNumber;
    at_ = text_.size();
    return false;
  }
  if (!ReadLine(valueLine)) valueLine = {};
  code_ = static_cast<int>(*code);
  value_.assign(valueLine.substr(0, kMaxValue));
  line_ = codeLineNumber;
  return true;
}

double PairReader::number() const {
  size_t end = 0;
  const double v = CStrToD(value_.c_str(), &end);
  return end && std::isfinite(v) ? v : 0.0;
}

int PairReader::integer() const {
  const double v = number();
  if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

bool PairReader::ValueIs(std::string_view name) const {
  std::string_view v = value_;
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  return StartsWithNoCase(v, name);
}

bool PairReader::Is(std::string_view name) const { return code_ == 0 && ValueIs(name); }

}  // namespace lom::dxf
