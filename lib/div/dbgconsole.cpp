/*
 * Writes indented trace text into a host's output stream and passes progress calls to the host's
 * display. The stream is chosen at construction and attaching to the host follows, so text and
 * progress can be present independently of each other. print formats its arguments and hands over
 * to write, which alone keeps track of line starts.
 */
#include "div/dbgconsole.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/cformat.h"
#include "data/txttextoutput.h"

namespace {

// The console's text output. It leaves no line end behind when it goes: a
// console that wrote nothing must not change the host's report.
class dbgText : public txtTextOutputNoTab {
 public:
  explicit dbgText(txtOutputStream* stream) : txtTextOutputNoTab(stream) {}
  ~dbgText() override { suppress_ = true; }
};

std::string formatC(const char* format, va_list args) {
  va_list again;
  // The first formatting uses up args, so a possible second one needs its own copy.
  va_copy(again, args);
  char small[512];
  int length = tr2lFormatV(small, sizeof small, format, args);
  std::string text;
  if (length < 0) {
    text.clear();
  } else if (static_cast<size_t>(length) < sizeof small) {
    text.assign(small, static_cast<size_t>(length));
  } else {
    // One character more for the terminator, cut off again afterwards: a length of 600 is
    // formatted into 601 and ends as 600. A length of exactly 512 also comes here.
    text.resize(static_cast<size_t>(length) + 1);
    tr2lFormatV(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(length));
  }
  va_end(again);
  return text;
}

}  // namespace

dbgOutput::dbgOutput(txtOutputStream* stream) : text_(std::make_unique<dbgText>(stream ? stream : &dropped_)) {}

dbgOutput::~dbgOutput() {
  // The text output goes first, while the host's stream it may write into is still attached.
  text_.reset();
  if (host_) host_->detachConsole(this);
  host_ = nullptr;
}

txtOutputStream* dbgOutput::hostStream(exprDebugger_Interface* host) {
  txtOutput* out = host ? host->output() : nullptr;
  return out ? out->stream() : nullptr;
}

void dbgOutput::attachTo(exprDebugger_Interface* host, const char* name) {
  if (host_) host_->detachConsole(this);
  host_ = host;
  if (!host_) return;
  int answer = host_->attachConsole(this, name);
  id_ = answer > 0 ? answer : -1;
}

exprProgress_Interface* dbgOutput::progressTarget() { return host_ ? host_->progress() : nullptr; }

dbgOutput& dbgOutput::print(const char* format, ...) {
  // Tested before formatting, so that a switched-off trace costs next to nothing.
  if (!enabled || !format) return *this;
  va_list args;
  va_start(args, format);
  std::string text = formatC(format, args);
  va_end(args);
  return write(text.c_str());
}

dbgOutput& dbgOutput::write(const char* text) {
  if (!enabled) return *this;
  if (atLineStart_) {
    // Level 0 gives 2 spaces, level 3 gives 8, and level 127 would give 256 and is held at 255.
    // The 64-bit product cannot overflow for large levels.
    int64_t indent = std::clamp<int64_t>(2 * int64_t{level} + 2, 0, 255);
    text_->write(std::string(static_cast<size_t>(indent), ' ').c_str());
    atLineStart_ = false;
  }
  // The indentation is already out and the line counts as begun, so the next text follows it
  // directly.
  if (!text) return *this;
  text_->write(text);
  if (std::strchr(text, '\n')) atLineStart_ = true;
  return *this;
}

int dbgOutput::progressBegin(const char* title, const char* text) {
  exprProgress_Interface* target = progressTarget();
  return target ? target->progressBegin(title, text) : 0;
}

int dbgOutput::progressEnd() {
  exprProgress_Interface* target = progressTarget();
  return target ? target->progressEnd() : 0;
}

int dbgOutput::progressValue(double percent) {
  exprProgress_Interface* target = progressTarget();
  return target ? target->progressValue(percent) : 0;
}

int dbgOutput::progressText(const char* text) {
  exprProgress_Interface* target = progressTarget();
  return target ? target->progressText(text) : 0;
}

// The host gets to see the console only after its text output has been built.
dbgCmdConsole::dbgCmdConsole(exprDebugger_Interface* host, const char* name) : dbgOutput(hostStream(host)) {
  attachTo(host, name);
}

dbgConsoleX::dbgConsoleX(int) : dbgOutput(nullptr) {}
