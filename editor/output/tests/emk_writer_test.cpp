#include "output/emk_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <regex>
#include <sstream>

#include "database/layout.h"
#include "database/symbol.h"
#include "output/flash_messages.h"
#include "writer_fixtures.h"
#include "platform/fileutil.h"

#include <sched.h>
#include <unistd.h>
#include <cstdio>

namespace lom {
namespace {

using lomtest::ErrorText;
using lomtest::Texts;

std::string Emk(const Layout& layout, const EmkOptions& o = {}, EmkResult* r = nullptr) {
  std::ostringstream out;
  EmkResult result = WriteEmk(layout, 1, o, out);
  if (r) *r = result;
  return out.str();
}

// The records of the file, with the block frame checked: every block is 800
// characters, starts with "<", holds whole records and ends in dots.
std::vector<std::string> Records(const std::string& file) {
  EXPECT_EQ(file.size() % kEmkBlock, 0u);
  std::vector<std::string> records;
  bool ended = false;
  for (size_t b = 0; b < file.size(); b += kEmkBlock) {
    std::string block = file.substr(b, kEmkBlock);
    EXPECT_EQ(block[0], '<') << "block " << b / kEmkBlock;
    const size_t end = block.find("Z.");  // records hold neither letter
    if (end != std::string::npos) {
      EXPECT_FALSE(ended);
      ended = true;
      EXPECT_EQ(block.find_first_not_of('.', end + 2), std::string::npos);
      block = block.substr(1, end - 1);
    } else {
      block = block.substr(1, block.find_last_not_of('.'));
    }
    std::smatch m;
    static const std::regex kRecord("((?:[XYWVU]-?[0-9]+)+)S");
    for (std::string rest = block; std::regex_search(rest, m, kRecord); rest = m.suffix()) {
      EXPECT_EQ(m.position(0), 0) << "text between records in block " << b / kEmkBlock;
      records.push_back(m[1]);
    }
  }
  EXPECT_TRUE(ended) << "no Z.";
  return records;
}

TEST(EmkWriter, RectangleOfTenByFiveMicrometres) {
  Layout layout;
  layout.MainSymbol()->InsertRectangle(0, 0, 10000, 5000, 1);
  EmkResult r;
  const std::string file = Emk(layout, {}, &r);
  ASSERT_TRUE(r.ok) << ErrorText(r);
  EXPECT_EQ(file.rfind("<X50Y25W100V50U0SZ.", 0), 0u) << file.substr(0, 40);
  EXPECT_EQ(file.size(), 800u);
  EXPECT_EQ(file.find_first_not_of('.', 19), std::string::npos);
  EXPECT_TRUE(Texts(r, MsgKind::Warning).empty());
}

// A small triangle whose last flash would reach outside leaves that piece
// out; the writer says so instead of losing area silently.
TEST(EmkWriter, TrianglePiecesLeftOutAreWarned) {
  Layout layout;
  const int32_t triangle[] = {100000, 100000, 120000, 100000, 100000, 110000};
  layout.MainSymbol()->InsertPolygon(triangle, 3, 1);
  EmkResult r;
  Emk(layout, {}, &r);
  ASSERT_TRUE(r.ok) << ErrorText(r);
  const auto warnings = Texts(r, MsgKind::Warning);
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), kRoundingText), warnings.end());
}

