// Sample grids along one axis: an ascending list of positions made from
// sorted break points and a requested number of positions. Every break point
// is a position (optionally split into two a hair apart); the other positions
// are spread over the intervals between the break points so that each takes
// an equal share of a weight function: constant for the uniform kind; for the
// non-uniform kind 1 in the end intervals and 2 inside, raised smoothly to
// three times that at every inner break point.
//
// A grid needs two distinct break points: from fewer, makeGrid makes none and
// a Grid1D holds the break points themselves as its positions.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/refptr.h"
#include "data/store.h"

class GridSpec {
 public:
  virtual ~GridSpec() = default;
  // Position i, for 0 <= i < count() (not checked).
  virtual double at(int32_t i) const = 0;
  virtual int32_t count() const = 0;
};

// The weight functions of the two kinds of grid.
struct UniformGridSettings {
  static constexpr bool uniform = true;
};
struct NonUniformGridSettings {
  static constexpr bool uniform = false;
};

template <class Settings>
class Grid1D : public GridSpec {
 public:
  // More positions than this are refused ("Grid generation failed").
  static constexpr int32_t maxPositions = 1000000;

  // Break points ascending (not sorted here); those within 1e-13 of the last
  // one kept count once. An empty list raises "Boundary fail". With split,
  // every inner break point becomes two positions.
  Grid1D(const ccGenericStore<double>& breakPoints, int32_t requested, bool split);
  Grid1D(const std::vector<double>& breakPoints, int32_t requested, bool split);

  double at(int32_t i) const override { return positions[static_cast<size_t>(i)]; }
  int32_t count() const override { return static_cast<int32_t>(positions.size()); }

  // The weight function, its normalised integral from the first break point
  // to x, and the inverse of that at u in [0, 1].
  double density(double x) const;
  double cumulative(double x) const;
  double inverse(double u) const;

  bool split = false;
  std::vector<double> pointWeights;
  std::vector<double> intervalWeights;
  std::vector<double> breaks;
  std::vector<double> cumulativeWeights;
  double totalWeight = 0.0;
  int32_t generated = 0;  // N: the positions generated besides the break points, plus the two ends
  std::vector<double> positions;

 private:
  void build(int32_t requested);
  void computeCumulative();
  void generate();
  // The integral of the weight function from a to b (a <= b, both in the
  // interval i), in pieces on which it is smooth.
  double integrate(int32_t i, double a, double b) const;
};

// The grid request of one axis of a slice: kind 0 uniform, 1 non-uniform;
// the requested count; split (non-zero); and the grid made last from it.
struct GridSetup {
  int32_t kind = 0;
  int32_t count = 0;
  int32_t split = 0;
  ccRefPtr<GridSpec> grid;
};

// A new grid (owned by the caller) of the setup's kind from the break
// points; null for a kind other than 0 and 1 and for fewer than two distinct
// break points.
GridSpec* makeGrid(const GridSetup& setup, const ccGenericStore<double>& breakPoints);

// The interval of a sorted list that holds x: the index of the last value
// below x, or of the first value equal to it (less one when that run of
// equal values reaches the end); clamped to the first and last interval. An
// empty list raises "Grid:Non empty vector expected\n".
int32_t gridInterval(const std::vector<double>& list, double x);

// The inner positions, as targets in [0, 1], that M = count positions take
// over the cumulative list: evenly spaced within each interval, as many as
// an even spread over [0, 1] puts there; the rest go to the middle
// interval(s). A symmetric list with an even number of intervals and an odd
// rest warns and gets one position fewer.
std::vector<double> gridDistribute(const std::vector<double>& cumulative, int32_t count);
bool gridIsSymmetric(const std::vector<double>& cumulative);

extern template class Grid1D<UniformGridSettings>;
extern template class Grid1D<NonUniformGridSettings>;
