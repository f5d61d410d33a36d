// The GDS-II reader on hand-built streams: units, the element mapping, names,
// layers, warnings and the layer map beside the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <random>

#include "database/layer_map.h"
#include "gds_test_support.h"
#include "truetype/truetype_text.h"

namespace lom::gds::test {
namespace {

const std::vector<int32_t> kSquare = {0, 0, 100, 0, 100, 100, 0, 100, 0, 0};

TEST(GdsReader, NanometreUnitsKeepCoordinatesTenNanometreUnitsMultiply) {
  for (const auto& [dbUnit, factor] : {std::pair{1e-9, 1}, std::pair{1e-8, 10}}) {
    Layout layout;
    GdsBuilder b;
    b.Library(dbUnit).BeginStructure("TOP").Boundary(1, {0, 0, 7, 0, 7, 3, 2, 9, 0, 0});
    b.EndStructure().EndLibrary();
    ASSERT_TRUE(ReadBuilt(layout, b).ok);
    const auto records = RecordsOf(layout.FindSymbolByName("TOP"));
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(RecordType(records[0]), ObjectType::Polygon);
    EXPECT_EQ(PolygonPoints(records[0])[4], 7 * factor);
    EXPECT_EQ(PolygonPoints(records[0])[7], 9 * factor);
  }
}

TEST(GdsReader, ElementsBecomeTheirObjects) {
  Layout layout;
  GdsBuilder b;
  b.Library().BeginStructure("TOP");
  b.Boundary(1, kSquare);                                          // axis-parallel: rectangle
  b.Boundary(1, {0, -100, 100, 0, 0, 100, -100, 0, 0, -100});      // rotated square: polygon
  b.Empty(kBox).Shorts(kLayer, {2}).Shorts(kBoxType, {0});          // box rotated by 30 degrees
  b.Xy({0, 0, 866, 500, 616, 933, -250, 433, 0, 0}).Empty(kEndEl);
  for (int type : {0, 1, 2, 4})
    b.Empty(kPath).Shorts(kLayer, {3}).Shorts(kPathType, {type}).Longs(kWidth, {20})
        .Xy({0, 0, 500, 0}).Empty(kEndEl);
  b.EndStructure().EndLibrary();
  ASSERT_TRUE(ReadBuilt(layout, b).ok);
  const auto r = RecordsOf(layout.FindSymbolByName("TOP"));
  ASSERT_EQ(r.size(), 6u);  // path type 4 is dropped
  EXPECT_EQ(RecordType(r[0]), ObjectType::Rectangle);
  EXPECT_EQ(RecordType(r[1]), ObjectType::Polygon);
  EXPECT_EQ(PolygonPointCount(r[1]), 4);
  ASSERT_EQ(RecordType(r[2]), ObjectType::Box);
  EXPECT_NEAR(Int(r[2], kBoxAngle), 30000, 20);
  EXPECT_EQ(Int(r[2], kBoxLength), 1000);
  EXPECT_EQ(Int(r[2], kBoxWidth), 500);
  const int styles[] = {1, 0, 2};  // flat, round, extended
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(RecordType(r[3 + i]), ObjectType::Wire);
    EXPECT_EQ(WireEndStyle(static_cast<uint32_t>(Int(r[3 + i], kWireWidth))), styles[i]);
    EXPECT_EQ(WidthOf(static_cast<uint32_t>(Int(r[3 + i], kWireWidth))), 20);
  }
  EXPECT_EQ(layout.Layer(2)->dataType, 0);
}

TEST(GdsReader, ReflectedRotatedReferenceAndForwardNames) {
  Layout layout;
  GdsBuilder b;
  b.Library().BeginStructure("TOP");
  b.Empty(kSref).Str(kSname, "CHILD").Raw(kStrans, kBits, {0x80, 0x00}).Reals(kAngle, {90});
  b.Xy({1000, 2000}).Empty(kEndEl);
  b.Empty(kAref).Str(kSname, "CHILD").Shorts(kColRow, {3, 2}).Reals(kMag, {2});
  b.Xy({0, 0, 300, 0, 0, 200}).Empty(kEndEl);
  b.EndStructure();
  b.BeginStructure("CHILD").Boundary(1, kSquare).EndStructure().EndLibrary();
  ASSERT_TRUE(ReadBuilt(layout, b).ok);
  const SymbolDescription* child = layout.FindSymbolByName("CHILD");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->ObjectCount(), 1);  // the forward name and the structure are one symbol
  const auto r = RecordsOf(layout.FindSymbolByName("TOP"));
  ASSERT_EQ(r.size(), 2u);
  ASSERT_EQ(RecordType(r[0]), ObjectType::Reference);
  EXPECT_EQ(Int(r[0], kRefSymbol), child->Number());
  const TransformMatrix m = ReadMatrix(r[0], kRefMatrix);
  // Mirrored about the x axis, then turned by 90 degrees: (x, y) -> (y, x).
  EXPECT_EQ(m, (TransformMatrix{0, 1, 1, 0, 1000, 2000}));
  ASSERT_EQ(RecordType(r[1]), ObjectType::Array);
  EXPECT_EQ(Int(r[1], kArrayColumns), 3);
  EXPECT_EQ(Int(r[1], kArrayRows), 2);
  EXPECT_EQ(Int(r[1], kArrayColumnEndX), 300);
  EXPECT_EQ(ReadDouble(r[1], kArrayMagnification), 2.0);
}

