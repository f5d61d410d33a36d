// Drawing speed of the layout view: a layout of one million objects rendered
// into a 1920 x 1080 view as the first paint of a view shows it (the whole
// layout in view), and the same objects placed as a 1000 x 1000 array of a
// one-object cell. Prints the time of each paint. When the build has the
// GDS-II writer and klayout is installed, each layout is also written as a
// GDS-II file and drawn by klayout's batch screenshot (klayout_screenshot.py)
// for a side-by-side figure.
//
// Run: <build>/bin/bench_draw [repetitions] [work folder for the files and pictures]
#include <QGuiApplication>
#include <QImage>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "database/layer.h"
#include "database/layout.h"
#include "draw/view_paint.h"
#ifdef BENCH_DRAW_WITH_GDS
#include "gdsii/gds_writer.h"
#endif

namespace {

constexpr int kObjects = 1000000;
constexpr int32_t kField = 50000000;  // 50 mm square

void AddLayers(lom::Layout& layout) {
  for (int n = 0; n < 8; ++n)
    layout.SetLayer(std::make_unique<lom::LayerDescription>(n, "", -1, -1, -1, 0, 0, 1));
}

// Rectangles (70 %), polygons, wires, circles and rotated boxes of 2 to 60 um
// on eight layers, spread over the field.
void FillFlat(lom::SymbolDescription& s) {
  s.SetGrowthStep(32u << 20);  // one block for all of them
  std::mt19937 rng(14);
  std::uniform_int_distribution<int32_t> pos(0, kField), size(2000, 60000), kind(0, 99), layer(0, 7);
  for (int i = 0; i < kObjects; ++i) {
    const int32_t x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
    const uint8_t l = static_cast<uint8_t>(layer(rng));
    const int k = kind(rng);
    if (k < 70) {
      s.InsertRectangle(x, y, x + w, y + h, l);
    } else if (k < 80) {
      const int32_t p[] = {x, y, x + w, y, x + w / 2, y + h, x, y + h / 2, x + w / 3, y + h / 3};
      s.InsertPolygon(p, 5, l);
    } else if (k < 90) {
      const int32_t p[] = {x, y, x + w, y, x + w, y + h};
      s.InsertWire(p, 3, std::max(w / 10, 100), k % 3, l);
    } else if (k < 95) {
      s.InsertCircle(x, y, w / 2, l);
    } else {
      s.InsertBox(x, y, w, h, 30.0, l);
    }
  }
}

double PaintMs(lom::Layout& layout, int repetitions, const std::string& picture) {
  QImage image(1920, 1080, QImage::Format_RGB32);
  lom::DrawSettings settings;
  lom::LayerLooks looks;
  lom::TGrid grid;
  lom::TLomBackground background;
  double best = 1e300;
  for (int r = 0; r < repetitions; ++r) {
    lom::LayoutViewWindow window;
    lom::ViewPaint v;
    v.layout = &layout;
    v.window = &window;
    v.settings = &settings;
    v.looks = &looks;
    v.grid = &grid;
    v.background = &background;
    const auto t0 = std::chrono::steady_clock::now();
    lom::PaintLayoutView(image, v);
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  image.save(QString::fromStdString(picture));
  return best;
}

// The same layout drawn by klayout: written as GDS-II, then klayout's batch
// screenshot prints its own read and draw times.
void KlayoutSideBySide(lom::Layout& layout, const std::string& work, const char* name) {
#ifdef BENCH_DRAW_WITH_GDS
  if (std::system("command -v klayout >/dev/null 2>&1") != 0) return;
  const std::string gds = work + "/" + name + ".gds", png = work + "/" + name + "_klayout.png";
  if (!lom::SaveGdsFile(layout, gds).Run().ok) {
    std::printf("  (could not write %s)\n", gds.c_str());
    return;
  }
  const std::string command = "QT_QPA_PLATFORM=offscreen klayout -z -nc -rx -r " BENCH_DRAW_SCRIPT
                              " -rd infile=" + gds + " -rd outfile=" + png + " 2>/dev/null";
  std::fflush(stdout);
  if (std::system(command.c_str()) != 0) std::printf("  (klayout failed)\n");
#else
  (void)layout, (void)work, (void)name;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string work = argc > 2 ? argv[2] : "/tmp";

  lom::Layout flat;
  AddLayers(flat);
  FillFlat(*flat.MainSymbol());
  std::printf("flat, %d objects (rectangles, polygons, wires, circles, boxes), 1920x1080: %.1f ms\n",
              kObjects, PaintMs(flat, repetitions, work + "/bench_draw_flat.png"));
  KlayoutSideBySide(flat, work, "bench_draw_flat");

  lom::Layout arrayed;
  AddLayers(arrayed);
  lom::SymbolDescription* cell = arrayed.NewSymbol(1, "Cell");
  cell->InsertRectangle(0, 0, 30000, 20000, 1);
  arrayed.MainSymbol()->InsertArray(1, 0, 0, kField, 0, 0, kField, 1000, 1000, 1.0, 0.0);
  std::printf("array of 1000 x 1000 one-rectangle cells, 1920x1080: %.1f ms\n",
              PaintMs(arrayed, repetitions, work + "/bench_draw_array.png"));
  KlayoutSideBySide(arrayed, work, "bench_draw_array");
  return 0;
}
