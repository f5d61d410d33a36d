// The text of a CIF file as it is built: lines end with CR LF.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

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
  CifText& Eol() { return Put("\r\n"); }
  // Free text (texts and scripts) in which every line feed becomes CR LF.
  CifText& Lines(std::string_view text);

  std::string& Data() { return data_; }

 private:
  std::string data_;
};

}  // namespace lom
