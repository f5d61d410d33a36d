// Editing a symbol of one million objects (rectangles, 8-point polygons,
// wires and circles in a 1000 x 1000 grid on 4 layers): a box selection of a
// quarter of it, the click rule at random points (each round a linear walk of
// the buffer up to the first hit), transforms of every object with the undo
// list recording, and growing, shrinking and rounding them. Each benchmark
// reports objects per second, or clicks per second for the hit tests.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "database/layout.h"
#include "database/settings.h"
#include "database/undo_list.h"

namespace lom {
namespace {

constexpr int kSide = 1000;       // objects per row and column
constexpr int32_t kPitch = 2000;  // database units between objects

// A view whose scale the benchmarks set: pixels per database unit.
class BenchView : public LayoutViewLink {
 public:
  double scale = 1;
  ViewWindow Window() const override {
    ViewWindow w;
    w.xmax = w.ymax = w.width = w.height = double{kSide} * kPitch;
    w.scaleX = w.scaleY = scale;
    return w;
  }
  void RequestClose() override {}
  void RulerGuides(std::vector<int32_t>&, std::vector<int32_t>&) const override {}
  void SetRulerGuides(const std::vector<int32_t>&, const std::vector<int32_t>&) override {}
};

void Insert(SymbolDescription& s, int i) {
  const int32_t x = (i % kSide) * kPitch, y = (i / kSide) * kPitch;
  const uint8_t layer = static_cast<uint8_t>(1 + (i & 3));
  switch (i & 3) {
    case 0:
      s.InsertRectangle(x, y, x + 1500, y + 1000, layer);
      break;
    case 1: {
      const int32_t p[16] = {x + 500,  y,        x + 1000, y,        x + 1500, y + 500,
                             x + 1500, y + 1000, x + 1000, y + 1500, x + 500,  y + 1500,
                             x,        y + 1000, x,        y + 500};
      s.InsertPolygon(p, 8, layer);
      break;
    }
    case 2: {
      const int32_t p[6] = {x, y, x + 1200, y, x + 1200, y + 1200};
      s.InsertWire(p, 3, 200, 0, layer);
      break;
    }
    default:
      s.InsertCircle(x + 700, y + 700, 600, layer);
  }
}

struct Document {
  BenchView view;
  Layout layout{&view};
  SymbolDescription& symbol = *layout.MainSymbol();

