// Speed and peak memory of the layer writers on a layer of a million
// objects: flat (rectangles for PostScript, EPS and the bitmap, circles for
// the drill file) and as a 1000 x 1000 array of a symbol holding one object.
// Prints the file size, MB/s and the peak resident memory of each write
// above what the layout itself holds. Then the bitmap of ten stars of
// 8,000 points, whose rows each cross thousands of edges.
//
// Then the fractured exports (EMK, MANN, Gerber in polygon modes 1 and 2) of
// a layer of `shapes` objects (rectangles, turned boxes, slanted polygons
// and triangles, wires), each beside the time of reading that layer back
// from a GDS-II file (the best of three runs each).
//
// Then EMK, MANN and Gerber (default options, and millimetres with 6 decimals) of a layer of
// `general` general shapes beside the read of that layer: polygons of 5 to
// 12 points, wires of 3 to 5 points with slanted segments, and references
// to a symbol of ten such shapes turned by any angle (each reference counts
// its ten flattened objects).
//
//   QT_QPA_PLATFORM=offscreen bench_export [folder] [objects] [shapes] [keep] [general]
//
// With "keep" the fractured exports stay in the folder (bench.emk, bench.man,
// bench1.gbr, bench2.gbr, bench1s.gbr), so two builds can be compared byte
// for byte, and so does the general shapes' GDS-II file (bench_general.gds)
// for a peer to read (compare_general.sh). Gerber mode 1 runs twice: with the built-in aperture table, whose
// apertures are all larger than these shapes (nothing but the header is
// written), and with a table of small apertures that strokes every piece.
#include <QGuiApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "database/layout.h"
#include "database/symbol.h"
#include "gdsii/gds_reader.h"
#include "gdsii/gds_writer.h"
#include "output/bmp_writer.h"
#include "output/emk_writer.h"
#include "output/gerber_writer.h"
#include "output/mann_writer.h"
#include "output/ps_writer.h"
#include "output/tap_writer.h"
#include "platform/large_pages.h"
#include "platform/messages.h"
#include "../seeded_numbers.h"

