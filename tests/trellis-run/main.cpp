// trellis-run: compiles a Trellis script and runs it, or lists its code.
//
//   trellis-run [--level N] [--listing] [--timeout S] FILE
//
// What the script prints and the listing go to standard output; compile
// errors, run-time errors, internal errors, warnings and the driver's own
// complaints go to standard error (both plain text outputs). Exit 0 when
// the script ran (or was listed), 1 on compile errors, 2 when the run failed
// or the arguments are wrong. A test driver, not shipped.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/parser.h"
#include "expr/runreporter.h"

namespace {

struct Options {
  int32_t level = 256;
  bool listing = false;
  double timeout = std::nan("");
  const char* file = nullptr;
};

bool number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(value);
}

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    double value = 0;
    if (arg == "--listing") {
      options.listing = true;
    } else if ((arg == "--level" || arg == "--timeout") && i + 1 < argc && number(argv[i + 1], value)) {
      if (arg == "--level") options.level = static_cast<int32_t>(value);
      else options.timeout = value;
      ++i;
    } else if (arg.rfind("--", 0) != 0 && !options.file) {
      options.file = argv[i];
    } else {
      return false;
    }
  }
  return options.file != nullptr;
}

// Standard error as a text output. Unlike standard output it gets no line
// end when it closes, so a run without messages leaves it empty.
class ErrorOutput : public txtFileOutputStream, public txtTextOutputNoTab {
 public:
  ErrorOutput() : txtFileOutputStream(stderr, "stderr"), txtTextOutputNoTab(this) {}
  ~ErrorOutput() override { suppress_ = true; }
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: trellis-run [--level N] [--listing] [--timeout S] FILE\n");
    return 2;
  }
  if (!std::ifstream(options.file)) {
    std::fprintf(stderr, "Cannot open script %s\n", options.file);
    return 1;
  }
  txtFileOutput out(stdout, "stdout");
  ErrorOutput err;
  exInstallParser();
  exprRunnerBase runner(0, ccRefOutput(&out), nullptr, 256);
  runner.errorSink = ccRefOutput(&err);
  bool compiled = false;
  try {
    compiled = runner.compile(options.file, true);
  } catch (...) {
    compiled = false;
  }
  if (!compiled) {
    out.flush();
    err.flush();
    return 1;
  }
  if (options.listing) {
    runner.writeListing(&out, 0, runner.instructionCount());
    runner.writeIdentifiers(&out);
    out.flush();
    return 0;
  }
  int32_t ran = 0;
  if (std::isnan(options.timeout)) {
    ran = runner.execute(nullptr, options.level, nullptr);
  } else {
    exprDebugger_Reporter reporter(&out);
    exprReporterSlot slot{&reporter};
    reporter.startWatchdog(options.timeout, &slot);
    ran = runner.execute(&reporter, options.level, nullptr);
    slot.store(nullptr);
    reporter.endWatchdog();
  }
  out.flush();
  err.flush();
  return ran != 0 ? 0 : 2;
}
