// Small pieces shared by the three hit tests.
#pragma once

#include <cstdint>

#include "database/bounding_box.h"
#include "database/hit_test.h"
#include "database/object_record.h"

namespace lom::hit {

// Squares of coordinate differences need more than 64 bits: a difference of
// two 32-bit values takes 33 bits, so a sum of two squares takes 67.
__extension__ typedef __int128 Wide;

inline Wide Square(int64_t v) { return static_cast<Wide>(v) * v; }
inline Wide DistanceSquared(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return Square(x1 - x2) + Square(y1 - y2);
}

// The box with its corners in order, whatever order the words hold.
inline BoundingBox Ordered(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return {x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
}

inline bool Overlaps(const HitRect& q, const BoundingBox& b) {
  return b.xmin <= q.xmax && b.xmax >= q.xmin && b.ymin <= q.ymax && b.ymax >= q.ymin;
}
inline bool Encloses(const HitRect& q, const BoundingBox& b) {
  return q.Contains(b.xmin, b.ymin) && q.Contains(b.xmax, b.ymax);
}
inline bool CornerInside(const HitRect& q, const BoundingBox& b) {
  return q.Contains(b.xmin, b.ymin) || q.Contains(b.xmax, b.ymin) || q.Contains(b.xmax, b.ymax) ||
         q.Contains(b.xmin, b.ymax);
}
// The point lies inside the box widened by w on every side.
inline bool WithinWidened(const BoundingBox& b, int64_t w, int64_t x, int64_t y) {
  return x >= b.xmin - w && x <= b.xmax + w && y >= b.ymin - w && y <= b.ymax + w;
}

inline bool AnyPointInside(const HitRect& q, const int32_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (q.Contains(p[2 * i], p[2 * i + 1])) return true;
  return false;
}
inline bool AllPointsInside(const HitRect& q, const int32_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (!q.Contains(p[2 * i], p[2 * i + 1])) return false;
  return true;
}

// Calls f on the records that follow an owner as its members (at most its
// count, while they carry the member bit) until f returns true.
template <typename F>
bool AnyFollowingMember(const ObjectRecord* owner, F&& f) {
  const int32_t claimed = Int(owner, kOwnerMembers);
  const ObjectRecord* m = owner + RecordLength(owner);
  for (int32_t k = 0; k < claimed && !IsEndOfBuffer(m) && IsMember(m); ++k) {
    if (f(m)) return true;
    m += RecordLength(m);
  }
  return false;
}

// The box of half side reach round a point (saturating).
inline BoundingBox Around(int64_t cx, int64_t cy, int64_t reach) {
  BoxBuilder b;
  b.Add(cx - reach, cy - reach);
  b.Add(cx + reach, cy + reach);
  return b.Box();
}

// True when the position of one element of an array record lies inside the
// rectangle (hit_test_array.cpp).
bool ArrayElementInside(const ObjectRecord* array, const HitRect& q);

inline bool IsPlacementType(ObjectType t) {
  return t == ObjectType::Reference || t == ObjectType::Array;
}

}  // namespace lom::hit
