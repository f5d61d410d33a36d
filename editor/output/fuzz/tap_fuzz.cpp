// Fuzz target: the TAP reader on any bytes; the first byte picks the
// coordinate format.
#include "layer_readers_fuzz.h"
#include "output/layer_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const lom::TapSettings s{data[0] & 7, (data[0] >> 3) & 7, (data[0] & 64) != 0};
  return lomfuzz::ReadBytes(data + 1, size - 1, [&](lom::Layout& l, std::streambuf& in) {
    return lom::ReadTap(l, in, s);
  });
}
