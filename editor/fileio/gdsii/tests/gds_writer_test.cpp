// The GDS-II writer: records as written, the format's limits, names, the
// padding, the clock, the layer map beside the file, and our own round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <algorithm>
#include <tuple>

#include "database/hierarchy_walk.h"
#include "database/layer_map.h"
#include "gds_test_support.h"
#include "database/settings.h"
#include "database/units.h"
#include "gdsii/gds_writer.h"
#include "platform/fileutil.h"

namespace lom::gds::test {
namespace {

// One record with its four header bytes taken apart: the type byte is kept, the length and data
// type bytes are dropped. A test must therefore know from the type how to decode the payload.
struct Rec {
  uint8_t type;
  std::vector<uint8_t> data;
};

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The records up to ENDLIB.
std::vector<Rec> Records(const std::vector<uint8_t>& bytes) {
  std::vector<Rec> records;
  // A header takes four bytes, so the loop stops when fewer are left and the reads of length and
  // type stay inside the buffer.
  for (size_t at = 0; at + 4 <= bytes.size();) {
    // The length is big-endian and counts the header too: bytes 00 06 mean a record of six bytes,
    // of which two are payload.
    const size_t length = (bytes[at] << 8) | bytes[at + 1];
    // A length below 4 would make the payload range run backwards, and a length of 0 would keep
    // the loop at the same place for ever. A record reaching past the end is not taken.
    if (length < 4 || at + length > bytes.size()) break;
    records.push_back({bytes[at + 2], {bytes.begin() + at + 4, bytes.begin() + at + length}});
    // The bytes after ENDLIB are padding, not records. ENDLIB itself is stored first, so a
    // complete file has it as its last entry.
    if (bytes[at + 2] == kEndLib) break;
    at += length;
  }
  return records;
}

// What one save left behind, copied into memory: the bytes and records stay usable after a later
// save has overwritten the file at the same path.
struct Written {
  std::string path;
  std::vector<uint8_t> bytes;
  std::vector<Rec> records;
  std::vector<std::string> texts;
};

// Saves the layout to the scratch folder with all message boxes recorded, then reads the file back
// as raw bytes and as records. The same name gives the same path, so a second call with it
// replaces the first file. Failed checks in here are reported, but the caller still gets its
// result.
Written Write(Layout& layout, const std::string& name) {
  Written w;
  w.path = ScratchDir("write") + "/" + name + ".gds";
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  SaveOptions options;
  options.progress = [&messages](int percent) { messages.SetProgress(percent); };
  EXPECT_TRUE(ShowFileMessages(SaveGdsFile(layout, w.path, options).Run()));
  EXPECT_FALSE(messages.progress.empty());
  // EXPECT does not stop the function, so this guard is needed before back(), which must not be
  // called on an empty vector.
  if (!messages.progress.empty()) {
    EXPECT_EQ(messages.progress.back(), 100);  // the busy state ends
  }
  w.texts = messages.Texts();
  w.bytes = FileBytes(w.path);
  w.records = Records(w.bytes);
  return w;
}

// Gives the records of one type in file order. The pointers lead into w.records, so the Written
// object must outlive them; it must be a named variable, not a temporary.
std::vector<const Rec*> OfType(const Written& w, uint8_t type) {
  std::vector<const Rec*> found;
  for (const Rec& r : w.records)
    if (r.type == type) found.push_back(&r);
  return found;
}

SymbolDescription* AddSymbol(Layout& layout, const std::string& name) {
  return layout.NewSymbol(layout.NextSymbolNumber(), name);
}

// The object counts run from an empty main symbol to 1000 rectangles, so the records end at
// different distances from a 2048-byte boundary.
TEST(GdsWriter, FileIsPaddedToMultiplesOf2048) {
  for (int objects : {0, 1, 100, 1000}) {
    Layout layout;
    layout.InitLayers();
    for (int i = 0; i < objects; ++i) layout.MainSymbol()->InsertRectangle(i, 0, i + 5, 5, 0);
    const Written w = Write(layout, "pad" + std::to_string(objects));
    EXPECT_EQ(w.bytes.size() % 2048, 0u) << objects;
    EXPECT_EQ(w.records.back().type, kEndLib);
  }
}

TEST(GdsWriter, MirroredReferenceHasReflectionAndAngle180StretchedOneMean) {
  Layout layout;
  SymbolDescription* child = AddSymbol(layout, "child");
  child->InsertRectangle(0, 0, 10, 10, 0);
  // The matrix maps (x, y) to (-x + 5, y + 6). GDS-II can only reflect about the x axis, giving
  // (x, -y), and a turn by 180 degrees then gives (-x, y): hence the reflection bit together with
  // ANGLE 180.
  layout.MainSymbol()->InsertReference(child->Number(), {-1, 0, 0, 1, 5, 6});
  // Scaled by 2 along x and by 1 along y, which a single MAG cannot express: the mean (2 + 1) / 2
  // = 1.5 is written, with a warning.
  layout.MainSymbol()->InsertReference(child->Number(), {2, 0, 0, 1, 0, 0});
  const Written w = Write(layout, "mirror");
  const auto strans = OfType(w, kStrans), angles = OfType(w, kAngle), mags = OfType(w, kMag);
  // Both references carry STRANS, the second with no bit set. ANGLE and MAG appear only where they
  // differ from 0 and 1, so there is one of each below.
  ASSERT_EQ(strans.size(), 2u);
  EXPECT_EQ(strans[0]->data, (std::vector<uint8_t>{0x80, 0x00}));
  EXPECT_EQ(strans[1]->data, (std::vector<uint8_t>{0x00, 0x00}));
  ASSERT_EQ(angles.size(), 1u);
  EXPECT_DOUBLE_EQ(GetReal8(angles[0]->data.data()), 180.0);
  ASSERT_EQ(mags.size(), 1u);
  EXPECT_DOUBLE_EQ(GetReal8(mags[0]->data.data()), 1.5);
  EXPECT_TRUE(AnyTextContains(w.texts, "stretched in one"));
}

// Found by fuzzing: an array turned by 1e70 degrees once kept the writer busy for ever.
TEST(GdsWriter, HugeAnglesAreBroughtIntoOneTurn) {
  Layout layout;
  SymbolDescription* child = AddSymbol(layout, "child");
  child->InsertRectangle(0, 0, 10, 10, 0);
  layout.MainSymbol()->InsertArray(child->Number(), 0, 0, 10, 0, 0, 10, 1, 1, 1.0, 1e70);
  // Two full turns are added to a negative angle here: -450 + 720 = 270.
  layout.MainSymbol()->InsertArray(child->Number(), 0, 0, 10, 0, 0, 10, 1, 1, 1.0, -450.0);
  const Written w = Write(layout, "angles");
  const auto angles = OfType(w, kAngle);
  ASSERT_EQ(angles.size(), 2u);
  // Neighbouring doubles near 1e70 lie much further apart than 360, so no particular remainder is
  // meaningful and only the range is checked.
  const double huge = GetReal8(angles[0]->data.data());
  EXPECT_GE(huge, 0);
  EXPECT_LT(huge, 360);
  EXPECT_DOUBLE_EQ(GetReal8(angles[1]->data.data()), 270.0);
}

// Layer and position of every element of the flattened main symbol, sorted.
std::vector<std::tuple<int, double, double>> PlacedOrigins(const Layout& layout) {
  std::vector<std::tuple<int, double, double>> origins;
  HierarchyWalk walk(layout, HierarchyWalk::kAllLayers,
                     [&](const ObjectRecord* r, const TransformMatrix& m) {
                       origins.push_back({RecordLayer(r), m.tx, m.ty});
                     });
  walk.Run();
  // Splitting an array changes the order in which its elements are visited; sorting by layer, then
  // x, then y removes that difference.
  std::sort(origins.begin(), origins.end());
  return origins;
}

// COLROW holds 16-bit counts: an array of 80,000 columns (once written with a
// negative count and lost on reading) becomes several AREFs that place the
// same elements; with a spacing that is not a whole number of units each
// block starts on the unit nearest its first element, so elements may move
// by one unit at most.
TEST(GdsWriter, ArraysBeyond32767ColumnsOrRowsAreSplit) {
  // The two cells lie on layers 0 and 1, so the sorted origins of the two arrays never mix.
  Layout layout;
  SymbolDescription* cell = AddSymbol(layout, "cell");
  SymbolDescription* other = AddSymbol(layout, "other");
  cell->InsertRectangle(0, 0, 10, 10, 0);
  other->InsertRectangle(0, 0, 10, 10, 1);
  // 80000 columns need three blocks, since 2 * 32767 = 65534 leaves 14466. The column spacing is
  // 1600000 / 80000 = 20 units, a whole number, so no rounding is involved.
  layout.MainSymbol()->InsertArray(cell->Number(), 0, 0, 1600000, 0, 0, 60, 80000, 3, 1.0, 0.0);
  // Here the rows exceed the limit: 40000 = 32767 + 7233 makes two blocks. About 100000 units over
  // 40000 rows is a spacing near 2.5, so the start of the second block may have to be rounded.
  layout.MainSymbol()->InsertArray(other->Number(), 5, 7, 0, 70001, 100003, 7, 1, 40000, 1.0, 90.0);
  const Written w = Write(layout, "split");
  int64_t elements = 0;
  for (const Rec* colrow : OfType(w, kColRow)) {
    const int columns = (colrow->data[0] << 8) | colrow->data[1];
    const int rows = (colrow->data[2] << 8) | colrow->data[3];
    EXPECT_LE(columns, 32767);
    EXPECT_LE(rows, 32767);
    elements += int64_t{columns} * rows;
  }
  EXPECT_EQ(OfType(w, kAref).size(), 3u + 2u);
  // Splitting must neither lose nor repeat an element: 240000 from the first array and 40000 from
  // the second.
  EXPECT_EQ(elements, 80000 * 3 + 40000);
  Layout back;
  ASSERT_TRUE(ReadFile(back, w.path).ok);
  // The walk starts from the main symbol, so one is chosen in the layout just read before its
  // origins are collected.
  back.ChooseMainSymbol();
  const auto written = PlacedOrigins(back), placed = PlacedOrigins(layout);
  ASSERT_EQ(written.size(), placed.size());
  // The largest shift in x or y over all pairs. A pair on different layers counts as 1e9, so the
  // single bound below also catches a wrong layer.
  double worst = 0;
  for (size_t i = 0; i < placed.size(); ++i)
    worst = std::max({worst, std::get<0>(written[i]) == std::get<0>(placed[i]) ? 0.0 : 1e9,
                      std::fabs(std::get<1>(written[i]) - std::get<1>(placed[i])),
                      std::fabs(std::get<2>(written[i]) - std::get<2>(placed[i]))});
  EXPECT_LE(worst, 1.0);
}

// A magnification beyond the largest GDS-II real is written as that real
// with a warning (before: silently, and an infinite one became 0).
TEST(GdsWriter, MagnificationsBeyondTheFormatAreClampedWithAWarning) {
  Layout layout;
  SymbolDescription* cell = AddSymbol(layout, "cell");
  cell->InsertRectangle(0, 0, 10, 10, 0);
  layout.MainSymbol()->InsertArray(cell->Number(), 0, 0, 10, 0, 0, 10, 1, 1, 1e300, 0.0);
  layout.MainSymbol()->InsertArray(cell->Number(), 0, 0, 10, 0, 0, 10, 1, 1, 2.5, 0.0);
  const Written w = Write(layout, "mag");
  const auto mags = OfType(w, kMag);
  ASSERT_EQ(mags.size(), 2u);
  // The largest GDS-II real is just under 16 to the power 63, about 7.237e75. The quotient is
  // compared with 1, which makes the tolerance relative; an absolute one would mean nothing at
  // this size.
  EXPECT_NEAR(GetReal8(mags[0]->data.data()) / 7.2370055773322621e75, 1, 1e-12);
  // A magnification within the range must pass unchanged beside the clamped one.
  EXPECT_DOUBLE_EQ(GetReal8(mags[1]->data.data()), 2.5);
  EXPECT_TRUE(AnyTextContains(w.texts, "magnified beyond what the"));
}

// A wire beyond one XY record becomes several paths sharing their end points;
// a polygon stays one BOUNDARY whose outline runs on through a second XY
// record, and reads back whole.
TEST(GdsWriter, LongWiresSplitLongPolygonsKeptWhole) {
  Layout layout;
  layout.InitLayers();
  std::vector<int32_t> points;
  // The y values alternate between 0 and 10, so no three points in a row lie on one line.
  for (int i = 0; i < 10000; ++i) points.push_back(i * 10), points.push_back(i % 2 * 10);
  layout.MainSymbol()->InsertWire(points.data(), 10000, 4, 0, 0);
  std::vector<int32_t> ring;
  for (int i = 0; i < 9000; ++i) {
    const double t = 2 * 3.141592653589793 * i / 9000;
    ring.push_back(dtoi(1e6 * std::cos(t))), ring.push_back(dtoi(1e6 * std::sin(t)));
  }
  layout.MainSymbol()->InsertPolygon(ring.data(), 9000, 0);
  const Written w = Write(layout, "long");
  const auto xy = OfType(w, kXy);
  // Two XY records belong to the wire and two to the polygon, in the order the objects were
  // inserted.
  ASSERT_EQ(xy.size(), 4u);
  EXPECT_EQ(xy[0]->data.size() / 8, 8191u);
  // A point takes eight bytes, two 32-bit coordinates. The two paths hold 8191 + 1810 = 10001
  // points: the 10000 of the wire and the shared one counted twice.
  EXPECT_EQ(xy[1]->data.size() / 8, 1810u);
  // The last point of the first path is the first point of the second, so the wire has no gap
  // where it was divided.
  EXPECT_EQ(std::vector<uint8_t>(xy[0]->data.end() - 8, xy[0]->data.end()),
            std::vector<uint8_t>(xy[1]->data.begin(), xy[1]->data.begin() + 8));
  EXPECT_EQ(xy[2]->data.size() / 8, 8191u);
  EXPECT_EQ(xy[3]->data.size() / 8, 810u);  // 9000 points and the first again
  // The outline is closed across both records: the last point of the second repeats the first
  // point of the first.
  EXPECT_EQ(std::vector<uint8_t>(xy[2]->data.begin(), xy[2]->data.begin() + 8),
            std::vector<uint8_t>(xy[3]->data.end() - 8, xy[3]->data.end()));
  EXPECT_EQ(OfType(w, kBoundary).size(), 1u);
  EXPECT_TRUE(AnyTextContains(w.texts, "more than 8191 nodes"));

  Layout back;
  ReadFile(back, w.path);
  std::vector<int32_t> read;
  for (const ObjectRecord* r : RecordsOf(back.MainSymbol()))
    if (RecordType(r) == ObjectType::Polygon)
      read.assign(PolygonPoints(r), PolygonPoints(r) + 2 * PolygonPointCount(r));
  // The closing point exists only in the file. The polygon read back has the 9000 points that were
  // inserted, without the repeated one.
  EXPECT_EQ(read, ring);
}

// Names cut to 32 characters stay unique, and references follow the renamed
// structures; blanks travel as "_" and come back as blanks.
TEST(GdsWriter, CutNamesStayUniqueAndReferencesFollow) {
  // Exactly as long as the limit, so the first two names become equal once they are cut.
  const std::string stem(32, 'n');
  Layout layout;
  SymbolDescription* a = AddSymbol(layout, stem + " first");
  SymbolDescription* b = AddSymbol(layout, stem + " second");
  SymbolDescription* blank = AddSymbol(layout, "with blank");
  a->InsertRectangle(0, 0, 10, 10, 1);
  b->InsertRectangle(0, 0, 20, 20, 2);
  blank->InsertRectangle(0, 0, 30, 30, 3);
  for (const SymbolDescription* s : {a, b, blank})
    layout.MainSymbol()->InsertReferenceAt(s->Number(), 0, 0);
  const Written w = Write(layout, "names");
  std::vector<std::string> names;
  for (const Rec* r : OfType(w, kStrName)) names.push_back(GetString(r->data.data(), r->data.size()));
  // The first name keeps the whole stem. The second gives up two more characters for its suffix,
  // 30 + 2 = 32, and so stays within the limit while being unique.
  EXPECT_EQ(names, (std::vector<std::string>{"MainSymbol", stem, stem.substr(0, 30) + "_1", "with_blank"}));
  EXPECT_EQ(std::count_if(w.texts.begin(), w.texts.end(),
                          [](const std::string& t) { return t.find("was truncated") != std::string::npos; }),
            2);
  Layout back;
  ASSERT_TRUE(ReadFile(back, w.path).ok);
  const SymbolDescription* main = back.FindSymbolByName("MainSymbol");
  ASSERT_NE(main, nullptr);
  const auto refs = RecordsOf(main);
  ASSERT_EQ(refs.size(), 3u);
  // Each cell holds one square of its own size, so the size tells which cell a reference reached
  // whatever the cell is called now.
  const int32_t sizes[] = {10, 20, 30};
  for (int i = 0; i < 3; ++i) {
    const SymbolDescription* s = back.FindSymbolByNumber(Int(refs[i], kRefSymbol));
    ASSERT_NE(s, nullptr);
    // The squares start at the origin, so the far corner coordinate in this word equals the side
    // length.
    EXPECT_EQ(Int(s->FirstObject(), 3), sizes[i]) << s->Name();
  }
  EXPECT_NE(back.FindSymbolByName("with blank"), nullptr);
}

// Every object kind written with a fixed clock equals the golden file byte
// for byte (LOM_UPDATE_GOLDEN=1 writes the golden file anew).
TEST(GdsWriter, GoldenFileOfEveryKind) {
  // The dates in the file come from this variable instead of the running clock; without it no two
  // runs would match the golden file.
  setenv("LOMIRA_FIXED_TIME", "1767225600", 1);
  Layout layout;
  for (int n = 1; n <= 6; ++n)
    layout.SetLayer(std::make_unique<LayerDescription>(n, "layer " + std::to_string(n), -1, 0, 0, 0, n, 1));
  SymbolDescription* cell = AddSymbol(layout, "unit cell");
  cell->InsertRectangle(0, 0, 4000, 2000, 1);
  cell->InsertBox(8000, 0, 4000, 1000, 30.0, 2);
  SymbolDescription* main = layout.MainSymbol();
  // Three corners only: the first point is not repeated in the layout.
  const int32_t poly[] = {0, 10000, 6000, 10000, 3000, 16000};
  main->InsertPolygon(poly, 3, 3);
  const int32_t wire[] = {20000, 0, 30000, 0, 30000, 8000};
  // The same three points with each of the three end styles, 0 flat, 1 round and 2 extended.
  for (int style : {0, 1, 2}) main->InsertWire(wire, 3, 1000, style, 4);
  main->InsertCircle(-20000, 0, 3000, 5);
  main->InsertRing(-20000, 20000, 4000, 1000, 6);
  main->InsertArcWire(-40000, 0, -36000, 0, -40000, 4000, MakeArcWidthWord(800, 1, false), 6);
  main->InsertReference(cell->Number(), {0, 1, 1, 0, 50000, 0});
  main->InsertArray(cell->Number(), 60000, 0, 90000, 0, 60000, 10000, 3, 2, -2.0, 90.0);
  main->InsertText(0, -20000, 0, "text", 2000, DefaultTextFont(), 1);
  const Written w = Write(layout, "every_kind");
  // Cleared before the skip below can leave the test, so that later tests in the process do not
  // inherit the fixed time.
  unsetenv("LOMIRA_FIXED_TIME");
  const char* source = std::getenv("LOM_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "LOM_SOURCE_DIR is not set (run through ctest)";
  const std::string golden = std::string(source) + "/editor/fileio/gdsii/tests/golden/every_kind.gds";
  // The temporary stream is closed at the end of the statement, so the comparison below already
  // reads the new file. It then matches by construction: a golden file written anew has to be
  // judged by looking at its changes.
  if (std::getenv("LOM_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(w.bytes.data()),
                                                  static_cast<std::streamsize>(w.bytes.size()));
  }
  EXPECT_EQ(w.bytes, FileBytes(golden));
}

TEST(GdsWriter, FixedTimeGivesIdenticalFiles) {
  setenv("LOMIRA_FIXED_TIME", "1767225600", 1);  // 2026-01-01 00:00:00 UTC
  Layout layout;
  layout.InitLayers();
  layout.MainSymbol()->InsertRectangle(0, 0, 5, 5, 0);
  const Written first = Write(layout, "clock");
  // The dates count whole seconds, so a writer using the running clock would give different bytes
  // after this pause.
  sleep(1);
  const Written second = Write(layout, "clock");
  unsetenv("LOMIRA_FIXED_TIME");
  EXPECT_EQ(first.bytes, second.bytes);
  // BGNLIB follows HEADER and begins with six 16-bit big-endian numbers: 0x07EA is 2026, then
  // month 1, day 1 and 00:00:00.
  const std::vector<uint8_t> date = {0x07, 0xEA, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(first.records[1].data.begin(), first.records[1].data.begin() + 12), date);
}

// The layer map beside the file keeps long layer names with their data types.
TEST(GdsWriter, LayerMapBesideKeepsLongNamesAndDataTypes) {
  Layout layout;
  // The name contains a slash, which also separates the name from the fields after it in a line of
  // the map, so the reader must not end the name at the first one.
  const std::string longName = "A rather long layer name for the poly-silicon gate / level 2";
  // 70000 does not fit the 16-bit number of a DATATYPE record, so only the layer map can bring it
  // back.
  auto layer = std::make_unique<LayerDescription>(7, longName, -1, 0, 0, 0, 70000, 0);
  layout.SetLayer(std::move(layer));
  layout.MainSymbol()->InsertRectangle(0, 0, 5, 5, 7);
  const Written w = Write(layout, "mapped");
  const auto map = LayerMapPathBeside(w.path);
  // The path is optional and is tested before it is dereferenced.
  ASSERT_TRUE(map && FileExists(*map));
  Layout back;
  ASSERT_TRUE(ReadFile(back, w.path).ok);
  ASSERT_NE(back.Layer(7), nullptr);
  EXPECT_EQ(back.Layer(7)->name, longName);
  EXPECT_EQ(back.Layer(7)->dataType, 70000);
  EXPECT_EQ(back.Layer(7)->clearField, 0);
}

// Saved and read back: every kind the format carries comes back as it was;
// circles, rings, boxes and arc wires come back as outlines.
TEST(GdsWriter, OwnRoundTripKeepsObjects) {
  Layout layout;
  layout.InitLayers();
  SymbolDescription* cell = AddSymbol(layout, "cell");
  cell->InsertRectangle(-10, -20, 30, 40, 1);
  const int32_t poly[] = {0, 0, 100, 0, 50, 80};
  cell->InsertPolygon(poly, 3, 2);
  const int32_t wire[] = {0, 0, 100, 0, 100, 100};
  // Each wire has its own width, 10, 11 or 12, so a mix-up of widths or end styles shows in the
  // records.
  for (int style : {0, 1, 2}) cell->InsertWire(wire, 3, 10 + style, style, 3);
  SymbolDescription* main = layout.MainSymbol();
  main->InsertReference(cell->Number(), {0, 1, 1, 0, 100, 200});     // mirrored and turned
  main->InsertReference(cell->Number(), {0, 2, -2, 0, -100, 0});     // turned and magnified
  main->InsertArray(cell->Number(), 0, 0, 3000, 0, 0, 2000, 3, 2, -1.0, 90.0);
  main->InsertCircle(0, 0, 500, 4);
  main->InsertBox(0, 0, 400, 200, 30.0, 4);
  const Written w = Write(layout, "own");
  // None of these objects may cause a message, not even the circle and the box that are turned
  // into outlines.
  EXPECT_TRUE(w.texts.empty()) << ::testing::PrintToString(w.texts);
  Layout back;
  ASSERT_TRUE(ReadFile(back, w.path).ok);
  const auto cellBack = RecordsOf(back.FindSymbolByName("cell"));
  const auto cellRecords = RecordsOf(cell);
  ASSERT_EQ(cellBack.size(), cellRecords.size());
  // Compares whole records word by word, header included. The sizes were asserted equal before, so
  // the index is valid in both lists.
  for (size_t i = 0; i < cellRecords.size(); ++i)
    EXPECT_TRUE(std::equal(cellRecords[i], cellRecords[i] + RecordLength(cellRecords[i]), cellBack[i]))
        << "record " << i;
  const auto mainBack = RecordsOf(back.FindSymbolByName("MainSymbol"));
  ASSERT_EQ(mainBack.size(), 5u);
  for (int i : {0, 1}) {
    // The file holds an angle and a magnification, from which the reader computes the matrix
    // again. Sine and cosine leave tiny errors, so the entries are compared with a tolerance and
    // not word for word.
    const TransformMatrix m0 = ReadMatrix(RecordsOf(main)[i], kRefMatrix), m1 = ReadMatrix(mainBack[i], kRefMatrix);
    for (double d : {m0.a - m1.a, m0.b - m1.b, m0.c - m1.c, m0.d - m1.d, m0.tx - m1.tx, m0.ty - m1.ty})
      EXPECT_NEAR(d, 0, 1e-12) << i;
  }
  // Compares words 5 to 17 of the array records; the end, 18, is exclusive.
  EXPECT_TRUE(std::equal(RecordsOf(main)[2] + 5, RecordsOf(main)[2] + 18, mainBack[2] + 5));
  EXPECT_EQ(RecordType(mainBack[3]), ObjectType::Polygon);
  // The circle comes back with as many corners as the setting asks for, without a repeated closing
  // point.
  EXPECT_EQ(PolygonPointCount(mainBack[3]), DbSettings().circleNumSegments);
  EXPECT_EQ(RecordType(mainBack[4]), ObjectType::Polygon);
}

// Files of several megabytes are read through a window of the file: records
// of every length cross its edges. Every record comes back word for word and
// the file written again is the same file.
TEST(GdsWriter, LargeFileRoundTripKeepsEveryRecord) {
  Layout layout;
  layout.InitLayers();
  SymbolDescription* cell = AddSymbol(layout, "many");
  std::vector<int32_t> ring;
  for (int i = 0; i < 30000; ++i) {
    // Corner counts run from 3 to 63 and then start over, so record lengths keep changing and meet
    // the window's edges at varying places.
    const int n = 3 + i % 61;
    ring.clear();
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * k / n;
      // Every polygon is moved 10 units further than the one before, so a lost, repeated or
      // exchanged record cannot pass as its neighbour.
      ring.push_back(i * 10 + static_cast<int32_t>(std::lround(1000 * std::cos(a))));
      ring.push_back(static_cast<int32_t>(std::lround(1000 * std::sin(a))));
    }
    cell->InsertPolygon(ring.data(), n, static_cast<uint8_t>(1 + i % 8));
  }
  layout.MainSymbol()->InsertReference(cell->Number(), {1, 0, 0, 1, 0, 0});
  ::setenv("LOMIRA_FIXED_TIME", "1000000000", 1);
  const Written w = Write(layout, "large");
  // 3u << 20 is 3145728 bytes. The assertion makes sure the file really is several megabytes long,
  // as the test would otherwise prove nothing about the window.
  ASSERT_GT(w.bytes.size(), 3u << 20);
  Layout back;
  ASSERT_TRUE(ReadFile(back, w.path).ok);
  const auto records = RecordsOf(cell);
  const auto again = RecordsOf(back.FindSymbolByName("many"));
  ASSERT_EQ(again.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i)
    ASSERT_TRUE(std::equal(records[i], records[i] + RecordLength(records[i]), again[i])) << i;
  // Goes to the same path and replaces the first file; the comparison uses the bytes kept in w.
  const Written twice = Write(back, "large");
  ::unsetenv("LOMIRA_FIXED_TIME");
  EXPECT_TRUE(twice.bytes == w.bytes);
}

// A TEXT read in becomes a text with its glyph polygons; saved, only the
// polygons are written, so the file read back holds exactly those polygons,
// and saving that again gives the same file.
TEST(GdsWriter, TextRoundTripKeepsItsGlyphPolygons) {
  setenv("LOMIRA_FIXED_TIME", "1767225600", 1);
  GdsBuilder b;
  // MAG 4 gives a text 4000 units high. With the turn by 90 degrees and the blank in the string,
  // the glyphs are neither upright nor evenly spaced.
  b.Library().BeginStructure("TOP");
  b.Empty(kText).Shorts(kLayer, {3}).Shorts(kTextType, {0}).Reals(kMag, {4}).Reals(kAngle, {90});
  b.Xy({5000, -7000}).Str(kString, "Ab 8").Empty(kEndEl);
  b.EndStructure().EndLibrary();
  Layout layout;
  ASSERT_TRUE(ReadBuilt(layout, b, "text_in").ok);
  const auto read = RecordsOf(layout.FindSymbolByName("TOP"));
  ASSERT_GE(read.size(), 2u);
  ASSERT_EQ(RecordType(read[0]), ObjectType::Text);
  // The text record must be left out without any message, since its polygons carry the whole
  // shape.
  const Written first = Write(layout, "text_round");
  EXPECT_TRUE(first.texts.empty()) << ::testing::PrintToString(first.texts);
  Layout back;
  ASSERT_TRUE(ReadFile(back, first.path).ok);
  const auto glyphs = RecordsOf(back.FindSymbolByName("TOP"));
  // One record fewer than was read: the text itself is gone, so glyph i is compared with record i
  // + 1 of the first layout.
  ASSERT_EQ(glyphs.size(), read.size() - 1);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    ASSERT_EQ(RecordType(glyphs[i]), ObjectType::Polygon) << "record " << i;
    EXPECT_EQ(RecordLayer(glyphs[i]), 3);
    const int n = PolygonPointCount(read[i + 1]);
    ASSERT_EQ(PolygonPointCount(glyphs[i]), n) << "record " << i;
    EXPECT_TRUE(std::equal(PolygonPoints(read[i + 1]), PolygonPoints(read[i + 1]) + 2 * n,
                           PolygonPoints(glyphs[i])))
        << "record " << i;
  }
  // The second layout holds plain polygons and no text, yet must give the same bytes. It was read
  // before this save overwrites its file, and the fixed time is still set.
  const Written second = Write(back, "text_round");
  unsetenv("LOMIRA_FIXED_TIME");
  EXPECT_EQ(first.bytes, second.bytes);
}

}  // namespace
}  // namespace lom::gds::test
