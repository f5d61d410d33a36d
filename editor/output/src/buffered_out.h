// Text gathered in memory and handed to the stream in large pieces: writers
// of many short records (flashes, Gerber blocks) pay the stream's cost once
// a piece instead of once a record. What is left goes out on Flush and when
// the buffer ends.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

#include "platform/cnumber.h"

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

}  // namespace lom
