// Moving, rotating, scaling and mirroring records and selections, the layer
// change, and the duplicates in a grid, as an array and round a centre.
#include <cmath>
#include <functional>
#include <random>

#include "database/convert.h"
#include "database/geometry.h"
#include "database/hierarchy_walk.h"
#include "database/settings.h"
#include "platform/angles.h"
#include "test_support.h"

namespace lom {
namespace {

using test::DatabaseTest;
using test::Snapshot;


// Coordinates are doubles so that an expected position carries no rounding of its own; any
// difference from the stored integers then comes from the records.
struct Point {
  double x, y;
};

// A transform of the plane as the operations apply it.
struct Motion {
  // Printed with each failed check, because one test body runs through the whole list of motions.
  const char* name;
  // Changes the selected records only, so a test must select before it calls this.
  std::function<void(SymbolDescription&)> apply;  // on the selection
  // The same motion worked out without the database code, in plain arithmetic on one point. It has
  // to be kept in step with apply: a new centre or factor in one must be entered in the other.
  std::function<Point(Point)> map;                // on a point
};

// A positive angle takes the x axis towards the y axis: (10, 0) by 90 degrees about the origin
// gives (0, 10). Nothing is rounded here, so callers compare with a tolerance.
Point Rotated(Point p, double cx, double cy, double degrees) {
  const double t = lom::DegreesToRadians(degrees);
  const double dx = p.x - cx, dy = p.y - cy;
  return {cx + dx * std::cos(t) - dy * std::sin(t), cy + dx * std::sin(t) + dy * std::cos(t)};
}

// Every scale here has factors of equal size, differing at most in sign, so round shapes and boxes
// keep their kind and their points can be compared one to one. The last argument, false, changes
// the records in place instead of leaving the originals and transforming copies, which keeps the
// number of points the same before and after.
std::vector<Motion> Motions() {
  return {
      {"rotate 90 about (100, -50)", [](auto& s) { s.RotateSelection(100, -50, 90, false); },
       [](Point p) { return Rotated(p, 100, -50, 90); }},
      {"rotate 30", [](auto& s) { s.RotateSelection(0, 0, 30, false); },
       [](Point p) { return Rotated(p, 0, 0, 30); }},
      {"rotate -270", [](auto& s) { s.RotateSelection(7, 7, -270, false); },
       [](Point p) { return Rotated(p, 7, 7, -270); }},
      {"mirror in x = 500", [](auto& s) { s.ScaleSelection(500, 0, -1, 1, false); },
       [](Point p) {
         // Scaling by -1 about x = 500 gives 500 - (x - 500) = 1000 - x, so a point at 0 lands at
         // 1000 and one at 500 stays.
         return Point{1000 - p.x, p.y};
       }},
      {"mirror in y = -300", [](auto& s) { s.ScaleSelection(0, -300, 1, -1, false); },
       [](Point p) {
         // Scaling by -1 about y = -300 gives -300 - (y + 300) = -600 - y, so a point at 0 lands
         // at -600.
         return Point{p.x, -600 - p.y};
       }},
      {"scale -2, -2", [](auto& s) { s.ScaleSelection(0, 0, -2, -2, false); },
       [](Point p) {
         return Point{-2 * p.x, -2 * p.y};
       }},
      {"scale 3 about (10, 20)", [](auto& s) { s.ScaleSelection(10, 20, 3, 3, false); },
       [](Point p) {
         return Point{10 + 3 * (p.x - 10), 20 + 3 * (p.y - 20)};
       }},
      {"move", [](auto& s) { s.MoveSelection(1234, -567, false); },
       [](Point p) {
         return Point{p.x + 1234, p.y - 567};
       }},
  };
}

// A layout with layers 1 and 2 and symbol 5 "cell" holding an L of two
// rectangles, so that mirrors and turns of its placements show.
class Transform : public DatabaseTest {
 protected:
  // Symbol 5 has to exist before a test places it, and layers 1 and 2 are the ones the shapes use.
  // Undo recording starts only after the cell is built, and on the main symbol's list, where the
  // tests make their edits.
  void SetUp() override {
    layout.SetLayer(std::make_unique<LayerDescription>(1, "", -1, -1, -1, -1, 0, 1));
    layout.SetLayer(std::make_unique<LayerDescription>(2, "", -1, -1, -1, -1, 0, 1));
    SymbolDescription* cell = layout.NewSymbol(5, "cell");
    cell->InsertRectangle(0, 0, 3000, 500, 1);
    cell->InsertRectangle(0, 0, 500, 2000, 1);
    main.UndoList().SetRecording(true);
  }
  // The settings are shared by all tests of the program; putting the defaults back keeps a value
  // changed in one test from reaching the next.
  void TearDown() override { DbSettings() = DatabaseSettings{}; }

  // Members are passed over because they follow their owner: a group with four member records
  // counts as one selected object. Nothing is deselected first, so records already selected stay
  // so. UpdateSelection runs once, after the last SelectObject, to bring the selection's derived
  // data in line with the marked records.
  void SelectAll() {
    for (ObjectRecord* r : main.Objects())
      if (!IsMember(r)) main.SelectObject(r);
    main.UpdateSelection();
  }

