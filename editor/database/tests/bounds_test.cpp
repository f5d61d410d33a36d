// The bounding box of every object kind.
#include <cstring>

#include "database/settings.h"
#include "test_support.h"

namespace lom {
namespace {

using test::DatabaseTest;
using Box = BoundingBox;

// Each test inserts records into main and compares the computed box with one worked out by hand.
// Tests that keep a record across further inserts into main hold its word offset where they can,
// because growing the buffer may move the records.
class Bounds : public DatabaseTest {
 protected:
  // The box starts at -7 so that a call that reports success without writing shows up as a wrong
  // box. A false return fails the test but still hands the box back.
  Box Of(const ObjectRecord* r) {
    Box b{-7, -7, -7, -7};
    EXPECT_TRUE(main.ObjectBounds(r, b));
    return b;
  }
  // The centre is fixed at the origin, so a radius of 1000 and the default width of 100 put the
  // edges at 950 and 1050.
  ObjectRecord* Arc(int32_t sx, int32_t sy, int32_t ex, int32_t ey, int style, bool clockwise,
                    int32_t width = 100) {
    return main.InsertArcWire(0, 0, sx, sy, ex, ey, MakeArcWidthWord(width, style, clockwise), 1);
  }
  const LOGFONTA font{};
};

TEST_F(Bounds, PlainShapes) {
  const int32_t tri[] = {0, 0, 100, -20, 50, 70};
  const int32_t path[] = {0, 0, 1000, 0};
  ObjectRecord* rect = main.InsertRectangle(0, 0, 10, 10, 1);
  // Word 1 becomes 30 while word 3 stays 10, so the box has to be put back in order to give
  // 10..30.
  Int(rect, 1) = 30;  // corners out of order after an edit
  EXPECT_EQ(Of(rect), (Box{10, 0, 30, 10}));
  EXPECT_EQ(Of(main.InsertPolygon(tri, 3, 1)), (Box{0, -20, 100, 70}));
  // Half of 201 is taken as 100 in whole numbers and added on all four sides, also past the ends.
  // The next line shows that the other value of the fourth argument gives the same box.
  EXPECT_EQ(Of(main.InsertWire(path, 2, 201, 1, 1)), (Box{-100, -100, 1100, 100}));
  EXPECT_EQ(Of(main.InsertWire(path, 2, 201, 0, 1)), (Box{-100, -100, 1100, 100}));
  EXPECT_EQ(Of(main.InsertCircle(10, 20, 5, 1)), (Box{5, 15, 15, 25}));
  // The outer edge lies at 1000 + 301 / 2 = 1150, again with the half width cut to a whole number.
  EXPECT_EQ(Of(main.InsertRing(0, 0, 1000, 301, 1)), (Box{-1150, -1150, 1150, 1150}));
  EXPECT_EQ(Of(main.InsertMeasurement(50, 60, -10, 5)), (Box{-10, 5, 50, 60}));
  // A node counts as a bare point; its third argument, 10, adds nothing.
  EXPECT_EQ(Of(main.InsertNode(3, 4, 10, 1)), (Box{3, 4, 3, 4}));
}

// A box is given by its centre and full sizes, so 2000 by 1000 reaches 1000 and 500 from the
// centre, and a quarter turn swaps the two.
TEST_F(Bounds, RotatedBoxes) {
  EXPECT_EQ(Of(main.InsertBox(0, 0, 2000, 1000, 0, 1)), (Box{-1000, -500, 1000, 500}));
  EXPECT_EQ(Of(main.InsertBox(0, 0, 2000, 1000, 90, 1)), (Box{-500, -1000, 500, 1000}));
  // 45 degrees: 1000 sin/2 + 2000 cos/2 = 1060.66 either way.
  EXPECT_EQ(Of(main.InsertBox(100, 100, 2000, 1000, 45, 1)), (Box{-961, -961, 1161, 1161}));
  // The two angles are half a turn apart, and a rectangle turned by 180 degrees covers itself.
  EXPECT_EQ(Of(main.InsertBox(0, 0, 2000, 1000, -30, 1)), Of(main.InsertBox(0, 0, 2000, 1000, 150, 1)));
}

TEST_F(Bounds, ArcWires) {
  // The sampled half circle in the table is worked out for this segment count, so another setting
  // stops the test here instead of giving a puzzling mismatch.
  ASSERT_EQ(DbSettings().ringNumSegments, 72);
  const struct {
    int32_t sx, sy, ex, ey;
    int style;
    bool clockwise;
    Box box;
  } cases[] = {
      {1000, 0, 0, 1000, 0, false, {-50, -50, 1050, 1050}},  // round ends
      {1000, 0, 0, 1000, 1, false, {0, 0, 1050, 1050}},      // flat ends
      {1000, 0, 0, 1000, 2, false, {-50, -50, 1050, 1050}},  // extended ends
      {0, 1000, 1000, 0, 0, true, {-50, -50, 1050, 1050}},   // the same quarter clockwise
      {1000, 0, 0, 1000, 1, true, {-1050, -1050, 1050, 1050}},  // the other three quarters
      {1000, 0, -1000, 0, 1, false, {-1050, 0, 1050, 1049}},    // upper half, sampled
  };
  for (const auto& c : cases)
    EXPECT_EQ(Of(Arc(c.sx, c.sy, c.ex, c.ey, c.style, c.clockwise)), c.box)
        << c.style << (c.clockwise ? " cw" : " ccw");
  // With the start on the centre there is no radius, and the box shrinks to that point, whatever
  // the width.
  ObjectRecord* atCentre = main.InsertArcWire(5, 5, 5, 5, 0, 1000, MakeArcWidthWord(100, 0, false), 1);
  ASSERT_EQ(RecordType(atCentre), ObjectType::ArcWire);
  EXPECT_EQ(Of(atCentre), (Box{5, 5, 5, 5}));
  // Zero width also gives a single point, the start, and not the extent of the centre line.
  EXPECT_EQ(Of(Arc(1000, 0, 0, 1000, 0, false, 0)), (Box{1000, 0, 1000, 0}));
}

TEST_F(Bounds, OwnersAndTheirMembers) {
  // The glyph outline spans 100..400 by 100..900. Set as a member behind its text, it widens the
  // box from the anchor at 0, 0 to 400, 900.
  const int32_t glyph[] = {100, 100, 400, 100, 400, 900};
  main.InsertText(0, 0, 1, "A", 1000, font, 1);
  main.InsertPolygon(glyph, 3, 1)[0] |= kMemberBit;
  EXPECT_EQ(Of(main.RecordAt(0)), (Box{0, 0, 400, 900}));

  // The used word count before an insert is the offset where the new record will start.
  const uint32_t group = main.UsedWords();
  // Each side of the expected box comes from a different record: -500 from the inner group's
  // anchor, -50 from this anchor, 2010 from the circle and 3000 from the text's anchor.
  main.InsertGroup(-50, -50, 4, 2);
  const uint32_t inner = main.UsedWords();
  main.InsertGroup(-500, 0, 1, 1)[0] |= kMemberBit;
  main.InsertCircle(2000, 0, 10, 1)[0] |= kMemberBit;
  main.InsertText(0, 3000, 1, "B", 1000, font, 1)[0] |= kMemberBit;
  main.InsertPolygon(glyph, 3, 1)[0] |= kMemberBit;
  EXPECT_EQ(Of(main.RecordAt(group)), (Box{-500, -50, 2010, 3000}));
  // A member group reports only its anchor; its owner counts its members.
  EXPECT_EQ(Of(main.RecordAt(inner)), (Box{-500, 0, -500, 0}));

  const uint32_t script = main.UsedWords();
  main.InsertScriptObject(ObjectType::CScript, 10, 10, 1, 1, 5, "x", 1, font, 1);
  main.InsertCircle(0, 0, 5, 1)[0] |= kMemberBit;
  EXPECT_EQ(Of(main.RecordAt(script)), (Box{-5, -5, 10, 10}));
}

TEST_F(Bounds, ReferencesAreRefreshedFromTheirSymbol) {
  SymbolDescription* cell = layout.NewSymbol(1, "cell");
  cell->InsertRectangle(0, 0, 100, 50, 1);
  // The matrix maps x, y to 1000 - y, x, so the 100 by 50 cell lands on 950..1000 by 0..100.
  ObjectRecord* ref = main.InsertReference(1, {0, 1, -1, 0, 1000, 0});  // quarter turn
  EXPECT_EQ(Of(ref), (Box{950, 0, 1000, 100}));
  cell->InsertRectangle(0, 0, 200, 50, 1);
  cell->InvalidateBounds();
  EXPECT_EQ(Of(ref), (Box{950, 0, 1000, 100}));  // as stored
  Box b;
  // Refreshing also writes the new box into the record, which is why the plain call below now
  // agrees.
  ASSERT_TRUE(main.ObjectBoundsRefreshed(ref, b));
  EXPECT_EQ(b, (Box{950, 0, 1000, 200}));
  EXPECT_EQ(Of(ref), b);
}

TEST_F(Bounds, Arrays) {
  SymbolDescription* cell = layout.NewSymbol(1, "cell");
  cell->InsertRectangle(0, 0, 100, 100, 1);
  // The spans 3000 and 2000 cover 3 columns and 2 rows, so the pitch is 1000 both ways. The last
  // copy starts at 2000, 1000, and the cell of 100 ends at 2100, 1100.
  const struct {
    double magnification, rotation;
    Box box;
  } cases[] = {
      {1, 0, {0, 0, 2100, 1100}},
      {-1, 0, {0, -100, 2100, 1000}},     // mirrored in y
      {2, 0, {0, 0, 2200, 1200}},
      {1, 90, {-100, 0, 2000, 1100}},
      {-1, 90, {0, 0, 2100, 1100}},       // mirrored, then turned
  };
  for (const auto& c : cases) {
    ObjectRecord* a = main.InsertArray(1, 0, 0, 3000, 0, 0, 2000, 3, 2, c.magnification, c.rotation);
    Box b;
    ASSERT_TRUE(main.ObjectBoundsRefreshed(a, b));
    EXPECT_EQ(b, c.box) << c.magnification << " " << c.rotation;
    // Words 1 to 4 of the array hold its box, and the refresh must have stored the same values
    // there.
    EXPECT_EQ((Box{Int(a, 1), Int(a, 2), Int(a, 3), Int(a, 4)}), c.box);
  }
  // A magnification of zero has no box: the call returns false and must leave the caller's box as
  // it was.
  ObjectRecord* flat = main.InsertArray(1, 0, 0, 3000, 0, 0, 2000, 3, 2, 0, 0);
  Box untouched{1, 2, 3, 4};
  EXPECT_FALSE(main.ObjectBounds(flat, untouched));
  EXPECT_EQ(untouched, (Box{1, 2, 3, 4}));
  ObjectRecord* missing = main.InsertArray(9, 0, 0, 3000, 0, 0, 2000, 3, 2, 1, 0);
  EXPECT_FALSE(main.ObjectBoundsRefreshed(missing, untouched));
}

TEST_F(Bounds, HugeShapesSaturateInsteadOfWrapping) {
  // The outer radius is 1.5e9. The sums -2.5e9 and 2.5e9 do not fit 32 bits and are held at the
  // limits, while the other two sides stay exact.
  EXPECT_EQ(Of(main.InsertRing(1000000000, -1000000000, 1000000000, 1000000000, 1)),
            (Box{-500000000, INT32_MIN, INT32_MAX, 500000000}));
  // The record is built by hand so that its stored box can hold a value its points do not have.
  // Adding half the width to INT32_MAX would wrap.
  std::vector<uint32_t> wire{MakeHeader(10, 1, ObjectType::Wire), 0, 0, 0, 0,
                             MakeWireWidthWord(0x0FFFFFFF, 0), 0, 0, 0, 0, 0};
  Int(wire.data(), kBoxXmax) = INT32_MAX;
  EXPECT_EQ(Of(wire.data()).xmax, INT32_MAX);
}

// Polygons and wires carry their box in the record, so code that writes points directly must call
// the matching update before the box is read.
TEST_F(Bounds, StoredPointBoxesFollowThePoints) {
  const int32_t tri[] = {0, 0, 10, 0, 10, 10};
  ObjectRecord* p = main.InsertPolygon(tri, 3, 1);
  PolygonPoints(p)[0] = -40;
  UpdatePolygonBounds(p);
  EXPECT_EQ(Of(p), (Box{-40, 0, 10, 10}));
  ObjectRecord* w = main.InsertWire(tri, 3, 0, 0, 1);
  // Index 5 is the y of the third point, as points are stored as x, y pairs.
  WirePoints(w)[5] = 99;
  UpdateWireBounds(w);
  EXPECT_EQ(Of(w), (Box{0, 0, 10, 99}));
}

}  // namespace
}  // namespace lom
