// Polygons fractured in runs over several threads: the pieces and the files
// are those of fracturing each polygon where it comes.
#include "output/fracture_batch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "database/layout.h"
#include "database/symbol.h"
#include "fracture_fixtures.h"
#include "output/emk_writer.h"
#include "output/gerber_writer.h"
#include "output/mann_writer.h"

namespace lom {
namespace {

// Every call a sink receives, with its values, in order.
struct CallLog : FlashSink {
  explicit CallLog(bool drawsTriangles) : drawsTriangles(drawsTriangles) {}
  bool drawsTriangles;
  std::vector<std::vector<double>> calls;
  void OutputRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    calls.push_back({0, double(x1), double(y1), double(x2), double(y2)});
  }
  void OutputFlash(double x, double y, double length, double width, double angle) override {
    calls.push_back({1, x, y, length, width, angle});
  }
  bool OutputTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xc, int32_t yc) override {
    if (drawsTriangles) calls.push_back({2, double(x1), double(y1), double(x2), double(y2), double(xc), double(yc)});
    return drawsTriangles;
  }
};

// Star-shaped outlines of 3 to maxPoints points and radii up to 60000 /
// shrink, every other one on a coarse grid.
std::vector<std::vector<int32_t>> RandomPolygons(int count, unsigned seed, int maxPoints, int shrink) {
  std::mt19937 rng(seed);
  std::vector<std::vector<int32_t>> polygons;
  for (int k = 0; k < count; ++k) {
    const int n = 3 + static_cast<int>(rng() % (maxPoints - 2));
    const int step = k % 2 ? 1000 / shrink : 1;
    std::vector<double> angles(n);
    for (double& a : angles) a = std::uniform_real_distribution<double>(0, 2 * 3.141592653589793)(rng);
    std::sort(angles.begin(), angles.end());
    std::vector<int32_t> p;
    for (double a : angles) {
      const double r = std::uniform_real_distribution<double>(5000, 60000)(rng) / shrink;
      p.push_back(static_cast<int32_t>(std::lround(r * std::cos(a) / step)) * step);
      p.push_back(static_cast<int32_t>(std::lround(r * std::sin(a) / step)) * step);
    }
    polygons.push_back(p);
  }
  return polygons;
}

bool FractureInto(Fracture& f, const std::vector<int32_t>& p, FlashSink& sink) {
  f.Assign(p.data(), static_cast<int>(p.size() / 2), 250, 100);
  f.AddCornerPoints();
  return f.BuildGrid() ? f.Write(sink) : f.WorkLimitReached();
}

// Enough polygons for every thread; both answers a sink may give to
// triangles. A polygon whose pieces overflow its recorder has none to replay.
TEST(FractureBatch, RecordedPiecesAreThoseOfEachPolygonFracturedAlone) {
  std::vector<std::vector<int32_t>> polygons = RandomPolygons(200, 71, 40, 4);
  polygons.push_back(test::RegularPolygon(64, 2'000'000));
  for (const bool drawsTriangles : {false, true}) {
    FractureBatch batch;
    batch.Run(0, polygons.size(), drawsTriangles,
              [&](size_t job, size_t, Fracture& f, PieceRecorder& out) { return FractureInto(f, polygons[job], out); });
    size_t overflowed = 0;
    for (size_t k = 0; k < polygons.size(); ++k) {
      SCOPED_TRACE(k);
      Fracture f;
      CallLog alone(drawsTriangles), replayed(drawsTriangles);
      EXPECT_EQ(batch.Unfilled(0, k), FractureInto(f, polygons[k], alone));
      if (batch.Pieces(0, k).Overflowed()) {
        ++overflowed;
        EXPECT_GT(alone.calls.size(), PieceRecorder::kMaxPieces);
        continue;
      }
      batch.Pieces(0, k).Replay(replayed);
      EXPECT_EQ(alone.calls, replayed.calls);
    }
    EXPECT_GE(overflowed, 1u);
  }
}

