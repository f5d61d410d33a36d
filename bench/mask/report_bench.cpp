// The mask report and the text dump of a chain of straights expanded as the
// plug-in does (mode CIF): mask::Report with SVG pictures and mask::btf, each
// timed with the size it wrote. Printed, not checked.
// Run: bench_mask_report [straights] [folder]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/txtreadyoutputs.h"
#include "expr/parser.h"
#include "maskapp.h"
#include "scriptrun.h"

namespace {

double secondsFor(exprRunnerMaskApp& runner, const std::string& script) {
  const auto start = std::chrono::steady_clock::now();
  if (!runner.compile(script.c_str(), false) || runner.execute(nullptr, 256, nullptr) != 1) {
    std::fprintf(stderr, "script failed\n");
    std::exit(1);
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return spent.count();
}

double megabytes(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0.0 : static_cast<double>(size) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const long straights = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
  const std::string folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
  exInstallParser();
  txtStringOutput out(4096);
  btMask mask(16);
  exprRunnerMaskAppSng runner(ccRefOutput(&out), &mask, 1 << 16, false);
  tr2l::LibraryState state;
  tr2l::prepareRunner(state, runner, mask);
  std::string chain = "ml::Straight(cin->[0,0,0] : wfix(2), 1);\n";
  for (long i = 1; i < straights; ++i) chain += "ml::Straight(last : wfix(2), 1);\n";
  std::printf("%ld straights to the mask: %.2f s\n", straights, secondsFor(runner, chain + "mask::view(CIF);\n"));
  const std::string page = folder + "/bench_report.html", dump = folder + "/bench_report.btf";
  const double report = secondsFor(runner, "mask::Report(\"" + page + "\", \"Bench\", 300, 300, \"SVG\");\n");
  std::printf("mask::Report (SVG): %.2f s, %.2f MB\n", report, megabytes(page));
  const double saved = secondsFor(runner, "mask::btf(\"" + dump + "\", CIF);\n");
  std::printf("mask::btf: %.2f s, %.2f MB\n", saved, megabytes(dump));
  return 0;
}
