// Numbers inside the text of one CIF statement or comment. A number is an
// optional '-' and decimal digits; every other character separates numbers.
#pragma once

#include <cstdint>
#include <string_view>

namespace lom {

class CifFields {
 public:
  explicit CifFields(std::string_view text, size_t pos = 0) : text_(text), pos_(pos) {}

  // The next signed number, saturated to 32 bits; false when none is left.
  bool Int(int32_t& value);
  // The next signed number as a 32-bit word (its low 32 bits): record words
  // such as fonts, matrices and width words are written as signed numbers.
  bool Word(uint32_t& value);
  // A field that cannot be negative: the next run of digits (a '-' before it
  // is ignored).
  bool Count(int32_t& value);
  // A decimal fraction after blanks or a comma (the scale factors of C).
  bool Decimal(double& value);
  // A hexadecimal number after blanks; false when no hex digit follows.
  bool Hex(uint32_t& value);

  void SkipBlanks();
  size_t Position() const { return pos_; }
  void SetPosition(size_t pos) { pos_ = pos; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Current() const { return AtEnd() ? '\0' : text_[pos_]; }
  std::string_view Rest() const { return AtEnd() ? std::string_view() : text_.substr(pos_); }

 private:
  bool Next(int64_t& value, bool allowSign);

  std::string_view text_;
  size_t pos_;
};

// Reads decimal digits at text[pos...] into a value that saturates far
// beyond the 32-bit range; pos moves past the digits.
int64_t ReadDigits(std::string_view text, size_t& pos);

}  // namespace lom