  // Every primitive of the main symbol, flattened, as outline points.
  std::vector<Point> Flat() {
    // Each primitive gives three corners: (xmin, ymin), (xmax, ymax) and (xmin, ymax). Three
    // points not on one line fix a placement completely, so a wrong mirror shows as well as a
    // wrong turn or scale.
    std::vector<Point> points;
    HierarchyWalk walk(
        layout, HierarchyWalk::kAllLayers, [&](const ObjectRecord* r, const TransformMatrix& m) {
          // Words 1 to 4 are read as a box whatever the record's type, which fits rectangles like
          // those of the cell. A test that puts circles or boxes into a placed symbol would need
          // other points here.
          const BoundingBox b{Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4)};
          for (Point p : {Point{1.0 * b.xmin, 1.0 * b.ymin}, Point{1.0 * b.xmax, 1.0 * b.ymax},
                          Point{1.0 * b.xmin, 1.0 * b.ymax}})
            points.push_back({m.ApplyX(p.x, p.y), m.ApplyY(p.x, p.y)});
        });
    walk.Run();
    return points;
  }
};

// A cosine of 90 degrees computed in floating point is not quite zero, and that tiny rest can push
// a value ending in one half to the wrong side. The last case guards this: (0, 0) about (1.5, 0)
// by 90 degrees is exactly (1.5, -1.5), and halves go away from zero, to (2, -2). The case near
// 1000000000 checks that large coordinates lose no unit.
TEST(RotatePoint, QuarterTurnsAreExact) {
  struct Case {
    int32_t x, y;
    double cx, cy, angle;
    int32_t ex, ey;
  } cases[] = {
      {10, 0, 0, 0, 90, 0, 10},
      {10, 0, 0, 0, 270, 0, -10},
      {10, 0, 0, 0, -90, 0, -10},
      {10, 0, 0, 0, 180, -10, 0},
      {10, 0, 0, 0, -180, -10, 0},
      {10, 0, 0, 0, 360, 10, 0},
      {1000, 0, 0, 0, 45, 707, 707},
      {5, 5, 5, 5, 33, 5, 5},
      {999999999, -999999999, 0.5, 0.5, 90, 1000000000, 999999999},
      {3, 4, 0, 0, 720, 3, 4},
      {0, 0, 1.5, 0, 90, 2, -2},
  };
  for (const Case& c : cases) {
    // RotatePoint writes its result into the arguments, so it works on copies and the case keeps
    // its input for the failure message.
    int32_t x = c.x, y = c.y;
    SymbolDescription::RotatePoint(x, y, c.cx, c.cy, c.angle);
    EXPECT_EQ(x, c.ex) << c.x << "," << c.y << " by " << c.angle;
    EXPECT_EQ(y, c.ey) << c.x << "," << c.y << " by " << c.angle;
  }
}

// Quarter turns keep a rectangle a rectangle with the same outline, odd
// sizes included; other angles make it a box.
TEST_F(Transform, RectanglesTurnIntoBoxesAndAnglesStayInRange) {
  // The returned record replaces the old pointer after each call, since a turn can convert the
  // record: a rectangle takes five words, a box six. Ranges from &Int(r, 1) to &Int(r, 5) cover
  // words 1 to 4, the end being excluded.
  ObjectRecord* r = main.InsertRectangle(0, 0, 2001, 1001, 1);
  r = main.RotateObject(r, 0, 0, 0);
  EXPECT_EQ(std::vector<int32_t>(&Int(r, 1), &Int(r, 5)), (std::vector<int32_t>{0, 0, 2001, 1001}));
  // By 90 degrees (x, y) goes to (-y, x), so the corners (0, 0) and (2001, 1001) become (0, 0) and
  // (-1001, 2001), stored in sorted order. With odd sizes the centre falls on a half, and a turn
  // that went through a rounded centre would shift the outline by one.
  r = main.RotateObject(r, 0, 0, 90);
  ASSERT_EQ(RecordType(r), ObjectType::Rectangle);
  EXPECT_EQ(std::vector<int32_t>(&Int(r, 1), &Int(r, 5)),
            (std::vector<int32_t>{-1001, 0, 0, 2001}));
  main.Clear();
  r = main.RotateObject(main.InsertRectangle(0, 0, 2000, 1000, 1), 0, 0, 30);
  ASSERT_EQ(RecordType(r), ObjectType::Box);
  EXPECT_EQ(RecordLength(r), 6u);
  int32_t corners[8];
  BoxToCorners(corners, Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4), Int(r, 5));
  int32_t x = 2000, y = 1000;
  SymbolDescription::RotatePoint(x, y, 0, 0, 30);
  EXPECT_NEAR(corners[6], x, 1);  // the corner (xmax, ymax), within the rounding of the centre
  EXPECT_NEAR(corners[7], y, 1);
  // Box angles are stored in thousandths of a degree. A sum beyond half a turn is brought back by
  // one full turn: 170 + 20 = 190 becomes -170, and -600 becomes -240. Exactly 180 stays as it is,
  // and 30.0004 is rounded to 30000.
  struct Case {
    int32_t angle;
    double by;
    int32_t expected;
  } cases[] = {{170000, 20, -170000},
               {0, -600, -240000},
               {-170000, -20, 170000},
               {90000, 90, 180000},
               {0, 30.0004, 30000}};
  for (const Case& c : cases) {
    main.Clear();
    ObjectRecord* box = main.InsertBox(0, 0, 100, 50, c.angle / 1000.0, 1);
    EXPECT_EQ(Int(main.RotateObject(box, 0, 0, c.by), kBoxAngle), c.expected)
        << c.angle << " " << c.by;
  }
}

// A mirror reverses the angle, and since a box looks the same after half a turn, the result is
// moved by 180 degrees into the range above -90 up to 90: 170 becomes -170 and then 10, and 90
// becomes -90 and then 90 again. Two negative factors make half a turn, not a mirror, so 30 stays
// 30.
TEST_F(Transform, MirroredBoxesTurnTheOtherWay) {
  struct Case {
    int32_t angle;
    double sx, sy;
    int32_t expected;
  } cases[] = {{30000, -1, 1, -30000}, {-90000, -1, 1, 90000}, {90000, 1, -1, 90000},
               {170000, -1, 1, 10000}, {30000, -1, -1, 30000}, {30000, 2, 2, 30000}};
  for (const Case& c : cases) {
    main.Clear();
    ObjectRecord* box = main.InsertBox(100, 0, 100, 50, c.angle / 1000.0, 1);
    box = main.ScaleObject(box, 0, 0, c.sx, c.sy);
    EXPECT_EQ(Int(box, kBoxAngle), c.expected) << c.angle << " " << c.sx << " " << c.sy;
    EXPECT_EQ(Int(box, kBoxCx), 100 * c.sx);
    // The centre takes the sign of the factor but the length does not: a size stays positive under
    // a mirror.
    EXPECT_EQ(Int(box, kBoxLength), 100 * std::fabs(c.sx));
  }
}

