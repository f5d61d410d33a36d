// The writers of the mask: point limits from ~/bt.ini, the cutting of long
// polygons, the layer filter, and the host writer's hand-over to recording
// callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../data/tests/temp_userdir.h"
#include "mask/lomdll_writer.h"
#include "mask_test_support.h"

using namespace masktest;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the text is on disk before a writer
// reads the file.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A closed outline of n points around a circle, every other point pulled in:
// concave, but every chord between its ends stays inside for small n.
btMaskFixPolygon* ring(int32_t layer, uint32_t n) {
  auto* element = new btMaskFixPolygon(shapeSettings(layer, 50), n);
  for (uint32_t i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n, r = i % 2 ? 9.0 : 10.0;
    element->append({r * std::cos(a), r * std::sin(a)});
  }
  return element;
}

// Shoelace sum, positive for counterclockwise outlines; the modulo joins the last point to the
// first.
double signedArea(const std::vector<shapePoint>& points) {
  double sum = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const shapePoint &p = points[i], &q = points[(i + 1) % points.size()];
    sum += p.x * q.y - q.x * p.y;
  }
  return sum / 2;
}

// A test starts with an empty record, because recordingHost clears the static one, and with the
// base layer known to the mask. Other layers have to be enabled and bt.ini written before
// exportAll, since the limits are read when a writer is made.
struct MaskWriters : ::testing::Test {
  TempUserDir home;
  btMask mask{512};
  MessageLog log;
  lomscript::HostCallbacks host = recordingHost();

  MaskWriters() { mask.addLayer(btMaskLayer("Lomira-baselayer", 256, true), false); }
  void enable(std::initializer_list<int32_t> layers) {
    for (int32_t layer : layers) mask.addLayer(btMaskLayer("l", layer, true), false);
  }
  void setBoundaryLimit(uint32_t limit) {
    // Both keys are written, so no limit is missing and the writer leaves the file as it is.
    writeFile(home.file("bt.ini"), "mask.lom.max_boundary=" + std::to_string(limit) + "\nmask.lom.max_wire=1000\n");
  }
  bool exportAll(const ccVarArray<uint32_t>* filter = nullptr) { return mask.exportHost(&log, nullptr, filter, &host); }
  std::vector<size_t> pieceSizes() const {
    std::vector<size_t> sizes;
    for (const auto& polygon : hostRecord().polygons) sizes.push_back(polygon.size());
    return sizes;
  }
};

// Neighbouring pieces share the two ends of their chord, so a full piece of m points takes only m
// - 2 off the outline. For 1201 points and a limit of 600: 1201 - 598 = 603 and 603 - 598 = 5,
// which gives 600, 600, 5. With a limit of 3 an outline of 7 falls into 5 triangles.
TEST_F(MaskWriters, PolygonsAreCutIntoPiecesThatRespectTheLimit) {
  struct Case {
    uint32_t limit, points;
    std::vector<size_t> sizes;
  } cases[] = {
      {5, 5, {5}},           {5, 6, {5, 3}},          {3, 3, {3}},          {3, 7, {3, 3, 3, 3, 3}},
      {4, 10, {4, 4, 4, 4}}, {600, 1201, {600, 600, 5}}, {8190, 8190, {8190}}, {8190, 8191, {8190, 3}},
  };
  enable({1});
  for (const Case& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit) + ", " + std::to_string(c.points) + " points");
    setBoundaryLimit(c.limit);
    // Drops the outline of the previous case but not the layer, which is enabled once before the
    // loop.
    mask.clearElements();
    btMaskFixPolygon* outline = ring(1, c.points);
    // Copied before the mask takes the outline over, to have an area to compare the pieces with.
    std::vector<shapePoint> original(outline->begin(), outline->end());
    mask.addElement(outline);
    host = recordingHost();
    ASSERT_TRUE(exportAll());
    EXPECT_EQ(pieceSizes(), c.sizes);
    EXPECT_EQ(maskPieceCount(c.points, c.limit), c.sizes.size());
    // The pieces share their chords: their signed areas add up to the polygon's.
    double total = 0;
    for (const auto& piece : hostRecord().polygons) total += signedArea(piece);
    EXPECT_NEAR(total, signedArea(original), 1e-9);
  }
}

