// The EMK, MANN and TAP readers: the examples of the formats, what the
// writers wrote coming back, and hostile input ending with an error.
#include "output/layer_readers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "database/file_formats.h"
#include "database/geometry.h"
#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "fracture_fixtures.h"
#include "reader_fixtures.h"
#include "output/mann_writer.h"
#include "output/export_options.h"
#include "output/tap_writer.h"
#include "platform/fileutil.h"
#include "platform/messages.h"

namespace lom {
namespace {

using lomtest::Read;
using lomtest::ReadText;

std::unique_ptr<Read> Emk(const std::string& text, EmkOptions o = {}) {
  return ReadText(text, [&](Layout& l, std::streambuf& in) { return ReadEmk(l, in, o); });
}
std::unique_ptr<Read> Mann(const std::string& text, const MannOptions& o) {
  return ReadText(text, [&](Layout& l, std::streambuf& in) { return ReadMann(l, in, o); });
}
std::unique_ptr<Read> Tap(const std::string& text, const TapSettings& s) {
  return ReadText(text, [&](Layout& l, std::streambuf& in) { return ReadTap(l, in, s); });
}

void ExpectRectangle(const ObjectRecord* r, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  ASSERT_EQ(RecordType(r), ObjectType::Rectangle);
  EXPECT_EQ(Int(r, 1), x1);
  EXPECT_EQ(Int(r, 2), y1);
  EXPECT_EQ(Int(r, 3), x2);
  EXPECT_EQ(Int(r, 4), y2);
}

MannOptions FourQuadrantMetric() {
  MannOptions o;
  ApplyMannPreset(o, false, true);
  return o;
}

TEST(EmkReader, FlashesOfTheFormat) {
  auto r = Emk("<X50Y25W100V50U0S....");
  ASSERT_TRUE(r->result.ok);
  ASSERT_EQ(r->records.size(), 1u);
  ExpectRectangle(r->records[0], 0, 0, 10000, 5000);
  EXPECT_EQ(r->layout.Layer(0)->name, "Layer 0");
  r = Emk("<X50Y25W100V50U450S");
  ASSERT_EQ(r->records.size(), 1u);
  ASSERT_EQ(RecordType(r->records[0]), ObjectType::Box);
  EXPECT_EQ(Int(r->records[0], kBoxAngle), 45000);
  // A number broken by a line feed; a comment; nothing after "Z".
  r = Emk("<X12\n34\"X99\"Y0W10V10SZ.X0S");
  ASSERT_EQ(r->records.size(), 1u);
  ExpectRectangle(r->records[0], 123400 - 500, -500, 123400 + 500, 500);
}

TEST(MannReader, FlashesOfBothKinds) {
  auto r = Mann("X125Y0.5W1.0H0.2;", FourQuadrantMetric());
  ASSERT_EQ(r->records.size(), 1u);
  ExpectRectangle(r->records[0], 125000 - 500000, 500000 - 100000, 125000 + 500000, 500000 + 100000);
  MannOptions single;
  ApplyMannPreset(single, true, true);
  r = Mann("\".Mann format\"\nX100Y200W5H5;\n$X1Y1W1H1;", single);
  ASSERT_EQ(r->records.size(), 1u);
  ExpectRectangle(r->records[0], 97500, 197500, 102500, 202500);
  ApplyMannPreset(single, true, false);
  r = Mann("X12Y10W10H10;", single);
  ASSERT_EQ(r->records.size(), 1u);
  EXPECT_EQ(Int(r->records[0], 1) + Int(r->records[0], 3), 2 * 31750);  // 12.5 tenths of a mil
  // The scale applies to both kinds.
  MannOptions scaled = FourQuadrantMetric();
  scaled.scale = 2;
  r = Mann("X125Y0W10H10;", scaled);
  EXPECT_EQ(Int(r->records[0], 1) + Int(r->records[0], 3), 125000);
}

// Flashes of one step of a fine file (0.001 mil = 25.4 nm) side by side
// read back as a row without gaps, each within a unit of its size.
TEST(MannReader, FlashesOfAFractionalSizeLeaveNoGaps) {
  MannOptions inch;
  ApplyMannPreset(inch, false, false);
  std::string text;
  char line[64];
  for (int k = 0; k < 100; ++k) {
    std::snprintf(line, sizeof line, "X%.6fY0W0.000001H0.000001;", k * 1e-6);
    text += line;
  }
  auto r = Mann(text, inch);
  ASSERT_EQ(r->records.size(), 100u);
  for (size_t k = 0; k < r->records.size(); ++k) {
    const int32_t x1 = Int(r->records[k], 1), x2 = Int(r->records[k], 3);
    EXPECT_NEAR(x2 - x1, 25.4, 1) << k;
    EXPECT_NEAR(Int(r->records[k], 4) - Int(r->records[k], 2), 25.4, 1) << k;
    if (k > 0) {
      EXPECT_LE(x1, Int(r->records[k - 1], 3)) << "gap before flash " << k;
    }
  }
  EXPECT_NEAR(Int(r->records.back(), 3) - Int(r->records[0], 1), 100 * 25.4, 1);
}

// Rows of one-step flashes (0.001 mil = 25.4 nm) as an export puts them,
// 0.53 mm from the origin on both sides, in MANN and in EMK (in mils): every
// other side lies on a half nanometre. Each side comes back as the nearest
// unit of its exact value (halves away from zero), so the two flashes that
// share a side round it alike: no gap of a unit between them.
TEST(LayerReaders, FlashesSharingASideOnAHalfUnitRoundItAlike) {
  // A side `halves` half steps (12.7 nm) from the origin, to the nearest unit.
  auto side = [](int64_t halves) {
    const int64_t tenths = halves * 127;
    return static_cast<int32_t>(tenths < 0 ? -((-tenths + 5) / 10) : (tenths + 5) / 10);
  };
  MannOptions inch;
  ApplyMannPreset(inch, false, false);
  EmkOptions mils;
  mils.mils = true;
  mils.unit = 0.001;
  constexpr int kFirst = 20900, kCount = 200;
  for (int sign : {1, -1}) {
    std::string mann, emk = "<";
    char record[64];
    for (int n = kFirst; n < kFirst + kCount; ++n) {
      std::snprintf(record, sizeof record, "X%s0.%06dY0W0.000001H0.000001;", sign < 0 ? "-" : "", n);
      mann += record;
      emk += "X" + std::to_string(sign * n) + "Y0W1V1S";
    }
    for (const auto& r : {Mann(mann, inch), Emk(emk + "Z", mils)}) {
      ASSERT_EQ(r->records.size(), size_t(kCount));
      for (int k = 0; k < kCount; ++k) {
        const int64_t centre = int64_t(sign) * (kFirst + k) * 2;
        SCOPED_TRACE(testing::Message() << "flash " << k << (sign < 0 ? " left of" : " right of") << " the origin");
        ExpectRectangle(r->records[size_t(k)], side(centre - 1), side(-1), side(centre + 1), side(1));
      }
    }
  }
}

// A box wider and taller than the largest flash, written in flashes of an
// odd count of steps (25.4 nm; their sides on half steps), at many places:
// the flashes read back share the sides they share in the file. Sides of
// the file are whole or half steps apart, so two flashes read less than half
// a step apart or overlapping by less (a unit's gap or overlap) are a side
// the reader rounded two ways.
TEST(MannReader, FlashesOfAWrittenBoxShareTheirSides) {
  MannOptions o;
  ApplyMannPreset(o, false, false);
  o.resolution = o.minFlash = 1e-6;
  o.maxFlash = 127e-6;
  o.angleStep = 0.1;
  // How far apart two intervals lie along one axis (negative: they overlap).
  auto apart = [](int32_t a1, int32_t a2, int32_t b1, int32_t b2) { return std::max(b1 - a2, a1 - b2); };
  int shared = 0;
  for (int32_t k = 0; k < 40; ++k) {
    const int32_t x = 500000 + 997 * k, y = 300000 + 1013 * k;
    Layout box;
    box.SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, 0, 0, 1));
    box.MainSymbol()->InsertRectangle(x, y, x + 20000, y + 6000, 1);
    std::ostringstream out;
    ASSERT_TRUE(WriteMann(box, 1, o, out).ok);
    auto r = Mann(out.str(), o);
    ASSERT_GT(r->records.size(), 4u) << out.str();
    for (size_t a = 0; a < r->records.size(); ++a)
      for (size_t b = 0; b < a; ++b) {
        const ObjectRecord *p = r->records[a], *q = r->records[b];
        ASSERT_EQ(RecordType(p), ObjectType::Rectangle);
        const int32_t dx = apart(Int(p, 1), Int(p, 3), Int(q, 1), Int(q, 3));
        const int32_t dy = apart(Int(p, 2), Int(p, 4), Int(q, 2), Int(q, 4));
        for (const auto& [along, across] : {std::pair{dx, dy}, std::pair{dy, dx}}) {
          if (across >= 0 || std::abs(along) >= 12) continue;  // not side by side
          ++shared;
          EXPECT_EQ(along, 0) << "flashes " << b << " and " << a << ", box at " << x << ", " << y;
        }
      }
  }
  EXPECT_GT(shared, 200);
}

