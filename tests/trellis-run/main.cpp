// trellis-run: compiles a Trellis script and runs it, or lists its code.
//
//   trellis-run [--level N] [--listing] [--timeout S] [--positions FILE]
//               [--every-instruction] [--mask[=MODE]] [--grouped]
//               [--components] [--mask-gds GDS] FILE
//   trellis-run --element-doc[=full] [--only NAME,NAME...] [--element-list]
//
// With --mask the script runs with the component library's runner (its
// element registry answers the element statements); after the run the
// network is expanded into a mask in MODE (default 2: one generation per
// component, its cross section's number as layer) and the outline dump of
// the mask's geometry is printed, then what the expansion reported (the
// floating components); MODE 0 expands nothing and prints no mask. --grouped expands in grouped mode and prints the
// mask's text dump instead, group names included. --components lists the
// network's components (owner, number, definition, cross section, name,
// ports and their nodes) before the expansion. --mask-gds writes the mask
// into a GDS-II file through the mask's own GDS-II writer (the editor's
// export) in place of printing the outlines; only the expansion's report
// is printed.
//
// --element-doc writes the documentation of the component library's whole
// registry (as the library documentation command writes it, in plain text,
// without pictures) to standard output; =full includes the variants, --only
// restricts it to the named definitions. --element-list prints the names of
// the definitions it would document, one a line.
//
// --timeout, --positions and --every-instruction run the script with a
// reporter (the host's kind: it writes "Switching to" lines between source
// files); --timeout starts its watchdog. --positions writes every position
// marker the reporter is given to FILE, one a line (packed position, line,
// column, source name). The reporter looks at the position markers alone,
// unless --every-instruction makes it ask at every instruction too (the
// plain run loop).
//
// What the script prints and the listing go to standard output; compile
// errors, run-time errors, internal errors, warnings and the driver's own
// complaints go to standard error (both plain text outputs). With the
// component library an element the registry does not know is said once, as
// the compile meets it, in plain text ("Error in line L, C: Element 'X' not
// known; will be ignored"), and places nothing. Exit 0 when the script ran
// (or was listed), 1 on compile errors, 2 when the run failed (a run its
// --timeout stopped: "Script stopped at the time-out of S seconds", and no
// mask), or it or the mask's expansion said an error (an unknown element, a
// message above the warnings: a floating component), 2 also when the
// arguments are wrong: an unknown option is named. --help (or -h) prints the
// usage on standard output and exits 0. A test driver, not shipped.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/messagelevels.h"
#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/parser.h"
#include "expr/runreporter.h"
#include "mask/mask.h"
#include "mask/masksink.h"
#include "netlist/elmdoc.h"
#include "netlist/scriptrunner.h"

namespace {

struct Options {
  int32_t level = 256;
  bool listing = false;
  bool mask = false;
  bool grouped = false;
  bool components = false;
  int32_t maskMode = 2;
  const char* gds = nullptr;
  double timeout = std::nan("");
  const char* positions = nullptr;
  bool everyInstruction = false;
  const char* file = nullptr;
  int elementDoc = 0;  // 1 listed definitions, 2 with the variants
  bool elementList = false;
  std::string only;  // ",A,B," or empty for every definition
  std::string refused;  // why the arguments were not taken
  bool help = false;
};

constexpr const char* kUsage =
    "usage: trellis-run [--level N] [--listing] [--timeout S] [--positions FILE] "
    "[--every-instruction] [--mask[=MODE]] [--grouped] [--components] [--mask-gds GDS] FILE\n"
    "       trellis-run --element-doc[=full] [--only NAME,NAME...] [--element-list]\n"
    "       trellis-run --help\n";

bool number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(value);
}

