// The DXF reader: its entity cases as a table, blocks and layers, the file
// level faults, and hostile text.
#include <gtest/gtest.h>

#include "database/hierarchy_walk.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <random>

#include "database/settings.h"
#include "database/units.h"
#include "dxf_test_support.h"

namespace lom::dxf::test {
namespace {

using Check = std::function<void(const Layout&, const std::vector<const ObjectRecord*>&)>;

// Feeds small DXF texts to the reader and checks the records and messages that come out. An
// EntityCase holds the pairs for the ENTITIES section, optional pairs for blocks, and a check that
// gets the layout and the main symbol's records; the EntityCases test reads each into a new
// layout. Most tests read from memory through ReadText, while those about the options form and
// deep chains write a file and use Layout::OpenFile. Settings and option sources are shared by the
// whole process, so a test that changes them puts them back.
struct EntityCase {
  const char* name;
  std::string entities;
  Check check;
  std::string blocks = "";
};

// One word holds both width and end style; WidthOf and WireEndStyle take it apart.
uint32_t WidthWord(const ObjectRecord* r) { return static_cast<uint32_t>(Int(r, kWireWidth)); }

// The bounding box of the glyph polygons that follow a text record.
struct Box {
  // Starts inside out, so the first point sets all four sides. A box without points stays that way
  // and its width must not be computed, which is why the text cases first assert that there are at
  // least two records.
  int32_t xmin = INT32_MAX, ymin = INT32_MAX, xmax = INT32_MIN, ymax = INT32_MIN;
};
Box MemberBox(const std::vector<const ObjectRecord*>& r) {
  Box box;
  for (size_t i = 1; i < r.size(); ++i) {
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(RecordType(r[i]), ObjectType::Polygon);
    const int32_t* p = PolygonPoints(r[i]);
    for (int k = 0; k < PolygonPointCount(r[i]); ++k) {
      box.xmin = std::min(box.xmin, p[2 * k]), box.xmax = std::max(box.xmax, p[2 * k]);
      box.ymin = std::min(box.ymin, p[2 * k + 1]), box.ymax = std::max(box.ymax, p[2 * k + 1]);
    }
  }
  return box;
}

std::vector<EntityCase> EntityCases() {
  return {
      {"LINE with the default width and flat ends",
       Pairs({"0", "LINE", "8", "1", "10", "0", "20", "0", "11", "1.5", "21", "0"}),
       [](const Layout&, const auto& r) {
         // The count is asserted before r[0] is used, here and in the other cases, so a missing
         // record ends the check instead of reading past the vector.
         ASSERT_EQ(r.size(), 1u);
         ASSERT_EQ(RecordType(r[0]), ObjectType::Wire);
         // Points are stored as x, y, x, y, so index 2 is the x of the second point: 1.5 units
         // times 1000.
         EXPECT_EQ(WirePoints(r[0])[2], 1500);
         EXPECT_EQ(WireEndStyle(WidthWord(r[0])), 1);
         EXPECT_EQ(WidthOf(WidthWord(r[0])), 250);  // the default width of these options
       }},
      {"ARC across 0 degrees spans 20 degrees",
       Pairs({"0", "ARC", "8", "1", "10", "0", "20", "0", "40", "100", "50", "350", "51", "10"}),
       [](const Layout&, const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         ASSERT_EQ(RecordType(r[0]), ObjectType::Wire);
         const int n = WirePointCount(r[0]);
         EXPECT_EQ(n, 41);  // 20 degrees in steps of 0.5, and the end
         const int32_t* p = WirePoints(r[0]);
         // The end angle 10 is below the start angle 350, so the arc runs on past 360 and the
         // first point lies at -10 degrees. Going the other way would give 340 degrees.
         EXPECT_NEAR(std::atan2(p[1], p[0]) * 180 / M_PI, -10, 0.01);
         EXPECT_NEAR(std::atan2(p[2 * n - 1], p[2 * n - 2]) * 180 / M_PI, 10, 0.01);
       }},
      {"CIRCLE stays a circle",
       Pairs({"0", "CIRCLE", "8", "1", "10", "5", "20", "6", "40", "2"}),
       [](const Layout&, const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         ASSERT_EQ(RecordType(r[0]), ObjectType::Circle);
         // With unit "1" one drawing unit is 1000 database units, so 5 becomes 5000 and the radius
         // 2 becomes 2000.
         EXPECT_EQ(Int(r[0], kCircleCx), 5000);
         EXPECT_EQ(Int(r[0], kCircleRadius), 2000);
       }},
      {"CIRCLE with a negative extrusion is mirrored",
       Pairs({"0", "CIRCLE", "8", "1", "10", "5", "20", "6", "40", "2", "210", "0", "220", "0", "230", "-1"}),
       [](const Layout&, const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         // Group 230 with -1 turns the entity's x axis round, so 5 becomes -5000.
         EXPECT_EQ(Int(r[0], kCircleCx), -5000);
       }},
      {"ELLIPSE as a wire round its outline",
       Pairs({"0", "ELLIPSE", "8", "1", "10", "0", "20", "0", "11", "0", "21", "10", "40", "0.5",
              "41", "0", "42", "6.283185307179586"}),
       [](const Layout&, const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         ASSERT_EQ(RecordType(r[0]), ObjectType::Wire);
         const int32_t* p = WirePoints(r[0]);
         EXPECT_EQ(WirePointCount(r[0]), 722);  // 721 steps and the end
         EXPECT_EQ(p[0], 0);      // the major axis points along y
         EXPECT_EQ(p[1], 10000);
         // Index 360 is the x of point 180, about a quarter of the 721 steps. The minor axis is
         // 0.5 times 10, 5 units long, and lies to the left of a major axis along y, hence -5000.
         EXPECT_NEAR(p[360], -5000, 1);  // half way: the minor axis end on the other side
       }},
      {"SOLID with three corners is a triangle",
       Pairs({"0", "SOLID", "8", "1", "10", "0", "20", "0", "11", "4", "21", "0", "12", "0", "22", "3"}),
       [](const Layout&, const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         ASSERT_EQ(RecordType(r[0]), ObjectType::Polygon);
         // Groups 13 and 23 are missing, so no fourth point may be added.
         EXPECT_EQ(PolygonPointCount(r[0]), 3);
       }},
      {"SOLID with four corners in the order 1, 2, 4, 3",
       Pairs({"0", "SOLID", "8", "1", "10", "0", "20", "0", "11", "4", "21", "0", "12", "0", "22",
              "3", "13", "4", "23", "3"}),
       [](const Layout&, const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         const int32_t* p = PolygonPoints(r[0]);
         // SOLID lists its corners in a zigzag, here (0,0), (4,0), (0,3), (4,3). Taken in file
         // order they would make a crossed outline, so the last two change places.
         EXPECT_EQ(std::vector<int32_t>(p, p + 8),
                   (std::vector<int32_t>{0, 0, 4000, 0, 4000, 3000, 0, 3000}));
       }},
      {"closed POLYLINE with a bulge: a half circle",
       Pairs({"0", "POLYLINE", "8", "1", "66", "1", "70", "1", "0", "VERTEX", "8", "1", "10", "0",
              "20", "0", "42", "1", "0", "VERTEX", "8", "1", "10", "10", "20", "0", "0", "SEQEND"}),
       [](const Layout&, const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         ASSERT_EQ(RecordType(r[0]), ObjectType::Polygon);
         const int n = PolygonPointCount(r[0]);
         // A bulge is the tangent of a quarter of the arc's angle, so 1 means 4 times 45, or 180
         // degrees. In steps of 0.5 that is about 360 points, and the bound leaves room.
         EXPECT_GT(n, 300);
         const int32_t* p = PolygonPoints(r[0]);
         int32_t ymin = 0;
         for (int i = 0; i < n; ++i) ymin = std::min(ymin, p[2 * i + 1]);
         // The chord is 10 units long, so the half circle reaches 5 units, 5000, below it.
         EXPECT_NEAR(ymin, -5000, 2);  // counter-clockwise from (0,0) to (10,0): below the chord
       }},
      {"open POLYLINE: a flat wire of the start width; spline frame points left out",
       Pairs({"0", "POLYLINE", "8", "1", "66", "1", "70", "0", "40", "2", "0", "VERTEX", "8", "1",
              "10", "0", "20", "0", "0", "VERTEX", "8", "1", "70", "16", "10", "99", "20", "99",
              "0", "VERTEX", "8", "1", "10", "10", "20", "0", "0", "SEQEND"}),
       [](const Layout&, const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         ASSERT_EQ(RecordType(r[0]), ObjectType::Wire);
         // The vertex at (99, 99) has flag 16, a control point of the spline frame, so two of the
         // three vertices remain.
         EXPECT_EQ(WirePointCount(r[0]), 2);
         // The vertices carry no width of their own; group 40 of the POLYLINE header gives 2
         // units.
         EXPECT_EQ(WidthOf(WidthWord(r[0])), 2000);
       }},
      {"closed LWPOLYLINE of four vertices is a polygon",
       Pairs({"0", "LWPOLYLINE", "8", "1", "90", "4", "70", "1", "10", "0", "20", "0", "10", "5",
              "20", "0", "10", "5", "20", "5", "10", "0", "20", "5"}),
       [](const Layout&, const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         ASSERT_EQ(RecordType(r[0]), ObjectType::Polygon);
         // The polygon closes by itself, so the first point is not stored again, unlike in the
         // wire of the next case.
         EXPECT_EQ(PolygonPointCount(r[0]), 4);
       }},
      {"closed LWPOLYLINE with a constant width is a round wire round the outline",
       Pairs({"0", "LWPOLYLINE", "8", "1", "90", "4", "70", "1", "43", "0.5", "10", "0", "20", "0",
              "10", "5", "20", "0", "10", "5", "20", "5", "10", "0", "20", "5"}),
       [](const Layout&, const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         ASSERT_EQ(RecordType(r[0]), ObjectType::Wire);
         // End style 0 is round and 1 is flat, so the outline also closes smoothly at its first
         // corner.
         EXPECT_EQ(WireEndStyle(WidthWord(r[0])), 0);
         EXPECT_EQ(WidthOf(WidthWord(r[0])), 500);
         EXPECT_EQ(WirePointCount(r[0]), 5);  // back to the first point
       }},
      {"LWPOLYLINE with vertex widths and no bulges: straight segments only",
       Pairs({"0", "LWPOLYLINE", "8", "1", "90", "3", "70", "0", "10", "0", "20", "0", "40", "1",
              "41", "1", "10", "5", "20", "0", "40", "1", "41", "1", "10", "5", "20", "5"}),
       [](const Layout&, const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         ASSERT_EQ(RecordType(r[0]), ObjectType::Wire);
         // Widths at the vertices must not make extra points: three vertices stay three.
         EXPECT_EQ(WirePointCount(r[0]), 3);
         EXPECT_EQ(WireEndStyle(WidthWord(r[0])), 1);
         EXPECT_EQ(WidthOf(WidthWord(r[0])), 1000);
       }},
      {"LWPOLYLINE without group 70 is open",
       Pairs({"0", "LWPOLYLINE", "8", "1", "90", "3", "10", "0", "20", "0", "10", "5", "20", "0",
              "10", "5", "20", "5"}),
       [](const Layout&, const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         // A missing group 70 counts as flags of 0, so the closing flag is not set.
         EXPECT_EQ(RecordType(r[0]), ObjectType::Wire);
       }},
      {"INSERT of a block with a base point",
       Pairs({"0", "INSERT", "8", "1", "2", "CELL", "10", "100", "20", "0", "41", "-1", "50", "90"}),
       [](const Layout& l, const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         ASSERT_EQ(RecordType(r[0]), ObjectType::Reference);
         // The reference stores a symbol number, which is looked up to show that it leads to the
         // block named in the file.
         const SymbolDescription* cell = l.FindSymbolByNumber(Int(r[0], kRefSymbol));
         ASSERT_NE(cell, nullptr);
         EXPECT_EQ(cell->Name(), "CELL");
         const auto inside = RecordsOf(cell);
         ASSERT_EQ(inside.size(), 1u);
         // The circle lies at (10, 10) in the block and so does the base point, which leaves (0,
         // 0).
         EXPECT_EQ(Int(inside[0], kCircleCx), 0);  // the base point is the origin
         EXPECT_EQ(Int(inside[0], kCircleCy), 0);
         // Mirrored by group 41 first, then turned: at 90 degrees a is cos times -1, or 0, b is
         // sin times -1, or -1, c is -sin, or -1, and d is 0. The position 100 becomes 100000.
         EXPECT_EQ(ReadMatrix(r[0], kRefMatrix), (TransformMatrix{0, -1, -1, 0, 100000, 0}));
       },
       Pairs({"0", "BLOCK", "8", "0", "2", "CELL", "70", "0", "10", "10", "20", "10", "0", "CIRCLE",
              "8", "2", "10", "10", "20", "10", "40", "1", "0", "ENDBLK"})},
      {"INSERT with column and row counts places the whole array along its turned axes",
       Pairs({"0", "INSERT", "8", "1", "2", "CELL", "10", "10", "20", "0", "50", "90", "70", "3", "71", "2",
              "44", "5", "45", "7"}),
       [](const Layout&, const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         ASSERT_EQ(RecordType(r[0]), ObjectType::Array);
         EXPECT_EQ(Int(r[0], kArrayColumns), 3);
         EXPECT_EQ(Int(r[0], kArrayRows), 2);
         // Column 2, row 1 of an array turned by 90 degrees: two column steps of 5 go up and one
         // row step of 7 goes left. From (10, 0) this gives (3, 10), or 3000 and 10000.
         const TransformMatrix m = ArrayElementMatrix(r[0], 2, 1);
         const double expected[] = {0, 1, -1, 0, 3000, 10000}, got[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
         // Compared with a tolerance because the cosine of 90 degrees need not come out as exactly
         // 0.
         for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], expected[k], 1e-12) << k;
       },
       Pairs({"0", "BLOCK", "8", "0", "2", "CELL", "70", "0", "10", "0", "20", "0", "0", "CIRCLE",
              "8", "2", "10", "0", "20", "0", "40", "1", "0", "ENDBLK"})},
      {"INSERT array scaled unevenly becomes one reference an element",
       Pairs({"0", "INSERT", "8", "1", "2", "CELL", "41", "2", "70", "2", "71", "2", "44", "10", "45", "10"}),
       [](const Layout&, const auto& r) {
         // Group 41 is 2 and group 42 is missing, so x is scaled by 2 and y by 1. The array of 2
         // by 2 then becomes four references.
         ASSERT_EQ(r.size(), 4u);
         ASSERT_EQ(RecordType(r[3]), ObjectType::Reference);
         // The last element lies one step of 10 away both ways. The scale of 2 applies to the
         // block's content and not to the spacing, so tx is 10000 and not 20000.
         EXPECT_EQ(ReadMatrix(r[3], kRefMatrix), (TransformMatrix{2, 0, 0, 1, 10000, 10000}));
       },
       Pairs({"0", "BLOCK", "8", "0", "2", "CELL", "70", "0", "10", "0", "20", "0", "0", "CIRCLE",
              "8", "2", "10", "0", "20", "0", "40", "1", "0", "ENDBLK"})},
      {"TEXT at its position and height, with its glyph polygons on the baseline",
       Pairs({"0", "TEXT", "8", "1", "10", "1", "20", "2", "40", "0.5", "1", "I", "50", "0"}),
       [](const Layout&, const auto& r) {
         // At least the text record and one glyph polygon; MemberBox needs the second.
         ASSERT_GE(r.size(), 2u);
         ASSERT_EQ(RecordType(r[0]), ObjectType::Text);
         EXPECT_EQ(RecordText(r[0]), "I");
         EXPECT_EQ(Int(r[0], kTextHeight), 500);
         EXPECT_EQ(Int(r[0], kTextY), 2000);
         // The text record counts the glyph records that follow it, so the count must match what
         // was inserted.
         EXPECT_EQ(Int(r[0], kTextMembers), int32_t(r.size() - 1));
         const Box g = MemberBox(r);
         EXPECT_NEAR(g.ymax - g.ymin, 500, 20);  // the letter I is as high as the text
         EXPECT_LT(g.xmax - g.xmin, 250);
         EXPECT_NEAR(g.ymin, 2000, 20);
         EXPECT_GE(g.xmin, 1000);
       }},
      {"TEXT turned by group 50 turns its glyphs about its position",
       Pairs({"0", "TEXT", "8", "1", "10", "1", "20", "2", "40", "0.5", "1", "I", "50", "90"}),
       [](const Layout&, const auto& r) {
         ASSERT_GE(r.size(), 2u);
         ASSERT_EQ(RecordType(r[0]), ObjectType::Text);
         const Box g = MemberBox(r);
         EXPECT_NEAR(g.xmax - g.xmin, 500, 20);
         EXPECT_LT(g.ymax - g.ymin, 250);
         // Turned by 90 degrees the text runs upwards and the tops of its letters point left. The
         // baseline is then the right edge of the box, at x = 1000, and the letter reaches about
         // 500 to the left.
         EXPECT_NEAR(g.xmax, 1000, 20);  // left of the position
         EXPECT_GE(g.ymin, 2000);
       }},
      {"layer names that are numbers",
       Pairs({"0", "LINE", "8", "7", "10", "0", "20", "0", "11", "1", "21", "0", "0", "LINE", "8",
              "7", "10", "0", "20", "0", "11", "2", "21", "0", "0", "LINE", "8", "M12x", "10", "0",
              "20", "0", "11", "3", "21", "0", "0", "LINE", "10", "0", "20", "0", "11", "4", "21", "0"}),
       [](const Layout& l, const auto& r) {
         ASSERT_EQ(r.size(), 4u);
         EXPECT_EQ(RecordLayer(r[0]), 7);
         // The second use of the name must find the slot the first one made.
         EXPECT_EQ(RecordLayer(r[1]), 7);
         EXPECT_EQ(l.Layer(7)->name, "7");
         // The number within the name chooses the slot, while the layer keeps the whole name.
         EXPECT_EQ(RecordLayer(r[2]), 12);
         EXPECT_EQ(l.Layer(12)->name, "M12x");
         EXPECT_EQ(RecordLayer(r[3]), 0);  // no layer group: the DXF layer "0"
       }},
      {"MTEXT, DIMENSION, POINT and unknown entities are skipped",
       Pairs({"0", "MTEXT", "8", "1", "1", "x", "0", "POINT", "8", "1", "0", "DIMENSION", "8", "1",
              "0", "CIRCLE", "8", "1", "40", "1"}),
       [](const Layout&, const auto& r) {
         // These kinds are passed over without a message, since the loop below also requires that
         // no text was reported; HATCH and others are counted instead.
         ASSERT_EQ(r.size(), 1u);
         EXPECT_EQ(RecordType(r[0]), ObjectType::Circle);
       }},
  };
}

TEST(DxfReader, EntityCases) {
  for (const EntityCase& c : EntityCases()) {
    SCOPED_TRACE(c.name);
    Layout layout;
    // Unit 1, default width 0.25 and angle step 0.5: the checks rely on these as 1000 database
    // units, a width of 250 and 360 segments for a half turn.
    const DxfRead read = ReadText(layout, DxfFile(c.entities, c.blocks), {"1", "0.25", "0.5"});
    EXPECT_TRUE(read.ok);
    // Every case must read silently, so a new warning for one of these entities fails here.
    EXPECT_TRUE(read.texts.empty()) << ::testing::PrintToString(read.texts);
    c.check(layout, RecordsOf(layout.MainSymbol()));
  }
}

// An unevenly scaled array is expanded: a few bytes may not ask for a billion
// references, nor 30 arrays that each stay within the bound for 270 million
// together (once 8 GB): the bound holds over the whole file.
TEST(DxfReader, ExpandedArraysStayWithinTheFileCopyLimit) {
  const std::string block = Pairs({"0", "BLOCK", "2", "CELL", "0", "CIRCLE", "8", "2", "40", "1", "0", "ENDBLK"});
  // Only group 41 is given, which makes the scales 2 and 1 and forces the expansion. The same
  // count serves for columns and rows, so "100" asks for 10,000 references.
  const auto uneven = [](const char* count) {
    return Pairs({"0", "INSERT", "2", "CELL", "41", "2", "70", count, "71", count, "44", "1", "45", "1"});
  };
  std::string thirty;
  // Thirty times 10,000 is 300,000, above the limit of 250,000 set below, though each array alone
  // is within it.
  for (int k = 0; k < 30; ++k) thirty += uneven("100");
  // The limit is shared by the process and restored at the end. Nothing in between uses ASSERT,
  // which would leave the test early and skip that.
  const int64_t saved = DbSettings().maxFileCopies;
  DbSettings().maxFileCopies = 250000;
  struct Case {
    const char* what;
    std::string entities;
    // 32767 squared is over a billion, so that array is refused before its first reference. Of the
    // thirty, 25 fill the limit exactly and the next is refused.
    int64_t made;  // references made before the refusal
  } cases[] = {{"one array of a billion", uneven("32767"), 0}, {"thirty of ten thousand", thirty, 250000}};
  for (const Case& c : cases) {
    Layout layout;
    const DxfRead read = ReadText(layout, DxfFile(c.entities, block));
    EXPECT_FALSE(read.ok) << c.what;
    EXPECT_EQ(read.texts, std::vector<std::string>{FileCopyLimitMessage()}) << c.what;
    // A refused read may leave no main symbol, which counts as no objects.
    const SymbolDescription* main = layout.MainSymbol();
    EXPECT_LE(main ? static_cast<int64_t>(main->ObjectCount()) : 0, c.made) << c.what;
  }
  DbSettings().maxFileCopies = saved;
}

// Counts below 1 or beyond 16 bits are read as 1 or 32767, with a warning.
TEST(DxfReader, InsertCountsOutOfRangeAreWarned) {
  const std::string block = Pairs({"0", "BLOCK", "2", "CELL", "0", "CIRCLE", "8", "2", "40", "1", "0", "ENDBLK"});
  Layout layout;
  const DxfRead read =
      ReadText(layout, DxfFile(Pairs({"0", "INSERT", "2", "CELL", "70", "-5", "71", "2", "44", "1", "45", "1"}), block));
  EXPECT_TRUE(read.ok);
  ASSERT_EQ(read.texts.size(), 1u);
  // The warning names both counts as given and as read, although only the columns were out of
  // range.
  EXPECT_NE(read.texts[0].find("counts of -5 columns and 2 rows read as 1 and 2"), std::string::npos) << read.texts[0];
  const auto records = RecordsOf(layout.MainSymbol());
  ASSERT_EQ(records.size(), 1u);
  // The entity is kept as an array of 1 by 2, not dropped.
  EXPECT_EQ(Int(records[0], kArrayColumns), 1);
}

TEST(DxfReader, CrLfAndLfReadAlike) {
  const std::string lf = DxfFile(Pairs({"0", "CIRCLE", "8", "L1", "10", "1", "20", "2", "40", "3"}));
  std::string crlf;
  // Each LF becomes CR LF, so both texts have the same lines and must give the same circle and
  // layer.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& text : {lf, crlf}) {
    Layout layout;
    ASSERT_TRUE(ReadText(layout, text).ok);
    const auto r = RecordsOf(layout.MainSymbol());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(Int(r[0], kCircleRadius), 3000);
    // The digit in "L1" gives slot 1; a CR left at the end of the name would make the lookup fail.
    EXPECT_EQ(layout.FindLayerByName("L1"), 1);
  }
}

