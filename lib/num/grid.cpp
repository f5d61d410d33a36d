/*
 * Places the positions of a one-dimensional grid over a list of break points. The constructors
 * drop near-duplicate breaks, and build then sets the weights and works out how many positions to
 * generate. generate accumulates the weight over the intervals, spreads targets over that
 * cumulative scale and maps each one back to a coordinate by a root search, so positions crowd
 * where the density is high. The cumulative weights must exist before cumulative or inverse is
 * called. makeGrid is the entry that chooses between uniform and weighted spacing.
 */
#include "num/grid.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "data/stderror.h"
#include "num/quadratic.h"
#include "num/quadrature.h"

namespace {

constexpr double kSameBreak = 1e-13;
constexpr double kTolerance = 1e-15;
constexpr int32_t kDepth = 512;
constexpr double kMinStep = 0x1p-64;
constexpr double kSymmetry = 1e-12;
constexpr double kSplitBelow = 0.999999999999995;
constexpr double kSplitAbove = 1.000000000000005;

// The integral of f over [a, b] by the adaptive quadrature; a piece that
// misses the tolerance counts as 0.
double quadrature(const std::function<double(double)>& f, double a, double b) {
  // Written as a negation so that a NaN bound also answers 0.
  if (!(b > a)) return 0.0;
  const stdBoundFunction g(f);
  ccQuadrature<double> q(g, kTolerance, kDepth, kMinStep);
  return q.split(a, b);
}

std::vector<double> distinctBreaks(const ccGenericStore<double>& input) {
  if (input.count() == 0) TR2L_RAISE_FORMAT("Boundary fail 0<=%u<%u", 0u, 0u);
  std::vector<double> kept{*input.at(0)};
  // Each value is compared with the last one kept, not with its neighbour: of 0, 0.8e-13 and
  // 1.6e-13 the second is dropped and the third stays. Nothing is sorted here, so the input must
  // already ascend for the binary searches to work.
  for (uint32_t i = 1; i < input.count(); ++i)
    if (std::fabs(*input.at(i) - kept.back()) > kSameBreak) kept.push_back(*input.at(i));
  return kept;
}

}  // namespace

// ---- interval lookup and distribution ------------------------------------------------------

int32_t gridInterval(const std::vector<double>& list, double x) {
  if (list.empty()) TR2L_RAISE("Grid:Non empty vector expected\n");
  const int32_t k = static_cast<int32_t>(list.size());
  // Index of the last interval; a list of one value still gives 0.
  const int32_t last = std::max(k - 2, 0);
  const auto first = std::lower_bound(list.begin(), list.end(), x);
  const int32_t index = static_cast<int32_t>(first - list.begin());
  // A hit on a break belongs to the interval that starts there, except at the end: in {0, 1, 2}, x
  // = 1 gives 1 and x = 2 also gives 1. A repeated last value steps back before its whole run, so
  // {0, 1, 1} gives 0 for x = 1.
  if (first != list.end() && *first == x) {
    const bool runReachesEnd = std::upper_bound(first, list.end(), x) == list.end();
    return std::max(runReachesEnd ? index - 1 : index, 0);
  }
  if (index == 0) return 0;
  if (index == k) return last;
  // lower_bound found the right end of the interval, so its left end is one before.
  return std::min(index - 1, last);
}

bool gridIsSymmetric(const std::vector<double>& cum) {
  const size_t n = cum.size();
  // Mirrored entries must average 0.5, as in {0, 0.3, 0.7, 1}; an odd count also needs its middle
  // entry at 0.5.
  for (size_t i = 0; i < n / 2; ++i)
    if (std::fabs((cum[i] + cum[n - 1 - i]) / 2 - 0.5) > kSymmetry) return false;
  return n % 2 == 0 || std::fabs(cum[n / 2] - 0.5) <= kSymmetry;
}

