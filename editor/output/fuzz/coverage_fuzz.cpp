// Fuzz target: any outline or shape of parts (spikes, cut lines, repeated
// points, self-intersections, huge coordinates) and any pieces drawn for it
// are judged without a crash and within the judge's work bounds.
#include <cstdint>
#include <cstring>
#include <vector>

#include "output/shape_coverage.h"

namespace {

// Reads int16 values scaled by 2^shift, as long as the input lasts.
class Numbers {
 public:
  Numbers(const uint8_t* data, size_t size, int shift) : data_(data), size_(size), shift_(shift) {}
  bool Left() const { return at_ + 2 <= size_; }
  double Next() {
    int16_t v = 0;
    if (Left()) std::memcpy(&v, data_ + at_, 2), at_ += 2;
    return double(v) * double(int64_t(1) << shift_);
  }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
  int shift_;
};

}  // namespace

// Layout: one byte of options (bit 0 a shape of parts, bits 1-5 the
// coordinate scale as a shift, bits 6-7 the step, bit 6 also corners
// rounded by it), a byte of how many outline points or parts, then those,
// then pieces: a kind byte (bit 0 a stroke, bit 1 convex or square) and
// their numbers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t options = data[0];
  const size_t count = data[1] % 64;
  Numbers in(data + 2, size - 2, (options >> 1) % 21);
  const double step = 1 + (options >> 6) * 100;
  lom::ShapeCoverage coverage;
  if (options & 1) {
    lom::ShapeParts parts;
    for (size_t k = 0; k < count && in.Left(); ++k) {
      const double a = in.Next(), b = in.Next(), c = in.Next(), d = in.Next(), r = in.Next();
      switch (in.Byte() % 3) {
        case 0: parts.AddBand(a, b, c, d, r); break;
        case 1: parts.AddRing(a, b, c, d); break;
        default: parts.AddOutline(std::vector<double>{a, b, c, d, r, a}); break;
      }
    }
    coverage.Begin(parts, step);
  } else {
    std::vector<double> outline;
    for (size_t k = 0; k < 2 * count; ++k) outline.push_back(in.Next());
    coverage.Begin(outline, step, 0, (options & 0x40) ? step : 0);
  }
  for (int pieces = 0; in.Left() && pieces < 64; ++pieces) {
    const uint8_t kind = in.Byte();
    if (kind & 1) {
      const double x1 = in.Next(), y1 = in.Next(), x2 = in.Next(), y2 = in.Next(), w = in.Next();
      coverage.AddStroke(x1, y1, x2, y2, w, kind & 2);
    } else {
      std::vector<double> polygon;
      for (int k = 0; k < 2 * (3 + kind % 13); ++k) polygon.push_back(in.Next());
      coverage.AddPolygon(polygon, kind & 2);
    }
  }
  coverage.End();
  coverage.Missing();
  return 0;
}
