// Text gathered in memory and handed to the stream in large pieces: writers
// of many short records (flashes, Gerber blocks) pay the stream's cost once
// a piece instead of once a record. What is left goes out on Flush and when
// the buffer ends.
#pragma once

#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace lom {

class BufferedOut {
 public:
  explicit BufferedOut(std::ostream& out) : out_(out) { text_.reserve(kPiece + 256); }
  ~BufferedOut() { Flush(); }
  BufferedOut(const BufferedOut&) = delete;
  BufferedOut& operator=(const BufferedOut&) = delete;

  void Append(std::string_view s) {
    text_.append(s);
    if (text_.size() >= kPiece) Flush();
  }
  void Append(char c) {
    text_.push_back(c);
    if (text_.size() >= kPiece) Flush();
  }
  void Flush() {
    if (text_.empty()) return;
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  static constexpr size_t kPiece = 1 << 16;
  std::ostream& out_;
  std::string text_;
};

// The decimal digits of v at `at` (at least 21 characters free); returns
// the end.
inline char* PutInteger(char* at, int64_t v) { return std::to_chars(at, at + 24, v).ptr; }

}  // namespace lom
