// Fuzzes the shape family's point test, slicing and clipping, and wire
// outlines: polygons from the input on a coarse grid (so that duplicate and
// collinear points are common), with not-a-number points when the first
// byte asks for them; windows whose top may lie below their bottom; wires
// whose centre points coincide. Nothing may crash; for finite input the
// slice must come in ascending pairs and the clipped outline must stay in
// the window.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "data/stderror.h"
#include "num/shapewire.h"

namespace {

[[noreturn]] void fail() { std::abort(); }

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  int8_t byte() { return at < size ? static_cast<int8_t>(data[at++]) : 0; }
  // A coordinate on the grid of quarter units, or NaN now and then.
  double coordinate(bool withNaN) {
    const int8_t b = byte();
    if (withNaN && b == -128) return std::numeric_limits<double>::quiet_NaN();
    return b / 4.0;
  }
};

// Full width a + b s along the wire.
class LinearWidth : public stdFunction {
 public:
  LinearWidth(double a, double b) : a_(a), b_(b) {}
  double value(double s) const override { return a_ + b_ * s; }

 private:
  double a_, b_;
};

void checkSlice(shapes2d<ccNoObject>& shape, double X, bool finite) {
  ccVarArray<double> values;
  const uint32_t count = shape.sliceAt(X, values);
  if (count % 2 || count != values.count()) fail();
  if (!finite) return;
  for (uint32_t i = 1; i < count; ++i)
    if (values[i] < values[i - 1]) fail();
}

void checkClip(shapes2d<ccNoObject>& shape, double l, double t, double r, double b, bool finite) {
  std::unique_ptr<shapeFixPolygon<ccNoObject>> clipped(shape.clipToWindow(l, t, r, b, true));
  if (!clipped) fail();
  if (!finite) return;
  for (const shapePoint& p : *clipped) {
    if (p.x < l - 1e-9 || p.x > r + 1e-9 || p.y < b - 1e-9 || p.y > t + 1e-9) fail();
  }
}

void fuzzPolygon(Input& in, bool withNaN) {
  const uint32_t n = static_cast<uint8_t>(in.byte()) % 64;
  shapeFixPolygon<ccNoObject> polygon(n, affineTransform(), ccNoObject{}, shapeSettings());
  bool finite = true;
  for (uint32_t i = 0; i < n; ++i) {
    shapePoint p{in.coordinate(withNaN), in.coordinate(withNaN)};
    finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    polygon.append(p);
  }
  for (int k = 0; k < 4; ++k) {
    const double x = in.coordinate(false), y = in.coordinate(false);
    const int answer = polygon.classifyPoint(x, y, x, y, true);
    if (answer < 0 || answer > 2) fail();
    polygon.isInside(x, y);
  }
  checkSlice(polygon, in.coordinate(false), finite);
  const double l = in.coordinate(false), t = in.coordinate(false), r = in.coordinate(false), b = in.coordinate(false);
  checkClip(polygon, l, t, r, b, finite);
  polygon.area();
}

void fuzzWire(Input& in, bool withNaN) {
  const uint32_t n = 1 + static_cast<uint8_t>(in.byte()) % 16;
  const double a = in.coordinate(false), b = in.coordinate(false);
  shapeFixWire<ccNoObject> wire(n, refStdFunction(new LinearWidth(a, b)), ccNoObject{}, shapeSettings(),
                                {in.coordinate(false), in.coordinate(false)}, {in.coordinate(false), in.coordinate(false)});
  for (uint32_t i = 0; i < n; ++i) wire.append({in.coordinate(withNaN), in.coordinate(withNaN)});
  double x0, y0, x1, y1;
  wire.getBounds(x0, y0, x1, y1);
  wire.area();
  wire.isInside(in.coordinate(false), in.coordinate(false));
  checkSlice(wire, in.coordinate(false), false);
  checkClip(wire, -8, 8, 8, -8, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Input in{data, size};
  const uint8_t mode = static_cast<uint8_t>(in.byte());
  const bool withNaN = mode & 1;
  try {
    if (mode & 2) fuzzWire(in, withNaN);
    else fuzzPolygon(in, withNaN);
  } catch (const stdError_Range&) {
    // "Inverse mat fail" and friends end a run; they are answers, not crashes.
  }
  return 0;
}