  Document() {
    for (int n = 1; n <= 4; ++n)
      layout.SetLayer(std::make_unique<LayerDescription>(n, "", -1, -1, -1, -1, 0, 1));
    symbol.SetGrowthStep(1 << 22);
    for (int i = 0; i < kSide * kSide; ++i) Insert(symbol, i);
    symbol.ShrinkBuffer();
    symbol.UndoList().SetRecording(true);
  }
};

Document& Shared() {
  static Document document;
  return document;
}

void PerObject(benchmark::State& state, int64_t objects) {
  state.counters["objects/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * objects), benchmark::Counter::kIsRate);
}

void BM_SelectInBox(benchmark::State& state) {
  SymbolDescription& s = Shared().symbol;
  DbSettings().allNodes = state.range(0) != 0;
  const int32_t half = kSide / 2 * kPitch;
  for (auto _ : state) {
    s.DeselectAll();
    benchmark::DoNotOptimize(s.SelectInBox(0, 0, half, half, 0));
  }
  state.counters["selected"] = s.SelectedCount();
  PerObject(state, s.ObjectCount());
  s.DeselectAll();
  DbSettings().allNodes = true;
}
BENCHMARK(BM_SelectInBox)->ArgName("allNodes")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Clicks at random points by select mode and zoom. Zoomed out (the whole
// grid in 1000 pixels) the first tolerance is 5001 units and every click hits
// in the first round, after a walk to the object under it; zoomed in (one
// pixel per unit) it is 3 units, most clicks miss and walk the whole buffer in
// each of the three rounds.
void BM_FindObjectAt(benchmark::State& state) {
  Document& d = Shared();
  DbSettings().selectMode = static_cast<int>(state.range(0));
  d.view.scale = state.range(1) ? 1.0 : 1000.0 / (double{kSide} * kPitch);
  std::mt19937 random(42);
  std::uniform_int_distribution<int32_t> coordinate(0, kSide * kPitch);
  int64_t found = 0;
  for (auto _ : state)
    found += d.symbol.FindObjectAt(coordinate(random), coordinate(random), 0) != nullptr;
  state.counters["hit share"] =
      static_cast<double>(found) / static_cast<double>(state.iterations());
  state.counters["clicks/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  DbSettings().selectMode = kSelectNodesEdges;
}
BENCHMARK(BM_FindObjectAt)
    ->ArgNames({"selectMode", "zoomedIn"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Every object selected, one transform per iteration with its undo entries;
// the undo list is emptied outside the timing. Edits that would change the
// document for good (takeBack) are undone there first.
template <typename Edit>
void TransformAll(benchmark::State& state, Edit edit, bool takeBack = false) {
  SymbolDescription& s = Shared().symbol;
  for (ObjectRecord* r : s.Objects()) s.SelectObject(r);
  for (auto _ : state) {
    s.UndoList().BeginStep();
    edit(s);
    state.PauseTiming();
    if (takeBack) {
      s.UndoList().Undo();
      for (ObjectRecord* r : s.Objects()) s.SelectObject(r);
    }
    s.UndoList().Clear();
    state.ResumeTiming();
  }
  PerObject(state, s.ObjectCount());
  s.DeselectAll();
}

void BM_MoveAll(benchmark::State& state) {
  TransformAll(state, [](SymbolDescription& s) { s.MoveSelection(10, -10, false); });
}
BENCHMARK(BM_MoveAll)->Unit(benchmark::kMillisecond);

void BM_RotateAll90(benchmark::State& state) {
  TransformAll(state, [](SymbolDescription& s) { s.RotateSelection(1e6, 1e6, 90, false); });
}
BENCHMARK(BM_RotateAll90)->Unit(benchmark::kMillisecond);

void BM_RotateAll30(benchmark::State& state) {
  TransformAll(state, [](SymbolDescription& s) { s.RotateSelection(1e6, 1e6, 30, false); });
}
BENCHMARK(BM_RotateAll30)->Unit(benchmark::kMillisecond);

void BM_MirrorAll(benchmark::State& state) {
  TransformAll(state, [](SymbolDescription& s) { s.ScaleSelection(1e6, 0, -1, 1, false); });
}
BENCHMARK(BM_MirrorAll)->Unit(benchmark::kMillisecond);

void BM_ScaleAllHalfTurn(benchmark::State& state) {
  TransformAll(state, [](SymbolDescription& s) { s.ScaleSelection(1e6, 1e6, -1, -1, false); });
}
BENCHMARK(BM_ScaleAllHalfTurn)->Unit(benchmark::kMillisecond);

// Circles, wires and (after the rotations) boxes become polygons at the first
// non-uniform scale; later ones scale polygons.
void BM_ScaleAllNonUniform(benchmark::State& state) {
  bool wide = true;
  TransformAll(state, [&](SymbolDescription& s) {
    s.ScaleSelection(1e6, 1e6, wide ? 2 : 0.5, wide ? 0.5 : 2, false);
    wide = !wide;
  });
}
BENCHMARK(BM_ScaleAllNonUniform)->Unit(benchmark::kMillisecond);

// Every object grown and shrunk back by 10 units in turn (mitred corners).
void BM_GrowShrinkAll(benchmark::State& state) {
  bool grow = true;
  TransformAll(state, [&](SymbolDescription& s) {
    s.GrowShrinkSelection(grow ? 10 : -10, false, false);
    grow = !grow;
  });
}
BENCHMARK(BM_GrowShrinkAll)->Unit(benchmark::kMillisecond);

// Rectangles, polygons and circles grown with round corners (all polygons after).
void BM_GrowAllRounded(benchmark::State& state) {
  TransformAll(state, [](SymbolDescription& s) { s.GrowShrinkSelection(100, false, true); }, true);
}
BENCHMARK(BM_GrowAllRounded)->Unit(benchmark::kMillisecond);

// Every corner of the rectangles, polygons and wires rounded with a radius of 100.
void BM_RoundAllCorners(benchmark::State& state) {
  DbSettings().roundingRadius = 100;
  TransformAll(state, [](SymbolDescription& s) { s.RoundNodes(true); }, true);
  DbSettings().roundingRadius = 500000;
}
BENCHMARK(BM_RoundAllCorners)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lom

BENCHMARK_MAIN();
