// The Gerber writer: header, coordinates, apertures and the three Polygons
// modes on small layers; the written files read back by our reader.
#include "output/gerber_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "database/bounding_box.h"
#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "output/export_result.h"
#include "output/gerber_reader.h"
#include "writer_fixtures.h"

namespace lom {
namespace {

struct Fixture {
  Layout layout;
  Fixture() { layout.SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, 0, 0, 1)); }
  SymbolDescription& S() { return *layout.MainSymbol(); }
};

GerberOptions Defaults() {
  GerberOptions o;
  o.Integers = 3, o.Decimals = 4;
  return o;
}

std::string Write(Fixture& f, const GerberOptions& o, FileResult* result = nullptr) {
  std::ostringstream out;
  const FileResult r = WriteGerber(f.layout, 1, o, out);
  if (result) *result = r;
  return out.str();
}

TEST(GerberWriter, HeaderAndApertureDefinitions) {
  Fixture f;
  f.S().InsertRectangle(0, 0, 20320, 20320, 1);  // the size of D11
  GerberOptions o = Defaults();
  o.imageName = "chip.gbr";
  const std::string text = Write(f, o);
  EXPECT_EQ(text.rfind("%FSLAX34Y34*%\r\n%MOIN*%\r\n%INLOMIRA-chip.gbr*%\r\n", 0), 0u) << text;
  // The definitions say the size the writer plans with: 10160 nm is 0.0004 inch.
  EXPECT_NE(text.find("%ADD10R,0.0004X0.0004*%"), std::string::npos) << text;
  EXPECT_NE(text.find("%ADD17C,0.0039*%"), std::string::npos);
  EXPECT_EQ(text.find("ADD18"), std::string::npos);
  EXPECT_NE(text.find("G54D11*\r\nX4Y4D03*"), std::string::npos) << text;  // one flash, 0.4 mil

  EXPECT_EQ(text.substr(text.size() - 12), "D02*\r\nM02*\r\n");
  o.Inch = false, o.Decimals = 3;
  const std::string mm = Write(f, o);
  EXPECT_NE(mm.find("%MOMM*%"), std::string::npos);
  EXPECT_NE(mm.find("%ADD10R,0.01016X0.01016*%"), std::string::npos) << mm;
  o.imageName = std::string(70, 'a');
  EXPECT_NE(Write(f, o).find("%INLOMIRA*%"), std::string::npos);
  EXPECT_EQ(GerberImageName("/tmp/some*dir/la%yer*1.gbr"), "layer1.gbr");
}

TEST(GerberWriter, DecimalsOutsideTheirRangeAreRefused) {
  Fixture f;
  f.S().InsertRectangle(0, 0, 1000, 1000, 1);
  GerberOptions o = Defaults();
  o.Decimals = 7;
  FileResult r;
  Write(f, o, &r);
  EXPECT_FALSE(r.ok);
}

TEST(GerberWriter, PolygonModes) {
  Fixture f;
  f.S().InsertRectangle(0, 0, 5000, 5000, 1);  // narrower than every aperture
  f.S().InsertCircle(0, 0, 1000, 1);
  GerberOptions o = Defaults();
  o.Polygons = GerberRegions::Always;
  std::string text = Write(f, o);
  EXPECT_EQ(text.find("G54"), std::string::npos);
  EXPECT_NE(text.find("G36*"), std::string::npos);
  o.Polygons = GerberRegions::Never;
  text = Write(f, o);
  EXPECT_EQ(text.find("G36"), std::string::npos);
  EXPECT_EQ(text.find("D01"), std::string::npos);  // nothing fits: left out
  o.Polygons = GerberRegions::WhenNecessary;
  text = Write(f, o);
  EXPECT_NE(text.find("G36*"), std::string::npos);
}

