// Timed work of a waveguide: a chain of straights and polar bends taking
// turns (10,000 pieces by default), joined port to port from one anchor,
// propagated and expanded into a mask twice: with the default settings
// (50 samples a curve) and with adaptive ones (steps keeping each arc within
// 1e-4 of its chord and turning by at most 0.1 degree). Prints milliseconds,
// the outlines dumped and the peak resident size; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

#include "bench_timing.h"
#include "mask/mask.h"
#include "netlist/bends.h"
#include "netlist/network.h"
#include "netlist/straights.h"
#include "num/width.h"

namespace {

using netbench::Clock;
using netbench::Milliseconds;
using netbench::PeakKilobytes;

// Straights of 50 and bends of radius 100 through 30 degrees, the bends
// turning left and right by turns so the chain stays a wave.
void Chain(long count, const char* name, const shapeSettings& settings) {
  mlNetwork net(nullptr);
  mlDef_Block straight(&net, "Straight", groupNSide);
  mlDef_BendPolar bend(&net);
  const refStdFunction width(new widthConstant(2));
  const uint32_t cin = mlPortCode("cin"), cout = mlPortCode("cout");
  auto start = Clock::now();
  int32_t previous = 0, first = 0;
  for (long i = 0; i < count; ++i) {
    mlNetlistObj* piece = i % 2 == 0 ? static_cast<mlNetlistObj*>(new netRectangle(nullptr, &straight, width, 50, 0))
                                     : new netBendPolar(nullptr, &bend, width, 100, i % 4 == 1 ? 30 : -30);
    piece->settings = settings;
    const int32_t c = net.addComponent(0, piece);
    if (previous) net.joinPorts(previous, cout, c, cin, affineTransform(), 0);
    else first = c;
    previous = c;
  }
  const double built = Milliseconds(start);
  start = Clock::now();
  net.placePortAbsolute(first, cin, affineTransform());
  net.propagate();
  const double propagated = Milliseconds(start);
  start = Clock::now();
  btMask mask(16);
  net.expandToMask(mask, genHost, false, 0, nullptr);
  const double expanded = Milliseconds(start);
  // The outlines are sampled when they are asked for: the dump asks.
  start = Clock::now();
  const std::string dump = maskOutlineDump(mask);
  const double dumped = Milliseconds(start);
  const long points = static_cast<long>(std::count(dump.begin(), dump.end(), '\n'));
  std::printf("%s: %ld pieces built %.1f ms, propagated %.1f ms, expanded %.1f ms, outlines dumped %.1f ms "
              "(%ld lines), peak RSS %ld kB\n",
              name, count, built, propagated, expanded, dumped, points, PeakKilobytes());
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::max(2L, std::atol(argv[1])) : 10000;
  Chain(count, "default settings", shapeSettings());
  shapeSettings adaptive;
  adaptive.flags = shapeSettings::byPath | shapeSettings::byAngle;
  adaptive.pathStep = 1e-4;
  adaptive.angleStep = 0.1 * std::numbers::pi / 180;
  Chain(count, "adaptive settings", adaptive);
  return 0;
}
