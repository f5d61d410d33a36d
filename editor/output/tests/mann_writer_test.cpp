#include "output/mann_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "database/layout.h"
#include "database/symbol.h"
#include "writer_fixtures.h"
#include "platform/profile.h"

namespace lom {
namespace {

using lomtest::ErrorText;
using lomtest::Texts;

MannOptions Preset(bool single, bool metric) {
  MannOptions o;
  ApplyMannPreset(o, single, metric);
  o.header = false;
  return o;
}

std::string Mann(const Layout& layout, const MannOptions& o, MannResult* r = nullptr) {
  std::ostringstream out;
  MannResult result = WriteMann(layout, 1, o, out);
  if (r) *r = result;
  return out.str();
}

// The flash records of a file with line breaks (the lines ending in ";").
std::vector<std::string> RecordLines(const std::string& file) {
  std::vector<std::string> lines;
  std::istringstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.back() == ';') lines.push_back(line.substr(0, line.size() - 1));
  }
  return lines;
}

// A layout with a 10 um square centred at (x, y) nm.
struct Square : Layout {
  Square(int32_t x, int32_t y) { MainSymbol()->InsertRectangle(x - 5000, y - 5000, x + 5000, y + 5000, 1); }
};

TEST(MannWriter, FourQuadrantNumbers) {
  MannOptions o = Preset(false, true);
  auto first = [&](int32_t x) { return RecordLines(Mann(Square(x, 0), o)).at(0); };
  EXPECT_EQ(first(125000), "X125Y0W01H01A0.0");
  EXPECT_EQ(first(2000000), "X2.0Y0W01H01A0.0");
  EXPECT_EQ(first(-125000), "X-0.125Y0W01H01A0.0");
  o.implicitDecimalPoint = false;
  EXPECT_EQ(first(125000), "X0.125Y0.0W0.01H0.01A0.0");
  const std::string file = Mann(Square(125000, 0), o);
  EXPECT_EQ(file.rfind("\"T360M\"\r\n\"Mann 3600 format created by Lomira\"\r\n\"Metric units (mm)\"\r\n", 0), 0u);
  EXPECT_NE(file.find("\"1 flashes\"\r\n$\r\n"), std::string::npos) << file;
}

TEST(MannWriter, BlocksOf512Characters) {
  Layout layout;
  for (int k = 0; k < 300; ++k) layout.MainSymbol()->InsertRectangle(k * 31000, 0, k * 31000 + 20000 + k * 10, 12000, 1);
  MannOptions o = Preset(false, true);
  o.header = true, o.lineBreaks = false;
  const std::string file = Mann(layout, o);
  ASSERT_EQ(file.size() % kMannBlock, 0u);
  ASSERT_GT(file.size(), 4u * kMannBlock);
  EXPECT_EQ(file.rfind("#\"00\"", 0), 0u);
  EXPECT_EQ(file.find_first_not_of(' ', 5), size_t(kMannBlock));
  const size_t end = file.rfind('$');
  EXPECT_EQ(file.find_first_not_of(' ', end + 1), std::string::npos);
  int records = 0;
  for (size_t b = kMannBlock; b < file.size(); b += kMannBlock) {
    // Every block holds whole records: it starts with a field or a text and
    // its data end with ";" (or the flash count, or the end mark).
    const std::string block = file.substr(b, kMannBlock);
    const size_t last = block.find_last_not_of(' ');
    ASSERT_NE(last, std::string::npos);
    EXPECT_TRUE(block[last] == ';' || block[last] == '"' || block[last] == '$') << block.substr(0, 40);
    EXPECT_TRUE(block[0] == 'X' || block[0] == 'Y' || block[0] == 'W' || block[0] == 'H' || block[0] == 'A' ||
                block[0] == '"' || block[0] == '$')
        << block.substr(0, 40);
    for (char c : block) records += c == ';';
  }
  EXPECT_EQ(records, 300);
}

