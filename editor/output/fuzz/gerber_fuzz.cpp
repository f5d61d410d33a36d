// Fuzz target: the Gerber reader on any bytes, with smaller bounds so that
// each input finishes quickly.
#include "layer_readers_fuzz.h"
#include "output/gerber_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lom::GerberReadLimits limits;
  limits.maxRepeat = 1000;
  limits.maxRepeatSymbols = 100;
  return lomfuzz::ReadBytes(data, size, [&](lom::Layout& l, std::streambuf& in) {
    return lom::ReadGerber(l, in, lom::GerberSettings{}, limits);
  });
}