// Without regions, a polygon whose diagonal is shorter than the smallest
// aperture (10.16 um) has no piece an aperture fits and is left out whole;
// a larger one's pieces are stroked, whether or not its outline is traced.
TEST(GerberWriter, PolygonsWithoutRegionsAreStrokedWhereAnApertureFits) {
  const int32_t small[] = {0, 0, 7000, 0, 0, 7000};
  const int32_t large[] = {100000, 0, 140000, 0, 100000, 40000};
  const int32_t slanted[] = {200000, 0, 230000, 9000, 221000, 39000, 191000, 30000};
  GerberOptions o = Defaults();
  o.Polygons = GerberRegions::Never;
  Fixture f;
  f.S().InsertPolygon(small, 3, 1);
  EXPECT_EQ(Write(f, o).find("G54"), std::string::npos);
  for (const auto& [points, n] : {std::pair{large, 3}, std::pair{slanted, 4}}) {
    Fixture g;
    g.S().InsertPolygon(points, n, 1);
    g.S().InsertPolygon(small, 3, 1);
    const std::string text = Write(g, o);
    EXPECT_NE(text.find("G54"), std::string::npos) << text;
    EXPECT_NE(text.find("D01*"), std::string::npos) << text;
    EXPECT_EQ(text.find("G36"), std::string::npos);
  }
}

// At inch 3.4 (2.54 um a step) a triangle of 1 um and a rectangle 1 um high
// enclose nothing: no empty region is written, each shape is counted once
// and the warning names the way out; in millimetres with 6 decimals they are
// written as they are. Coordinates keep their signs and digits.
TEST(GerberWriter, ShapesBelowTheResolutionAreCountedNotWrittenEmpty) {
  Fixture f;
  const int32_t triangle[] = {-1000, -1000, 0, -1000, -1000, 0};
  f.S().InsertPolygon(triangle, 3, 1);
  f.S().InsertRectangle(-20000000, 0, 20000000, 1000, 1);
  f.S().InsertRectangle(-2540000, -5080000, 1270000, 2540000, 1);  // -100 .. 50 mil by -200 .. 100 mil
  GerberOptions o = Defaults();
  o.Polygons = GerberRegions::Always;
  FileResult r;
  std::string text = Write(f, o, &r);
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].caption, kShapesLostCaption);
  // Six decimals of an inch (25.4 nm) still change the 1 um triangle by
  // more than 1 %: only millimetres keep both.
  EXPECT_EQ(r.messages[0].text,
            "2 shapes were left out: smaller than one step of the file (0.0001 inch); millimetres with 6 decimals keeps them.");
  EXPECT_EQ(text.find("G36*"), text.rfind("G36*"));  // one region: the large rectangle
  EXPECT_NE(text.find("G36*\r\nG01X-1000Y-2000D02*\r\nX500Y-2000D01*\r\nX500Y1000D01*\r\n"
                      "X-1000Y1000D01*\r\nX-1000Y-2000D01*\r\nX-1000Y-2000D02*\r\nG37*\r\n"),
            std::string::npos)
      << text;
  o.Inch = false, o.Decimals = 6;
  text = Write(f, o, &r);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_NE(text.find("G01X-1000Y-1000D02*\r\nX0Y-1000D01*\r\nX-1000Y0D01*\r\nX-1000Y-1000D01*\r\nX-1000Y-1000D02*"),
            std::string::npos)
      << text;
}

