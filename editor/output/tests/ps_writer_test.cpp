/*
 * Builds small layouts in memory, writes layer 1 of each as PostScript and checks the text that
 * comes out. Ps runs the writer and returns its output as a string, which the tests mostly split
 * into lines and search with Has or compare by position. Eps supplies the options for an
 * encapsulated file, while default options give a page that is placed on the paper and ends in
 * showpage. Layout coordinates are whole numbers, 1,000,000 to the millimetre; the files hold
 * millimetres with six decimals and scale them to points.
 */
#include "output/ps_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>

#include "database/layout.h"
#include "database/symbol.h"
#include "platform/cnumber.h"
#include "writer_fixtures.h"

namespace lom {
namespace {

using lomtest::kMm;

std::string Ps(Layout& layout, const PsOptions& o, FileResult* r = nullptr) {
  return lomtest::Written([&](std::ostream& out) { return WritePs(layout, 1, o, out); }, r);
}

PsOptions Eps() {
  PsOptions o;
  o.encapsulated = true;
  // A fixed date keeps the output the same on every run, so the header can be compared word for
  // word and two outputs with each other.
  o.creationDate = "14.12.2026 10:00";
  return o;
}

// Matches whole lines only: "fill" is not found inside a longer line. It tells nothing of order or
// number, so tests that need those use iterators or std::count.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(PsWriter, EpsHeaderAndBoundingBoxInPoints) {
  Layout layout;
  // One inch by half an inch, hence 72 by 36 points.
  layout.MainSymbol()->InsertRectangle(0, 0, 25400000, 12700000, 1);
  FileResult r;
  bool bareLf = false;
  const auto lines = lomtest::CrLfLines(Ps(layout, Eps(), &r), &bareLf);
  EXPECT_FALSE(bareLf);
  // Must stop the test when it fails: the copy of the first eleven lines below would otherwise run
  // past the end.
  ASSERT_GE(lines.size(), 12u);
  const std::vector<std::string> head(lines.begin(), lines.begin() + 11);
  // 7.2 / 2.54 is 2.8346, the points in a millimetre, given once for x and once for y. The
  // translation is the negated lower left corner, so a corner at zero prints as -0.000000.
  EXPECT_EQ(head, (std::vector<std::string>{
                      "%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 0 0 72 36", "%%LanguageLevel: 1",
                      "%%Creator: Lomira4", "%%CreationDate: 14.12.2026 10:00", "%%EndComments",
                      "7.2 2.54 div", "7.2 2.54 div", "scale", "-0.000000 -0.000000 translate",
                      "0 setgray"}));
  EXPECT_TRUE(Has(lines, "25.400000 12.700000 lineto"));
  EXPECT_EQ(lines.back(), "%%EOF");
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.messages.empty());
  // Scale 2 doubles the box.
  PsOptions twice = Eps();
  twice.scale = 2;
  EXPECT_TRUE(Has(lomtest::CrLfLines(Ps(layout, twice)), "%%BoundingBox: 0 0 144 72"));
}

// The box is rounded outwards, so it holds the whole drawing: 3.7 mm is
// 10.488 points, and a box ending at 10 would cut the top edge off.
TEST(PsWriter, EpsBoundingBoxRoundsOutwards) {
  // In the last case the drawing is 26.4 by 14.7 mm, or 74.8 by 41.7 points, giving 75 by 42. Its
  // negative corner is moved to the origin, so the box still starts at 0 0.
  const struct {
    int32_t x1, y1, x2, y2;
    const char* box;
  } cases[] = {{0, 0, 25400000, 3700000, "%%BoundingBox: 0 0 72 11"},
               {0, 0, 3700000, 1000, "%%BoundingBox: 0 0 11 1"},
               {-1000000, -2000000, 25400000, 12700000, "%%BoundingBox: 0 0 75 42"}};
  for (const auto& c : cases) {
    Layout layout;
    layout.MainSymbol()->InsertRectangle(c.x1, c.y1, c.x2, c.y2, 1);
    EXPECT_TRUE(Has(lomtest::CrLfLines(Ps(layout, Eps())), c.box)) << c.box;
  }
}