std::vector<double> gridDistribute(const std::vector<double>& cum, int32_t count) {
  if (cum.size() < 2 || count <= 0) return {};
  const size_t m = cum.size() - 1;
  std::vector<double> targets(static_cast<size_t>(count));
  // Equally spaced and strictly inside 0 to 1: a count of 3 gives 0.25, 0.5, 0.75.
  for (int32_t i = 0; i < count; ++i) targets[static_cast<size_t>(i)] = (i + 1.0) / (count + 1.0);
  std::vector<int64_t> share(m);
  int64_t given = 0;
  for (size_t j = 0; j < m; ++j) {
    // The two searches leave out both ends, so a target lying on a break is counted in neither
    // neighbour and ends up in rest.
    const auto from = std::upper_bound(targets.begin(), targets.end(), cum[j]);
    const auto to = std::lower_bound(targets.begin(), targets.end(), cum[j + 1]);
    // A zero-width interval holding a target would otherwise count -1.
    share[j] = std::max<int64_t>(to - from, 0);
    given += share[j];
  }
  const int64_t rest = count - given;
  // The leftover goes to the middle interval, or in equal halves to the middle two when their
  // number is even and the breaks are symmetric. For {0, 0.5, 1} and a count of 3 the shares are 1
  // and 1 with a rest of 1, which cannot be halved, so two points come back.
  if (m % 2 == 1 || !gridIsSymmetric(cum)) {
    share[m / 2] += rest;
  } else {
    share[m / 2 - 1] += rest / 2;
    share[m / 2] += rest / 2;
    if (rest % 2 != 0) TR2L_WARNING("Can't create a symmetric grid for given input; adjusted grid count by one");
  }
  std::vector<double> used;
  used.reserve(static_cast<size_t>(count));
  // Each interval spaces its own share evenly and never on its ends, so the points may differ from
  // the targets they were counted by.
  for (size_t j = 0; j < m; ++j)
    for (int64_t q = 1; q <= share[j]; ++q)
      used.push_back(cum[j] + static_cast<double>(q) * (cum[j + 1] - cum[j]) / static_cast<double>(share[j] + 1));
  return used;
}

// ---- Grid1D ------------------------------------------------------------------------------------

template <class Settings>
Grid1D<Settings>::Grid1D(const ccGenericStore<double>& breakPoints, int32_t requested, bool splitBreaks)
    : split(splitBreaks), breaks(distinctBreaks(breakPoints)) {
  build(requested);
}

template <class Settings>
Grid1D<Settings>::Grid1D(const std::vector<double>& breakPoints, int32_t requested, bool splitBreaks)
    : split(splitBreaks) {
  // Copied into a store so that both constructors filter breaks through distinctBreaks.
  ccVarArray<double> input(static_cast<uint32_t>(breakPoints.size()));
  for (double b : breakPoints) input.append(b);
  breaks = distinctBreaks(input);
  build(requested);
}

template <class Settings>
void Grid1D<Settings>::build(int32_t requested) {
  const size_t n = breaks.size();
  // With no interval to fill, the breaks themselves become the positions and no weights are set.
  if (n < 2) {
    positions = breaks;
    return;
  }
  // Inner breaks and inner intervals weigh more than outer ones: four breaks give point weights 1,
  // 3, 3, 1 and interval weights 1, 2, 1.
  pointWeights.assign(n, 3.0);
  pointWeights.front() = pointWeights.back() = 1.0;
  intervalWeights.assign(n - 1, 2.0);
  intervalWeights.front() = intervalWeights.back() = 1.0;
  // Inner breaks are added later, once each or twice when split, so they are taken off here. A
  // request for 10 over 4 breaks generates 8, or 6 when split, ends included.
  const int64_t wanted = split ? int64_t{requested} + 4 - 2 * static_cast<int64_t>(n)
                               : int64_t{requested} + 2 - static_cast<int64_t>(n);
  // The floor of 4 means a small request can yield more positions than asked for.
  const int64_t N = std::max<int64_t>(wanted, 4);
  // Checked in 64 bits, before the value is narrowed to int32_t.
  if (N > maxPositions) TR2L_RAISE("Grid generation failed");
  generated = static_cast<int32_t>(N);
  generate();
}

template <class Settings>
double Grid1D<Settings>::density(double x) const {
  if constexpr (Settings::uniform) {
    return 1.0;
  } else {
    const size_t i = static_cast<size_t>(gridInterval(breaks, x));
    const double a = breaks[i], b = breaks[i + 1];
    const double W = intervalWeights[i];
    double v = W;
    const double c = 0.2 * (b - a);
    if (c > 1e-5) {
      const double d = x - a, e = b - x;
      // Within a fifth of the interval from a shared break, the weight slides to the mean of both
      // neighbours, so weights 2 and 1 meet at 1.5 from either side.
      if (d <= c && i > 0) v -= (c - d) * (W - intervalWeights[i - 1]) * 0.5 / c;
      if (e <= c && i + 1 < intervalWeights.size()) v -= (c - e) * (W - intervalWeights[i + 1]) * 0.5 / c;
    }
    double g = 1.0;
    const double L = 0.3 * (b - a);
    // A cosine bump falls from the point weight at the break to 1 at distance L: weight 3 gives 3,
    // then 2 at L / 2, then 1. The zones at the two ends cover 0.3 each and cannot overlap.
    if (x - a <= L && pointWeights[i] > 1)
      g = (std::cos(std::numbers::pi * (x - a) / L) + 1) * (pointWeights[i] - 1) * 0.5 + 1;
    if (b - x <= L && pointWeights[i + 1] > 1)
      g = (std::cos(std::numbers::pi * (b - x) / L) + 1) * (pointWeights[i + 1] - 1) * 0.5 + 1;
    return g * v;
  }
}

