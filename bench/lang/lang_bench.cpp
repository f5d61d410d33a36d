// Run-loop speed: a straight program of scalar arithmetic (integer and double
// loads, + - * / and comparisons, 50002 instructions) run to its end, without
// a reporter (nothing is asked per instruction) and with a host reporter that
// traces nothing. The counter "per_instruction" (the time of one
// instruction) is what to compare.
#include <benchmark/benchmark.h>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/runreporter.h"

namespace {

constexpr int kRounds = 5000;

// 1 + 10 instructions per round, and END.
ccVarArray<exprInst> arithmeticProgram(exprRunnerBase& runner) {
  runner.doubleConstants.append(1.0001);
  ccVarArray<exprInst> code;
  code.append({1, exprCode::loadInt});
  for (int i = 0; i < kRounds; ++i) {
    code.append({3, exprCode::loadInt});
    code.append({0, exprCode::add});
    code.append({0, exprCode::loadDouble});
    code.append({0, exprCode::multiply});
    code.append({2, exprCode::loadInt});
    code.append({0, exprCode::divide});
    code.append({0, exprCode::dup});
    code.append({0, exprCode::dup});
    code.append({0, 51});  // x < x: 0
    code.append({0, exprCode::add});
  }
  code.append({0, exprCode::end});
  return code;
}

void runProgram(benchmark::State& state, bool withReporter) {
  txtStringOutput out(256);
  exprRunnerBase runner(0, ccRefOutput(&out), nullptr, 64);
  runner.store.codeArray = arithmeticProgram(runner);
  const ccVarArray<exprInst>& code = runner.store.codeArray;
  exprDebugger_Reporter reporter(nullptr);
  for (auto _ : state) {
    runner.store.reset();
    exprValue result;
    bool ok = runner.run(&result, 0, withReporter ? &reporter : nullptr, 256);
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError(out.text());
  }
  double instructions = static_cast<double>(code.count()) * static_cast<double>(state.iterations());
  state.counters["per_instruction"] =
      benchmark::Counter(instructions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ArithmeticNoReporter(benchmark::State& state) { runProgram(state, false); }
void BM_ArithmeticWithReporter(benchmark::State& state) { runProgram(state, true); }

BENCHMARK(BM_ArithmeticNoReporter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArithmeticWithReporter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
