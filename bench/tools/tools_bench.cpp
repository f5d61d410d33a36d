/*
 * Times two file tools on generated input: listing a GDS stream file as text, and converting a
 * black and white picture to a CIF file. Each benchmark prepares its input before its timed loop,
 * works through the temporary folder and records messages instead of showing them. The GDS input
 * stays on disk for later runs, while the picture lives in memory for the life of the process.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "gdsbuild.h"
#include "pixmill/cifwriter.h"
#include "platform/messages.h"
#include "streamscope/gdslister.h"

namespace {

namespace fs = std::filesystem;

// A library of boundaries, paths and references of about mb megabytes.
std::string GdsFile(int mb) {
  fs::path path = fs::temp_directory_path() / ("tools_bench_" + std::to_string(mb) + "MB.gds");
  const size_t target = static_cast<size_t>(mb) << 20;
  // A file from an earlier run is reused if it is large enough, so a change to the records below
  // takes effect only after the old file is deleted.
  if (fs::exists(path) && fs::file_size(path) >= target) return path.string();
  streamscope::test::GdsBuilder b;
  b.Start().BeginStructure("CELL").Boundary(1, 0, 0, 0, 10, 10).Rec(0x07, 0).BeginStructure("TOP");
  // The size is tested before each round, so the last round carries the file to or past the target
  // and the next run accepts it. For 10 the target is 10485760 bytes.
  for (int32_t i = 0; b.bytes.size() < target; ++i) {
    b.Boundary(1 + i % 300, i % 4, i, -i, 1000, 500);
    b.Rec(0x09, 0).Int16(0x0D, {2}).Int16(0x0E, {0}).Int16(0x21, {2}).Int32(0x0F, {200});
    b.XY({{0, 0}, {i, 0}, {i, i}}).Rec(0x11, 0);
    b.Rec(0x0A, 0).Name(0x12, "CELL").Int16(0x1A, {0x8000}).XY({{i, i}}).Rec(0x11, 0);
  }
  b.End();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before its path is returned.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.bytes.data()), static_cast<std::streamsize>(b.bytes.size()));
  return path.string();
}

void BM_ListGds(benchmark::State& state) {
  const std::string path = GdsFile(static_cast<int>(state.range(0)));
  const auto size = static_cast<int64_t>(fs::file_size(path));
  lom::RecordingMessages quiet;
  lom::ScopedMessages scope(&quiet);
  streamscope::TextBuffer text;
  for (auto _ : state) {
    streamscope::ListResult r = streamscope::DumpGdsFile(path, text);
    if (!r.ok) state.SkipWithError(r.error.c_str());
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["listing_MB"] = static_cast<double>(text.Used()) / (1 << 20);
  state.counters["lines"] = static_cast<double>(text.LineCount());
}
BENCHMARK(BM_ListGds)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

// Round blobs of every size on white, and a solid block: photographs and logos alike.
pixmill::OwnedPicture Picture2000() {
  // The fixed seed and plain remainders, rather than a library distribution, give the same picture
  // with every standard library.
  pixmill::OwnedPicture p(2000, 2000);
  std::mt19937 rng(1);
  for (int blob = 0; blob < 3000; ++blob) {
    int cx = rng() % 2000, cy = rng() % 2000, r = 2 + rng() % 40;
    // The bounds are cut to the picture because a centre may lie near an edge: with cy = 1990 and
    // r = 30, y runs from 1960 to 1999.
    for (int y = std::max(0, cy - r); y < std::min(2000, cy + r); ++y)
      for (int x = std::max(0, cx - r); x < std::min(2000, cx + r); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) p.view.Paint(x, y, true);
  }
  for (int y = 1200; y < 1800; ++y)
    for (int x = 200; x < 800; ++x) p.view.Paint(x, y, true);
  return p;
}

void BM_Pixmill2000(benchmark::State& state) {
  // Built on the first call only, so the box and polygon runs convert the same picture.
  static pixmill::OwnedPicture picture = Picture2000();
  pixmill::ConvertSettings s;
  s.polygons = state.range(0) != 0;
  const std::string path = (fs::temp_directory_path() / "tools_bench.cif").string();
  lom::RecordingMessages quiet;
  lom::ScopedMessages scope(&quiet);
  for (auto _ : state) {
    if (pixmill::WriteCif(path, picture.view, s) != pixmill::CifResult::Written) {
      state.SkipWithError("the CIF file was not written");
    }
  }
  state.SetLabel(s.polygons ? "polygons" : "boxes");
  state.counters["cif_MB"] = static_cast<double>(fs::file_size(path)) / (1 << 20);
}
BENCHMARK(BM_Pixmill2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
