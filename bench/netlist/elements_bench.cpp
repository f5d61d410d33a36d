// Timed work of the MEMS, mark and text elements: 10,000 characters of
// "SysText" (placements of at most 767 characters each, the text limit of
// one placement), a vernier of 1,000 ticks each side and a comb drive of
// 1,000 teeth, each placed, propagated and expanded into a mask.
// Prints milliseconds, the drawn element counts and the peak resident size;
// asserts nothing.
// Run: bench_netlist_elements [characters] [ticks] [teeth]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "data/txtreadyoutputs.h"
#include "result/exprvalue.h"
#include "mask/mask.h"
#include "netlist/marks.h"
#include "netlist/mems.h"
#include "netlist/waveguides.h"

namespace {

using netbench::Clock;
using netbench::Milliseconds;
using netbench::PeakKilobytes;

// Answers the network's calls back to its owner: an output that stays in memory, no position text,
// and element names looked up in the same registry that Run fills.
struct Owner : mlNetworkOwner {
  txtStringOutput out{4096};
  mlElementRegistry registry;
  txtOutput* currentOutput() override { return &out; }
  std::string positionText(uint32_t) override { return std::string(); }
  const mlElmDef* findElement(const char* name, bool prepare) override { return registry.findElement(name, prepare); }
};

// One network with its owner, filled by place and then measured once by finish. The owner is
// declared first because the network takes its address, and so it also outlives the network.
struct Run {
  Owner owner;
  mlNetwork net{&owner};
  Run() {
    registerElement_Waveguides(owner.registry, &net);
    registerElement_MEMS(owner.registry, &net);
    registerElement_Markers(owner.registry, &net);
  }
  // Makes an element by name and anchors its input port at (0, y). With an anchor of its own, no
  // element needs joining to another. The values are taken by copy because create gets a pointer
  // to them that is not const.
  void place(const char* name, std::vector<exprValue> values, double y) {
    exprValue result;
    exprWidthProfiles profiles;
    mlElmDef* def = owner.registry.findElement(name, false);
    mlNetlistObj* made = def->create(nullptr, result, values.data(), profiles, static_cast<int32_t>(values.size()),
                                     0, &net);
    // When create makes nothing, the network stays as it was, and the element count printed by
    // finish is the only sign of it.
    if (!made) return;
    net.placePortAbsolute(net.addComponent(0, made), made->inputPort(), afTranslation(0, y));
  }
  // The start passed in was taken before the first place call, so the first figure also covers
  // preparing the arguments. The parameter is then reused as the clock of each later stage.
  void finish(const char* what, Clock::time_point start) {
    const double placed = Milliseconds(start);
    start = Clock::now();
    net.propagate();
    const double propagated = Milliseconds(start);
    start = Clock::now();
    btMask mask(16);
    net.expandToMask(mask, 5, false, 0, nullptr);
    long elements = 0;
    // This walk comes before the last clock reading, so counting is part of the expanded time.
    for (auto* node = mask.tree().first(); node; node = node->next) ++elements;
    std::printf("%s: placed %.1f ms, propagated %.1f ms, expanded %.1f ms, %ld elements, peak RSS %ld kB\n", what,
                placed, propagated, Milliseconds(start), elements, PeakKilobytes());
  }
};

void Texts(long characters) {
  Run run;
  const std::string sample = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789 wafer 7 ";
  const auto start = Clock::now();
  // One placement per line, 20 apart in y. The default 10,000 characters make 13 full lines of
  // 767, which is 9,971, and a last one of 29 at y = 260.
  for (long done = 0, line = 0; done < characters; ++line) {
    const long n = std::min(767L, characters - done);
    std::string text;
    while (static_cast<long>(text.size()) < n) text += sample;
    // The loop above adds whole copies of the 63-character sample and so overshoots: 13 copies
    // give 819 characters, cut here to 767.
    text.resize(static_cast<size_t>(n));
    run.place("SysText", {exprValue(text.c_str()), exprValue(1.0), exprValue(10.0), exprValue(2.0)}, 20.0 * line);
    done += n;
  }
  run.finish(("SysText of " + std::to_string(characters) + " characters").c_str(), start);
}

void Vernier(long ticks) {
  Run run;
  const auto start = Clock::now();
  // The third value is the distance from the first tick to the last: 1,000 ticks have 999 gaps of
  // 0.1, which makes 99.9.
  run.place("Vernier", {exprValue(4.0), exprValue(0.1), exprValue(0.1 * (ticks - 1)), exprValue(1.0)}, 0);
  run.finish(("vernier of " + std::to_string(ticks) + " ticks each side").c_str(), start);
}

void CombDrive(long teeth) {
  Run run;
  const auto start = Clock::now();
  // The tooth count is the fourth value and goes in as a double like the others.
  run.place("CombDrive", {exprValue(2.0), exprValue(10.0), exprValue(8.0), exprValue(static_cast<double>(teeth)),
                          exprValue(4.0), exprValue(4.0), exprValue(4.0)},
            0);
  run.finish(("comb drive of " + std::to_string(teeth) + " teeth").c_str(), start);
}

}  // namespace

// Each call builds a Run of its own, so element counts do not mix. The peak size belongs to the
// whole process, and the later lines include what the earlier ones reached.
int main(int argc, char** argv) {
  const long characters = argc > 1 ? std::atol(argv[1]) : 10000;
  const long ticks = argc > 2 ? std::atol(argv[2]) : 1000;
  const long teeth = argc > 3 ? std::atol(argv[3]) : 1000;
  Texts(characters);
  Vernier(ticks);
  CombDrive(teeth);
  return 0;
}
