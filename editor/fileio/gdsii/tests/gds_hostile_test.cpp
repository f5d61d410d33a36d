// Hostile GDS-II streams: every fault gives an error of its element or of the
// file, never a read past the data, a hang or a crash.
#include <gtest/gtest.h>

#include <random>

#include "database/hierarchy_walk.h"
#include "database/settings.h"
#include "gds_test_support.h"

namespace lom::gds::test {
namespace {

const std::vector<int32_t> kHostileSquare = {0, 0, 100, 0, 100, 100, 0, 100, 0, 0};

struct HostileCase {
  const char* name;
  void (*body)(GdsBuilder&);  // records after BGNSTR/STRNAME "TOP"
  const char* message;        // part of the one error expected
};

const HostileCase kBodyCases[] = {
    {"length below 4", [](GdsBuilder& b) { b.Raw(kBoundary, 0, {}, 2); }, "less than 4"},
    {"odd length", [](GdsBuilder& b) { b.Raw(kLayer, kInt2, {0, 1, 0}); }, "odd"},
    {"LAYER without data", [](GdsBuilder& b) { b.Empty(kBoundary).Raw(kLayer, kInt2, {}); },
     "LAYER record too short"},
    {"WIDTH of two bytes", [](GdsBuilder& b) { b.Empty(kPath).Raw(kWidth, kInt4, {0, 5}); },
     "WIDTH record too short"},
    {"MAG of four bytes", [](GdsBuilder& b) { b.Empty(kSref).Raw(kMag, kReal8, {0x41, 0x10, 0, 0}); },
     "MAG record too short"},
    {"COLROW of two bytes", [](GdsBuilder& b) { b.Empty(kAref).Raw(kColRow, kInt2, {0, 1}); },
     "COLROW record too short"},
    {"STRANS without data", [](GdsBuilder& b) { b.Empty(kSref).Raw(kStrans, kBits, {}); },
     "STRANS record too short"},
    {"SREF without SNAME", [](GdsBuilder& b) { b.Empty(kSref).Xy({0, 0}); },
     "SREF element without SNAME"},
    {"TEXT without XY", [](GdsBuilder& b) { b.Empty(kText).Shorts(kLayer, {1}).Str(kString, "x"); },
     "TEXT element without XY"},
    {"SNAME without data", [](GdsBuilder& b) { b.Empty(kSref).Raw(kSname, kAscii, {}); },
     "SNAME record without data."},
    {"a second BGNSTR", [](GdsBuilder& b) { b.Shorts(kBgnStr, {0, 0, 0, 0, 0, 0}); },
     "Missing ENDSTR record."},
    {"a second UNITS", [](GdsBuilder& b) { b.Reals(kUnits, {0.001, 1e-9}); },
     "Unexpected UNITS record."},
    {"a reference to itself",
     [](GdsBuilder& b) { b.Empty(kSref).Str(kSname, "TOP").Xy({0, 0}).Empty(kEndEl); },
     "places a structure inside itself"},
};

constexpr const char* kBadMag =
    "1 placements (SREF, AREF) with a magnification of 0 or less, or above 1000000000, have been left out.";

// Elements without what they need, and placements magnified by 0 or less or
// beyond the layout's range, are skipped and counted; the read goes on (the
// boundary after them, the next structure) and one warning after it gives the
// count (the row's message, or the one of elements without their points).
const HostileCase kDegenerateCases[] = {
    {"BOX of four points",
     [](GdsBuilder& b) { b.Empty(kBox).Shorts(kLayer, {1}).Xy({0, 0, 1, 0, 1, 1, 0, 1}); },
     ""},
    {"BOUNDARY of two points",
     [](GdsBuilder& b) { b.Empty(kBoundary).Shorts(kLayer, {1}).Xy({0, 0, 5, 5}); },
     ""},
    {"PATH of one point", [](GdsBuilder& b) { b.Empty(kPath).Shorts(kLayer, {1}).Xy({0, 0}); },
     ""},
    {"SREF without a point",
     [](GdsBuilder& b) { b.Empty(kSref).Str(kSname, "C").Raw(kXy, kInt4, {}); },
     ""},
    {"XY of seven bytes",
     [](GdsBuilder& b) { b.Empty(kSref).Str(kSname, "C").Raw(kXy, kInt4, {0, 0, 0, 1, 0, 0}); },
     ""},
    {"AREF of two points",
     [](GdsBuilder& b) { b.Empty(kAref).Str(kSname, "C").Shorts(kColRow, {2, 2}).Xy({0, 0, 1, 0}); },
     ""},
    {"AREF with COLROW 0",
     [](GdsBuilder& b) {
       b.Empty(kAref).Str(kSname, "C").Shorts(kColRow, {0, 2}).Xy({0, 0, 1, 0, 0, 1});
     },
     ""},
    {"AREF without COLROW",
     [](GdsBuilder& b) { b.Empty(kAref).Str(kSname, "C").Xy({0, 0, 1, 0, 0, 1}); },
     ""},
    {"SREF magnified by 1e70",
     [](GdsBuilder& b) { b.Empty(kSref).Str(kSname, "C").Reals(kMag, {1e70}).Xy({0, 0}); }, kBadMag},
    {"SREF magnified by 0", [](GdsBuilder& b) { b.Empty(kSref).Str(kSname, "C").Reals(kMag, {0}).Xy({0, 0}); },
     kBadMag},
    {"SREF magnified by -2",
     [](GdsBuilder& b) { b.Empty(kSref).Str(kSname, "C").Reals(kMag, {-2}).Xy({0, 0}); }, kBadMag},
    {"AREF magnified by 1e70",
     [](GdsBuilder& b) {
       b.Empty(kAref).Str(kSname, "C").Reals(kMag, {1e70}).Shorts(kColRow, {2, 2}).Xy({0, 0, 2, 0, 0, 2});
     },
     kBadMag},
    {"AREF magnified by -0.5",
     [](GdsBuilder& b) {
       b.Empty(kAref).Str(kSname, "C").Reals(kMag, {-0.5}).Shorts(kColRow, {2, 2}).Xy({0, 0, 2, 0, 0, 2});
     },
     kBadMag},
};

TEST(GdsHostile, DegenerateElementsAreSkippedCountedAndWarnedOnce) {
  for (const HostileCase& c : kDegenerateCases) {
    SCOPED_TRACE(c.name);
    GdsBuilder b;
    b.Library().BeginStructure("C").Boundary(3, kHostileSquare).EndStructure();
    b.BeginStructure("TOP").Boundary(1, kHostileSquare);
    c.body(b);
    b.Empty(kEndEl).Boundary(1, kHostileSquare).EndStructure().BeginStructure("NEXT");
    b.Boundary(2, kHostileSquare).EndStructure().EndLibrary();
    Layout layout;
    const ReadResult result = ReadBuilt(layout, b);
    EXPECT_TRUE(result.ok);
    const std::string expected = *c.message ? c.message
                                            : "1 elements without the points they need (or arrays "
                                              "without columns and rows) have been skipped.";
    EXPECT_EQ(result.texts, std::vector<std::string>{expected});
    ASSERT_NE(layout.FindSymbolByName("NEXT"), nullptr);
    EXPECT_EQ(layout.FindSymbolByName("TOP")->ObjectCount(), 2);
  }
}

// An element's XY records in a row are one outline, bounded by what one
// object holds: a boundary of 60 full XY records (490,000 points) and a path
// of five are left out with one warning, their points not kept; the elements
// after them are read.
TEST(GdsHostile, OutlinesBeyondAnObjectAreLeftOutWithOneWarning) {
  std::vector<int32_t> sawtooth;
  for (int i = 0; i < 8191; ++i) sawtooth.push_back(i), sawtooth.push_back(i % 2);
  GdsBuilder b;
  b.Library().BeginStructure("TOP").Empty(kBoundary).Shorts(kLayer, {1});
  for (int i = 0; i < 60; ++i) b.Xy(sawtooth);
  b.Empty(kEndEl).Empty(kPath).Shorts(kLayer, {1});
  for (int i = 0; i < 5; ++i) b.Xy(sawtooth);
  b.Empty(kEndEl).Boundary(1, kHostileSquare).EndStructure().EndLibrary();
  Layout layout;
  const ReadResult result = ReadBuilt(layout, b);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.texts,
            (std::vector<std::string>{"The file contains polygons or wires with more than 200 vertices.",
                                      "2 boundaries or paths with more points than an object can hold "
                                      "(32765 a polygon, 32764 a wire) have been left out."}));
  EXPECT_EQ(layout.FindSymbolByName("TOP")->ObjectCount(), 1);
}

TEST(GdsHostile, PathTypeFourIsLeftOutWithOneWarning) {
  GdsBuilder b;
  b.Library().BeginStructure("TOP");
  for (int i = 0; i < 2; ++i)
    b.Empty(kPath).Shorts(kLayer, {1}).Shorts(kPathType, {4}).Xy({0, 0, 100, 0}).Empty(kEndEl);
  b.Boundary(1, kHostileSquare).EndStructure().EndLibrary();
  Layout layout;
  const ReadResult result = ReadBuilt(layout, b);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.texts, std::vector<std::string>{
                              "2 paths of a path type other than 0, 1 and 2 have been left out."});
  EXPECT_EQ(layout.FindSymbolByName("TOP")->ObjectCount(), 1);
}

