// The error routine of the script engine and the error-sink interface.
//
// Every internal failure of tr2l goes through stdError_Raise: the detecting code
// passes its own source file and line with a message, the routine reports
// "Error <text> at <file>[line <n>]\n" to the installed sink (code 1000) or, with
// no sink, to standard error, and throws stdError_Interface::stdError_Range by
// value. Only the compile entry and the run loop catch it. Warnings go to the
// sink's warning entry and vanish when no sink is installed.
//
// Raise through the macros below so that the message names the raising file and
// line: TR2L_RAISE("Out of bound"), TR2L_RAISE_FORMAT("Boundary fail 0<=%u<%u", i, n),
// TR2L_WARNING(...), TR2L_WARNING_FORMAT(...), TR2L_RAISE_SILENT(...),
// TR2L_NULL_POINTER(p).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#define TR2L_RAISE(text) ::stdError_Raise(__FILE__, __LINE__, (text))
#define TR2L_RAISE_FORMAT(...) ::stdError_RaiseFormat(__FILE__, __LINE__, __VA_ARGS__)
#define TR2L_WARNING(text) ::stdError_Warning(__FILE__, __LINE__, (text))
#define TR2L_WARNING_FORMAT(...) ::stdError_WarningFormat(__FILE__, __LINE__, __VA_ARGS__)
#define TR2L_RAISE_SILENT(text) ::stdError_RaiseSilent(__FILE__, __LINE__, (text))
#define TR2L_NULL_POINTER(pointer) ::stdError_NullPointer((pointer), __FILE__, __LINE__)

// An object that receives messages: runners, script sources, netlists, outputs.
class stdError_Interface {
 public:
  // The severity thrown by the error routine; thrown and caught by value.
  enum stdError_Range {
    levelNotice = 0,  // severities up to 50 (and negative ones)
    levelMinor = 1,   // 51 to 100
    levelError = 2,   // 101 to 500, and stdError_RaiseSilent
    levelFatal = 3,   // above 500, and stdError_Raise
  };

  virtual ~stdError_Interface();
  // code: severity on the scale of the text output's message levels; text is
  // valid only during the call; context: the current script line or 0.
  virtual void message(int32_t code, const char* text, int32_t context) = 0;
  // Default: message with code 0, a context of 0 replaced by the current one.
  virtual void warning(const char* text, int32_t context);

  // printf-style forms on any sink; each formats into a fresh scratch buffer.
  // A context of 0 is replaced by the current context. A class that overrides
  // message or warning hides these: call them qualified,
  // stdError_Interface::message(sink, 250, "...", ...), or add a using-declaration.
  static void message(stdError_Interface* sink, int32_t code, int32_t context, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  static void message(stdError_Interface* sink, int32_t code, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  static void warning(stdError_Interface* sink, const char* format, ...)
      __attribute__((format(printf, 2, 3)));
};

using stdError_Range = stdError_Interface::stdError_Range;

// A sink that passes everything on to the sink of the object that owns it.
class stdErrorForwarder : public stdError_Interface {
 public:
  explicit stdErrorForwarder(stdError_Interface* forwardTo = nullptr) : target(forwardTo) {}
  using stdError_Interface::message;
  using stdError_Interface::warning;
  void message(int32_t code, const char* text, int32_t context) override;
  void warning(const char* text, int32_t context) override;

  stdError_Interface* target;  // not owned; may be null (then messages vanish)
};

// Reports "Error <text> at <file>[line <line>]\n" and throws level 3.
// Without a file (null) the text is given alone: a message meant for the user as it stands.
[[noreturn]] void stdError_Raise(const char* file, int32_t line, const char* text);
// Formats (at most 2047 characters) and raises.
[[noreturn]] void stdError_RaiseFormat(const char* file, int32_t line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Hands the text to the sink's warning entry; nothing without a sink. Answers 0.
int stdError_Warning(const char* file, int32_t line, const char* text);
int stdError_WarningFormat(const char* file, int32_t line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Throws level 2 without reporting anything.
[[noreturn]] void stdError_RaiseSilent(const char* file, int32_t line, const char* text);
// Raises "Unexpected NULL pointer found;\ninternal data storage error".
[[noreturn]] void stdError_NullPointer(const void* pointer, const char* file, int32_t line);
// 0 returns 0; otherwise throws the level that the severity maps to.
int stdError_ThrowLevel(int32_t severity);

// Stores the current context (script line) and answers the reported flag.
bool stdError_SetContext(int32_t context);
// The current context itself, for a loop that sets it at every step: a
// store, not a call (stdError_SetContext without its answer).
extern std::atomic<int32_t> stdErrorContext;
inline void stdError_SetContextOnly(int32_t context) { stdErrorContext.store(context, std::memory_order_relaxed); }
int32_t stdError_CurrentContext();
// True once a raised error went to an installed sink.
bool stdError_Reported();

// Installs the process-wide sink (null removes it); answers the previous one.
stdError_Interface* stdError_InstallSink(stdError_Interface* sink);
stdError_Interface* stdError_InstalledSink();

// The abort check that long numerical loops poll; false without a hook.
using stdAbortHook = bool (*)();
stdAbortHook stdError_InstallAbortCheck(stdAbortHook hook);
bool stdCheckAbort();

// Installs a sink for the lifetime of the guard and puts the previous one back.
class stdErrorSinkScope {
 public:
  explicit stdErrorSinkScope(stdError_Interface* sink) : previous_(stdError_InstallSink(sink)) {}
  ~stdErrorSinkScope() { stdError_InstallSink(previous_); }
  stdErrorSinkScope(const stdErrorSinkScope&) = delete;
  stdErrorSinkScope& operator=(const stdErrorSinkScope&) = delete;

 private:
  stdError_Interface* previous_;
};

// The ring of 64 scratch text buffers of scratchBufferSize bytes. Each call
// answers the next buffer, emptied; a buffer is handed out again after 64
// further calls, so a caller must be done with its text by then.
inline constexpr size_t scratchBufferSize = 32768;
inline constexpr size_t scratchBufferCount = 64;
char* scratchBuffer();