// The bounding box of the glyph polygons that follow a text record.
struct GlyphBox {
  int32_t xmin = INT32_MAX, ymin = INT32_MAX, xmax = INT32_MIN, ymax = INT32_MIN;
};
GlyphBox BoxOfMembers(const std::vector<const ObjectRecord*>& r) {
  GlyphBox box;
  for (size_t i = 1; i < r.size(); ++i) {
    const int32_t* p = PolygonPoints(r[i]);
    for (int k = 0; k < PolygonPointCount(r[i]); ++k) {
      box.xmin = std::min(box.xmin, p[2 * k]), box.xmax = std::max(box.xmax, p[2 * k]);
      box.ymin = std::min(box.ymin, p[2 * k + 1]), box.ymax = std::max(box.ymax, p[2 * k + 1]);
    }
  }
  return box;
}

// Many labels of a few names at random places, heights (small texts are made
// large and scaled back) and angles: the records are the same word for word
// whether every glyph goes through the boolean engine or most are moved
// copies of one made before, and no record is left selected.
TEST(GdsReader, ManyTextsGiveTheSameRecordsWithGlyphsReused) {
  std::mt19937 rng(59);
  GdsBuilder b;
  b.Library().BeginStructure("TOP").Boundary(1, kSquare);
  const char* names[] = {"PIN_17", "VDD", "GND", "TS042", "OUT<3>", "Bq&%@8"};
  for (int k = 0; k < 400; ++k) {
    const double mags[] = {0.5, 1, 2.5, 7, 99.9, 150};
    const double angles[] = {0, 90, 37.5, 270};
    b.Empty(kText).Shorts(kLayer, {int16_t(1 + k % 3)}).Shorts(kTextType, {0});
    b.Reals(kMag, {mags[rng() % 6]});
    if (k % 3) b.Reals(kAngle, {angles[rng() % 4]});
    const int32_t x = int32_t(rng() % 20000001) - 10000000, y = int32_t(rng() % 20000001) - 10000000;
    b.Xy({x, y}).Str(kString, names[rng() % 6]).Empty(kEndEl);
  }
  b.EndStructure().EndLibrary();
  std::vector<uint32_t> words[2];
  for (const bool reuse : {false, true}) {
    CGlyph::SetPlacedGlyphReuse(reuse);
    Layout layout;
    const ReadResult read = ReadBuilt(layout, b);
    ASSERT_TRUE(read.ok);
    // One notice for all of them.
    EXPECT_EQ(read.texts, std::vector<std::string>{"400 GDS-II labels became text objects; they are "
                                                   "saved as polygons on their layers"});
    const SymbolDescription* top = layout.FindSymbolByName("TOP");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->CountObjectsOfType(ObjectType::Text, false), 400);
    for (const ObjectRecord* r : top->Objects()) EXPECT_FALSE(IsSelected(r));
    words[reuse].assign(top->Words(), top->Words() + top->UsedWords());
  }
  CGlyph::SetPlacedGlyphReuse(true);
  EXPECT_GT(words[0].size(), 400u * 40);
  EXPECT_TRUE(words[0] == words[1]);
}