TEST(GdsHostile, BodyFaultsStopWithOneErrorAndKeepWhatWasRead) {
  for (const HostileCase& c : kBodyCases) {
    SCOPED_TRACE(c.name);
    GdsBuilder b;
    b.Library().BeginStructure("TOP").Boundary(1, kHostileSquare);
    c.body(b);
    b.Boundary(1, kHostileSquare).EndStructure().EndLibrary();
    Layout layout;
    const ReadResult result = ReadBuilt(layout, b);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(AnyTextContains(result.texts, c.message)) << ::testing::PrintToString(result.texts);
    for (const auto& caption : result.captions) EXPECT_EQ(caption, "Error");
    ASSERT_NE(layout.FindSymbolByName("TOP"), nullptr);
    EXPECT_GE(layout.FindSymbolByName("TOP")->ObjectCount(), 1);
  }
}

// A stream cut anywhere after its header and before the end of ENDLIB ends
// with an error and opens nothing.
TEST(GdsHostile, TruncatedStreamFailsWithUnexpectedEnd) {
  GdsBuilder whole;
  whole.Library().BeginStructure("TOP").Boundary(1, kHostileSquare).EndStructure().EndLibrary();
  GdsBuilder header;
  header.Library();
  for (size_t cut = header.bytes.size() + 1; cut < whole.bytes.size(); cut += 3) ExpectCutStreamFails(whole, cut);
  // Cut inside one of the records before the first structure (after the 6 bytes
  // of HEADER); one cut between them is a missing record.
  for (size_t start = 6; start < header.bytes.size();) {
    const size_t end = start + (size_t{header.bytes[start]} << 8 | header.bytes[start + 1]);
    for (size_t cut = start + 1; cut < end; ++cut) ExpectCutStreamFails(whole, cut);
    start = end;
  }
  Layout layout;
  EXPECT_TRUE(ReadBuilt(layout, whole).ok);
}

