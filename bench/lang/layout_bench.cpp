// Speed of element statements against a netlist environment that only
// counts: 10^5 placements chained with "last"; 10^5 evaluations of a width
// function compiled with wfun (each evaluation runs on a copy of the value
// stack). Times are printed, not checked. Run: bench_layout
#include <chrono>
#include <cstdio>
#include <string>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/exprrunnerfunc.h"
#include "expr/parser.h"

namespace {

using Clock = std::chrono::steady_clock;

class CountingRunner : public exprRunnerBase {
 public:
  explicit CountingRunner(const ccRefOutput& out) : exprRunnerBase(0, out, nullptr, 256) {}
  int32_t elementDefinitionNumber(const char*) const override { return 1; }
  const mlElmDef* findDefinition(int32_t operand, int32_t& count) const override {
    count = operand / 1024;
    return reinterpret_cast<const mlElmDef*>(this);
  }
  bool hasNetwork() const override { return true; }
  mlNetlistObj* placeElement(const mlElmDef*, exprValue*, exprWidthProfiles& profiles, int32_t, exprValue& result,
                             uint32_t) override {
    if (profiles.count() > 0) kept = profiles[0];
    result = exprValue(++placed);
    return reinterpret_cast<mlNetlistObj*>(this);
  }
  int32_t portNodeOf(int32_t element, uint32_t code) override { return element * 4 + static_cast<int32_t>(code & 3); }
  void relateNodes(int32_t, int32_t, const affineTransform&, uint32_t) override { ++relations; }

  int32_t placed = 0;
  int64_t relations = 0;
  refStdFunction kept;
};

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
  exInstallParser();
  txtStringOutput out(1 << 12);
  CountingRunner runner{ccRefOutput(&out)};
  const char* chain = "for (var i = 0; i < 100000; i++) { ml::Straight(last : 10); }";
  if (!runner.compile(chain, false)) {
    std::printf("compile failed:\n%s\n", out.text());
    return 1;
  }
  Clock::time_point start = Clock::now();
  runner.execute(nullptr, 256, nullptr);
  double seconds = secondsSince(start);
  std::printf("%d placements chained with last (%lld relations): %.3f us per placement\n", runner.placed,
              static_cast<long long>(runner.relations), seconds * 1e6 / runner.placed);

  CountingRunner width{ccRefOutput(&out)};
  if (!width.compile("var a = 2; ml::Straight(: wfun{t -> a + t * t}, 10);", false) ||
      width.execute(nullptr, 256, nullptr) != 1 || !width.kept) {
    std::printf("width function script failed:\n%s\n", out.text());
    return 1;
  }
  const int n = 100000;
  double sum = 0;
  start = Clock::now();
  for (int i = 0; i < n; ++i) sum += width.kept.value(1.0 + i * 1e-5);
  seconds = secondsSince(start);
  std::printf("%d evaluations of a compiled width function: %.3f us each (sum %.8g)\n", n, seconds * 1e6 / n, sum);
  return 0;
}
