// Speed of material property queries in a script: 10^5 queries answered from
// the material (a property without arguments, computed once), 10^5 queries
// whose property code runs every time (a property with a direction), and the
// same loop with a plain expression for comparison. Times are printed, not
// checked. Run: bench_material
#include <chrono>
#include <cstdio>
#include <string>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/parser.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kMaterial =
    "material Si {\n"
    "  PoissonRatio() { return 0.22; }\n"
    "  ThermalConduct(d) { return 130 + d; }\n"
    "  RefractiveIndex(l, p) { return 3.4 + 0.01 * l; }\n"
    "}\n"
    "var s = 0;\n";

// Microseconds per loop step of a script that repeats body 10^5 times.
bool timeLoop(const char* title, const std::string& body) {
  txtStringOutput out(1 << 12);
  exprRunnerBase runner(0, ccRefOutput(&out), nullptr, 256);
  const std::string script = std::string(kMaterial) + "for (var i = 0; i < 100000; i++) { " + body + " }";
  if (!runner.compile(script.c_str(), false)) {
    std::printf("%s: compile failed:\n%s\n", title, out.text());
    return false;
  }
  const Clock::time_point start = Clock::now();
  const bool ran = runner.execute(nullptr, 256, nullptr) == 1;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!ran) {
    std::printf("%s: run failed:\n%s\n", title, out.text());
    return false;
  }
  std::printf("%-40s %.3f us per step\n", title, seconds * 1e6 / 1e5);
  return true;
}

}  // namespace

int main() {
  exInstallParser();
  bool ok = timeLoop("plain expression", "s = s + 0.22;");
  ok = timeLoop("cached property (PoissonRatio)", "s = s + Si.PoissonRatio();") && ok;
  ok = timeLoop("uncached property (ThermalConduct)", "s = s + Si.ThermalConduct(1);") && ok;
  ok = timeLoop("index at one wavelength (cached)", "s = s + Si.RefractiveIndex(1.55, 0);") && ok;
  ok = timeLoop("index at a new wavelength each step", "s = s + Si.RefractiveIndex(1 + i * 1e-6, 0);") && ok;
  return ok ? 0 : 1;
}
