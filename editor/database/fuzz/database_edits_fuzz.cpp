// Fuzz target: any sequence of edits leaves the symbol buffers sound.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/random_edits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = lom::test::RunRandomEdits(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "%s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
