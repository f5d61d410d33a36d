// Scanner speed: a generated script of declarations, calls, numbers, strings
// and comments (200000 lines by default) scanned to the end, with a host that
// tracks positions as the source tree does and knows one standard function.
// Prints the size, the token count and tokens and MB per second.
//
//   bench_scanner [lines]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "expr/scanner.h"

namespace {

class BenchHost : public exScanHost {
 public:
  void advancePosition(const char* text, uint32_t length, bool) override {
    for (uint32_t i = 0; i < length; ++i) {
      if (text[i] == '\n') {
        column_ = 0;
        ++line_;
      } else {
        column_ = text[i] == '\t' ? (column_ / 8 + 1) * 8 : column_ + 1;
        if (column_ > 1023) column_ = 1023;
      }
    }
  }
  exScanPlace currentPlace() const override { return {0, line_, column_}; }
  uint32_t addSource(const char*) override { return 0; }
  void setPosition(uint32_t) override {}
  void compileError(const char*) override {}
  bool includeText(const char*, std::string&) override { return false; }
  bool resolveSpecifier(const char*, std::string&) override { return false; }
  bool stdFunction(const char* name, exStdEntry& entry) override {
    if (name[0] != 'c' || name[1] != 'o' || name[2] != 's' || name[3] != '\0') return false;
    entry = {401, 1, 1};
    return true;
  }

 private:
  int32_t line_ = 1;
  int32_t column_ = 0;
};

std::string script(int lines) {
  std::string text;
  for (int k = 0; k < lines; ++k) {
    switch (k % 4) {
      case 0: text += "var width_" + std::to_string(k) + " = 12.5e-3 * cos(0.25) + 1.5+I2;\n"; break;
      case 1: text += "if (width_1 >= 3 && count != 0) { printf(\"value %g\\n\", width_1 ** 2); }\n"; break;
      case 2: text += "\t// a comment line with some words in it\n"; break;
      default: text += "layout_name_x /* inline */ = 'quoted name' ; n++;\n"; break;
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;
  const std::string text = script(lines);
  BenchHost host;
  exScanner scanner(host);
  scanner.reset();
  const auto start = std::chrono::steady_clock::now();
  scanner.startText(text.c_str());
  long tokens = 0;
  while (scanner.next() != exTokenEnd) ++tokens;
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d lines, %.1f MB, %ld tokens in %.3f s: %.1f Mtokens/s, %.1f MB/s\n", lines, text.size() / 1e6,
              tokens, elapsed, tokens / elapsed / 1e6, text.size() / 1e6 / elapsed);
  return 0;
}