// Why an argument was not taken: what a known option takes, or that the
// option is unknown.
std::string refusal(const std::string& arg, const char* value) {
  static const char* const kTakes[][2] = {
      {"--mask-gds", "a file name"}, {"--level", "a number"},     {"--timeout", "a number of seconds"},
      {"--positions", "a file name"}, {"--only", "NAME,NAME..."}, {"--mask=", "a mode 0..6"}};
  for (const auto& [name, takes] : kTakes)
    if (arg == name || (arg.rfind("--mask=", 0) == 0 && name == std::string("--mask=")))
      return arg + (value && arg == name ? std::string(" ") + value : "") + ": " + name + " takes " + takes;
  return "unknown option " + arg;
}

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    double value = 0;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    } else if (arg == "--listing") {
      options.listing = true;
    } else if (arg == "--mask" || arg == "--grouped" || arg == "--components") {
      options.mask = true;
      options.grouped = options.grouped || arg == "--grouped";
      options.components = options.components || arg == "--components";
    } else if (arg.rfind("--mask=", 0) == 0 && number(arg.c_str() + 7, value) && value >= 0 && value <= 6) {
      options.mask = true;
      options.maskMode = static_cast<int32_t>(value);
    } else if (arg == "--mask-gds" && i + 1 < argc) {
      options.mask = true;
      options.gds = argv[++i];
    } else if ((arg == "--level" || arg == "--timeout") && i + 1 < argc && number(argv[i + 1], value)) {
      if (arg == "--level") options.level = static_cast<int32_t>(value);
      else options.timeout = value;
      ++i;
    } else if (arg == "--positions" && i + 1 < argc) {
      options.positions = argv[++i];
    } else if (arg == "--every-instruction") {
      options.everyInstruction = true;
    } else if (arg == "--element-doc" || arg == "--element-doc=full") {
      options.elementDoc = arg == "--element-doc" ? 1 : 2;
    } else if (arg == "--element-list") {
      options.elementList = true;
    } else if (arg == "--only" && i + 1 < argc) {
      options.only = std::string(",") + argv[++i] + ",";
    } else if (arg.rfind("--", 0) != 0 && !options.file) {
      options.file = argv[i];
    } else {
      options.refused = arg.rfind("--", 0) == 0 ? refusal(arg, i + 1 < argc ? argv[i + 1] : nullptr)
                                                 : "one script only: " + arg;
      return false;
    }
  }
  return options.file != nullptr || options.elementDoc != 0 || options.elementList;
}

// The component library's runner as the plug-in's runs judge it: an
// unknown element is an error of the run, said in plain text as the compile
// meets it; so is every message above the warnings, of the sources or of
// the network.
class ToolMaskRunner : public mlScriptRunner {
 public:
  using mlScriptRunner::mlScriptRunner;
  int32_t elementDefinitionNumber(const char* name) const override {
    const int32_t number = mlScriptRunner::elementDefinitionNumber(name);
    if (number != 0) return number;
    failed_ = true;
    if (txtOutput* out = const_cast<ToolMaskRunner*>(this)->errorOutput().get())
      out->printf("%s: %s\n", errorPrefix(-1).c_str(), unknownElementText(name).c_str());
    return 0;
  }
  // Said at the compile: placed as nothing, without a second word.
  mlNetlistObj* placeElement(const mlElmDef* definition, exprValue* arguments, exprWidthProfiles& profiles,
                             int32_t count, exprValue& result, uint32_t position) override {
    if (!definition) return nullptr;
    return mlScriptRunner::placeElement(definition, arguments, profiles, count, result, position);
  }
  using mlScriptRunner::message;
  void message(int32_t level, const char* text, int32_t position) override {
    if (level > msgWarningBandTop) failed_ = true;
    mlScriptRunner::message(level, text, position);
  }
  void networkMessage(int32_t level, const char*, int32_t) override {
    if (level > msgWarningBandTop) failed_ = true;
  }
  bool failed() const { return failed_; }

 private:
  mutable bool failed_ = false;
};

// Standard error as a text output. Unlike standard output it gets no line
// end when it closes, so a run without messages leaves it empty.
class ErrorOutput : public txtFileOutputStream, public txtTextOutputNoTab {
 public:
  ErrorOutput() : txtFileOutputStream(stderr, "stderr"), txtTextOutputNoTab(this) {}
  ~ErrorOutput() override { suppress_ = true; }
};

// The reporter of a run with --timeout, --positions or --every-instruction.
class ToolReporter : public exprDebugger_Reporter {
 public:
  ToolReporter(txtOutput* output, std::FILE* positions, bool everyInstruction)
      : exprDebugger_Reporter(output), positions_(positions), every_(everyInstruction) {}
  bool reportsInstructions() const override { return every_ || exprDebugger_Reporter::reportsInstructions(); }
  bool positionReached(uint32_t position, const char* sourceName, int32_t line, int32_t column) override {
    if (positions_) std::fprintf(positions_, "%u %d %d %s\n", position, line, column, sourceName ? sourceName : "");
    return exprDebugger_Reporter::positionReached(position, sourceName, line, column);
  }

 private:
  std::FILE* positions_;
  bool every_;
};

// Runs the script with the reporter; -1 when the positions file can not be
// written, else what execute answers. timedOut: the watchdog stopped it.
int32_t runReported(exprRunnerBase& runner, const Options& options, txtOutput& out, bool& timedOut) {
  std::FILE* positions = options.positions ? std::fopen(options.positions, "w") : nullptr;
  if (options.positions && !positions) {
    std::fprintf(stderr, "Cannot write %s\n", options.positions);
    return -1;
  }
  int32_t ran = 0;
  {
    ToolReporter reporter(&out, positions, options.everyInstruction);
    exprReporterSlot slot{&reporter};
    if (!std::isnan(options.timeout)) reporter.startWatchdog(options.timeout, &slot);
    ran = runner.execute(&reporter, options.level, nullptr);
    slot.store(nullptr);
    reporter.endWatchdog();
    timedOut = reporter.stopRequested();
  }
  if (positions) std::fclose(positions);
  return ran;
}