// A rectangle keeps its corners in order under a mirror: the words hold
// xmin, ymin, xmax, ymax.
TEST_F(Transform, MirroredRectanglesKeepTheirCornersInOrder) {
  // The factors take x = 100 and 300 to -100 and -300, and y = 200 and 500 to -400 and -1000, so
  // minimum and maximum change places on both axes.
  ObjectRecord* r = main.ScaleObject(main.InsertRectangle(100, 200, 300, 500, 1), 0, 0, -1, -2);
  EXPECT_EQ(std::vector<int32_t>(&Int(r, 1), &Int(r, 5)),
            (std::vector<int32_t>{-300, -1000, -100, -400}));
}

TEST_F(Transform, NonUniformScalesTurnRoundShapesIntoPolygons) {
  // An ellipse has no record type of its own, so the circle is replaced by a polygon with the
  // number of points from the settings. Words 1 to 4 of a polygon hold its bounding box, here 2 *
  // 1000 and 3 * 1000 on either side of the centre.
  ObjectRecord* c = main.ScaleObject(main.InsertCircle(0, 0, 1000, 1), 0, 0, 2, 3);
  ASSERT_EQ(RecordType(c), ObjectType::Polygon);
  EXPECT_EQ(PolygonPointCount(c), DbSettings().circleNumSegments);
  EXPECT_EQ(std::vector<int32_t>(&Int(c, 1), &Int(c, 5)),
            (std::vector<int32_t>{-2000, -3000, 2000, 3000}));
  main.Clear();
  // Factors of equal size and opposite sign count as uniform: the circle stays a circle, its
  // centre goes from (10, 10) to (-20, 20) and its radius is doubled without a sign.
  c = main.ScaleObject(main.InsertCircle(10, 10, 1000, 1), 0, 0, -2, 2);
  ASSERT_EQ(RecordType(c), ObjectType::Circle);
  EXPECT_EQ(std::vector<int32_t>(&Int(c, 1), &Int(c, 4)), (std::vector<int32_t>{-20, 20, 2000}));

  struct Case {
    std::function<ObjectRecord*(SymbolDescription&)> make;
    // The type expected after a uniform scale, which is also the type that make inserts.
    ObjectType uniform;
  } cases[] = {
      {[](auto& s) { return s.InsertBox(0, 0, 1000, 500, 30, 1); }, ObjectType::Box},
      {[](auto& s) { return s.InsertRing(0, 0, 1000, 100, 1); }, ObjectType::Ring},
      {[](auto& s) { return s.InsertArcWire(0, 0, 1000, 0, 0, 1000, 100, 1); },
       ObjectType::ArcWire},
      {[](auto& s) { return s.InsertRectangle(0, 0, 1000, 500, 1); }, ObjectType::Rectangle},
  };
  for (const Case& k : cases) {
    main.Clear();
    // A rectangle's sides lie along the axes, so unequal factors still give a rectangle. A box at
    // 30 degrees would be skewed, and rings and arcs would become elliptic, so these turn into
    // polygons.
    ObjectRecord* r = main.ScaleObject(k.make(main), 0, 0, 1, 2);
    EXPECT_EQ(RecordType(r),
              k.uniform == ObjectType::Rectangle ? ObjectType::Rectangle : ObjectType::Polygon);
    main.Clear();
    // The record is made afresh, because the first scale may already have turned it into a
    // polygon.
    EXPECT_EQ(RecordType(main.ScaleObject(k.make(main), 0, 0, 2, -2)), k.uniform);
  }
}

// Without the boolean engine's outliner a wide wire keeps its kind; with one,
// it becomes the outliner's polygon, scaled.
TEST_F(Transform, WideWiresUseTheInstalledOutliner) {
  const int32_t path[] = {0, 0, 1000, 0};
  ObjectRecord* w = main.ScaleObject(main.InsertWire(path, 2, 100, 1, 1), 0, 0, 1, 3);
  EXPECT_EQ(RecordType(w), ObjectType::Wire);
  // A wire has one width for all directions, so it takes the mean of the two factors: 100 * (1 +
  // 3) / 2 = 200. The end style sits in the same word and must survive the change of width.
  EXPECT_EQ(WidthOf(w[kWireWidth]), 200);
  EXPECT_EQ(WireEndStyle(w[kWireWidth]), 1);
  SetWireOutliner([](const ObjectRecord* wire, std::vector<int32_t>& p) {
    p = {0, -50, 1000, -50, 1000, 50, 0, 50};
    return true;
  });
  main.Clear();
  w = main.ScaleObject(main.InsertWire(path, 2, 100, 1, 1), 0, 0, 1, 3);
  // The outliner is a setting of the whole program, so it is taken out before the first ASSERT: a
  // failing ASSERT leaves the test at once and would pass the outliner on to later tests.
  SetWireOutliner(nullptr);
  ASSERT_EQ(RecordType(w), ObjectType::Polygon);
  EXPECT_EQ(std::vector<int32_t>(&Int(w, 1), &Int(w, 5)),
            (std::vector<int32_t>{0, -150, 1000, 150}));
}

TEST_F(Transform, MirroredArcWiresSwapTheirEnds) {
  // The six words hold one end, the centre and the other end. The mirror takes (1000, 0) to
  // (-1000, 0) and leaves (0, 1000) alone; with the ends exchanged the arc again runs
  // counterclockwise from its first end to its last, where otherwise it would describe the other
  // three quarters of the circle.
  ObjectRecord* a = main.InsertArcWire(0, 0, 1000, 0, 0, 1000, MakeArcWidthWord(100, 2, true), 1);
  a = main.ScaleObject(a, 0, 0, -1, 1);
  EXPECT_EQ(std::vector<int32_t>(&Int(a, 1), &Int(a, 7)),
            (std::vector<int32_t>{0, 1000, 0, 0, -1000, 0}));
  EXPECT_EQ(a[kArcWidth], MakeArcWidthWord(100, 2, true));
  a = main.ScaleObject(a, 0, 0, -2, -2);  // half a turn: no swap
  EXPECT_EQ(std::vector<int32_t>(&Int(a, 1), &Int(a, 7)),
            (std::vector<int32_t>{0, -2000, 0, 0, 2000, 0}));
  EXPECT_EQ(WidthOf(a[kArcWidth]), 200);
}