TEST(PsWriter, NumbersInTheCLocaleWhateverTheProcessLocale) {
  Layout layout;
  layout.MainSymbol()->InsertRectangle(0, 0, 1500000, 1500000, 1);
  const std::string c = Ps(layout, Eps());
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string returned.
  const std::string saved = old ? old : "C";
  // A failed setlocale leaves the locale as it was, so skipping here needs no restoring.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
  const std::string german = Ps(layout, Eps());
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(german, c);
  // Equal outputs could both be wrong, so the decimal point itself is checked too.
  EXPECT_NE(c.find("1.500000 1.500000 lineto"), std::string::npos);
}

TEST(PsWriter, PageCentredWhenSmallStartsAtQuarterInchWhenLarge) {
  Layout small;
  small.MainSymbol()->InsertRectangle(0, 0, 10 * kMm, 10 * kMm, 1);
  const auto a = lomtest::CrLfLines(Ps(small, PsOptions()));
  ASSERT_GE(a.size(), 4u);
  EXPECT_EQ(a[0], "%!");
  EXPECT_EQ(a[1], "% Postscript created by Lomira 4");
  // 10 mm is 28.35 points: centred on 288 and 432.
  const double half = 5e6 * 72 / 25.4e6;
  EXPECT_EQ(a[2], CFormat("%.12lf %.12lf translate", 288 - half, 432 - half));
  EXPECT_EQ(a[3], CFormat("%.12lf %.12lf scale", 72 / 25.4, 72 / 25.4));
  EXPECT_EQ(a.back(), "showpage");
  Layout large;
  // 850 by 1134 points: centring it on 288 and 432 would put its corner at negative coordinates,
  // so it starts 18 points in from both edges.
  large.MainSymbol()->InsertRectangle(0, 0, 300 * kMm, 400 * kMm, 1);
  EXPECT_EQ(lomtest::CrLfLines(Ps(large, PsOptions()))[2],
            CFormat("%.12lf %.12lf translate", 18.0, 18.0));
}

TEST(PsWriter, ProceduresForUsedSymbolsAndCalls) {
  Layout layout;
  layout.NewSymbol(1, "Leaf")->InsertRectangle(0, 0, kMm, kMm, 1);
  SymbolDescription* mid = layout.NewSymbol(2, "Mid");
  // Leaf is reached through Mid as well as directly.
  mid->InsertReferenceAt(1, 0, 0);
  layout.NewSymbol(3, "Unused")->InsertRectangle(0, 0, kMm, kMm, 1);
  SymbolDescription& main = *layout.MainSymbol();
  main.InsertReferenceAt(2, 1500000, 0);
  main.InsertReference(1, {-1, 0, 0, 1, 0, 0});      // mirrored in x
  main.InsertReference(1, {0, 1, -1, 0, 0, 2 * kMm});  // rotated by 90 degrees
  const auto lines = lomtest::CrLfLines(Ps(layout, Eps()));
  EXPECT_TRUE(Has(lines, "/sym1 {"));
  EXPECT_TRUE(Has(lines, "/sym2 {"));
  EXPECT_FALSE(Has(lines, "/sym3 {"));
  EXPECT_TRUE(Has(lines, "1.500000 0.000000 translate sym2"));
  // PostScript applies the operator nearest the call first: the symbol is mirrored about its own
  // origin and then moved.
  EXPECT_TRUE(Has(lines, "0.000000 0.000000 translate -1.0 1.0 scale sym1"));
  EXPECT_TRUE(Has(lines, "0.000000 2.000000 translate 90.000000 rotate sym1"));
  EXPECT_TRUE(Has(lines, "gsave"));
  EXPECT_TRUE(Has(lines, "grestore"));
}

