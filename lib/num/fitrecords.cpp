/*
 * Computes curve fits and control charts from grouped data. A regression passes over the values
 * once, gathering sums, and solves its fit from those sums alone, so the data is not needed
 * afterwards. An spcData reduces each group to a mean, range and deviation, then derives three
 * charts from these series. Both are filled in one go: the kind or the factors must be in place
 * before the data is taken in.
 */
#include "num/fitrecords.h"

#include <algorithm>
#include <cmath>

namespace {

// Determinants below this are taken as singular by the fits other than the
// linear one.
constexpr double kSingular = 1e-50;

// Lifts small negative values from rounding to 0. A NaN passes through, since std::max keeps its
// first argument when the comparison fails.
double rootOrZero(double v) { return std::sqrt(std::max(v, 0.0)); }

}  // namespace

// --- regression

bool regression::fill(const addr2D& data, int32_t fitKind) {
  *this = regression();
  // Set after the reset, which clears it, and before the loop, because add and fit both choose
  // their work by it.
  kind = fitKind;
  const uint32_t groups = data.rows();
  for (uint32_t i = 0; i < groups; ++i) {
    const double x = data.x(i);
    const uint32_t n = data.pointsInRow(i);
    for (uint32_t j = 0; j < n; ++j) add(x, data.z(i, j));
  }
  // A single value still feeds the statistics but leaves the coefficients at 0.
  if (N >= 2) fit();
  return N != 0;
}

void regression::add(double x, double y) {
  ++N;
  minimum = std::min(minimum, y);
  maximum = std::max(maximum, y);
  S.y += y;
  S.yy += y * y;
  // A sum used by a fit must be gathered under that fit's kind; otherwise it stays 0 without
  // notice.
  switch (kind) {
    case 1:
    case 2:
      S.x += x, S.xx += x * x, S.xy += x * y, S.x3 += x * x * x, S.x4 += x * x * x * x, S.xxy += x * x * y;
      break;
    case 3:
      S.x += x, S.xx += x * x, S.xy += x * y, S.xxy += x * x * y;
      S.ylny += y * std::log(y), S.xylny += x * y * std::log(y);
      break;
    case 4:
      S.x += x, S.lnx += std::log(x), S.ylnx += y * std::log(x), S.lnx2 += std::log(x) * std::log(x);
      break;
    case 5:
      S.lny += std::log(y), S.lnx += std::log(x), S.lnxlny += std::log(x) * std::log(y);
      S.lnx2 += std::log(x) * std::log(x);
      break;
    default:
      break;
  }
}

void regression::fit() {
  switch (kind) {
    case 1: fitLinear(), fitCorrelation(); break;
    case 2: fitQuadratic(), fitCorrelation(); break;
    case 3: fitExponential(); break;
    case 4: fitLogarithmic(); break;
    case 5: fitPower(); break;
    default: break;
  }
}

void regression::fitLinear() {
  const double n = N;
  // For the points (0, 1), (1, 3), (2, 5), D is 3 * 5 - 3 * 3 = 6 and cross is 3 * 13 - 3 * 9 =
  // 12, so the slope is 2 and the offset (9 * 5 - 3 * 13) / 6 = 1.
  const double D = n * S.xx - S.x * S.x;
  const double cross = n * S.xy - S.x * S.y;
  slope = cross / D;
  // Residual variance: the scatter of y less the part the line explains, over n - 2 because two
  // coefficients were fitted.
  const double s2 = (S.yy - S.y * S.y / n - cross * cross / (n * D)) / (n - 2);
  slopeError = std::sqrt(std::max(n * s2 / D, 0.0));
  offset = (S.y * S.xx - S.x * S.xy) / D;
  offsetError = std::sqrt(std::max(s2 * S.xx / D, 0.0));
}

