// The GDS-II writer: record layout, names, units, coordinates, layers that
// keep their number or are refused, the boundary limit, and failures that
// leave an older file whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../../data/tests/temp_userdir.h"
#include "mask/curveelements.h"
#include "mask/gdswriter.h"
#include "mask/maskfiles.h"
#include "mask_test_support.h"

using namespace masktest;

namespace {

// One record of a GDS-II stream, without its four-byte head. The type is the head's third byte.
// The fourth byte, which names the kind of data, is dropped, so no test here checks it.
struct Record {
  int type;
  std::string data;
};

// Walks the stream by the big-endian length that starts each record. That length counts the four
// head bytes too, so the payload has length - 4 bytes. A length below 4 (zero would loop for ever)
// or one reaching past the end stops the walk, and the check after the loop then reports the bytes
// left over.
std::vector<Record> records(const std::string& bytes) {
  std::vector<Record> out;
  size_t at = 0;
  while (at + 4 <= bytes.size()) {
    const size_t length = (static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]);
    if (length < 4 || at + length > bytes.size()) break;
    out.push_back({static_cast<uint8_t>(bytes[at + 2]), bytes.substr(at + 4, length - 4)});
    at += length;
  }
  EXPECT_EQ(at, bytes.size()) << "records fill the file exactly";
  return out;
}

std::vector<int> types(const std::vector<Record>& all) {
  std::vector<int> out;
  for (const Record& r : all) out.push_back(r.type);
  return out;
}

// Decodes big-endian four-byte integers. The value is gathered unsigned and turned signed at the
// end, so FF FF F8 30 becomes -2000. One to three bytes left at the end are ignored.
std::vector<int32_t> int32s(const std::string& data) {
  std::vector<int32_t> out;
  for (size_t i = 0; i + 4 <= data.size(); i += 4) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<uint8_t>(data[i + k]);
    out.push_back(static_cast<int32_t>(v));
  }
  return out;
}

// Here i counts two-byte values, not bytes, and the result is sign-extended. Nothing checks the
// range, so data must hold at least 2 * i + 2 bytes.
int int16(const std::string& data, size_t i = 0) {
  return static_cast<int16_t>((static_cast<uint8_t>(data[2 * i]) << 8) | static_cast<uint8_t>(data[2 * i + 1]));
}

std::vector<Record> ofType(const std::vector<Record>& all, int type) {
  std::vector<Record> out;
  for (const Record& r : all)
    if (r.type == type) out.push_back(r);
  return out;
}

// A convex outline of exactly n distinct points, with the first one not repeated, so that n can be
// compared directly with the boundary limit.
btMaskFixPolygon* circle(int32_t layer, uint32_t n) {
  auto* element = new btMaskFixPolygon(shapeSettings(layer, 50), n);
  for (uint32_t i = 0; i < n; ++i) element->append({100 * std::cos(2 * M_PI * i / n), 100 * std::sin(2 * M_PI * i / n)});
  return element;
}

// Shared by the export tests. A test that exports twice into the sink assigns a fresh one in
// between, so that the records it reads belong to the last run alone.
struct GdsWriter : ::testing::Test {
  TempUserDir home;
  btMask mask{64};
  MessageLog log;
  maskMemorySink sink;

  void enable(std::initializer_list<int32_t> layers) {
    for (int32_t layer : layers) mask.addLayer(btMaskLayer("l", layer, true), false);
  }
  bool exportTo(const char* name = "out.gds") { return maskExportGds(mask, sink, name, &log, nullptr, nullptr); }
  // A failed export is reported with the last logged line but does not stop the test, so callers
  // that index into the records assert their count first.
  std::vector<Record> exported(const char* name = "out.gds") {
    EXPECT_TRUE(exportTo(name)) << (log.lines.empty() ? "" : log.lines.back());
    return records(sink.text);
  }
};

