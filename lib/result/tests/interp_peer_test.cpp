// Linear resampling of one-dimensional items against numpy.interp (0 outside)
// on random ascending grids.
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

// Random ascending grids, interpolated here and by numpy.interp (0 outside).
TEST(ResultInterpolationPeer, AgreesWithNumpyInterp) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy");
  // The fixed seed repeats the same grids on each run with a given standard library. All 20 cases
  // are resampled here first while one script collects their data, so Python is started once.
  std::mt19937_64 random(37);
  std::uniform_real_distribution<double> step(1e-3, 2.0), value(-1e3, 1e3);
  std::ostringstream script;
  // 17 significant digits carry a double through text unchanged.
  script.precision(17);
  script << "import numpy\ncases = []\n";
  std::vector<std::unique_ptr<btResult>> results;
  for (int c = 0; c < 20; ++c) {
    std::vector<double> x, y, u;
    double at = value(random) / 100;
    // Grids run from 2 points (c = 0) to 135 (c = 19).
    for (int i = 0, n = 2 + c * 7; i < n; ++i) {
      x.push_back(at);
      y.push_back(value(random));
      at += step(random);
    }
    // The new positions reach one unit beyond both ends, so the zeros outside are compared too.
    double from = x.front() - 1.0, span = x.back() - x.front() + 2.0;
    for (int i = 0, m = 5 + c * 11; i < m; ++i) u.push_back(from + span * i / (m - 1));
    // Evenly spaced positions may miss the exact ends. They are appended last, so the sort below
    // restores ascending order.
    u.push_back(x.front());
    u.push_back(x.back());
    std::sort(u.begin(), u.end());
    results.emplace_back(itemOn<double>(x, y)->resampleOnAxis(positionsOf(u)));
    script << "cases.append((";
    writePythonList(script, x);
    script << ",";
    writePythonList(script, y);
    script << ",";
    writePythonList(script, u);
    script << "))\n";
  }
  script << "for x, y, u in cases:\n  print(' '.join(repr(float(v)) for v in numpy.interp(u, x, y, left=0.0, "
            "right=0.0)))\n";
  std::optional<std::string> out = runPython(script.str());
  ASSERT_TRUE(out);
  std::istringstream lines(*out);
  // Python prints one line per case, in the order of results.
  for (const auto& r : results) expectPeerLine(lines, elementsOf<double>(r.get()));
}

}  // namespace
