// Timed work of the netlist: 10^5 offsets chained port to port with one
// absolute anchor, propagated and expanded; 2,000 offsets joined in random
// order; box-corner port queries on components without a port cache (each
// regenerates the geometry). Prints milliseconds and the peak resident size;
// asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "mask/fixelements.h"
#include "mask/mask.h"
#include "netlist/network.h"
#include "netlist/portpositioning.h"

namespace {

using netbench::Clock;
using netbench::Milliseconds;
using netbench::PeakKilobytes;

// Worked out once at start-up, which keeps turning names into codes out of the timed loops.
const uint32_t kCin = mlPortCode("cin");
const uint32_t kCout = mlPortCode("cout");

// A box of 10 by 2 along the centre line; every port query regenerates it.
class Box : public netObj_Ci2Co {
 public:
  using netObj_Ci2Co::netObj_Ci2Co;
  // Builds a new polygon on every call and keeps nothing in the object, which is what makes the
  // port queries costly. The corners run counter-clockwise from (0, -1), and the identity
  // transform leaves them in the box's own coordinates.
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& s) override {
    auto* box = new btMaskFixPolygon(s, 4);
    for (const shapePoint& p : {shapePoint{0, -1}, shapePoint{10, -1}, shapePoint{10, 1}, shapePoint{0, 1}})
      box->append(p);
    list.append(maskElementRef(box, affineTransform()));
    return true;
  }
  refStdFunction widthProfile() const override { return mlConstantWidthOne(); }
  // The output port is known to be at (10, 0) and needs no geometry; other codes go to the
  // boundary search.
  affineTransform portTransform(uint32_t code) override {
    return code == kCout ? afTranslation(10, 0) : boundaryPortTransform(code);
  }
};

// Component numbers start at 1, so 0 in previous stands for "no piece yet" and marks the one that
// gets the anchor.
void Chain(long count) {
  mlNetwork net(nullptr);
  mlDef_Offset offset(&net);
  auto start = Clock::now();
  int32_t previous = 0, first = 0;
  for (long i = 0; i < count; ++i) {
    const int32_t c = net.addComponent(0, new netElmOffset(nullptr, &offset, 1.0, 0.1, 0.001));
    if (previous) net.joinPorts(previous, kCout, c, kCin, affineTransform(), 0);
    else first = c;
    previous = c;
  }
  const double built = Milliseconds(start);
  start = Clock::now();
  // Only the first piece is given a position. The others get theirs from propagate through the
  // joins, so the placed flag of the last one shows whether the whole chain was reached.
  net.placePortAbsolute(first, kCin, affineTransform());
  net.propagate();
  const double propagated = Milliseconds(start);
  start = Clock::now();
  btMask mask(16);
  net.expandToMask(mask, 5, false, 0, nullptr);
  std::printf("chain of %ld offsets: built %.1f ms, propagated %.1f ms, expanded %.1f ms, last placed %d\n", count,
              built, propagated, Milliseconds(start), net.componentAt(previous)->placed ? 1 : 0);
}

// All components are added before any join, because a join in random order may name any of them.
// The list holds 1 to count - 1, each number c standing for the join from c to c + 1, so four
// offsets have the joins 1, 2 and 3 in some order.
void RandomJoins(int count) {
  mlNetwork net(nullptr);
  mlDef_Offset offset(&net);
  for (int i = 0; i < count; ++i) net.addComponent(0, new netElmOffset(nullptr, &offset, 1.0, 0.0, 0.01));
  std::vector<int32_t> order(static_cast<size_t>(count - 1));
  std::iota(order.begin(), order.end(), 1);
  // A fixed seed gives the same order on every run with the same standard library, so timings can
  // be compared.
  std::shuffle(order.begin(), order.end(), std::mt19937(66));
  const auto start = Clock::now();
  for (int32_t c : order) net.joinPorts(c, kCout, c + 1, kCin, affineTransform(), 0);
  net.placePortAbsolute(1, kCin, affineTransform());
  net.propagate();
  std::printf("%d offsets joined in random order and propagated: %.1f ms, last placed %d\n", count,
              Milliseconds(start), net.componentAt(count)->placed ? 1 : 0);
}

// The boxes are asked directly through the kept pointers, with no propagation. As 100 is a
// multiple of 4, each box always gets the same corner: box 5 is asked for "Bir" every time.
void PortQueries(int count) {
  mlNetwork net(nullptr);
  mlDef_Offset offset(&net);
  std::vector<Box*> boxes;
  for (int i = 0; i < 100; ++i) {
    boxes.push_back(new Box(nullptr, &offset));
    net.addComponent(0, boxes.back());
  }
  const uint32_t corners[] = {mlPortCode("Bil"), mlPortCode("Bir"), mlPortCode("Bol"), mlPortCode("Bor")};
  const auto start = Clock::now();
  double sum = 0;
  // The sum is printed below, so the compiler cannot drop the queries as unused work.
  for (int i = 0; i < count; ++i) sum += boxes[static_cast<size_t>(i % 100)]->portTransform(corners[i % 4]).tx;
  std::printf("%d box-corner queries: %.1f ms (sum %.0f)\n", count, Milliseconds(start), sum);
}

}  // namespace

int main(int argc, char** argv) {
  const long chain = argc > 1 ? std::atol(argv[1]) : 100000;
  const int joined = argc > 2 ? std::atoi(argv[2]) : 2000;
  const int queries = argc > 3 ? std::atoi(argv[3]) : 100000;
  Chain(chain);
  RandomJoins(joined);
  PortQueries(queries);
  std::printf("peak resident size: %ld kB\n", PeakKilobytes());
  return 0;
}
