// Drives liblombool.so only through its exported entry points, loaded by name from the
// program's folder as the editor loads it, plus the geometry checks the tests share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lombool/lombool.h"

namespace lombooltest {

struct Pt {
  int32_t x, y;
  bool operator==(const Pt&) const = default;
};
using Ring = std::vector<Pt>;
using Rings = std::vector<Ring>;
using Wide = __int128;

// The library and its seven entry points, loaded once for the whole test program.
struct BoolLib {
  LomBoolInitializeFn Initialize = nullptr;
  LomBoolStartBooleanFn StartBoolean = nullptr;
  LomBoolAddPolygonFn AddPolygon = nullptr;
  LomBoolAddSimplePolygonFn AddSimplePolygon = nullptr;
  LomBoolBooleanOperationFn BooleanOperation = nullptr;
  LomBoolGetPolygonsFn GetPolygons = nullptr;
  LomBoolEndBooleanFn EndBoolean = nullptr;
  std::string error;  // why loading failed

  bool Ready() const;
  // `simple`: through _AddSimplePolygon (the ring does not cross itself).
  void Add(const Ring& ring, int group, bool simple = false) const;
  void AddAll(const Rings& rings, int group, bool simple = false) const;
  // _GetPolygons read into rings; nullopt for a null list.
  std::optional<Rings> Read() const;
};
const BoolLib& Lib();

// One whole run: group 0, group 1, the operation (0: none), the result.
std::optional<Rings> RunOnce(const Rings& group0, const Rings& group1, char op);

// The messages the library reported through the callback that Lib() installs.
struct Report {
  std::string text;
  int level;
};
std::vector<Report>& Reports();

Rings ParseList(const int32_t* list);
Ring Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
Ring Reversed(Ring ring);
Ring RegularPolygon(int32_t cx, int32_t cy, int32_t r, int n);

Wide TwiceArea(const Ring& ring);
// Sum of the absolute areas of the rings, twice (as the area calculator adds them up).
Wide TwiceAbsArea(const Rings& rings);
size_t PointCount(const Rings& rings);
// Whether two edges of the ring cross at a point inside both (touching and running
// along each other are allowed: that is what a zero-width cut does).
bool CrossesItself(const Ring& ring);
// Twice the area of the exclusive or of two sets of polygons, computed by the library.
Wide TwiceXorArea(const Rings& a, const Rings& b);

std::string Describe(const Rings& rings);
std::string Str(Wide v);

}  // namespace lombooltest

// 128-bit areas compared with their values in the failure message.
#define EXPECT_AREA_EQ(actual, expected)                                                    \
  EXPECT_TRUE((actual) == (expected)) << "area x2: " << ::lombooltest::Str(actual) << " but expected " \
                                      << ::lombooltest::Str(expected)
