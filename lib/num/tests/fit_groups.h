// Grouped data for the regression and process-control tests: group i lies at
// abscissa x[i] and holds the values of values[i].
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "num/fitrecords.h"

// Serves ragged groups through the addr2D interface, with the group as row and the place within it
// as column. Both vectors are owned by the object, and a lookup past the end of either throws
// std::out_of_range.
class FitGroups : public addr2D {
 public:
  FitGroups(std::vector<double> xs, std::vector<std::vector<double>> values)
      : xs_(std::move(xs)), values_(std::move(values)) {}
  // One value per abscissa.
  static FitGroups points(const std::vector<double>& xs, const std::vector<double>& ys) {
    // Both lists need the same length: rows() follows xs, while the groups follow ys.
    std::vector<std::vector<double>> groups;
    for (double y : ys) groups.push_back({y});
    return FitGroups(xs, groups);
  }

  uint32_t dimensionCount() const override { return 2; }
  addrRange range() const override { return {}; }
  double x(uint32_t i) const override { return xs_.at(i); }
  double y(uint32_t j) const override { return j; }
  double z(uint32_t i, uint32_t j) const override { return values_.at(i).at(j); }
  uint32_t rows() const override { return static_cast<uint32_t>(xs_.size()); }
  // This is the widest group, or 0 without groups. Shorter rows end earlier, so loops over z must
  // stop at pointsInRow(i).
  uint32_t columns() const override {
    size_t widest = 0;
    for (const auto& group : values_) widest = std::max(widest, group.size());
    return static_cast<uint32_t>(widest);
  }
  uint32_t pointsInRow(uint32_t i) const override { return static_cast<uint32_t>(values_.at(i).size()); }

 private:
  std::vector<double> xs_;
  std::vector<std::vector<double>> values_;
};
