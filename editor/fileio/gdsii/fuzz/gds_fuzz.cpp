// Fuzz target: any byte string read as a GDS-II stream ends with or without
// an error, never with a crash, and what was read can be written again.
#include <cstdint>
#include <string>

#include "database/layout.h"
#include "gdsii/gds_reader.h"
#include "gdsii/gds_writer.h"
#include "platform/messages.h"
#include "platform/testing/tempfolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lom::SilentMessages messages;
  static lom::ScopedMessages scope(&messages);
  // The written file goes to a folder of the fuzzer's own, removed at exit.
  static const lom::testing::TempFolder folder("fuzz-gds");
  static const std::string out = folder.file("out.gds");
  lom::Layout layout;
  if (lom::LoadGdsFile(layout, "fuzz.gds").RunOnData(data, size).ok && size < 4096)
    lom::SaveGdsFile(layout, out).Run();
  return 0;
}