TEST(DxfReader, CurvePointsAreBoundedByThePointArray) {
  const std::string entities =
      Pairs({"0", "ARC", "8", "1", "10", "0", "20", "0", "40", "100", "50", "0", "51", "359"}) +
      Pairs({"0", "ELLIPSE", "8", "1", "10", "0", "20", "0", "11", "0", "21", "10", "40", "0.5",
             "41", "0", "42", "6.283"}) +
      Pairs({"0", "LWPOLYLINE", "8", "1", "70", "1", "10", "0", "20", "0", "42", "1", "10", "10",
             "20", "0", "42", "1"});
  Layout layout;
  // A step of a millionth of a degree would ask for 359 million points for the ARC alone, so the
  // reader has to limit the count to the point array.
  const DxfRead read = ReadText(layout, DxfFile(entities), {"1", "0.1", "0.000001"});
  EXPECT_TRUE(read.ok);
  for (const ObjectRecord* r : RecordsOf(layout.MainSymbol())) {
    // The curves arrive as wires or as a polygon, and each kind keeps its point count in its own
    // place.
    const int n = RecordType(r) == ObjectType::Wire ? WirePointCount(r) : PolygonPointCount(r);
    EXPECT_LE(n, LoadDxfFile::kMaxPoints);
    EXPECT_GE(n, 2);
  }
}

