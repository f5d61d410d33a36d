// Any bytes as script text scanned through the script sources: include
// names and specifiers resolve as in a compile, with the user folder and the
// include directories empty temporary folders and no database reached. Every
// input must end without a crash, a hang or a write past a buffer.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "exprsrc_host.h"
#include "platform/testing/tempfolder.h"

namespace {

class OfflineSources : public exprSrc {
 public:
  OfflineSources() : exprSrc(ccRefOutput()) {}
  bool acceptDatabase(const sqlDatabaseAddress&) override { return false; }
};

// Made once: BRANTEL_USERDIR names an empty folder whose settings file
// points "appl.include" at another empty folder, both in a folder of the
// fuzzer's own that goes at exit.
OfflineSources& sources() {
  static const lom::testing::TempFolder folder("fuzz-sources");
  static std::unique_ptr<OfflineSources> src = [] {
    const std::filesystem::path base = folder.path;
    std::filesystem::create_directories(base / "user");
    std::filesystem::create_directories(base / "include");
    setenv("BRANTEL_USERDIR", (base / "user").c_str(), 1);
    std::ofstream((base / "user" / "bt.ini").string(), std::ios::binary)
        << "appl.include=" << (base / "include").string() << "\n";
    return std::make_unique<OfflineSources>();
  }();
  return *src;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OfflineSources& src = sources();
  SourceScanHost host(src);
  std::string text(reinterpret_cast<const char*>(data), size);
  scanPlaces(src, host, text.c_str());
  // The whole input as one specifier, too.
  std::string specified;
  src.resolveSpecifier(text.c_str(), specified);
  return 0;
}
