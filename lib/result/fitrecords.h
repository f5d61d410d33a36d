// The interfaces through which regressions and process-control statistics
// read result data, and the two records they fill.
//
// addr1D and addr2D are read-only views of numbers along one or two axes;
// results hand them to the fits as addr1Dres / addr2Dres (result/resultviews.h).
// regression and spcData are the records the fits fill. Until the fits exist a
// regression answers kind 0 (no fit made) and spcData keeps its four limits
// only.
#pragma once

#include <cstdint>

// The {minimum, maximum} of the values of a view.
struct addrRange {
  double minimum = 0.0;
  double maximum = 0.0;
};

class addrND {
 public:
  virtual ~addrND() = default;
  virtual uint32_t dimensionCount() const = 0;
  // Two operations without a use in views over results: both answer 0.
  virtual int32_t reservedWithArgument(uint32_t) const { return 0; }
  // 0 when i is below the dimension count, else 999.
  virtual uint32_t checkDimension(uint32_t i) const { return i < dimensionCount() ? 0 : 999; }
  virtual int32_t reservedWithoutArgument() const { return 0; }
  virtual addrRange range() const = 0;
};

class addr1D : public virtual addrND {
 public:
  virtual double x(uint32_t i) const = 0;
  virtual double y(uint32_t i) const = 0;
  virtual uint32_t count() const = 0;
};

class addr2D : public virtual addrND {
 public:
  virtual double x(uint32_t i) const = 0;
  virtual double y(uint32_t j) const = 0;
  virtual double z(uint32_t i, uint32_t j) const = 0;
  virtual uint32_t rows() const = 0;
  virtual uint32_t columns() const = 0;
  // How many leading points of row i take part in a fit.
  virtual uint32_t pointsInRow(uint32_t i) const { return columns(); }
};

// A least-squares regression record; kind 0 means no regression was made.
struct regression {
  int32_t kind = 0;
};

// Process-control statistics: four limits (passed on in order) and the data
// they judge; made from the limits alone it holds no data.
struct spcData {
  spcData() = default;
  spcData(double limit0, double limit1, double limit2, double limit3) : limits{limit0, limit1, limit2, limit3} {}

  double limits[4] = {0.0, 0.0, 0.0, 0.0};
  uint32_t count = 0;  // values taken in
};