struct HeaderCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* message;
};

std::vector<uint8_t> LibraryWithUnits(std::vector<uint8_t> units) {
  GdsBuilder b;
  b.Shorts(kHeader, {600}).Shorts(kBgnLib, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Str(kLibName, "L");
  b.Raw(kUnits, kReal8, std::move(units));
  return b.bytes;
}

TEST(GdsHostile, HeaderFaultsAreFatal) {
  uint8_t zero[8] = {}, one[8], nano[8];
  PutReal8(one, 0.001);
  PutReal8(nano, 1e-9);
  std::vector<uint8_t> zeroUnit(one, one + 8);
  zeroUnit.insert(zeroUnit.end(), zero, zero + 8);
  std::vector<uint8_t> negativeUnit(one, one + 8);
  negativeUnit.insert(negativeUnit.end(), nano, nano + 8);
  negativeUnit[8] |= 0x80;
  GdsBuilder shortLib;
  shortLib.Shorts(kHeader, {600}).Shorts(kBgnLib, {0, 0, 0});
  GdsBuilder noUnits;
  noUnits.Shorts(kHeader, {600}).Shorts(kBgnLib, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const HeaderCase cases[] = {
      {"three bytes", {0, 6, 0}, "is not a valid GDS-II file"},
      {"text file", {'H', 'e', 'l', 'l', 'o', '!', '\n'}, "is not a valid GDS-II file"},
      {"short BGNLIB", shortLib.bytes, "Illegal size of BGNLIB record: 10"},
      {"no UNITS", noUnits.bytes, "Missing UNITS record."},
      {"UNITS of 0", LibraryWithUnits(zeroUnit), "Invalid UNITS record"},
      {"negative UNITS", LibraryWithUnits(negativeUnit), "Invalid UNITS record"},
      {"UNITS of eight bytes", LibraryWithUnits(std::vector<uint8_t>(one, one + 8)),
       "Invalid UNITS record"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    GdsBuilder b;
    b.bytes = c.bytes;
    Layout layout;
    const ReadResult result = ReadBuilt(layout, b);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(AnyTextContains(result.texts, c.message)) << ::testing::PrintToString(result.texts);
  }
}

TEST(GdsHostile, StringWithoutEndAndRecordCutByTheEndOfTheFile) {
  GdsBuilder b;
  b.Library().BeginStructure("ABCD");  // even length: no terminating zero at all
  b.Boundary(1, kHostileSquare);
  b.Raw(kXy, kInt4, {0, 0, 0, 0}, 4000);  // claims far more than the file holds
  Layout layout;
  const ReadResult result = ReadBuilt(layout, b);
  EXPECT_FALSE(result.ok);  // cut before ENDLIB
  ASSERT_EQ(result.texts.size(), 1u);
  // The XY record starts 8 bytes before the end: its header and 4 of its 3996 bytes of data.
  const std::string end = std::to_string(b.bytes.size()), start = std::to_string(b.bytes.size() - 8);
  EXPECT_TRUE(result.texts[0].starts_with("Unexpected end of file.\nThe file ")) << result.texts[0];
  EXPECT_TRUE(result.texts[0].ends_with("/in.gds ends at byte " + end + ", inside the record that starts at byte " +
                                        start + "."))
      << result.texts[0];
  ASSERT_NE(layout.FindSymbolByName("ABCD"), nullptr);
  EXPECT_EQ(layout.FindSymbolByName("ABCD")->ObjectCount(), 1);
}

TEST(GdsHostile, ReferencesInACycleAreRefused) {
  GdsBuilder b;
  b.Library();
  b.BeginStructure("A").Empty(kSref).Str(kSname, "B").Xy({0, 0}).Empty(kEndEl).EndStructure();
  b.BeginStructure("B").Empty(kSref).Str(kSname, "A").Xy({0, 0}).Empty(kEndEl).EndStructure();
  b.EndLibrary();
  Layout layout;
  const ReadResult result = ReadBuilt(layout, b);
  EXPECT_TRUE(result.ok);
  // Only the cycle is said (once with a failed allocation after it).
  EXPECT_EQ(result.texts, std::vector<std::string>{
                              "The file places a structure inside itself (through a cycle of references)."});
  EXPECT_EQ(layout.FindSymbolByName("B")->ObjectCount(), 0);

  GdsBuilder self;  // a structure that nothing places yet places itself
  self.Library();
  self.BeginStructure("A").Empty(kSref).Str(kSname, "A").Xy({0, 0}).Empty(kEndEl).EndStructure();
  self.EndLibrary();
  Layout again;
  const ReadResult selfResult = ReadBuilt(again, self);
  EXPECT_EQ(selfResult.texts, std::vector<std::string>{
                                  "The file places a structure inside itself (through a cycle of references)."});
  EXPECT_EQ(again.FindSymbolByName("A")->ObjectCount(), 0);
}

// Coordinates beyond +-1e9 are limited to that range with one warning, as the
// CIF and DXF readers do (once limited without a word), at both unit scales.
TEST(GdsHostile, CoordinatesBeyondTheRangeAreLimitedWithAWarning) {
  for (const double unit : {1e-9, 2e-9}) {
    SCOPED_TRACE(unit);
    GdsBuilder b;
    b.Library(unit).BeginStructure("TOP");
    b.Boundary(1, {0, 0, 2000000000, 0, 2000000000, 5, 0, 5, 0, 0});
    b.Boundary(1, kHostileSquare).EndStructure().EndLibrary();
    Layout layout;
    const ReadResult result = ReadBuilt(layout, b);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.texts, std::vector<std::string>{
                                "The file holds 2 coordinates beyond +-1000000000 database units;\n"
                                "they were limited to that range."});
    EXPECT_EQ(layout.FindSymbolByName("TOP")->Bounds().xmax, kMaxCoordinate);
  }
}

// Random bytes after a sound header, and random flips of a sound file.
TEST(GdsHostile, RandomDataEndsWithoutCrash) {
  GdsBuilder sound;
  sound.Library().BeginStructure("TOP").Boundary(1, kHostileSquare);
  sound.Empty(kAref).Str(kSname, "C").Shorts(kColRow, {2, 3}).Xy({0, 0, 10, 0, 0, 10}).Empty(kEndEl);
  sound.Empty(kText).Shorts(kLayer, {2}).Xy({1, 1}).Str(kString, "T").Empty(kEndEl);
  sound.EndStructure().BeginStructure("C").Boundary(2, kHostileSquare).EndStructure().EndLibrary();
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  std::mt19937 random(13);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes = sound.bytes;
    if (round % 2 == 0) {
      bytes.resize(bytes.size() / 3);
      for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<uint8_t>(random()));
    } else {
      for (int i = 0; i < 6; ++i) bytes[6 + random() % (bytes.size() - 6)] = static_cast<uint8_t>(random());
    }
    Layout layout;
    LoadGdsFile(layout, "memory.gds").RunOnData(bytes.data(), bytes.size());
  }
}