// A unit of 0.01 um and a minimum flash of one unit keep the small shapes;
// a 1 um unit with a 5 um minimum flash loses two of them by more than a
// unit, counted once, and enlarges the flashes of the third.
TEST(EmkWriter, ShapesLostOrMovedAreCountedOnce) {
  Layout layout;
  for (const lomtest::SmallShape& shape : lomtest::SmallShapes())
    layout.MainSymbol()->InsertPolygon(shape.points.data(), int(shape.points.size() / 2), 1);
  EmkOptions coarse;
  coarse.unit = 1, coarse.minFlash = 5;
  EmkResult r;
  Emk(layout, coarse, &r);
  ASSERT_TRUE(r.ok) << ErrorText(r);
  ASSERT_TRUE(ShapesLost(r));
  // The third shape's flashes were enlarged: that warning tells of it, after
  // the counts of shapes lost and changed (the most severe first), which
  // name the one setting that keeps all three (at a 1 um grid the small
  // shape would change without the raised flash too).
  const auto warnings = Texts(r, MsgKind::Warning);
  ASSERT_GE(warnings.size(), 3u);
  EXPECT_EQ(warnings[2], kFlashesIncreasedText);
  auto has = [&](const char* text) { return std::find(warnings.begin(), warnings.end(), text) != warnings.end(); };
  EXPECT_TRUE(has("2 shapes were lost by more than 1 um; a unit of 0.01 um and a minimum flash size of 0.0005 um "
                  "keeps them."));
  EXPECT_TRUE(has("1 shape was moved by more than one step of the file (1 um) or changed in area by more than 1 %; a "
                  "unit of 0.01 um and a minimum flash size of 0.0005 um keeps it."));
  EmkOptions fine;
  fine.unit = 0.01, fine.minFlash = 0.01;
  Emk(layout, fine, &r);
  EXPECT_FALSE(ShapesLost(r)) << lomtest::MessageTexts(r).back();
  // At 0.01 um the finest unit tried is the database's 1 nm, not 0.0001 um:
  // with the smallest flash it keeps them.
  fine.minFlash = 5;
  Emk(layout, fine, &r);
  ASSERT_TRUE(ShapesLost(r));
  EXPECT_EQ(Texts(r, MsgKind::Warning)[0],
            "2 shapes were lost by more than 0.1 um; a unit of 0.001 um and a minimum flash size of 0.0005 um keeps "
            "them.");
}

// A shape moved by less than the pieces' overlap is not reported as moved by
// a step of the file where the step is finer than that overlap: the report
// names the distance the shape is judged by.
TEST(EmkWriter, ChangedShapesNameTheDistanceJudged) {
  Layout layout;
  const int32_t band[] = {0, 0, 100000, 57730, 100000, 57880, 0, 150};  // 0.15 um wide, 115 um long
  layout.MainSymbol()->InsertPolygon(band, 4, 1);
  const struct {
    double unit;
    const char* moved;
  } cases[] = {{0.1, "moved by more than one step of the file (0.1 um) or"},
               {0.01, "moved by more than 0.1 um (the overlap of the pieces) or"}};
  for (const auto& c : cases) {
    EmkOptions o;
    o.unit = c.unit, o.minFlash = 0.01;
    EmkResult r;
    Emk(layout, o, &r);
    ASSERT_TRUE(r.ok) << ErrorText(r);
    const auto warnings = Texts(r, MsgKind::Warning);
    ASSERT_FALSE(warnings.empty()) << c.unit;
    EXPECT_NE(warnings[0].find(c.moved), std::string::npos) << warnings[0];
  }
}

