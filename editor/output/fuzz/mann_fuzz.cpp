// Fuzz target: the MANN reader on any bytes; the first byte picks the kind
// and unit as the header would, the rest is the file.
#include "layer_readers_fuzz.h"
#include "output/layer_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  lom::MannOptions o;
  lom::ApplyMannPreset(o, data[0] & 1, data[0] & 2);
  o.mirror = data[0] & 4;
  o.implicitDecimalPoint = data[0] & 8;
  return lomfuzz::ReadBytes(data + 1, size - 1, [&](lom::Layout& l, std::streambuf& in) {
    return lom::ReadMann(l, in, o);
  });
}
