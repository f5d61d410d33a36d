// DXF text as a sequence of group pairs: a line with the group code (a
// decimal integer, blanks allowed around it) and a line with its value.
// Lines end with LF or CR LF; values are kept up to 255 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/textcase.h"

namespace lom::dxf {

class PairReader {
 public:
  static constexpr size_t kMaxValue = 255;

  // The text is not copied: it must outlive the reader.
  explicit PairReader(std::string_view text) : text_(text) {}

  // The next pair into code() and value(); false at the end of the text (a
  // code line without its value line is the end too), at a code line that is
  // not a number (badCode() then tells) and at a value of a numeric group
  // that is not a whole number (badNumber(): "2,5" is no 2).
  bool Next();
  int code() const { return code_; }
  // The value lies in the text: valid for the whole read.
  std::string_view value() const { return value_; }
  double number() const { return number_; }  // a numeric group's value, else 0
  // True for a group 0 whose value starts with the name (letter case ignored).
  bool Is(std::string_view name) const;
  bool ValueIs(std::string_view name) const;
  long line() const { return line_; }  // the line of the last code read
  bool badCode() const { return badCode_; }
  bool badNumber() const { return badNumber_; }
  // True when the text ended before a group 0 (not at a bad code or number).
  bool AtCut() const { return code_ < 0 && !badCode_ && !badNumber_; }
  long Lines() const { return lines_; }  // the lines read so far
  size_t Position() const { return at_; }
  size_t Size() const { return text_.size(); }

 private:
  bool ReadLine(std::string_view& line);
  bool Stop(bool& flag, long line);
  bool ParseNumber();

  std::string_view text_;
  size_t at_ = 0;
  long lines_ = 0;  // physical lines read
  long line_ = 0;
  int code_ = -1;
  std::string_view value_;
  bool badCode_ = false;
  bool badNumber_ = false;
  double number_ = 0;
};

// True for the group codes whose values are numbers (coordinates, reals,
// integers, flags).
bool IsNumericCode(int code);

}  // namespace lom::dxf
