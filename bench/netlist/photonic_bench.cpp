// Timed work of the photonic elements: the runner's registry built (every
// unit registered), the largest sized star coupler (64 inputs, 400 outputs:
// about a thousand sub-components) placed, propagated and expanded, the
// customer spiral with its 10,001 view points, and a star base drawn with
// its 1000 samples. Prints milliseconds and the peak resident size;
// asserts nothing.

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_timing.h"
#include "data/txtreadyoutputs.h"
#include "result/exprvalue.h"
#include "mask/mask.h"
#include "netlist/couplers.h"
#include "netlist/lenses.h"
#include "netlist/netobj.h"
#include "netlist/spirals.h"
#include "netlist/waveguides.h"
#include "netlist/scriptrunner.h"
#include "num/width.h"

namespace {

using netbench::Clock;
using netbench::Milliseconds;
using netbench::PeakKilobytes;

void Report(const char* what, Clock::time_point start) {
  std::printf("%-40s %10.2f ms  peak %ld kB\n", what, Milliseconds(start), PeakKilobytes());
}

// Places one element at the origin, propagates and expands it; answers the
// mask's element count.
uint32_t PlaceAndExpand(mlScriptRunner& runner, const char* name, const std::vector<double>& args, int widths) {
  mlNetwork& net = *runner.network;
  mlElmDef* def = runner.registry().findElement(name, false);
  std::vector<exprValue> values;
  for (double a : args) values.push_back(exprValue(a));
  exprWidthProfiles profiles;
  for (int i = 0; i < widths; ++i) profiles.append(refStdFunction(new widthConstant(2)));
  exprValue result;
  mlNetlistObj* made =
      def->create(nullptr, result, values.data(), profiles, static_cast<int32_t>(values.size()), 1, &net);
  if (!made) return 0;
  const int32_t number = net.addComponent(0, made);
  net.setAbsolute(net.setPort(number, made->inputPort(), true, false), affineTransform(), 0);
  net.propagate();
  btMask mask(1024);
  net.expandToMask(mask, genSlice, false, 0, nullptr);
  std::printf("%s: %zu bytes of outlines\n", name, maskOutlineDump(mask).size());
  const uint32_t count = static_cast<uint32_t>(net.lastComponent());
  net.clear();
  return count;
}

}  // namespace

int main() {
  txtOutputNoppes sink;
  const int rounds = 20;
  auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    mlNetwork net(nullptr);
    mlElementRegistry registry;
    registerElement_Waveguides(registry, &net);
    registerElement_Couplers(registry, &net);
    registerElement_Lenses(registry, &net);
    registerElement_Spirals(registry, &net);
    registerElement_Customer(registry, &net);
  }
  std::printf("%-40s %10.3f ms per build\n", "units registered", Milliseconds(start) / rounds);
  start = Clock::now();
  for (int i = 0; i < rounds; ++i) mlScriptRunner runner(ccRefOutput(&sink), 64);
  std::printf("%-40s %10.3f ms per build\n", "runner built (registry included)", Milliseconds(start) / rounds);
  mlScriptRunner runner(ccRefOutput(&sink), 64);
  start = Clock::now();
  const uint32_t star = PlaceAndExpand(runner, "StarCoupler64x400", {5541.25, 1, 10, 0, 10, 20, 0, 10}, 2);
  std::printf("StarCoupler64x400: %u components\n", star);
  Report("StarCoupler64x400 placed and expanded", start);
  start = Clock::now();
  PlaceAndExpand(runner, "Orvel_Spiral", {0, 1300, 250, 6, 0.39269908169872414}, 1);
  Report("Orvel_Spiral placed and expanded", start);
  start = Clock::now();
  PlaceAndExpand(runner, "StarBase", {20, 30, 100, 200}, 0);
  Report("StarBase placed and expanded", start);
  return 0;
}
