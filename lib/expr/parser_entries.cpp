// The compile entries around the grammar: the parser's process-wide state,
// the token source that hands the scanner's tokens to the grammar, the
// message hook, and the entries that the runner's compile step calls.
#include <cstring>

#include "expr/expression.h"
#include "expr/parser.h"
#include "expr/parser_host.h"
#include "expr/parser_state.h"
#include "expr/scanner.h"

// Runs one compile from source to emitted code. Each entry goes through parseWith, which ties a
// scanner and a runner to the single process-wide State, resets the rest of it and starts the
// grammar; the grammar then pulls its tokens through exlex. A token carries a slot number in a
// ring of kept texts rather than the text itself. Because State is shared and reset per parse, one
// parse must end before another begins.
int exparse();
int exlex();
void exerror(const char* message);
extern int32_t exlval;

namespace exparser {

int32_t IntStack::pop() {
  if (items_.empty()) stdError_Raise("lib/expr/parser", __LINE__, "Empty stack");
  int32_t v = items_.back();
  items_.pop_back();
  return v;
}

int32_t& IntStack::top() { return at(0); }

// Depth counts down from the newest item: with 5, 7, 9 pushed in that order, at(0) is 9 and at(2)
// is 5.
int32_t& IntStack::at(size_t depth) {
  if (depth >= items_.size()) stdError_Raise("lib/expr/parser", __LINE__, "Empty stack");
  return items_[items_.size() - 1 - depth];
}

State& state() {
  static State s;
  return s;
}

exprRunnerBase& runner() { return *state().runner; }

const std::string& text(int32_t slot) { return state().texts[static_cast<size_t>(slot) % kTextRing]; }

// A slot is overwritten after kTextRing further calls, so an action has to use its text before
// that many more are kept.
int32_t keepText(const char* value) {
  State& s = state();
  int32_t slot = s.nextText;
  s.nextText = (s.nextText + 1) % kTextRing;
  s.texts[static_cast<size_t>(slot)] = value;
  return slot;
}

void setIdentifier(int32_t slot) { runner().identifierText = text(slot).c_str(); }

void setToken(int32_t slot) { runner().tokenText = text(slot).c_str(); }

namespace {

int32_t parseWith(exprRunnerBase& r, bool isFile, const char* source) {
  exParserHost host(r);
  exScanner scanner(host);
  State& s = state();
  s.scanner = &scanner;
  // Declared after the scanner, so it is destroyed first: State drops its pointer before the
  // scanner dies, also when an exception leaves the parse.
  struct Clear {
    ~Clear() { state().scanner = nullptr; }
  } clear;
  // Has to follow the assignment of s.scanner, the one field that the reset carries over.
  exInitParser(r);
  if (isFile) {
    if (!scanner.startFile(source)) {
      r.addError(0);
      return 1;
    }
  } else {
    scanner.startText(source);
  }
  return exparse();
}

}  // namespace

}  // namespace exparser

using namespace exparser;

int exlex() {
  State& s = state();
  int32_t token = s.scanner->next();
  // These range tests depend on the order of the token codes in the grammar; a token moved across
  // a bound gets the wrong text or none.
  if (token >= NAME && token <= MAT_PROPERTY) {
    exlval = keepText(s.scanner->identifierText());
  } else if (token >= INTEGER && token <= COMPLEX) {
    exlval = keepText(s.scanner->tokenText());
  } else if (token >= exKeywordFirst) {
    // A where clause is named by the identifier read last before it.
    static const int32_t where = exKeywordCode("Where");
    exlval = token == where ? keepText(s.scanner->identifierText()) : 0;
  } else {
    exlval = 0;
  }
  return token;
}

void exerror(const char* message) {
  if (std::strcmp(message, "memory exhausted") == 0) message = "parser stack overflow";
  runner().compileError(message);
}

void exInitParser(exprRunnerBase& r) {
  State& s = state();
  exScanner* scanner = s.scanner;
  s = State();
  s.scanner = scanner;
  s.runner = &r;
  s.loopBlocks.push(0);
  s.functionBlocks.push(0);
  r.openBlock(false);
}

int32_t exCompileFile(exprRunnerBase& r, const char* path) { return parseWith(r, true, path); }

int32_t exCompileText(exprRunnerBase& r, const char* text) { return parseWith(r, false, text); }

void exInstallParser() {
  exprParserEntries entries;
  entries.parseFile = [](exprRunnerBase& r, const char* path) { exCompileFile(r, path); };
  entries.parseText = [](exprRunnerBase& r, const char* text) { exCompileText(r, text); };
  exprRunnerBase::installParser(entries);
}
