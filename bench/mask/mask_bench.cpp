// Timed work of the mask of one run: btMask::addElement of 10^6 fixed
// polygons; the export walk of 10^5 polygons through the host writer into a
// callback that only counts; cutting a wire outline of 10^5 points at the
// limits 600 and 3. Prints the times; asserts nothing.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "lomscript/host_callbacks.h"
#include "mask/fixelements.h"
#include "mask/mask.h"
#include "mask/maskexport.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

long layerCalls = 0, polygonCalls = 0, pointsSeen = 0;
void CountLayer(const char*) { ++layerCalls; }
void CountPolygon(int n, const double*) { ++polygonCalls, pointsSeen += n; }

btMaskFixPolygon* Square(int32_t layer, double x) {
  auto* element = new btMaskFixPolygon(shapeSettings(layer, 50), 4);
  element->append({x, 0});
  element->append({x + 1, 0});
  element->append({x + 1, 1});
  element->append({x, 1});
  return element;
}

// A wire-like outline: a thin band along a spiral, right side out, left back.
void SpiralOutline(long n, ccVarArray<shapePoint>& points) {
  long half = n / 2;
  for (int side = 0; side < 2; ++side) {
    for (long i = 0; i < half; ++i) {
      long k = side ? half - 1 - i : i;
      double a = 0.001 * k, r = 100 + 2 * a + (side ? 0.5 : -0.5);
      points.append({r * std::cos(a), r * std::sin(a)});
    }
  }
}

class CountingWriter : public maskExport {
 public:
  explicit CountingWriter(uint32_t limit) : maskExport(nullptr, nullptr, nullptr, "", limit, 0) {}
  bool writePolygon(const ccGenericStore<shapePoint>& points) override {
    ++pieces;
    return points.count() >= 3;
  }
  void markSplitFailure() override {}
  const char* errorText() override { return ""; }
  long pieces = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const long elements = argc > 1 ? std::atol(argv[1]) : 1000000;
  const long polygons = argc > 2 ? std::atol(argv[2]) : 100000;
  const long outline = argc > 3 ? std::atol(argv[3]) : 100000;
  // The host writer reads and may write ~/bt.ini: keep it out of the user's.
  std::string home = (std::filesystem::temp_directory_path() / "bench_mask_home").string();
  std::filesystem::create_directories(home);
  setenv("BRANTEL_USERDIR", home.c_str(), 1);

  {
    btMask mask(512);
    auto start = Clock::now();
    for (long i = 0; i < elements; ++i) mask.addElement(Square(1, static_cast<double>(i)));
    double added = Seconds(start);
    start = Clock::now();
    mask.clearElements();
    std::printf("addElement  %8ld polygons  %8.3f s  %6.1f ns each (clearing %.3f s)\n", elements, added,
                1e9 * added / elements, Seconds(start));
  }
  {
    btMask mask(512);
    for (int32_t layer = 1; layer <= 8; ++layer) mask.addLayer(btMaskLayer("l", layer, true), false);
    for (long i = 0; i < polygons; ++i) mask.addElement(Square(1 + static_cast<int32_t>((i / 100) % 8), 2.0 * i));
    lomscript::HostCallbacks host;
    host.layer = CountLayer;
    host.polygon = CountPolygon;
    auto start = Clock::now();
    bool ok = mask.exportHost(nullptr, nullptr, nullptr, &host);
    double walked = Seconds(start);
    std::printf("exportHost  %8ld polygons  %8.3f s  %6.1f ns each (%ld layer texts, %ld points, %s)\n", polygons,
                walked, 1e9 * walked / polygons, layerCalls, pointsSeen, ok ? "ok" : "failed");
  }
  ccVarArray<shapePoint> points;
  SpiralOutline(outline, points);
  for (uint32_t limit : {600u, 3u}) {
    CountingWriter writer(limit);
    auto start = Clock::now();
    bool ok = writer.addPolygon(points);
    double cut = Seconds(start);
    std::printf("cut L=%-4u  %8u points    %8.3f s  %ld pieces (%s)\n", limit, points.count(), cut, writer.pieces,
                ok ? "ok" : "failed");
  }
  return 0;
}
