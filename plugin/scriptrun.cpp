#include "scriptrun.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "data/messagelevels.h"
#include "expr/exprarg_hooks.h"
#include "data/stderror.h"
#include "data/txtreadyoutputs.h"
#include "expr/parser.h"
#include "maskapp.h"
#include "runmemory.h"
#include "num/shapesettings.h"
#include "platform/angles.h"
#include "platform/cnumber.h"
#include "platform/write_guard.h"

namespace tr2l {
namespace {

constexpr int32_t kCodeSize = 8192;
constexpr uint32_t kCollectorSize = 4096;
constexpr uint32_t kMaskLayers = 512;
constexpr int32_t kBaseLayer = 256;
constexpr int32_t kBaseLayerSamples = 200;
constexpr int32_t kHostMode = 5;
constexpr uint32_t kMessagesSize = 1024;

// The text every output of a run writes into, discarded with the run.
class txtdllOutputStream : public txtStringOutput {
 public:
  txtdllOutputStream() : txtStringOutput(kCollectorSize) {}
};

// One error callback; the text loses its closing line breaks.
void reportError(const LibraryState& state, const char* text, int32_t line) {
  std::string message = text ? text : "";
  while (!message.empty() && message.back() == '\n') message.pop_back();
  if (state.host.error) state.host.error(message.c_str(), line);
}

// The largest accuracies the host may set: a length in mask units, and degrees
// (a quarter turn still leaves a circle four sides).
constexpr double kLargestPathAccuracy = 10000;
constexpr double kLargestAngularAccuracy = 90;

// The line of the first recorded error, 0 without one.
int32_t firstErrorLine(const exprRunnerMaskApp& runner) {
  exprSrcPosition position;
  return runner.errorEntry(0, position) ? static_cast<int32_t>(position.line) : 0;
}

// How a run ended, for the report after the hand-over.
struct RunEnd {
  std::string text;  // empty: nothing to report
  int32_t line = 0;
};

}  // namespace

bool compileReported(const LibraryState& state, exprRunnerMaskApp& runner, const char* script,
                     txtStringOutput& collector) {
  bool compiled = false;
  try {
    compiled = runner.compile(script, false);
  } catch (...) {
    collector.flush();
    reportError(state, collector.text(), 0);
    return false;
  }
  if (!compiled) {
    collector.flush();
    reportError(state, collector.text(), firstErrorLine(runner));
  }
  return compiled;
}

void prepareRunner(const LibraryState& state, exprRunnerMaskApp& runner, btMask& mask) {
  runner.createCrossSection("cs", exprRunnerMaskApp::crossSectionMaskFile, true);
  shapeSettings settings(kBaseLayer, kBaseLayerSamples);
  if (state.pathAccuracySet) {
    settings.flags |= shapeSettings::byPath;
    settings.pathStep = state.pathAccuracy;
  }
  if (state.angularAccuracySet) {
    settings.flags |= shapeSettings::byAngle;
    settings.angleStep = lom::DegreesToRadians(state.angularAccuracy);
  }
  if (mlCS_Def* current = runner.currentCrossSectionForEdit()) current->addLayerSettings(settings, {});
  mask.addLayer(btMaskLayer("Lomira-baselayer", kBaseLayer, true), true);
}

namespace {

// Asks the network's expansion to end once the run is stopped (the time-out
// or the host's stop): the time-out covers the whole run.
class RunConsole : public gui_BaseHook {
 public:
  explicit RunConsole(const exprDebugger_Reporter& reporter) : reporter_(reporter) {}
  bool isCancelled() override { return reporter_.stopRequested(); }