TEST_F(Transform, ArraysTurnedOffQuarterTurnsIgnoreNonUniformScales) {
  // An array stores one magnification and one rotation for its elements, which cannot express the
  // skew that unequal factors give at 45 degrees, so the whole record is expected back unchanged.
  ObjectRecord* a = main.InsertArray(5, 0, 0, 4000, 0, 0, 3000, 2, 1, 1, 45);
  const std::vector<uint32_t> before(a, a + kArrayWords);
  a = main.ScaleObject(a, 0, 0, 2, 1);
  EXPECT_EQ(std::vector<uint32_t>(a, a + kArrayWords), before);
  // Only the rotation is rewritten, to a quarter turn. Now the scale is accepted and stretches the
  // spacing, 4000 * 2 = 8000, while the magnification stays 1, so the elements keep their size.
  WriteDouble(a, kArrayRotation, 90);
  a = main.ScaleObject(a, 0, 0, 2, 1);
  EXPECT_EQ(Int(a, kArrayColumnEndX), 8000);
  EXPECT_EQ(ReadDouble(a, kArrayMagnification), 1);
}

// The flattened geometry of references and arrays (mirrored, magnified,
// turned) follows every motion: each placed corner lands where the motion
// takes it, within the rounding of stored points.
TEST_F(Transform, PlacementsFollowEveryMotion) {
  for (const Motion& motion : Motions()) {
    main.Clear();
    main.InsertReference(5, TransformMatrix{0, 2, 2, 0, 100, 200});  // turned and mirrored
    main.InsertArray(5, 1000, 0, 11000, 0, 1000, 6000, 2, 3, -1.5, 30);
    main.InsertArray(5, -5000, 0, -5000, 4000, -9000, 0, 2, 2, 1, 90);
    // The expected points are taken before the motion and compared by index afterwards, which
    // relies on the walk visiting the placements in the same order both times. The reference and
    // the arrays of six and four elements give 11 placements of two rectangles, three points each:
    // 66 points.
    std::vector<Point> expected = Flat();
    for (Point& p : expected) p = motion.map(p);
    SelectAll();
    motion.apply(main);
    const std::vector<Point> got = Flat();
    ASSERT_EQ(got.size(), expected.size()) << motion.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, expected[i].x, 3) << motion.name << " point " << i;
      EXPECT_NEAR(got[i].y, expected[i].y, 3) << motion.name << " point " << i;
    }
  }
}

// Shapes follow too: every outline point of boxes, polygons and wires.
TEST_F(Transform, ShapeOutlinesFollowEveryMotion) {
  const int32_t poly[] = {0, 0, 3000, 0, 1000, 2000};
  // Handles just the three kinds this test inserts; a record that is neither a box nor a polygon
  // is read as a wire. The pointer q starts at the local array c, which only boxes fill, while
  // polygons and wires are read straight from their records.
  auto outline = [&] {
    std::vector<Point> p;
    for (const ObjectRecord* r : main.Objects()) {
      int32_t c[8];
      const int32_t* q = c;
      int n = 4;
      if (RecordType(r) == ObjectType::Box) {
        BoxToCorners(c, Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4), Int(r, 5));
      } else if (RecordType(r) == ObjectType::Polygon) {
        q = PolygonPoints(r), n = PolygonPointCount(r);
      } else {
        q = WirePoints(r), n = WirePointCount(r);
      }
      for (int i = 0; i < n; ++i) p.push_back({1.0 * q[2 * i], 1.0 * q[2 * i + 1]});
    }
    return p;
  };
  for (const Motion& motion : Motions()) {
    main.Clear();
    main.InsertBox(500, 500, 2000, 600, 20, 1);
    main.InsertPolygon(poly, 3, 1);
    main.InsertWire(poly, 3, 100, 0, 2);
    std::vector<Point> expected = outline();
    SelectAll();
    motion.apply(main);
    std::vector<Point> got = outline();
    ASSERT_EQ(got.size(), expected.size()) << motion.name;
    // A box's corners come in another order after a mirror: compare as sets.
    for (Point& e : expected) {
      e = motion.map(e);
      const bool found = std::any_of(got.begin(), got.end(), [&](Point g) {
        return std::fabs(g.x - e.x) <= 2 && std::fabs(g.y - e.y) <= 2;
      });
      EXPECT_TRUE(found) << motion.name << " misses " << e.x << "," << e.y;
    }
  }
}