TEST(MannReader, HeaderTellsKindAndUnit) {
  struct Case {
    const char* text;
    bool single, metric;
  } cases[] = {
      {"\"T360M\"\"Mann 3600\"", false, true},
      {"#\"00\"    \"T360E\"", false, false},
      {"\".Mann format created by Lomira\n\".English\n", true, false},
      {"\".Mann format created by Lomira\"\".Metric\"", true, true},
      {"X1Y1;", true, true},
  };
  for (const Case& c : cases) {
    MannOptions o;
    ApplyMannPreset(o, !c.single, !c.metric);
    std::stringbuf in(c.text);
    ReadMannHeader(in, o);
    EXPECT_EQ(o.singleQuadrant, c.single) << c.text;
    EXPECT_EQ(o.metric, c.metric) << c.text;
  }
}

TEST(TapReader, HolesOfTheFormat) {
  TapSettings mm{2, 4, false};
  auto r = Tap("; comment X1Y1\r\nT5C0.500F200S100\r\nX015000Y-022500\r\nX15\r\n", mm);
  ASSERT_TRUE(r->result.ok);
  ASSERT_EQ(r->records.size(), 2u);
  EXPECT_EQ(RecordType(r->records[0]), ObjectType::Circle);
  EXPECT_EQ(Int(r->records[0], kCircleCx), 1500000);
  EXPECT_EQ(Int(r->records[0], kCircleCy), -2250000);
  EXPECT_EQ(Int(r->records[0], kCircleRadius), 250000);
  EXPECT_EQ(Int(r->records[1], kCircleCx), 15000000);  // X15 is 15.0000; Y carries over
  EXPECT_EQ(Int(r->records[1], kCircleCy), -2250000);
  r = Tap("X1Y1\n", TapSettings{2, 7, false});
  EXPECT_FALSE(r->result.ok);
  ASSERT_EQ(r->result.messages.size(), 1u);
  EXPECT_EQ(r->result.messages[0].text, kTapDecimalsText);
  EXPECT_TRUE(r->records.empty());
}

