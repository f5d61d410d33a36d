// Character input of the CIF reader: a file read in large blocks, or text
// held in memory, one character at a time with one character of look-ahead.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace lom {

class CifInput {
 public:
  CifInput() = default;
  ~CifInput();
  CifInput(const CifInput&) = delete;
  CifInput& operator=(const CifInput&) = delete;

  // False when the file cannot be opened.
  bool Open(const std::string& path);
  void OpenText(std::string_view text);

  // The next character without taking it; -1 at the end.
  int Peek() { return pos_ < end_ ? static_cast<unsigned char>(data_[pos_]) : Refill(); }
  int Get() {
    const int c = Peek();
    if (c >= 0) ++pos_;
    return c;
  }
  // The characters at hand from the look-ahead on (none at the end of a block).
  const char* Here() const { return data_ + pos_; }
  const char* HereEnd() const { return data_ + end_; }
  // Appends the characters up to the next `stop` to `out` while it holds
  // fewer than `most`, and takes them and the stop; false when the input
  // ends first (everything taken).
  bool TakeUntil(char stop, std::string& out, size_t most);
  void Skip(size_t n) { pos_ += n; }  // n at most the characters at hand
  // The end of what may be read (not used) after the characters at hand:
  // a file's block has zeros after them, so that numbers can be read eight
  // characters at a time.
  const char* Readable() const { return data_ + end_ + (file_ ? kSlack : 0); }
  int64_t Size() const { return size_; }
  int64_t Consumed() const { return base_ + static_cast<int64_t>(pos_); }

 private:
  static constexpr size_t kSlack = 8;
  int Refill();

  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> block_;
  const char* data_ = nullptr;
  size_t pos_ = 0, end_ = 0;
  int64_t base_ = 0, size_ = 0;
};

// A blank between statements: white space and other control characters.
inline bool IsCifBlank(int c) { return c >= 0 && c <= ' '; }

}  // namespace lom