// The shapes of a designer's first hour, in millimetres with 5 decimals
// (10 nm a step): a five-pointed star, an 8 um line at 45 degrees and a
// 20 um triangle. Without regions (mode 1) the apertures (10 um and more)
// miss each by far more than a step: each is counted once and the warning
// names the setting that keeps them. "Only when necessary" (mode 2) writes
// such a polygon as a region and loses nothing; so does mode 0. A polygon
// the apertures draw exactly (an L of axis-parallel edges) is no loss.
TEST(GerberWriter, ShapesTheAperturesMissAreRegionsOrCounted) {
  const int32_t ell[] = {0, 200000, 600000, 200000, 600000, 400000, 200000, 400000, 200000, 1000000, 0, 1000000};
  struct Shape {
    std::string name;
    std::vector<int32_t> points;
    bool missed;  // by the apertures, by more than a step
  };
  std::vector<Shape> shapes;
  for (const lomtest::SmallShape& small : lomtest::SmallShapes()) shapes.push_back({small.name, small.points, true});
  shapes.push_back({"ell", {ell, ell + 12}, false});
  for (const auto& shape : shapes)
    for (int mode = 0; mode < 3; ++mode) {
      Fixture f;
      f.S().InsertPolygon(shape.points.data(), int(shape.points.size() / 2), 1);
      GerberOptions o = Defaults();
      o.Inch = false, o.Decimals = 5, o.Polygons = static_cast<GerberRegions>(mode);
      FileResult r;
      const std::string text = Write(f, o, &r);
      EXPECT_TRUE(r.ok);
      const bool counted = mode == 1 && shape.missed;
      EXPECT_EQ(ShapesLost(r), counted) << shape.name << " mode " << mode;
      if (counted) {
        ASSERT_EQ(r.messages.size(), 1u) << shape.name;
        EXPECT_EQ(r.messages[0].text,
                  "1 shape was lost by more than one step of the file (0.01 um) without regions; "
                  "polygon fill \"Only when necessary\" keeps it.");
      }
      EXPECT_EQ(text.find("G36") != std::string::npos, mode == 0 || (mode == 2 && shape.missed))
          << shape.name << " mode " << mode;
    }
  Fixture all;
  for (const auto& shape : shapes) all.S().InsertPolygon(shape.points.data(), int(shape.points.size() / 2), 1);
  GerberOptions o = Defaults();
  o.Inch = false, o.Decimals = 5, o.Polygons = GerberRegions::Never;
  FileResult r;
  Write(all, o, &r);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].text.rfind("3 shapes were lost by more than one step", 0), 0u) << r.messages[0].text;
}

// The default format (inches with 4 decimals, 2.54 um a step) changes the
// area of the small shapes (a star, 8 um and 6 um lines at 45 degrees, 20 um
// and 15 um triangles) by more than 1 %: with regions they are counted in
// one warning that names the setting that keeps them, never as lost; a
// 254 um square on the step's grid is not counted. Without regions the
// narrow ones are lost and counted as such, and a 100 x 20 um box turned by
// 30 degrees, rounded at its corners by the round aperture, is neither lost
// nor changed at 10 nm steps.
TEST(GerberWriter, TheStepChangesSmallShapesInOneWarning) {
  Fixture f;
  for (const lomtest::SmallShape& small : lomtest::SmallShapes())
    f.S().InsertPolygon(small.points.data(), int(small.points.size() / 2), 1);
  const int32_t line6[] = {300000, 0, 302121, -2121, 322121, 17879, 320000, 20000};
  const int32_t triangle15[] = {350000, 0, 365000, 0, 357500, 12990};
  f.S().InsertPolygon(line6, 4, 1);
  f.S().InsertPolygon(triangle15, 3, 1);
  f.S().InsertRectangle(0, 508000, 254000, 762000, 1);
  FileResult r;
  for (int mode : {0, 2}) {
    GerberOptions o = Defaults();
    o.Polygons = static_cast<GerberRegions>(mode);
    Write(f, o, &r);
    EXPECT_FALSE(ShapesLost(r)) << mode;
    ASSERT_EQ(r.messages.size(), 1u) << mode;
    EXPECT_EQ(r.messages[0].caption, kShapesChangedCaption);
    EXPECT_EQ(r.messages[0].text,
              "5 shapes were moved by more than one step of the file (0.0001 inch) or changed in area by more than "
              "1 %; more decimals or millimetres with 6 decimals keeps them.");
    o.Inch = false, o.Decimals = 5;
    Write(f, o, &r);
    EXPECT_TRUE(r.messages.empty()) << mode << ": " << r.messages[0].text;
  }
  GerberOptions never = Defaults();
  never.Polygons = GerberRegions::Never;
  Write(f, never, &r);
  ASSERT_TRUE(ShapesLost(r));
  EXPECT_EQ(r.messages[0].text.rfind("5 shapes were lost", 0), 0u) << r.messages[0].text;
  // Round strokes cut the corners of a box: 0.2 % of a 200 x 60 um box
  // says nothing; 1.1 % of a 100 x 20 um one is a change only regions keep.
  Fixture box;
  box.S().InsertBox(0, 0, 200000, 60000, 30, 1);
  never.Inch = false, never.Decimals = 5;
  Write(box, never, &r);
  EXPECT_TRUE(r.messages.empty()) << r.messages[0].text;
  Fixture narrow;
  narrow.S().InsertBox(0, 0, 100000, 20000, 30, 1);
  Write(narrow, never, &r);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].text,
            "1 shape was moved by more than one step of the file (0.01 um) or changed in area by more than 1 %; polygon "
            "fill \"Only when necessary\" keeps it.");
}