// Owners take their members along: a text its glyphs and matrix, a group
// its members (a rectangle member becomes a box inside the group).
TEST_F(Transform, OwnersCarryTheirMembers) {
  const int32_t glyph[] = {0, 0, 100, 0, 100, 100};
  // The group's 4 covers the rectangle, the text and the text's two glyph polygons, which must
  // follow it directly in the buffer. The insert calls make free records, so the member bit is set
  // by hand on each one.
  main.InsertGroup(0, 0, 4, 2);
  main.InsertRectangle(0, 0, 1000, 500, 1)[0] |= kMemberBit;
  main.InsertText(0, 0, 2, "T", 100, test::kFont, 1)[0] |= kMemberBit;
  main.InsertPolygon(glyph, 3, 1)[0] |= kMemberBit;
  main.InsertPolygon(glyph, 3, 1)[0] |= kMemberBit;
  main.InsertRectangle(7, 7, 8, 8, 2);  // not a member
  SelectAll();
  ASSERT_EQ(main.SelectedCount(), 2);
  // Both turns below fall into this one step, so a single Undo has to take back the conversion to
  // boxes as well as the quarter turn.
  main.UndoList().BeginStep();
  const std::vector<uint32_t> before = Snapshot(main);
  main.RotateSelection(0, 0, 90, false);
  const ObjectRecord* r = main.FirstObject();
  EXPECT_EQ(RecordType(r = SymbolDescription::NextObject(r)), ObjectType::Rectangle);
  EXPECT_TRUE(IsMember(r));
  EXPECT_EQ(std::vector<int32_t>(&Int(r, 1), &Int(r, 5)), (std::vector<int32_t>{-500, 0, 0, 1000}));
  r = SymbolDescription::NextObject(r);
  EXPECT_EQ(ReadMatrix(r, kTextMatrix), (TransformMatrix{0, 1, -1, 0, 0, 0}));
  r = SymbolDescription::NextObject(r);
  EXPECT_EQ(std::vector<int32_t>(PolygonPoints(r), PolygonPoints(r) + 6),
            (std::vector<int32_t>{0, 0, 0, 100, -100, 100}));
  // Two steps forward, past the second glyph, to the free rectangle, whose corners (7, 7) and (8,
  // 8) go to (-7, 7) and (-8, 8).
  r = SymbolDescription::NextObject(SymbolDescription::NextObject(r));
  EXPECT_EQ(std::vector<int32_t>(&Int(r, 1), &Int(r, 5)), (std::vector<int32_t>{-8, 7, -7, 8}));
  // At 45 degrees the member rectangle grows into a box inside the group,
  // and the records behind it follow.
  main.RotateSelection(0, 0, 45, false);
  std::vector<ObjectType> kinds;
  std::vector<bool> members;
  for (const ObjectRecord* m : main.Objects()) {
    kinds.push_back(RecordType(m));
    members.push_back(IsMember(m));
  }
  // Each converted rectangle grows from five words to six, which shifts the records after it. The
  // order of types shows that nothing was overwritten, and the list below that the new box inside
  // the group kept its member bit.
  EXPECT_EQ(kinds,
            (std::vector<ObjectType>{ObjectType::Group, ObjectType::Box, ObjectType::Text,
                                     ObjectType::Polygon, ObjectType::Polygon, ObjectType::Box}));
  EXPECT_EQ(members, (std::vector<bool>{false, true, true, true, true, false}));
  main.UndoList().Undo();
  EXPECT_EQ(Snapshot(main), before);
}

// The one-pass scale and turn of a text's members leaves the words of the
// member-by-member ScaleMembers and RotateObject: whole and half centres,
// shrinking, growing and mirroring factors, quarter and other turns, points
// clamped at the edge of the coordinate range; a member that is not a polygon
// and a recorded undo take the member-by-member way themselves.
TEST_F(Transform, ScaleAndTurnMembersLeavesTheWordsOfTheStepByStepEdits) {
  struct Case {
    double cx, cy, factor, angle;
  } cases[] = {
      {47518009, 48498462, 0.001, 90},   {-3, 7, 0.00001, 270},  {0.5, -0.5, 0.001, 180},
      {999999000, -999999000, 1, -90},   {12, 34, 0.001, 0},     {-500, 250, 2, 450},
      {100, 100, -1, 30},                {1e9, 1e9, 0.001, 90},  {-7.25, 3, 1000, 180},
  };
  // A fixed seed gives the same points on each run. Every 17th value is set to the largest
  // coordinate, so clamping occurs at both x and y positions; the 120 values make three polygons
  // of 20 points.
  std::mt19937 random(59);
  std::uniform_int_distribution<int32_t> coordinate(-kMaxCoordinate, kMaxCoordinate);
  std::vector<int32_t> points;
  for (int k = 0; k < 120; ++k) points.push_back(k % 17 == 0 ? kMaxCoordinate : coordinate(random));
  auto build = [&](SymbolDescription& s, bool withRectangle) {
    s.InsertText(0, 0, 4, "ab", 1000, test::kFont, 1);
    for (int m = 0; m < 3; ++m) s.InsertPolygon(points.data() + 40 * m, 20, 1)[0] |= kMemberBit;
    if (withRectangle) s.InsertRectangle(1, 2, 3, 4, 1)[0] |= kMemberBit;
    s.InsertPolygon(points.data(), 4, 2);  // not a member
  };
  for (const bool withRectangle : {false, true})
    for (const bool recording : {false, true})
      for (const Case& c : cases) {
        Layout one, other;
        SymbolDescription& a = *one.MainSymbol();
        SymbolDescription& b = *other.MainSymbol();
        a.UndoList().SetRecording(recording), b.UndoList().SetRecording(recording);
        build(a, withRectangle), build(b, withRectangle);
        const int32_t count = withRectangle ? 4 : 3;
        // The one call must match a scale followed by a turn, in that order. Each step rounds the
        // points it stores, so the shortcut has to reproduce both roundings and not just one at
        // the end. The comparison of whole buffers also covers the owning text and the free
        // polygon behind the members.
        a.ScaleAndTurnMembers(a.FirstObject(), count, c.cx, c.cy, c.factor, c.angle);
        if (c.factor != 1) b.ScaleMembers(b.FirstObject(), count, c.cx, c.cy, c.factor, c.factor);
        if (c.angle != 0) b.RotateObject(b.FirstObject(), c.cx, c.cy, c.angle);
        EXPECT_EQ(Snapshot(a), Snapshot(b)) << c.cx << "," << c.cy << " x" << c.factor << " by " << c.angle
                                            << (withRectangle ? " with a rectangle" : "")
                                            << (recording ? " recording" : "");
        EXPECT_EQ(a.UndoList().Top(), b.UndoList().Top());
      }
}

// Every selection-wide transform is undone exactly, conversions included.
TEST_F(Transform, UndoRestoresEveryTransform) {
  const int32_t path[] = {0, 0, 1000, 0, 1000, 1000};
  for (const Motion& motion : Motions()) {
    main.Clear();
    main.UndoList().SetRecording(true);
    main.InsertRectangle(0, 0, 1000, 500, 1);
    main.InsertCircle(0, 0, 1000, 1);
    main.InsertArcWire(0, 0, 1000, 0, 0, 1000, 100, 1);
    main.InsertWire(path, 3, 100, 0, 1);
    main.InsertReferenceAt(5, 0, 0);
    main.InsertArray(5, 0, 0, 4000, 0, 0, 3000, 2, 1, -1, 30);
    main.InsertMeasurement(0, 0, 5, 5);
    main.InsertNode(3, 3, 45, 1);
    SelectAll();
    // Two steps are recorded: the motion, then a non-uniform scale of copies. The second Undo is
    // only right if the first has removed the copies and put the records back at their old places.
    main.UndoList().BeginStep();
    const std::vector<uint32_t> before = Snapshot(main);
    motion.apply(main);
    main.UndoList().BeginStep();
    main.ScaleSelection(0, 0, 1, 2, true);  // non-uniform, leaving the originals
    main.UndoList().Undo();
    main.UndoList().Undo();
    EXPECT_EQ(Snapshot(main), before) << motion.name;
  }
}

