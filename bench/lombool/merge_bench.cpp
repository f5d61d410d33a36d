// Merge of random rectangles through the boolean library's entry points, timed step by step:
// adding the rectangles, the union, and reading the hole-free result.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "lombool/lombool.h"
#include "platform/dynlib.h"

namespace {

struct Entry {
  LomBoolStartBooleanFn start;
  LomBoolAddPolygonFn add;
  LomBoolBooleanOperationFn operate;
  LomBoolGetPolygonsFn get;
  LomBoolEndBooleanFn end;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// `count` rectangles of 1 to 20 um a side in a square field of `field` nm (1 nm units).
std::vector<int32_t> RandomRectangles(int count, int32_t field, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int32_t> pos(0, field), side(1000, 20000);
  std::vector<int32_t> xy;
  xy.reserve(8 * size_t(count));
  for (int i = 0; i < count; ++i) {
    const int32_t x = pos(rng), y = pos(rng), w = side(rng), h = side(rng);
    for (int32_t v : {x, y, x + w, y, x + w, y + h, x, y + h}) xy.push_back(v);
  }
  return xy;
}

void Merge(const Entry& lib, const char* what, int count, int32_t field) {
  const std::vector<int32_t> xy = RandomRectangles(count, field, 1);
  const auto t0 = std::chrono::steady_clock::now();
  lib.start(0);
  for (int i = 0; i < count; ++i) lib.add(&xy[8 * size_t(i)], 4, 0);
  const double added = Seconds(t0);
  const auto t1 = std::chrono::steady_clock::now();
  lib.operate('1');
  const double merged = Seconds(t1);
  const auto t2 = std::chrono::steady_clock::now();
  const int32_t* list = lib.get();
  const double read = Seconds(t2);
  long polygons = 0, points = 0;
  double area = 0;
  for (const int32_t* p = list; p && *p; p += 1 + 2 * *p) {
    const int32_t n = *p;
    ++polygons;
    points += n;
    for (int32_t i = 0, j = n - 1; i < n; j = i++)
      area += (double(p[1 + 2 * j]) * p[2 + 2 * i] - double(p[1 + 2 * i]) * p[2 + 2 * j]) / 2;
  }
  lib.end();
  std::printf("%-6s merge of %d random rectangles in a %.0f mm field: %.3f s "
              "(add %.3f s, union %.3f s, result %.3f s); %ld polygons, %ld points, %.6g um2\n",
              what, count, field / 1e6, added + merged + read, added, merged, read, polygons, points,
              area / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  lom::DynamicLibrary library("lombool.dll");
  if (!library.IsLoaded()) {
    std::fprintf(stderr, "%s\n", library.Error().c_str());
    return 1;
  }
  const Entry lib{library.Function<LomBoolStartBooleanFn>("_StartBoolean"),
                  library.Function<LomBoolAddPolygonFn>("_AddPolygon"),
                  library.Function<LomBoolBooleanOperationFn>("_BooleanOperation"),
                  library.Function<LomBoolGetPolygonsFn>("_GetPolygons"),
                  library.Function<LomBoolEndBooleanFn>("_EndBoolean")};
  if (!lib.start || !lib.add || !lib.operate || !lib.get || !lib.end) {
    std::fprintf(stderr, "lombool lacks an entry point\n");
    return 1;
  }
  Merge(lib, "sparse", count, 10000000);
  Merge(lib, "dense", count, 3000000);
  return 0;
}
