// The numerical library binding and the clapack_dgesv shim it loads from beside
// the test program: the build chosen by processor, solutions, pivots, singular
// matrices, wrong arguments, and the fallbacks and errors of loading and
// resolving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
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

  // b gets room for at least one side, so it has storage even with nrhs 0. The pivots start at
  // -99, outside every valid range, so an entry the solver never writes fails the range checks.
  System(int order_, int n_, int nrhs_, int lda_, int ldb_)
      : order(order_),
        n(n_),
        nrhs(nrhs_),
        lda(lda_),
        ldb(ldb_),
        a(static_cast<size_t>(lda_) * n_),
        b(static_cast<size_t>(ldb_) * std::max(nrhs_, 1)),
        ipiv(n_, -99) {}
  // Only the matrix depends on the order. With lda 5, element (1, 2) is a[1 * 5 + 2] = a[7] in
  // row-major and a[2 * 5 + 1] = a[11] in column-major order.
  double& at(int row, int col) {
    return order == clapackRowMajor ? a[static_cast<size_t>(row) * lda + col] : a[static_cast<size_t>(col) * lda + row];
  }
  // Sides lie one after another in both orders, so order plays no part here: with ldb 8, row 2 of
  // side 1 is b[10].
  double& rhs(int side, int row) { return b[static_cast<size_t>(side) * ldb + row]; }
  // Works in place: the solutions replace b and the factors replace a, so a caller that needs the
  // original system must copy it first.
  int solve() { return clapack_dgesv(order, n, nrhs, a.data(), lda, ipiv.data(), b.data(), ldb); }
};

const int orders[] = {clapackRowMajor, clapackColMajor};

// Takes features and osSupport separately, so that a case can describe an extension the processor
// has but the system does not let programs use.
processorInfo processor(const char* vendor, int32_t family, int32_t features, int32_t osSupport) {
  processorInfo p = {};
  std::snprintf(p.vendor, sizeof p.vendor, "%s", vendor);
  p.family = family;
  p.features = features;
  p.osSupport = osSupport;
  return p;
}

TEST(NumLibraryChoice, ByVendorFamilyAndUsableExtensions) {
  const int32_t sse = processorSSE, sse2 = processorSSE2, mmx = processorMMX;
  const int32_t all = processorMMX | processorSSE | processorSSE2 | processor3DNow;
  // The vendor must match exactly, including case, and an extension counts only if osSupport has
  // it too. Family matters just for AMD without usable SSE: family 6 still gets the Athlon build,
  // even without 3DNow, while family 15 gets the generic one. SSE2 alone does not stand in for SSE
  // on AMD.
  const struct {
    const char* what;
    processorInfo processor;
    const char* library;
  } cases[] = {
      {"Intel with SSE2", processor("GenuineIntel", 15, all, all), numLibraryP4SSE2},
      {"Intel, SSE2 refused by the system, SSE usable", processor("GenuineIntel", 15, mmx | sse | sse2, mmx | sse),
       numLibraryPIIISSE1},
      {"Intel with SSE only", processor("GenuineIntel", 6, mmx | sse, mmx | sse), numLibraryPIIISSE1},
      {"Intel, SSE refused by the system", processor("GenuineIntel", 6, mmx | sse, mmx), numLibraryGeneric},
      {"Intel with MMX only", processor("GenuineIntel", 5, mmx, mmx), numLibraryGeneric},
      {"AMD with SSE", processor("AuthenticAMD", 26, all, all), numLibraryAthlonSSE1},
      {"AMD family 6 without SSE", processor("AuthenticAMD", 6, mmx | processor3DNow, mmx | processor3DNow),
       numLibraryAthlon},
      {"AMD family 6, SSE refused by the system", processor("AuthenticAMD", 6, mmx | sse, mmx), numLibraryAthlon},
      {"AMD family 15 without usable SSE", processor("AuthenticAMD", 15, mmx | sse, mmx), numLibraryGeneric},
      {"AMD family 15, SSE2 without SSE", processor("AuthenticAMD", 15, sse2, sse2), numLibraryGeneric},
      {"Cyrix", processor("CyrixInstead", 6, all, all), numLibraryGeneric},
      {"vendor in other case", processor("genuineintel", 15, all, all), numLibraryGeneric},
      {"no answer", processor("", 0, 0, 0), numLibraryGeneric},
  };
  for (const auto& c : cases) EXPECT_STREQ(chooseNumericalLibrary(c.processor), c.library) << c.what;
}

// The first processor's "vendor_id", "cpu family" and "flags" in /proc/cpuinfo.
struct CpuInfo {
  std::string vendor, flags;
  int family = -1;
};

