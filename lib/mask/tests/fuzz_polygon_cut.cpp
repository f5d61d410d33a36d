// Fuzzes the cutting of long polygons: a limit of 3 to 8190 and points from
// the input (any doubles, also huge, infinite and not-a-number ones). The
// zip cut must give the pieces the limit's count asks for, each within the
// limit, consecutive pieces sharing their chord and all of them together
// using every point; what a writer receives must respect the limit and be
// either the zip cut or, for a simple polygon, its triangles.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mask/maskexport.h"
#include "mask/polygoncut.h"

namespace {

[[noreturn]] void fail() { std::abort(); }

class CountingWriter : public maskExport {
 public:
  explicit CountingWriter(uint32_t limit) : maskExport(nullptr, nullptr, nullptr, "", limit, 0) {}
  bool writePolygon(const ccGenericStore<shapePoint>& points) override {
    if (points.count() < 3 || points.count() > maxBoundary()) fail();
    ++pieces;
    return true;
  }
  void markSplitFailure() override {}
  const char* errorText() override { return ""; }
  uint32_t pieces = 0;
};

void checkZip(const maskPolygonCut& cut, uint32_t n, uint32_t limit) {
  if (cut.sizes.size() != maskPieceCount(n, limit)) fail();
  std::vector<bool> used(n, false);
  size_t start = 0;
  uint64_t total = 0;
  for (size_t k = 0; k < cut.sizes.size(); ++k) {
    uint32_t size = cut.sizes[k];
    if (size < 3 || size > limit) fail();
    if (k + 1 < cut.sizes.size() && size != limit) fail();
    for (uint32_t i = 0; i < size; ++i) {
      if (cut.indices[start + i] >= n) fail();
      used[cut.indices[start + i]] = true;
    }
    if (k > 0) {
      // This piece starts and ends on the chord the previous one closed with.
      const uint32_t* previous = &cut.indices[start - cut.sizes[k - 1]];
      uint32_t first = cut.indices[start], last = cut.indices[start + size - 1];
      bool found = false;
      for (uint32_t i = 1; i < cut.sizes[k - 1]; ++i) {
        if (previous[i - 1] == first && previous[i] == last) found = true;
      }
      if (!found) fail();
    }
    total += size;
    start += size;
  }
  if (total != n + 2 * (cut.sizes.size() - 1)) fail();
  for (bool u : used)
    if (!u) fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint32_t limit = 3 + (static_cast<uint32_t>(data[0]) << 8 | data[1]) % 8188;
  data += 2, size -= 2;
  // Small inputs make coordinates from bytes (many ties and lines), larger
  // ones take raw doubles.
  ccVarArray<shapePoint> points;
  bool raw = size > 0 && (data[0] & 1);
  if (raw) {
    for (size_t at = 1; at + 16 <= size; at += 16) {
      shapePoint p;
      std::memcpy(&p.x, data + at, 8);
      std::memcpy(&p.y, data + at + 8, 8);
      points.append(p);
    }
  } else {
    for (size_t at = 1; at + 2 <= size; at += 2) points.append({static_cast<double>(data[at] % 32), static_cast<double>(data[at + 1] % 32)});
  }
  const uint32_t n = points.count();
  // Short inputs reach the cutting too: a low limit then applies.
  if (n > 3 && limit >= n) limit = 3 + limit % (n - 2);
  if (maskPieceCount(n, limit) > 1) {
    maskPolygonCut cut;
    maskZipCut(points, limit, cut);
    checkZip(cut, n, limit);
    maskZipChordsInside(points, cut);
  }
  CountingWriter writer(limit);
  if (!writer.addPolygon(points)) fail();
  uint32_t expected = maskPieceCount(n, limit);
  if (writer.pieces != expected && (writer.pieces > n || expected <= 1)) fail();
  return 0;
}