// A shape the file changes or loses is reported with the settings that keep
// it, by value: set as named, they keep it; where the writer's own flashes
// are to blame (an arc wire's round ends are eight chords a half turn)
// nothing is named.
TEST(EmkWriter, SettingsNamedKeepTheShape) {
  struct Case {
    const char* name;
    void (*insert)(SymbolDescription&);
    EmkOptions options;
    bool named;  // a setting keeps it
  };
  const Case cases[] = {
      {"small shapes at 1 um",
       [](SymbolDescription& s) {
         for (const lomtest::SmallShape& shape : lomtest::SmallShapes())
           s.InsertPolygon(shape.points.data(), int(shape.points.size() / 2), 1);
       },
       {1, 5, 1524}, true},
      {"a 0.1 um line at 1 um", [](SymbolDescription& s) { s.InsertRectangle(0, 0, 100, 3000000, 1); }, {1, 2, 1524},
       true},
      {"a 1 um square, 2.54 um flashes", [](SymbolDescription& s) { s.InsertRectangle(0, 0, 1000, 1000, 1); }, {},
       true},
      {"a turned 3.3 um box at 1 um", [](SymbolDescription& s) { s.InsertBox(0, 0, 3300, 3300, 30.0, 1); },
       {1, 0.5, 1524}, true},
      {"a short wide arc wire with round ends",
       [](SymbolDescription& s) { s.InsertArcWire(0, 0, 48000, 0, 41569, 24000, MakeArcWidthWord(24000, 0, false), 1); },
       {0.01, 0.01, 1524}, false},
  };
  for (const Case& c : cases) {
    Layout layout;
    c.insert(*layout.MainSymbol());
    EmkResult r;
    Emk(layout, c.options, &r);
    const lomtest::NamedSettings named = lomtest::SettingsNamed(r);
    EXPECT_TRUE(named.reported) << c.name;
    EXPECT_EQ(named.Any(), c.named) << c.name << ": " << lomtest::MessageTexts(r).back();
    if (!named.Any()) continue;
    EmkOptions o = c.options;
    if (!std::isnan(named.unit)) o.unit = named.unit;
    if (!std::isnan(named.minFlash)) o.minFlash = named.minFlash;
    Emk(layout, o, &r);
    EXPECT_FALSE(lomtest::SettingsNamed(r).reported) << c.name << ": " << lomtest::MessageTexts(r).back();
  }
}

// Settings are tried on the first shapes counted only: with more shapes off
// than that, no setting is named (it was not tried on them all).
TEST(EmkWriter, NoSettingNamedPastTheShapesTried) {
  for (const int count : {3, 40}) {
    Layout layout;
    for (int k = 0; k < count; ++k) layout.MainSymbol()->InsertRectangle(k * 10000, 0, k * 10000 + 1000, 1000, 1);
    EmkResult r;
    Emk(layout, {}, &r);
    const lomtest::NamedSettings named = lomtest::SettingsNamed(r);
    EXPECT_TRUE(named.reported) << count;
    EXPECT_EQ(named.Any(), count < 32) << count << ": " << lomtest::MessageTexts(r).back();
  }
}

// The trials run on the pool's threads, a long shape's settings side by
// side: on one processor, in turn, they must name the same setting.
TEST(EmkWriter, TrialsOnOneProcessorAgreeWithThreads) {
  Layout layout;
  std::vector<int32_t> ring;  // a C of 3,000 points, 2 um wide, radius 1 mm
  for (const double r : {1001000.0, 999000.0})
    for (int k = 0; k < 1500; ++k) {
      const double t = (r > 1e6 ? k : 1499 - k) / 1499.0, a = (20 + 320 * t) * std::numbers::pi / 180;
      ring.push_back(int32_t(std::lround(r * std::cos(a)))), ring.push_back(int32_t(std::lround(r * std::sin(a))));
    }
  layout.MainSymbol()->InsertPolygon(ring.data(), int(ring.size() / 2), 1);
  for (const lomtest::SmallShape& shape : lomtest::SmallShapes())
    layout.MainSymbol()->InsertPolygon(shape.points.data(), int(shape.points.size() / 2), 1);
  for (const EmkOptions& o : {EmkOptions{}, EmkOptions{1, 5, 1524}}) {
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &all)) {
        CPU_SET(c, &one);
        break;
      }
    EmkResult alone, threads;
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const std::string inTurn = Emk(layout, o, &alone);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(Emk(layout, o, &threads), inTurn);
    EXPECT_EQ(lomtest::MessageTexts(threads), lomtest::MessageTexts(alone));
    EXPECT_TRUE(lomtest::SettingsNamed(threads).reported);
  }
}

TEST(EmkWriter, ModalValuesAndRepeatedFlashes) {
  Layout layout;
  layout.MainSymbol()->InsertRectangle(0, 0, 10000, 5000, 1);
  layout.MainSymbol()->InsertRectangle(0, 0, 10000, 5000, 1);  // the same flash: no record
  layout.MainSymbol()->InsertRectangle(20000, 0, 30000, 5000, 1);  // only X changes
  const auto records = Records(Emk(layout));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1], "X250");
}

