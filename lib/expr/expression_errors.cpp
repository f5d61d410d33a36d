// The runner's error operations: compile errors, run-time errors with their
// call trace, warnings, and the position texts they carry. The call trace is
// bounded: a deep call stack (a runaway recursion) names its innermost levels
// up to the trace's size and leaves the rest out.
#include <cstdio>

#include "expr/expression.h"

namespace {

constexpr uint32_t kCurrentPosition = 0xFFFFFFFFu;
// From this many recorded errors on, errors are recorded but not written.
constexpr uint32_t kWrittenErrors = 20;
// The call trace holds at most this many characters (a buffer of 4096 bytes),
// in whole positions; one position (an include name of at most 767
// characters and its line) always fits.
constexpr size_t kTraceLength = 4095;

}  // namespace

ccRefOutput exprRunnerBase::currentOutput() { return output.get() ? output : sourceOutput; }

ccRefOutput exprRunnerBase::errorOutput() { return errorSink.get() ? errorSink : currentOutput(); }

void exprRunnerBase::compileError(const char* text) {
  std::string line = errorPrefix(-1) + ": " + (text ? text : "");
  evaluationError(line.c_str());
}

void exprRunnerBase::evaluationError(const char* text) {
  addError(currentPosition);
  if (errorCount() >= kWrittenErrors) return;
  writeErrorLine(text && *text ? text : "-unknown-");
}

void exprRunnerBase::writeErrorLine(const char* text) {
  if (txtOutput* out = errorOutput().get()) out->printf("%s\n", text ? text : "");
}

int32_t exprRunnerBase::runtimeError(const char* text) {
  if (txtOutput* out = errorOutput().get()) {
    std::string trace;
    callTrace(trace, kCurrentPosition);
    out->printf("Runtime error%s%s\n", trace.c_str(), text ? text : "");
  }
  evaluationError(text);
  return 0;
}

// Without a position the trace is ": " alone, and the line is "Warning: text".
void exprRunnerBase::warning(const char* text) {
  if (txtOutput* out = (messageSink.get() ? messageSink : errorOutput()).get()) {
    std::string trace;
    callTrace(trace, kCurrentPosition);
    if (trace == ": ") trace.clear();
    out->printf("Warning%s: %s\n", trace.c_str(), text ? text : "");
  }
}

void exprRunnerBase::callTrace(std::string& out, uint32_t position) const {
  out = ": ";
  uint32_t levels = callPositions.count();
  if (levels != 0) --levels;
  for (uint32_t i = 0; i < levels; ++i) {
    uint32_t at = i == 0 ? (position == kCurrentPosition ? currentPosition : position) : callPositions.peekConst(i);
    std::string text;
    positionText(text, at);
    if (text.empty()) return;
    if (i != 0) text.insert(0, "\nCalled from: ");
    if (out.size() + text.size() > kTraceLength) return;
    out += text;
  }
}

void exprRunnerBase::positionText(std::string& out, uint32_t position) const {
  out.clear();
  if (position == 0 || position == kCurrentPosition) return;
  exprSrcPosition p = exprSrcPosition::unpack(position);
  char numbers[48];
  std::snprintf(numbers, sizeof numbers, "line %u,%u", p.line, p.column);
  const char* include = p.source >= 1 ? sourceName(p.source) : nullptr;
  out = include ? std::string(" ") + include + " @" + numbers : std::string(" ") + numbers;
}

void exprRunnerBase::markCallCode() { codeMark = static_cast<int32_t>(store.codeArray.count()); }
