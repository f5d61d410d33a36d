// Fuzz target: any outline (self-intersecting, collinear, huge coordinates)
// is fractured without a crash, within the fracture's work bound.
#include <cstdint>
#include <cstring>
#include <vector>

#include "output/fracture.h"

namespace {

struct NullSink : lom::FlashSink {
  void OutputRectangle(int32_t, int32_t, int32_t, int32_t) override {}
  void OutputFlash(double, double, double, double, double) override {}
};

}  // namespace

// Layout: one byte of options (bit 0 corner pass, bit 1 a matrix, bits 2-7
// the coordinate scale as a shift), then pairs of int16 scaled by that shift.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t options = data[0];
  const int shift = (options >> 2) % 17;
  std::vector<int32_t> points;
  for (size_t k = 1; k + 2 <= size && points.size() < 2 * 400; k += 2) {
    int16_t v;
    std::memcpy(&v, data + k, 2);
    points.push_back(static_cast<int32_t>(int64_t(v) * (int64_t(1) << shift) % 2000000000));
  }
  if (points.size() % 2) points.pop_back();
  lom::Fracture f(points.data(), static_cast<int>(points.size() / 2), 1 + (options & 0x70), 100);
  if (options & 1) f.AddCornerPoints();
  if (options & 2) f.Transform({0.6, 0.8, -0.8, 0.6, 1e3, -1e3});
  NullSink sink;
  if (f.BuildGrid()) f.Write(sink);
  return 0;
}
