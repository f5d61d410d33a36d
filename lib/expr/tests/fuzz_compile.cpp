// Any bytes as a script: the compile (scanner, parser and the runner's code
// generation) must end every input without a crash, a hang or runaway memory.
// Messages go to an output that writes nothing; includes are looked up in an
// empty folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "fuzz_prepare.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepareFuzzFolder("fuzz_compile_empty");
  static txtOutputNoppes nothing;
  exprRunnerBase runner(0, ccRefOutput(&nothing), nullptr, 64);
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    runner.compile(text.c_str(), false);
  } catch (...) {
    // Internal failures are raised on to the caller after their report.
  }
  return 0;
}
