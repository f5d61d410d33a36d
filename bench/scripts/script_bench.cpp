// Script objects of 100,000 rectangles, one per engine; items per second are generated
// objects (the insert into the symbol included).
#include <benchmark/benchmark.h>

#include "database/layout.h"
#include "database/symbol.h"
#include "engine/script_hosting.h"
#include "platform/messages.h"

namespace {

constexpr int kRectangles = 100000;

// Both texts must make exactly kRectangles shapes: the Lua loop includes its upper bound, so 0 to
// 99999 is 100000 passes, while the C loop stops before 100000. Change the constant and both texts
// together.
const char* const kLua = "for i = 0, 99999 do rectangle(i, 0, i + 0.5, 1) end";
const char* const kC =
    "int main(void) { for (int i = 0; i < 100000; ++i) rectangle(i, 0, i + 0.5, 1); return 0; }";

// The hosting is kept across iterations, but each pass gets a fresh layout, so the object count
// starts over. Building and destroying that layout is part of the measured time.
void RunScript(benchmark::State& state, lom::ObjectType kind, const char* text) {
  lom::SilentMessages quiet;
  lom::ScopedMessages guard(&quiet);
  lom::ScriptHosting hosting(lom::ScriptEngineFlags{true, false, false, true});
  hosting.timeoutText = "600";
  for (auto _ : state) {
    lom::Layout layout;
    lom::ScriptRun run;
    run.kind = kind;
    run.target = layout.MainSymbol();
    run.text = text;
    run.maxObjects = kRectangles + 1;
    const lom::ScriptRunOutcome outcome = hosting.RunScriptObject(run);
    // The symbol must end with 100001 objects, the rectangles and one more, which is also the
    // limit set above.
    if (outcome.failed || layout.MainSymbol()->ObjectCount() != kRectangles + 1)
      state.SkipWithError("the script did not make its rectangles");
  }
  state.SetItemsProcessed(state.iterations() * kRectangles);
}

void BM_LuaRectangles(benchmark::State& state) { RunScript(state, lom::ObjectType::LuaScript, kLua); }
void BM_CRectangles(benchmark::State& state) { RunScript(state, lom::ObjectType::CScript, kC); }

BENCHMARK(BM_LuaRectangles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CRectangles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
