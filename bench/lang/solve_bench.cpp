// Speed of compiled code as a numeric function:
// - a script of 1000 integrals of exp(-t^2) on [0, 1]: time per integral;
// - 100000 evaluations, at arguments that miss the cache, of a width function
//   made inside a recursion 500 calls deep (every evaluation runs on a fresh
//   copy of that value stack), beside one made at the top of a script.
// Times are printed, not checked. Run: bench_solve
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/exprrunnerfunc.h"
#include "expr/parser.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

refStdFunction& keptProfile() {
  static refStdFunction profile;
  return profile;
}
// The depth of the value stack when the profile was kept.
uint32_t keptDepth = 0;

bool keepProfile(exprArgChecker& runner, exprValue&, exprValue*, exprWidthProfiles& profiles, int32_t) {
  if (profiles.count() > 0) keptProfile() = profiles[0];
  if (auto* r = dynamic_cast<exprRunnerBase*>(&runner)) keptDepth = r->store.valueStack.count();
  return true;
}

void registerKeep() {
  auto* keep = new exprArgChecker::sptGlbDef(groupSys, "benchKeep", &keepProfile, 1);
  keep->args.append(exprArgChecker::Arg::makeFunction("f", "x", "x", 0));
}

bool runScript(exprRunnerBase& runner, txtStringOutput& out, const std::string& text) {
  if (runner.compile(text.c_str(), false) && runner.execute(nullptr, 256, nullptr) == 1) return true;
  std::printf("script failed:\n%s\n", out.text());
  return false;
}

void integrals() {
  txtStringOutput out(1 << 12);
  exprRunnerBase runner(0, ccRefOutput(&out), nullptr, 256);
  const std::string script =
      "var sum = 0; var i;\n"
      "for (i = 0; i < 1000; i++) sum += integral(t in [0, 1] -> exp(-t * t)) ;;\n"
      "printf(sum, \"\\n\");\n";
  const Clock::time_point start = Clock::now();
  if (!runScript(runner, out, script)) return;
  const double seconds = secondsSince(start);
  const std::string sum = out.text();
  std::printf("1000 integrals of exp(-t^2) on [0, 1] (sum %s): %.1f us per integral\n",
              sum.substr(0, sum.find('\n')).c_str(), seconds * 1e6 / 1000);
}

void widthFunction(const char* label, const std::string& script) {
  txtStringOutput out(1 << 12);
  exprRunnerBase runner(0, ccRefOutput(&out), nullptr, 256);
  keptProfile() = refStdFunction();
  if (!runScript(runner, out, script)) return;
  const auto* f = dynamic_cast<const exprRunnerStdFunc*>(keptProfile().get());
  if (!f) {
    std::printf("%s: no width function kept\n", label);
    return;
  }
  const int kEvaluations = getenv("BENCH_N") ? atoi(getenv("BENCH_N")) : 100000;
  double sum = 0;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kEvaluations; ++i) sum += f->value(1000.25 + i);
  const double seconds = secondsSince(start);
  std::printf("%s (%u values): %.2f us per evaluation (%u runs, sum %.8g)\n", label, keptDepth,
              seconds * 1e6 / kEvaluations, f->evaluations(), sum);
  keptProfile() = refStdFunction();
}

}  // namespace

int main() {
  exInstallParser();
  registerKeep();
  integrals();
  widthFunction("width function over a value stack 500 calls deep",
                "function f(n) { var a = n; var b = n + 1; var c = n + 2;\n"
                "  if (n > 0) return f(n - 1);\n"
                "  sys::benchKeep({x -> x * b + a});\n"
                "  return 0; }\n"
                "f(500);\n");
  widthFunction("width function at the top of a script", "var a = 0; var b = 1; sys::benchKeep({x -> x * b + a});\n");
  return 0;
}
