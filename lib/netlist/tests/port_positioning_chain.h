// A chain of offsets made through the "Offset" definition with random
// forward, sideward and rotation values, joined port to port, its first input
// fixed at the origin.
#pragma once

#include <random>
#include <vector>

#include "result/exprvalue.h"
#include "netlist_fixture.h"

struct OffsetChain {
  struct Step {
    double forward, sideward, degrees;
  };
  std::vector<Step> steps;
  std::vector<int32_t> numbers;

  OffsetChain(NetFixture& f, int count, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> forward(0, 10), sideward(-5, 5), degrees(-180, 180);
    exprValue result;
    exprWidthProfiles profiles;
    for (int i = 0; i < count; ++i) {
      const Step s{forward(random), sideward(random), degrees(random)};
      exprValue args[3] = {s.forward, s.sideward, s.degrees};
      mlNetlistObj* c = f.offsetDef.create(nullptr, result, args, profiles, 3, static_cast<uint32_t>(i + 1), &f.net);
      const int32_t number = f.net.addComponent(0, c);
      if (!numbers.empty()) f.net.joinPorts(numbers.back(), f.cout, number, f.cin, affineTransform(), 0);
      steps.push_back(s);
      numbers.push_back(number);
    }
    f.net.setPort(numbers.back(), f.cout, true, true);
    f.net.placePortAbsolute(numbers.front(), f.cin, affineTransform());
    f.net.propagate();
  }
};
