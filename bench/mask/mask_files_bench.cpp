// Writing the mask as files: GDS-II, CIF (both flavours) and MSK of 10^6
// four-point polygons and of 10^4 polygons of 600 points, in MB/s, beside
// gdspy writing the same polygons (when /usr/bin/python3 has it). The user
// folder is a temporary one (the writers complete ~/bt.ini). Printed, not
// checked. Run: bench_mask_files [squares] [rings]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "data/userfiles.h"
#include "mask/fixelements.h"
#include "mask/layercolors.h"
#include "mask/mask.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Lays unit squares on a grid of pitch 2, 1000 to a row, so that neighbours never touch. Square
// 2345 lands at x = 690, y = 4 on layer 2. Odd and even indices take turns on layers 2 and 1, the
// two numbers that main adds to the mask and writeAll gives colours.
void fillSquares(btMask& mask, long count) {
  for (long i = 0; i < count; ++i) {
    auto* element = new btMaskFixPolygon(shapeSettings(1 + i % 2, 50), 4);
    // The row is an integer division done before the cast; dividing as doubles would make each
    // square climb a little instead of stepping once per 1000.
    const double x = 2.0 * static_cast<double>(i % 1000), y = 2.0 * static_cast<double>(i / 1000);
    element->append({x, y});
    element->append({x + 1, y});
    element->append({x + 1, y + 1});
    element->append({x, y + 1});
    mask.addElement(element);
  }
}

// Circles of radius 100 on a pitch of 300, 100 to a row, which leaves a gap of 100 between
// neighbours. Ring 205 is centred at (1500, 600).
void fillRings(btMask& mask, long count) {
  for (long i = 0; i < count; ++i) {
    auto* element = new btMaskFixPolygon(shapeSettings(1 + i % 2, 50), 600);
    const double cx = 300.0 * static_cast<double>(i % 100), cy = 300.0 * static_cast<double>(i / 100);
    // The angle stops one step short of the full turn, so the first point is not repeated at the
    // end.
    for (int k = 0; k < 600; ++k)
      element->append({cx + 100 * std::cos(2 * M_PI * k / 600), cy + 100 * std::sin(2 * M_PI * k / 600)});
    mask.addElement(element);
  }
}

// Only the write call is inside the clock; the file size is read afterwards. A megabyte is 10^6
// bytes, so 150 MB in 0.5 s prints as 300 MB/s.
void timed(const char* what, const fs::path& file, const std::function<bool()>& write) {
  const auto start = Clock::now();
  const bool ok = write();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // This form of file_size throws when the file does not exist, so it is asked only after the
  // writer reported success. A failed writer shows "!!" and 0.0 MB.
  const double mb = ok ? static_cast<double>(fs::file_size(file)) / 1e6 : 0.0;
  std::printf("  %-14s %s %8.1f MB in %6.2f s: %7.1f MB/s\n", what, ok ? "  " : "!!", mb, seconds,
              seconds > 0 ? mb / seconds : 0.0);
}

// Runs once for the squares and once for the rings with the same four file names. That works
// because timed reads each size straight after its own write.
void writeAll(btMask& mask, const fs::path& dir) {
  maskLayerColorTable& colours = maskLayerColors();
  colours.set(1, {255, 0, 0, 1});
  colours.set(2, {0, 0, 255, 1});
  // The paths are kept as named strings because the lambdas below hand their c_str() pointers to
  // the writers, and a temporary would be gone by then.
  const std::string gds = (dir / "m.gds").string(), cif = (dir / "m.cif").string();
  const std::string lom = (dir / "e.cif").string(), msk = (dir / "m.msk").string();
  timed("GDS-II", gds, [&] { return mask.exportGds(gds.c_str(), nullptr, nullptr, nullptr); });
  timed("CIF standard", cif, [&] { return mask.exportCif(cif.c_str(), true, &colours, nullptr, nullptr, nullptr); });
  timed("CIF editor", lom, [&] { return mask.exportCif(lom.c_str(), false, &colours, nullptr, nullptr, nullptr); });
  timed("MSK", msk, [&] { return mask.exportMsk(msk.c_str(), &colours, nullptr, nullptr, nullptr); });
}

