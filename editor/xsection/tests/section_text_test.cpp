// The section text and the viewer script: values by polarity, the last
// boundary, and layer names that carry quotes and backslashes.
#include <gtest/gtest.h>

#include "xsection/section_text.h"

namespace lom {
namespace {

// Checks the two texts written for a section and the parser that reads the first one back.
// OneLayer makes a section with a single layer numbered 1, so each test states only boundaries,
// polarity, name and length. Expected strings are compared exactly, and one test sends an awkward
// name through SectionText and ParseSectionText to see that it returns unchanged.
CrossSection OneLayer(std::vector<int32_t> gaps, bool clearField, std::string name = "Layer 1",
                      double lengthMicrons = 10) {
  CrossSection s;
  s.lengthMicrons = lengthMicrons;
  // Taken before gaps is moved into the layer below. It is independent of lengthMicrons, so a test
  // can let the two differ.
  s.length = gaps.back();
  s.layers.push_back({1, std::move(name), clearField, 0, std::move(gaps)});
  return s;
}

TEST(SectionText, ValuesByPolarityAndTheLastBoundary) {
  // Here text is the whole section line and poke only the braced list, which lacks the last
  // boundary. In the last case {0, 10001} loses 10001 and then its leading 0, leaving an empty
  // list.
  struct Case {
    std::vector<int32_t> gaps;
    bool clearField;
    double length;
    const char* text;
    const char* poke;
  } cases[] = {
      {{0, 2000, 5000, 10000}, false, 10, "1 \"Layer 1\" 2 5 10\r\n", "{2,5}"},
      {{0, 2000, 5000, 10000}, true, 10, "1 \"Layer 1\" 0 2 5 10\r\n", "{0,2,5}"},
      {{0, 5000, 10000, 10000}, false, 10, "1 \"Layer 1\" 5 10 10\r\n", "{5,10}"},
      {{300, 10000}, false, 10, "1 \"Layer 1\" 0 0.300 10\r\n", "{0,0.300}"},
      {{0, 10001}, false, 10.0006, "1 \"Layer 1\" 10.001\r\n", "{}"},
  };
  for (const Case& c : cases) {
    const CrossSection s = OneLayer(c.gaps, c.clearField, "Layer 1", c.length);
    EXPECT_EQ(SectionText(s), c.text);
    EXPECT_NE(ViewerPokeText(s).find(std::string("\"l1\",") + c.poke + ");\r\n"), std::string::npos)
        << c.poke;
  }
}

TEST(SectionText, ViewerScriptLines) {
  // The length of 10.0006 is cut to 10 for Xright, while the boundary 10001 does not appear at
  // all.
  const std::string poke = ViewerPokeText(OneLayer({0, 2000, 5000, 10001}, false, "Layer 1", 10.0006));
  EXPECT_EQ(poke,
            "string MaskSet=\"Internal mask definition\";\r\n"
            "if(1) {\r\n"
            "sys::varAttrSet(&MaskSet,\"Xleft\",0.000);\r\n"
            "sys::varAttrSet(&MaskSet,\"Xright\",10);\r\n"
            "sys::varAttrSet(&MaskSet,\"l1\",{2,5});\r\n"
            "sys::varAttrSet(&MaskSet,\"Layer 1\",{2,5});\r\n"
            "}\r\n");
}

TEST(SectionText, NamesWithQuotesNeitherShiftTheParseNorInjectCommands) {
  // Holds a quote followed by something that looks like a value, then a backslash directly before
  // another quote, so both escapes are needed to read it back.
  const std::string name = "a\" 7 \\\"x);sys::exit();//";
  const CrossSection s = OneLayer({0, 2000, 5000, 10000}, false, name);
  std::vector<SectionTextLine> lines;
  ASSERT_TRUE(ParseSectionText(SectionText(s), lines));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].name, name);
  EXPECT_EQ(lines[0].values, (std::vector<double>{2, 5, 10}));
  EXPECT_EQ(BandSpans(lines[0]), (std::vector<std::pair<double, double>>{{0, 2}, {5, 10}}));
  const std::string poke = ViewerPokeText(s);
  EXPECT_NE(poke.find("(&MaskSet,\"a\\\" 7 \\\\\\\"x);sys::exit();//\",{2,5});\r\n"), std::string::npos) << poke;
  // Every quote of the name line is escaped: the line holds the string's two
  // quotes plus escaped ones only.
  const size_t at = poke.find("(&MaskSet,\"a");
  const std::string line = poke.substr(at, poke.find("\r\n", at) - at);
  int bare = 0;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '"') {
      // A quote is escaped when an odd number of backslashes stands before it. Three of them are
      // an escaped backslash and an escaped quote; two would leave the quote bare.
      size_t slashes = 0;
      while (slashes < i && line[i - 1 - slashes] == '\\') ++slashes;
      bare += slashes % 2 == 0;
    }
  EXPECT_EQ(bare, 2);
}

TEST(SectionText, ParseRefusesBrokenLines) {
  std::vector<SectionTextLine> lines;
  // In order: no leading number, no closing quote before the line ends, a value that is not a
  // number, and no space between name and value.
  for (const char* text : {"x \"a\" 1\r\n", "1 \"unterminated 2 3\n", "1 \"a\" 2 x\n", "1 \"a\"2\n"})
    EXPECT_FALSE(ParseSectionText(text, lines)) << text;
  ASSERT_TRUE(ParseSectionText("1 \"a\" 2 5 10\n2 \"b\" 0 2 5 10\r\n", lines));
  ASSERT_EQ(lines.size(), 2u);
  // The leading 0 adds no span of its own, and the final 10 is left without a partner.
  EXPECT_EQ(BandSpans(lines[1]), (std::vector<std::pair<double, double>>{{2, 5}}));
}

}  // namespace
}  // namespace lom
