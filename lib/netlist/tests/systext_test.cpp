// The built-in block font of "SysText": glyph placement and advance, runs
// merged in "System", single pixels in the block styles, characters the
// font has no glyph for, and "Text", which draws nothing here and says so.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "element_units_fixture.h"
#include "netlist/masktext.h"

namespace {

std::vector<exprValue> textArgs(const char* text, double height, const char* font) {
  return {exprValue(text), exprValue(1.0), exprValue(height), exprValue(font)};
}

std::vector<UnitsFixture::Box> boxes(UnitsFixture& f) {
  std::vector<UnitsFixture::Box> out;
  for (const DrawnPolygon& p : f.drawn()) out.push_back(UnitsFixture::bounds({p}));
  return out;
}

void expectBox(const UnitsFixture::Box& b, double x0, double y0, double x1, double y1, const std::string& what) {
  EXPECT_NEAR(b.x0, x0, 1e-12) << what;
  EXPECT_NEAR(b.y0, y0, 1e-12) << what;
  EXPECT_NEAR(b.x1, x1, 1e-12) << what;
  EXPECT_NEAR(b.y1, y1, 1e-12) << what;
}

// "System", height 10: d = 1; I is ten squares in one column, the second
// I of II three columns on (1 column and 2 empty ones).
TEST(SysText, ColumnsRowsAndAdvance) {
  UnitsFixture f;
  ASSERT_NE(f.place("SysText", textArgs("II", 10, "System")), nullptr);
  const auto b = boxes(f);
  ASSERT_EQ(b.size(), 20u);
  for (int m = 0; m < 10; ++m) {
    expectBox(b[m], 0, 9 - m, 1, 10 - m, "first I row " + std::to_string(m));
    expectBox(b[10 + m], 3, 9 - m, 4, 10 - m, "second I row " + std::to_string(m));
  }
}

// The top row of E (0F over 4 columns) is one run in "System", four
// squares at the pitch 1.5 d in "Blocks".
TEST(SysText, RunsMergeOnlyInSystem) {
  UnitsFixture f;
  ASSERT_NE(f.place("SysText", textArgs("E", 10, "System")), nullptr);
  auto b = boxes(f);
  ASSERT_FALSE(b.empty());
  expectBox(b[0], 0, 9, 4, 10, "System top row");
  UnitsFixture g;
  ASSERT_NE(g.place("SysText", textArgs("E", 14.5, "Blocks")), nullptr);  // d = 1
  b = boxes(g);
  ASSERT_GE(b.size(), 4u);
  for (int i = 0; i < 4; ++i) expectBox(b[i], 1.5 * i, 13.5, 1.5 * i + 1, 14.5, "Blocks top row " + std::to_string(i));
  EXPECT_NEAR(UnitsFixture::bounds(g.drawn()).y0, 0, 1e-12) << "the bottom row ends at 0";
}

// "WideBlocks", height 19: d = 1 and the pitch 2; a blank advances by 5
// columns, 10 micrometres. Characters without glyph are skipped without
// advancing: a grave accent, a control character, bytes above 127.
TEST(SysText, BlanksAndCharactersWithoutGlyph) {
  UnitsFixture f;
  ASSERT_NE(f.place("SysText", textArgs(" I", 19, "WideBlocks")), nullptr);
  EXPECT_NEAR(UnitsFixture::bounds(f.drawn()).x0, 10, 1e-12);
  UnitsFixture plain, odd;
  ASSERT_NE(plain.place("SysText", textArgs("AB", 10, "System")), nullptr);
  ASSERT_NE(odd.place("SysText", textArgs("A`\x01\xc3\xa9" "B", 10, "System")), nullptr);
  const auto a = boxes(plain), b = boxes(odd);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) expectBox(b[i], a[i].x0, a[i].y0, a[i].x1, a[i].y1, "rect " + std::to_string(i));
  UnitsFixture empty;
  ASSERT_NE(empty.place("SysText", textArgs("`", 10, "System")), nullptr);
  EXPECT_TRUE(empty.drawn().empty());
  EXPECT_EQ(empty.owner.text(), "") << "nothing to draw is no failure";
  EXPECT_EQ(mlSystemGlyph('`'), nullptr);
  EXPECT_EQ(mlSystemGlyph(127), nullptr);
  ASSERT_NE(mlSystemGlyph('A'), nullptr);
  EXPECT_EQ(mlSystemGlyph('A')->columns, 5);
}

