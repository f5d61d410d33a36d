// Fuzz target: the EMK reader on any bytes.
#include "layer_readers_fuzz.h"
#include "output/layer_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return lomfuzz::ReadBytes(data, size, [](lom::Layout& l, std::streambuf& in) {
    return lom::ReadEmk(l, in, lom::EmkOptions{});
  });
}