// The words of structure TOP read with every glyph through the boolean
// engine, or with placed glyphs taken from ones made before where allowed.
std::vector<uint32_t> TopWords(const GdsBuilder& b, bool reuse) {
  CGlyph::SetPlacedGlyphReuse(reuse);
  Layout layout;
  const bool ok = ReadBuilt(layout, b).ok;
  CGlyph::SetPlacedGlyphReuse(true);
  const SymbolDescription* top = layout.FindSymbolByName("TOP");
  if (!ok || !top) return {};
  return {top->Words(), top->Words() + top->UsedWords()};
}

// Texts whose glyphs (as made, small texts made large) straddle an axis or
// sit on the origin, turned, mirrored, magnified, tiny and huge. The long
// outlines of "@8&%0OQ" are cut into parts before they become records, and a
// glyph placed again is taken moved from the one made before only where its
// cuts fall alike: the records are the engine's for every glyph made afresh.
TEST(GdsReader, TextsAcrossTheAxesGiveTheSameRecordsWithGlyphsReused) {
  struct Case {
    const char* name;
    double mag;
    std::vector<double> angles;
    bool reflect;
    int32_t xLow, xHigh, yLow, yHigh;  // the text points are drawn from these
  };
  const Case cases[] = {
      {"straddling the x axis", 5, {0}, false, 1000000, 50000000, -5000000, 500000},
      {"straddling the y axis", 5, {0}, false, -30000000, 500000, 1000000, 50000000},
      {"straddling both axes", 5, {0}, false, -30000000, 500000, -5000000, 500000},
      {"at the origin", 5, {0}, false, -1, 1, -1, 1},
      {"turned", 2.5, {90, 37.5, 270}, false, -30000000, 500000, -5000000, 500000},
      {"mirrored", 5, {0, 90}, true, -30000000, 500000, -5000000, 500000},
      {"magnified", 60, {0}, false, -300000000, 5000000, -60000000, 6000000},
      {"tiny", 0.004, {0}, false, -2000000, 40000, -400000, 40000},
      {"huge", 150, {0}, false, -2000000, 15000, -150000, 15000},
      {"beyond made large", 3000, {0}, false, -60000000, 300000, -3000000, 300000},
  };
  const char* names[] = {"@8&%", "0OQ8", "G@D&Q", "%0%", "8"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(59);
    auto draw = [&rng](int32_t lo, int32_t hi) { return lo + int32_t(rng() % uint32_t(int64_t(hi) - lo + 1)); };
    GdsBuilder b;
    b.Library().BeginStructure("TOP");
    for (int k = 0; k < 40; ++k) {
      b.Empty(kText).Shorts(kLayer, {1}).Shorts(kTextType, {0});
      if (c.reflect) b.Raw(kStrans, kBits, {0x80, 0x00});
      b.Reals(kMag, {c.mag});
      if (const double angle = c.angles[rng() % c.angles.size()]; angle != 0) b.Reals(kAngle, {angle});
      b.Xy({draw(c.xLow, c.xHigh), draw(c.yLow, c.yHigh)}).Str(kString, names[rng() % 5]).Empty(kEndEl);
    }
    b.EndStructure().EndLibrary();
    const std::vector<uint32_t> fresh = TopWords(b, false);
    EXPECT_GT(fresh.size(), 40u * 40);
    EXPECT_TRUE(fresh == TopWords(b, true));
  }
}

