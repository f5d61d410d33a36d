// Sections of each kind of object, and sections through a hierarchy of
// rotated and mirrored references and arrays compared with the same layout
// flattened.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

#include "database/layer.h"
#include "database/symbol.h"
#include "test_support.h"
#include "xsection/cross_section.h"

namespace lom {
namespace {

using Bounds = std::vector<int32_t>;

// Checks ComputeCrossSection on small layouts built in memory. Single objects are compared with
// boundary lists worked out by hand, and a hierarchy is compared with a flattened copy of itself,
// which needs no hand-made answers. The remaining tests cover which layers are taken, lines and
// arrays that are refused, rounding of the length and extreme coordinates. A default SectionLine
// runs along y = 0 from x = 0 to 10000, so the expected lists of most tests can be read directly
// as x positions.
class Section : public test::DatabaseTest {
 protected:
  static void AddLayer(Layout& l, int number, int clearField = 0, std::string name = "") {
    l.SetLayer(std::make_unique<LayerDescription>(number, name, -1, 0, 0, 0, 0, clearField));
  }
};

// Boundaries come in pairs, the start and end of an uncovered piece. The 45 degree box of side
// 2000 has a half diagonal of 1414, hence 5000 - 1414 = 3586 and 6414. The ring of radius 2000 and
// width 1000 covers radii 1500 to 2500, hence 2500 to 3500 and 6500 to 7500.
TEST_F(Section, EachKindCoversWhatItShouldAlongTheLine) {
  // Only the vertex at (4000, 0) meets the line and both its edges lie on the same side, so
  // nothing is covered.
  const int32_t triangleTip[] = {3000, 1000, 4000, 0, 5000, 1000};
  // The line enters and leaves exactly at the vertices (3000, 0) and (5000, 0), and each must
  // count as one crossing.
  const int32_t diamond[] = {3000, 0, 4000, 1000, 5000, 0, 4000, -1000};
  const int32_t across[] = {5000, -2000, 5000, 2000};
  // The three wires along the line differ only in their end style. Styles 0 and 2 reach half the
  // width, 500, beyond the end points, giving 500 to 3500; style 1 stops at 1000 and 3000.
  const int32_t along[] = {1000, 0, 3000, 0};
  struct Case {
    const char* what;
    std::function<void(SymbolDescription&)> build;
    Bounds expected;
  } cases[] = {
      {"rectangle", [](auto& s) { s.InsertRectangle(2000, -1000, 5000, 1000, 1); }, {0, 2000, 5000, 10000}},
      {"rectangle past the end", [](auto& s) { s.InsertRectangle(5000, -1000, 20000, 1000, 1); },
       {0, 5000, 10000, 10000}},
      {"rectangle off the line", [](auto& s) { s.InsertRectangle(2000, 1, 5000, 1000, 1); }, {0, 10000}},
      {"rectangle edge on the line", [](auto& s) { s.InsertRectangle(3000, 0, 4000, 1000, 1); },
       {0, 3000, 4000, 10000}},
      {"box at 45 degrees", [](auto& s) { s.InsertBox(5000, 0, 2000, 2000, 45, 1); }, {0, 3586, 6414, 10000}},
      {"V tip touching", [&](auto& s) { s.InsertPolygon(triangleTip, 3, 1); }, {0, 10000}},
      {"through two vertices", [&](auto& s) { s.InsertPolygon(diamond, 4, 1); }, {0, 3000, 5000, 10000}},
      {"circle", [](auto& s) { s.InsertCircle(5000, 0, 1000, 1); }, {0, 4000, 6000, 10000}},
      {"ring", [](auto& s) { s.InsertRing(5000, 0, 2000, 1000, 1); }, {0, 2500, 3500, 6500, 7500, 10000}},
      {"wire across", [&](auto& s) { s.InsertWire(across, 2, 400, 1, 1); }, {0, 4800, 5200, 10000}},
      {"round-ended wire along", [&](auto& s) { s.InsertWire(along, 2, 1000, 0, 1); }, {0, 500, 3500, 10000}},
      {"flat-ended wire along", [&](auto& s) { s.InsertWire(along, 2, 1000, 1, 1); }, {0, 1000, 3000, 10000}},
      {"extended wire along", [&](auto& s) { s.InsertWire(along, 2, 1000, 2, 1); }, {0, 500, 3500, 10000}},
      {"other layer", [](auto& s) { s.InsertRectangle(2000, -1000, 5000, 1000, 2); }, {0, 10000}},
      {"overlapping union",
       [](auto& s) {
         // The rectangle covers 2000 to 5000 and the circle 4000 to 6000, so the shared part must
         // not leave a boundary at 4000 or 5000.
         s.InsertRectangle(2000, -1000, 5000, 1000, 1);
         s.InsertCircle(5000, 0, 1000, 1);
       },
       {0, 2000, 6000, 10000}},
  };
  for (const Case& c : cases) {
    // A new layout for each case keeps the shapes of earlier cases out of the result.
    Layout fresh;
    AddLayer(fresh, 1);
    c.build(*fresh.MainSymbol());
    const CrossSection s = ComputeCrossSection(fresh, *fresh.MainSymbol(), SectionLine{});
    ASSERT_EQ(s.layers.size(), 1u) << c.what;
    EXPECT_EQ(s.layers[0].gaps, c.expected) << c.what;
  }
}

// Three levels: a leaf with every kind of object, a middle symbol placing it
// rotated, mirrored and as a 3 x 2 array, and the top placing the middle one
// rotated, mirrored and as a rotated array.
void BuildHierarchy(Layout& l) {
  SymbolDescription* leaf = l.NewSymbol(1, "Leaf");
  leaf->InsertRectangle(0, 0, 3000, 1000, 1);
  const int32_t poly[] = {0, 0, 2000, 500, 1000, 2500, 200, 1800};
  leaf->InsertPolygon(poly, 4, 1);
  leaf->InsertCircle(4000, 1000, 700, 1);
  leaf->InsertRing(-2000, 0, 900, 300, 1);
  const int32_t wire[] = {0, 3000, 2000, 3000, 2000, 5000};
  leaf->InsertWire(wire, 3, 400, 1, 1);
  // Lies over the layer 1 shapes, so a mix-up of layers would change the lists of both.
  leaf->InsertRectangle(0, 0, 500, 500, 2);
  SymbolDescription* middle = l.NewSymbol(2, "Middle");
  middle->InsertReference(1, TransformMatrix{0, 1, -1, 0, 7000, 1000});    // rotate 90
  middle->InsertReference(1, TransformMatrix{1, 0, 0, -1, -3000, 2000});   // mirror
  middle->InsertArray(1, 10000, 0, 40000, 0, 10000, 16000, 3, 2, 1, 0);
  SymbolDescription& top = *l.MainSymbol();
  top.InsertReference(2, TransformMatrix{-1, 0, 0, -1, 60000, 30000});     // rotate 180
  top.InsertReference(2, TransformMatrix{0, -1, -1, 0, 5000, 70000});      // mirror about a diagonal
  top.InsertArray(2, -80000, -20000, -20000, -20000, -80000, 40000, 2, 2, -1, 90);
  // Placed directly in the top symbol, beside the references. It crosses every vertical line of
  // the comparison test, whose x stays within 90000 of the origin.
  top.InsertRectangle(-100000, -1000, 100000, 1000, 2);
}

TEST_F(Section, ThroughReferencesAndArraysAsThroughTheFlattenedLayout) {
  Layout nested, flat;
  // Both layouts get the same contents, and only flat is flattened afterwards, so any difference
  // comes from walking the references.
  for (Layout* l : {&nested, &flat}) {
    AddLayer(*l, 1);
    AddLayer(*l, 2, 1);
    BuildHierarchy(*l);
  }
  flat.MainSymbol()->FlattenAll();
  // If a reference survived the flattening, both sides would walk a hierarchy and their agreement
  // would prove less.
  for (const ObjectRecord* r : flat.MainSymbol()->Objects())
    ASSERT_NE(RecordType(r), ObjectType::Reference);
  std::vector<SectionLine> lines;
  // 73 steps with three lines each, 219 in all: one horizontal, one vertical and one slanted,
  // which rises 80000 over a run of 240000.
  for (int32_t k = -90000; k <= 90000; k += 2500) {
    lines.push_back({-120000, k, 120000, k});
    lines.push_back({k, -120000, k, 120000});
    lines.push_back({-120000, k - 30000, 120000, k + 50000});
  }
  size_t crossings[2] = {0, 0};
  for (const SectionLine& line : lines) {
    const CrossSection a = ComputeCrossSection(nested, *nested.MainSymbol(), line);
    const CrossSection b = ComputeCrossSection(flat, *flat.MainSymbol(), line);
    ASSERT_EQ(a.layers.size(), 2u);
    ASSERT_EQ(b.layers.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(a.layers[i].gaps, b.layers[i].gaps) << line.x1 << "," << line.y1 << " layer " << i;
      // A list without any covered piece has two boundaries, so subtracting 2 counts only what the
      // objects added. This keeps the comparison from passing on lines that meet nothing.
      crossings[i] += a.layers[i].gaps.size() - 2;
    }
  }
  // The lines do meet the objects of both layers many times.
  EXPECT_GT(crossings[0], 1000u);
  EXPECT_GT(crossings[1], 100u);
}

TEST_F(Section, LayersTakenAndLinesRefused) {
  Layout l;
  AddLayer(l, 255);
  l.MainSymbol()->InsertRectangle(0, -10, 5000, 10, 255);
  // Layer 255 is left out although it has a shape lying on the line.
  EXPECT_TRUE(ComputeCrossSection(l, *l.MainSymbol(), SectionLine{}).layers.empty());
  AddLayer(l, 3);
  l.Layer(3)->visible = false;
  AddLayer(l, 4);
  // Of the three layers now present, 255 is not taken and 3 is hidden. Layer 4 is listed even
  // though it has no objects.
  const CrossSection s = ComputeCrossSection(l, *l.MainSymbol(), SectionLine{});
  ASSERT_EQ(s.layers.size(), 1u);
  EXPECT_EQ(s.layers[0].number, 4);
  // Both end points are the same, so the line has no length; the answer is an error text and no
  // layers.
  const CrossSection none = ComputeCrossSection(l, *l.MainSymbol(), SectionLine{7, 8, 7, 8});
  EXPECT_NE(none.error, "");
  EXPECT_TRUE(none.layers.empty());
}

TEST_F(Section, LengthRoundsToDatabaseUnits) {
  Layout l;
  AddLayer(l, 1);
  const CrossSection s = ComputeCrossSection(l, *l.MainSymbol(), SectionLine{0, 0, 10000, 600});
  // sqrt(10^2 + 0.6^2) = 10.01798...
  EXPECT_EQ(s.length, 10018);
  EXPECT_EQ(s.layers[0].gaps, (Bounds{0, 10018}));
}

TEST_F(Section, HostilePlacementsEndWithoutHarm) {
  Layout l;
  AddLayer(l, 1);
  SymbolDescription* cell = l.NewSymbol(1, "cell");
  // Each coordinate fits in 32 bits, but the width of 4000000000 does not, so differences need a
  // wider type.
  cell->InsertRectangle(-2000000000, -2000000000, 2000000000, 2000000000, 1);
  cell->InsertCircle(0, 0, 2000000000, 1);
  const int32_t wire[] = {-2000000000, 0, 2000000000, 0};
  cell->InsertWire(wire, 2, 100000000, 2, 1);
  ObjectRecord* ref = l.MainSymbol()->InsertReference(1, TransformMatrix{});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The matrix is written straight into the stored record, replacing the identity-like default
  // given at insertion with values that are not finite or far out of range.
  WriteMatrix(ref, kRefMatrix, TransformMatrix{nan, 1e300, -1e300, nan, 1e300, nan});
  // A scale of 1e9 takes the corners to about 2e18, far beyond a 32-bit coordinate.
  l.MainSymbol()->InsertReference(1, TransformMatrix{1e9, 0, 0, 1e9, 0, 0});
  const CrossSection s = ComputeCrossSection(l, *l.MainSymbol(), SectionLine{});
  ASSERT_EQ(s.layers.size(), 1u);
  const Bounds& g = s.layers[0].gaps;
  // No exact boundaries are expected from such input, only a well-formed list: ascending and with
  // an even count, so that it still reads as pairs.
  EXPECT_TRUE(std::is_sorted(g.begin(), g.end()));
  EXPECT_EQ(g.size() % 2, 0u);
  // An array that flattens beyond the limit is refused before any walking.
  l.MainSymbol()->InsertArray(1, 0, 0, 1000000, 0, 0, 1000000, 100000, 100000, 1, 0);
  // 100000 by 100000 is 1e10 placements of the cell.
  EXPECT_NE(ComputeCrossSection(l, *l.MainSymbol(), SectionLine{}).error, "");
}

}  // namespace
}  // namespace lom
