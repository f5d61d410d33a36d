// fracture IN OUT --layer N [--opt MinFlash=NM] [--opt Margin=NM]: every
// polygon of the layer (flattened) is fractured as the flash writers do it;
// OUT holds the pieces on the same layer (axis-parallel rectangles and
// four-point polygons for the rotated flashes), so that another tool can
// compare them with the source.
#include <cmath>
#include <ostream>

#include "database/hierarchy_walk.h"
#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "database/units.h"
#include "driver.h"
#include "output/fracture.h"
#include "platform/cnumber.h"
#include "platform/textcase.h"

namespace lom {
namespace {

// Receives the pieces from Fracture::Write and stores them as shapes on one layer of the output
// symbol. It holds a reference, so the symbol must outlive it.
class SymbolSink : public FlashSink {
 public:
  SymbolSink(SymbolDescription& symbol, int layer) : symbol_(symbol), layer_(static_cast<uint8_t>(layer)) {}
  void OutputRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    // The corners may come in any order; they are sorted so that the lower left one is passed
    // first.
    symbol_.InsertRectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), layer_);
    ++pieces;
  }
  void OutputFlash(double x, double y, double length, double width, double angle) override {
    // (x, y) is the middle of the flash's starting edge, not its centre: the length runs from
    // there along angle, in radians, and the width lies half to each side. With x = y = 0, length
    // 100, width 20 and angle 0, hx is 0 and hy is 10, which gives the corners (0,-10), (100,-10),
    // (100,10) and (0,10).
    const double c = std::cos(angle), s = std::sin(angle), hx = -s * width / 2, hy = c * width / 2;
    const double px[4] = {x - hx, x + length * c - hx, x + length * c + hx, x + hx};
    const double py[4] = {y - hy, y + length * s - hy, y + length * s + hy, y + hy};
    int32_t p[8];
    // Rounded first, because a bare cut to an integer could move a corner by almost a whole unit.
    for (int k = 0; k < 4; ++k) p[2 * k] = TruncateCoordinate(std::round(px[k])), p[2 * k + 1] = TruncateCoordinate(std::round(py[k]));
    symbol_.InsertPolygon(p, 4, layer_);
    ++pieces;
  }
  int64_t pieces = 0;

 private:
  SymbolDescription& symbol_;
  uint8_t layer_;
};

// The first matching key decides. A value that is no integer or lies outside 0 to 1,000,000,000
// gives -1, which RunFracture answers with its usage text instead of quietly using the fallback.
int32_t OptionNm(const LayerCommandArgs& a, const char* key, int32_t fallback) {
  for (const auto& [k, v] : a.options)
    if (EqualsNoCase(k, key)) {
      const std::optional<int64_t> n = ParseInt(v);
      return n && *n >= 0 && *n <= 1'000'000'000 ? static_cast<int32_t>(*n) : -1;
    }
  return fallback;
}

}  // namespace

int RunFracture(Driver& driver, const std::vector<std::string>& args) {
  LayerCommandArgs a;
  if (const std::string bad = ParseLayerArguments(args, a); !bad.empty()) return driver.Usage("fracture: " + bad);
  if (const std::string bad = LayerOptionRefusal("fracture", a.options); !bad.empty())
    return driver.Usage("fracture: " + bad);
  const int32_t minFlash = OptionNm(a, "MinFlash", 250), margin = OptionNm(a, "Margin", 100);
  if (a.files.size() != 2 || a.layer < 0 || minFlash < 0 || margin < 0)
    return driver.Usage("fracture takes IN OUT --layer N [--opt MinFlash=NM] [--opt Margin=NM]");
  Layout in;
  if (!driver.Open(in, a.files[0])) return kExitFailed;
  if (const std::string missing = in.MissingLayerText(a.layer); !missing.empty()) {
    driver.err << "lomcli: fracture: " << missing << "; " << a.files[1] << " is not written\n";
    return kExitFailed;
  }
  Layout out;
  // The output starts as a new layout, so the layer is created before shapes are put on it.
  out.SetLayer(std::make_unique<LayerDescription>(a.layer, "", -1, -1, -1, 0, 0, 1));
  SymbolSink sink(*out.MainSymbol(), a.layer);
  int64_t polygons = 0, unfilled = 0;
  // Called for the records met in the walk, with the matrix that places each one in the flattened
  // layout. Records other than polygons are passed over and do not appear in the output.
  HierarchyWalk walk(in, a.layer, [&](const ObjectRecord* r, const TransformMatrix& m) {
    if (RecordType(r) != ObjectType::Polygon) return;
    Fracture f(r, minFlash, margin);
    f.AddCornerPoints();
    f.Transform(m);
    ++polygons;
    // Counts a polygon whose grid could not be built, for which Write is not called, and one for
    // which Write returns true.
    if (!f.BuildGrid() || f.Write(sink)) ++unfilled;
  });
  // A refused walk ends the command before the save, so pieces collected up to then are dropped.
  if (!walk.Run()) {
    driver.err << "lomcli: " << walk.RefusalMessage() << "\n";
    return kExitFailed;
  }
  driver.out << polygons << " polygons, " << sink.pieces << " pieces, " << unfilled << " with cells left out\n";
  // Must follow the last insertion, so that the bounds cover all the pieces when the file is
  // saved.
  out.UpdateMainSymbolBounds();
  return driver.Save(out, a.files[1], SaveAsOptions{}) ? kExitOk : kExitFailed;
}

}  // namespace lom