// gdspy writing the same polygons, timed by itself.
void gdspy(const fs::path& dir, long squares, long rings) {
  // The Python side rebuilds both polygon sets with the formulas of fillSquares and fillRings, so
  // a change there must be repeated here. Its timer covers write_gds alone, not the building of
  // the cell. A missing gdspy exits with 0, which keeps the failure message below for real
  // failures. Printing is flushed at once so that lines keep their order, and the squares are
  // deleted before the rings are built.
  const std::string script =
      "import functools, math, os, sys, time\nprint = functools.partial(print, flush=True)\n"
      "try:\n import gdspy\nexcept ImportError:\n print('  gdspy: not installed'); sys.exit(0)\n"
      "def run(name, polys):\n"
      " lib = gdspy.GdsLibrary(unit=1e-6, precision=1e-9)\n"
      " cell = gdspy.Cell('m', exclude_from_current=True); lib.add(cell)\n"
      " for layer, pts in polys: cell.add(gdspy.Polygon(pts, layer=layer))\n"
      " t = time.perf_counter(); lib.write_gds(name); s = time.perf_counter() - t\n"
      " mb = os.path.getsize(name) / 1e6\n"
      " print('  %-14s    %8.1f MB in %6.2f s: %7.1f MB/s' % ('gdspy', mb, s, mb / s))\n"
      "n, r, d = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]\n"
      "sq = [(1 + i % 2, [(2.0 * (i % 1000) + dx, 2.0 * (i // 1000) + dy) for dx, dy in ((0,0),(1,0),(1,1),(0,1))])"
      " for i in range(n)]\n"
      "print('squares:'); run(os.path.join(d, 'sq.gds'), sq); del sq\n"
      "ri = [(1 + i % 2, [(300.0 * (i % 100) + 100 * math.cos(2 * math.pi * k / 600),"
      " 300.0 * (i // 100) + 100 * math.sin(2 * math.pi * k / 600)) for k in range(600)]) for i in range(r)]\n"
      "print('rings:'); run(os.path.join(d, 'ri.gds'), ri)\n";
  const fs::path file = dir / "gdspy_bench.py";
  // If the script cannot be written, Python finds no file to run, exits with an error and ends in
  // the message below.
  if (FILE* f = std::fopen(file.c_str(), "w")) {
    std::fputs(script.c_str(), f);
    std::fclose(f);
  }
  // The argument order matches sys.argv[1] to sys.argv[3] in the script. The quotes keep a
  // temporary path with spaces in one piece.
  const std::string command = "/usr/bin/python3 '" + file.string() + "' " + std::to_string(squares) + " " +
                              std::to_string(rings) + " '" + dir.string() + "'";
  // The child writes to the same stdout through its own buffer. Without the flush, the headings
  // printed so far could come out after its lines when the output goes to a file or a pipe.
  std::fflush(stdout);
  if (std::system(command.c_str()) != 0) std::printf("  gdspy: did not run\n");
}

}  // namespace

int main(int argc, char** argv) {
  const long squares = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
  const long rings = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 10000;
  // The process id in the name keeps two runs at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("bench_mask_files_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // This has to come before the first export, since the writers touch the ini file in the user
  // folder.
  setenv("BRANTEL_USERDIR", dir.c_str(), 1);
  forgetUserFolder();
  {
    // The block ends the mask's life before gdspy starts, so the two do not hold their polygons at
    // the same time.
    btMask mask(8);
    mask.addLayer(btMaskLayer("a", 1, true), false);
    mask.addLayer(btMaskLayer("b", 2, true), false);
    fillSquares(mask, squares);
    std::printf("%ld four-point polygons:\n", squares);
    writeAll(mask, dir);
    // The layers are not added again, so the rings are drawn on the two added above.
    mask.clearElements();
    fillRings(mask, rings);
    std::printf("%ld polygons of 600 points:\n", rings);
    writeAll(mask, dir);
  }
  std::printf("gdspy, the same polygons (squares, then rings):\n");
  gdspy(dir, squares, rings);
  // The variable only has to exist: even an empty BENCH_KEEP leaves the files in place.
  if (!std::getenv("BENCH_KEEP")) fs::remove_all(dir);
  return 0;
}