TEST(MannWriter, RepeatedFlashWritesNothing) {
  Square layout(125000, 0);
  layout.MainSymbol()->InsertRectangle(120000, -5000, 130000, 5000, 1);
  EXPECT_EQ(RecordLines(Mann(layout, Preset(false, true))).size(), 1u);
}

// English single quadrant is in tenths of a mil whatever the resolution.
TEST(MannWriter, SingleQuadrantEnglishInTenthsOfAMil) {
  const int32_t inch = 25400000;
  for (double resolution : {0.00025, 0.0005, 0.001}) {
    MannOptions o = Preset(true, false);
    o.resolution = resolution;
    const auto lines = RecordLines(Mann(Square(inch, inch / 2), o));
    ASSERT_FALSE(lines.empty()) << resolution;
    EXPECT_EQ(lines[0].rfind("X10000Y5000", 0), 0u) << resolution << ": " << lines[0];
  }
  MannOptions metric = Preset(true, true);  // 5 um steps, whole micrometres
  EXPECT_EQ(RecordLines(Mann(Square(1000000, 500000), metric)).at(0), "X1000Y500W10H10A0");
}

TEST(MannWriter, WarningsOneAtATime) {
  MannOptions o = Preset(true, true);
  MannResult r;
  Mann(Square(-1000000, 500000), o, &r);
  ASSERT_EQ(Texts(r, MsgKind::Warning).size(), 1u);
  EXPECT_EQ(Texts(r, MsgKind::Warning)[0], kNegativeCoordinateText);
  Layout tiny;
  tiny.MainSymbol()->InsertRectangle(100000, 100000, 101000, 101000, 1);  // 1 um, below 5 um
  Mann(tiny, o, &r);
  // The raised flash draws 25 times the square: counted as well, with the
  // setting that keeps it, before the flash warning.
  ASSERT_EQ(Texts(r, MsgKind::Warning).size(), 2u);
  EXPECT_EQ(Texts(r, MsgKind::Warning)[1], "Some flashes were increased to the minimum flash size.");
  EXPECT_NE(Texts(r, MsgKind::Warning)[0].find("a minimum flash size of"), std::string::npos)
      << Texts(r, MsgKind::Warning)[0];
}

// With its default settings (English, 0.25 mil a step, a minimum flash of
// one step) two of the small shapes lose parts by more than a step and the
// third keeps them but changes in area by more than 1 %: each is counted
// once, the losses in one warning, the change in another, both naming the
// one setting that keeps all three (finer than the single quadrant's
// 2.54 um: the four-quadrant format, at its finest). At 10 nm metric steps they are kept, and a
// 100 um square is no loss at the default step.
TEST(MannWriter, ShapesLostOrMovedAreCountedOnce) {
  Layout layout;
  for (const lomtest::SmallShape& shape : lomtest::SmallShapes())
    layout.MainSymbol()->InsertPolygon(shape.points.data(), int(shape.points.size() / 2), 1);
  MannResult r;
  Mann(layout, MannOptions{}, &r);
  ASSERT_TRUE(r.ok) << ErrorText(r);
  ASSERT_TRUE(ShapesLost(r));
  const auto warnings = Texts(r, MsgKind::Warning);
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(), [](const std::string& t) { return t.find("shapes were") != std::string::npos; }), 1);
  ASSERT_GE(warnings.size(), 2u);
  EXPECT_EQ(warnings[warnings.size() - 2],
            "2 shapes were lost by more than 6.35 um; the Mann 3600 format (four quadrants) at a resolution of 0.001 "
            "mils, a minimum flash size of 0.001 mils and an angle step of 0.1 degrees keeps them.");
  EXPECT_EQ(warnings.back(),
            "1 shape was moved by more than one step of the file (6.35 um) or changed in area by more than 1 %; the Mann "
            "3600 format (four quadrants) at a resolution of 0.001 mils, a minimum flash size of 0.001 mils and an angle "
            "step of 0.1 degrees keeps it.");
  MannOptions fine = Preset(false, true);
  fine.resolution = fine.minFlash = 0.00001;
  fine.angleStep = 0.1;
  Mann(layout, fine, &r);
  EXPECT_FALSE(ShapesLost(r)) << lomtest::MessageTexts(r).back();
  Mann(Square(1000000, 500000), MannOptions{}, &r);
  EXPECT_FALSE(ShapesLost(r));
}

