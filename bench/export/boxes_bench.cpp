// The EMK export of a GDS-II layer of boxes beside the read of that file:
// for each size (MB, "10,100" unless given), a file of that size holding
// one layer of axis-parallel boxes (10 to 10.6 by 5 um, 20 um apart, 68
// bytes each) is written, read back (the best of two reads) and exported
// with the default EMK options (the best of two exports).
//
//   bench_export_boxes [folder] [sizes]
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "database/layout.h"
#include "database/symbol.h"
#include "gdsii/gds_reader.h"
#include "gdsii/gds_writer.h"
#include "output/emk_writer.h"
#include "platform/large_pages.h"
#include "platform/messages.h"

namespace lom {
namespace {

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunBoxes(const std::string& folder, double megabytes) {
  const auto n = static_cast<int64_t>(megabytes * 1e6 / 68);
  const std::string gds = folder + "/bench_boxes.gds", emk = folder + "/bench_boxes.emk";
  bool saved = false;
  {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    for (int64_t k = 0; k < n; ++k) {
      const auto x = static_cast<int32_t>((k % 2000) * 20000), y = static_cast<int32_t>((k / 2000) * 20000);
      s.InsertRectangle(x, y, x + 10000 + int32_t(k % 7) * 100, y + 5000, 1);
    }
    s.InvalidateBounds();
    s.UpdateBounds();
    saved = SaveGdsFile(layout, gds).Run().ok;
  }
  struct stat info {};
  stat(gds.c_str(), &info);
  double read = 1e9, write = 1e9;
  auto back = std::make_unique<Layout>();
  for (int k = 0; k < 2; ++k) {
    back = std::make_unique<Layout>();
    read = std::min(read, Seconds([&] { LoadGdsFile(*back, gds).Run(); }));
  }
  bool written = false;
  for (int k = 0; k < 2; ++k)
    write = std::min(write, Seconds([&] { written = ExportEmkFile(*back, emk, 1, EmkOptions{}).ok; }));
  struct stat out {};
  stat(emk.c_str(), &out);
  std::printf("%lld boxes, %.1f MB of GDS-II%s: read %.3f s, EMK %.3f s (%.1f MB%s), %.2fx the read\n",
              static_cast<long long>(n), double(info.st_size) / 1e6, saved ? "" : " (NOT SAVED)", read, write,
              double(out.st_size) / 1e6, written ? "" : ", NOT WRITTEN", write / read);
  std::remove(gds.c_str());
  std::remove(emk.c_str());
}

int Main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  const std::string sizes = argc > 2 ? argv[2] : "10,100";
  RecordingMessages messages;
  ScopedMessages scoped(&messages);
  for (size_t at = 0; at < sizes.size();) {
    const size_t comma = std::min(sizes.find(',', at), sizes.size());
    const double mb = std::atof(sizes.substr(at, comma - at).c_str());
    if (mb > 0) RunBoxes(folder, mb);
    at = comma + 1;
  }
  return 0;
}

}  // namespace
}  // namespace lom

int main(int argc, char** argv) {
  lom::StartWithLargePages(argv);
  return lom::Main(argc, argv);
}
