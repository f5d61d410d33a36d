// libFuzzer entry: any byte string lists without a crash or a read past the data.
#include <cstddef>
#include <cstdint>

#include "platform/messages.h"
#include "streamscope/gdslister.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lom::RecordingMessages rec;
  lom::ScopedMessages scope(&rec);
  rec.Clear();
  streamscope::TextBuffer text;
  streamscope::DumpGdsBytes(data, size, "fuzz.gds", text);
  return 0;
}