namespace lom {
namespace {

constexpr int32_t kPitch = 10000;  // 10 um between objects

// Resident memory in MB: the current value, or the peak since the last reset.
double MemoryMb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::string(key).size()) / 1024;
  return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// n objects on a square grid, or one object placed by a side x side array.
void Build(Layout& layout, int64_t n, bool circles, bool array) {
  const auto side = static_cast<int32_t>(std::lround(std::sqrt(double(n))));
  auto put = [circles](SymbolDescription& s, int32_t x, int32_t y) {
    if (circles)
      s.InsertCircle(x + 2500, y + 2500, 2000, 1);
    else
      s.InsertRectangle(x, y, x + 5000, y + 5000, 1);
  };
  if (array) {
    put(*layout.NewSymbol(1, "one"), 0, 0);
    layout.MainSymbol()->InsertArray(1, 0, 0, side * kPitch, 0, 0, side * kPitch, side, side, 1.0, 0.0);
  } else {
    for (int32_t i = 0; i < side; ++i)
      for (int32_t j = 0; j < side; ++j) put(*layout.MainSymbol(), i * kPitch, j * kPitch);
  }
  layout.MainSymbol()->InvalidateBounds();
  layout.MainSymbol()->UpdateBounds();
}

void Measure(const char* name, const std::string& path, const std::function<FileResult()>& write) {
  const double base = MemoryMb("VmRSS:");
  ResetPeak();
  const auto start = std::chrono::steady_clock::now();
  const FileResult r = write();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double peak = MemoryMb("VmHWM:");
  struct stat info {};
  stat(path.c_str(), &info);
  const double mb = double(info.st_size) / 1e6;
  std::printf("  %-5s %s %7.1f MB  %6.2f s  %7.1f MB/s  peak +%.0f MB\n", name, r.ok ? "ok " : "ERR", mb,
              seconds, mb / seconds, peak - base);
  std::remove(path.c_str());
}

void Run(const std::string& folder, int64_t objects, bool array) {
  std::printf("%s, %lld objects\n", array ? "1000 x 1000 array" : "flat",
              static_cast<long long>(objects));
  Layout rects, circles;
  Build(rects, objects, false, array);
  Build(circles, objects, true, array);
  std::printf("  layouts built: resident %.0f MB\n", MemoryMb("VmRSS:"));
  PsOptions eps;
  eps.encapsulated = true;
  Measure("EPS", folder + "/bench.eps", [&] { return ExportPsFile(rects, folder + "/bench.eps", 1, eps); });
  Measure("PS", folder + "/bench.ps", [&] { return ExportPsFile(rects, folder + "/bench.ps", 1, PsOptions()); });
  TapOptions tap;
  Measure("TAP", folder + "/bench.tap", [&] { return ExportTapFile(circles, folder + "/bench.tap", 1, tap); });
  BmpOptions bmp = SuggestBmpOptions(rects);  // 1 um a pixel: 10000 x 10000
  Measure("BMP", folder + "/bench.bmp", [&] { return ExportBmpFile(rects, folder + "/bench.bmp", 1, bmp); });
}

// Ten stars of 8,000 points (spikes from 250 to 500 um) 1.2 mm apart: each
// row of the bitmap crosses thousands of their edges.
void RunStars(const std::string& folder) {
  Layout stars;
  std::vector<int32_t> p;
  for (int k = 0; k < 10; ++k) {
    p.clear();
    for (int i = 0; i < 8000; ++i) {
      const double a = 2 * 3.141592653589793 * i / 8000, r = i % 2 ? 250000 : 500000;
      p.push_back(static_cast<int32_t>(std::lround((k % 5) * 1200000 + r * std::cos(a))));
      p.push_back(static_cast<int32_t>(std::lround((k / 5) * 1200000 + r * std::sin(a))));
    }
    stars.MainSymbol()->InsertPolygon(p.data(), 8000, 1);
  }
  stars.MainSymbol()->UpdateBounds();
  std::printf("ten stars of 8000 points\n");
  const BmpOptions bmp = SuggestBmpOptions(stars);  // 1 um a pixel: 5500 x 2200
  Measure("BMP", folder + "/stars.bmp", [&] { return ExportBmpFile(stars, folder + "/stars.bmp", 1, bmp); });
}

// A layer of mixed shapes every 20 um: axis-parallel rectangles, boxes
// turned by 30 degrees, five-point polygons with two slanted edges, small
// triangles of a few micrometres and wires with a bend.
void BuildShapes(Layout& layout, int64_t n) {
  SymbolDescription& s = *layout.MainSymbol();
  for (int64_t k = 0; k < n; ++k) {
    const auto x = static_cast<int32_t>((k % 1000) * 20000), y = static_cast<int32_t>((k / 1000) * 20000);
    switch (k % 5) {
      case 0: s.InsertRectangle(x, y, x + 10000 + int32_t(k % 7) * 100, y + 5000, 1); break;
      case 1: s.InsertBox(x + 6000, y + 6000, 9000, 3000, 30, 1); break;
      case 2: {
        const int32_t p[] = {x, y, x + 12000, y, x + 12000, y + 6000, x + 6000, y + 12000, x, y + 4000};
        s.InsertPolygon(p, 5, 1);
        break;
      }
      case 3: {
        const int32_t p[] = {x, y, x + 4000, y, x + 1000, y + 3000};
        s.InsertPolygon(p, 3, 1);
        break;
      }
      default: {
        const int32_t p[] = {x, y, x + 10000, y, x + 15000, y + 8000};
        s.InsertWire(p, 3, 2000, 0, 1);
      }
    }
  }
  layout.MainSymbol()->InvalidateBounds();
  layout.MainSymbol()->UpdateBounds();
}

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunFractured(const std::string& folder, int64_t shapes, bool keep) {
  std::printf("fractured exports, %lld shapes on one layer\n", static_cast<long long>(shapes));
  Layout layout;
  BuildShapes(layout, shapes);
  const std::string gds = folder + "/bench_shapes.gds";
  const FileResult saved = SaveGdsFile(layout, gds).Run();
  double read = 1e9;
  int64_t objectsRead = 0;
  for (int k = 0; k < 3; ++k)
    read = std::min(read, Seconds([&] {
                      Layout back;
                      LoadGdsFile(back, gds).Run();
                      objectsRead = back.MainSymbol() ? back.MainSymbol()->ObjectCount() : 0;
                    }));
  std::remove(gds.c_str());
  std::printf("  read of the layer (GDS-II)  %6.3f s  (%s, %lld objects read)\n", read, saved.ok ? "saved" : "NOT SAVED",
              static_cast<long long>(objectsRead));
  auto row = [&](const char* name, const std::string& path, const std::function<FileResult()>& write) {
    double t = 1e9;
    for (int k = 0; k < 3; ++k) t = std::min(t, Seconds([&] { write(); }));
    struct stat info {};
    stat(path.c_str(), &info);
    std::printf("  %-26s %6.3f s  %5.1fx the read  %7.1f MB\n", name, t, t / read, double(info.st_size) / 1e6);
    if (!keep) std::remove(path.c_str());
  };
  row("EMK", folder + "/bench.emk", [&] { return ExportEmkFile(layout, folder + "/bench.emk", 1, EmkOptions{}); });
  MannOptions mann;
  ApplyMannPreset(mann, false, true);
  row("MANN", folder + "/bench.man", [&] { return ExportManFile(layout, folder + "/bench.man", 1, mann); });
  for (int mode : {1, 2}) {
    GerberOptions o;
    o.Polygons = static_cast<GerberRegions>(mode);
    o.Inch = false, o.Decimals = 5;
    const std::string path = folder + (mode == 1 ? "/bench1.gbr" : "/bench2.gbr");
    row(mode == 1 ? "Gerber mode 1 (mm 3.5)" : "Gerber mode 2 (mm 3.5)", path,
        [&] { return ExportGbrFile(layout, path, 1, o); });
  }
  // The built-in table's smallest aperture (10.16 um) is larger than these
  // shapes, so mode 1 above leaves every piece out and writes only the
  // header. With apertures of 0.25 to 2 um every piece is stroked.
  GerberOptions small;
  small.Polygons = GerberRegions::Never;
  small.Inch = false, small.Decimals = 5;
  const int32_t sizes[4] = {250, 500, 1000, 2000};
  for (int i = 0; i < 4; ++i) {
    small.apertures[i] = {sizes[i], 0, true};
    small.apertures[i + 4] = {sizes[i], 0, false};
  }
  const std::string smallPath = folder + "/bench1s.gbr";
  row("Gerber mode 1, 0.25-2 um", smallPath, [&] { return ExportGbrFile(layout, smallPath, 1, small); });
}

// A polygon of 5 to 12 points round (x, y) at rising angles with radii of
// 40 to 100 % of r, or (one in four) a wire of 3 to 5 points with slanted
// segments.
void GeneralShape(SymbolDescription& s, bench::SeededNumbers& next, int32_t x, int32_t y, int32_t r) {
  std::vector<int32_t> p;
  if (next(4) == 0) {
    const int n = 3 + next(3);
    for (int k = 0; k < n; ++k) p.push_back(x + k * r / 2), p.push_back(y + next(r) - r / 2);
    s.InsertWire(p.data(), n, 500 + next(1500), next(3), 1);
    return;
  }
  const int n = 5 + next(8);
  for (int k = 0; k < n; ++k) {
    const double angle = 2 * M_PI * (k + next(80) / 100.0) / n, radius = r * (0.4 + next(60) / 100.0);
    p.push_back(x + static_cast<int32_t>(std::lround(radius * std::cos(angle))));
    p.push_back(y + static_cast<int32_t>(std::lround(radius * std::sin(angle))));
  }
  s.InsertPolygon(p.data(), n, 1);
}

// general flattened objects every 40 um: 39 of 40 directly on the
// layer, the rest through references (ten objects each) turned by any angle.
void BuildGeneral(Layout& layout, int64_t general) {
  bench::SeededNumbers next(7);
  SymbolDescription& cell = *layout.NewSymbol(1, "ten");
  for (int k = 0; k < 10; ++k) GeneralShape(cell, next, (k % 5) * 20000, (k / 5) * 20000, 5000);
  cell.InvalidateBounds();
  cell.UpdateBounds();
  SymbolDescription& s = *layout.MainSymbol();
  for (int64_t k = 0, placed = 0; placed < general; ++k) {
    const auto x = static_cast<int32_t>((k % 1000) * 40000), y = static_cast<int32_t>((k / 1000) * 40000);
    if (k % 40 == 39) {
      const double a = next(3600) / 10.0 * M_PI / 180;
      s.InsertReference(1, TransformMatrix{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), double(x), double(y)});
      placed += 10;
    } else {
      GeneralShape(s, next, x, y, 5000);
      placed += 1;
    }
  }
  s.InvalidateBounds();
  s.UpdateBounds();
}