// Finer units lengthen every coordinate: a setting is named only when the
// text of the shapes counted (regions here), written in turn, stays within
// the file's limit too, though each shape alone keeps to it.
TEST(GerberWriter, SettingNamedKeepsToTheSizeLimit) {
  Fixture f;
  for (const lomtest::SmallShape& small : lomtest::SmallShapes())
    f.S().InsertPolygon(small.points.data(), int(small.points.size() / 2), 1);
  GerberOptions o = Defaults();
  o.Polygons = GerberRegions::Always;
  GerberOptions fine = o;
  fine.Decimals = kGerberMaxDecimals;
  const int64_t coarse = int64_t(Write(f, o).size()), finer = int64_t(Write(f, fine).size());
  ASSERT_GT(finer, coarse + 20);
  FileResult r;
  for (const int64_t limit : {o.maxBytes, (coarse + finer) / 2}) {
    o.maxBytes = limit;
    Write(f, o, &r);
    ASSERT_EQ(r.messages.size(), 1u) << limit;
    const bool named = r.messages[0].text.find("keeps") != std::string::npos;
    EXPECT_EQ(named, limit > finer) << limit << ": " << r.messages[0].text;
  }
}

// A warning names the setting that keeps what it counts, tried on them:
// set so, they are kept; where none would keep them (round ends drawn by
// the outline's chords), none is named.
TEST(GerberWriter, SettingNamedKeepsTheShapes) {
  static const int32_t zigzag[] = {0, 0, 20000, 20000, 40000, 0, 60000, 20000};
  struct Case {
    const char* name;
    void (*insert)(SymbolDescription&);
    bool inch;
    int decimals;
    GerberRegions mode;
  };
  const Case cases[] = {
      {"small shapes, inch", [](SymbolDescription& s) {
         for (const lomtest::SmallShape& small : lomtest::SmallShapes())
           s.InsertPolygon(small.points.data(), int(small.points.size() / 2), 1);
       }, true, 4, GerberRegions::WhenNecessary},
      {"a narrow turned box by strokes", [](SymbolDescription& s) { s.InsertBox(0, 0, 100000, 20000, 30, 1); }, false, 5,
       GerberRegions::Never},
      // Millimetres alone would leave it to strokes no aperture fits.
      {"a 1 um square by strokes, inch", [](SymbolDescription& s) { s.InsertRectangle(0, 0, 1000, 1000, 1); }, true, 4,
       GerberRegions::Never},
      {"a 3 um zigzag wire, regions", [](SymbolDescription& s) { s.InsertWire(zigzag, 4, 3000, 0, 1); }, true, 4,
       GerberRegions::Always},
      // Its round ends are the outline's eight chords a half turn: 1.2 % short.
      {"a short wide arc wire with round ends",
       [](SymbolDescription& s) { s.InsertArcWire(0, 0, 48000, 0, 41569, 24000, MakeArcWidthWord(24000, 0, false), 1); },
       false, 6, GerberRegions::Always},
      {"a 3 um zigzag wire, strokes", [](SymbolDescription& s) { s.InsertWire(zigzag, 4, 3000, 0, 1); }, true, 4,
       GerberRegions::Never},
      {"a 3 um zigzag wire, when necessary", [](SymbolDescription& s) { s.InsertWire(zigzag, 4, 3000, 0, 1); }, true, 4,
       GerberRegions::WhenNecessary},
  };
  for (const Case& c : cases) {
    Fixture f;
    c.insert(f.S());
    GerberOptions o = Defaults();
    o.Inch = c.inch, o.Decimals = c.decimals, o.Polygons = c.mode;
    FileResult r;
    Write(f, o, &r);
    ASSERT_FALSE(r.messages.empty()) << c.name;
    const std::string& text = r.messages.back().text;
    const bool regions = text.find("polygon fill \"Only when necessary\"") != std::string::npos;
    const bool millimetres = text.find("millimetres") != std::string::npos;
    const bool finer = millimetres || text.find("more decimals") != std::string::npos;
    if (!regions && !finer) {
      EXPECT_EQ(text.find("keeps"), std::string::npos) << c.name << ": " << text;
      continue;
    }
    if (regions) o.Polygons = GerberRegions::WhenNecessary;
    if (finer) o.Inch = o.Inch && !millimetres, o.Decimals = kGerberMaxDecimals;
    Write(f, o, &r);
    EXPECT_TRUE(r.messages.empty()) << c.name << ": " << text << " | then: " << r.messages[0].text;
  }
}

