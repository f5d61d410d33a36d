// Arbitrary sequences of entry-point calls: no crash, no hang, and every list handed out is
// well formed with all points inside the box of the points added in the run.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lombool/lombool.h"

namespace {

struct Bytes {
  const uint8_t* data;
  size_t size;
  uint8_t Next() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  bool Empty() const { return size == 0; }
};

struct Box {
  int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
  void Add(int32_t x, int32_t y) {
    if (x < x0) x0 = x;
    if (x > x1) x1 = x;
    if (y < y0) y0 = y;
    if (y > y1) y1 = y;
  }
  bool Holds(int32_t x, int32_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Coordinates on a coarse lattice (touching edges), small and free (crossings between whole
// units), or anywhere in the 32-bit range.
int32_t Coordinate(Bytes& in, int mode) {
  switch (mode) {
    case 0: return int32_t(in.Next() % 16) * 10;
    case 1: return int32_t(in.Next() % 200);
    default: {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v = v << 8 | in.Next();
      int32_t s;
      std::memcpy(&s, &v, sizeof s);
      return s;
    }
  }
}

void CheckList(const int32_t* list, const Box& box) {
  if (!list) return;
  for (const int32_t* p = list; *p;) {
    const int32_t n = *p++;
    if (n < 3) __builtin_trap();
    for (int32_t i = 0; i < n; ++i, p += 2)
      if (!box.Holds(p[0], p[1])) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in{data, size};
  const int mode = in.Next() % 3;
  Box box;
  _StartBoolean(0);
  while (!in.Empty()) {
    switch (in.Next() % 6) {
      case 0:
      case 1: {
        const int group = in.Next() % 5 == 0 ? 2 : in.Next() & 1;
        const int n = in.Next() % 10;
        const bool simple = in.Next() % 4 == 0;
        std::vector<int32_t> xy;
        for (int i = 0; i < n; ++i) {
          const int32_t x = Coordinate(in, mode), y = Coordinate(in, mode);
          xy.push_back(x);
          xy.push_back(y);
          box.Add(x, y);
        }
        // Crossing polygons given as simple ones: any region, but never a failure.
        (simple ? _AddSimplePolygon : _AddPolygon)(xy.data(), n, group);
        break;
      }
      case 2: _BooleanOperation(in.Next() % 9 == 0 ? in.Next() : '1' + in.Next() % 4); break;
      case 3: CheckList(_GetPolygons(), box); break;
      case 4:
        _StartBoolean(0);
        box = Box();
        break;
      default:
        _EndBoolean();
        box = Box();
    }
  }
  CheckList(_GetPolygons(), box);
  _EndBoolean();
  return 0;
}