// A shape the file changes or loses is reported with the one setting that
// keeps it, by value (the four-quadrant format as its presets give it, with
// the resolution and minimum flash named): set so, the shape is kept; where
// the writer's own flashes are to blame nothing is named.
TEST(MannWriter, SettingsNamedKeepTheShape) {
  struct Case {
    const char* name;
    void (*insert)(SymbolDescription&);
    MannOptions options;
    bool named;  // a setting keeps it
  };
  MannOptions fine = Preset(false, true);
  fine.resolution = fine.minFlash = 0.0001;
  const Case cases[] = {
      {"small shapes, defaults",
       [](SymbolDescription& s) {
         for (const lomtest::SmallShape& shape : lomtest::SmallShapes())
           s.InsertPolygon(shape.points.data(), int(shape.points.size() / 2), 1);
       },
       MannOptions{}, true},
      {"a 1 um square, single metric", [](SymbolDescription& s) { s.InsertRectangle(0, 0, 1000, 1000, 1); },
       Preset(true, true), true},
      // 2.5 tenths of a mil a step: whole steps are cut to whole tenths.
      {"a 1.5 step square, defaults", [](SymbolDescription& s) { s.InsertRectangle(0, 0, 9525, 9525, 1); },
       MannOptions{}, true},
      {"a turned 3.3 um box, four metric", [](SymbolDescription& s) { s.InsertBox(0, 0, 3300, 3300, 30.0, 1); },
       [] {
         MannOptions o = Preset(false, true);
         o.resolution = o.minFlash = 0.001;
         return o;
       }(),
       true},
      {"a short wide arc wire with round ends",
       [](SymbolDescription& s) { s.InsertArcWire(0, 0, 48000, 0, 41569, 24000, MakeArcWidthWord(24000, 0, false), 1); },
       fine, false},
      // A single quadrant writes tenths of a degree as whole numbers a reader
      // set to degrees misreads: no angle step is named for it.
      {"a long box turned by 0.18 degrees, defaults",
       [](SymbolDescription& s) { s.InsertBox(0, 0, 262502, 66334, 180.177, 1); }, MannOptions{}, true},
  };
  for (const Case& c : cases) {
    Layout layout;
    c.insert(*layout.MainSymbol());
    MannResult r;
    Mann(layout, c.options, &r);
    const lomtest::NamedSettings named = lomtest::SettingsNamed(r);
    EXPECT_TRUE(named.reported) << c.name;
    EXPECT_EQ(named.Any(), c.named) << c.name << ": " << lomtest::MessageTexts(r).back();
    if (!named.Any()) continue;
    if (c.options.singleQuadrant && !named.fourQuadrant) {
      EXPECT_TRUE(std::isnan(named.angleStep)) << c.name;
    }
    MannOptions o = c.options;
    if (named.fourQuadrant) ApplyMannPreset(o, false, o.metric);
    if (!std::isnan(named.resolution)) o.resolution = named.resolution * 0.001;
    if (!std::isnan(named.minFlash)) o.minFlash = named.minFlash * 0.001;
    if (!std::isnan(named.angleStep)) o.angleStep = named.angleStep;
    Mann(layout, o, &r);
    EXPECT_FALSE(lomtest::SettingsNamed(r).reported) << c.name << ": " << lomtest::MessageTexts(r).back();
  }
}

