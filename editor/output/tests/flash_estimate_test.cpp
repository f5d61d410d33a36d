/*
 * Checks a lower bound on flash counts against the number of flashes a writer really emits. A
 * counting subclass of the flash writer tiles a layer and adds up the emitted flashes, while the
 * estimate is computed from the same layout with the same scale and flash size. One test runs both
 * over a table of shapes and placements and compares them from above and below. The other sets
 * caps at and just under a known count and expects the refusal text instead of output.
 */
#include "output/flash_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>

#include "database/layout.h"
#include "database/symbol.h"
#include "output/emk_writer.h"
#include "output/flash_writer.h"
#include "output/mann_writer.h"
#include "writer_fixtures.h"

namespace lom {
namespace {

using lomtest::ErrorText;
using lomtest::kMm;
using lomtest::kUm;

// The flash writer's own tiling, counted: output units of 0.1 um (as EMK's
// default) and flashes of at most 10 um.
constexpr double kUnitsPerNm = 0.01;
constexpr int64_t kMaxFlash = 100;

// Keeps no geometry: the base class does the tiling and calls EmitFlash once per flash, so the
// counter is the size of the output. It also runs on across layers, so a fresh writer is needed
// for each count.
class CountingWriter : public FlashWriter {
 public:
  explicit CountingWriter(int64_t cap) {
    // The scale and flash size must match those that Least passes on, or the two counts would
    // describe different tilings.
    SetScale(kUnitsPerNm, kMaxFlash, 1);
    SetFlashCap(cap);
  }
  int64_t flashes = 0;

