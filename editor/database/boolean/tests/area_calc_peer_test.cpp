// The covered area of each layer of a klayout-made hierarchy inside a window
// equals klayout's merged and clipped Region area.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "boolean/area_calc.h"
#include "boolean/bool_engine.h"
#include "database/layout.h"
#include "gdsii/gds_formats.h"
#include "platform/messages.h"

namespace lom {
namespace {

// Compares CalculateArea with klayout on the same layout. The script is given an output path and a
// window, and prints one area per layer; the test then opens the file at that path and computes
// each printed layer with the engine. The script therefore has to run before the layout is opened.
std::string Script() {
  const char* source = std::getenv("LOM_SOURCE_DIR");
  return std::string(source ? source : ".") + "/editor/database/boolean/tests/peer/area_fixture.py";
}

// Runs klayout; the "layer area" lines of its output, empty on failure.
std::map<int, double> KlayoutAreas(const std::string& gds, const AreaWindow& w) {
  const std::string command = "klayout -b -r " + Script() + " -rd outfile=" + gds + " -rd window=" +
                              std::to_string(w.xmin) + "," + std::to_string(w.ymin) + "," +
                              std::to_string(w.xmax) + "," + std::to_string(w.ymax) + " 2>/dev/null";
  std::map<int, double> areas;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return areas;
  int layer = 0;
  double area = 0;
  while (std::fscanf(pipe, "%d %lf", &layer, &area) == 2) areas[layer] = area;
  // A failing exit status discards even the lines already read, so a partial run cannot pass as a
  // full set of areas.
  if (pclose(pipe) != 0) areas.clear();
  return areas;
}

TEST(AreaCalcPeer, EveryLayerMatchesKlayoutRegionArea) {
  if (std::system("command -v klayout >/dev/null 2>&1") != 0) GTEST_SKIP() << "klayout is missing";
  // The process id in the name keeps test programs running at the same time out of each other's
  // files.
  const auto dir = std::filesystem::temp_directory_path() / ("lom_area_peer_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string gds = (dir / "area.gds").string();
  const AreaWindow windows[] = {{-20000, -22000, 120000, 90000}, {1000, 1500, 47000, 39000}};
  for (const AreaWindow& w : windows) {
    const auto expected = KlayoutAreas(gds, w);
    // An empty map would make the loop below check nothing, so the number of layers is asserted
    // first.
    ASSERT_EQ(expected.size(), 3u) << "klayout run";
    RegisterGdsFormats();
    RecordingMessages messages;
    ScopedMessages scope(&messages);
    Layout layout;
    ASSERT_TRUE(layout.OpenFile(gds));
    TBoolEngine engine;
    for (const auto& [layer, area] : expected) {
      const AreaResult r = CalculateArea({layout.MainSymbol(), layer, w, true}, engine);
      EXPECT_GT(r.count, 0) << "layer " << layer;
      // The tolerance is relative: an area of 1000 may differ by 0.001.
      EXPECT_NEAR(r.area, area, area * 1e-6) << "layer " << layer << " window " << w.xmin;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lom