CpuInfo readCpuInfo() {
  CpuInfo info;
  std::ifstream in("/proc/cpuinfo");
  // A blank line ends the first processor's block, so later processors are not read. If the file
  // cannot be opened the loop never runs, and the empty vendor makes the caller skip.
  for (std::string line; std::getline(in, line) && !line.empty();) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Keys are padded with tabs before the colon. In "vendor_id\t: X" the last character that is
    // not blank has index 8, so the first 9 characters are kept.
    std::string key = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
    // The value starts after the colon and one space. The length check matters because substr
    // throws when its start lies beyond the end of the line.
    std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
    if (key == "vendor_id") info.vendor = value;
    if (key == "cpu family") info.family = std::stoi(value);
    // With a space at both ends, a search for " sse " also finds the first and last flag, yet does
    // not match inside "sse2" or "ssse3".
    if (key == "flags") info.flags = " " + value + " ";
  }
  return info;
}

TEST(NumLibraryChoice, QueryAgreesWithTheSystemsViewOfThisProcessor) {
#if defined(__i386__) || defined(__x86_64__)
  const CpuInfo system = readCpuInfo();
  if (system.vendor.empty()) GTEST_SKIP() << "no vendor_id in /proc/cpuinfo";
  processorInfo p;
  // The fill pattern makes a field that queryProcessor leaves unwritten show up as a wrong value
  // instead of a plausible zero.
  std::memset(&p, 0x5a, sizeof p);
  const int32_t features = queryProcessor(&p);
  EXPECT_EQ(features, p.features);
  EXPECT_EQ(std::string(p.vendor), system.vendor);
  EXPECT_EQ(p.family, system.family);
  const struct {
    const char* flag;
    int32_t bit;
  } flags[] = {{" mmx ", processorMMX}, {" sse ", processorSSE}, {" sse2 ", processorSSE2}};
  // Each listed flag must appear in both fields: features for what the processor reports,
  // osSupport for what can really run here. The check after the loop covers the remaining bits,
  // since nothing may be usable that the processor does not report.
  for (const auto& f : flags) {
    const bool listed = system.flags.find(f.flag) != std::string::npos;
    EXPECT_EQ((p.features & f.bit) != 0, listed) << f.flag;
    EXPECT_EQ((p.osSupport & f.bit) != 0, listed) << f.flag << " runs here";
  }
  EXPECT_EQ(p.osSupport & ~p.features, 0);
  EXPECT_STREQ(chooseNumericalLibrary(), chooseNumericalLibrary(p));
  // A null pointer is allowed and still returns the feature bits.
  EXPECT_EQ(queryProcessor(nullptr), features);
#else
  // On other processors the query returns 0 and leaves the structure as it was, so the choice
  // falls to the generic build.
  processorInfo p = processor("kept", 3, 0, 0);
  EXPECT_EQ(queryProcessor(&p), 0);
  EXPECT_STREQ(p.vendor, "kept");
  EXPECT_STREQ(chooseNumericalLibrary(), numLibraryGeneric);
#endif
}

// The trial executions catch their fault and put the previous handler back.
TEST(NumLibraryChoice, TrialsCatchTheIllegalInstructionAndRestoreTheHandler) {
  struct sigaction mine = {}, before = {}, after = {};
  // This handler merely returns. A fault that reached it would run the same illegal instruction
  // again without end, so the trials have to install their own handler first.
  mine.sa_handler = [](int) {};
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(sigaction(SIGILL, &mine, &before), 0);
  queryProcessor(nullptr);
  EXPECT_TRUE(runsWithoutIllegalInstruction([] {}));
#if defined(__i386__) || defined(__x86_64__)
  EXPECT_FALSE(runsWithoutIllegalInstruction([] { __asm__ volatile("ud2"); }));
  // SIGILL is normally blocked while its handler runs. Leaving the handler by a jump without
  // restoring the signal mask would keep it blocked, and only a second fault would reveal that.
  EXPECT_FALSE(runsWithoutIllegalInstruction([] { __asm__ volatile("ud2"); })) << "a second fault is caught too";
#endif
  // One call does both jobs: it puts back the handler from before the test and hands over the one
  // in place until now, which must still be mine.
  ASSERT_EQ(sigaction(SIGILL, &before, &after), 0);
  EXPECT_EQ(after.sa_handler, mine.sa_handler);
}

TEST(NumLibrary, ClapackDgesvIsResolvedFromTheBuildChosenForThisProcessor) {
  void* routine = numLibraryResolve("clapack_dgesv");
  ASSERT_NE(routine, nullptr);
  EXPECT_EQ(numLibrary().loadedFile(), lom::ProgramFolder() + "/" + chooseNumericalLibrary());
  // Resolving again must give the same address as the first time.
  EXPECT_EQ(numLibraryResolve("clapack_dgesv"), routine);
}