// Other shapes no aperture fits are lost without regions: a wire narrower
// than every aperture, a rotated box, a small circle; each counted once.
TEST(GerberWriter, ShapesNoApertureFitsAreCountedWithoutRegions) {
  Fixture f;
  const int32_t w[] = {0, 0, 100000, 100000};
  f.S().InsertWire(w, 2, 8000, 0, 1);
  f.S().InsertBox(300000, 0, 100000, 8000, 45, 1);
  f.S().InsertCircle(500000, 0, 3000, 1);
  GerberOptions o = Defaults();
  o.Polygons = GerberRegions::Never;
  FileResult r;
  Write(f, o, &r);
  ASSERT_TRUE(ShapesLost(r));
  EXPECT_EQ(r.messages.back().text.rfind("3 shapes were lost", 0), 0u) << r.messages.back().text;
  o.Polygons = GerberRegions::WhenNecessary;
  Write(f, o, &r);
  EXPECT_FALSE(ShapesLost(r));
}

// A 1 nm aperture on a large shape is bounded by the file size, not a hang;
// where regions are allowed, strokes that run long give way to a region.
TEST(GerberWriter, TinyAperturesEndAtTheSizeLimit) {
  Fixture f;
  f.S().InsertCircle(0, 0, 5000000, 1);
  f.S().InsertRectangle(0, 0, 3000000, 2000000, 1);
  GerberOptions o = Defaults();
  o.apertures = ApertureTable{};
  for (Aperture& a : o.apertures.Rows) a = {};
  o.apertures[0] = {1, 0, true};
  o.apertures[4] = {1, 0, false};
  o.maxBytes = 1 << 20;
  o.Polygons = GerberRegions::Never;
  FileResult r;
  Write(f, o, &r);
  EXPECT_FALSE(r.ok);
  o.Polygons = GerberRegions::WhenNecessary;
  const std::string text = Write(f, o, &r);
  EXPECT_TRUE(r.ok) << lomtest::ErrorText(r);
  EXPECT_LT(text.size(), size_t{1} << 20);
  EXPECT_NE(text.find("G36"), std::string::npos);
}

// Read back in regions only with 1 nm output units: the bounds of what came back.
BoundingBox RegionBounds(Fixture& f) {
  GerberOptions o = Defaults();
  o.Polygons = GerberRegions::Always, o.Inch = false, o.Decimals = 6;
  std::stringbuf in(Write(f, o));
  Layout back;
  EXPECT_TRUE(ReadGerber(back, in, GerberSettings{}).ok);
  back.UpdateMainSymbolBounds();
  return back.MainSymbol()->Bounds();
}

TEST(GerberWriter, WireEndsAndEmptyLayers) {
  Fixture f;
  const int32_t w[] = {0, 0, 100000, 0};
  f.S().InsertWire(w, 2, 10000, 2, 1);  // ends extended by half the width
  BoundingBox b = RegionBounds(f);
  EXPECT_EQ(b.xmin, -5000);
  EXPECT_EQ(b.xmax, 105000);
  EXPECT_EQ(b.ymax, 5000);
  Fixture flat;
  flat.S().InsertWire(w, 2, 10000, 1, 1);
  b = RegionBounds(flat);
  EXPECT_EQ(b.xmin, 0);
  EXPECT_EQ(b.xmax, 100000);
  Fixture empty;
  FileResult r;
  Write(empty, Defaults(), &r);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.Count(MsgKind::Information), 1);
}

