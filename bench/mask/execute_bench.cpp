// One run of the script library as the editor starts it: an empty script
// (the fixed cost of a run: runner, cross sections, mask, watchdog), and a
// chain of straights through compile, run, netlist to mask and the host
// writer into counting callbacks. Printed, not checked.
// Run: bench_mask_execute [straights]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scriptrun.h"

namespace {

long polygons = 0;
void countPolygon(int, const double*) { ++polygons; }
void ignoreLayer(const char*) {}
void showError(const char* text, int line) { std::fprintf(stderr, "error line %d: %.200s\n", line, text); }

double millisecondsPerRun(tr2l::LibraryState& state, const std::string& script, int runs) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) tr2l::executeScript(state, script.c_str());
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / runs;
}

}  // namespace

int main(int argc, char** argv) {
  const long straights = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
  tr2l::LibraryState& state = tr2l::State();
  state.host.polygon = countPolygon;
  state.host.layer = ignoreLayer;
  state.host.error = showError;
  std::printf("empty script: %.3f ms per run\n", millisecondsPerRun(state, "", 20));
  std::string chain = "ml::Straight(cin->[0,0,0] : wfix(2), 1);\n";
  for (long i = 1; i < straights; ++i) chain += "ml::Straight(last : wfix(2), 1);\n";
  polygons = 0;
  const double ms = millisecondsPerRun(state, chain, 1);
  std::printf("%ld chained straights: %.1f ms per run, %.2f us per straight, %ld polygons handed over\n",
              straights, ms, 1000.0 * ms / static_cast<double>(straights), polygons);
  return 0;
}
