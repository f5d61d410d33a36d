// Fracturing speed: flashes per second for a 72-gon circle and waveguide
// bends of 500 and 5,000 vertices.
#include <benchmark/benchmark.h>

#include "fracture_fixtures.h"

namespace {

struct CountingSink : lom::FlashSink {
  int64_t pieces = 0;
  void OutputRectangle(int32_t, int32_t, int32_t, int32_t) override { ++pieces; }
  void OutputFlash(double, double, double, double, double) override { ++pieces; }
};

void Fracture(benchmark::State& state, const std::vector<int32_t>& polygon) {
  int64_t pieces = 0;
  for (auto _ : state) {
    lom::Fracture f(polygon.data(), static_cast<int>(polygon.size() / 2), 250, 100);
    f.AddCornerPoints();
    CountingSink sink;
    if (f.BuildGrid()) f.Write(sink);
    pieces += sink.pieces;
  }
  state.counters["flashes/s"] = benchmark::Counter(double(pieces), benchmark::Counter::kIsRate);
}

void BM_FractureCircle72(benchmark::State& state) { Fracture(state, lom::test::RegularPolygon(72, 50000)); }
void BM_FractureBend(benchmark::State& state) {
  Fracture(state, lom::test::Bend(static_cast<int>(state.range(0)), 100000, 4000));
}

}  // namespace

BENCHMARK(BM_FractureCircle72)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FractureBend)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
