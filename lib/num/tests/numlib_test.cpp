// The numerical library binding and the clapack_dgesv shim it loads from beside
// the test program: solutions, pivots, singular matrices, wrong arguments, and
// the fallbacks and errors of loading and resolving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "data/tests/test_support.h"
#include "num/extnum/atlasdll.h"
#include "platform/paths.h"

namespace {

// A dense system for clapack_dgesv: A stored in the given order with leading
// dimension lda, each right-hand side contiguous, ldb apart.
struct System {
  int order, n, nrhs, lda, ldb;
  std::vector<double> a, b;
  std::vector<int> ipiv;

  System(int order_, int n_, int nrhs_, int lda_, int ldb_)
      : order(order_),
        n(n_),
        nrhs(nrhs_),
        lda(lda_),
        ldb(ldb_),
        a(static_cast<size_t>(lda_) * n_),
        b(static_cast<size_t>(ldb_) * std::max(nrhs_, 1)),
        ipiv(n_, -99) {}
  double& at(int row, int col) {
    return order == clapackRowMajor ? a[static_cast<size_t>(row) * lda + col] : a[static_cast<size_t>(col) * lda + row];
  }
  double& rhs(int side, int row) { return b[static_cast<size_t>(side) * ldb + row]; }
  int solve() { return clapack_dgesv(order, n, nrhs, a.data(), lda, ipiv.data(), b.data(), ldb); }
};

const int orders[] = {clapackRowMajor, clapackColMajor};

TEST(NumLibrary, ClapackDgesvIsResolvedFromTheShimBesideTheProgram) {
  void* routine = numLibraryResolve("clapack_dgesv");
  ASSERT_NE(routine, nullptr);
  EXPECT_EQ(numLibrary().loadedFile(), lom::ProgramFolder() + "/" + numLibraryGeneric);
  EXPECT_EQ(numLibraryResolve("clapack_dgesv"), routine);
}

TEST(NumLibrary, ShimAnswersUnderEveryProcessorClassName) {
  for (const char* name : {"libbtatl360.so", "libbtatl360_GENERIC.so", "libbtatl360_P4SSE2.so",
                           "libbtatl360_PIIISSE1.so", "libbtatl360_ATHLONSSE1.so", "libbtatl360_ATHLON.so"}) {
    RecordingSink sink;
    stdErrorSinkScope scope(&sink);
    numLibraryBinding binding(name, numLibraryGeneric, numLibraryLast);
    EXPECT_NE(binding.resolve("clapack_dgesv"), nullptr) << name;
    EXPECT_EQ(binding.loadedFile(), lom::ProgramFolder() + "/" + name);
    EXPECT_TRUE(sink.log.empty()) << name;
  }
}

TEST(ClapackDgesv, SolvesA3x3SystemWithOneAndTwoRightHandSides) {
  // 2x + y - z = 8, -3x - y + 2z = -11, -2x + y + 2z = -3: x = 2, y = 3, z = -1;
  // the second side is A times (1, -1, 0.5).
  const double matrix[3][3] = {{2, 1, -1}, {-3, -1, 2}, {-2, 1, 2}};
  const double sides[2][3] = {{8, -11, -3}, {0.5, -1, -2}};
  const double want[2][3] = {{2, 3, -1}, {1, -1, 0.5}};
  for (int order : orders) {
    for (int nrhs : {1, 2}) {
      System s(order, 3, nrhs, 3, 3);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) s.at(r, c) = matrix[r][c];
      for (int k = 0; k < nrhs; ++k)
        for (int r = 0; r < 3; ++r) s.rhs(k, r) = sides[k][r];
      ASSERT_EQ(s.solve(), 0) << order << " " << nrhs;
      for (int k = 0; k < nrhs; ++k)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(s.rhs(k, r), want[k][r], 1e-14) << order << " side " << k;
      // 0-based pivots: pivot i lies in [i, n), the last is always n - 1.
      for (int i = 0; i < 3; ++i) {
        EXPECT_GE(s.ipiv[i], i);
        EXPECT_LT(s.ipiv[i], 3);
      }
      EXPECT_EQ(s.ipiv[2], 2);
    }
  }
}

TEST(ClapackDgesv, RandomSystemsUpTo200UnknownsHaveSmallResiduals) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> uniform(-1, 1);
  for (int order : orders) {
    for (int n : {1, 2, 7, 31, 100, 200}) {
      const int nrhs = 3;
      System s(order, n, nrhs, n + 2, n + 5);  // padded leading dimensions
      for (double& v : s.a) v = uniform(random);
      for (double& v : s.b) v = uniform(random);
      const System original = s;
      ASSERT_EQ(s.solve(), 0) << n;
      System check = original;
      for (int k = 0; k < nrhs; ++k) {
        double residual = 0, scale = 0;
        for (int r = 0; r < n; ++r) {
          double sum = 0, size = 0;
          for (int c = 0; c < n; ++c) {
            sum += check.at(r, c) * s.rhs(k, c);
            size += std::fabs(check.at(r, c) * s.rhs(k, c));
          }
          residual = std::max(residual, std::fabs(sum - check.rhs(k, r)));
          scale = std::max(scale, size);
        }
        EXPECT_LE(residual, 1e-13 * n * scale) << "order " << order << " n " << n << " side " << k;
      }
    }
  }
}