TEST(GdsReal, UnitsAreTheStandardsExcess64Bytes) {
  // The first byte holds the sign bit and a power of 16 offset by 64, the other seven a fraction.
  // For 1.0, 0x41 means 16 and 0x10 means 1/16. For -2.0, 0xC1 adds the sign and 0x20 means 1/8,
  // which gives 16/8.
  const std::vector<std::pair<double, std::vector<int>>> cases = {
      {0.001, {0x3E, 0x41, 0x89, 0x37, 0x4B, 0xC6, 0xA7, 0xF0}},
      {1e-9, {0x39, 0x44, 0xB8, 0x2F, 0xA0, 0x9B, 0x5A, 0x54}},
      {1.0, {0x41, 0x10, 0, 0, 0, 0, 0, 0}},
      {-2.0, {0xC1, 0x20, 0, 0, 0, 0, 0, 0}},
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& [value, bytes] : cases) {
    uint8_t out[8];
    gdsReal8(value, out);
    EXPECT_EQ(std::vector<int>(out, out + 8), bytes) << value;
  }
}

TEST_F(GdsWriter, EmptyMaskWritesTheHeadAndTailOnly) {
  const std::vector<Record> all = exported();
  // In order: header, library begin, library name, units, structure begin, structure name,
  // structure end, library end. The tests below index into this sequence, so all[2] is the library
  // name and all[5] the structure name.
  EXPECT_EQ(types(all), std::vector<int>({0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x07, 0x04}));
  EXPECT_EQ(int16(all[0].data), 384);
  // Two times of six two-byte fields each.
  EXPECT_EQ(all[1].data.size(), 24u);
  EXPECT_EQ(all[3].data, std::string("\x3E\x41\x89\x37\x4B\xC6\xA7\xF0\x39\x44\xB8\x2F\xA0\x9B\x5A\x54", 16));
}

TEST_F(GdsWriter, LibraryAndStructureNamesComeFromTheFileName) {
  // The library takes the whole file name and the structure the name without its extension, or
  // MAIN if nothing is left. A dot in a folder name starts no extension. Structure names are cut
  // to 32 characters, while the 40 of the library name stay. Names of odd length get a zero byte
  // to make them even, which is why some strings are built with an explicit length.
  struct Case {
    const char* path;
    std::string library, structure;
  } cases[] = {
      {"C:\\work\\chip.gds", "chip.gds", "chip"},
      {"x.gds", std::string("x.gds\0", 6), std::string("x\0", 2)},
      {".gds", ".gds", "MAIN"},
      {"/tmp/a/chip.gds", "chip.gds", "chip"},
      {"/tmp/a.b/noext", std::string("noext\0", 6), std::string("noext\0", 6)},
      {"/tmp/a/abcdefghijklmnopqrstuvwxyz0123456789.gds", "abcdefghijklmnopqrstuvwxyz0123456789.gds",
       "abcdefghijklmnopqrstuvwxyz012345"},
  };
  for (const Case& c : cases) {
    sink = maskMemorySink();
    const std::vector<Record> all = exported(c.path);
    ASSERT_EQ(all.size(), 8u) << c.path;
    EXPECT_EQ(all[2].data, c.library) << c.path;
    EXPECT_EQ(all[5].data, c.structure) << c.path;
  }
}

TEST_F(GdsWriter, TimeIsWrittenTwiceInLocalTimeInBothBeginRecords) {
  gdswriter writer(&log, &mask, nullptr);
  std::tm moment{};
  // The tm fields count years from 1900 and months from 0, so month 11 is expected as 12 in the
  // file while the year stays 126. The -1 lets mktime find out about daylight saving time.
  moment.tm_year = 126, moment.tm_mon = 11, moment.tm_mday = 15, moment.tm_hour = 9, moment.tm_min = 8;
  moment.tm_sec = 7, moment.tm_isdst = -1;
  writer.setTimestamp(std::mktime(&moment));
  ASSERT_TRUE(writer.open(sink, "t.gds"));
  ASSERT_TRUE(writer.close());
  const std::vector<Record> all = records(sink.text);
  for (int type : {0x01, 0x05}) {
    const std::string data = ofType(all, type).at(0).data;
    std::vector<int> values;
    for (size_t i = 0; i < 12; ++i) values.push_back(int16(data, i));
    EXPECT_EQ(values, std::vector<int>({126, 12, 15, 9, 8, 7, 126, 12, 15, 9, 8, 7}));
  }
}

