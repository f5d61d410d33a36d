// The regression kinds against numpy.polyfit and the process-control charts
// against a numpy transcription of their formulas, on random grouped data.
// numpy fits by QR on the flattened points (the exponential kind on ln y with
// the weight sqrt y, the logarithmic and power kinds on ln x); the standard
// errors come from its unscaled covariance and the residual variance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "num/tests/python_peer.h"
#include "num/fitrecords.h"
#include "num/tests/fit_groups.h"

namespace {

// 12 groups at abscissae in [0.5, 5], of 1 to 4 positive values around a
// curve, some groups empty when asked.
FitGroups randomGroups(uint32_t seed, bool withEmpty, std::vector<double>& xs, std::vector<double>& ys,
                       std::vector<std::vector<double>>& groups) {
  // The engine is consumed in a fixed order, per group the abscissa, then the size, then one noise
  // per value, so reordering the draws changes the data of every seed. Only groups is cleared
  // here; xs and ys are appended to and must arrive empty.
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> abscissa(0.5, 5), noise(-0.4, 0.4);
  std::uniform_int_distribution<int> size(withEmpty ? 0 : 1, 4);
  std::vector<double> positions;
  groups.clear();
  for (int i = 0; i < 12; ++i) {
    const double x = abscissa(random);
    positions.push_back(x);
    std::vector<double> values;
    for (int n = size(random); n > 0; --n) {
      // The smallest possible value is 2 + 0.35 + 0.025 - 0.4 = 1.975, at x = 0.5, so the ln y and
      // sqrt y of the exponential fit are defined.
      values.push_back(2 + 0.7 * x + 0.1 * x * x + noise(random));
      // The abscissa is repeated for each value, which gives numpy the flattened points while the
      // group keeps it once.
      xs.push_back(x);
      ys.push_back(values.back());
    }
    groups.push_back(values);
  }
  return FitGroups(positions, groups);
}

TEST(RegressionPeer, FiveKindsAgreeWithPolyfit) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy");
  for (uint32_t seed : {1u, 2u, 3u}) {
    std::vector<double> xs, ys;
    std::vector<std::vector<double>> groups;
    const FitGroups data = randomGroups(seed, false, xs, ys, groups);
    // polyfit answers the highest power first, hence the unpacking as b, a and the reversed
    // errors. Its weights multiply the residuals before squaring, so sqrt y weighs each squared
    // residual by y. The linear line is padded with 0 for the quadratic term and its error, which
    // gives both polynomial kinds seven numbers. Both lines end in the same r2, the squared
    // correlation of x and y, not a measure of the parabola's fit.
    const auto out = runPython(
        "import numpy as np\n"
        "x = np.array(" + pythonList(xs) + ")\n"
        "y = np.array(" + pythonList(ys) + ")\n"
        "def errors(u, v, deg):\n"
        "    p, cov = np.polyfit(u, v, deg, cov='unscaled')\n"
        "    s2 = np.sum((v - np.polyval(p, u)) ** 2) / (len(u) - deg - 1)\n"
        "    return list(np.sqrt(np.diag(cov) * s2))\n"
        "r2 = np.corrcoef(x, y)[0, 1] ** 2\n"
        "b, a = np.polyfit(x, y, 1)\n"
        "print(*map(repr, [a, b, 0] + errors(x, y, 1)[::-1] + [0, r2]))\n"
        "c, b, a = np.polyfit(x, y, 2)\n"
        "print(*map(repr, [a, b, c] + errors(x, y, 2)[::-1] + [r2]))\n"
        "b, la = np.polyfit(x, np.log(y), 1, w=np.sqrt(y))\n"
        "print(repr(np.exp(la)), repr(b))\n"
        "b, a = np.polyfit(np.log(x), y, 1)\n"
        "print(repr(a), repr(b))\n"
        "b, la = np.polyfit(np.log(x), np.log(y), 1)\n"
        "print(repr(np.exp(la)), repr(b))\n");
    ASSERT_TRUE(out);
    std::istringstream lines(*out);
    // offset, slope, quadratic, their errors, r^2 of the two polynomial kinds
    double linear[7], quadratic[7], others[3][2];
    for (double& v : linear) ASSERT_TRUE(lines >> v);
    for (double& v : quadratic) ASSERT_TRUE(lines >> v);
    for (auto& pair : others) ASSERT_TRUE(lines >> pair[0] >> pair[1]);

    // Relative above magnitude 1, absolute below it: a want of 50 allows 5e-8, a want of 0 allows
    // 1e-9.
    auto near = [](double got, double want, const char* what) {
      EXPECT_NEAR(got, want, 1e-9 * std::fmax(1.0, std::fabs(want))) << what;
    };
    for (int kind : {1, 2}) {
      const double* want = kind == 1 ? linear : quadratic;
      regression r(data, kind);
      EXPECT_EQ(r.count(), xs.size());
      near(r.offset, want[0], "offset");
      near(r.slope, want[1], "slope");
      near(r.quadratic, want[2], "quadratic");
      near(r.offsetError, want[3], "offset error");
      near(r.slopeError, want[4], "slope error");
      near(r.quadraticError, want[5], "quadratic error");
      near(r.correlation, want[6], "r^2");
    }
    for (int kind : {3, 4, 5}) {
      regression r(data, kind);
      // The script prints the exponential, logarithmic and power pairs in the order of kinds 3, 4
      // and 5.
      near(r.offset, others[kind - 3][0], "offset");
      near(r.slope, others[kind - 3][1], "slope");
      EXPECT_EQ(r.correlation, 0) << kind;
    }
  }
}