// Small files that flatten to a billion objects or more: one 32767 x 32767
// AREF, and 30 structures each placing the next twice. Counting, the walk of
// the flat writers and flattening are refused with the limit's message before
// anything is made, and the layout stays as it was read.
struct ExplosiveCase {
  const char* name;
  void (*build)(GdsBuilder&);
};

void HugeAref(GdsBuilder& b) {
  b.BeginStructure("LEAF").Boundary(1, kHostileSquare).EndStructure();
  b.BeginStructure("TOP").Empty(kAref).Str(kSname, "LEAF").Shorts(kColRow, {32767, 32767});
  b.Xy({0, 0, 32767 * 200, 0, 0, 32767 * 200}).Empty(kEndEl).EndStructure();
}

void Doubling(GdsBuilder& b) {
  b.BeginStructure("L30").Boundary(1, kHostileSquare).EndStructure();
  for (int level = 29; level >= 0; --level) {
    const std::string next = "L" + std::to_string(level + 1);
    b.BeginStructure("L" + std::to_string(level));
    b.Empty(kSref).Str(kSname, next).Xy({0, 0}).Empty(kEndEl);
    b.Empty(kSref).Str(kSname, next).Xy({100, 0}).Empty(kEndEl).EndStructure();
  }
}

const ExplosiveCase kExplosiveCases[] = {{"32767 x 32767 AREF", HugeAref},
                                         {"30 doubling levels", Doubling}};

