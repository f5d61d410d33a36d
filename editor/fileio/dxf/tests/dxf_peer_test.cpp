// klayout reads our DXF: per layer, the merged area it finds equals the area
// it finds in our GDS-II file of the same layout (the editor's own geometry).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "database/layout.h"
#include "dxf/dxf_options.h"
#include "dxf/dxf_writer.h"
#include "gdsii/gds_writer.h"
#include "platform/fileutil.h"
#include "platform/messages.h"

namespace lom {
namespace {

std::map<std::string, double> KlayoutAreas(const std::string& file) {
  const char* source = std::getenv("LOM_SOURCE_DIR");
  const std::string script =
      std::string(source ? source : ".") + "/editor/fileio/dxf/tests/peer/layer_areas.py";
  std::map<std::string, double> areas;
  FILE* pipe = popen(("klayout -b -r " + script + " -rd infile=" + file + " 2>/dev/null").c_str(), "r");
  if (!pipe) return areas;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream fields(line);
    std::string layer;
    double area;
    if (fields >> layer >> area) areas[layer] = area;
  }
  pclose(pipe);
  return areas;
}

// Every object kind on its own layer "L<n>", which klayout reads as n/0.
void Fixture(Layout& layout) {
  for (int n = 1; n <= 8; ++n)
    layout.SetLayer(std::make_unique<LayerDescription>(n, "L" + std::to_string(n), -1, 0, 0, 0, 0, 1));
  SymbolDescription* cell = layout.NewSymbol(1, "unit cell");
  cell->InsertRectangle(0, 0, 4000, 2000, 1);
  const int32_t tri[] = {0, 3000, 3000, 3000, 0, 7000};
  cell->InsertPolygon(tri, 3, 2);
  SymbolDescription* main = layout.MainSymbol();
  main->InsertRectangle(-50000, -50000, -40000, -45000, 1);
  main->InsertBox(-30000, -30000, 8000, 3000, 30.0, 3);
  main->InsertCircle(30000, 30000, 5000, 4);
  main->InsertRing(-30000, 30000, 6000, 2000, 5);
  const int32_t wire[] = {10000, -40000, 30000, -40000};
  main->InsertWire(wire, 2, 1000, 1, 6);
  const int32_t poly[] = {60000, 0, 70000, 0, 70000, 10000, 65000, 4000, 60000, 10000};
  main->InsertPolygon(poly, 5, 7);
  main->InsertReference(cell->Number(), {0, 1, 1, 0, 100000, 0});        // mirrored, turned
  main->InsertReference(cell->Number(), {0, 2, -2, 0, 120000, 20000});   // turned, magnified
  main->InsertArray(cell->Number(), 150000, 0, 150000 + 3 * 6000, 0, 150000, 2 * 9000, 3, 2, 1.0, 0.0);
}

TEST(DxfPeer, KlayoutReadsOurDxfWithTheAreasOfOurGeometry) {
  if (!FileExists("/usr/bin/klayout")) GTEST_SKIP() << "klayout is missing";
  const auto dir = std::filesystem::temp_directory_path() / ("lom_dxf_peer_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string dxf = (dir / "fixture.dxf").string(), gds = (dir / "fixture.gds").string();
  Layout layout;
  Fixture(layout);
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  SaveOptions options;
  options.dxf = {"1", "0.0", "0.5"};
  ASSERT_TRUE(SaveDxfFile(layout, dxf, options).Run().ok);
  ASSERT_TRUE(SaveGdsFile(layout, gds).Run().ok);
  const auto fromDxf = KlayoutAreas(dxf), fromGds = KlayoutAreas(gds);
  ASSERT_EQ(fromGds.size(), 7u);
  for (const auto& [layer, area] : fromGds) {
    ASSERT_TRUE(fromDxf.count(layer)) << layer;
    // Curves: klayout makes its own outline of a DXF circle, and the ring is
    // written with 144 points to DXF and 146 to GDS-II.
    const bool curved = layer == "4/0" || layer == "5/0";
    const double tolerance = curved ? 5e-3 * area : 1e-6;
    EXPECT_NEAR(fromDxf.at(layer), area, tolerance) << layer;
  }
  // Layer 1: a rectangle of 50 square micrometres, the cell's 8 placed once
  // as it is, once magnified by 2 and six times in the array.
  EXPECT_NEAR(fromGds.at("1/0"), 50 + 8 + 4 * 8 + 6 * 8, 1e-6);
}

}  // namespace
}  // namespace lom
