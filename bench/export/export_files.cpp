// The fractured exports of a random layout, written to a folder so that two
// builds can be compared byte for byte (bench/export/compare_exports.sh):
// polygons of 3 to 300 points, L shapes, turned boxes, wires of every end
// style, circles, rings and turned arrays of a symbol holding a few of them,
// at three scales (a few, tens and hundreds of micrometres).
//
//   bench_export_files FOLDER SEED [SHAPES]
//
// Writes EMK in two units, MANN in its four presets (and each with the other
// choices) and Gerber in polygon modes 0, 1 and 2 with the built-in and a
// small aperture table, in millimetres and in inches.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "database/layout.h"
#include "database/symbol.h"
#include "output/emk_writer.h"
#include "output/gerber_writer.h"
#include "output/mann_writer.h"
#include "platform/large_pages.h"
#include "platform/messages.h"

namespace lom {
namespace {

class Shapes {
 public:
  explicit Shapes(uint32_t seed) : random_(seed) {}

  // One random shape about (x, y) of about `size` database units.
  void Put(SymbolDescription& s, int32_t x, int32_t y, int32_t size) {
    switch (Int(0, 7)) {
      case 0: return Star(s, x, y, size, Int(3, 12));
      case 1: return Star(s, x, y, size, Int(13, 300));
      case 2: return Ell(s, x, y, size);
      case 3: {
        s.InsertBox(x, y, Int(size / 10 + 1, size), Int(size / 10 + 1, size), Real(-180, 180), 1);
        return;
      }
      case 4: return Wire(s, x, y, size);
      case 5: s.InsertCircle(x, y, Int(size / 20 + 1, size / 2), 1); return;
      case 6: {
        const int32_t r = Int(size / 8 + 2, size / 2);
        s.InsertRing(x, y, r, Int(1, r), 1);
        return;
      }
      default: {
        s.InsertRectangle(x, y, x + Int(1, size), y + Int(1, size), 1);
        return;
      }
    }
  }

  int32_t Int(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random_); }
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }

 private:
  // A polygon round (x, y): n points at rising angles, random radii, some
  // on grid-aligned runs so that axis-parallel edges occur too.
  void Star(SymbolDescription& s, int32_t x, int32_t y, int32_t size, int n) {
    std::vector<double> angles(static_cast<size_t>(n));
    for (double& a : angles) a = Real(0, 2 * std::numbers::pi);
    std::sort(angles.begin(), angles.end());
    std::vector<int32_t> p;
    for (int k = 0; k < n; ++k) {
      const double r = Real(0.2, 1.0) * size / 2;
      int32_t px = x + static_cast<int32_t>(std::lround(r * std::cos(angles[k])));
      int32_t py = y + static_cast<int32_t>(std::lround(r * std::sin(angles[k])));
      if (k > 0 && Int(0, 3) == 0) (Int(0, 1) ? px : py) = (Int(0, 1) ? p[p.size() - 2] : p.back());
      p.push_back(px), p.push_back(py);
    }
    s.InsertPolygon(p.data(), n, 1);
  }

  void Ell(SymbolDescription& s, int32_t x, int32_t y, int32_t size) {
    const int32_t w = Int(2, size), h = Int(2, size), a = Int(1, w - 1), b = Int(1, h - 1);
    const int32_t p[] = {x, y, x + w, y, x + w, y + b, x + a, y + b, x + a, y + h, x, y + h};
    s.InsertPolygon(p, 6, 1);
  }

  void Wire(SymbolDescription& s, int32_t x, int32_t y, int32_t size) {
    const int n = Int(2, 6);
    std::vector<int32_t> p = {x, y};
    for (int k = 1; k < n; ++k) {
      const bool slanted = Int(0, 2) == 0;
      const int32_t dx = Int(-size, size), dy = slanted ? Int(-size, size) : 0;
      if (k % 2 && !slanted)
        p.push_back(p[p.size() - 2]), p.push_back(p.back() + dx);
      else
        p.push_back(p[p.size() - 2] + dx), p.push_back(p.back() + dy);
    }
    s.InsertWire(p.data(), n, Int(size / 20 + 1, size / 3 + 2), Int(0, 4), 1);
  }

