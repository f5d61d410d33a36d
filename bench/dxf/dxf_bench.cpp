// The writers and the DXF reader on a layout of every primitive kind: a few
// hundred symbols holding rectangles, turned boxes, polygons, wires of the
// three end styles, circles, rings and arc wires between them, placed by the
// main symbol plainly, scaled and as arrays. Prints the seconds (wall and
// processor) and MB/s of each write and of the DXF read; asserts nothing.
//
//   bench_dxf [folder] [objects]
//   bench_dxf --read FILE [repeats]   (reads of an existing file, timed; DXF unit 1)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <sys/stat.h>

#include "database/layout.h"
#include "dxf/dxf_reader.h"
#include "dxf/dxf_writer.h"
#include "fileio/cif_writer.h"
#include "platform/messages.h"
#include "../read_timing.h"
#include "../seeded_numbers.h"

namespace lom {
namespace {

constexpr int kSymbols = 200;

void FillSymbol(SymbolDescription& s, int k, int64_t count) {
  bench::SeededNumbers next(777u + static_cast<uint32_t>(k));
  for (int64_t i = 0; i < count; ++i) {
    const auto layer = static_cast<uint8_t>(1 + i % 4);
    const int32_t x = next(200000), y = next(200000);
    int32_t p[12];
    for (int j = 0; j < 12; j += 2) p[j] = x + next(4000), p[j + 1] = y + next(4000);
    switch (i % 8) {
      case 0: s.InsertRectangle(x, y, x + 100 + next(2000), y + 100 + next(2000), layer); break;
      case 1: s.InsertBox(x, y, 200 + next(2000), 100 + next(900), next(360), layer); break;
      case 2: s.InsertPolygon(p, 6, layer); break;
      case 3: s.InsertWire(p, 4, 50 + next(200), static_cast<int>(i / 8 % 3), layer); break;
      case 4: s.InsertCircle(x, y, 50 + next(1000), layer); break;
      case 5: s.InsertRing(x, y, 500 + next(1000), 50 + next(200), layer); break;
      case 6:
        s.InsertArcWire(x, y, x + 1000, y, x, y + 1000, MakeArcWidthWord(40, 0, false), layer);
        break;
      default: s.InsertWire(p, 6, 0, 0, layer); break;
    }
  }
}

void BuildLayout(Layout& layout, int64_t objects) {
  for (int layer = 1; layer <= 4; ++layer)
    layout.SetLayer(std::make_unique<LayerDescription>(layer, "", -1, -1, 0, 0, 0, 1));
  for (int k = 1; k <= kSymbols; ++k) {
    FillSymbol(*layout.NewSymbol(k, "cell" + std::to_string(k)), k, objects / kSymbols);
    const int32_t x = (k % 20) * 250000, y = (k / 20) * 250000;
    if (k % 10 == 0)
      layout.MainSymbol()->InsertReference(k, {1.5, 0, 0, 1.5, double(x), double(y)});
    else
      layout.MainSymbol()->InsertReferenceAt(k, x, y);
  }
  layout.MainSymbol()->InsertArray(1, 0, -500000, 600000, -500000, 0, -300000, 3, 1, 1, 0);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Megabytes(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return static_cast<double>(info.st_size) / 1e6;
}

// Wall time (with the file's sync to disk) and the processor time of this
// process, which a busy machine disturbs less.
template <typename Run>
bool Timed(const char* what, const std::string& path, Run run) {
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  if (!run().ok) {
    std::fprintf(stderr, "%s failed (%s)\n", what, path.c_str());
    return false;
  }
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  const double seconds = Seconds(start), megabytes = Megabytes(path);
  std::printf("%-22s %6.2f s (cpu %6.2f s)  %6.1f MB  %6.1f MB/s\n", what, seconds, cpu,
              megabytes, megabytes / seconds);
  return true;
}

int Main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--read") {
    RecordingMessages quiet;
    ScopedMessages scope(&quiet);
    ReadOptions options;
    options.dxf.unit = "1.0";
    return bench::TimeReads("DXF", argv[2], argc > 3 ? std::atoi(argv[3]) : 5,
                            [&options](Layout& layout, const std::string& path) {
                              return LoadDxfFile(layout, path, options).Run().ok;
                            });
  }
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  const int64_t objects = argc > 2 ? std::atoll(argv[2]) : 1000000;
  const std::string cif = folder + "/bench_kinds.cif", dxf = folder + "/bench_kinds.dxf";
  Layout layout;
  BuildLayout(layout, objects);
  SaveAsOptions plain, standard, flat;
  standard.noExtensions = true;
  flat.flatten = true;
  SaveOptions dxfOptions;
  dxfOptions.dxf.unit = "1.0";
  ReadOptions readOptions;
  readOptions.dxf.unit = "1.0";
  Layout read;
  const bool ok =
      Timed("CIF write", cif, [&] { return SaveCifFile(layout, cif, plain).Run(-1); }) &&
      Timed("CIF write standard", cif, [&] { return SaveCifFile(layout, cif, standard).Run(-1); }) &&
      Timed("CIF write flattened", cif, [&] { return SaveCifFile(layout, cif, flat).Run(-1); }) &&
      Timed("DXF write", dxf, [&] { return SaveDxfFile(layout, dxf, dxfOptions).Run(); }) &&
      Timed("DXF read", dxf, [&] { return LoadDxfFile(read, dxf, readOptions).Run(); });
  std::remove(cif.c_str());
  std::remove(dxf.c_str());
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace lom

int main(int argc, char** argv) { return lom::Main(argc, argv); }