void RunGeneral(const std::string& folder, int64_t general, bool keep) {
  std::printf("general shapes, %lld flattened objects on one layer\n", static_cast<long long>(general));
  Layout layout;
  BuildGeneral(layout, general);
  const std::string gds = folder + "/bench_general.gds";
  SaveGdsFile(layout, gds).Run();
  double read = 1e9;
  for (int k = 0; k < 3; ++k)
    read = std::min(read, Seconds([&] {
                      Layout back;
                      LoadGdsFile(back, gds).Run();
                    }));
  if (!keep) std::remove(gds.c_str());
  std::printf("  read of the layer (GDS-II)  %6.3f s\n", read);
  auto row = [&](const char* name, const std::string& path, const std::function<FileResult()>& write) {
    double t = 1e9;
    for (int k = 0; k < 2; ++k) t = std::min(t, Seconds([&] { write(); }));
    struct stat info {};
    stat(path.c_str(), &info);
    std::printf("  %-26s %6.3f s  %5.1fx the read  %7.1f MB\n", name, t, t / read, double(info.st_size) / 1e6);
    std::remove(path.c_str());
  };
  row("EMK", folder + "/general.emk", [&] { return ExportEmkFile(layout, folder + "/general.emk", 1, EmkOptions{}); });
  MannOptions mann;
  ApplyMannPreset(mann, false, true);
  row("MANN", folder + "/general.man", [&] { return ExportManFile(layout, folder + "/general.man", 1, mann); });
  row("Gerber (defaults)", folder + "/general.gbr",
      [&] { return ExportGbrFile(layout, folder + "/general.gbr", 1, GerberOptions{}); });
  GerberOptions mm;
  mm.Inch = false, mm.Decimals = 6;
  row("Gerber (mm 3.6)", folder + "/general.gbr", [&] { return ExportGbrFile(layout, folder + "/general.gbr", 1, mm); });
}

int Main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  const int64_t objects = argc > 2 ? std::atoll(argv[2]) : 1000000;
  const int64_t shapes = argc > 3 ? std::atoll(argv[3]) : 100000;
  static int qtArgc = 1;
  static char name[] = "bench_export";
  static char* qtArgv[] = {name, nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  RecordingMessages messages;
  ScopedMessages scoped(&messages);
  if (objects > 0) {
    Run(folder, objects, false);
    Run(folder, objects, true);
    RunStars(folder);
  }
  const bool keep = argc > 4 && std::string(argv[4]) == "keep";
  if (shapes > 0) RunFractured(folder, shapes, keep);
  const int64_t general = argc > 5 ? std::atoll(argv[5]) : 400000;
  if (general > 0) RunGeneral(folder, general, keep);
  return 0;
}

}  // namespace
}  // namespace lom

int main(int argc, char** argv) {
  lom::StartWithLargePages(argv);
  return lom::Main(argc, argv);
}
