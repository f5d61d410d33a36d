// Any bytes as script text: the scanner must end every input without a
// crash, a hang or a write past a buffer. Includes are looked up in a folder
// that holds nothing; specifiers give no text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/testing/tempfolder.h"
#include "scanner_dump.h"

namespace {

class QuietHost : public ScanTestHost {
 public:
  void echoSkipped(char) override {}
  void advancePosition(const char* text, uint32_t length, bool) override {
    ScanTestHost::advancePosition(text, length, false);
  }
};

// An empty folder of the fuzzer's own, removed at exit.
const std::string& emptyFolder() {
  static const lom::testing::TempFolder folder("fuzz-scanner");
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietHost host;
  host.includeFolder = emptyFolder();
  host.stdFunctions["cos"] = {401, 1, 1};
  exScanner scanner(host);
  scanner.reset();
  std::string text(reinterpret_cast<const char*>(data), size);
  scanner.startText(text.c_str());
  dumpTokens(scanner, static_cast<uint32_t>(size) + 2);
  // Every token consumes at least one character, the end included.
  if (scanner.next() != exTokenEnd && size > 0) {
    // The dump stopped on its bound: the scanner went past the input.
    __builtin_trap();
  }
  return 0;
}