TEST_F(Transform, LeaveOriginalTransformsCopies) {
  main.InsertRectangle(0, 0, 100, 100, 1);
  SelectAll();
  main.MoveSelection(1000, 0, true);
  ASSERT_EQ(main.ObjectCount(), 2);
  // RecordAt takes an offset in words, not an index: the first rectangle fills words 0 to 4, so
  // its copy starts at 5. The selection moves to the copy, so a following edit acts on the copy
  // and not on the original.
  EXPECT_FALSE(IsSelected(main.RecordAt(0)));
  EXPECT_EQ(Int(main.RecordAt(0), 1), 0);
  EXPECT_TRUE(IsSelected(main.RecordAt(5)));
  EXPECT_EQ(Int(main.RecordAt(5), 1), 1000);
  EXPECT_EQ(main.SelectionBox(), (BoundingBox{1000, 0, 1100, 100}));
}

TEST_F(Transform, LayerChangesShapesAndTextsOnly) {
  const int32_t glyph[] = {0, 0, 100, 0, 100, 100};
  main.InsertRectangle(0, 0, 1, 1, 1);
  main.InsertText(0, 0, 1, "T", 100, test::kFont, 1);
  main.InsertPolygon(glyph, 3, 1)[0] |= kMemberBit;
  main.InsertReferenceAt(5, 0, 0);
  main.InsertGroup(0, 0, 1, 1);
  main.InsertCircle(0, 0, 5, 1)[0] |= kMemberBit;
  main.InsertNode(0, 0, 0, 1);
  SelectAll();
  main.SetSelectionLayer(7, false);
  std::vector<int> layers;
  for (const ObjectRecord* r : main.Objects()) layers.push_back(RecordLayer(r));
  // The text and the group pass the new layer to their members, while the reference and the group
  // itself stay at 0 and the node keeps its layer 1.
  EXPECT_EQ(layers, (std::vector<int>{7, 7, 7, 0, 0, 7, 1}));
}

TEST_F(Transform, DuplicateAsGrid) {
  main.InsertRectangle(0, 0, 100, 100, 1);
  SelectAll();
  // Three rows with a row step of 0 would lie on top of each other, so no copies are made.
  main.DuplicateArray(3, 1, 0, 500, false);
  EXPECT_EQ(main.ObjectCount(), 1);
  main.DuplicateArray(1, 3, 0, 1000, false);
  ASSERT_EQ(main.ObjectCount(), 3);
  std::vector<int32_t> xs;
  for (const ObjectRecord* r : main.Objects()) xs.push_back(Int(r, 1));
  EXPECT_EQ(xs, (std::vector<int32_t>{0, 1000, 2000}));
  // Only the last copy is left selected, at word offset 10 after two rectangles of five words, and
  // so it is the start of the next grid.
  EXPECT_EQ(main.SelectedCount(), 1);
  EXPECT_TRUE(IsSelected(main.RecordAt(10)));
  // Two rows of two from the last copy: a 2 x 2 grid starting at x = 2000.
  main.DuplicateArray(2, 2, -300, 400, true);  // one rectangle: not an array
  // The selected rectangle is itself one element of the 2 x 2 grid, so three records are added to
  // the three present. Though the last argument asks for an array, plain shapes are copied one by
  // one.
  ASSERT_EQ(main.ObjectCount(), 6);
  std::vector<std::pair<int32_t, int32_t>> corners;
  for (const ObjectRecord* r : main.Objects()) corners.push_back({Int(r, 1), Int(r, 2)});
  EXPECT_EQ(
      std::vector(corners.begin() + 2, corners.end()),
      (std::vector<std::pair<int32_t, int32_t>>{{2000, 0}, {2400, 0}, {2000, -300}, {2400, -300}}));
}

// One reference becomes an array whose elements lie where the grid of
// copies would put them, mirrored references included: the magnification
// carries the mirror, so the elements never vanish.
TEST_F(Transform, DuplicateAsArrayKeepsThePlacement) {
  struct Case {
    const char* name;
    TransformMatrix m;
    int32_t rows, columns, rowStep, columnStep;
  } cases[] = {
      {"scaled by 2", {2, 0, 0, 2, 100, 0}, 1, 4, 0, -500},
      {"mirrored in y", {1, 0, 0, -1, 0, 0}, 2, 3, 4000, 5000},
      {"mirrored in x", {-1, 0, 0, 1, 0, 0}, 2, 2, -3000, 4000},
      {"turned and mirrored", {0, 1, 1, 0, 50, 50}, 3, 1, 3000, 0},
      {"turned, negative steps", {0, 1, -1, 0, 0, 0}, 2, 4, -3000, -4000},
  };
  for (const Case& c : cases) {
    main.Clear();
    main.InsertReference(5, c.m);
    SelectAll();
    // The outline of the single reference, taken before it is replaced. The array may start at
    // another corner when a step is negative, so the points are searched for among all elements,
    // not expected in the first.
    const std::vector<Point> reference = Flat();
    main.DuplicateArray(c.rows, c.columns, c.rowStep, c.columnStep, true);
    ASSERT_EQ(main.ObjectCount(), 1) << c.name;
    const ObjectRecord* a = main.FirstObject();
    ASSERT_EQ(RecordType(a), ObjectType::Array) << c.name;
    EXPECT_TRUE(IsSelected(a));
    EXPECT_NE(ReadDouble(a, kArrayMagnification), 0) << c.name;
    // The placed reference is the array's element at its own place.
    const std::vector<Point> placed = Flat();
    ASSERT_EQ(placed.size(), reference.size() * c.rows * c.columns) << c.name;
    for (const Point& p : reference) {
      const bool found = std::any_of(placed.begin(), placed.end(), [&](Point q) {
        return std::fabs(q.x - p.x) <= 1 && std::fabs(q.y - p.y) <= 1;
      });
      EXPECT_TRUE(found) << c.name << " misses " << p.x << "," << p.y;
    }
  }
  // Scale 2, a step of -500 over 4 columns: the origin moves 1500 to the left
  // and the step is 500 in the reference's frame (1000 with the scale).
  main.Clear();
  main.InsertReference(5, TransformMatrix{2, 0, 0, 2, 100, 0});
  SelectAll();
  main.DuplicateArray(1, 4, 0, -500, true);
  const ObjectRecord* a = main.FirstObject();
  EXPECT_EQ(Int(a, kArrayOriginX), -1400);
  // The column end lies one step beyond the last element, four steps from the origin and not
  // three: -1400 + 2000 = 600. The last element sits at -1400 + 3 * 500 = 100, where the reference
  // was.
  EXPECT_EQ(Int(a, kArrayColumnEndX), -1400 + 4 * 500);
  EXPECT_EQ(ReadDouble(a, kArrayMagnification), 2);
}