// A text comes with its glyph polygons (the letter I: one upright bar about
// MAG * 1000 high), turned with them by ANGLE about the XY point.
TEST(GdsReader, TextAtItsStringRecordComesWithItsGlyphs) {
  for (const double angle : {0.0, 90.0}) {
    SCOPED_TRACE(angle);
    Layout layout;
    GdsBuilder b;
    b.Library().BeginStructure("TOP");
    b.Empty(kText).Shorts(kLayer, {5}).Shorts(kTextType, {0}).Reals(kMag, {2.5});
    if (angle != 0) b.Reals(kAngle, {angle});
    b.Xy({10000, 20000}).Str(kString, "I").Empty(kEndEl);
    b.EndStructure().EndLibrary();
    RecordingMessages messages;
    ScopedMessages scope(&messages);
    ASSERT_TRUE(ReadBuilt(layout, b).ok);
    EXPECT_TRUE(messages.boxes.empty());
    const auto r = RecordsOf(layout.FindSymbolByName("TOP"));
    ASSERT_GE(r.size(), 2u);
    ASSERT_EQ(RecordType(r[0]), ObjectType::Text);
    EXPECT_EQ(RecordText(r[0]), "I");
    EXPECT_EQ(Int(r[0], kTextHeight), 2500);
    EXPECT_EQ(Int(r[0], kTextMembers), int32_t(r.size() - 1));
    EXPECT_EQ(RecordLayer(r[0]), 5);
    for (size_t i = 1; i < r.size(); ++i) {
      EXPECT_EQ(RecordType(r[i]), ObjectType::Polygon);
      EXPECT_EQ(RecordLayer(r[i]), 5);
    }
    const GlyphBox g = BoxOfMembers(r);
    const int32_t along = angle == 0 ? g.ymax - g.ymin : g.xmax - g.xmin;
    const int32_t across = angle == 0 ? g.xmax - g.xmin : g.ymax - g.ymin;
    EXPECT_NEAR(along, 2500, 60);
    EXPECT_LT(across, along / 2);
    if (angle == 0) {
      EXPECT_NEAR(g.ymin, 20000, 60);  // on the baseline
    } else {
      EXPECT_NEAR(g.xmax, 10000, 60);  // turned to the left of the point
    }
  }
}

TEST(GdsReader, HighLayerGoesTo255WithOneWarningAtTheEnd) {
  Layout layout;
  GdsBuilder b;
  b.Library().BeginStructure("TOP").Boundary(300, kSquare).Boundary(301, kSquare);
  b.EndStructure().EndLibrary();
  const ReadResult result = ReadBuilt(layout, b);
  ASSERT_TRUE(result.ok);
  for (const ObjectRecord* r : RecordsOf(layout.FindSymbolByName("TOP"))) EXPECT_EQ(RecordLayer(r), 255);
  ASSERT_EQ(result.texts.size(), 1u);
  EXPECT_EQ(result.captions[0], "Warning");
  EXPECT_NE(result.texts[0].find("higher than 255"), std::string::npos);
}

// Names longer than 64 characters: the structure and every reference to it
// find one symbol with a unique name of at most 64 characters.
TEST(GdsReader, LongNamesMapToUniqueShortNames) {
  const std::string longA(80, 'A'), longB = std::string(64, 'A') + "B";
  Layout layout;
  GdsBuilder b;
  b.Library().BeginStructure("TOP");
  for (const auto& name : {longA, longB, longA})
    b.Empty(kSref).Str(kSname, name).Xy({0, 0}).Empty(kEndEl);
  b.EndStructure();
  b.BeginStructure(longA).Boundary(1, kSquare).EndStructure();
  b.BeginStructure(longB).Boundary(2, kSquare).EndStructure().EndLibrary();
  const ReadResult result = ReadBuilt(layout, b);
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(AnyTextContains(result.texts, "more than 32 characters"));
  const auto r = RecordsOf(layout.FindSymbolByName("TOP"));
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(Int(r[0], kRefSymbol), Int(r[2], kRefSymbol));
  EXPECT_NE(Int(r[0], kRefSymbol), Int(r[1], kRefSymbol));
  for (int i : {0, 1}) {
    const SymbolDescription* s = layout.FindSymbolByNumber(Int(r[i], kRefSymbol));
    ASSERT_NE(s, nullptr);
    EXPECT_LE(s->Name().size(), 64u);
    EXPECT_EQ(s->ObjectCount(), 1);  // no geometry lost to a name
  }
}