TEST_F(GdsWriter, CoordinatesRoundToNanometresHalfAwayFromZeroAndCloseTheOutline) {
  enable({5});
  mask.addElement(polygon(5, {{0, 0}, {1.5, 0}, {0, -2.0004}}));
  mask.addElement(polygon(5, {{-0.0017, 0.0005}, {-0.0005, 1}, {2, 2}}));
  const std::vector<Record> xy = ofType(exported(), 0x10);
  ASSERT_EQ(xy.size(), 2u);
  // -2.0004 um is -2000.4 nm and rounds to -2000. In the second outline, 0.5 nm becomes 1 and -0.5
  // nm becomes -1. Three points give four pairs because the first is repeated at the end.
  EXPECT_EQ(int32s(xy[0].data), std::vector<int32_t>({0, 0, 1500, 0, 0, -2000, 0, 0}));
  EXPECT_EQ(int32s(xy[1].data), std::vector<int32_t>({-2, 1, -1, 1000, 2000, 2000, -2, 1}));
  const std::vector<Record> all = records(sink.text);
  EXPECT_EQ(types(all), std::vector<int>({0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x08, 0x0D, 0x0E, 0x10, 0x11, 0x08,
                                          0x0D, 0x0E, 0x10, 0x11, 0x07, 0x04}));
  EXPECT_EQ(int16(ofType(all, 0x0E)[0].data), 0) << "datatype 0";
}

TEST_F(GdsWriter, LayersKeepTheirNumberAndOnesGdsCannotHoldAreLeftOutWithAWarning) {
  enable({0, 64, 256, 32767, 32768, -1});
  // Layer 32768 is used twice to show that its warning comes only once.
  for (int32_t layer : {0, 64, 32768, 256, 32768, -1, 32767}) mask.addElement(square(layer, 0, 0));
  const std::vector<Record> layers = ofType(exported(), 0x0D);
  std::vector<int> numbers;
  // Read as unsigned, so that a layer 32768 wrongly let through would show under its own number
  // and not as -32768.
  for (const Record& r : layers) numbers.push_back(static_cast<uint16_t>(int16(r.data)));
  EXPECT_EQ(numbers, std::vector<int>({0, 64, 256, 32767}));
  EXPECT_EQ(log.lines, std::vector<std::string>(
                           {"10:GDS-II warning: layer number out of spec: 32768 (its elements are left out)\n",
                            "10:GDS-II warning: layer number out of spec: -1 (its elements are left out)\n"}))
      << "one warning per layer";
}

TEST_F(GdsWriter, BoundaryLimitCutsPolygonsAndIsClampedTo8190) {
  enable({1});
  mask.addElement(circle(1, 600));
  mask.addElement(circle(1, 601));
  std::vector<Record> xy = ofType(exported(), 0x10);
  ASSERT_EQ(xy.size(), 3u) << "600 points in one boundary, 601 in two";
  EXPECT_EQ(xy[0].data.size(), 8u * 601);

  // The first export ran with the default limit of 600. The file is written between the two
  // exports, so the second one passes only if the settings are read again.
  std::ofstream(home.file("bt.ini")) << "mask.gds.max_boundary=9000\nmask.gds.max_wire=200\n";
  mask.clearElements();
  mask.addElement(circle(1, 8190));
  mask.addElement(circle(1, 8191));
  sink = maskMemorySink();
  log.lines.clear();
  xy = ofType(exported(), 0x10);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "10:GDS-II warning: boundary limit 9000 above 8190 points (using 8190)\n");
  ASSERT_EQ(xy.size(), 3u);
  // One point more would need 8 * 8192 + 4 = 65540 bytes, beyond what the two-byte record length
  // can hold.
  EXPECT_EQ(xy[0].data.size(), 8u * 8191) << "the largest XY record: 65532 bytes with its head";
}