TEST(PsWriter, InvertDrawsTheExtentBlackFirst) {
  Layout layout;
  layout.MainSymbol()->InsertRectangle(0, 0, 2 * kMm, kMm, 1);
  PsOptions o = Eps();
  o.invert = true;
  const auto lines = lomtest::CrLfLines(Ps(layout, o));
  const auto gray = std::find(lines.begin(), lines.end(), "1 setgray");
  // Guards the steps back from this iterator below.
  ASSERT_NE(gray, lines.end());
  EXPECT_EQ(*(gray - 1), "fill");
  // The last corner of the 2 by 1 mm extent, two lines before its fill. White is set only after
  // that, for the objects drawn on top.
  EXPECT_EQ(*(gray - 3), "0.000000 1.000000 lineto");
}

TEST(PsWriter, EmptyLayerWritesAValidEmptyFileAndSaysSo) {
  for (bool withOtherLayer : {false, true}) {
    Layout layout;
    if (withOtherLayer) layout.MainSymbol()->InsertRectangle(-kMm, -kMm, kMm, kMm, 2);
    FileResult r;
    const auto lines = lomtest::CrLfLines(Ps(layout, Eps(), &r));
    // The main symbol's box, rounded outwards: 2 mm square (5.67 points), or
    // the 100 nm box of an empty symbol.
    EXPECT_EQ(lines.at(1), withOtherLayer ? "%%BoundingBox: 0 0 6 6" : "%%BoundingBox: 0 0 1 1");
    EXPECT_FALSE(Has(lines, "newpath"));
    EXPECT_EQ(lines.back(), "%%EOF");
    // An empty layer is reported as information and does not make the write fail.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(lomtest::MessageTexts(r),
              std::vector<std::string>{"Information: Layer 1 holds no objects: the file written is empty."});
  }
}

TEST(PsWriter, EveryShapeKind) {
  Layout layout;
  SymbolDescription& s = *layout.MainSymbol();
  s.InsertBox(kMm, kMm, kMm, kMm / 2, 0, 1);
  const int32_t tri[] = {0, 0, kMm, 0, 0, kMm};
  s.InsertPolygon(tri, 3, 1);
  const int32_t path[] = {0, 0, kMm, 0};
  s.InsertWire(path, 2, 100000, 1, 1);
  s.InsertCircle(0, 0, kMm, 1);
  s.InsertRing(0, 0, kMm, 100000, 1);
  s.InsertArcWire(0, 0, kMm, 0, 0, kMm, MakeArcWidthWord(100000, 0, false), 1);
  const std::string text = Ps(layout, Eps());
  const auto lines = lomtest::CrLfLines(text);
  // Box, polygon, circle, ring and arc wire are each filled once; only the straight wire is
  // stroked, with its width of 0.1 mm and flat ends.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "fill"), 5);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "stroke"), 1);
  EXPECT_TRUE(Has(lines, "0.100000 setlinewidth"));
  EXPECT_TRUE(Has(lines, "0 setlinecap"));
  // A circle starts at its bottom point, 180 points in all.
  EXPECT_TRUE(Has(lines, "0.000000 -1.000000 moveto"));
}

TEST(PsWriter, HugeOutputIsRefusedNotHeldInMemory) {
  Layout layout;
  layout.NewSymbol(1, "One")->InsertRectangle(0, 0, kMm, kMm, 1);
  // A thousand by a thousand copies, far more than 10,000 bytes can hold.
  layout.MainSymbol()->InsertArray(1, 0, 0, 1000 * kMm, 0, 0, 1000 * kMm, 1000, 1000, 1.0, 0.0);
  PsOptions o = Eps();
  o.maxBytes = 10000;
  FileResult r;
  const std::string text = Ps(layout, o, &r);
  EXPECT_FALSE(r.ok);
  // Leaves 2,000 bytes of room above the limit, as the writer may pass it a little before it
  // stops.
  EXPECT_LT(text.size(), 12000u);
  // The limit is shown in megabytes, so 10,000 bytes read as 0 MB.
  EXPECT_EQ(lomtest::MessageTexts(r),
            std::vector<std::string>{"Error: The file would be larger than 0 MB; nothing has been written."});
}

}  // namespace
}  // namespace lom