 private:
  const exprDebugger_Reporter& reporter_;
};

// The errors of the hand-over, for the host after the run.
class HandOverErrors : public stdError_Interface {
 public:
  void message(int32_t level, const char* text, int32_t) override {
    if (level >= msgFailure && text && *text) texts += std::string(text) + "\n";
  }
  std::string texts;
};

// What the host hears once the run is over: the run's errors (compile and
// run-time errors, the errors noted while it went on), the time-out or the
// errors of the hand-over; each once. Warnings and the network's notes stay
// in the run's messages.
RunEnd runEnd(LibraryState& state, const exprRunnerMaskApp& runner, const exprDebugger_Reporter& reporter,
              txtStringOutput& errors, const std::string& handOverErrors, float timeout,
              const MemoryWatch& memory) {
  bool hostStopped = false;
  {
    std::lock_guard<std::mutex> lock(state.runLock);
    hostStopped = state.hostStopped;
  }
  RunEnd end;
  errors.flush();
  end.text = errors.text();
  end.line = runner.hasErrors() ? firstErrorLine(runner) : runner.runErrorLine();
  if (reporter.stopRequested() && !hostStopped) {
    char text[160];
    if (memory.exceeded()) {
      std::snprintf(text, sizeof text, memoryMessage, memory.boundMb());
    } else {
      std::snprintf(text, sizeof text, timeoutMessage, static_cast<double>(timeout));
    }
    end.text += std::string(text) + "\n";
    if (end.line == 0) end.line = static_cast<int32_t>(exprSrcPosition::unpack(runner.currentPosition).line);
  } else if (!hostStopped) {
    end.text += handOverErrors;
  }
  return end;
}

// The network becomes the mask, which goes to the host; both end when the
// run is stopped. Components left floating are an error of the run (they are
// not drawn). Answers the hand-over's errors.
std::string expandAndHandOver(LibraryState& state, exprRunnerMaskApp& runner, btMask& mask,
                              const exprDebugger_Reporter& reporter) {
  if (reporter.stopRequested()) return {};
  RunConsole console(reporter);
  runner.netlistToMask(kHostMode, false, 0, &console);
  if (runner.net().floatingCount() > 0) {
    txtStringOutput report(kMessagesSize);
    runner.net().reportFloatingElements(report);
    report.flush();
    runner.noteRunError(report.text(), 0);
  }
  HandOverErrors errors;
  if (!reporter.stopRequested())
    mask.exportHost(&errors, nullptr, nullptr, &state.host, [&reporter] { return reporter.stopRequested(); });
  return errors.texts;
}

// What a run collected, to an observer: what the script printed, then the
// run's messages (warnings and notes).
void showCollected(RunObserver& observer, txtStringOutput& collector, txtStringOutput& messages) {
  collector.flush();
  messages.flush();
  observer.collected(collector.text(), messages.text());
}

// Steps 4 to 12 on a reporter that is current; answers what to report after
// the hand-over (the compile's error is reported here). The run's errors
// and its other messages go to texts of their own, apart from what the
// script prints.
RunEnd compileRunHandOver(LibraryState& state, const char* script, txtdllOutputStream& collector,
                          exprDebugger_Reporter& reporter, float timeout, const MemoryWatch& memory,
                          RunObserver* observer) {
  txtStringOutput errors(kMessagesSize);
  txtStringOutput messages(kMessagesSize);
  btMask mask(kMaskLayers);
  RunEnd end;
  try {
    exInstallParser();
    ccRefPtr<exprRunnerBase> held(new exprRunnerMaskAppSng(ccRefOutput(&collector), &mask, kCodeSize, false));
    auto& runner = static_cast<exprRunnerMaskApp&>(*held);
    collector.flush();
    collector.rewind();
    runner.errorSink = ccRefOutput(&errors);
    runner.messageSink = ccRefOutput(&messages);
    runner.setNetworkOutput(&messages);
    prepareRunner(state, runner, mask);
    runner.setHostCallbacks(&state.host);
    mask.setRunner(held);
    held.release();
    if (!compileReported(state, runner, script, errors)) {
      if (observer) showCollected(*observer, collector, messages);
      mask.clear();
      return end;
    }
    runner.execute(&reporter, 256, nullptr);
    const std::string handOverErrors = expandAndHandOver(state, runner, mask, reporter);
    // The script's file exports replace older files only after a run that did not fail.
    runner.settleFileExports(runner.hasErrors() || runner.hasRunErrors() || reporter.stopRequested() ||
                             !handOverErrors.empty());
    end = runEnd(state, runner, reporter, errors, handOverErrors, timeout, memory);
    if (observer) {
      observer->maskHandedOver(mask, !end.text.empty());
      showCollected(*observer, collector, messages);
    }
  } catch (...) {
    // An internal failure ends the stretch; what was made goes with the mask.
  }
  mask.clear();
  return end;
}

}  // namespace

LibraryState& State() {
  static LibraryState state;
  return state;
}

void executeScript(LibraryState& state, const char* script, RunObserver* observer) {
  if (!script) return;
  auto collector = std::make_unique<txtdllOutputStream>();
  auto reporter = std::make_unique<exprDebugger_Reporter>(collector.get());
  const float timeout = state.timeoutSeconds;
  {
    std::lock_guard<std::mutex> lock(state.runLock);
    state.hostStopped = false;
    state.currentRun.store(reporter.get());
  }
  // A time-out that has passed already stops the run at its first look, not
  // whenever the watchdog's thread gets to it.
  if (timeout <= 0) reporter->stop();
  reporter->startWatchdog(static_cast<double>(timeout), &state.currentRun);
  RunEnd end;
  // The run's bounds come from ~/bt.ini as it is now; while it goes on, no
  // script writes the file.
  const RunBoundSettings bounds;
  const bool boundFromFile = state.memoryBoundMb <= 0;
  {
    const lom::WriteGuard guard(bounds.guarded(), settingsGuardReason);
    const MemoryWatch memory(*reporter, boundFromFile ? bounds.memoryBoundMb() : state.memoryBoundMb);
    end = compileRunHandOver(state, script, *collector, *reporter, timeout, memory, observer);
  }
  if (const std::string problem = bounds.readProblem(); boundFromFile && !problem.empty())
    end.text += lom::CFormat(settingsUnreadMessage, problem.c_str(), bounds.memoryBoundMb(), kDefaultRunMemoryMb) + "\n";
  if (const std::string keys = bounds.restore(); !keys.empty())
    end.text += lom::CFormat(boundsRestoredMessage, keys.c_str()) + "\n";
  {
    std::lock_guard<std::mutex> lock(state.runLock);
    state.currentRun.store(nullptr);
  }
  reporter->endWatchdog();
  reporter.reset();
  if (!end.text.empty()) reportError(state, end.text.c_str(), end.line);
}

void stopRun(LibraryState& state) {
  std::lock_guard<std::mutex> lock(state.runLock);
  if (exprDebugger_Reporter* run = state.currentRun.load()) {
    run->stop();
    state.hostStopped = true;
  }
}

int32_t queryProperty(const LibraryState& state, uint32_t index, char* name, char* value) {
  if (!name || !value) return 0;
  switch (index) {
    case 1:
      std::strcpy(name, "Path accuracy");
      std::snprintf(value, 21, "%s", lom::CFormat("%20lg", state.pathAccuracy).c_str());
      return 2;
    case 2:
      std::strcpy(name, "Angular accuracy");
      std::snprintf(value, 21, "%s", lom::CFormat("%20lg", state.angularAccuracy).c_str());
      return 3;
    case 0xFFFFFFFFu:
      std::strcpy(name, "Application");
      std::strcpy(value, "Trellis");
      return 4;
    default:
      return 0;
  }
}

bool setProperty(LibraryState& state, int32_t index, const char* value) {
  if (!value || (index != 1 && index != 2)) return false;
  const double number = lom::CStrToD(value);
  // A value outside its range would make every curve of the run degenerate
  // (a circle of no area): refused with a message, the old value kept.
  const double largest = index == 1 ? kLargestPathAccuracy : kLargestAngularAccuracy;
  if (!(number > 0 && number <= largest)) {
    const std::string text = lom::CFormat("%s %s is out of range: it must be above 0 and at most %g",
                                          index == 1 ? "Path accuracy" : "Angular accuracy", value, largest);
    reportError(state, text.c_str(), 0);
    return false;
  }
  if (index == 1) {
    state.pathAccuracy = number;
    state.pathAccuracySet = true;
  } else {
    state.angularAccuracy = number;
    state.angularAccuracySet = true;
  }
  return true;
}

}  // namespace tr2l
