/*
 * Runs WriteTap on small in-memory layouts and compares the drill file it produces with fixed
 * text. A test fills the main symbol, hands the layout to Tap with options based on Metric, and
 * mostly cuts the header off with Body before comparing. Shapes are given in nanometres, so the
 * metric 2.4 format equals the value divided by 100. The cases cover number formats, tool choice,
 * hole order, placement through arrays and references, messages and refusals.
 */
#include "output/tap_writer.h"

#include <gtest/gtest.h>

#include <numbers>

#include "database/layout.h"
#include "database/symbol.h"
#include "writer_fixtures.h"

namespace lom {
namespace {

using lomtest::kMm;

TapOptions Metric() {
  TapOptions o;
  o.Integers = 2, o.Decimals = 4, o.Inch = false;
  return o;
}

// Writes layer 1 and returns its lines without line ends. CrLfLines strips the CR, so a bare LF
// would not show in the compared text; the flag catches it here for every caller.
std::vector<std::string> Tap(Layout& layout, const TapOptions& o, FileResult* r = nullptr) {
  bool bareLf = false;
  auto lines = lomtest::CrLfLines(
      lomtest::Written([&](std::ostream& out) { return WriteTap(layout, 1, o, out); }, r), &bareLf);
  EXPECT_FALSE(bareLf);
  return lines;
}

// The lines after the seven header lines.
std::vector<std::string> Body(const std::vector<std::string>& lines) {
  // Output of seven lines or fewer gives an empty body, because begin() + 7 must not pass the end.
  return lines.size() > 7 ? std::vector<std::string>(lines.begin() + 7, lines.end())
                          : std::vector<std::string>{};
}

TEST(TapWriter, HeaderToolLineHoleAndEnd) {
  Layout layout;
  // Radius 250000 is a 0.5 mm diameter, hence T5 and C0.500. X of 1.5 mm becomes 01 and 5000; the
  // minus sign of Y comes on top of the six digits.
  layout.MainSymbol()->InsertCircle(1500000, -2250000, 250000, 1);
  FileResult r;
  const auto lines = Tap(layout, Metric(), &r);
  const std::vector<std::string> expected = {
      "; TAP file created by Lomira, version 3.1",
      "; Tool selection: TnCm",
      ";  n = tool index (corresponds to diameter in 0.1 mm)",
      ";  m = drill diameter in inches or millimeter",
      "; Coordinate format: 2.4",
      "; Unit: mm",
      "%",
      "T5C0.500F200S100",
      "X015000Y-022500",
      "M30"};
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.messages.empty());
}

TEST(TapWriter, Warnings) {
  struct Case {
    const char* name;
    void (*fill)(SymbolDescription&);
    std::vector<std::string> body;
    std::vector<std::string> messages;
  };
  // Diameters 5.0 and 4.2 mm exceed the 4.0 mm limit, while the 0.1 mm hole is kept. The last case
  // draws on layer 2 only, so layer 1 is empty.
  const Case cases[] = {
      {"oversize circle", [](SymbolDescription& s) {
         s.InsertCircle(0, 0, 2500000, 1);
         s.InsertCircle(0, 0, 2100000, 1);
         s.InsertCircle(0, 0, 50000, 1);
       },
       {"T1C0.100F200S100", "X000000Y000000", "M30"},
       {"Warning: 2 holes larger than 4.0 mm have not been written: no drill tool takes them."}},
      {"rectangle", [](SymbolDescription& s) {
         s.InsertRectangle(0, 0, kMm, kMm, 1);
         s.InsertCircle(0, 0, 50000, 1);
       },
       {"T1C0.100F200S100", "X000000Y000000", "M30"},
       {"Warning: The layer contains shapes other than circles and rings. These objects have been "
        "ignored."}},
      {"only a rectangle", [](SymbolDescription& s) { s.InsertRectangle(0, 0, kMm, kMm, 1); },
       {"M30"},
       {"Warning: The layer contains shapes other than circles and rings. These objects have been "
        "ignored."}},
      {"empty layer", [](SymbolDescription& s) { s.InsertCircle(0, 0, 50000, 2); },
       {"M30"},
       {"Information: Layer 1 holds no objects: the file written is empty."}},
  };
  for (const Case& c : cases) {
    Layout layout;
    c.fill(*layout.MainSymbol());
    FileResult r;
    const auto lines = Tap(layout, Metric(), &r);
    // Body also returns nothing for a cut-off header, so the total count is checked separately.
    EXPECT_EQ(lines.size(), 7 + c.body.size()) << c.name;
    EXPECT_EQ(Body(lines), c.body) << c.name;
    EXPECT_EQ(lomtest::MessageTexts(r), c.messages) << c.name;
    EXPECT_TRUE(r.ok) << c.name;
  }
}

TEST(TapWriter, ToolsByDiameterInIncreasingOrder) {
  Layout layout;
  SymbolDescription& s = *layout.MainSymbol();
  s.InsertCircle(0, 0, 50050, 1);           // 0.1001 mm: tool 2
  // The radius runs to the middle of the ring's width: 2 * (1 + 0.4 / 2) = 2.4 mm.
  s.InsertRing(kMm, 0, kMm, 400000, 1);     // outer diameter 2.4 mm: tool 24
  s.InsertCircle(2 * kMm, 0, 25000, 1);     // 0.05 mm: tool 1
  s.InsertCircle(3 * kMm, 0, 50000, 1);     // 0.1 mm: tool 1
  // Tools are sorted, but holes of one tool keep their insertion order.
  EXPECT_EQ(Body(Tap(layout, Metric())),
            (std::vector<std::string>{"T1C0.100F200S100", "X020000Y000000", "X030000Y000000",
                                      "T2C0.200F200S100", "X000000Y000000", "T24C2.400F200S100",
                                      "X010000Y000000", "M30"}));
  TapOptions inch = Metric();
  inch.Inch = true;
  Layout one;
  // 25.4 mm is one inch, so X is 010000. The tool index still counts 0.1 mm steps, while the
  // diameter 0.0039 inch is rounded to 0.004.
  one.MainSymbol()->InsertCircle(25400000, 0, 50000, 1);
  EXPECT_EQ(Body(Tap(one, inch)),
            (std::vector<std::string>{"T1C0.004F200S100", "X010000Y000000", "M30"}));
}

TEST(TapWriter, ArrayHolesInWalkOrderAndScaledReference) {
  Layout layout;
  layout.NewSymbol(1, "Hole")->InsertCircle(0, 0, 250000, 1);
  // 2 columns 10 mm apart, 3 rows 1 mm apart.
  layout.MainSymbol()->InsertArray(1, 0, 0, 20 * kMm, 0, 0, 3 * kMm, 2, 3, 1.0, 0.0);
  // Rows run fastest: Y goes through all three values before X moves to the next column.
  EXPECT_EQ(Body(Tap(layout, Metric())),
            (std::vector<std::string>{"T5C0.500F200S100", "X000000Y000000", "X000000Y010000",
                                      "X000000Y020000", "X100000Y000000", "X100000Y010000",
                                      "X100000Y020000", "M30"}));
  Layout scaled;
  scaled.NewSymbol(1, "Hole")->InsertCircle(kMm, 0, 250000, 1);
  // The factor 2 applies to position and size alike: centre 1 to 2 mm, diameter 0.5 to 1.0 mm, so
  // tool 10.
  scaled.MainSymbol()->InsertReference(1, {2, 0, 0, 2, 0, 0});
  EXPECT_EQ(Body(Tap(scaled, Metric())),
            (std::vector<std::string>{"T10C1.000F200S100", "X020000Y000000", "M30"}));
}

TEST(TapWriter, DecimalsBeyondSixAreRefused) {
  Layout layout;
  layout.MainSymbol()->InsertCircle(0, 0, 250000, 1);
  TapOptions o = Metric();
  o.Decimals = 7;
  FileResult r;
  EXPECT_TRUE(Tap(layout, o, &r).empty());
  EXPECT_FALSE(r.ok);
  // ASSERT stops the test here, since the next line indexes the first message.
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].caption, "Error");
}

TEST(TapWriter, HugeOutputIsRefusedNotHeldInMemory) {
  Layout layout;
  layout.NewSymbol(1, "Hole")->InsertCircle(0, 0, 250000, 1);
  layout.MainSymbol()->InsertArray(1, 0, 0, 1000 * kMm, 0, 0, 1000 * kMm, 1000, 1000, 1.0, 0.0);
  TapOptions o = Metric();
  o.maxBytes = 10000;
  FileResult r;
  std::ostringstream out;
  r = WriteTap(layout, 1, o, out);
  EXPECT_FALSE(r.ok);
  // A million holes would take megabytes; the margin above maxBytes lets the writer stop slightly
  // late.
  EXPECT_LT(out.str().size(), 12000u);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].caption, "Error");
}

}  // namespace
}  // namespace lom