template <class Settings>
double Grid1D<Settings>::integrate(int32_t i, double a, double b) const {
  if (!(b > a)) return 0.0;
  if constexpr (Settings::uniform) {
    return b - a;
  } else {
    // The weight function bends where the blends and bumps begin: integrate
    // between those points, where it is smooth.
    const double lo = breaks[static_cast<size_t>(i)], hi = breaks[static_cast<size_t>(i) + 1];
    // These fractions must match those in density, or the cuts miss the bends.
    const double c = 0.2 * (hi - lo), L = 0.3 * (hi - lo);
    std::vector<double> cuts{a};
    for (double k : {lo + c, lo + L, hi - L, hi - c})
      if (k > a && k < b) cuts.push_back(k);
    std::sort(cuts.begin() + 1, cuts.end());
    cuts.push_back(b);
    const auto w = [this](double x) { return density(x); };
    double sum = 0.0;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) sum += quadrature(w, cuts[k], cuts[k + 1]);
    return sum;
  }
}

template <class Settings>
void Grid1D<Settings>::computeCumulative() {
  const size_t n = breaks.size();
  cumulativeWeights.assign(n, 0.0);
  for (size_t j = 1; j < n; ++j)
    cumulativeWeights[j] =
        cumulativeWeights[j - 1] + integrate(static_cast<int32_t>(j - 1), breaks[j - 1], breaks[j]);
  // The raw total is saved before the division, because cumulative still needs it to scale partial
  // integrals.
  totalWeight = cumulativeWeights.back();
  for (double& c : cumulativeWeights) c /= totalWeight;
}

template <class Settings>
double Grid1D<Settings>::cumulative(double x) const {
  const int32_t j = gridInterval(breaks, x);
  const double from = breaks[static_cast<size_t>(j)];
  // Only the stretch from the left break to x is integrated anew. For uniform breaks 0, 1, 3 and x
  // = 2 this is 1/3 + 1/3.
  return cumulativeWeights[static_cast<size_t>(j)] + integrate(j, from, x) / totalWeight;
}

template <class Settings>
double Grid1D<Settings>::inverse(double u) const {
  // cumulativeWeights and breaks share their indices, so the interval that holds u also gives the
  // bracket for the root.
  const size_t j = static_cast<size_t>(gridInterval(cumulativeWeights, u));
  const stdBoundFunction shifted([this, u](double x) { return cumulative(x) - u; });
  return gridRootSearch(shifted, breaks[j], breaks[j + 1]);
}

template <class Settings>
void Grid1D<Settings>::generate() {
  computeCumulative();
  // The set sorts the positions and merges exact duplicates, so the final number can fall below
  // the one planned.
  std::set<double> ordered{breaks.front(), breaks.back()};
  for (double target : gridDistribute(cumulativeWeights, generated - 2)) ordered.insert(inverse(target));
  for (size_t j = 1; j + 1 < breaks.size(); ++j) {
    if (split) {
      // The factors are relative, so the gap grows with the size of the break. For a negative
      // break they swap sides, which the set's ordering absorbs.
      ordered.insert(breaks[j] * kSplitBelow);
      ordered.insert(breaks[j] * kSplitAbove);
    } else {
      ordered.insert(breaks[j]);
    }
  }
  positions.assign(ordered.begin(), ordered.end());
}

// The member templates are defined in this source file, so the two settings used elsewhere are
// instantiated here.
template class Grid1D<UniformGridSettings>;
template class Grid1D<NonUniformGridSettings>;

GridSpec* makeGrid(const GridSetup& setup, const ccGenericStore<double>& breakPoints) {
  if (setup.kind != 0 && setup.kind != 1) return nullptr;
  // The count is tested first because distinctBreaks raises on an empty store, whereas this
  // function answers null.
  if (breakPoints.count() == 0 || distinctBreaks(breakPoints).size() < 2) return nullptr;
  if (setup.kind == 0) return new Grid1D<UniformGridSettings>(breakPoints, setup.count, setup.split != 0);
  return new Grid1D<NonUniformGridSettings>(breakPoints, setup.count, setup.split != 0);
}
