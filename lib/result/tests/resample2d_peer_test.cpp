// Grid resampling against scipy.interpolate.RegularGridInterpolator (linear,
// 0 outside) on random ascending grids, new grids reaching past the old axes
// on every side and hitting their ends exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "num/tests/python_peer.h"
#include "result/tests/result_grids.h"

namespace {

// One grid with its old axes x and y, the new positions s and t, and our result, kept until the
// peer's answers for the whole batch are back. The unique_ptr members make it movable but not
// copyable.
struct Case {
  std::vector<double> x, y, s, t;
  std::unique_ptr<btResMatrixItemSub<double>> source;
  std::unique_ptr<btResult> ours;
};

// Steps of at least 0.001 keep the axis strictly ascending, with no equal neighbours, as the
// peer's interpolator requires. At least one value comes back, even for n below 1.
std::vector<double> ascending(std::mt19937_64& random, int n) {
  std::uniform_real_distribution<double> start(-5.0, 5.0), step(1e-3, 2.0);
  std::vector<double> v{start(random)};
  while (static_cast<int>(v.size()) < n) v.push_back(v.back() + step(random));
  return v;
}

// m positions evenly from 1 before the axis to 1 after it, plus both ends.
std::vector<double> around(const std::vector<double>& axis, int m) {
  // Needs m of at least 2, because the step divides by m - 1. For an axis from 0 to 2 and m = 5
  // the sweep gives -1, 0, 1, 2, 3; adding both ends and sorting gives -1, 0, 0, 1, 2, 2, 3.
  std::vector<double> v;
  double from = axis.front() - 1.0, span = axis.back() - axis.front() + 2.0;
  for (int i = 0; i < m; ++i) v.push_back(from + span * i / (m - 1));
  v.push_back(axis.front());
  v.push_back(axis.back());
  std::sort(v.begin(), v.end());
  return v;
}

TEST(ResultGridPeer, AgreesWithRegularGridInterpolator) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy, scipy.interpolate");
  // A fixed seed repeats the same grids on every run with the same library.
  std::mt19937_64 random(38);
  std::uniform_real_distribution<double> value(-1e3, 1e3);
  std::vector<Case> cases;
  std::ostringstream script;
  script.precision(17);
  // The script reshapes the flat values with x as the slow index and visits s outside t. Its
  // output thus has the row-major order of our elements, one line per run call.
  script << "import numpy\nfrom scipy.interpolate import RegularGridInterpolator as G\n"
            "def run(x, y, v, s, t):\n"
            "  g = G((numpy.array(x), numpy.array(y)), numpy.array(v).reshape(len(x), len(y)), method='linear',"
            " bounds_error=False, fill_value=0.0)\n"
            "  p = numpy.array([(a, b) for a in s for b in t])\n"
            "  print(' '.join(repr(float(r)) for r in g(p)))\n";
  // The sizes move in opposite directions: x grows from 2 to 35 values while y shrinks from 24 to
  // 2, so both narrow shapes occur.
  for (int c = 0; c < 12; ++c) {
    Case k;
    k.x = ascending(random, 2 + c * 3);
    k.y = ascending(random, 2 + (11 - c) * 2);
    k.s = around(k.x, 4 + c * 5);
    k.t = around(k.y, 3 + c * 4);
    k.source = matrixOn<double>(k.x, k.y, [&](uint32_t, uint32_t) { return value(random); });
    k.ours.reset(k.source->resampleOnGrid(positionsOf(k.s), positionsOf(k.t)));
    script << "run(";
    for (const auto* v : {&k.x, &k.y}) writePythonList(script, *v), script << ",";
    writePythonList(script, std::vector<double>(k.source->elements.begin(), k.source->elements.end()));
    for (const auto* v : {&k.s, &k.t}) script << ",", writePythonList(script, *v);
    script << ")\n";
    cases.push_back(std::move(k));
  }
  // All twelve cases go through a single Python process, and its lines come back in the order of
  // cases.
  std::optional<std::string> out = runPython(script.str());
  ASSERT_TRUE(out);
  std::istringstream lines(*out);
  for (const Case& k : cases) {
    std::vector<double> ours = elementsOf<double>(k.ours.get());
    // Checked first because elementsOf returns an empty list for a result of another type.
    ASSERT_EQ(ours.size(), k.s.size() * k.t.size());
    expectPeerLine(lines, ours);
  }
}

}  // namespace