// What the writers write comes back: the TAP hole, the MANN and EMK flashes.
TEST(LayerReaders, WhatTheWritersWroteComesBack) {
  Layout source;
  source.SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, 0, 0, 1));
  source.MainSymbol()->InsertCircle(1500000, -2250000, 250000, 1);
  TapOptions millimetres;
  millimetres.Inch = false;
  std::ostringstream tap;
  ASSERT_TRUE(WriteTap(source, 1, millimetres, tap).ok);
  auto r = Tap(tap.str(), millimetres);
  ASSERT_EQ(r->records.size(), 1u);
  EXPECT_EQ(Int(r->records[0], kCircleCx), 1500000);
  EXPECT_EQ(Int(r->records[0], kCircleCy), -2250000);
  EXPECT_EQ(Int(r->records[0], kCircleRadius), 250000);

  for (bool single : {true, false})
    for (bool metric : {true, false}) {
      MannOptions o;
      ApplyMannPreset(o, single, metric);
      o.angleStep = 0.1;
      const int32_t dx = single ? 100000 : 0;  // positive coordinates
      Layout rect;
      rect.SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, 0, 0, 1));
      rect.MainSymbol()->InsertRectangle(-30000 + dx, 10000, 50000 + dx, 30000, 1);
      std::ostringstream out;
      ASSERT_TRUE(WriteMann(rect, 1, o, out).ok);
      MannOptions back;
      std::stringbuf header(out.str());
      ReadMannHeader(header, back);
      EXPECT_EQ(back.singleQuadrant, single);
      EXPECT_EQ(back.metric, metric);
      r = Mann(out.str(), o);
      ASSERT_EQ(r->records.size(), 1u) << single << metric << out.str();
      // One resolution step (the writer's grid) in nanometres.
      const double tolerance = o.resolution * (metric ? 1e6 : 25.4e6);
      EXPECT_NEAR(Int(r->records[0], 1), -30000 + dx, tolerance) << single << metric;
      EXPECT_NEAR(Int(r->records[0], 4), 30000, tolerance) << single << metric;
    }
}