  std::mt19937 random_;
};

void Build(Layout& layout, uint32_t seed, int shapes) {
  Shapes g(seed);
  const int32_t scales[3] = {3000, 40000, 300000};
  SymbolDescription& cell = *layout.NewSymbol(1, "cell");
  for (int k = 0; k < 4; ++k) g.Put(cell, g.Int(0, 20000), g.Int(0, 20000), 10000);
  cell.InvalidateBounds();
  cell.UpdateBounds();
  SymbolDescription& top = *layout.MainSymbol();
  for (int k = 0; k < shapes; ++k) {
    const int32_t size = scales[k % 3];
    g.Put(top, g.Int(-50'000'000, 50'000'000), g.Int(-50'000'000, 50'000'000), size);
  }
  for (int k = 0; k < 3; ++k) {
    const int32_t x = g.Int(-40'000'000, 40'000'000), y = g.Int(-40'000'000, 40'000'000);
    const int32_t cols = g.Int(1, 4), rows = g.Int(1, 4);
    top.InsertArray(1, x, y, x + cols * 30000, y, x, y + rows * 30000, cols, rows, g.Real(0.5, 2.0),
                    g.Real(-180, 180));
  }
  top.InvalidateBounds();
  top.UpdateBounds();
}

void Report(const std::string& path, const FileResult& r) {
  std::printf("%s %s", path.c_str(), r.ok ? "ok" : "ERR");
  for (const auto& m : r.messages) std::printf(" | %s", m.text.c_str());
  std::printf("\n");
}

int Main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "bench_export_files FOLDER SEED [SHAPES]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const auto seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const int shapes = argc > 3 ? std::atoi(argv[3]) : 300;
  RecordingMessages messages;
  ScopedMessages scoped(&messages);
  Layout layout;
  Build(layout, seed, shapes);
  for (int k = 0; k < 2; ++k) {
    EmkOptions o;
    if (k == 1) o.unit = 0.01, o.minFlash = 0.5;
    const std::string path = folder + "/u" + std::to_string(k) + ".emk";
    Report(path, ExportEmkFile(layout, path, 1, o));
  }
  for (int k = 0; k < 8; ++k) {
    MannOptions o;
    ApplyMannPreset(o, k % 4 / 2 == 0, k % 2 == 0);
    if (k >= 4) {  // the other choices: no blocks, mirrored, explicit point, tenths of a degree
      o.header = false, o.mirror = true, o.implicitDecimalPoint = false, o.angleStep = 0.1;
      o.lineBreaks = k % 2 == 0;
    }
    const std::string path = folder + "/p" + std::to_string(k) + ".man";
    Report(path, ExportManFile(layout, path, 1, o));
  }
  for (int mode = 0; mode < 3; ++mode)
    for (int table = 0; table < 2; ++table)
      for (int inch = 0; inch < 2; ++inch) {
        GerberOptions o;
        o.Polygons = static_cast<GerberRegions>(mode);
        o.Inch = inch == 1;
        o.Decimals = inch ? 4 : 5;
        if (table == 1) {
          const int32_t sizes[4] = {250, 500, 1000, 2000};
          for (int i = 0; i < 4; ++i) o.apertures[i] = {sizes[i], 0, true}, o.apertures[i + 4] = {sizes[i], 0, false};
        }
        const std::string path =
            folder + "/g" + std::to_string(mode) + (table ? "s" : "d") + (inch ? "i" : "m") + ".gbr";
        Report(path, ExportGbrFile(layout, path, 1, o));
      }
  return 0;
}

}  // namespace
}  // namespace lom

int main(int argc, char** argv) {
  lom::StartWithLargePages(argv);
  return lom::Main(argc, argv);
}
