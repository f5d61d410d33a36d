// Axis-parallel boxes in database units.
#pragma once

#include <algorithm>
#include <cstdint>

#include "database/units.h"

namespace lom {

struct BoundingBox {
  int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;

  static BoundingBox Point(int32_t x, int32_t y) { return {x, y, x, y}; }
  void Extend(const BoundingBox& b) {
    xmin = std::min(xmin, b.xmin);
    ymin = std::min(ymin, b.ymin);
    xmax = std::max(xmax, b.xmax);
    ymax = std::max(ymax, b.ymax);
  }
  bool operator==(const BoundingBox&) const = default;
};

// Collects points in 64 bits so that centre + radius and the like cannot
// overflow; the box it gives saturates to the 32-bit range.
class BoxBuilder {
 public:
  void Add(int64_t x, int64_t y) {
    if (empty_) {
      xmin_ = xmax_ = x;
      ymin_ = ymax_ = y;
      empty_ = false;
      return;
    }
    xmin_ = std::min(xmin_, x);
    xmax_ = std::max(xmax_, x);
    ymin_ = std::min(ymin_, y);
    ymax_ = std::max(ymax_, y);
  }
  void AddRounded(double x, double y) { Add(dtoi(x), dtoi(y)); }
  void Add(const BoundingBox& b) {
    Add(b.xmin, b.ymin);
    Add(b.xmax, b.ymax);
  }
  bool Empty() const { return empty_; }
  BoundingBox Box() const {
    return {SaturateToInt32(xmin_), SaturateToInt32(ymin_), SaturateToInt32(xmax_),
            SaturateToInt32(ymax_)};
  }

 private:
  bool empty_ = true;
  int64_t xmin_ = 0, ymin_ = 0, xmax_ = 0, ymax_ = 0;
};

}  // namespace lom