// The flashes of a fractured polygon read back cover it as the fracturing did.
TEST(LayerReaders, EmkFlashesCoverTheirPolygons) {
  for (const test::NamedPolygon& p : test::CoveragePolygons()) {
    if (p.name == "bend500") continue;
    Layout source;
    source.SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, 0, 0, 1));
    source.MainSymbol()->InsertPolygon(p.points.data(), static_cast<int>(p.points.size() / 2), 1);
    EmkOptions o;
    o.unit = 0.001;  // 1 nm
    o.minFlash = 0.25;
    std::ostringstream out;
    ASSERT_TRUE(WriteEmk(source, 1, o, out).ok) << p.name;
    auto r = Emk(out.str(), o);
    test::CollectingSink pieces;
    for (const ObjectRecord* rec : r->records) {
      if (RecordType(rec) == ObjectType::Rectangle) {
        pieces.OutputRectangle(Int(rec, 1), Int(rec, 2), Int(rec, 3), Int(rec, 4));
      } else if (RecordType(rec) == ObjectType::Box) {
        int32_t c[8];
        BoxToCorners(c, Int(rec, kBoxCx), Int(rec, kBoxCy), Int(rec, kBoxLength), Int(rec, kBoxWidth), Int(rec, kBoxAngle));
        pieces.pieces.push_back({{double(c[0]), double(c[2]), double(c[4]), double(c[6])},
                                 {double(c[1]), double(c[3]), double(c[5]), double(c[7])}, true});
      }
    }
    const test::Coverage c = test::SampleCoverage(p.points, pieces, 200);
    EXPECT_LE(c.missingShare, 0.005) << p.name;
  }
}

TEST(LayerReaders, HostileInputEndsWithAnError) {
  EXPECT_FALSE(Emk("<X1234567890123456789012S")->result.ok);
  EXPECT_FALSE(Emk("<X99999999999W1V1S")->result.ok);  // 1e10 nm
  auto r = Mann("X9999999999.0Y0W1H1;", FourQuadrantMetric());
  EXPECT_FALSE(r->result.ok);
  EXPECT_TRUE(r->records.empty());
  // A huge mirrored angle is brought into range without a loop.
  MannOptions mirrored = FourQuadrantMetric();
  mirrored.mirror = true;
  r = Mann("X1Y1W1H1A4500000000000000.0;", mirrored);
  EXPECT_TRUE(r->result.ok);
  EXPECT_EQ(r->records.size(), 1u);
  EXPECT_FALSE(Tap(std::string(500, '1') + "\n", TapSettings{})->result.ok);
  EXPECT_FALSE(Tap("X99999999999999\n", TapSettings{})->result.ok);
  EXPECT_FALSE(Tap("X" + std::string(40, '9') + "\n", TapSettings{})->result.ok);
}

