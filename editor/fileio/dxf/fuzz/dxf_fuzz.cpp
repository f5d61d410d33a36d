// Fuzz target: any text read as a DXF drawing ends with or without an error,
// never with a crash or a hang.
#include <cstdint>
#include <string>

#include "database/layout.h"
#include "dxf/dxf_options.h"
#include "dxf/dxf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One micrometre per drawing unit, 2 degrees per curve step: the curves of
  // a small input stay small.
  lom::ReadOptions options;
  options.dxf = {"1", "0.1", "2"};
  lom::Layout layout;
  lom::LoadDxfFile(layout, "fuzz.dxf", options)
      .RunOnText(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
