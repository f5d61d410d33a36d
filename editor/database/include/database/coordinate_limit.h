// Coordinates a reader takes from a file: beyond +-kMaxCoordinate they are
// limited to that range and counted, and the reader warns once after the
// read with the count (LimitWarning).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "database/file_options.h"
#include "database/units.h"

namespace lom {

class CoordinateLimit {
 public:
  // v in database units, rounded; a value that is not a number counts as limited and gives 0.
  int32_t operator()(double v) {
    if (std::fabs(v) <= kMaxCoordinate) return dtoi(v);
    ++limited_;
    if (std::isnan(v)) return 0;
    return v < 0 ? -kMaxCoordinate : kMaxCoordinate;
  }
  // The same, truncated toward zero instead of rounded (points computed on curves).
  int32_t Truncated(double v) { return (*this)(std::trunc(v)); }
  int64_t Limited() const { return limited_; }
  // The warning after the read, when anything was limited.
  void Report(FileResult& result) const {
    if (limited_ == 0) return;
    result.Warning("The file holds " + std::to_string(limited_) +
                   " coordinates beyond +-1000000000 database units;\n"
                   "they were limited to that range.");
  }

 private:
  int64_t limited_ = 0;
};

}  // namespace lom
