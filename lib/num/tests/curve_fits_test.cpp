// Curve fits: pieces within their tolerance, the piece lookup at the joints,
// the closed-form steps of the pieces, every root search of the path steps,
// and the fits saved to curve files and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>

#include "data/tests/temp_userdir.h"
#include "curve_file_check.h"
#include "data/stderror.h"
#include "data/tests/test_support.h"
#include "num/curvefit.h"
#include "num/curves.h"
#include "num/width.h"

namespace {

constexpr double pi = std::numbers::pi;
const widthNone none;

double distance(const shapePoint& a, const shapePoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

shapePoint at(const btCurve& c, double t) {
  shapePoint p;
  c.evaluate(t, &p, nullptr, nullptr, nullptr);
  return p;
}

// The largest distance between the fit and its source on a dense grid of
// every piece.
template <class Fit>
double largestError(const Fit& fit, const btCurve& source) {
  double worst = 0;
  for (uint32_t k = 0; k < fit.pieceCount(); ++k) {
    const auto& piece = fit.piece(k);
    for (int i = 0; i <= 64; ++i) {
      const double t = piece.ts + (piece.te - piece.ts) * i / 64;
      worst = std::max(worst, distance(at(piece, t), at(source, t)));
    }
  }
  return worst;
}

template <class Fit>
void expectContiguous(const Fit& fit, double ts, double te) {
  ASSERT_GT(fit.pieceCount(), 0u);
  EXPECT_EQ(fit.piece(0).ts, ts);
  EXPECT_EQ(fit.piece(fit.pieceCount() - 1).te, te);
  for (uint32_t k = 1; k < fit.pieceCount(); ++k) EXPECT_EQ(fit.piece(k).ts, fit.piece(k - 1).te);
}

TEST(CurveFits, PiecesStayWithinTheTolerance) {
  const btBend bend(none, 10, pi);
  const btSinBend sbend(none, 100, 10);
  const btTaper line(none, 5, 2);
  for (const btCurve* source : {static_cast<const btCurve*>(&bend), static_cast<const btCurve*>(&sbend)}) {
    for (double tol : {1e-2, 1e-3, 1e-5}) {
      const FitCurve parabolas(*source, 0, 1, tol, true);
      const FitbtInterConnect cubics(*source, 0, 1, tol, true);
      expectContiguous(parabolas, 0, 1);
      expectContiguous(cubics, 0, 1);
      EXPECT_GT(parabolas.pieceCount(), 1u);
      // Tested at the quarter point: a parabola's error peaks a little above
      // it, a cubic's at the middle, below twice it.
      EXPECT_LE(largestError(parabolas, *source), 1.1 * tol) << tol;
      EXPECT_LE(largestError(cubics, *source), 2 * tol) << tol;
    }
  }
  EXPECT_EQ(FitCurve(line, 0, 1, 1e-6, true).pieceCount(), 1u);
  EXPECT_EQ(FitbtInterConnect(line, 0, 1, 1e-6, true).pieceCount(), 1u);
  // Pieces of 1e-6 stop the halving even when they miss the tolerance.
  const FitCurve stubborn(bend, 0, 1, -1, true);
  EXPECT_EQ(stubborn.pieceCount(), 1u << 20 > fitPieceLimit ? fitPieceLimit : 1u << 20);
}

TEST(CurveFits, PieceLookupAtTheJoints) {
  const btBend bend(none, 10, pi);
  const FitCurve fit(bend, 0, 1, 1e-4, true);
  const uint32_t n = fit.pieceCount();
  ASSERT_GT(n, 2u);
  for (uint32_t k = 0; k < n; ++k) {
    const ParabolicCurve& piece = fit.piece(k);
    EXPECT_EQ(fit.pieceAt(piece.ts), k);
    EXPECT_EQ(fit.pieceAt((piece.ts + piece.te) / 2), k);
    EXPECT_EQ(fit.pieceAt(piece.te), k + 1 < n ? k + 1 : k);  // at a joint the later piece
  }
  EXPECT_EQ(fit.pieceAt(1), n - 1);
  EXPECT_EQ(fit.pieceAt(7), n - 1);
  EXPECT_EQ(fit.pieceAt(-3), 0u);
  FitCurve empty;
  EXPECT_THROW(empty.pieceAt(0.5), stdError_Range);
}

TEST(CurveFits, ParabolaStepsInClosedForm) {
  const btBend bend(none, 10, pi / 2);
  const ParabolicCurve piece(bend, 0.2, 0.6);
  EXPECT_EQ(piece.maxDeviationAt(0.3, 0.25), 0.125);
  EXPECT_EQ(piece.angleStep(0.3, 0.6, 0), 0);
  EXPECT_EQ(piece.angleStep(0.3, 0.6, pi), 0);
  EXPECT_EQ(piece.pathStep(0.6 - 5e-7, 0.6, 1e-3), 1e-6);
  // A small turn: the step after which the tangent has turned by it.
  const double step = piece.angleStep(0.3, 0.6, 0.01);
  EXPECT_NEAR(piece.turnAngle(0.3, step), 0.01, 1e-12);
  // A parabola from the straight line between two points reproduces it.
  const btTaper line(none, 4, 3);
  const btInterconnect cubic(line, 0, 1);
  EXPECT_EQ(cubic.a0, (shapePoint{0, 0}));
  EXPECT_EQ(cubic.a1, (shapePoint{0, 0}));
  EXPECT_EQ(cubic.a2, (shapePoint{4, 3}));
}

TEST(CurveFits, InterconnectAngleStepTurnsByTheAngle) {
  const btCosBend sbend(none, 20, 10);
  const btInterconnect cubic(sbend, 0, 0.5);
  for (double angle : {0.01, 0.2, pi / 2}) {
    const double step = cubic.angleStep(0, 0.5, angle);
    if (step < 0.5) {
      EXPECT_NEAR(cubic.turnAngle(0, step), angle, 1e-9) << angle;
    }
  }
  EXPECT_EQ(cubic.angleStep(0, 0.5, 0), 0);
}

// Every root search chosen by "mask.gridalg" gives path steps whose chords
// stay within the tolerance of the curve itself (the parabolic piece may lie
// up to the tolerance off the curve; the walk checks its steps on the curve).
TEST(CurveFits, EveryPathSearchMeetsItsTolerance) {
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  const btCosBend sbend(none, 100, 20);
  const int32_t kept = curvePathSearchMethod();
  for (int32_t method : {0, 1, 2, 3, 7}) {
    curvePathSearchMethod() = method;
    for (double tol : {1e-2, 1e-3}) {
      shapeSettings settings;
      settings.flags = shapeSettings::byPath;
      settings.pathStep = tol;
      ccVarArray<double> list;
      const uint32_t n = sbend.sample(&settings, list, 0);
      ASSERT_GT(n, 3u);
      for (uint32_t i = 1; i < n; ++i) {
        const double a = list[i - 1], b = list[i];
        double worst = 0;
        for (int j = 1; j < 32; ++j) {
          const shapePoint p0 = at(sbend, a), p1 = at(sbend, b), p = at(sbend, a + (b - a) * j / 32);
          const double cross = (p1.x - p0.x) * (p.y - p0.y) - (p1.y - p0.y) * (p.x - p0.x);
          worst = std::max(worst, std::fabs(cross) / distance(p0, p1));
        }
        EXPECT_LE(worst, tol * (1 + 1e-6)) << "method " << method << " step " << a << " .. " << b;
      }
    }
  }
  curvePathSearchMethod() = kept;
  EXPECT_TRUE(sink.log.empty());
}

// A piece without numbers defeats every search: each reports the failure
// and still answers a step that moves the walk on.
TEST(CurveFits, FailedPathSearchReportsAndMovesOn) {
  ParabolicCurve piece;
  piece.ax = std::nan("");
  const int32_t kept = curvePathSearchMethod();
  for (int32_t method : {0, 1, 2, 3, 7}) {
    curvePathSearchMethod() = method;
    RecordingSink sink;
    stdErrorSinkScope scope(&sink);
    EXPECT_EQ(piece.pathStep(0, 1, 1e-3), 1e-6) << method;
    ASSERT_EQ(sink.log.size(), 1u) << method;
    EXPECT_EQ(sink.log[0].text, "Root search failed");
  }
  curvePathSearchMethod() = kept;
}

// --- curve files ------------------------------------------------------------------

class CurveFiles : public ::testing::Test {
 protected:
  void SetUp() override { registerCurveClasses(); }
  TempUserDir folder;
  const btBend bend{none, 10, pi / 2};
};

template <class Fit>
void expectSameFit(const Fit& read, const Fit& built) {
  ASSERT_EQ(read.pieceCount(), built.pieceCount());
  EXPECT_TRUE(read.built);
  EXPECT_EQ(read.Eps, built.Eps);
  for (uint32_t k = 0; k < built.pieceCount(); ++k) {
    EXPECT_EQ(read.piece(k).ts, built.piece(k).ts);
    EXPECT_EQ(read.piece(k).te, built.piece(k).te);
  }
  for (int i = 0; i <= 100; ++i) {
    const double t = i / 100.0;
    EXPECT_NEAR(distance(at(read, t), at(built, t)), 0, 1e-12) << t;
  }
}

template <class Fit>
std::unique_ptr<Fit> readFit(const std::string& path) {
  Parse_IO_Object reader;
  IO_Object* object = reader.readFile(path.c_str());
  auto* fit = dynamic_cast<Fit*>(object);
  if (!fit) delete object;
  return std::unique_ptr<Fit>(fit);
}

TEST_F(CurveFiles, SavedFitsReadBackAsBuilt) {
  ASSERT_TRUE(bend.saveFits("~/parabolic.crv", 1, 1e-4));
  ASSERT_TRUE(bend.saveFits(folder.file("cubic.crv").c_str(), 2, 1e-3));
  EXPECT_FALSE(bend.saveFits(folder.file("none.crv").c_str(), 0, 1e-3));
  EXPECT_FALSE(std::filesystem::exists(folder.file("none.crv")));

  const auto parabolic = readFit<FitCurve>(folder.file("parabolic.crv"));
  ASSERT_TRUE(parabolic);
  expectSameFit(*parabolic, bend.parabolicFit(1e-4));
  const auto cubic = readFit<FitbtInterConnect>(folder.file("cubic.crv"));
  ASSERT_TRUE(cubic);
  expectSameFit(*cubic, bend.bezierFit(1e-3));
  // A fit read back answers steps from its own pieces.
  EXPECT_GT(parabolic->pathStep(0.3, 1, 1e-4), 0);
  EXPECT_GT(cubic->angleStep(0.3, 1, 0.01), 0);

  // Both in one file, the parabolic fit first.
  ASSERT_TRUE(bend.saveFits(folder.file("both.crv").c_str(), 3, 1e-3));
  const std::string text = readFileBytes(folder.file("both.crv"));
  ASSERT_EQ(text.rfind("Curve_Fit_Parabolic\r\n", 0), 0u);
  const size_t second = text.find("Curve_Fit_Bezier\r\n");
  ASSERT_NE(second, std::string::npos);
  std::unique_ptr<IO_Object> first(Parse_IO_Object::readText(text.data(), second));
  std::unique_ptr<IO_Object> last(Parse_IO_Object::readText(text.data() + second, text.size() - second));
  ASSERT_TRUE(dynamic_cast<FitCurve*>(first.get()));
  ASSERT_TRUE(dynamic_cast<FitbtInterConnect*>(last.get()));
  expectSameFit(*dynamic_cast<FitCurve*>(first.get()), bend.parabolicFit(1e-3));
  expectSameFit(*dynamic_cast<FitbtInterConnect*>(last.get()), bend.bezierFit(1e-3));
}

// A fit whose piece list is empty is refused, not taken as built.
TEST_F(CurveFiles, EmptyApproximationIsRefused) {
  const char* text =
      "Curve_Fit_Parabolic\r\n  {\r\n    err_f = 1e-14;\r\n    err_f2 = 1e-07;\r\n    err_f3 = 2e-05;\r\n"
      "    ts = 0;\r\n    te = 1;\r\n    Eps = 0.001;\r\n    Approximation = [];\r\n  }";
  EXPECT_EQ(raisedMessage([&] { delete Parse_IO_Object::readText(text, std::strlen(text)); }), "Error in file");
}

TEST(CurveFits, CacheFollowsTheTolerance) {
  const btBend bend(none, 10, pi / 2);
  FitCurve* first = &bend.parabolicFit(1e-3);
  EXPECT_EQ(&bend.parabolicFit(1e-3 + 1e-13), first);
  EXPECT_EQ(first->Eps, 1e-3);
  EXPECT_EQ(bend.parabolicFit(1e-3 + 1e-11).Eps, 1e-3 + 1e-11);  // rebuilt
}

// The fuzz seeds, hostile ones among them: each reads or is refused, and
// whatever reads samples without a crash or a hang. (A file of both fits
// holds two objects, which the object reader refuses as a whole.)
TEST_F(CurveFiles, HostileFilesReadOrAreRefused) {
  const char* source = std::getenv("LOM_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "LOM_SOURCE_DIR is not set";
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  const struct {
    const char* file;
    bool reads;
  } rows[] = {{"parabolic.crv", true},   {"bezier.crv", true},       {"both.crv", false},
              {"lf_only.crv", true},     {"empty_list.crv", false},  {"nan_range.crv", true},
              {"reversed.crv", true},    {"eps0.crv", true},         {"huge_numbers.crv", true},
              {"wrong_class.crv", true}};
  for (const auto& row : rows) {
    const std::string text = readFileBytes(std::string(source) + "/tests/fuzz/curve_file/" + row.file);
    ASSERT_FALSE(text.empty()) << row.file;
    EXPECT_EQ(readAndSampleCurveText(text.data(), text.size()), row.reads) << row.file;
  }
}

}  // namespace