TEST(EmkWriter, RecordsNeverCrossABlock) {
  Layout layout;
  for (int k = 0; k < 400; ++k) layout.MainSymbol()->InsertRectangle(k * 12345, k * 777, k * 12345 + 9000 + k, k * 777 + 4000 + k, 1);
  const std::string file = Emk(layout);
  EXPECT_GT(file.size(), 4u * kEmkBlock);
  EXPECT_EQ(Records(file).size(), 400u);
}

// A last column thinner than 1 % of the maximum flash is avoided.
TEST(EmkWriter, TilesOfNinetyNinePercent) {
  Layout layout;
  layout.MainSymbol()->InsertRectangle(0, 0, 1531600, 5000, 1);  // 15316 units at 0.1 um
  const auto records = Records(Emk(layout));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[0].find("W15088"), std::string::npos) << records[0];
  EXPECT_NE(records[1].find("W228"), std::string::npos) << records[1];
}

// The tiles of a column keep the column's centre line: a quarter turn is
// exact, where sine and cosine would move single tiles by a unit where the
// centre falls on half a unit.
TEST(EmkWriter, TilesOfAColumnShareItsCentreLine) {
  int moved = 0;
  for (int32_t x0 = -3000000; x0 < 3000000; x0 += 77777)
    for (const int32_t w : {100, 300, 1700}) {
      Layout layout;
      layout.MainSymbol()->InsertRectangle(x0, 0, x0 + w, 20000000, 1);  // 13 tiles long
      const auto records = Records(Emk(layout));
      for (size_t k = 1; k < records.size(); ++k) moved += records[k].find('X') != std::string::npos;
    }
  EXPECT_EQ(moved, 0);
}

TEST(EmkWriter, FlashLimitsFollowTheUnit) {
  Layout layout;
  layout.MainSymbol()->InsertRectangle(0, 0, 100, 3000000, 1);  // 0.1 x 3000 um
  EmkOptions o;
  o.unit = 1, o.minFlash = 2, o.maxFlash = 1524;
  EmkResult r;
  const auto records = Records(Emk(layout, o, &r));
  ASSERT_EQ(records.size(), 2u);  // 1524 units of 1 um, not 15240
  EXPECT_NE(records[0].find("V1524"), std::string::npos) << records[0];
  EXPECT_NE(records[0].find("W2"), std::string::npos) << records[0];
  // Drawn 2 um wide, the 0.1 um line is 20 times its area: it is counted,
  // and a 1 um unit could not draw it either.
  ASSERT_EQ(Texts(r, MsgKind::Warning).size(), 2u);
  EXPECT_EQ(Texts(r, MsgKind::Warning)[1], kFlashesIncreasedText);
  EXPECT_NE(Texts(r, MsgKind::Warning)[0].find("a unit of 0.01 um and a minimum flash size of 0.02 um keeps it"),
            std::string::npos)
      << Texts(r, MsgKind::Warning)[0];

  EmkOptions mils;
  mils.mils = true, mils.unit = 0.01, mils.minFlash = 0.1, mils.maxFlash = 60;
  const auto m = Records(Emk(layout, mils));
  ASSERT_FALSE(m.empty());
  EXPECT_NE(m[0].find("W10"), std::string::npos) << m[0];  // 0.1 mil = 10 units
}

TEST(EmkWriter, OptionsThatCannotWork) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    EmkOptions options;
    const char* error;
  } cases[] = {
      {"unit 0", {0, 2.54, 1524}, kEmkUnitText},
      {"negative unit", {-0.1, 2.54, 1524}, kEmkUnitText},
      {"unit NaN", {nan, 2.54, 1524}, kEmkUnitText},
      {"max flash 0", {0.1, 2.54, 0}, kEmkMaxFlashText},
      {"max flash negative", {0.1, 2.54, -3}, kEmkMaxFlashText},
      {"max flash NaN", {0.1, 2.54, nan}, kEmkMaxFlashText},
      {"max flash below one unit", {0.1, 0, 0.04}, kEmkMaxFlashText},
      {"min flash NaN", {0.1, nan, 1524}, kEmkMinFlashText},
  };
  Layout layout;
  layout.MainSymbol()->InsertRectangle(0, 0, 10000, 5000, 1);
  for (const Case& c : cases) {
    EmkResult r;
    EXPECT_TRUE(Emk(layout, c.options, &r).empty()) << c.name;
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(ErrorText(r), c.error) << c.name;
  }
}