 protected:
  void EmitFlash(int64_t, int64_t, int64_t, int64_t, int) override { ++flashes; }
};

// The largest possible cap keeps the writer from refusing, so the count is complete. EXPECT_EQ is
// used because gtest's ASSERT macros cannot stand in a function that returns a value.
int64_t Written(const Layout& layout) {
  CountingWriter w(std::numeric_limits<int64_t>::max());
  EXPECT_EQ(w.WriteLayer(layout, 1), "");
  return w.flashes;
}

double Least(const Layout& layout) { return LeastFlashes(layout, 1, {kUnitsPerNm, kMaxFlash}); }

// The mirror negates the image of the y axis alone, and the shift is zero. Turned(90, 1, true)
// gives about {0, 1, 1, 0}, which swaps x and y.
TransformMatrix Turned(double degrees, double scale, bool mirror) {
  const double a = degrees * 3.14159265358979323846 / 180, s = mirror ? -scale : scale;
  return {scale * std::cos(a), scale * std::sin(a), -s * std::sin(a), s * std::cos(a), 0, 0};
}

// Symbol 1: a circle, a box at 30 degrees and a wire with a bend.
void Cell(Layout& layout) {
  SymbolDescription* s = layout.NewSymbol(1, "Cell");
  s->InsertCircle(0, 0, 120 * kUm, 1);
  s->InsertBox(300 * kUm, 0, 95 * kUm, 33 * kUm, 30.0, 1);
  const int32_t wire[] = {0, 200 * kUm, 150 * kUm, 230 * kUm, 160 * kUm, 400 * kUm};
  s->InsertWire(wire, 3, 17 * kUm, 0, 1);
}

// The bound never exceeds what the writer writes, and for the shapes it
// counts it is close to it (a layer well past the cap is refused).
TEST(FlashEstimate, NeverMoreThanTheWriterWrites) {
  const int32_t triangle[] = {0, 0, 400 * kUm, 0, 100 * kUm, 300 * kUm};
  const int32_t wire[] = {0, 0, 500 * kUm, 0, 500 * kUm, 500 * kUm, 100 * kUm, 520 * kUm};
  struct Case {
    const char* name;
    std::function<void(Layout&)> build;
    double share;  // of the flashes written that the bound reaches at least
  };
  // The share sets how tight the bound must be. With 1 both expectations together force equality:
  // 100 x 50 um in tiles of 10 um is 10 x 5 = 50 flashes. With 0 only the upper limit is tested.
  const Case cases[] = {
      {"rectangle of whole tiles", [](Layout& l) { l.MainSymbol()->InsertRectangle(0, 0, 100 * kUm, 50 * kUm, 1); }, 1},
      {"rectangle a unit past the tiles",
       [](Layout& l) { l.MainSymbol()->InsertRectangle(0, 0, 100 * kUm + 100, 50 * kUm + 100, 1); }, 0.7},
      {"box at 30 degrees", [](Layout& l) { l.MainSymbol()->InsertBox(0, 0, 95 * kUm, 33 * kUm, 30.0, 1); }, 0.9},
      {"box at 0.04 degrees (cut into pieces)",
       [](Layout& l) { l.MainSymbol()->InsertBox(0, 0, 900 * kUm, 500 * kUm, 0.04, 1); }, 0.5},
      {"flush wire", [&](Layout& l) { l.MainSymbol()->InsertWire(wire, 4, 23 * kUm, 1, 1); }, 0.7},
      {"round wire", [&](Layout& l) { l.MainSymbol()->InsertWire(wire, 4, 23 * kUm, 0, 1); }, 0.6},
      {"circle", [](Layout& l) { l.MainSymbol()->InsertCircle(0, 0, 600 * kUm, 1); }, 0.7},
      {"ring", [](Layout& l) { l.MainSymbol()->InsertRing(0, 0, 400 * kUm, 90 * kUm, 1); }, 0.7},
      {"polygon (not counted)", [&](Layout& l) { l.MainSymbol()->InsertPolygon(triangle, 3, 1); }, 0},
      {"shapes of another layer", [](Layout& l) { l.MainSymbol()->InsertCircle(0, 0, 600 * kUm, 2); }, 0},
      {"turned, mirrored and scaled references",
       [](Layout& l) {
         Cell(l);
         l.MainSymbol()->InsertReference(1, Turned(33, 1.7, true));
         l.MainSymbol()->InsertReference(1, Turned(-71, 0.45, false));
       },
       0.6},
      {"turned array of turned references",
       [](Layout& l) {
         Cell(l);
         l.NewSymbol(2, "Pair")->InsertReference(1, Turned(12, 1.1, true));
         l.MainSymbol()->InsertArray(2, 0, 0, 7 * kMm, 0, 0, 3 * kMm, 7, 5, 0.8, 15.0);
       },
       0.6},
      {"array of arrays",
       [](Layout& l) {
         Cell(l);
         l.NewSymbol(2, "Row")->InsertArray(1, 0, 0, 4 * kMm, 0, 0, kMm, 4, 1, 1.0, 0.0);
         l.MainSymbol()->InsertArray(2, 0, 0, kMm, 0, 0, 12 * kMm, 1, 12, -1.3, 90.0);
       },
       0.6},
      {"placed past the coordinate range (shapes shrink)",
       [](Layout& l) {
         // The right edge ends up at 1000000000 + 200000000 + 1000000000 = 2200000000, past the
         // int32 maximum of 2147483647, while the left edge at 2100000000 still fits.
         l.NewSymbol(1, "Far")->InsertRectangle(900000000, 0, 1000000000, 50 * kUm, 1);
         l.NewSymbol(2, "Farther")->InsertReferenceAt(1, 200000000, 0);
         l.MainSymbol()->InsertReferenceAt(2, 1000000000, 0);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh layout per case, because the cases reuse symbol numbers 1 and 2.
    Layout layout;
    c.build(layout);
    const int64_t written = Written(layout);
    const double least = Least(layout);
    EXPECT_LE(least, double(written));
    EXPECT_GE(least, c.share * double(written)) << written;
  }
}

// One flash per square: at the cap the layer is written, one short of the
// bound it is refused before a flash is written, through the writers too.
TEST(FlashEstimate, CapRefusesBeforeWriting) {
  Layout layout;
  SymbolDescription* square = layout.NewSymbol(1, "Square");
  square->InsertRectangle(0, 0, kMm, kMm, 1);
  layout.MainSymbol()->InsertArray(1, 0, 0, 80 * kMm, 0, 0, 50 * kMm, 40, 25, 1.0, 0.0);
  layout.MainSymbol()->InsertReference(1, Turned(90, 1, true));
  // 1000 squares from the array and one from the mirrored quarter turn, which leaves the square
  // parallel to the axes.
  constexpr int64_t kSquares = 40 * 25 + 1;
  // A square of 1 mm is 10000 units at 0.01 units per nm, below the flash size of 15240, so one
  // flash covers it.
  EXPECT_EQ(LeastFlashes(layout, 1, {0.01, 15240}), double(kSquares));
  for (const int64_t cap : {kSquares, kSquares - 1}) {
    SCOPED_TRACE(cap);
    const std::string refusal = cap < kSquares ? TooManyFlashesText(cap) : "";
    EmkOptions e;
    e.maxFlashes = cap;
    std::ostringstream out;
    EXPECT_EQ(ErrorText(WriteEmk(layout, 1, e, out)), refusal);
    MannOptions m;
    m.maxFlashes = cap;
    EXPECT_EQ(ErrorText(WriteMann(layout, 1, m, out)), refusal);
  }
  // This square needs 100 x 100 = 10000 flashes of 10 um against a cap of 1000. The zero count
  // proves that the refusal came before the first EmitFlash.
  CountingWriter refused(kSquares - 1);
  Layout large;
  large.MainSymbol()->InsertRectangle(0, 0, kMm, kMm, 1);
  EXPECT_EQ(refused.WriteLayer(large, 1), TooManyFlashesText(kSquares - 1));
  EXPECT_EQ(refused.flashes, 0);
}

}  // namespace
}  // namespace lom
