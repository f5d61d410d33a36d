// Inserts a million rectangles and a million 8-point polygons into one
// symbol, walks the records and measures the symbol's box; inserts that
// select each new record. Each benchmark reports records per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "database/layout.h"
#include "database/undo_list.h"

namespace lom {
namespace {

constexpr int kRecords = 1000000;

void CountRecords(benchmark::State& state, int64_t perIteration) {
  state.SetItemsProcessed(state.iterations() * perIteration);
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * perIteration),
                         benchmark::Counter::kIsRate);
}

void InsertRectangles(SymbolDescription& s) {
  for (int i = 0; i < kRecords; ++i) {
    const int32_t x = (i % 1000) * 2000, y = (i / 1000) * 2000;
    s.InsertRectangle(x, y, x + 1500, y + 1000, static_cast<uint8_t>(i & 63));
  }
}

void InsertPolygons(SymbolDescription& s) {
  for (int i = 0; i < kRecords; ++i) {
    const int32_t x = (i % 1000) * 2000, y = (i / 1000) * 2000;
    const int32_t octagon[16] = {x + 500, y,        x + 1000, y,        x + 1500, y + 500,
                                 x + 1500, y + 1000, x + 1000, y + 1500, x + 500,  y + 1500,
                                 x,        y + 1000, x,        y + 500};
    s.InsertPolygon(octagon, 8, static_cast<uint8_t>(i & 63));
  }
}

// growth: the object buffer's growth step (1024 for an interactive symbol; the
// file readers raise it while they fill a symbol).
void BM_InsertRectangles(benchmark::State& state) {
  for (auto _ : state) {
    Layout layout;
    SymbolDescription* s = layout.NewSymbol(1, "bench");
    s->SetGrowthStep(static_cast<uint32_t>(state.range(0)));
    InsertRectangles(*s);
    benchmark::DoNotOptimize(s->UsedWords());
  }
  CountRecords(state, kRecords);
}
BENCHMARK(BM_InsertRectangles)->Arg(1024)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_InsertPolygons8(benchmark::State& state) {
  for (auto _ : state) {
    Layout layout;
    SymbolDescription* s = layout.NewSymbol(1, "bench");
    s->SetGrowthStep(static_cast<uint32_t>(state.range(0)));
    InsertPolygons(*s);
    benchmark::DoNotOptimize(s->UsedWords());
  }
  CountRecords(state, kRecords);
}
BENCHMARK(BM_InsertPolygons8)->Arg(1024)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// The same inserts into a symbol whose undo list records each of them.
void BM_InsertRectanglesWithUndo(benchmark::State& state) {
  for (auto _ : state) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    s.UndoList().BeginStep();
    InsertRectangles(s);
    benchmark::DoNotOptimize(s.UndoList().Top());
  }
  CountRecords(state, kRecords);
}
BENCHMARK(BM_InsertRectanglesWithUndo)->Unit(benchmark::kMillisecond);

// One symbol with both million-record sets, built once for the walks.
SymbolDescription& FilledSymbol() {
  static std::unique_ptr<Layout> layout = [] {
    auto l = std::make_unique<Layout>();
    SymbolDescription* s = l->NewSymbol(1, "bench");
    s->SetGrowthStep(1 << 20);
    InsertRectangles(*s);
    InsertPolygons(*s);
    s->ShrinkBuffer();
    return l;
  }();
  return *layout->FindSymbolByNumber(1);
}

void BM_WalkRecords(benchmark::State& state) {
  SymbolDescription& s = FilledSymbol();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const ObjectRecord* r : s.Objects()) sum += RecordLayer(r) + Int(r, 1);
    benchmark::DoNotOptimize(sum);
  }
  CountRecords(state, s.ObjectCount());
}
BENCHMARK(BM_WalkRecords)->Unit(benchmark::kMillisecond);

void BM_UpdateBounds(benchmark::State& state) {
  SymbolDescription& s = FilledSymbol();
  for (auto _ : state) {
    s.InvalidateBounds();
    s.UpdateBounds();
    benchmark::DoNotOptimize(s.Bounds());
  }
  CountRecords(state, s.ObjectCount());
}
BENCHMARK(BM_UpdateBounds)->Unit(benchmark::kMillisecond);

// A main symbol placing the filled symbol 100 times: the box of each
// placement comes from the symbol's box, measured once.
void BM_UpdateBoundsThroughReferences(benchmark::State& state) {
  SymbolDescription& s = FilledSymbol();
  Layout* layout = s.OwnerLayout();
  SymbolDescription& top = *layout->MainSymbol();
  if (top.ObjectCount() == 0)
    for (int i = 0; i < 100; ++i) top.InsertReferenceAt(1, i * 3000000, 0);
  for (auto _ : state) {
    s.InvalidateBounds();
    top.InvalidateBounds();
    top.UpdateBounds();
    benchmark::DoNotOptimize(top.Bounds());
  }
  CountRecords(state, s.ObjectCount() + top.ObjectCount());
}
BENCHMARK(BM_UpdateBoundsThroughReferences)->Unit(benchmark::kMillisecond);

// Inserts as the editor makes them: each new record becomes the only
// selection (deselect all, select it, update the summary). Each step starts
// where the last selection was, so the whole costs as much as the inserts.
void BM_InsertSelectingEach(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    for (int i = 0; i < n; ++i) {
      const int32_t x = (i % 1000) * 2000, y = (i / 1000) * 2000;
      ObjectRecord* r = s.InsertRectangle(x, y, x + 1500, y + 1000, 1);
      s.DeselectAll();
      s.SelectObject(r);
      s.SetCurrentObject(r);
      s.UpdateSelection();
    }
    benchmark::DoNotOptimize(s.FirstSelected());
  }
  CountRecords(state, n);
}
BENCHMARK(BM_InsertSelectingEach)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lom

BENCHMARK_MAIN();
