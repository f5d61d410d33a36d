// lomscrpt-run: compiles the C script read from standard input with TinyCC, in memory, and
// runs its main(). Every call of a layout function is a message on file descriptor 3
// (messages_wire.h); the script's own standard output goes where the library sent it.
// Exit status 0 after main returned (its result is in the end message), 1 when the script
// did not compile or has no main, 2 when the input could not be read, 3 when the host that
// started it had already ended.
#include <libtcc.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "messages_wire.h"
#include "run_guard.h"
#include "runner_calls.h"

namespace {

constexpr size_t kMaxScript = size_t(16) << 20;

bool ReadScript(std::string& text) {
  char chunk[65536];
  while (true) {
    const ssize_t n = read(0, chunk, sizeof chunk);
    if (n == 0) return true;
    if (n < 0 || text.size() + size_t(n) > kMaxScript) return false;
    text.append(chunk, size_t(n));
  }
}

// TinyCC's "<string>:12: error: text" becomes "Line 12: text" with code 12; warnings are
// dropped, and only the first error is sent.
void CompileMessage(void* opaque, const char* message) {
  bool& sent = *static_cast<bool*>(opaque);
  if (sent || std::strstr(message, ": warning: ")) return;
  sent = true;
  int line = 0;
  const char* rest = message;
  if (const char* colon = std::strchr(message, ':')) {
    char* end = nullptr;
    const long at = std::strtol(colon + 1, &end, 10);
    if (end != colon + 1 && *end == ':') {
      line = static_cast<int>(at);
      rest = end + 1;
    }
  }
  while (*rest == ' ') ++rest;
  if (std::strncmp(rest, "error: ", 7) == 0) rest += 7;
  char text[600];
  if (line > 0)
    std::snprintf(text, sizeof text, "Line %d: %.500s", line, rest);
  else
    std::snprintf(text, sizeof text, "%.500s", rest);
  lomscrpt::SendError(line, text);
}

// A crash still delivers what the script made before it.
void OnCrash(int signal) {
  lomscrpt::FlushMessages();
  std::signal(signal, SIG_DFL);
  raise(signal);
}

void AtExit() { lomscrpt::FlushMessages(); }

using MainFn = int (*)(void);

MainFn Compile(TCCState* s, const std::string& script) {
  bool sent = false;
  tcc_set_error_func(s, &sent, CompileMessage);
  tcc_set_output_type(s, TCC_OUTPUT_MEMORY);
  const std::string source = std::string(lomscrpt::kScriptPrelude) + script;
  if (tcc_compile_string(s, source.c_str()) != 0) return nullptr;
  size_t count = 0;
  const lomscrpt::ScriptSymbol* symbols = lomscrpt::ScriptSymbols(count);
  for (size_t i = 0; i < count; ++i) tcc_add_symbol(s, symbols[i].name, symbols[i].address);
  if (tcc_relocate(s, TCC_RELOCATE_AUTO) < 0) {
    if (!sent) lomscrpt::SendError(0, "The C script could not be linked");
    return nullptr;
  }
  auto main = reinterpret_cast<MainFn>(tcc_get_symbol(s, "main"));
  if (!main) lomscrpt::SendError(0, "The C script has no function main");
  return main;
}

}  // namespace

int main(int argc, char** argv) {
  lomscrpt::ShareMessageBuffer();
  lomscrpt::GuardScript(argc, argv, lomscrpt::SendLeftMessages);
  lomscrpt::OwnBufferInForks();
  std::string script;
  if (!ReadScript(script)) {
    lomscrpt::SendError(0, "The C script could not be read");
    lomscrpt::FlushMessages();
    return 2;
  }
  TCCState* s = tcc_new();
  MainFn scriptMain = s ? Compile(s, script) : nullptr;
  if (!scriptMain) {
    lomscrpt::FlushMessages();
    return 1;
  }
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, OnCrash);
  std::atexit(AtExit);  // a script that calls exit() keeps what it made
  lomscrpt::SendDone(scriptMain());
  std::fflush(stdout);
  _exit(0);
}