TEST(NumLibrary, ShimAnswersUnderEveryProcessorClassName) {
  for (const char* name : {"libbtatl360.so", "libbtatl360_GENERIC.so", "libbtatl360_P4SSE2.so",
                           "libbtatl360_PIIISSE1.so", "libbtatl360_ATHLONSSE1.so", "libbtatl360_ATHLON.so"}) {
    RecordingSink sink;
    stdErrorSinkScope scope(&sink);
    // The generic build is also the fallback here, so a resolved routine alone proves little. The
    // loaded file and the empty log show that the named library itself was used.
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
  // at() hides the storage order, so both passes solve the same equations and must reach the same
  // solutions.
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
        // A pivot still at its initial -99 fails here, so this also shows that every entry was
        // written.
        EXPECT_GE(s.ipiv[i], i);
        EXPECT_LT(s.ipiv[i], 3);
      }
      EXPECT_EQ(s.ipiv[2], 2);
    }
  }
}

TEST(ClapackDgesv, RandomSystemsUpTo200UnknownsHaveSmallResiduals) {
  // The fixed seed gives the same systems on every run.
  std::mt19937 random(42);
  std::uniform_real_distribution<double> uniform(-1, 1);
  for (int order : orders) {
    for (int n : {1, 2, 7, 31, 100, 200}) {
      const int nrhs = 3;
      // The two paddings differ, so mixing up lda and ldb would show: for n = 2 they are 4 and 7.
      // The padding holds random numbers too, which would spoil the result if it were read as
      // data.
      System s(order, n, nrhs, n + 2, n + 5);  // padded leading dimensions
      for (double& v : s.a) v = uniform(random);
      for (double& v : s.b) v = uniform(random);
      const System original = s;
      ASSERT_EQ(s.solve(), 0) << n;
      // A second copy is needed because at() and rhs() are not const and cannot be called on
      // original.
      System check = original;
      for (int k = 0; k < nrhs; ++k) {
        // Residual is the largest |Ax - b| over the rows, and scale the largest sum of |a·x| terms
        // in a row. Dividing the error by the size of the terms keeps the bound fair when large
        // terms cancel. For n = 200 the limit is 2e-11 times scale.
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
  // The answer is the 1-based position of the zero pivot, although ipiv counts from 0. By columns,
  // pivot 8 with factors 0.25 and 0.5 clears the whole second column, giving 2. By rows, the first
  // step leaves (0, 0) and (1, 1), a swap makes 1 the second pivot, and the zero comes third,
  // giving 3.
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
    // No substitution may take place after a zero pivot, so b still holds the sides as given.
    EXPECT_EQ(s.b, (std::vector<double>{1, 2, 3})) << c.what;
    // The pivots are filled in to the end even when the matrix is singular; an entry left at -99
    // would fail.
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
  // Each row has a single wrong argument, and info is minus its 1-based place in the call: order
  // is 1, n is 2, up to ldb at 8. A size of 0 counts as wrong. ldb must reach n in row-major order
  // as well, because each side is stored contiguously.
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
  // All cases share these arrays, so finding them unchanged shows that no refused call wrote to
  // the matrix or the sides.
  EXPECT_EQ(a, std::vector<double>(16, 1.0));
  EXPECT_EQ(b, std::vector<double>(8, 1.0));
}

TEST(NumLibraryBinding, MissingPreferredBuildFallsBackToTheGenericOneWithOneWarning) {
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  // Only the preferred name carries a folder that does not exist. The generic build is given by
  // its bare name and is found in the program folder, so the routine still resolves and a single
  // warning remains.
  numLibraryBinding binding("/nonexistent-folder/libbtatl360_P4SSE2.so", numLibraryGeneric, numLibraryLast);
  EXPECT_NE(binding.resolve("clapack_dgesv"), nullptr);
  EXPECT_EQ(binding.loadedFile(), lom::ProgramFolder() + "/" + numLibraryGeneric);
  ASSERT_EQ(sink.log.size(), 1u);
  EXPECT_EQ(sink.log[0].entry, "warning");
  EXPECT_EQ(sink.log[0].text,
            "Could not load the platform-optimized numerical library: /nonexistent-folder/libbtatl360_P4SSE2.so");
}

TEST(NumLibraryBinding, NoLibraryAtAllGivesTwoWarningsThenTheErrorAndRetriesNextTime) {
  // All three names point to a folder that does not exist, so the preferred, the generic and the
  // last library fail in turn.
  numLibraryBinding binding("/nonexistent-folder/libbtatl360_P4SSE2.so", "/nonexistent-folder/libbtatl360_GENERIC.so",
                            "/nonexistent-folder/libbtatl360.so");
  // The same binding is used twice with a new sink each time. Three entries in the second round
  // show that it tried every library again instead of remembering the failure.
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
    // rfind with position 0 tests only how the text begins; what follows " at " is not compared.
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
  // The fallbacks apply to loading, not to resolving. This library loads, so the generic build is
  // not tried although it has the routine, and the error names the library that lacks it.
  EXPECT_EQ(raisedMessage([&] { binding.resolve("clapack_dgesv"); }), "Could not resolve clapack_dgesv in libm.so.6");
  // A failed lookup does not unload the library.
  EXPECT_TRUE(binding.isLoaded());
}

}  // namespace
