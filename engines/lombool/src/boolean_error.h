// The failure of one step of a boolean run, with the text the host shows.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <exception>

namespace lombool {

class BooleanError : public std::exception {
 public:
  // The text is formatted into the object itself, so reporting never needs memory.
  explicit BooleanError(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text_, sizeof text_, format, args);
    va_end(args);
  }
  const char* what() const noexcept override { return text_; }

 private:
  char text_[200];
};

}  // namespace lombool
