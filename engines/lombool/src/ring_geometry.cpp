#include "ring_geometry.h"

#include <algorithm>

namespace lombool {
namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;

bool IsSpike(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
  return Turn(a, b, c) == 0 && Dot(a, b, c) < 0;
}

// Drops the last point while it repeats its predecessor or forms a spike with the two before.
void TrimBack(Path& out) {
  for (;;) {
    const size_t n = out.size();
    if (n >= 2 && out[n - 1] == out[n - 2]) {
      out.pop_back();
    } else if (n >= 3 && IsSpike(out[n - 3], out[n - 2], out[n - 1])) {
      out.erase(out.end() - 2);
    } else {
      return;
    }
  }
}

// The same where the ring closes: the last point against the first ones.
bool TrimSeam(Path& out) {
  const size_t n = out.size();
  if (n >= 2 && out.front() == out.back()) {
    out.pop_back();
  } else if (n >= 3 && IsSpike(out[n - 2], out[n - 1], out[0])) {
    out.pop_back();
  } else if (n >= 3 && IsSpike(out[n - 1], out[0], out[1])) {
    out.erase(out.begin());
  } else {
    return false;
  }
  return true;
}

}  // namespace

Wide TwiceArea(const Path& ring) {
  Wide sum = 0;
  const size_t n = ring.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++)
    sum += Wide(ring[j].X) * ring[i].Y - Wide(ring[i].X) * ring[j].Y;
  return sum;
}

void CleanRing(Path& ring) {
  Path out;
  out.reserve(ring.size());
  for (const IntPoint& p : ring) {
    out.push_back(p);
    TrimBack(out);
  }
  while (TrimSeam(out)) {
  }
  if (out.size() < 3) out.clear();
  ring.swap(out);
}

}  // namespace lombool