// A polygon of axis-parallel edges is filled with square apertures only.
TEST(GerberWriter, AxisParallelPolygonsTakeSquareApertures) {
  Fixture f;
  const int32_t l[] = {0, 0, 600000, 0, 600000, 200000, 200000, 200000, 200000, 800000, 0, 800000};
  f.S().InsertPolygon(l, 6, 1);
  const std::string text = Write(f, Defaults());
  EXPECT_NE(text.find("G54D13*"), std::string::npos) << text;
  for (const char* round : {"G54D14*", "G54D15*", "G54D16*", "G54D17*", "G36*"})
    EXPECT_EQ(text.find(round), std::string::npos) << round;
}

// Regions only: every polygon comes back as the same polygon.
TEST(GerberWriter, RegionsReadBackAsTheirPolygons) {
  Fixture f;
  const int32_t p[] = {0, 0, 40000, 0, 10000, 30000};
  f.S().InsertPolygon(p, 3, 1);
  GerberOptions o = Defaults();
  o.Polygons = GerberRegions::Always, o.Inch = false, o.Decimals = 6;
  std::stringbuf in(Write(f, o));
  Layout back;
  GerberSettings settings;
  ASSERT_TRUE(ReadGerber(back, in, settings).ok);
  const ObjectRecord* r = back.MainSymbol()->FirstObject();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(RecordType(r), ObjectType::Polygon);
  std::vector<int32_t> got(PolygonPoints(r), PolygonPoints(r) + 2 * PolygonPointCount(r));
  ASSERT_GE(got.size(), 6u);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], p[k]);
}

// Polygon fill "Only when necessary" writes a region wherever strokes do
// not draw a shape: turned boxes of 11-30 um at 40-60 degrees are never
// lost for want of regions; at 10 nm a step they are drawn as they are.
TEST(GerberWriter, TurnedBoxesGetRegionsWhenNecessary) {
  Fixture f;
  uint32_t seed = 5;
  auto next = [&seed](double lo, double hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * (seed >> 8) / double(1u << 24);
  };
  for (int k = 0; k < 60; ++k)
    f.S().InsertBox((k % 10) * 60000, (k / 10) * 60000, int32_t(next(11000, 30000)), int32_t(next(11000, 30000)),
                    next(40, 60), 1);
  GerberOptions o = Defaults();
  o.Polygons = GerberRegions::WhenNecessary;
  FileResult r;
  Write(f, o, &r);
  EXPECT_FALSE(ShapesLost(r)) << r.messages[0].text;
  o.Inch = false, o.Decimals = 5;
  Write(f, o, &r);
  EXPECT_TRUE(r.messages.empty()) << r.messages[0].text;
  // Without regions more shapes are off than the export tries settings on:
  // it names none rather than one it did not try on them all.
  o.Polygons = GerberRegions::Never;
  Write(f, o, &r);
  ASSERT_FALSE(r.messages.empty());
  for (const auto& m : r.messages) EXPECT_EQ(m.text.find("keeps"), std::string::npos) << m.text;
}

// Wires, circles and rings are judged like every other shape: small ones
// the default format's 2.54 um step changes are counted, with the setting
// that keeps them; millimetres with 6 decimals say nothing.
TEST(GerberWriter, WiresCirclesAndRingsAreJudged) {
  const int32_t zigzag[] = {0, 0, 10000, 6000, 20000, 0, 30000, 6000};
  const int32_t slanted[] = {0, 0, 86603, 50000};
  const struct {
    const char* name;
    std::function<void(SymbolDescription&)> insert;
  } cases[] = {
      {"a 3 um zigzag wire", [&](SymbolDescription& s) { s.InsertWire(zigzag, 4, 3000, 0, 1); }},
      {"a 6 um wire at 30 degrees, flat ends", [&](SymbolDescription& s) { s.InsertWire(slanted, 2, 6000, 1, 1); }},
      {"a circle of radius 21.3 um", [](SymbolDescription& s) { s.InsertCircle(0, 0, 21300, 1); }},
      {"a ring 3 um wide", [](SymbolDescription& s) { s.InsertRing(0, 0, 20000, 3000, 1); }},
  };
  for (const auto& c : cases)
    for (const GerberRegions mode : {GerberRegions::Always, GerberRegions::WhenNecessary}) {
      Fixture f;
      c.insert(f.S());
      GerberOptions o = Defaults();
      o.Polygons = mode;
      FileResult r;
      Write(f, o, &r);
      ASSERT_EQ(r.messages.size(), 1u) << c.name;
      EXPECT_EQ(r.messages[0].caption, kShapesChangedCaption) << c.name;
      EXPECT_NE(r.messages[0].text.find("more decimals or millimetres with 6 decimals keeps it"), std::string::npos) << c.name;
      o.Inch = false, o.Decimals = 6;
      Write(f, o, &r);
      EXPECT_TRUE(r.messages.empty()) << c.name << ": " << r.messages[0].text;
    }
}

