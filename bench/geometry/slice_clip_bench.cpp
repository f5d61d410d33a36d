// Timed slicing and clipping over a mask's worth of shapes: 10,000 placed
// polygons (stars of 8 to 64 points) and wires (5 to 40 centre points),
// sliced at 100 positions the way the mask slicer walks them (a shape only
// when its box spans the line) and clipped to a window of a quarter of the
// field the way the display walk does. Printed with times.
// Run: <build>/bin/bench_slice_clip [repeats]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "num/shapewire.h"
#include "num/width.h"

namespace {

using Clock = std::chrono::steady_clock;
using Shape = shapes2d<ccNoObject>;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

Shape* Star(std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0, 1);
  const uint32_t n = 8 + random() % 57;
  auto* p = new shapeFixPolygon<ccNoObject>(n, ccNoObject{}, shapeSettings());
  for (uint32_t i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n, r = 5 + 5 * unit(random);
    p->append({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

Shape* Wire(std::mt19937& random) {
  std::uniform_real_distribution<double> step(-3, 10);
  const uint32_t n = 5 + random() % 36;
  auto* w = new shapeFixWire<ccNoObject>(n, refStdFunction(new widthConstant(1.5)), ccNoObject{}, shapeSettings(),
                                         {0, 0}, {0, 0});
  shapePoint p{0, 0};
  for (uint32_t i = 0; i < n; ++i) {
    w->append(p);
    p = {p.x + std::fabs(step(random)), p.y + step(random)};
  }
  return w;
}

std::vector<std::unique_ptr<Shape>> Field(int count, double size) {
  std::mt19937 random(10000);
  std::uniform_real_distribution<double> where(0, size), turn(0, 2 * std::numbers::pi);
  std::vector<std::unique_ptr<Shape>> shapes;
  for (int i = 0; i < count; ++i) {
    Shape* s = i % 2 ? Wire(random) : Star(random);
    s->applyTransform(afTranslateRotate(where(random), where(random), turn(random)));
    shapes.emplace_back(s);
  }
  return shapes;
}

void Slice(std::vector<std::unique_ptr<Shape>>& shapes, double size, int repeats) {
  ccVarArray<double> values(1024);
  uint64_t intervals = 0, cut = 0;
  const auto start = Clock::now();
  for (int r = 0; r < repeats; ++r) {
    for (int k = 0; k < 100; ++k) {
      const double X = size * (k + 0.5) / 100;
      for (auto& s : shapes) {
        double x0, y0, x1, y1;
        s->getBounds(x0, y0, x1, y1);
        if (X < x0 || X > x1) continue;
        ++cut;
        intervals += s->sliceAt(X, values) / 2;
      }
    }
  }
  const double seconds = Seconds(start) / repeats;
  std::printf("%-44s %8llu cuts %9llu intervals %9.3f ms\n", "sliceAt at 100 positions", (unsigned long long)(cut / repeats),
              (unsigned long long)(intervals / repeats), seconds * 1e3);
}

void Clip(std::vector<std::unique_ptr<Shape>>& shapes, double size, int repeats) {
  uint64_t points = 0;
  const auto start = Clock::now();
  for (int r = 0; r < repeats; ++r) {
    for (auto& s : shapes) {
      std::unique_ptr<shapeFixPolygon<ccNoObject>> clipped(s->clipToWindow(size / 4, size * 3 / 4, size * 3 / 4, size / 4, true));
      points += clipped->count();
    }
  }
  const double seconds = Seconds(start) / repeats;
  std::printf("%-44s %8llu points %18s %9.3f ms\n", "clipToWindow to the middle quarter",
              (unsigned long long)(points / repeats), "", seconds * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::atoi(argv[1]) : 3;
  const double size = 2000;
  auto shapes = Field(10000, size);
  const auto start = Clock::now();
  for (auto& s : shapes) s->area();  // outlines made once, as a mask's first walk does
  std::printf("%-44s %9.3f ms\n", "outlines of 10,000 shapes", Seconds(start) * 1e3);
  Slice(shapes, size, repeats);
  Clip(shapes, size, repeats);
  return 0;
}