TEST_F(Transform, DuplicateRadial) {
  main.InsertRectangle(900, -100, 1100, 100, 1);
  SelectAll();
  // The count of 4 includes the original. An angle of 0 spreads the copies over the full circle,
  // here 360 / 4 = 90 degrees apart, and at quarter turns the rectangles stay rectangles.
  main.DuplicateRadial(0, 0, 4, 0, true, true);
  ASSERT_EQ(main.ObjectCount(), 4);
  std::vector<std::pair<int32_t, int32_t>> centres;
  for (const ObjectRecord* r : main.Objects()) {
    BoundingBox b;
    main.ObjectBounds(r, b);
    centres.push_back({(b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2});
  }
  EXPECT_EQ(centres, (std::vector<std::pair<int32_t, int32_t>>{
                         {1000, 0}, {0, 1000}, {-1000, 0}, {0, -1000}}));
  main.Clear();
  main.InsertRectangle(900, -100, 1100, 100, 1);
  SelectAll();
  main.DuplicateRadial(0, 0, 3, 0, true, true);  // turned by 120 degrees: boxes
  ASSERT_EQ(main.ObjectCount(), 3);
  EXPECT_EQ(RecordType(main.RecordAt(5)), ObjectType::Box);
  // The original remains a rectangle of five words, so the first box is at 5 and the second, six
  // words later, at 11. The second is turned by 240 degrees, stored as -120.
  EXPECT_EQ(Int(main.RecordAt(5), kBoxAngle), 120000);
  EXPECT_EQ(Int(main.RecordAt(11), kBoxAngle), -120000);
  main.Clear();
  main.InsertRectangle(900, -100, 1100, 100, 1);
  SelectAll();
  // An angle other than 0 is the step from one copy to the next, so the third lies at 180 degrees.
  // Without turning, only the centre moves, from (1000, 0) to (-1000, 0), and the sides keep their
  // directions.
  main.DuplicateRadial(0, 0, 3, 90, false, false);
  ASSERT_EQ(main.ObjectCount(), 3);
  EXPECT_EQ(RecordType(main.RecordAt(10)), ObjectType::Rectangle);  // moved, not turned
  EXPECT_EQ(std::vector<int32_t>(&Int(main.RecordAt(10), 1), &Int(main.RecordAt(10), 5)),
            (std::vector<int32_t>{-1100, -100, -900, 100}));
  // A count of 1 is the original alone, so nothing is added.
  main.DuplicateRadial(0, 0, 1, 90, false, false);
  EXPECT_EQ(main.ObjectCount(), 3);
}

TEST_F(Transform, ShiftAndCenterAtOrigin) {
  SymbolDescription* cell = layout.FindSymbolByNumber(5);
  const std::vector<uint32_t> cellBefore = Snapshot(*cell);
  cell->CenterAtOrigin();
  EXPECT_EQ(Snapshot(*cell), cellBefore);
  main.InsertRectangle(1000, 1000, 3001, 2000, 1);
  main.InsertRectangle(0, 0, 10, 10, 1);
  main.CenterAtOrigin();  // nothing selected: the centre of everything
  // The two rectangles together span x from 0 to 3001. Half of that is 1500.5, and the shift is
  // the whole number 1500, so coordinates stay integers.
  EXPECT_EQ(Int(main.FirstObject(), 1), 1000 - 1500);
  main.SelectObject(main.FirstObject());
  main.UpdateSelection();
  main.CenterAtOrigin();
  // With a selection, its own box is centred: x from -500 to 1501 has its middle at 500.5, shifted
  // by 500, which leaves the odd unit on the right at 1001.
  EXPECT_EQ(main.SelectionBox(), (BoundingBox{-1000, -500, 1001, 500}));
}

}  // namespace
}  // namespace lom

namespace lom {
namespace {

// The words of a buffer with the selected bits masked out: undo restores
// records, not the selection.
std::vector<uint32_t> Unselected(const SymbolDescription& s) {
  // Works on a copy of the words and steps from record to record by the length in each first word.
  // Only first words carry the selected bit; clearing it in other words would damage coordinates.
  // A length of 0 ends the loop, which could not advance from there.
  std::vector<uint32_t> words = test::Snapshot(s);
  for (uint32_t at = 0; at < words.size() && (words[at] & kLengthMask) != 0;
       at += words[at] & kLengthMask)
    words[at] &= ~kSelectedBit;
  return words;
}

class RandomTransforms : public Transform {
 protected:
  // The seed is fixed, so the run and step named in a failure come up again when the test is
  // repeated.
  std::mt19937 rng{20260101};
  // Gives -10000 to 10000, both ends included. The cast comes before the subtraction because the
  // generator returns unsigned numbers, which would wrap below zero.
  int32_t Coord() { return static_cast<int32_t>(rng() % 20001) - 10000; }