// A 100 um wire with flat ends and one bend of 90 degrees: the disk of its
// bend is drawn in every mode that draws it (without it a quarter disk of
// 2.4 % of the wire, 35 um deep, is lost); in millimetres with 6 decimals
// nothing is reported. Where regions are written where necessary, the
// pieces that need a region make the wire its regions.
TEST(GerberWriter, TheBendOfAWireWithFlatEndsIsDrawn) {
  const int32_t bend[] = {0, 0, 400000, 0, 400000, 400000};
  for (const int ends : {1, 2})
    for (const GerberRegions mode : {GerberRegions::Never, GerberRegions::WhenNecessary, GerberRegions::Always}) {
      Fixture f;
      f.S().InsertWire(bend, 3, 100000, ends, 1);
      GerberOptions o = Defaults();
      o.Polygons = mode, o.Inch = false, o.Decimals = 6;
      FileResult r;
      Write(f, o, &r);
      EXPECT_TRUE(r.ok);
      EXPECT_TRUE(r.messages.empty()) << ends << " " << int(mode) << ": " << r.messages[0].text;
    }
}

// A waveguide bend of 400 corners (radius 100 um, 10 um wide), in
// millimetres with 6 decimals: the strokes miss the slivers along its
// edges, so "Only when necessary" writes it as "Always" does, one region,
// not a region for every sliver.
TEST(GerberWriter, ABendTheStrokesMissIsOneRegion) {
  std::vector<int32_t> bend;
  for (const double r : {105000.0, 95000.0})
    for (int k = 0; k < 200; ++k) {
      const double a = M_PI / 2 * (r > 100000 ? k : 199 - k) / 199;
      bend.push_back(int32_t(std::lround(r * std::cos(a)))), bend.push_back(int32_t(std::lround(r * std::sin(a))));
    }
  Fixture f;
  f.S().InsertPolygon(bend.data(), 400, 1);
  GerberOptions o = Defaults();
  o.Inch = false, o.Decimals = 6;
  o.Polygons = GerberRegions::Always;
  const std::string always = Write(f, o);
  o.Polygons = GerberRegions::WhenNecessary;
  FileResult r;
  const std::string necessary = Write(f, o, &r);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(necessary, always);
  size_t regions = 0;
  for (size_t at = 0; (at = necessary.find("G36", at)) != std::string::npos; ++at) ++regions;
  EXPECT_EQ(regions, 1u);
}

// A circle an aperture draws exactly (10.16 um across, its centre on the
// step's grid) is flashed by that aperture; judged kept, it is not counted
// by the grid's estimate in any mode that strokes it. Written as a region
// ("Always"), its outline is on the grid and does change it.
TEST(GerberWriter, ShapesTheStrokesDrawExactlyAreNotCounted) {
  for (const int32_t radius : {5080, 10160}) {
    Fixture f;
    f.S().InsertCircle(279400, 279400, radius, 1);
    for (const GerberRegions mode : {GerberRegions::Never, GerberRegions::WhenNecessary, GerberRegions::Always}) {
      GerberOptions o = Defaults();
      o.Polygons = mode;
      FileResult r;
      const std::string text = Write(f, o, &r);
      if (mode == GerberRegions::Always) {
        EXPECT_FALSE(r.messages.empty()) << radius;
        continue;
      }
      EXPECT_NE(text.find("X110Y110D03*"), std::string::npos) << radius << " " << int(mode);
      EXPECT_TRUE(r.messages.empty()) << radius << " " << int(mode) << ": " << r.messages[0].text;
    }
  }
}

}  // namespace
}  // namespace lom
