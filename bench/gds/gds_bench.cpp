// Timed run of the GDS-II writer and reader on a generated layout: prints MB/s
// for writing and for reading, and the time klayout's strm2gds takes to read
// and write the same file. "bench_gds --read FILE [repeats]" times reads of an
// existing file instead.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/layout.h"
#include "gdsii/gds_reader.h"
#include "gdsii/gds_writer.h"
#include "platform/messages.h"
#include "../read_timing.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// 300 structures of octagons, each structure placing a small leaf as an
// array, and the main symbol placing every structure.
void Generate(lom::Layout& layout, int elements) {
  constexpr int kStructures = 300;
  // The octagons below go on layers i % 8, so exactly layers 0 to 7 are described here.
  for (int layer = 0; layer < 8; ++layer)
    layout.SetLayer(std::make_unique<lom::LayerDescription>(layer, "", -1, 0, 0, 0, 0, 1));
  lom::SymbolDescription* leaf = layout.NewSymbol(1, "leaf");
  leaf->InsertRectangle(0, 0, 500, 500, 1);
  // Integer division drops the remainder: 1,000,000 elements give 3333 octagons per structure,
  // 999,900 in all, and fewer than 300 elements give none.
  const int perStructure = elements / kStructures;
  for (int s = 0; s < kStructures; ++s) {
    // Number 1 is taken by the leaf, so the structures are numbered 2 to 301.
    lom::SymbolDescription* cell = layout.NewSymbol(s + 2, "cell " + std::to_string(s));
    for (int i = 0; i < perStructure; ++i) {
      // Octagons fill rows of 100 at a pitch of 2000. Each is 1000 wide, so neighbours stay 1000
      // apart; i = 3332 lands in column 32, row 33, at (64000, 66000).
      const int32_t x = (i % 100) * 2000, y = (i / 100) * 2000;
      const int32_t octagon[] = {x + 300,  y,       x + 700, y,        x + 1000, y + 300,
                                 x + 1000, y + 700, x + 700, y + 1000, x + 300,  y + 1000,
                                 x,        y + 700, x,       y + 300};
      cell->InsertPolygon(octagon, 8, static_cast<uint8_t>(i % 8));
    }
    // The second and third points lie a full 10 columns and 2 rows from the origin, so the pitch
    // is 10000 / 10 = 1000 across and 4000 / 2 = 2000 up. The leaves sit at y = -5000 and -3000,
    // below the octagons, which start at y = 0.
    cell->InsertArray(1, 0, -5000, 10000, -5000, 0, -1000, 10, 2, 1.0, 0.0);
    // Twenty structures to a row: s = 299 goes to column 19, row 14. A full row of octagons is
    // 199000 wide, which fits the 250000 step.
    layout.MainSymbol()->InsertReferenceAt(cell->Number(), (s % 20) * 250000, (s / 20) * 250000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--read") {
    lom::RecordingMessages quiet;
    lom::ScopedMessages scope(&quiet);
    return lom::bench::TimeReads("GDS-II", argv[2], argc > 3 ? std::atoi(argv[3]) : 5,
                                 [](lom::Layout& layout, const std::string& path) {
                                   return lom::LoadGdsFile(layout, path).Run().ok;
                                 });
  }
  // The process id in the default folder name keeps runs at the same time from sharing files.
  const std::string folder = argc > 1 ? argv[1] : "/tmp/lom_bench_gds_" + std::to_string(getpid());
  const int elements = argc > 2 ? std::atoi(argv[2]) : 1000000;
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/bench.gds", again = folder + "/klayout.gds";
  lom::RecordingMessages quiet;
  lom::ScopedMessages scope(&quiet);

  lom::Layout layout;
  Generate(layout, elements);
  auto start = Clock::now();
  if (!lom::SaveGdsFile(layout, path).Run().ok) return std::fprintf(stderr, "write failed\n"), 1;
  const double writeSeconds = Seconds(start);
  // Millions of bytes, taken from the written file; the write, read and klayout rates all divide
  // this one size.
  const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;

  // The read fills a fresh layout, so nothing generated above mixes with what comes from the file.
  lom::Layout back;
  start = Clock::now();
  if (!lom::LoadGdsFile(back, path).Run().ok) return std::fprintf(stderr, "read failed\n"), 1;
  const double readSeconds = Seconds(start);

  std::printf("file: %s, %.1f MB, %d structures, %d elements\n", path.c_str(), mb,
              static_cast<int>(layout.Symbols().size()), elements);
  std::printf("lomira write: %7.3f s  %8.1f MB/s\n", writeSeconds, mb / writeSeconds);
  std::printf("lomira read:  %7.3f s  %8.1f MB/s\n", readSeconds, mb / readSeconds);
  std::printf("lomira read + write: %7.3f s\n", readSeconds + writeSeconds);
  const char* strm2gds = "/usr/lib/klayout/strm2gds";
  if (std::filesystem::exists(strm2gds)) {
    // This time includes starting the shell and the converter, and covers both a read and a write,
    // so it compares with the summed line above.
    start = Clock::now();
    const std::string command =
        "LD_LIBRARY_PATH=/usr/lib/klayout " + std::string(strm2gds) + " " + path + " " + again;
    // A nonzero exit status leaves out the klayout line without failing the benchmark.
    if (std::system(command.c_str()) == 0)
      std::printf("klayout strm2gds (read + write): %7.3f s  %8.1f MB/s\n", Seconds(start),
                  mb / Seconds(start));
  }
  std::filesystem::remove_all(folder);
  return 0;
}