TEST_F(MaskWriters, ConcaveOutlinesWhoseChordsWouldLeaveThemBecomeTriangles) {
  setBoundaryLimit(8);
  enable({1});
  // Radii of 10 and 3 make the notches so deep that a chord across several points can run outside
  // the star. The writer then gives up on pieces of 8 and cuts 24 - 2 = 22 triangles.
  btMaskFixPolygon* star = new btMaskFixPolygon(shapeSettings(1, 50), 24);
  for (int i = 0; i < 24; ++i) {
    double a = M_PI * i / 12, r = i % 2 ? 3.0 : 10.0;
    star->append({r * std::cos(a), r * std::sin(a)});
  }
  std::vector<shapePoint> original(star->begin(), star->end());
  mask.addElement(star);
  ASSERT_TRUE(exportAll());
  EXPECT_EQ(pieceSizes(), std::vector<size_t>(22, 3));
  double total = 0;
  for (const auto& piece : hostRecord().polygons) {
    EXPECT_GT(signedArea(piece), 0) << "every triangle turns the way the star does";
    total += signedArea(piece);
  }
  EXPECT_NEAR(total, signedArea(original), 1e-9);
}

// No piece of two points has an area, so the polygon is dropped silently: no call, no message and
// still a normal end.
TEST_F(MaskWriters, LimitTwoSendsNothingAndTheRunStillEndsNormally) {
  setBoundaryLimit(2);
  enable({1});
  mask.addElement(square(1, 0, 0));
  EXPECT_TRUE(exportAll());
  EXPECT_TRUE(hostRecord().calls.empty());
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(MaskWriters, MissingLimitsAreWrittenBackOnceAndPresentOnesLeaveTheFileAlone) {
  const std::string ini = home.file("bt.ini");
  writeFile(ini, "other.key=1\nmask.lom.max_wire=77\n");
  lomdll_writer first(&log, &mask, nullptr, &host);
  EXPECT_EQ(first.maxBoundary(), 30000u);
  EXPECT_EQ(first.maxWire(), 77);
  std::string written = readFile(ini);
  EXPECT_NE(written.find("other.key=1"), std::string::npos);
  EXPECT_NE(written.find("mask.lom.max_boundary=30000"), std::string::npos);
  EXPECT_NE(written.find("mask.lom.max_wire=77"), std::string::npos);

  // The first writer's save may have left a backup; unless it is removed, the check below could
  // not show that the second writer saved nothing.
  std::filesystem::remove(ini + ".bkp");
  lomdll_writer second(&log, &mask, nullptr, &host);
  EXPECT_EQ(readFile(ini), written);
  EXPECT_FALSE(std::filesystem::exists(ini + ".bkp")) << "nothing missing: no write";

  // A key whose value is not a number still counts as present: the default is used for this writer
  // and the file keeps its text.
  writeFile(ini, "mask.lom.max_boundary=many\nmask.lom.max_wire=5\n");
  lomdll_writer third(&log, &mask, nullptr, &host);
  EXPECT_EQ(third.maxBoundary(), 30000u) << "not a number: the default";
  EXPECT_EQ(readFile(ini), "mask.lom.max_boundary=many\nmask.lom.max_wire=5\n");
}

// The base layer sends no layer text: its polygons land on the editor's
// current layer, so they go before any other layer is selected.
TEST_F(MaskWriters, HostGetsOneLayerTextPerChangeAndTheBaseLayerFirstWithout) {
  enable({7, 9});
  mask.addElement(square(7, 0, 0));
  mask.addElement(square(7, 2, 0));
  mask.addElement(square(9, 0, 0));
  mask.addElement(square(256, 0, 0));
  mask.addElement(polygon(7, {{0, 0}, {1, 1}}));  // degenerate: dropped
  EXPECT_TRUE(exportAll());
  // The base polygon, added fourth, is delivered first. Layer 7 is announced once for its two
  // squares, and the two-point polygon leaves neither a call nor a message.
  EXPECT_EQ(hostRecord().calls, (std::vector<std::string>{"P:4", "L:#7", "P:4", "P:4", "L:#9", "P:4"}));
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(MaskWriters, LayerFilterKeepsOnlyItsLayers) {
  enable({1, 2, 3});
  for (int32_t layer : {1, 2, 3, 2, 1}) mask.addElement(square(layer, layer, 0));
  ccVarArray<uint32_t> filter;
  filter.append(1);
  filter.append(3);
  EXPECT_TRUE(exportAll(&filter));
  // The order of the elements is kept, so layer 1 is announced again after layer 3; the two
  // elements of layer 2 leave no trace.
  EXPECT_EQ(hostRecord().calls, (std::vector<std::string>{"L:#1", "P:4", "L:#3", "P:4", "L:#1", "P:4"}));
}

TEST_F(MaskWriters, PlacedPolygonsArriveInMaskCoordinates) {
  enable({1});
  btMaskFixPolygon* placed = square(1, 0, 0);
  // Turning by 90 degrees takes (1,0) to (0,1), and the move then takes it to (10,21).
  placed->applyTransform(afTranslateRotate(10, 20, M_PI / 2));
  mask.addElement(placed);
  EXPECT_TRUE(exportAll());
  ASSERT_EQ(hostRecord().polygons.size(), 1u);
  const shapePoint corner = hostRecord().polygons[0][1];  // (1, 0) turned and moved
  EXPECT_NEAR(corner.x, 10, 1e-12);
  EXPECT_NEAR(corner.y, 21, 1e-12);
}

TEST_F(MaskWriters, HostWithoutCallbacksReportsWhatIsMissing) {
  enable({1});
  mask.addElement(square(1, 0, 0));
  // Takes away one callback at a time, and after the loop the whole host: each lack alone fails
  // the export with the same single message.
  for (bool noLayer : {true, false}) {
    lomscript::HostCallbacks partial = recordingHost();
    if (noLayer) partial.layer = nullptr;
    else partial.polygon = nullptr;
    log.lines.clear();
    EXPECT_FALSE(mask.exportHost(&log, nullptr, nullptr, &partial));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"200:no layer or polygon callback"}));
  }
  log.lines.clear();
  EXPECT_FALSE(mask.exportHost(&log, nullptr, nullptr, nullptr));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"200:no layer or polygon callback"}));
}