// A circle's outline used to repeat a point where its halves meet; the cut
// then seemed to leave the polygon and fell back to triangles (735
// boundaries for a 738-point circle). Outlines with repeated points lose
// them before the cut.
TEST_F(GdsWriter, LongCurvedOutlinesAreCutIntoAsFewBoundariesAsTheLimitAllows) {
  enable({1});
  mask.addElement(new btMaskEllipse(shapeSettings(1, 370), 100, 100, 0, 1));  // 738 points
  mask.addElement(new btMaskEllipse(shapeSettings(1, 500), 300, 40, 0, 1));   // 998 points
  // A 700-point circle with point 350 twice and the first point again at the end.
  auto* repeated = new btMaskFixPolygon(shapeSettings(1, 50), 702);
  // Runs to 700 inclusive. The i % 700 makes the last point equal the first to the bit, which cos
  // and sin of a full turn would not ensure. With point 350 doubled this makes 702 points.
  for (uint32_t i = 0; i <= 700; ++i) {
    const shapePoint p{100 * std::cos(2 * M_PI * (i % 700) / 700), 100 * std::sin(2 * M_PI * (i % 700) / 700)};
    repeated->append(p);
    if (i == 350) repeated->append(p);
  }
  mask.addElement(repeated);
  const std::vector<Record> xy = ofType(exported(), 0x10);
  ASSERT_EQ(xy.size(), 6u) << "two boundaries each";
  size_t points = 0;
  for (const Record& r : xy) points += r.data.size() / 8 - 1;  // closing point repeated
  // With 600 points per boundary, 738 is written as 600 + 140 and 998 as 600 + 400. The third
  // outline counts as 700, not 702, because its repeated points go first, and gives 600 + 102.
  EXPECT_EQ(points, (738u + 2) + (998u + 2) + (700u + 2)) << "a cut adds the two chord ends once";
}

TEST_F(GdsWriter, CoordinateBeyond32BitsEndsTheExportNamingIt) {
  enable({1});
  mask.addElement(square(1, 0, 0));
  // 3e6 um is 3e9 nm, above the 32-bit maximum of 2147483647. The square before it fits, so the
  // export fails with valid elements already handled.
  mask.addElement(polygon(1, {{0, 0}, {3e6, 0}, {0, 1}}));
  EXPECT_FALSE(exportTo());
  EXPECT_TRUE(sink.text.empty()) << "what was written is dropped";
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_NE(log.lines[0].find("200:GDS-II export error: coordinate 3000000 um"), std::string::npos) << log.lines[0];
  EXPECT_EQ(log.lines[1], "200:Coordinate outside the range of the file format");
  EXPECT_EQ(log.lines[2], "100:GDS-II export aborted!") << "the writer stopped before its close";
}

TEST_F(GdsWriter, UnwritableFileReportsAndAFailedExportLeavesTheOlderFileWhole) {
  enable({1});
  mask.addElement(square(1, 0, 0));
  EXPECT_FALSE(mask.exportGds("~/missing/folder/chip.gds", &log, nullptr, nullptr));
  EXPECT_EQ(log.lines, std::vector<std::string>({"200:Could not write file.\nCheck permissions and available diskspace\n" + home.file("missing/folder/chip.gds") +
                                                 ": No such file or directory"}));
  // A FIFO is refused at once, named with the reason, instead of waiting for a reader.
  ASSERT_EQ(::mkfifo(home.file("pipe.gds").c_str(), 0600), 0);
  log.lines.clear();
  EXPECT_FALSE(mask.exportGds("~/pipe.gds", &log, nullptr, nullptr));
  EXPECT_EQ(log.lines, std::vector<std::string>({"200:Could not write file.\nCheck permissions and available diskspace\n" + home.file("pipe.gds") +
                                                 ": it is a pipe (FIFO), not a regular file"}));
  log.lines.clear();

  const std::string path = home.file("chip.gds");
  ASSERT_TRUE(mask.exportGds("~/chip.gds", &log, nullptr, nullptr));
  const std::string good = readFileBytes(path);
  // Eight records of an empty mask plus five for the square: boundary, layer, datatype, points and
  // element end.
  EXPECT_EQ(records(good).size(), 13u);
  // Out of range on the negative side this time, with a good file already under the same name.
  mask.addElement(polygon(1, {{0, 0}, {-3e6, 0}, {0, 1}}));
  EXPECT_FALSE(mask.exportGds("~/chip.gds", &log, nullptr, nullptr));
  EXPECT_EQ(readFileBytes(path), good);
}

}  // namespace
