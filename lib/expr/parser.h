// The Trellis parser: script text to the runner's instructions.
//
// The grammar (parser.y) is an LALR(1) table parser whose rule actions call
// the runner's emission operations directly; there is no syntax tree. One
// compile at a time: the parser state is process-wide.
#pragma once

#include <cstdint>

class exprRunnerBase;

// Makes the parser the compile step of every runner (exprRunnerBase::compile).
void exInstallParser();

// Empties the parser's stacks and counters and opens the runner's base scope.
void exInitParser(exprRunnerBase& runner);
// Compile entries: scan and parse a file or a text into the runner's program;
// answer what the parse answered (0 accepted, 1 gave up, 2 stack overflow).
int32_t exCompileFile(exprRunnerBase& runner, const char* path);
int32_t exCompileText(exprRunnerBase& runner, const char* text);
