// Cross sections across a million objects: rectangles, triangles and circles
// in a 1000 x 1000 grid, flat and as a 1000 x 1000 array of one cell, along
// the diagonal and along a row; the metafile of a view showing all of them.
#include <benchmark/benchmark.h>

#include <memory>

#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "xsection/cross_section.h"
#ifdef BENCH_WITH_METAFILE
#include "output/metafile_export.h"
#endif

namespace {

constexpr int kSide = 1000;
// The pitch exceeds the extent of every shape below (at most 15000), so neighbours never touch.
// The far edge, 1000 * 20000 = 20000000, fits in int32_t.
constexpr int32_t kPitch = 20000;

void AddLayer(lom::Layout& l) {
  l.SetLayer(std::make_unique<lom::LayerDescription>(1, "", -1, 0, 0, 0, 0, 0));
}

// Builds the million shapes on the first call and returns the same layout afterwards, so callers
// must leave it unchanged.
lom::Layout& Flat() {
  static lom::Layout layout;
  static bool made = false;
  if (!made) {
    AddLayer(layout);
    lom::SymbolDescription& s = *layout.MainSymbol();
    for (int k = 0; k < kSide * kSide; ++k) {
      // k counts along the rows: k = 1001 is column 1 of row 1, at (20000, 20000), and 1001 % 3 =
      // 2 makes it a circle.
      const int32_t x = (k % kSide) * kPitch, y = (k / kSide) * kPitch;
      if (k % 3 == 0) {
        s.InsertRectangle(x, y, x + 12000, y + 9000, 1);
      } else if (k % 3 == 1) {
        const int32_t p[] = {x, y, x + 15000, y, x + 4000, y + 14000};
        s.InsertPolygon(p, 3, 1);
      } else {
        s.InsertCircle(x + 8000, y + 8000, 7000, 1);
      }
    }
    made = true;
  }
  return layout;
}

lom::Layout& Arrayed() {
  static lom::Layout layout;
  static bool made = false;
  if (!made) {
    AddLayer(layout);
    lom::SymbolDescription* cell = layout.NewSymbol(1, "cell");
    cell->InsertRectangle(0, 0, 12000, 9000, 1);
    // The spans cover 1000 pitches for 1000 columns and rows, which matches the grid of Flat,
    // though every place holds a rectangle here.
    layout.MainSymbol()->InsertArray(1, 0, 0, kSide * kPitch, 0, 0, kSide * kPitch, kSide, kSide, 1, 0);
    made = true;
  }
  return layout;
}

// The layout arrives already built, so only the section is timed. The counter shows the gaps of
// the first layer from the last pass, or 0 when the section has no layers.
void Section(benchmark::State& state, lom::Layout& layout, const lom::SectionLine& line) {
  size_t boundaries = 0;
  for (auto _ : state) {
    const lom::CrossSection s = lom::ComputeCrossSection(layout, *layout.MainSymbol(), line);
    boundaries = s.layers.empty() ? 0 : s.layers[0].gaps.size();
  }
  state.counters["boundaries"] = static_cast<double>(boundaries);
}

// Both lines start 1000 units outside the grid. The diagonal meets shapes k = 0, 1001, 2002 and so
// on, which takes in all three kinds.
constexpr lom::SectionLine kDiagonal{-1000, -1000, kSide * kPitch, kSide * kPitch};
// At y = 4000 the line cuts every shape of the bottom row, circles included, since their centres
// are at 8000 with radius 7000.
constexpr lom::SectionLine kRow{-1000, 4000, kSide * kPitch, 4000};

void BM_SectionFlatDiagonal(benchmark::State& s) { Section(s, Flat(), kDiagonal); }
void BM_SectionFlatRow(benchmark::State& s) { Section(s, Flat(), kRow); }
void BM_SectionArrayDiagonal(benchmark::State& s) { Section(s, Arrayed(), kDiagonal); }

#ifdef BENCH_WITH_METAFILE
void BM_MetafileFlat(benchmark::State& state) {
  lom::RenderOptions o;
  o.width = 1000, o.height = 1000;
  size_t bytes = 0;
  for (auto _ : state) bytes = lom::MetafileBytes(Flat(), o, state.range(0) != 0).size();
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_MetafileFlat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

BENCHMARK(BM_SectionFlatDiagonal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionFlatRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionArrayDiagonal)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