// Every glyph in every style: the rectangles cover the set pixels once
// (their areas add up to the pixel count times d squared) and lie in the
// glyph's cell.
TEST(SysText, EveryGlyphCoversItsPixels) {
  for (int font = 0; font < 3; ++font) {
    const double c = font == 0 ? 1 : font == 1 ? 0.5 : 0, H = 9 * c + 10;  // d = 1
    for (int code = 32; code < 127; ++code) {
      const mlGlyph* glyph = mlSystemGlyph(static_cast<unsigned char>(code));
      if (!glyph) continue;
      int bits = 0;
      for (uint8_t row : glyph->rows) bits += __builtin_popcount(row);
      netSysText text(nullptr, nullptr, std::string(1, static_cast<char>(code)).c_str(), true, font, H);
      ccVarArray<btMaskElement::Ref> list(8);
      ASSERT_TRUE(text.makeGeometry(list, shapeSettings()));
      double area = 0;
      for (btMaskElement::Ref& e : list) {
        std::unique_ptr<shapeFixPolygon<ccNoObject>> outline(e->toPolygon());
        DrawnPolygon p{0, {}};
        for (const shapePoint& q : *outline) {
          p.points.push_back(q);
          EXPECT_GE(q.x, -1e-12);
          EXPECT_LE(q.x, glyph->columns * (1 + c) + 1e-12);
          EXPECT_GE(q.y, -1e-12);
          EXPECT_LE(q.y, H + 1e-12);
        }
        area += p.area();
      }
      EXPECT_NEAR(area, bits, 1e-9) << "code " << code << " font " << font;
    }
  }
}

// The choice of font by name or index; an index outside the list draws as "System".
TEST(SysText, FontChoiceAndComment) {
  UnitsFixture f;
  auto* blocks = dynamic_cast<netSysText*>(f.place("SysText", textArgs("A", 10, "Blocks")));
  ASSERT_NE(blocks, nullptr);
  EXPECT_EQ(blocks->fontType, 1);
  std::vector<exprValue> comment = {exprValue("A"), exprValue(0.4), exprValue(10.0), exprValue(7.0)};
  auto* odd = dynamic_cast<netSysText*>(f.place("SysText", comment));
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->comment, 0);
  EXPECT_EQ(odd->fontType, 7);
  comment[1] = exprValue(-1.0);
  odd = dynamic_cast<netSysText*>(f.place("SysText", comment));
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->comment, 1);
}

// "Text" is placed, says once that it draws nothing here, and expands to
// no shapes without reporting a failed expansion.
TEST(SysText, TextDrawsNothingAndSaysSo) {
  UnitsFixture f;
  std::vector<exprValue> three = {exprValue("WAFER 7"), exprValue(1.0), exprValue(25.0)};
  auto* text = dynamic_cast<netText*>(f.place("Text", three));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->fontName.c_str(), "");
  std::vector<exprValue> unsetFont = {exprValue("X"), exprValue(1.0), exprValue(25.0), exprValue()};
  text = dynamic_cast<netText*>(f.place("Text", unsetFont));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->fontName.c_str(), "");
  EXPECT_EQ(f.owner.count("Text draws nothing here; SysText draws with the built-in font"), 2);
  f.owner.mark();
  EXPECT_TRUE(f.drawn().empty());
  EXPECT_EQ(f.owner.recent(), "") << "no failed expansion";
}

}  // namespace