TEST_F(MaskWriters, LayersTheEditorCannotSelectAreLeftOutAndNamedOnce) {
  enable({1234, -5, 2, 20000});
  mask.addElement(square(1234, 0, 0));
  mask.addElement(square(2, 0, 0));
  mask.addElement(square(-5, 0, 0));
  mask.addElement(square(1234, 0, 0));
  mask.addElement(square(2, 0, 0));
  // The answer is false although layer 2 was delivered. Layers are named once, in the order of
  // their first polygon; 20000 is enabled but holds no polygon, so it is not named. Layer 2 is
  // announced again after the polygons left out in between.
  EXPECT_FALSE(exportAll());
  EXPECT_EQ(hostRecord().calls, (std::vector<std::string>{"L:#2", "P:4", "L:#2", "P:4"}));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0],
            "200:Layers outside 0..255 cannot be handed to the editor; their polygons were left out: 1234, -5");
}

TEST_F(MaskWriters, ErrorTextsOfTheSharedTable) {
  struct Case {
    int32_t code;
    const char* text;
  } cases[] = {{0, "No error"},
               {1, "Out of memory"},
               {2, "Could not write file.\nCheck permissions and available diskspace"},
               {3, "Internal error: no layer number"},
               {4, "Internal error: no polygon data"},
               {5, "Internal error: polygon splitter failed"},
               {6, "no layer or polygon callback"},
               {99, "Internal error: unknown error"}};
  for (const Case& c : cases) EXPECT_STREQ(maskWriterErrorText(c.code), c.text) << c.code;
  lomdll_writer writer(&log, &mask, nullptr, &host);
  shapePoint pts[3] = {{0, 0}, {1, 0}, {0, 1}};
  ccFixArray<shapePoint> triangle(pts, 3, 3);
  // A polygon before any layer sets error 3; the split failure marked afterwards replaces it, so
  // errorText speaks of the latest.
  EXPECT_FALSE(writer.sendPolygon(triangle)) << "no layer sent yet";
  EXPECT_EQ(writer.errorCode(), 3);
  writer.markSplitFailure();
  EXPECT_STREQ(writer.errorText(), "Internal error: polygon splitter failed");
}

}  // namespace
