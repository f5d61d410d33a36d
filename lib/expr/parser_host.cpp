/*
 * Answers the scanner's questions from the runner being compiled. Positions, sources and messages
 * are passed straight on, while the name lookups tell the scanner which kind of token a name is.
 * Some lookups also leave state behind for the grammar's actions, so calling them is not a mere
 * query.
 */
#include "expr/parser_host.h"

#include "result/materials.h"
#include "expr/expression.h"
#include "expr/parser_state.h"
#include "expr/stdcall.h"
#include "expr/stdmaths.h"

void exParserHost::advancePosition(const char* text, uint32_t length, bool capture) {
  runner_.exprSrc::advancePosition(text, length, capture);
}

exScanPlace exParserHost::currentPlace() const {
  exprSrcPosition p = exprSrcPosition::unpack(runner_.currentPosition);
  return exScanPlace{static_cast<int32_t>(p.source), static_cast<int32_t>(p.line), static_cast<int32_t>(p.column)};
}

uint32_t exParserHost::addSource(const char* name) { return runner_.exprSrc::addSource(name); }

void exParserHost::setPosition(uint32_t position) { runner_.currentPosition = position; }

void exParserHost::compileError(const char* text) { runner_.compileError(text); }

bool exParserHost::includeText(const char* name, std::string& text) {
  return runner_.exprSrc::includeText(name, text);
}

bool exParserHost::resolveSpecifier(const char* specifier, std::string& text) {
  return runner_.exprSrc::resolveSpecifier(specifier, text);
}

void exParserHost::enterString(const char* text) { runner_.stringConstant(text); }

// An unknown name sets the current property to 0, so a failed lookup also forgets the property
// found before it.
bool exParserHost::materialProperty(const char* name) {
  const matPropertyKind* kind = matFindPropertyKind(name);
  runner_.currentProperty = kind ? kind->bit : 0;
  return kind != nullptr;
}

bool exParserHost::argChoice(const char* name, int32_t& value) { return runner_.findChoiceValue(name, value); }

// Nothing is pushed when the lookup fails; on success both stacks grow together, one entry per
// open call, so nested calls keep separate counts.
bool exParserHost::stdFunction(const char* name, exStdEntry& entry) {
  exparser::State& s = exparser::state();
  stdCallRecord record(runner_);
  if (!record.stdCallLookup(name, stdKindFunction)) return false;
  entry = exStdEntry{record.code, record.minArgs, record.maxArgs};
  // Packs three numbers into one: code 45 with 1 to 2 arguments gives 210045. Unpacking needs a
  // code below 10000 and a minimum below 10.
  s.stdCodes.push(record.maxArgs * 100000 + record.minArgs * 10000 + record.code);
  s.argumentCounts.push(0);
  return true;
}

// The lookup yields a table row, not the code, which is read from that row; code stays untouched
// when the name is not found.
bool exParserHost::physConstant(const char* name, int32_t& code) {
  int32_t row = 0;
  if (!runner_.findStdFunction(name, stdKindConstant, row)) return false;
  code = stdFunctionTable()[row].code;
  return true;
}

int32_t exParserHost::registeredTypeKind(const char* name) {
  int32_t id = 0, kind = 0;
  return runner_.lookupTypeName(name, id, kind) ? kind : 0;
}

bool exParserHost::memberContextSet() { return exparser::state().memberContext; }

// A name that resolves to 0 returns the default result; otherwise kind 16 is reported as an
// etchant and other kinds as objects.
exVariableFound exParserHost::findVariable(const char* name) {
  exVariableFound found;
  int32_t kind = 0;
  if (runner_.resolveMember(0, name, kind) == 0) return found;
  found.what = kind == 16 ? exVariableFound::etchant : exVariableFound::object;
  found.kind = kind;
  found.attached = true;
  return found;
}