TEST(GdsReader, UnderscoreAndTildeBecomeBlanks) {
  Layout layout;
  GdsBuilder b;
  b.Library().BeginStructure("MY_CELL~2").Boundary(1, kSquare).EndStructure().EndLibrary();
  ASSERT_TRUE(ReadBuilt(layout, b).ok);
  EXPECT_NE(layout.FindSymbolByName("MY CELL 2"), nullptr);
}

// A file without ENDLIB was cut short: the read fails and the map is not read.
TEST(GdsReader, WithoutEndlibTheReadFailsWithoutTheLayerMap) {
  const std::string dir = ScratchDir("map");
  {
    std::ofstream map(dir + "/noend.map", std::ios::binary);
    map << kLayerMapHeader << "\r\n1 Metal one/0f0000ff\r\n";
  }
  GdsBuilder b;
  b.Library().BeginStructure("TOP").Boundary(1, kSquare).EndStructure();
  ASSERT_TRUE(b.WriteTo(dir + "/noend.gds"));
  Layout layout;
  const ReadResult result = ReadFile(layout, dir + "/noend.gds");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.texts, std::vector<std::string>{"Unexpected end of file.\nThe file " + dir + "/noend.gds ends at byte " +
                                                   std::to_string(b.bytes.size()) + " without an ENDLIB record."});
  EXPECT_TRUE(layout.Layer(1) == nullptr || layout.Layer(1)->name != "Metal one");
}

TEST(GdsReader, AfterAnErrorNoWarningsAndNoLayerMap) {
  const std::string dir = ScratchDir("maperr");
  {
    std::ofstream map(dir + "/err.map", std::ios::binary);
    map << kLayerMapHeader << "\r\n1 Metal one/0f0000ff\r\n";
  }
  GdsBuilder b;
  b.Library().BeginStructure("TOP").Boundary(300, kSquare);
  b.Empty(kBoundary).Shorts(kLayer, {1}).Shorts(kLayer, {1}).Xy(kSquare).Empty(kEndEl);
  b.EndStructure().EndLibrary();
  ASSERT_TRUE(b.WriteTo(dir + "/err.gds"));
  Layout layout;
  const ReadResult result = ReadFile(layout, dir + "/err.gds");
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(result.texts, std::vector<std::string>{"Duplicate LAYER record."});
  EXPECT_EQ(layout.FindSymbolByName("TOP")->ObjectCount(), 1);  // what was read stays
  EXPECT_NE(layout.Layer(1)->name, "Metal one");
}