// The layers of every element of the mask, groups' members included.
class UsedLayers : public btMask::Tree::HierWalker {
 public:
  void visit(btMask::Ref& element, int) override {
    if (element && std::find(layers.begin(), layers.end(), element->layer()) == layers.end())
      layers.push_back(element->layer());
  }
  std::vector<int32_t> layers;
};

// A record for every layer the geometry is on, enabled: the writer exports
// what an enabled layer holds, and the driver writes all.
void enableUsedLayers(btMask& mask) {
  UsedLayers used;
  used.walk(mask.tree());
  for (int32_t layer : used.layers) mask.addLayer(btMaskLayer(std::to_string(layer).c_str(), layer, true), true);
}

// The run or the expansion said an error: an unknown element, a message
// above the warnings, a floating component (asked after the expansion).
bool saidError(ToolMaskRunner& runner) { return runner.failed() || runner.net().floatingCount() > 0; }

// Expands the run's network and prints the mask (see the head comment);
// false when the GDS-II file could not be made (the writer's message goes
// to err). A run that said an error writes no GDS-II file: an older one
// stays as it was.
bool printMask(ToolMaskRunner& runner, const Options& options, txtFileOutput& out, txtOutput& err) {
  if (options.components) runner.net().printComponents(out, -1, false);
  if (options.maskMode == 0) return true;
  btMask mask(16);
  // What the expansion reports (the floating components) follows the mask.
  txtStringOutput report(4096);
  runner.setNetworkOutput(&report);
  runner.net().expandToMask(mask, options.maskMode, options.grouped, 0, nullptr);
  runner.setNetworkOutput(nullptr);
  if (options.gds) {
    out.write(report.text());
    out.flush();
    if (saidError(runner)) {
      std::fprintf(stderr, maskFileKeptMessage, options.gds);
      std::fprintf(stderr, "\n");
      return true;
    }
    enableUsedLayers(mask);
    if (mask.exportGds(options.gds, &err, nullptr, nullptr)) return true;
    std::fprintf(stderr, "Cannot write %s\n", options.gds);
    return false;
  }
  if (options.grouped) mask.save(out);
  else out.write(maskOutlineDump(mask).c_str());
  out.write(report.text());
  return true;
}

// The library documentation (see the head comment); always 0.
int writeElementDoc(const Options& options) {
  txtFileOutput out(stdout, "stdout");
  mlScriptRunner runner(ccRefOutput(&out), 16);
  const bool full = options.elementDoc == 2;
  auto selected = [&options, full](const mlElmDef& def) {
    if (!options.only.empty() && options.only.find(std::string(",") + def.name() + ",") == std::string::npos)
      return false;
    return mlIsDocumented(def, full);
  };
  if (options.elementList) {
    for (uint32_t i = 0; i < runner.registry().count(); ++i)
      if (selected(*runner.registry().at(i))) out.printf("%s\n", runner.registry().at(i)->name());
  } else {
    // No picture kind: plain text gets none.
    mlWriteLibraryDocumentation(runner.registry(), out, full, -1, 2, selected);
  }
  out.flush();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    if (!options.refused.empty()) std::fprintf(stderr, "trellis-run: %s\n", options.refused.c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.elementDoc != 0 || options.elementList) return writeElementDoc(options);
  if (!std::ifstream(options.file)) {
    std::fprintf(stderr, "Cannot open script %s\n", options.file);
    return 1;
  }
  txtFileOutput out(stdout, "stdout");
  ErrorOutput err;
  exInstallParser();
  std::unique_ptr<exprRunnerBase> made;
  if (options.mask) made = std::make_unique<ToolMaskRunner>(ccRefOutput(&out), 256);
  else made = std::make_unique<exprRunnerBase>(0, ccRefOutput(&out), nullptr, 256);
  exprRunnerBase& runner = *made;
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
  bool timedOut = false;
  if (std::isnan(options.timeout) && !options.positions && !options.everyInstruction) {
    ran = runner.execute(nullptr, options.level, nullptr);
  } else {
    ran = runReported(runner, options, out, timedOut);
    if (ran < 0) return 2;
  }
  if (timedOut) {
    out.flush();
    char text[160];
    std::snprintf(text, sizeof text, exprTimeoutMessage, options.timeout);
    err.printf("%s\n", text);
    err.flush();
    return 2;
  }
  bool printed = true;
  if (ran != 0 && options.mask) printed = printMask(static_cast<ToolMaskRunner&>(runner), options, out, err);
  out.flush();
  err.flush();
  // Components left floating are not drawn: an error, as at the host.
  const bool failed = options.mask && saidError(static_cast<ToolMaskRunner&>(runner));
  return ran != 0 && printed && !failed ? 0 : 2;
}
