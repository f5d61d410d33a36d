#include "reader_input.h"

#include <memory>

#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"

namespace lom {

SymbolDescription* InstallLayerZero(Layout& layout) {
  layout.SetLayer(std::make_unique<LayerDescription>(0, "Layer 0", -1, -1, -1, 0, 0, 1));
  return layout.MainSymbol();
}

namespace {

// A value of the file in database units, to the nearest unit. A side the
// file puts on a half unit (every other side of a row of 25.4 nm flashes)
// comes out of the decimal arithmetic a hair either side of the half: it
// is taken to 1/1024 unit first, so that two flashes sharing a side round
// it alike instead of leaving a gap of a unit between them.
bool ToFlashCoordinate(double v, int32_t& out) { return ToCoordinate(std::round(v * 1024) / 1024, out); }

}  // namespace

bool InsertFlash(SymbolDescription& symbol, double x, double y, double w, double h, double angleDegrees) {
  int32_t cx, cy, sw, sh;
  if (!ToFlashCoordinate(x, cx) || !ToFlashCoordinate(y, cy) || !ToFlashCoordinate(w, sw) ||
      !ToFlashCoordinate(h, sh))
    return false;
  if (!std::isfinite(angleDegrees)) return false;
  if (angleDegrees != 0) {
    symbol.InsertBox(cx, cy, sw, sh, std::remainder(angleDegrees, 360.0), 0);
    return true;
  }
  // Each side is placed on its own: a flash of an odd or fractional size
  // (25.4 nm, one step of a 0.001 mil file) keeps its size within a unit
  // instead of losing a unit or two to halving a rounded width.
  int32_t c[4];
  const double corners[4] = {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
  for (int k = 0; k < 4; ++k)
    if (!ToFlashCoordinate(corners[k], c[k])) return false;
  symbol.InsertRectangle(c[0], c[1], c[2], c[3], 0);
  return true;
}

std::optional<std::string> ReadNumberText(ReaderInput& in, bool decimals) {
  std::string text;
  if (in.Peek() == '-') text += static_cast<char>(in.Get());
  for (int c = in.Peek(); c >= 0; c = in.Peek()) {
    if (c == '\n' || c == '\r' || c == '!') {
      in.Get();
      continue;
    }
    if (!(c >= '0' && c <= '9') && !(decimals && c == '.')) break;
    if (text.size() > kMaxNumberDigits + 2) return std::nullopt;
    text += static_cast<char>(in.Get());
  }
  return text;
}

FileResult ReadFileWith(const std::string& fileName, const std::function<FileResult(std::streambuf&)>& read) {
  std::filebuf file;
  if (!file.open(fileName, std::ios::in | std::ios::binary)) {
    FileResult result;
    return result.Fail();
  }
  return read(file);
}

}  // namespace lom