// Boundaries of every kind the reader tells apart (degenerate, rectangles,
// polygons, more than 200 points, layers above 255), more than a read
// window's worth so that elements straddle its end. With `swapped`, DATATYPE
// comes before LAYER: the same element, read record by record.
GdsBuilder ManyBoundaries(bool swapped, double dbUnit) {
  std::mt19937 random(7);
  const int layers[] = {0, 1, 7, 255, 300};
  // Below 0: five points that look like a box, each a case of its own.
  enum { kRectangle = -1, kTurnedRectangle = -2, kRectangleBeyondRange = -3, kCornerOnFirst = -4,
         kOpenRectangle = -5 };
  const int counts[] = {2, 3, 5, 5, 5, 201, 600, kRectangle, kRectangle, kTurnedRectangle,
                        kRectangleBeyondRange, kCornerOnFirst, kOpenRectangle};
  GdsBuilder b;
  b.Library(dbUnit).BeginStructure("TOP");
  for (int i = 0; i < 4000; ++i) {
    const int layer = layers[random() % 5], dataType = static_cast<int>(random() % 3);
    const int count = counts[random() % std::size(counts)];
    const int32_t x = static_cast<int32_t>(random() % 2000000) - 1000000, y = x / 3;
    std::vector<int32_t> xy;
    for (int k = 0; k < count; ++k)
      xy.insert(xy.end(), {x + (k % 2 ? 500 : 0) + k, y + (k / 2 % 2 ? 700 : 0)});
    const int32_t far = x < 0 ? -1000000100 : 1000000100;
    if (count == kRectangle) xy = {x, y, x + 9, y, x + 9, y + 5, x, y + 5, x, y};
    if (count == kTurnedRectangle) xy = {x, y, x, y + 5, x + 9, y + 5, x + 9, y, x, y};
    if (count == kRectangleBeyondRange) xy = {x, y, far, y, far, y + 5, x, y + 5, x, y};
    if (count == kCornerOnFirst) xy = {x, y, x, y + 5, x, y + 9, x, y, x, y};
    if (count == kOpenRectangle) xy = {x, y, x + 9, y, x + 9, y + 5, x, y + 5, x + 1, y};
    b.Empty(kBoundary);
    if (swapped)
      b.Shorts(kDataType, {dataType}).Shorts(kLayer, {layer});
    else
      b.Shorts(kLayer, {layer}).Shorts(kDataType, {dataType});
    b.Xy(xy).Empty(kEndEl);
  }
  b.EndStructure().EndLibrary();
  return b;
}

struct BoundaryRead {
  ReadResult result;
  std::vector<uint32_t> words;
  std::vector<int> dataTypes;
  std::vector<int> progress;
};

BoundaryRead ReadBoundaries(const GdsBuilder& b) {
  const std::string path = ScratchDir("at_once") + "/b.gds";
  EXPECT_TRUE(b.WriteTo(path));
  Layout layout;
  BoundaryRead read;
  {
    RecordingMessages messages;
    ScopedMessages scope(&messages);
    ReadOptions options;
    options.progress = [&read](int percent) { read.progress.push_back(percent); };
    read.result.ok = ShowFileMessages(LoadGdsFile(layout, path, options).Run());
    for (const auto& box : messages.boxes) read.result.texts.push_back(box.text);
  }
  for (const ObjectRecord* r : RecordsOf(layout.FindSymbolByName("TOP")))
    read.words.insert(read.words.end(), r, r + RecordLength(r));
  for (int layer = 0; layer < 256; ++layer)
    read.dataTypes.push_back(layout.Layer(layer) ? layout.Layer(layer)->dataType : -2);
  return read;
}

TEST(GdsReader, BoundariesTakenAtOnceMatchTheRecordByRecordRead) {
  for (double dbUnit : {1e-9, 1e-8}) {
    SCOPED_TRACE(dbUnit);
    const BoundaryRead atOnce = ReadBoundaries(ManyBoundaries(false, dbUnit));
    const BoundaryRead byRecord = ReadBoundaries(ManyBoundaries(true, dbUnit));
    ASSERT_TRUE(atOnce.result.ok);
    EXPECT_GT(atOnce.words.size(), 4000u);
    EXPECT_EQ(atOnce.words, byRecord.words);
    EXPECT_EQ(atOnce.dataTypes, byRecord.dataTypes);
    EXPECT_EQ(atOnce.result.texts, byRecord.result.texts);
    EXPECT_EQ(atOnce.progress, byRecord.progress);
  }
}

// A stream cut anywhere inside a boundary, or a boundary whose records are
// followed by something else than ENDEL, is read record by record: the cut
// fails, the other record is read as it would be anywhere.
TEST(GdsReader, BoundaryCutOrFollowedByOtherRecords) {
  GdsBuilder head;
  head.Library().BeginStructure("TOP");
  GdsBuilder whole = head;
  whole.Boundary(1, kSquare).EndStructure().EndLibrary();
  for (size_t cut = head.bytes.size(); cut < whole.bytes.size(); ++cut) ExpectCutStreamFails(whole, cut);
  GdsBuilder layerTwice = head;
  layerTwice.Boundary(1, kSquare).Shorts(kLayer, {2}).EndStructure().EndLibrary();
  Layout layout;
  const ReadResult result = ReadBuilt(layout, layerTwice);
  EXPECT_EQ(result.texts, std::vector<std::string>{"Duplicate LAYER record."});
  EXPECT_EQ(layout.FindSymbolByName("TOP")->ObjectCount(), 1);
}

