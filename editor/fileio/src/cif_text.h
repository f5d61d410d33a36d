// The text of a CIF file as it is built: lines end with CR LF.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fileutil.h"

namespace lom {

class CifText {
 public:
  CifText& Put(std::string_view s) {
    data_.append(s);
    return *this;
  }
  CifText& Put(char c) {
    data_.push_back(c);
    return *this;
  }
  CifText& Num(int64_t v) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    data_.append(buffer, end);
    return *this;
  }
  // " x y" for n points.
  CifText& Points(const int32_t* points, int n);
  // Line ends are where a text streamed to a file is handed over, in blocks
  // of about 1 MB, so a flattened file of any size is never held whole.
  CifText& Eol() {
    Put("\r\n");
    if (file_ && data_.size() >= kFlushBytes) Flush();
    return *this;
  }
  void StreamTo(AtomicFile* file) { file_ = file; }
  // Hands the text held so far to the file; false when a write failed.
  bool Flush() {
    if (!file_) return true;
    const bool ok = file_->Write(data_);
    data_.clear();
    return ok;
  }
  // Free text (texts and scripts) in which every line feed becomes CR LF.
  CifText& Lines(std::string_view text);

  std::string& Data() { return data_; }

 private:
  static constexpr size_t kFlushBytes = 1 << 20;
  std::string data_;
  AtomicFile* file_ = nullptr;
};

}  // namespace lom
