// The interfaces through which regressions and process-control statistics
// read result data, and the two records they fill.
//
// addr1D and addr2D are read-only views of numbers along one or two axes;
// results hand them to the fits as addr1Dres / addr2Dres (result/resultviews.h).
// regression and spcData are the records the fits fill; both are computed
// completely when they are made and only read afterwards.
//
// The fits read two-dimensional data as groups: group i is row i of the view,
// with the abscissa x (i) and the first pointsInRow (i) values z (i, 0 ..).
// A view that claims more values than it holds raises through its z.
#pragma once

#include <cstdint>
#include <vector>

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

// A least-squares fit of one of five curve kinds, or statistics only, over
// grouped data. kind: 1 linear y = a + b x, 2 quadratic y = a + b x + c x^2,
// 3 exponential y = a e^(b x) (fitted on ln y, each value weighted by y),
// 4 logarithmic y = a + b ln x, 5 power y = a x^b, 6 statistics only; 0 means
// no data (a record never filled). A fit needs two values at least; a
// degenerate system leaves its coefficients 0, except the linear kind, whose
// coefficients and standard errors follow the formulas into non-finite values
// (two values: standard errors 0/0). The logarithmic kinds take logarithms
// without a check: values y <= 0 (kinds 3, 5) or x <= 0 (kinds 4, 5) make the
// sums non-finite. Standard errors are made for kinds 1 and 2 (the quadratic
// ones from four values on), the squared correlation of x and y for kinds 1
// and 2 only.
class regression {
 public:
  // A one-dimensional series as grouped data: one group per series point,
  // each holding that point's value alone.
  class addr1D_2D : public addr2D {
   public:
    explicit addr1D_2D(const addr1D& series) : series_(series) {}
    uint32_t dimensionCount() const override { return 2; }
    addrRange range() const override { return series_.range(); }
    double x(uint32_t i) const override { return series_.x(i); }
    double y(uint32_t) const override { return 0.0; }
    double z(uint32_t i, uint32_t) const override { return series_.y(i); }
    uint32_t rows() const override { return series_.count(); }
    uint32_t columns() const override { return 1; }
    uint32_t pointsInRow(uint32_t) const override { return 1; }

   private:
    const addr1D& series_;
  };

  // The sums of the data; each kind fills those its fit needs (y and y^2
  // always).
  struct Sums {
    double x = 0, y = 0, xx = 0, xy = 0, yy = 0, x3 = 0, x4 = 0, xxy = 0;
    double lny = 0, lnx = 0, lnxlny = 0, lnx2 = 0, ylny = 0, ylnx = 0, xylny = 0;
  };

  regression() = default;
  regression(const addr2D& data, int32_t kind) { fill(data, kind); }
  regression(const addr1D& series, int32_t kind) { fill(addr1D_2D(series), kind); }

  // Starts afresh, takes in every value and fits; answers whether any value
  // was seen.
  bool fill(const addr2D& data, int32_t kind);

  // The statistics of the values; with no value (or kind 0) they answer 0,
  // 0, 1e100, -1e100, 0 and 0. One value answers itself and the count 1.
  double average() const;
  double standardDeviation() const;
  double smallest() const;
  double largest() const;
  double sum() const;
  uint32_t count() const;

  int32_t kind = 0;
  uint32_t N = 0;  // number of values
  Sums S;
  double minimum = 1e100, maximum = -1e100;
  double offset = 0, offsetError = 0;        // a
  double slope = 0, slopeError = 0;          // b
  double quadratic = 0, quadraticError = 0;  // c
  double correlation = 0;                    // r^2

 private:
  bool hasData() const { return kind != 0 && N > 0; }
  void add(double x, double y);
  void fit();
  void fitLinear();
  void fitQuadratic();
  void fitExponential();
  void fitLogarithmic();
  void fitPower();
  void fitCorrelation();
};

// One control chart: control limits, centre line and warning limits.
struct spcChart {
  double ucl = 0, lcl = 0, cl = 0, uwl = 0, lwl = 0;
};

// Statistical process control over grouped data, each group one subgroup.
// Per group its mean, range (largest minus smallest value) and standard
// deviation; the X, R and S charts take the average of each series as centre
// line and that plus or minus a factor times the series' average moving range
// (mean of |v (i) - v (i - 1)|) as limits: the control factor for the control
// limits, the warning factor for the warning limits. The lower limits of the
// R chart are clamped at 0, those of the S chart are not.
//
// The record is valid when at least two groups hold values; groups without
// values are left out. Groups of one value have no standard deviation and are
// left out of the S chart (with fewer than two such groups its moving range is
// 0; with none the chart is all 0). stddev is the root of the mean of all y^2
// less clX^2, 0 when that is negative.
class spcData {
 public:
  spcData() = default;
  // An empty record (valid 0) that keeps its inputs.
  spcData(double lower, double upper, double controlFactor, double warningFactor)
      : lowerLimit(lower), upperLimit(upper), controlFactor(controlFactor), warningFactor(warningFactor) {}
  spcData(const addr2D& data, double lower, double upper, double controlFactor, double warningFactor);

  // The tolerance limits of the process: kept, no result depends on them.
  double lowerLimit = 0, upperLimit = 0;
  double controlFactor = 0, warningFactor = 0;

  int32_t valid = 0;
  uint32_t columns = 0;  // groups taken in
  // Per group taken in; a group of one value has the deviation -1.
  std::vector<double> abscissa, mean, range, deviation;

  spcChart chartX, chartR, chartS;
  double stddev = 0;

 private:
  void takeGroup(const addr2D& data, uint32_t i, double& squares, uint32_t& total);
  spcChart chart(const std::vector<double>& series) const;
};