TEST(EmkWriter, EveryKindWritesFlashes) {
  const int32_t triangle[] = {0, 0, 40000, 0, 10000, 30000};
  const int32_t wire[] = {0, 0, 50000, 0, 50000, 50000};
  struct Case {
    const char* name;
    void (*insert)(SymbolDescription&);
    size_t atLeast;
  };
  static const int32_t* t = triangle;
  static const int32_t* w = wire;
  const Case cases[] = {
      {"box", [](SymbolDescription& s) { s.InsertBox(0, 0, 20000, 5000, 30.0, 1); }, 1},
      {"polygon", [](SymbolDescription& s) { s.InsertPolygon(t, 3, 1); }, 5},
      // Flush ends: two segments and one bend wedge; round ends add three wedges at each end.
      {"flush wire", [](SymbolDescription& s) { s.InsertWire(w, 3, 4000, 1, 1); }, 3},
      {"round wire", [](SymbolDescription& s) { s.InsertWire(w, 3, 4000, 0, 1); }, 9},
      {"circle", [](SymbolDescription& s) { s.InsertCircle(0, 0, 20000, 1); }, 73},
      {"ring", [](SymbolDescription& s) { s.InsertRing(0, 0, 20000, 3000, 1); }, 72},
      {"arc wire", [](SymbolDescription& s) { s.InsertArcWire(0, 0, 20000, 0, 0, 20000, MakeArcWidthWord(3000, 0, false), 1); }, 5},
  };
  for (const Case& c : cases) {
    Layout layout;
    c.insert(*layout.MainSymbol());
    EmkResult r;
    const std::string file = Emk(layout, {}, &r);
    EXPECT_TRUE(r.ok) << c.name;
    EXPECT_GE(Records(file).size(), c.atLeast) << c.name;
  }
}

}  // namespace
}  // namespace lom

namespace lom {
namespace {

// The file is put in place whole; refused options leave an old file as it was.
TEST(EmkWriter, FileWrittenWholeOrNotAtAll) {
  char pattern[] = "/tmp/lom_emk_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern, path = dir + "/layer.emk";
  Layout layout;
  layout.MainSymbol()->InsertRectangle(0, 0, 10000, 5000, 1);
  EmkResult r = ExportEmkFile(layout, path, 1, {});
  EXPECT_TRUE(r.ok) << ErrorText(r);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, text));
  EXPECT_EQ(text.rfind("<X50Y25W100V50U0SZ.", 0), 0u);
  EmkOptions bad;
  bad.maxFlash = 0;
  r = ExportEmkFile(layout, path, 1, bad);
  EXPECT_FALSE(r.ok);
  std::string after;
  ASSERT_TRUE(ReadWholeFile(path, after));
  EXPECT_EQ(after, text);
  r = ExportEmkFile(layout, dir + "/missing/layer.emk", 1, {});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(ErrorText(r).find("Unable to write"), std::string::npos) << ErrorText(r);
  std::remove(path.c_str());
  rmdir(dir.c_str());
}

}  // namespace
}  // namespace lom

namespace lom {
namespace {

// A unit so small that one rectangle would take billions of flashes is
// stopped at the flash cap instead of running for hours.
TEST(EmkWriter, FlashCapStopsTiling) {
  Layout layout;
  layout.MainSymbol()->InsertRectangle(-900000000, -900000000, 900000000, 900000000, 1);
  EmkOptions o;
  o.unit = 0.001, o.minFlash = 0, o.maxFlash = 0.001, o.maxFlashes = 100000;
  std::ostringstream out;
  const EmkResult r = WriteEmk(layout, 1, o, out);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(ErrorText(r).find("flashes"), std::string::npos) << ErrorText(r);
}

}  // namespace
}  // namespace lom
