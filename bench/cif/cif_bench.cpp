// CIF read and write speed on a generated file of about 50 MB: a few hundred
// symbols holding a million boxes and polygons between them, placed by the
// main symbol. Prints the size and the MB/s of the write and of the read.
//
//   bench_cif [folder] [objects]
//   bench_cif --read FILE [repeats]   (reads of an existing file, timed)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

#include "database/layout.h"
#include "fileio/cif_reader.h"
#include "fileio/cif_writer.h"
#include "platform/messages.h"
#include "../read_timing.h"
#include "../seeded_numbers.h"

namespace lom {
namespace {

constexpr int kSymbols = 300;

// Symbol k holds objects / kSymbols records: rectangles and polygons of
// three to six points, on four layers, spread over a square of 0.2 mm.
void FillSymbol(SymbolDescription& s, int k, int64_t count) {
  bench::SeededNumbers next(12345u + static_cast<uint32_t>(k));
  int32_t points[16];
  for (int64_t i = 0; i < count; ++i) {
    const auto layer = static_cast<uint8_t>(1 + i % 4);
    const int32_t x = next(200000), y = next(200000);
    if (i % 2 == 0) {
      s.InsertRectangle(x, y, x + 100 + 2 * next(2500), y + 100 + 2 * next(2500), layer);
      continue;
    }
    const int n = 3 + next(4);
    for (int p = 0; p < n; ++p) {
      points[2 * p] = x + next(5000);
      points[2 * p + 1] = y + next(5000);
    }
    s.InsertPolygon(points, n, layer);
  }
}

void BuildLayout(Layout& layout, int64_t objects) {
  for (int layer = 1; layer <= 4; ++layer)
    layout.SetLayer(std::make_unique<LayerDescription>(layer, "", -1, -1, 0, 0, 0, 1));
  for (int k = 1; k <= kSymbols; ++k) {
    FillSymbol(*layout.NewSymbol(k, "cell" + std::to_string(k)), k, objects / kSymbols);
    layout.MainSymbol()->InsertReferenceAt(k, (k % 20) * 250000, (k / 20) * 250000);
  }
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--read") {
    RecordingMessages quiet;
    ScopedMessages scope(&quiet);
    return bench::TimeReads("CIF", argv[2], argc > 3 ? std::atoi(argv[3]) : 5,
                            [](Layout& layout, const std::string& path) {
                              return LoadCifFile(layout, path).Run().ok;
                            });
  }
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  const int64_t objects = argc > 2 ? std::atoll(argv[2]) : 1000000;
  const std::string path = folder + "/bench_cif.cif";
  RecordingMessages messages;  // nothing to show in a benchmark
  ScopedMessages scoped(&messages);

  Layout layout;
  BuildLayout(layout, objects);
  auto start = std::chrono::steady_clock::now();
  if (!SaveCifFile(layout, path, {}).Run(SaveCifFile::kAllLayers).ok) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  const double writeSeconds = Seconds(start);
  struct stat info {};
  stat(path.c_str(), &info);
  const double megabytes = static_cast<double>(info.st_size) / 1e6;

  Layout read;
  start = std::chrono::steady_clock::now();
  if (!LoadCifFile(read, path).Run().ok) return 1;
  const double readSeconds = Seconds(start);
  int64_t records = 0;
  for (const auto& s : read.Symbols()) records += s->ObjectCount();

  std::printf("file      %.1f MB, %d symbols, %lld records read back\n", megabytes, kSymbols + 1,
              static_cast<long long>(records));
  std::printf("CIF write %.2f s  %.1f MB/s\n", writeSeconds, megabytes / writeSeconds);
  std::printf("CIF read  %.2f s  %.1f MB/s\n", readSeconds, megabytes / readSeconds);
  std::remove(path.c_str());
  return messages.boxes.empty() ? 0 : 1;
}

}  // namespace
}  // namespace lom

int main(int argc, char** argv) { return lom::Main(argc, argv); }