TEST(ClapackDgesv, SingularMatricesAnswerTheZeroPivotAndLeaveTheSidesAlone) {
  struct Case {
    const char* what;
    int order;
    double matrix[3][3];
    int info;
  };
  const Case cases[] = {
      // Exact in binary: the second column is half the first. Row-major
      // order eliminates by rows (as the row-major interface always has), so
      // the zero turns up one pivot later than by columns.
      {"second column half the first", clapackRowMajor, {{2, 1, 1}, {4, 2, 3}, {8, 4, 5}}, 3},
      {"second column half the first", clapackColMajor, {{2, 1, 1}, {4, 2, 3}, {8, 4, 5}}, 2},
      {"zero first row (row-major factors by rows)", clapackRowMajor, {{0, 0, 0}, {4, 5, 6}, {1, 7, 9}}, 1},
      {"zero first column (column-major factors by columns)", clapackColMajor, {{0, 2, 3}, {0, 5, 6}, {0, 7, 9}}, 1},
      {"all zero", clapackRowMajor, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1},
  };
  for (const Case& c : cases) {
    System s(c.order, 3, 1, 3, 3);
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) s.at(r, col) = c.matrix[r][col];
    s.b = {1, 2, 3};
    EXPECT_EQ(s.solve(), c.info) << c.what;
    EXPECT_EQ(s.b, (std::vector<double>{1, 2, 3})) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.ipiv[i] >= i && s.ipiv[i] < 3) << c.what;
  }
}

TEST(ClapackDgesv, WrongArgumentsAnswerTheirNegativePositionAndTheProcessGoesOn) {
  std::vector<double> a(16, 1.0), b(8, 1.0);
  std::vector<int> ipiv(4);
  struct Case {
    const char* what;
    int order, n, nrhs;
    double* a;
    int lda;
    int* ipiv;
    double* b;
    int ldb;
    int info;
  };
  const Case cases[] = {
      {"unknown order", 99, 3, 1, a.data(), 3, ipiv.data(), b.data(), 3, -1},
      {"no unknowns", clapackRowMajor, 0, 1, a.data(), 3, ipiv.data(), b.data(), 3, -2},
      {"negative size", clapackColMajor, -4, 1, a.data(), 3, ipiv.data(), b.data(), 3, -2},
      {"negative side count", clapackRowMajor, 3, -1, a.data(), 3, ipiv.data(), b.data(), 3, -3},
      {"no matrix", clapackRowMajor, 3, 1, nullptr, 3, ipiv.data(), b.data(), 3, -4},
      {"lda below n", clapackRowMajor, 3, 1, a.data(), 2, ipiv.data(), b.data(), 3, -5},
      {"lda below n", clapackColMajor, 3, 1, a.data(), 2, ipiv.data(), b.data(), 3, -5},
      {"no pivots", clapackRowMajor, 3, 1, a.data(), 3, nullptr, b.data(), 3, -6},
      {"no sides", clapackRowMajor, 3, 1, a.data(), 3, ipiv.data(), nullptr, 3, -7},
      {"ldb below n (LAPACKE's row-major ldb = nrhs)", clapackRowMajor, 3, 1, a.data(), 3, ipiv.data(), b.data(), 1,
       -8},
      {"ldb below n", clapackColMajor, 3, 2, a.data(), 3, ipiv.data(), b.data(), 2, -8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clapack_dgesv(c.order, c.n, c.nrhs, c.a, c.lda, c.ipiv, c.b, c.ldb), c.info) << c.what;
  }
  EXPECT_EQ(a, std::vector<double>(16, 1.0));
  EXPECT_EQ(b, std::vector<double>(8, 1.0));
}

TEST(NumLibraryBinding, MissingPreferredBuildFallsBackToTheGenericOneWithOneWarning) {
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  numLibraryBinding binding("/nonexistent-folder/libbtatl360_P4SSE2.so", numLibraryGeneric, numLibraryLast);
  EXPECT_NE(binding.resolve("clapack_dgesv"), nullptr);
  EXPECT_EQ(binding.loadedFile(), lom::ProgramFolder() + "/" + numLibraryGeneric);
  ASSERT_EQ(sink.log.size(), 1u);
  EXPECT_EQ(sink.log[0].entry, "warning");
  EXPECT_EQ(sink.log[0].text,
            "Could not load the platform-optimized numerical library: /nonexistent-folder/libbtatl360_P4SSE2.so");
}

TEST(NumLibraryBinding, NoLibraryAtAllGivesTwoWarningsThenTheErrorAndRetriesNextTime) {
  numLibraryBinding binding("/nonexistent-folder/libbtatl360_P4SSE2.so", "/nonexistent-folder/libbtatl360_GENERIC.so",
                            "/nonexistent-folder/libbtatl360.so");
  for (int attempt = 0; attempt < 2; ++attempt) {
    RecordingSink sink;
    stdErrorSinkScope scope(&sink);
    EXPECT_THROW(binding.resolve("clapack_dgesv"), stdError_Range);
    ASSERT_EQ(sink.log.size(), 3u);
    EXPECT_EQ(sink.log[0].text,
              "Could not load the platform-optimized numerical library: /nonexistent-folder/libbtatl360_P4SSE2.so");
    EXPECT_EQ(sink.log[1].text,
              "Could not load the platform-independant numerical library: /nonexistent-folder/libbtatl360_GENERIC.so");
    EXPECT_EQ(sink.log[2].entry, "message");
    EXPECT_EQ(
        sink.log[2].text.rfind("Error Could not load the numerical library: /nonexistent-folder/libbtatl360.so at ", 0),
        0u)
        << sink.log[2].text;
    EXPECT_FALSE(binding.isLoaded());
  }
}

TEST(NumLibraryBinding, ALibraryWithoutTheRoutineCannotResolveIt) {
  // Any library that loads but lacks the routine stands in: the C maths library.
  numLibraryBinding binding("libm.so.6", numLibraryGeneric, numLibraryLast);
  EXPECT_EQ(raisedMessage([&] { binding.resolve("clapack_dgesv"); }), "Could not resolve clapack_dgesv in libm.so.6");
  EXPECT_TRUE(binding.isLoaded());
}

}  // namespace
