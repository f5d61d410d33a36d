// Fuzz target: any byte string read as a GDS-II stream ends with or without
// an error, never with a crash, and what was read can be written again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "database/layout.h"
#include "gdsii/gds_reader.h"
#include "gdsii/gds_writer.h"
#include "platform/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lom::SilentMessages messages;
  static lom::ScopedMessages scope(&messages);
  static const std::string out = "/tmp/fuzz_gds_" + std::to_string(getpid()) + ".gds";
  lom::Layout layout;
  if (lom::LoadGdsFile(layout, "fuzz.gds").RunOnData(data, size).ok && size < 4096)
    lom::SaveGdsFile(layout, out).Run();
  return 0;
}
