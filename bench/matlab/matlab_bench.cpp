// MATLAB script objects over Octave; items per second of the polygon run are polygons.
#include <benchmark/benchmark.h>

#include <memory>

#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "engine/octave_process.h"
#include "engine/script_hosting.h"
#include "platform/messages.h"

namespace {

// Must agree with the loop in the script text, where 0:9999 makes 10,000 passes.
constexpr int kPolygons = 10000;

void BM_MatlabPolygons(benchmark::State& state) {
  // Declared before the guard that points to it, so it is destroyed after it.
  lom::SilentMessages quiet;
  lom::ScopedMessages guard(&quiet);
  lom::ScriptHosting hosting(lom::ScriptEngineFlags{false, true, false, false});
  hosting.timeoutText = "600";
  for (auto _ : state) {
    // A fresh layout for each pass keeps the object count below from adding up.
    lom::Layout layout;
    layout.SetLayer(std::make_unique<lom::LayerDescription>(0, "", -1, -1, -1, -1, 0, 1));
    lom::ScriptRun run;
    run.kind = lom::ObjectType::MatlabScript;
    run.target = layout.MainSymbol();
    run.text = "for i = 0:9999\n  polygon([i 0; i+0.5 0; i+0.5 1]);\nend\n";
    run.maxObjects = 500;  // kB: 10,000 records of 11 words
    const lom::ScriptRunOutcome outcome = hosting.RunScriptObject(run);
    // The main symbol is expected to hold one object besides the polygons, 10,001 in all.
    if (outcome.failed || layout.MainSymbol()->ObjectCount() != kPolygons + 1)
      state.SkipWithError("the script did not make its polygons");
  }
  state.SetItemsProcessed(state.iterations() * kPolygons);
}

// Start, one command, quit.
void BM_OctaveStartUp(benchmark::State& state) {
  // The object lives inside the loop, so its construction and destruction are timed along with the
  // command.
  for (auto _ : state) {
    lom::OctaveProcess octave;
    if (octave.Execute("1;", 60).status != lom::OctaveProcess::Status::Done)
      state.SkipWithError("octave-cli did not start");
  }
}

// Wall time is what counts, because Octave works in a process of its own whose CPU time this one
// would not show.
BENCHMARK(BM_MatlabPolygons)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OctaveStartUp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