// A polygon is fractured into rows between its corners' heights, each row a
// flash about its centre on the file's grid. A row an odd number of steps
// high is drawn one step higher, so that it meets the row above it: drawn
// its own height about that centre, it fell half a step short, and a
// staircase whose steps are 5 and 10 steps of 0.001 mil high by turns
// missed 3.4 % of its area in seams between its rows. Its rows now meet
// and it is kept.
TEST(MannWriter, RowsOfOddAndEvenHeightsMeet) {
  std::vector<int32_t> points = {0, 0, 20000, 0};
  int32_t x = 20000, y = 0;
  for (int k = 0; k < 40; ++k) {
    y += k % 2 == 0 ? 127 : 254;  // 5 and 10 steps of 25.4 nm
    points.insert(points.end(), {x, y, x + 1000, y});
    x += 1000;
  }
  points.resize(points.size() - 2);
  points.insert(points.end(), {0, y});
  Layout layout;
  layout.MainSymbol()->InsertPolygon(points.data(), int(points.size() / 2), 1);
  MannOptions o = Preset(false, false);
  o.resolution = o.minFlash = 0.000001;
  o.angleStep = 0.1;
  MannResult r;
  Mann(layout, o, &r);
  ASSERT_TRUE(r.ok) << ErrorText(r);
  EXPECT_FALSE(lomtest::SettingsNamed(r).reported) << lomtest::MessageTexts(r).back();
}

// In the single-quadrant English format a quarter-mil step is 2.5 tenths of
// a mil: the writer cuts the half tenth, and a last digit 2 or 7 gives it
// back when the file is read. Squares two steps wide, their centres on odd
// and even steps, are kept as they are, said of none of them.
TEST(MannWriter, QuarterMilStepsAreKept) {
  for (int k = 1; k <= 6; ++k) {
    Layout layout;
    layout.MainSymbol()->InsertRectangle(6350 * k, 6350 * k, 6350 * (k + 2), 6350 * (k + 2), 1);
    MannResult r;
    Mann(layout, MannOptions{}, &r);
    EXPECT_FALSE(lomtest::SettingsNamed(r).reported) << k << ": " << lomtest::MessageTexts(r).back();
  }
}

TEST(MannWriter, MirrorAgainstTheMaximumCoordinate) {
  MannOptions o = Preset(true, true);  // range 0..100 mm
  o.mirror = true;
  EXPECT_EQ(RecordLines(Mann(Square(1000000, 500000), o)).at(0), "X99000Y500W10H10A0");
}

TEST(MannWriter, OptionsThatCannotWork) {
  MannOptions zero = Preset(true, true);
  zero.resolution = 0;
  MannOptions small = Preset(true, true);
  small.maxFlash = small.resolution / 3;
  MannOptions scale = Preset(true, true);
  scale.scale = -1;
  for (const MannOptions& o : {zero, small, scale}) {
    MannResult r;
    EXPECT_TRUE(Mann(Square(0, 0), o, &r).empty());
    EXPECT_FALSE(r.ok);
  }
}

TEST(MannSettings, PresetsThenStoredNumbers) {
  IniFile ini;
  MannOptions o;
  ReadMannSettings(ini, o);  // nothing stored: single quadrant, English preset
  EXPECT_TRUE(o.singleQuadrant);
  EXPECT_FALSE(o.metric);
  EXPECT_DOUBLE_EQ(o.resolution, 0.00025);
  EXPECT_DOUBLE_EQ(o.maxFlash, 0.12);
  ini.SetString("Mann", "Mann1600", "0");
  ini.SetString("Mann", "Metric", "1");
  ini.SetString("Mann", "MaxFlash", "1000");
  ini.SetString("Mann", "InsertHeader", "0");
  ReadMannSettings(ini, o);
  EXPECT_FALSE(o.singleQuadrant);
  EXPECT_DOUBLE_EQ(o.resolution, 0.0001);  // four-quadrant metric preset
  EXPECT_DOUBLE_EQ(o.maxFlash, 1.0);       // stored value
  IniFile out;
  WriteMannSettings(out, o);
  MannOptions back;
  ReadMannSettings(out, back);
  EXPECT_EQ(back, o);
}

}  // namespace
}  // namespace lom
