// Numbers inside the text of one CIF statement or comment. A number is an
// optional '-' and decimal digits; every other character separates numbers.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/cnumber.h"

namespace lom {

// Digit runs saturate here, far beyond the 32-bit range: longer runs keep
// their value (and cost no overflow).
constexpr int64_t kCifSaturation = int64_t{1} << 40;

// The value 32 bits hold nearest to v.
inline int32_t SaturatedInt32(int64_t v) {
  return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

// Appends the digits from p on (up to end) to v, which saturates at
// kCifSaturation; gives the position after them.
inline const char* MoreCifDigits(const char* p, const char* end, int64_t& v) {
  for (; p < end && IsDigit(*p); ++p)
    if (v < kCifSaturation) v = v * 10 + (*p - '0');
  return p;
}

// The leading digits of eight characters held as a little-endian word: their
// count and (when there are any) their value.
inline int CifDigitCount(uint64_t x) {
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0, kThree = 0x3030303030303030;
  // A digit is 0x30..0x39: its high half is 3, and stays 3 when 6 is added.
  // (A carry out of a byte only changes the bytes after a non-digit.)
  const uint64_t other = ((x & kHigh) ^ kThree) | (((x + 0x0606060606060606) & kHigh) ^ kThree);
  return other ? std::countr_zero(other) / 8 : 8;
}
inline int64_t CifDigitsValue(uint64_t x, int count) {
  x <<= 8 * (8 - count);  // the digits to the top, zeros before them
  x = (x & 0x0F0F0F0F0F0F0F0F) * 2561 >> 8;
  x = (x & 0x00FF00FF00FF00FF) * 6553601 >> 16;
  return static_cast<int64_t>((x & 0x0000FFFF0000FFFF) * 42949672960001 >> 32);
}

// The digit run at p (p < end, *p a digit) into v; gives the position after
// it. Eight characters are taken at once when they may be read, that is
// when p + 8 <= readable.
inline const char* ReadCifDigits(const char* p, const char* end, const char* readable, int64_t& v) {
  if constexpr (std::endian::native == std::endian::little) {
    if (readable - p >= 8) {
      uint64_t x;
      std::memcpy(&x, p, 8);
      const int count = static_cast<int>(std::min<ptrdiff_t>(CifDigitCount(x), end - p));
      v = CifDigitsValue(x, count);
      p += count;
      return count < 8 ? p : MoreCifDigits(p, end, v);
    }
  }
  v = 0;
  return MoreCifDigits(p, end, v);
}

// The next number in [p, end): the characters before it that are neither
// digits nor (with allowSign) a '-' before a digit are passed over. Gives
// the position after its digits, or nullptr when no number is left (value
// unset). Characters up to `readable` (at least end) may be read, not used.
inline const char* ScanCifNumber(const char* p, const char* end, const char* readable,
                                 bool allowSign, int64_t& value) {
  for (;; ++p) {
    if (p >= end) return nullptr;
    if (IsDigit(*p)) break;
    if (allowSign && *p == '-' && p + 1 < end && IsDigit(p[1])) break;
  }
  const bool negative = *p == '-';
  p += negative;
  int64_t v;
  p = ReadCifDigits(p, end, readable, v);
  value = negative ? -v : v;
  return p;
}

// How the scan of a statement's next number ended.
enum class CifScan { Number, End, Short };

// The next number of a statement by the rules of ScanCifNumber, from p in
// the characters up to `end`: Number (p moves past its digits), End at the
// statement's ';' (p on it), or Short when the characters end before the
// one or the other is certain (p then is of no use).
inline CifScan ScanStatementNumber(const char*& p, const char* end, const char* readable,
                                   int64_t& value) {
  for (;; ++p) {
    if (p >= end) return CifScan::Short;
    const char c = *p;
    if (IsDigit(c)) break;
    if (c == ';') return CifScan::End;
    if (c == '-') {
      if (p + 1 >= end) return CifScan::Short;
      if (IsDigit(p[1])) break;
    }
  }
  const bool negative = *p == '-';
  int64_t v;
  p = ReadCifDigits(p + negative, end, readable, v);
  if (p >= end) return CifScan::Short;
  value = negative ? -v : v;
  return CifScan::Number;
}

class CifFields {
 public:
  explicit CifFields(std::string_view text, size_t pos = 0)
      : text_(text), pos_(pos), readable_(text.data() + text.size()) {}
  // Text in a buffer that may be read up to `readable` (past the text's end).
  CifFields(std::string_view text, size_t pos, const char* readable)
      : text_(text), pos_(pos), readable_(readable) {}

  // The next signed number, saturated to 32 bits; false when none is left.
  bool Int(int32_t& value) {
    int64_t v;
    if (!Next(v, true)) return false;
    value = SaturatedInt32(v);
    return true;
  }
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
  bool Next(int64_t& value, bool allowSign) {
    if (pos_ >= text_.size()) return false;
    const char* end = text_.data() + text_.size();
    const char* at = ScanCifNumber(text_.data() + pos_, end, readable_, allowSign, value);
    pos_ = at ? static_cast<size_t>(at - text_.data()) : text_.size();
    return at != nullptr;
  }

  std::string_view text_;
  size_t pos_;
  const char* readable_;
};

// Reads decimal digits at text[pos...] into a value that saturates far
// beyond the 32-bit range; pos moves past the digits.
int64_t ReadDigits(std::string_view text, size_t& pos);

}  // namespace lom