// A file cut before its end code reads what it holds and says that it may
// have been cut short (once it loaded partly without a word); a whole file
// says nothing.
TEST(LayerReaders, MissingEndCodeIsWarned) {
  const TapSettings tap{2, 4, false};
  const struct {
    const char* code;
    std::function<std::unique_ptr<Read>(const std::string&)> read;
    std::string whole;
    size_t cut;  // characters kept of the whole file
  } cases[] = {
      {"Z", [](const std::string& t) { return Emk(t); }, "<X50Y25W100V50U0S<X60SZ", 17},
      {"$", [](const std::string& t) { return Mann(t, FourQuadrantMetric()); }, "X1Y1W1H1;\nX2Y2W1H1;\n$\n", 10},
      {"M30", [&](const std::string& t) { return Tap(t, tap); }, "T5C0.500\nX015000Y-022500\nX1Y1\nM30\n", 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto whole = c.read(c.whole);
    EXPECT_TRUE(whole->result.ok);
    EXPECT_TRUE(whole->result.messages.empty());
    auto cut = c.read(c.whole.substr(0, c.cut));
    EXPECT_TRUE(cut->result.ok);
    ASSERT_EQ(cut->result.messages.size(), 1u);
    EXPECT_EQ(cut->result.messages[0].level, MsgKind::Warning);
    EXPECT_EQ(cut->result.messages[0].text, std::string("The file ends without its end code ") + c.code +
                                                ": it may have been cut short. What it holds was read.");
    EXPECT_EQ(cut->records.size(), 1u);
  }
}

// Opened by extension: each reader asks the writer's dialog first (MANN
// after its header preset the kind); a cancelled dialog reads nothing.
TEST(LayerReaders, OpenFileByExtensionAsksFirst) {
  RegisterLayerReaders();
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("lom_readers_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(WriteFileAtomically(dir + "/a.EMK", "<X50Y25W100V50U0SZ."));
  ASSERT_TRUE(WriteFileAtomically(dir + "/a.man", "\"T360M\"X125Y0.5W1.0H0.2;$"));
  ASSERT_TRUE(WriteFileAtomically(dir + "/a.tap", "T5C0.500\r\nX015000Y-022500\r\n"));
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  bool mannFourQuadrant = false;
  messages.onDialog = [&](DialogRequest& r) {
    if (auto* emk = dynamic_cast<EmkOptionsRequest*>(&r)) emk->options.unit = 0.2;
    if (auto* mann = dynamic_cast<MannOptionsRequest*>(&r)) mannFourQuadrant = !mann->options.singleQuadrant;
    if (auto* tap = dynamic_cast<TapOptionsRequest*>(&r)) tap->options.Inch = false;
    return true;
  };
  const EmkOptions emkBefore = SharedEmkOptions();
  const TapSettings tapBefore = SharedTapSettings();
  const MannOptions mannBefore = SharedMannOptions();
  Layout emk, mann, tap;
  ASSERT_TRUE(emk.OpenFile(dir + "/a.EMK", ReadOptions{}).ok);
  ExpectRectangle(emk.MainSymbol()->FirstObject(), 0, 0, 20000, 10000);
  ASSERT_TRUE(mann.OpenFile(dir + "/a.man", ReadOptions{}).ok);
  EXPECT_TRUE(mannFourQuadrant);
  ExpectRectangle(mann.MainSymbol()->FirstObject(), -375000, 400000, 625000, 600000);
  ASSERT_TRUE(tap.OpenFile(dir + "/a.tap", ReadOptions{}).ok);
  EXPECT_EQ(Int(tap.MainSymbol()->FirstObject(), kCircleCx), 1500000);
  EXPECT_DOUBLE_EQ(SharedEmkOptions().unit, 0.2);
  EXPECT_FALSE(SharedTapSettings().Inch);
  messages.onDialog = [](DialogRequest&) { return false; };
  Layout cancelled;
  EXPECT_FALSE(cancelled.OpenFile(dir + "/a.EMK", ReadOptions{}).ok);
  SharedEmkOptions() = emkBefore;
  SharedTapSettings() = tapBefore;
  SharedMannOptions() = mannBefore;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lom
