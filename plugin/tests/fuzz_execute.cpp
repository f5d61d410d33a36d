// Any bytes as the script of one run as the editor starts it: compile, run
// (ended by the run's one-second time-out), netlist to mask and hand-over
// into recording callbacks. Nothing may crash or hang; every polygon that
// arrives has at least three points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_prepare.h"
#include "scriptrun.h"

namespace {

void onError(const char*, int) {}
void onLayer(const char* layer) {
  if (!layer) std::abort();
}
void onPolygon(int n, const double* xy) {
  if (n < 3 || !xy) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepareFuzzFolder("fuzz_execute_work");
  tr2l::LibraryState& state = tr2l::State();
  state.host.error = onError;
  state.host.layer = onLayer;
  state.host.polygon = onPolygon;
  state.timeoutSeconds = 1.0f;
  const std::string text(reinterpret_cast<const char*>(data), size);
  tr2l::executeScript(state, text.c_str());
  return 0;
}
