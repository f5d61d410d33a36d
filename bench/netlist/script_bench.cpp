// Timed work of a script that builds a netlist: a generated script of
// straights chained with "last" (100,000 by default) is compiled, run,
// propagated, expanded into a mask and dumped as outlines. Prints the
// milliseconds of each stage and the peak resident size after it; asserts
// nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_clock.h"
#include "data/txtreadyoutputs.h"
#include "expr/parser.h"
#include "mask/mask.h"
#include "netlist/scriptrunner.h"

namespace {

using netbench::Clock;
using netbench::PeakKilobytes;

// Times one stage and prints it with the peak resident size after it.
template <class F>
void Stage(const char* name, F work) {
  const auto start = Clock::now();
  work();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::printf("%-10s %10.1f ms   peak RSS %8ld kB\n", name, ms, PeakKilobytes());
}

std::string ChainScript(long count) {
  std::string script = "ml::Straight(cin -> [0, 0] : wfix(1), 1);\n";
  script.reserve(static_cast<size_t>(count) * 40);
  for (long i = 1; i < count; ++i) script += "ml::Straight(last : wfix(1), " + std::to_string(i % 7 + 1) + ");\n";
  return script;
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::max(1L, std::atol(argv[1])) : 100000;
  txtStringOutput out(1 << 12);
  exInstallParser();
  mlScriptRunner runner(ccRefOutput(&out), 1024);
  std::string script;
  Stage("generate", [&] { script = ChainScript(count); });
  bool compiled = false, ran = false;
  Stage("compile", [&] { compiled = runner.compile(script.c_str(), false); });
  Stage("run", [&] {
    exprValue result;
    ran = compiled && runner.execute(nullptr, 256, &result) == 1;
  });
  if (!ran) {
    std::fprintf(stderr, "the script did not run:\n%s\n", out.text());
    return 1;
  }
  Stage("propagate", [&] { runner.net().propagate(); });
  btMask mask(16);
  Stage("expand", [&] { runner.net().expandToMask(mask, 2, false, 0, nullptr); });
  std::string dump;
  Stage("dump", [&] { dump = maskOutlineDump(mask); });
  std::printf("%ld straights, %zu bytes of outline dump\n", count, dump.size());
  return 0;
}
