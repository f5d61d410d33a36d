// Fuzzes the reading of curve files (*.crv) and the sampling of what they
// hold: any input reads and samples, or fails through the error routine; it
// never crashes, hangs or leaks.
#include <cstddef>
#include <cstdint>

#include "curve_file_check.h"
#include "num/curvefit.h"
#include "div/tests/objecttext_fuzz.h"

namespace {

QuietSink sink;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stdError_InstallSink(&sink);
  registerCurveClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readAndSampleCurveText(reinterpret_cast<const char*>(data), size);
  return 0;
}
