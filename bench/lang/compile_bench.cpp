// Compile speed: a generated script of declarations, expressions, loops,
// conditionals and function definitions and calls (5000 lines by default)
// compiled into a runner. Prints lines, instructions and lines per second.
//
//   bench_compile [lines]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/parser.h"

namespace {

std::string script(int lines) {
  std::string text = "var total = 0;\n";
  for (int k = 1; k < lines; ++k) {
    std::string n = std::to_string(k);
    switch (k % 5) {
      case 0: text += "double w" + n + " = 12.5e-3 * cos(0.25) + total / 3;\n"; break;
      case 1: text += "if (total >= 3 && total != 7) { total = total + 2 ^ 2; } else total -= 1;\n"; break;
      case 2: text += "for (int i" + n + " = 0; i" + n + " < 4; i" + n + "++) total += i" + n + ";\n"; break;
      case 3: text += "function f" + n + "(a, b = 2) { return a * b + sqrt(a); }\n"; break;
      default: text += "total = f" + std::to_string(k - 1) + "(total, 3) > 2 ? 1 : 0;\n"; break;
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  int lines = argc > 1 ? std::atoi(argv[1]) : 5000;
  if (lines < 1) lines = 5000;
  std::string text = script(lines);
  exInstallParser();
  txtOutputNoppes nothing;
  exprRunnerBase runner(0, ccRefOutput(&nothing), nullptr, 4096);
  auto start = std::chrono::steady_clock::now();
  bool ok = runner.compile(text.c_str(), false);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("lines %d, instructions %u, %s, %.3f s, %.0f lines/s\n", lines, runner.instructionCount(),
              ok ? "compiled" : "COMPILE ERRORS", seconds, lines / seconds);
  return ok ? 0 : 1;
}