TEST(SpcDataPeer, ChartsAgreeWithATranscriptionInNumpy) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy");
  for (uint32_t seed : {4u, 5u, 6u, 7u}) {
    std::vector<double> xs, ys;
    std::vector<std::vector<double>> groups;
    const FitGroups data = randomGroups(seed, true, xs, ys, groups);
    // The list stays open here; the script text closes it after the last group and then drops the
    // empty groups.
    std::string groupList = "[";
    for (const auto& g : groups) groupList += pythonList(g) + ",";
    // chart answers upper and lower control limit, centre, upper and lower warning limit. The
    // variance subtracts the squared mean of the group means, not of all values, so uneven groups
    // can push it below 0: {5} and {1, 1, 1} give 28 / 4 - 9 = -2, which counts as 0.
    const auto out = runPython(
        "import numpy as np\n"
        "groups = [np.array(g) for g in " + groupList + "] if len(g) > 0]\n"
        "kc, kw = 2.66, 0.8\n"
        "def chart(v, clamp):\n"
        "    if len(v) == 0: return [0.0] * 5\n"
        "    cl = np.mean(v)\n"
        "    mr = np.mean(np.abs(np.diff(v))) if len(v) > 1 else 0.0\n"
        "    lo = (lambda t: max(t, 0.0)) if clamp else (lambda t: t)\n"
        "    return [cl + kc * mr, lo(cl - kc * mr), cl, cl + kw * mr, lo(cl - kw * mr)]\n"
        "m = np.array([g.mean() for g in groups])\n"
        "r = np.array([g.max() - g.min() for g in groups])\n"
        "s = np.array([g.std(ddof=1) for g in groups if len(g) >= 2])\n"
        "allv = np.concatenate(groups)\n"
        "sd = np.mean(allv ** 2) - np.mean(m) ** 2\n"
        "print(*map(repr, chart(m, False) + chart(r, True) + chart(s, False) + [np.sqrt(max(sd, 0.0))]))\n");
    ASSERT_TRUE(out);
    std::istringstream lines(*out);
    double want[16];
    for (double& v : want) ASSERT_TRUE(lines >> v);
    // The factors must equal kc and kw in the script.
    spcData d(data, 0, 1, 2.66, 0.8);
    ASSERT_EQ(d.valid, 1);
    const spcChart* charts[] = {&d.chartX, &d.chartR, &d.chartS};
    for (int k = 0; k < 3; ++k) {
      // Same order as chart in the script, so the centre of the S chart, k = 2 and i = 2, is
      // want[12], and want[15] is left for the deviation.
      const double got[5] = {charts[k]->ucl, charts[k]->lcl, charts[k]->cl, charts[k]->uwl, charts[k]->lwl};
      for (int i = 0; i < 5; ++i) EXPECT_NEAR(got[i], want[5 * k + i], 1e-12) << "seed " << seed << " chart " << k << " " << i;
    }
    EXPECT_NEAR(d.stddev, want[15], 1e-12) << seed;
  }
}

}  // namespace