TEST(GdsHostile, HierarchiesTooLargeToFlattenAreRefused) {
  constexpr const char* kLimit = "Too many objects: the operation would make more than";
  for (const ExplosiveCase& c : kExplosiveCases) {
    SCOPED_TRACE(c.name);
    GdsBuilder b;
    b.Library();
    c.build(b);
    b.EndLibrary();
    Layout layout;
    ASSERT_TRUE(ReadBuilt(layout, b).ok);
    layout.ChooseMainSymbol();
    SymbolDescription& main = *layout.MainSymbol();
    EXPECT_GE(FlatObjectCount(layout, main, INT64_MAX), 1000000000);
    EXPECT_EQ(FlatObjectCount(layout, main, 1000), 1000);

    RecordingMessages messages;
    ScopedMessages scope(&messages);
    int64_t walked = 0;
    HierarchyWalk walk(layout, HierarchyWalk::kAllLayers,
                       [&](const ObjectRecord*, const TransformMatrix&) { ++walked; });
    EXPECT_FALSE(walk.Run());
    EXPECT_TRUE(walk.TooManyObjects());
    EXPECT_EQ(walked, 0);

    const int before = main.ObjectCount();
    main.FlattenAll();
    for (ObjectRecord* r : main.Objects()) main.SelectObject(r);
    main.UpdateSelection();
    main.FlattenSelection();
    EXPECT_EQ(main.ObjectCount(), before);
    if (RecordType(main.FirstObject()) == ObjectType::Array) {
      main.ExplodeArray();
      EXPECT_EQ(main.ObjectCount(), before);
    }
    ASSERT_FALSE(messages.boxes.empty());
    for (const auto& box : messages.boxes) EXPECT_NE(box.text.find(kLimit), std::string::npos);

    // Under a raised limit the same walk goes ahead (counted, not made).
    DbSettings().maxFlatObjects = INT64_MAX - 1;
    EXPECT_TRUE(WithinFlatLimit(FlatObjectCount(layout, main, FlatCountCap())));
    DbSettings().maxFlatObjects = DatabaseSettings().maxFlatObjects;
  }
}

}  // namespace
}  // namespace lom::gds::test
