// The EMK reader: "X", "Y", "W", "V" and "U" set modal values, "S" exposes a
// flash, "Z" ends the data; quoted text is a comment and every other
// character (the block start "<", the padding ".") is skipped.
#include <optional>

#include "database/symbol.h"
#include "platform/cnumber.h"
#include "output/layer_readers.h"
#include "reader_input.h"

namespace lom {
namespace {

class EmkReader {
 public:
  EmkReader(SymbolDescription& symbol, std::streambuf& in, double factor) : symbol_(symbol), in_(in), f_(factor) {}

  // Empty when the file was read, else why it stopped.
  std::string Run() {
    int c = in_.Get();
    for (; c >= 0 && c != 'Z'; c = in_.Get()) {
      if (c == '"') {
        while ((c = in_.Get()) >= 0 && c != '"') {}
        continue;
      }
      if (c == 'S') {
        if (std::string why = Expose(); !why.empty()) return why;
        continue;
      }
      const int field = Field(c);
      if (field < 0) continue;
      const std::optional<int64_t> n = ReadNumber();
      if (!n) return kNumberTooLongText;
      values_[field] = field == 4 ? double(*n) : double(*n) * f_;
    }
    ended_ = c == 'Z';
    return {};
  }
  bool Ended() const { return ended_; }

 private:
  static int Field(int c) {
    switch (c) {
      case 'X': return 0;
      case 'Y': return 1;
      case 'W': return 2;
      case 'V': return 3;
      case 'U': return 4;
      default: return -1;
    }
  }

  std::optional<int64_t> ReadNumber() {
    const std::optional<std::string> text = ReadNumberText(in_, false);
    if (!text) return std::nullopt;
    const std::optional<int64_t> v = ParseInt(*text);
    return v.value_or(0);
  }

  std::string Expose() {
    if (!InsertFlash(symbol_, values_[0], values_[1], values_[2], values_[3], values_[4] * 0.1)) return kOutOfRangeText;
    return {};
  }

  SymbolDescription& symbol_;
  ReaderInput in_;
  double f_;
  double values_[5] = {0, 0, 0, 0, 0};
  bool ended_ = false;
};

}  // namespace

FileResult ReadEmk(Layout& layout, std::streambuf& in, const EmkOptions& options) {
  FileResult result;
  SymbolDescription* symbol = InstallLayerZero(layout);
  if (!symbol) return result.Fail();
  const double u = options.mils ? options.unit * 25.4 : options.unit;
  const double factor = u > 0 && std::isfinite(u) ? u * 1000 : 100;
  EmkReader reader(*symbol, in, factor);
  if (std::string why = reader.Run(); !why.empty()) result.Fail().Error(why);
  else if (!reader.Ended()) result.Warning(MissingEndText("Z"));
  return result;
}

FileResult LoadEmkFile(Layout& layout, const std::string& fileName, const EmkOptions& options) {
  return ReadFileWith(fileName, [&](std::streambuf& in) { return ReadEmk(layout, in, options); });
}

}  // namespace lom
