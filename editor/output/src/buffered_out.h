// Text gathered in memory and handed to the stream in large pieces: writers
// of many short records (flashes, Gerber blocks) pay the stream's cost once
// a piece instead of once a record. What is left goes out on Flush and when
// the buffer ends.
#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

namespace lom {

class BufferedOut {
 public:
  explicit BufferedOut(std::ostream& out) : out_(out), text_(new char[kSize]) {}
  ~BufferedOut() { Flush(); }
  BufferedOut(const BufferedOut&) = delete;
  BufferedOut& operator=(const BufferedOut&) = delete;

  void Append(std::string_view s) {
    if (s.size() > kSize - size_) {
      Flush();
      if (s.size() > kSize) {
        out_.write(s.data(), static_cast<std::streamsize>(s.size()));
        return;
      }
    }
    std::memcpy(text_.get() + size_, s.data(), s.size());
    size_ += s.size();
    if (size_ >= kPiece) Flush();
  }
  void Append(char c) { Append(std::string_view(&c, 1)); }
  // Room for n (at most a piece) characters written in place; Commit with
  // the end of what was written.
  char* Reserve(size_t n) {
    if (n > kSize - size_) Flush();
    return text_.get() + size_;
  }
  void Commit(const char* end) {
    size_ = static_cast<size_t>(end - text_.get());
    if (size_ >= kPiece) Flush();
  }
  void Flush() {
    if (size_ == 0) return;
    out_.write(text_.get(), static_cast<std::streamsize>(size_));
    size_ = 0;
  }

 private:
  static constexpr size_t kPiece = 1 << 16;
  static constexpr size_t kSize = kPiece + 256;
  std::ostream& out_;
  std::unique_ptr<char[]> text_;
  size_t size_ = 0;
};

// The two decimal digits of v < 100 as they lie in memory, the first in the
// lower byte on a little-endian machine.
inline uint16_t TwoDigits(uint32_t v) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  uint16_t two;
  std::memcpy(&two, kPairs + 2 * v, 2);
  return two;
}

// The four (v < 10^4) and eight (v < 10^8) digits with leading zeros.
inline uint32_t FourDigits(uint32_t v) { return TwoDigits(v / 100) | uint32_t(TwoDigits(v % 100)) << 16; }
inline uint64_t EightDigits(uint32_t v) { return FourDigits(v / 10000) | uint64_t(FourDigits(v % 10000)) << 32; }

// The decimal digits of v at `at`, which has at least 21 characters free
// (the characters after the returned end may be overwritten); returns the
// end. Values below 10^9 (every coordinate of a flash or a Gerber block) are
// made as four or eight digits at once and stored without their leading
// zeros.
[[gnu::always_inline]] inline char* PutInteger(char* at, int64_t v) {
  const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  if (magnitude >= 1'000'000'000 || std::endian::native != std::endian::little)
    return std::to_chars(at, at + 24, v).ptr;
  if (v < 0) *at++ = '-';
  auto w = static_cast<uint32_t>(magnitude);
  if (w < 10000) {
    const int count = w < 100 ? (w < 10 ? 1 : 2) : (w < 1000 ? 3 : 4);
    const uint32_t digits = FourDigits(w) >> (8 * (4 - count));
    std::memcpy(at, &digits, 4);
    return at + count;
  }
  if (w >= 100'000'000) {
    *at++ = static_cast<char>('0' + w / 100'000'000);
    const uint64_t digits = EightDigits(w % 100'000'000);
    std::memcpy(at, &digits, 8);
    return at + 8;
  }
  const int count = w < 1000000 ? (w < 100000 ? 5 : 6) : (w < 10000000 ? 7 : 8);
  const uint64_t digits = EightDigits(w) >> (8 * (8 - count));
  std::memcpy(at, &digits, 8);
  return at + count;
}

}  // namespace lom