  void InsertRandom() {
    const int32_t x = Coord(), y = Coord();
    const int32_t poly[] = {x, y, x + 900, y, x + 300, y + 700};
    const uint8_t layer = static_cast<uint8_t>(1 + rng() % 2);
    switch (rng() % 12) {
      case 0:
        main.InsertRectangle(x, y, Coord(), Coord(), layer);
        break;
      case 1:
        main.InsertBox(x, y, 800, 300, rng() % 360000 / 1000.0, layer);
        break;
      case 2:
        main.InsertPolygon(poly, 3, layer);
        break;
      case 3:
        // The widths are 0, 100 and 200, so wires without a width are covered too.
        main.InsertWire(poly, 3, static_cast<int32_t>(rng() % 3) * 100, 0, layer);
        break;
      case 4:
        main.InsertCircle(x, y, 500, layer);
        break;
      case 5:
        main.InsertRing(x, y, 500, 100, layer);
        break;
      case 6:
        main.InsertArcWire(x, y, x + 500, y, x, y + 700, 50, layer);
        break;
      case 7:
        main.InsertText(x, y, 2, "ab", 100, test::kFont, layer);
        main.InsertPolygon(poly, 3, layer)[0] |= kMemberBit;
        main.InsertRectangle(x, y, x + 50, y + 80, layer)[0] |= kMemberBit;
        break;
      case 8:
        // The nested case: the group's four member records are a rectangle, a text and the text's
        // own two members, a circle and a rectangle. They must be inserted in this order, directly
        // behind their owners.
        main.InsertGroup(x, y, 4, 2);
        main.InsertRectangle(x, y, x + 100, y + 100, layer)[0] |= kMemberBit;
        main.InsertText(x, y, 2, "c", 100, test::kFont, layer)[0] |= kMemberBit;
        main.InsertCircle(x, y, 40, layer)[0] |= kMemberBit;
        main.InsertRectangle(x, y, x + 10, y + 10, layer)[0] |= kMemberBit;
        break;
      case 9:
        // The matrix has determinant 0 * 0 - (-1) * (-1) = -1, so this reference is mirrored as
        // well as turned; the array in the next case is mirrored through its magnification of -1.
        main.InsertReference(5, TransformMatrix{0, -1, -1, 0, 1.0 * x, 1.0 * y});
        break;
      case 10:
        main.InsertArray(5, x, y, x + 8000, y, x, y + 6000, 2, 2, -1, 90);
        break;
      default:
        main.InsertMeasurement(x, y, Coord(), Coord());
    }
  }

  // Picks about two owners or free records out of three. The choice can come out empty, so the
  // edits also have to cope with no selection.
  void SelectSome() {
    main.DeselectAll();
    for (ObjectRecord* r : main.Objects())
      if (!IsMember(r) && rng() % 3 != 0) main.SelectObject(r);
    main.UpdateSelection();
  }

  void EditStep() {
    // One time in four the edit leaves the originals and changes copies. The grid, radial, shift
    // and centre edits do not use this value.
    const bool keep = rng() % 4 == 0;
    switch (rng() % 9) {
      case 0:
        main.MoveSelection(Coord(), Coord(), keep);
        break;
      case 1:
        // Multiples of 45 degrees from -180 to 135, so about half the turns keep rectangles and
        // the others convert them to boxes.
        main.RotateSelection(Coord(), Coord(), (rng() % 8) * 45.0 - 180, keep);
        break;
      case 2:
        main.ScaleSelection(Coord(), Coord(), -1, 1, keep);
        break;
      case 3:
        // The second factor is 2 or 0.5. With 2 the kinds are kept; with 0.5 the scale is
        // non-uniform and round shapes become polygons, so records change length in the middle of
        // the buffer.
        main.ScaleSelection(Coord(), Coord(), 2, rng() % 2 ? 2 : 0.5, keep);
        break;
      case 4:
        main.SetSelectionLayer(static_cast<int>(rng() % 3), keep);
        break;
      case 5:
        main.DuplicateArray(1 + rng() % 2, 1 + rng() % 3, 3000, -2000, rng() % 2);
        break;
      case 6:
        main.DuplicateRadial(0, 0, 3, 120, rng() % 2, false);
        break;
      case 7:
        main.ShiftAllObjects(Coord(), Coord());
        break;
      default:
        main.CenterAtOrigin();
        break;
    }
  }
};

// Random selections of every kind take random transforms, several steps in a
// row; the buffer stays sound after each, and undoing every step gives back
// the first buffer word for word.
TEST_F(RandomTransforms, UndoGivesBackTheFirstBuffer) {
  for (int run = 0; run < 150; ++run) {
    main.Clear();
    main.UndoList().SetRecording(true);
    const int objects = 3 + static_cast<int>(rng() % 25);
    for (int k = 0; k < objects; ++k) InsertRandom();
    SelectAll();  // brings the stored boxes of the placements up to date
    const std::vector<uint32_t> first = Unselected(main);
    const int steps = 1 + static_cast<int>(rng() % 5);
    for (int step = 0; step < steps; ++step) {
      // One BeginStep for each edit makes the number of Undo calls at the end equal to the number
      // of steps.
      main.UndoList().BeginStep();
      SelectSome();
      EditStep();
      int walked = 0;
      // The loop finds each record through the length of the one before it, so a wrong length
      // makes the count differ from the stored one. The next check makes sure the zero end word
      // still follows the last record.
      for (const ObjectRecord* r : main.Objects()) walked += r != nullptr;
      ASSERT_EQ(walked, main.ObjectCount()) << "run " << run << " step " << step;
      ASSERT_EQ(main.Words()[main.UsedWords()], 0u);
    }
    for (int step = 0; step < steps; ++step) main.UndoList().Undo();
    // The selected bits are masked on both sides: everything was selected when the first copy was
    // taken, and SelectSome has changed the selection since.
    ASSERT_EQ(Unselected(main), first) << "run " << run;
  }
}

}  // namespace
}  // namespace lom
