// The defaults of the interface: bodies that do nothing and the services of
// an interface object that is no runner.
#include <cstdio>
#include <cstring>

#include "expr/exprarg.h"

namespace {

// Flushed at once so that the line is not lost in the buffer if the program ends abnormally soon
// after.
void wrongLinking(const char* text) {
  std::printf("[wrong linking; but error too::%s]\n", text ? text : "");
  std::fflush(stdout);
}

struct GroupWord {
  const char* word;
  int32_t group;
};

constexpr GroupWord kGroupWords[] = {
    {"mask", groupMask}, {"sim", groupSim}, {"cssim", groupCssim},   {"gen", groupGen}, {"res", groupRes},
    {"dsp", groupDsp},   {"sys", groupSys}, {"CoreDB", groupCoreDB}, {"num", groupNum}, {"mat", groupMat},
};

}  // namespace

// The comparison is case-sensitive: "CoreDB" is found, "coredb" is not. Null and unknown words
// both give 0, so a group numbered 0 could not be told from a failure.
int32_t builtinGroupOfWord(const char* word) {
  if (!word) return 0;
  for (const GroupWord& entry : kGroupWords) {
    if (std::strcmp(entry.word, word) == 0) return entry.group;
  }
  return 0;
}

exprArgChecker::exprArgChecker() = default;
exprArgChecker::~exprArgChecker() = default;

#define EXPR_ARG_DEFAULT_BODY(body) \
  bool exprArgChecker::body(exprValue&, exprValue*, exprWidthProfiles&, int32_t) { return true; }
// Each name in EXPR_ARG_BODIES gets a body that answers true. sysSetLevel answers false and is
// written out below; adding it to the list as well would define it twice.
EXPR_ARG_BODIES(EXPR_ARG_DEFAULT_BODY)
#undef EXPR_ARG_DEFAULT_BODY

bool exprArgChecker::sysSetLevel(exprValue&, exprValue*, exprWidthProfiles&, int32_t) { return false; }

ccRefOutput exprArgChecker::currentOutput() { return ccRefOutput(); }
bool exprArgChecker::findStdFunction(const char*, int32_t, int32_t&) { return false; }
exprRunnerBase* exprArgChecker::runner() { return nullptr; }
void exprArgChecker::compileError(const char* text) { wrongLinking(text); }
// Returns to its caller after printing, so code that follows a reported error still runs here.
int32_t exprArgChecker::runtimeError(const char* text) {
  wrongLinking(text);
  return 0;
}
void exprArgChecker::warning(const char* text) { wrongLinking(text); }
// With this and the next two doing nothing, openCall, checkArgument and closeCall can still check
// arguments on a plain interface object, but no code is produced.
void exprArgChecker::emitBuiltinCall(int32_t, int32_t) {}
void exprArgChecker::markCallCode() {}
bool exprArgChecker::pushArgumentDefault(const Arg&, exprRunnerBase*) { return false; }