// An outline of more than 8191 points comes from gdspy as one element with
// several XY records in a row: one polygon or wire of all their points, in
// 1 nm and in 10 nm units. The cut of such a stream inside its second XY
// record fails as any cut does.
TEST(GdsReader, XyRecordsInARowMakeOneOutline) {
  std::vector<int32_t> ring;
  for (int i = 0; i < 20000; ++i) {
    const double t = 2 * 3.141592653589793 * i / 20000;
    ring.push_back(dtoi(1e6 * std::cos(t))), ring.push_back(dtoi(1e6 * std::sin(t)));
  }
  auto part = [&ring](int first, int end) {
    return std::vector<int32_t>(ring.begin() + 2 * first, ring.begin() + 2 * end);
  };
  for (double dbUnit : {1e-9, 1e-8}) {
    SCOPED_TRACE(dbUnit);
    const int factor = dbUnit > 2e-9 ? 10 : 1;
    GdsBuilder b;
    b.Library(dbUnit).BeginStructure("TOP");
    b.Empty(kBoundary).Shorts(kLayer, {1}).Shorts(kDataType, {0}).Xy(part(0, 8191));
    const size_t firstXyEnd = b.bytes.size();
    b.Xy(part(8191, 16382)).Xy(part(16382, 20000)).Xy(part(0, 1)).Empty(kEndEl);
    b.Empty(kPath).Shorts(kLayer, {2}).Xy(part(0, 8191)).Xy(part(8191, 9000)).Empty(kEndEl);
    b.Boundary(3, kSquare).EndStructure().EndLibrary();
    Layout layout;
    const ReadResult result = ReadBuilt(layout, b);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.texts, std::vector<std::string>{
                                "The file contains polygons or wires with more than 200 vertices."});
    const auto records = RecordsOf(layout.FindSymbolByName("TOP"));
    ASSERT_EQ(records.size(), 3u);
    ASSERT_EQ(RecordType(records[0]), ObjectType::Polygon);
    ASSERT_EQ(PolygonPointCount(records[0]), 20000);
    ASSERT_EQ(RecordType(records[1]), ObjectType::Wire);
    EXPECT_EQ(WirePointCount(records[1]), 9000);
    std::vector<int32_t> read(PolygonPoints(records[0]), PolygonPoints(records[0]) + 40000);
    for (int32_t& v : read) v /= factor;
    EXPECT_EQ(read, ring);
    EXPECT_EQ(WirePoints(records[1])[2 * 8999], ring[2 * 8999] * factor);
    if (factor == 1) ExpectCutStreamFails(b, firstXyEnd + 4 + 8 * 1000);
  }
}

TEST(GdsReader, ReportsProgressOncePerPercent) {
  Layout layout;
  GdsBuilder b;
  b.Library().BeginStructure("TOP");
  for (int i = 0; i < 300; ++i) b.Boundary(1, kSquare);
  b.EndStructure().EndLibrary();
  const std::string path = ScratchDir("progress") + "/p.gds";
  ASSERT_TRUE(b.WriteTo(path));
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  ReadOptions options;
  options.progress = [&messages](int percent) { messages.SetProgress(percent); };
  ASSERT_TRUE(ShowFileMessages(LoadGdsFile(layout, path, options).Run()));
  ASSERT_FALSE(messages.progress.empty());
  EXPECT_LE(messages.progress.size(), 101u);
  EXPECT_EQ(messages.progress.back(), 100);
}

}  // namespace
}  // namespace lom::gds::test