// A layer of more objects than two runs hold (one is written while the next
// is fractured and the one before judged): polygons (the Gerber writer's
// over 64 points, the flash writers' over 4096, fractured where they come;
// curves of a thousand points and more among them), rectangles, turned
// boxes, wires and circles.
// The file, then what the writer says of it (shapes lost and changed, and
// the setting that keeps them).
std::string Written(const Layout& layout, int format) {
  std::ostringstream out;
  FileResult r;
  switch (format) {
    case 0: r = WriteEmk(layout, 1, EmkOptions{}, out); break;
    case 1: r = WriteMann(layout, 1, MannOptions{}, out); break;
    case 4:
    case 5: {  // the defaults ("Only when necessary", inches), then cut short by a size limit
      GerberOptions o;
      if (format == 5) o.maxBytes = 150000;  // about half the file
      r = WriteGerber(layout, 1, o, out);
      break;
    }
    default: {  // mode 1 with apertures that fit most pieces, mode 2 with the built-in ones
      GerberOptions o;
      o.Polygons = static_cast<GerberRegions>(format - 1);
      o.Inch = false, o.Decimals = 5;
      const int32_t sizes[4] = {250, 500, 1000, 2000};
      if (format == 2)
        for (int i = 0; i < 4; ++i) o.apertures[i] = {sizes[i], 0, true}, o.apertures[i + 4] = {sizes[i], 0, false};
      r = WriteGerber(layout, 1, o, out);
    }
  }
  std::string said;
  for (const FileMessage& m : r.messages) said += m.caption + ": " + m.text + "\n";
  return out.str() + "\n----\n" + said;
}

TEST(ObjectRun, WritersGiveTheFileOfObjectsWrittenWhereTheyCome) {
  Layout layout;
  SymbolDescription& s = *layout.MainSymbol();
  // Mostly small polygons, every 50th of up to 80 points.
  std::vector<std::vector<int32_t>> polygons = RandomPolygons(700, 83, 12, 20);
  const std::vector<std::vector<int32_t>> large = RandomPolygons(14, 89, 80, 20);
  for (size_t k = 0; k < large.size(); ++k) polygons[50 * k] = large[k];
  for (int k = 0; k < 4; ++k) polygons[50 * k + 25] = test::RegularPolygon(k == 0 ? 5000 : 1200, 60000, k);
  for (size_t k = 0; k < polygons.size(); ++k) {
    const auto x = static_cast<int32_t>((k % 60) * 150000), y = static_cast<int32_t>((k / 60) * 150000);
    std::vector<int32_t> p = polygons[k];
    for (size_t i = 0; i < p.size(); i += 2) p[i] += x, p[i + 1] += y;
    s.InsertPolygon(p.data(), static_cast<int>(p.size() / 2), 1);
    for (int32_t r = 0; r < 5; ++r) s.InsertRectangle(x + 30000 + 2000 * r, y, x + 31000 + 2000 * r, y + 5000, 1);
    switch (k % 4) {
      case 0: s.InsertRectangle(x, y + 70000, x + 20000, y + 75000, 1); break;
      case 1: s.InsertBox(x + 6000, y + 70000, 9000, 3000, 30, 1); break;
      case 2: {
        const int32_t w[] = {x, y + 70000, x + 10000, y + 70000, x + 15000, y + 78000};
        s.InsertWire(w, 3, 2000, 0, 1);
        break;
      }
      default: s.InsertCircle(x, y + 70000, 4000, 1);
    }
  }
  for (int format = 0; format < 6; ++format) {
    SCOPED_TRACE(format);
    ObjectRun::SetRuns(false);
    const std::string alone = Written(layout, format);
    ObjectRun::SetRuns(true);
    const std::string inRuns = Written(layout, format);
    EXPECT_GT(alone.size(), 10000u);
    EXPECT_TRUE(alone == inRuns);
    // Shapes changed or lost are counted the same whenever they are judged.
    const std::string said = alone.substr(alone.find("\n----\n"));
    EXPECT_EQ(said, inRuns.substr(inRuns.find("\n----\n")));
    if (format < 2) {
      EXPECT_NE(said.find("Shapes "), std::string::npos) << said;
    }
  }
}

}  // namespace
}  // namespace lom
