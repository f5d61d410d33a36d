/*
 * Loads the Boolean library by name on the first call of Lib() and wraps its entry points so that
 * tests pass rings in and get rings back. RunOnce takes a run through start, both groups, an
 * optional operation, reading and end; the result is copied into rings before the run ends.
 * Messages from the library gather in one list shared by the whole program. The other helpers
 * build shapes and measure results, with areas in 128-bit integers.
 */
#include "bool_client.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/dynlib.h"

namespace lombooltest {
namespace {

void CollectReport(const char* text, int32_t level) {
  Reports().push_back(Report{text ? text : "", level});
}

BoolLib LoadLib() {
  // Static, so that the loader object outlives this call: the function pointers in `lib` come from
  // it.
  static lom::DynamicLibrary library;
  BoolLib lib;
  if (!library.Load("lombool.dll")) {
    lib.error = library.Error();
    return lib;
  }
  lib.Initialize = library.Function<LomBoolInitializeFn>("_Initialize");
  lib.StartBoolean = library.Function<LomBoolStartBooleanFn>("_StartBoolean");
  lib.AddPolygon = library.Function<LomBoolAddPolygonFn>("_AddPolygon");
  lib.AddSimplePolygon = library.Function<LomBoolAddSimplePolygonFn>("_AddSimplePolygon");
  lib.BooleanOperation = library.Function<LomBoolBooleanOperationFn>("_BooleanOperation");
  lib.GetPolygons = library.Function<LomBoolGetPolygonsFn>("_GetPolygons");
  lib.EndBoolean = library.Function<LomBoolEndBooleanFn>("_EndBoolean");
  if (!lib.Ready()) lib.error = "an entry point is missing: " + library.Error();
  // Installed even when another entry point is missing, as long as this one was found.
  if (lib.Initialize) lib.Initialize(CollectReport);
  return lib;
}

}  // namespace

bool BoolLib::Ready() const {
  return Initialize && StartBoolean && AddPolygon && AddSimplePolygon && BooleanOperation &&
         GetPolygons && EndBoolean;
}

void BoolLib::Add(const Ring& ring, int group, bool simple) const {
  // The count passed below is in points, not integers: a square gives 8 integers and a count of 4.
  std::vector<int32_t> xy;
  for (const Pt& p : ring) {
    xy.push_back(p.x);
    xy.push_back(p.y);
  }
  (simple ? AddSimplePolygon : AddPolygon)(xy.data(), int32_t(ring.size()), group);
}

void BoolLib::AddAll(const Rings& rings, int group, bool simple) const {
  for (const Ring& ring : rings) Add(ring, group, simple);
}

std::optional<Rings> BoolLib::Read() const {
  const int32_t* list = GetPolygons();
  if (!list) return std::nullopt;
  return ParseList(list);
}

const BoolLib& Lib() {
  static const BoolLib lib = LoadLib();
  return lib;
}

std::vector<Report>& Reports() {
  static std::vector<Report> reports;
  return reports;
}

std::optional<Rings> RunOnce(const Rings& group0, const Rings& group1, char op) {
  const BoolLib& lib = Lib();
  lib.StartBoolean(0);
  lib.AddAll(group0, 0);
  lib.AddAll(group1, 1);
  if (op) lib.BooleanOperation(op);
  std::optional<Rings> result = lib.Read();
  lib.EndBoolean();
  return result;
}

Rings ParseList(const int32_t* list) {
  Rings rings;
  // The inner loop moves p past the points, so it lands on the next count or on the closing 0. The
  // list 3, 0,0, 9,0, 0,9, 0 gives one ring of three points.
  for (const int32_t* p = list; *p != 0;) {
    const int32_t n = *p++;
    Ring ring;
    for (int32_t i = 0; i < n; ++i, p += 2) ring.push_back(Pt{p[0], p[1]});
    rings.push_back(std::move(ring));
  }
  return rings;
}

Ring Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return Ring{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

Ring Reversed(Ring ring) {
  std::reverse(ring.begin(), ring.end());
  return ring;
}

Ring RegularPolygon(int32_t cx, int32_t cy, int32_t r, int n) {
  Ring ring;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    ring.push_back(Pt{cx + int32_t(std::lround(r * std::cos(a))), cy + int32_t(std::lround(r * std::sin(a)))});
  }
  return ring;
}

Wide TwiceArea(const Ring& ring) {
  Wide sum = 0;
  // j starts at the last vertex to take in the closing edge; for an empty ring it wraps around,
  // but the body never runs.
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    sum += Wide(ring[j].x) * ring[i].y - Wide(ring[i].x) * ring[j].y;
  return sum;
}

Wide TwiceAbsArea(const Rings& rings) {
  Wide sum = 0;
  for (const Ring& ring : rings) {
    const Wide a = TwiceArea(ring);
    sum += a < 0 ? -a : a;
  }
  return sum;
}

size_t PointCount(const Rings& rings) {
  size_t n = 0;
  for (const Ring& ring : rings) n += ring.size();
  return n;
}

namespace {

int Orient(const Pt& a, const Pt& b, const Pt& c) {
  // Differences of 32-bit coordinates need 33 bits, hence the int64_t.
  const Wide v = Wide(b.x - int64_t(a.x)) * (c.y - int64_t(a.y)) - Wide(b.y - int64_t(a.y)) * (c.x - int64_t(a.x));
  return (v > 0) - (v < 0);
}

bool ProperlyCross(const Pt& a, const Pt& b, const Pt& c, const Pt& d) {
  const int o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a), o4 = Orient(c, d, b);
  return o1 * o2 < 0 && o3 * o4 < 0;
}

}  // namespace

bool CrossesItself(const Ring& ring) {
  const size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      // Neighbouring edges need no exception: they share a vertex, which makes one orientation 0,
      // and ProperlyCross wants strictly opposite signs.
      if (ProperlyCross(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n])) return true;
    }
  }
  return false;
}

Wide TwiceXorArea(const Rings& a, const Rings& b) {
  const std::optional<Rings> x = RunOnce(a, b, '3');
  // No area is negative, so -1 marks a failed run.
  return x ? TwiceAbsArea(*x) : Wide(-1);
}

std::string Str(Wide v) {
  if (v == 0) return "0";
  const bool negative = v < 0;
  std::string digits;
  // Digits are taken from the negative value itself, since the lowest 128-bit value has no
  // positive counterpart. -57 gives 7, then 5.
  for (; v != 0; v /= 10) digits.insert(digits.begin(), char('0' + int(negative ? -(v % 10) : v % 10)));
  return negative ? "-" + digits : digits;
}

std::string Describe(const Rings& rings) {
  std::ostringstream out;
  for (const Ring& ring : rings) {
    out << ring.size() << ":";
    for (const Pt& p : ring) out << " (" << p.x << "," << p.y << ")";
    out << "\n";
  }
  return out.str();
}

}  // namespace lombooltest
