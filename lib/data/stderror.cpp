#include "data/stderror.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/cformat.h"
#include "data/messagelevels.h"

std::atomic<int32_t> stdErrorContext{0};

// Process-wide state of the error routine. It lives from load to unload and is
// never reset; the fields are atomics only so that the watchdog thread may read
// them, no lock is taken anywhere.
namespace {

std::atomic<stdError_Interface*> g_sink{nullptr};
std::atomic<int32_t>& g_context = stdErrorContext;
std::atomic<bool> g_reported{false};
std::atomic<stdAbortHook> g_abortHook{nullptr};

// Printf forms of the raise and warning entries cut their text here.
constexpr size_t kFormatLimit = 2048;

// The build maps the source root out of __FILE__, but a compiler cache may hand the
// compiler paths relative to the build folder: drop any leading "./" and "../" too.
const char* sourceName(const char* file) {
  if (!file) return "";
  for (;;) {
    if (std::strncmp(file, "./", 2) == 0) file += 2;
    else if (std::strncmp(file, "../", 3) == 0) file += 3;
    else return file;
  }
}

// The text of a raise; one without a source file is meant for the user as it
// stands (a bound the script ran into), and is given alone.
std::string composeMessage(const char* file, int32_t line, const char* text) {
  if (!file) return std::string(text ? text : "") + "\n";
  std::string message = "Error ";
  message += text ? text : "";
  message += " at ";
  message += sourceName(file);
  message += "[line ";
  message += std::to_string(line);
  message += "]\n";
  return message;
}

}  // namespace

stdError_Interface::~stdError_Interface() = default;

void stdError_Interface::warning(const char* text, int32_t context) {
  if (context == 0) context = stdError_CurrentContext();
  message(msgInfo, text, context);
}

void stdError_Interface::message(stdError_Interface* sink, int32_t code, int32_t context, const char* format,
                                 ...) {
  char* text = scratchBuffer();
  va_list args;
  va_start(args, format);
  tr2lFormatV(text, scratchBufferSize, format, args);
  va_end(args);
  if (context == 0) context = stdError_CurrentContext();
  sink->message(code, text, context);
}

void stdError_Interface::message(stdError_Interface* sink, int32_t code, const char* format, ...) {
  char* text = scratchBuffer();
  va_list args;
  va_start(args, format);
  tr2lFormatV(text, scratchBufferSize, format, args);
  va_end(args);
  sink->message(code, text, stdError_CurrentContext());
}

void stdError_Interface::warning(stdError_Interface* sink, const char* format, ...) {
  char* text = scratchBuffer();
  va_list args;
  va_start(args, format);
  tr2lFormatV(text, scratchBufferSize, format, args);
  va_end(args);
  sink->warning(text, stdError_CurrentContext());
}

void stdErrorForwarder::message(int32_t code, const char* text, int32_t context) {
  if (!target) return;
  if (context == 0) context = stdError_CurrentContext();
  target->message(code, text, context);
}

void stdErrorForwarder::warning(const char* text, int32_t context) {
  if (!target) return;
  if (context == 0) context = stdError_CurrentContext();
  target->warning(text, context);
}

void stdError_Raise(const char* file, int32_t line, const char* text) {
  std::fflush(stdout);  // the message follows whatever was printed before it
  const std::string message = composeMessage(file, line, text);
  if (stdError_Interface* sink = g_sink.load()) {
    g_reported = true;
    sink->message(msgFatal, message.c_str(), stdError_CurrentContext());
  } else {
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
  }
  throw stdError_Interface::levelFatal;
}

void stdError_RaiseFormat(const char* file, int32_t line, const char* format, ...) {
  char text[kFormatLimit];
  va_list args;
  va_start(args, format);
  tr2lFormatV(text, sizeof text, format, args);
  va_end(args);
  stdError_Raise(file, line, text);
}

int stdError_Warning(const char* /*file*/, int32_t /*line*/, const char* text) {
  if (stdError_Interface* sink = g_sink.load()) sink->warning(text, stdError_CurrentContext());
  return 0;
}

int stdError_WarningFormat(const char* /*file*/, int32_t /*line*/, const char* format, ...) {
  stdError_Interface* sink = g_sink.load();
  if (!sink) return 0;
  char text[kFormatLimit];
  va_list args;
  va_start(args, format);
  tr2lFormatV(text, sizeof text, format, args);
  va_end(args);
  sink->warning(text, stdError_CurrentContext());
  return 0;
}

void stdError_RaiseSilent(const char* /*file*/, int32_t /*line*/, const char* /*text*/) {
  throw stdError_Interface::levelError;
}

void stdError_NullPointer(const void* /*pointer*/, const char* file, int32_t line) {
  stdError_Raise(file, line, "Unexpected NULL pointer found;\ninternal data storage error");
}

int stdError_ThrowLevel(int32_t severity) {
  if (severity == 0) return 0;
  if (severity <= msgWarningBandTop) throw stdError_Interface::levelNotice;
  if (severity <= msgError) throw stdError_Interface::levelMinor;
  if (severity <= msgReadError) throw stdError_Interface::levelError;
  throw stdError_Interface::levelFatal;
}

bool stdError_SetContext(int32_t context) {
  g_context.store(context, std::memory_order_relaxed);
  return g_reported.load(std::memory_order_relaxed);
}

int32_t stdError_CurrentContext() { return g_context.load(std::memory_order_relaxed); }

bool stdError_Reported() { return g_reported.load(); }

stdError_Interface* stdError_InstallSink(stdError_Interface* sink) { return g_sink.exchange(sink); }

stdError_Interface* stdError_InstalledSink() { return g_sink.load(); }

stdAbortHook stdError_InstallAbortCheck(stdAbortHook hook) { return g_abortHook.exchange(hook); }

bool stdCheckAbort() {
  stdAbortHook hook = g_abortHook.load(std::memory_order_relaxed);
  return hook ? hook() : false;
}

char* scratchBuffer() {
  // Static storage: the ring exists as a whole from the first use on and is
  // never freed, as callers may hold a text until 64 further calls.
  static char ring[scratchBufferCount][scratchBufferSize];
  static std::atomic<uint32_t> calls{0};
  char* buffer = ring[calls.fetch_add(1, std::memory_order_relaxed) % scratchBufferCount];
  buffer[0] = '\0';
  return buffer;
}