TEST(DxfReader, FileLevelFaults) {
  struct FileCase {
    const char* name;
    std::string text;
    // False where the whole read is refused, true where the fault is reported and reading goes on.
    bool ok;
    const char* message;
  };
  const FileCase cases[] = {
      {"not DXF", "hello\nworld\n", false, "is not a valid DXF file"},
      {"empty", "", false, "is not a valid DXF file"},
      {"no ENTITIES", Pairs({"0", "SECTION", "2", "HEADER", "0", "ENDSEC", "0", "EOF"}), false,
       "does not contain an ENTITIES section"},
      {"bad group code", DxfFile(Pairs({"0", "CIRCLE", "x8", "1"})), true, "Invalid group code in line 19"},
      {"ends inside an entity", Pairs({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "10"}),
       false, "Unexpected end of file"},
      {"no ENDSEC", Pairs({"0", "SECTION", "2", "ENTITIES", "0", "CIRCLE", "8", "1", "40", "1"}),
       false, "Unexpected end of file"},
      {"cut in the name of the second entity",
       [] {
         const std::string t = DxfFile(Pairs({"0", "CIRCLE", "8", "1", "40", "1", "0", "LINE"}));
         // Leaves the text ending in "LI" without a line end, so the cut falls inside a value and
         // not between two pairs.
         return t.substr(0, t.find("LINE") + 2);
       }(),
       false, "Unexpected end of file"},
      {"decimal comma", DxfFile(Pairs({"0", "CIRCLE", "8", "1", "40", "2,5"})), true,
       "Invalid number in line 22"},
      {"number with trailing text", DxfFile(Pairs({"0", "LINE", "8", "1", "10", "1x"})), true,
       "Invalid number in line 22"},
      {"no EOF", Pairs({"0", "SECTION", "2", "ENTITIES", "0", "CIRCLE", "8", "1", "40", "1", "0",
                        "ENDSEC"}),
       true, "ends without ENDSEC or EOF"},
      {"too few polygon points",
       DxfFile(Pairs({"0", "LWPOLYLINE", "8", "1", "70", "1", "10", "0", "20", "0", "10", "1", "20", "1"})),
       true, "LWPOLYLINE with 2 points in line"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    Layout layout;
    const DxfRead read = ReadText(layout, c.text);
    EXPECT_EQ(read.ok, c.ok);
    if (c.message) {
      // Asserted because the next line reads the first message; later messages are not checked.
      ASSERT_FALSE(read.texts.empty());
      EXPECT_NE(read.texts[0].find(c.message), std::string::npos) << read.texts[0];
    }
  }
}

// What the reader leaves out by design, and coordinates it must limit, are
// counted and said once each after the read; everything else is read.
TEST(DxfReader, DroppedEntitiesAndFarCoordinatesAreCounted) {
  // "hatch" in small letters is there to be counted with HATCH, and the CIRCLE and LINE to show
  // that reading goes on after the dropped kinds.
  const std::string entities =
      Pairs({"0", "HATCH", "8", "1", "0", "3DFACE", "8", "1", "0", "hatch", "8", "1", "0",
             "MINSERT", "2", "B", "0", "TRACE", "8", "1", "0", "CIRCLE", "8", "1", "40", "1"}) +
      Pairs({"0", "LINE", "8", "1", "10", "5e9", "20", "0", "11", "-1e10", "21", "7"});
  Layout layout;
  const DxfRead read = ReadText(layout, DxfFile(entities));
  EXPECT_TRUE(read.ok);
  // Two messages in all: one for both far coordinates and one for all dropped kinds.
  ASSERT_EQ(read.texts.size(), 2u) << ::testing::PrintToString(read.texts);
  EXPECT_NE(read.texts[0].find("holds 2 coordinates beyond +-1000000000"), std::string::npos)
      << read.texts[0];
  EXPECT_NE(read.texts[1].find(": 2 HATCH, 1 3DFACE, 1 MINSERT, 1 TRACE."), std::string::npos)
      << read.texts[1];
  const auto r = RecordsOf(layout.MainSymbol());
  // The circle comes first and the line second, in file order; the five dropped entities leave no
  // record.
  ASSERT_EQ(r.size(), 2u);
  // A coordinate that is too large is set to the limit with its sign kept, so 5e9 becomes the
  // largest value and -1e10 the smallest.
  EXPECT_EQ(WirePoints(r[1])[0], kMaxCoordinate);
  EXPECT_EQ(WirePoints(r[1])[2], -kMaxCoordinate);
}

// The editor asks the options form before the read; a cancelled form opens nothing.
TEST(DxfReader, CancelledFormOpensNothing) {
  const std::string path = ScratchDir("cancel") + "/c.dxf";
  { std::ofstream(path) << DxfFile(Pairs({"0", "CIRCLE", "8", "1", "40", "1"})); }
  // Registered for OpenFile; tests that hand text to the reader do not need it.
  RegisterDxfFormats();
  // The source for read options returns false, which stands for a cancelled form.
  SetFileOptionSources([](int32_t, ReadOptions&) { return false; }, {});
  Layout layout;
  EXPECT_FALSE(layout.OpenFile(path));
  // Put back to empty, or later tests in this process would have their reads cancelled too. The
  // check before it is an EXPECT so that this line is reached.
  SetFileOptionSources({}, {});
  EXPECT_EQ(layout.MainSymbol()->ObjectCount(), 0);
}

// A chain of blocks, each inserting the next; the last holds a circle, or
// inserts the first (a cycle). Written with the innermost block first (as
// writers do) or the outermost first; the main symbol inserts the first block.
std::string BlockChain(int blocks, bool innermostFirst, bool cycle) {
  std::string text = Pairs({"0", "SECTION", "2", "BLOCKS"});
  for (int n = 0; n < blocks; ++n) {
    // With three blocks and the innermost first, n = 0, 1, 2 writes B2, B1, B0.
    const int k = innermostFirst ? blocks - 1 - n : n;
    text += Pairs({"0", "BLOCK", "2", "B" + std::to_string(k), "10", "0", "20", "0"});
    // Block k inserts k + 1. The last one reaches the insert only in a cycle, where it goes back
    // to B0; otherwise it holds the circle that ends the chain.
    if (k < blocks - 1 || cycle)
      text += Pairs({"0", "INSERT", "2", "B" + std::to_string(k < blocks - 1 ? k + 1 : 0), "10", "0", "20", "0"});
    else
      text += Pairs({"0", "CIRCLE", "8", "1", "40", "1"});
    text += Pairs({"0", "ENDBLK"});
  }
  return text + Pairs({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "INSERT", "2", "B0", "0", "ENDSEC",
                       "0", "EOF"});
}

// Chains deeper than the walks follow are refused as a whole, in time linear
// in the chain (20,000 blocks took 44 s when each INSERT walked the chain
// below it), whichever block comes first; a chain within the limit opens. An
// INSERT that would close a cycle is refused with its line, and the rest read.
TEST(DxfReader, DeepChainsAreRefusedAndCyclesBroken) {
  const std::string dir = ScratchDir("chain");
  RegisterDxfFormats();
  // Built from the walk's own limit, so the expected message follows when kMaxDepth changes.
  const std::string tooDeep = "more than " + std::to_string(HierarchyWalk::kMaxDepth) + " levels deep";
  const struct {
    const char* name;
    int blocks;
    bool innermostFirst, cycle, ok;
    std::string message;
    int inserts = 0;  // of a cycle: every INSERT but the refused one, and but the main
                      // symbol's own when nothing else places B0 (B0 then becomes the main symbol)
  } cases[] = {
      {"20000 innermost first", 20000, true, false, false, tooDeep},
      {"20000 outermost first", 20000, false, false, false, tooDeep},
      {"999 levels open", HierarchyWalk::kMaxDepth - 1, true, false, true, ""},
      {"cycle innermost first", 50, true, true, true,
       "block B1 placed in B0 would place B0 inside itself (a cycle of INSERTs).", 50},
      {"cycle outermost first", 50, false, true, true,
       "block B0 placed in B49 would place B49 inside itself (a cycle of INSERTs).", 49},
      {"a block inserting itself", 1, true, true, true,
       "block B0 placed in B0 would place B0 inside itself (a cycle of INSERTs).", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes over the same file. The stream lives in a block of its own, so it is closed
    // and its data written before OpenFile reads the path.
    const std::string path = dir + "/chain.dxf";
    { std::ofstream(path, std::ios::binary) << BlockChain(c.blocks, c.innermostFirst, c.cycle); }
    Layout layout;
    ReadOptions options;
    // Options are passed along with the path, unlike in the test of the cancelled form.
    options.dxf = {"1", "0.0", "0.5"};
    const FileResult result = layout.OpenFile(path, options);
    EXPECT_EQ(result.ok, c.ok);
    std::vector<std::string> texts;
    for (const FileMessage& m : result.messages) texts.push_back(m.text);
    if (c.message.empty()) {
      EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
      continue;
    }
    // Exactly one message, even for 20,000 blocks: the refusal must not be repeated for each
    // level.
    ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[0].find(c.message), std::string::npos) << texts[0];
    // Only the cycles have a known number of INSERTs to compare; a chain that is too deep ends
    // here.
    if (!c.cycle) continue;
    int inserts = 0;
    // In a cycle the blocks hold nothing but INSERTs, so the object counts add up to them. Fifty
    // blocks with one refused leave 49, and with the innermost first the main symbol's own INSERT
    // of B0 makes 50.
    for (const auto& symbol : layout.Symbols()) inserts += symbol->ObjectCount();
    EXPECT_EQ(inserts, c.inserts);
  }
}

TEST(DxfReader, HostileTextEndsWithoutCrash) {
  // The starting text is well formed but already includes a block that inserts itself, a bulge, an
  // ellipse and an arc, so that small changes reach those paths.
  const std::string sound = DxfFile(
      Pairs({"0", "LWPOLYLINE", "8", "1", "70", "1", "10", "0", "20", "0", "42", "0.5", "10", "10",
             "20", "0", "10", "5", "20", "5", "0", "INSERT", "2", "B", "10", "1", "20", "1", "0",
             "ELLIPSE", "11", "1", "21", "0", "40", "0.5", "0", "ARC", "40", "1", "50", "0", "51", "90"}),
      Pairs({"0", "BLOCK", "2", "B", "10", "1", "20", "1", "0", "INSERT", "2", "B", "0", "ENDBLK"}));
  // Messages raised during the rounds go to this recorder while the scope lives.
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  // A fixed seed gives the same 300 texts in every run, so a crash can be repeated.
  std::mt19937 random(5);
  // Digits, signs, line ends and letters of entity names, so that a changed text often still looks
  // like DXF and gets past the first checks.
  const char alphabet[] = "0123456789-.e\n\r 2ABLINECIRSOLPYWV";
  for (int round = 0; round < 300; ++round) {
    std::string text = sound;
    // Eight characters are replaced in each round. The size less 1 leaves out the array's closing
    // zero.
    for (int k = 0; k < 8; ++k)
      text[random() % text.size()] = alphabet[random() % (sizeof alphabet - 1)];
    // Every third text is also cut at a random place, possibly to nothing, to end the input inside
    // a pair or an entity.
    if (round % 3 == 0) text.resize(random() % text.size());
    Layout layout;
    ReadOptions options;
    options.dxf = {"1", "0", "0.5"};
    // The result is not looked at, because a changed text may be valid or not; the test passes
    // when every read returns.
    LoadDxfFile(layout, "fuzz.dxf", options).RunOnText(text);
  }
}

}  // namespace
}  // namespace lom::dxf::test