// The normal equations of y = a + b x + c x^2 by cofactors.
void regression::fitQuadratic() {
  const double n = N;
  const double m[3][3] = {{n, S.x, S.xx}, {S.x, S.xx, S.x3}, {S.xx, S.x3, S.x4}};
  const double r[3] = {S.y, S.xy, S.xxy};
  auto det = [](const double (&a)[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double Det = det(m);
  if (std::fabs(Det) < kSingular) return;
  double coefficient[3];
  // Coefficient k is the determinant with column k replaced by the right-hand side, divided by
  // Det.
  for (int k = 0; k < 3; ++k) {
    double replaced[3][3];
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) replaced[row][col] = col == k ? r[row] : m[row][col];
    coefficient[k] = det(replaced) / Det;
  }
  offset = coefficient[0], slope = coefficient[1], quadratic = coefficient[2];
  // Three coefficients leave n - 3 degrees of freedom, so with three values the standard errors
  // stay 0.
  if (N < 4) return;
  // The residual variance already divided by Det; multiplied by a diagonal cofactor below, it
  // gives the variance of that coefficient.
  const double u = (S.yy - (offset * S.y + quadratic * S.xxy + slope * S.xy)) / (n - 3) / Det;
  quadraticError = rootOrZero(u * (n * S.xx - S.x * S.x));
  slopeError = rootOrZero(u * (n * S.x4 - S.xx * S.xx));
  offsetError = rootOrZero(u * (S.xx * S.x4 - S.x3 * S.x3));
}

void regression::fitExponential() {
  // Weighted straight line through ln y: every sum carries the factor y, and S.y stands where n
  // stands in the unweighted fits. The constant found is ln a, hence the exp.
  const double D = S.xxy * S.y - S.xy * S.xy;
  if (std::fabs(D) < kSingular) return;
  slope = (S.xylny * S.y - S.xy * S.ylny) / D;
  offset = std::exp((S.ylny * S.xxy - S.xylny * S.xy) / D);
}

void regression::fitLogarithmic() {
  const double n = N;
  const double D = n * S.lnx2 - S.lnx * S.lnx;
  if (std::fabs(D) < kSingular) return;
  slope = (n * S.ylnx - S.y * S.lnx) / D;
  offset = (S.y - S.lnx * slope) / n;
}

void regression::fitPower() {
  const double n = N;
  // A straight line in ln x and ln y, whose constant is again ln a.
  const double D = n * S.lnx2 - S.lnx * S.lnx;
  if (std::fabs(D) < kSingular) return;
  slope = (n * S.lnxlny - S.lny * S.lnx) / D;
  offset = std::exp((S.lny - S.lnx * slope) / n);
}

void regression::fitCorrelation() {
  const double n = N;
  const double cross = n * S.xy - S.x * S.y;
  const double denominator = (n * S.xx - S.x * S.x) * (n * S.yy - S.y * S.y);
  // When all x or all y are equal the denominator is about 0 and the correlation stays 0.
  if (std::fabs(denominator) >= 1e-300) correlation = cross * cross / denominator;
}

double regression::average() const { return hasData() ? S.y / N : 0.0; }

// Rounding can leave the mean square a little below the squared mean.
double regression::standardDeviation() const {
  if (!hasData()) return 0.0;
  const double mean = S.y / N;
  return rootOrZero(S.yy / N - mean * mean);
}

double regression::smallest() const { return hasData() ? minimum : 1e100; }
double regression::largest() const { return hasData() ? maximum : -1e100; }
double regression::sum() const { return hasData() ? S.y : 0.0; }
uint32_t regression::count() const { return hasData() ? N : 0; }

// --- spcData

spcData::spcData(const addr2D& data, double lower, double upper, double control, double warning)
    : spcData(lower, upper, control, warning) {
  double squares = 0;
  uint32_t total = 0;
  const uint32_t groups = data.rows();
  for (uint32_t i = 0; i < groups; ++i) takeGroup(data, i, squares, total);
  // Here valid stays 0 and the charts stay empty, though a single group's figures remain in the
  // vectors.
  if (columns < 2) return;
  std::vector<double> deviations;
  // Drops the -1 markers of one-value groups. The remaining deviations close up, so the moving
  // range of the S chart compares neighbours across a gap.
  for (double s : deviation)
    if (s >= 0) deviations.push_back(s);
  chartX = chart(mean);
  chartR = chart(range);
  chartR.lcl = std::max(chartR.lcl, 0.0);
  chartR.lwl = std::max(chartR.lwl, 0.0);
  chartS = chart(deviations);
  // chartX.cl averages the group means without weights, so the difference can fall below 0: groups
  // {1, 3} and {5} give 35 / 3 - 3.5 * 3.5, about -0.58, and stddev becomes 0.
  stddev = rootOrZero(squares / total - chartX.cl * chartX.cl);
  valid = 1;
}

void spcData::takeGroup(const addr2D& data, uint32_t i, double& squares, uint32_t& total) {
  const uint32_t n = data.pointsInRow(i);
  // Must come before z(i, 0) is read. An empty group adds to neither columns nor the vectors,
  // which keeps the four vectors the same length.
  if (n == 0) return;
  double sum = 0, low = data.z(i, 0), high = low;
  for (uint32_t j = 0; j < n; ++j) {
    const double y = data.z(i, j);
    sum += y;
    squares += y * y;
    low = std::min(low, y);
    high = std::max(high, y);
  }
  const double m = sum / n;
  double spread = -1;
  if (n >= 2) {
    double deviations = 0;
    // A second pass over the group, since the mean has to be known first.
    for (uint32_t j = 0; j < n; ++j) deviations += (data.z(i, j) - m) * (data.z(i, j) - m);
    spread = std::sqrt(deviations / (n - 1));
  }
  total += n;
  ++columns;
  abscissa.push_back(data.x(i));
  mean.push_back(m);
  range.push_back(high - low);
  deviation.push_back(spread);
}

// Centre line: the series' average; limits: plus or minus the factors times
// its average moving range. An empty series gives an all-0 chart, a series
// of one value its value with no spread.
spcChart spcData::chart(const std::vector<double>& series) const {
  spcChart c;
  if (series.empty()) return c;
  double sum = 0, moving = 0;
  for (size_t i = 0; i < series.size(); ++i) {
    sum += series[i];
    if (i > 0) moving += std::fabs(series[i] - series[i - 1]);
  }
  // The series 2, 4, 3 has the centre 3 and the moving range (2 + 1) / 2 = 1.5; a control factor
  // of 2 puts the limits at 6 and 0.
  c.cl = sum / static_cast<double>(series.size());
  if (series.size() > 1) moving /= static_cast<double>(series.size() - 1);
  c.ucl = c.cl + controlFactor * moving;
  c.lcl = c.cl - controlFactor * moving;
  c.uwl = c.cl + warningFactor * moving;
  c.lwl = c.cl - warningFactor * moving;
  return c;
}
