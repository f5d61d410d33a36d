// Growing, shrinking and rounding the corners of the selected shapes.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "database/geometry.h"
#include "database/settings.h"
#include "test_support.h"

namespace lom::test {
namespace {

using Points = std::vector<int32_t>;

// Each test inserts shapes, selects them, runs one grow, shrink or corner-rounding command, and
// compares the resulting record fields and point lists with coordinates worked out by hand. Select
// builds up the selection, Grow opens an undo step before it calls the database, and PointsOf and
// Box4 read the outcome back as plain integers. Rounded results are judged by distance to the
// original outline, because arc points land on whole coordinates. The rounding tests write to the
// shared settings before they call RoundNodes, and TearDown restores the defaults so that no
// radius or edit mode leaks into the next test.
Points PointsOf(const ObjectRecord* r) {
  const bool wire = RecordType(r) == ObjectType::Wire;
  const int n = wire ? WirePointCount(r) : PolygonPointCount(r);
  const int32_t* p = wire ? WirePoints(r) : PolygonPoints(r);
  // Coordinates lie flat as x, y pairs, so n points are 2 * n integers. The result is a copy and
  // stays valid when the record is later changed. A record that is not a wire is read as a
  // polygon, so callers must pass one of the two.
  return Points(p, p + 2 * n);
}

// Twice the area enclosed, positive counter-clockwise (repeated points allowed).
int64_t TwiceArea(const Points& p) {
  int64_t sum = 0;
  for (size_t i = 0; i < p.size(); i += 2) {
    // The modulo joins the last point back to the first. For the square (0,0), (100,0), (100,100),
    // (0,100) the four terms are 0, 10000, 10000 and 0, giving 20000; run clockwise it gives
    // -20000.
    const size_t j = (i + 2) % p.size();
    sum += int64_t{p[i]} * p[j + 1] - int64_t{p[i + 1]} * p[j];
  }
  return sum;
}

// Words 1 to 4 are the two corners of a rectangle and the bounding box of a polygon, so the same
// read serves both kinds.
Points Box4(const ObjectRecord* r) { return {Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4)}; }

// Distance from a point to the nearest point of the axis-parallel square.
double DistanceToSquare(double x, double y, double lo, double hi) {
  // Each term is zero while the point is within the square's span on that axis. With a square of
  // 0..100, (110,50) gives 10 and (107,107) gives hypot(7,7), about 9.9; a point inside gives 0.
  const double dx = std::max({lo - x, 0.0, x - hi}), dy = std::max({lo - y, 0.0, y - hi});
  return std::hypot(dx, dy);
}

class Outlines : public DatabaseTest {
 protected:
  void SetUp() override { main.UndoList().SetRecording(true); }
  void TearDown() override { DbSettings() = DatabaseSettings{}; }

  // Adds to the current selection without clearing it, so several calls in a row select several
  // shapes.
  ObjectRecord* Select(ObjectRecord* r) {
    main.SelectObject(r);
    main.UpdateSelection();
    return r;
  }
  // The flags are in the opposite order to GrowShrinkSelection, which takes keep before rounded.
  // The result is the number of shapes that were removed.
  int Grow(int32_t d, bool rounded = false, bool keep = false) {
    main.UndoList().BeginStep();
    return main.GrowShrinkSelection(d, keep, rounded);
  }
  ObjectRecord* Square(int32_t lo, int32_t hi) {
    const int32_t p[] = {lo, lo, hi, lo, hi, hi, lo, hi};
    return main.InsertPolygon(p, 4, 1);
  }
};

TEST_F(Outlines, GrowAndShrinkEveryKind) {
  const int32_t wire[] = {0, 0, 1000, 0};
  Select(main.InsertRectangle(100, 0, 0, 60, 1));  // corners stored in any order
  Select(main.InsertBox(0, 0, 100, 40, 30, 1));
  Select(Square(0, 100));
  Select(main.InsertCircle(0, 0, 100, 1));
  Select(main.InsertRing(0, 0, 500, 40, 1));
  Select(main.InsertWire(wire, 2, 100, 1, 1));
  Select(main.InsertArcWire(0, 0, 100, 0, 0, 100, MakeArcWidthWord(30, 2, true), 1));
  EXPECT_EQ(Grow(10), 0);
  std::vector<const ObjectRecord*> r;
  // Records come in insertion order, which is what ties each index below to one of the shapes
  // above.
  for (const ObjectRecord* x : main.Objects()) r.push_back(x);
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(Box4(r[0]), (Points{-10, -10, 110, 70}));
  // Length and width are full extents, so growing by 10 on each side adds 20 to both.
  EXPECT_EQ(Int(r[1], kBoxLength), 120);
  EXPECT_EQ(Int(r[1], kBoxWidth), 60);
  EXPECT_EQ(PointsOf(r[2]), (Points{-10, -10, 110, -10, 110, 110, -10, 110}));
  EXPECT_EQ(Int(r[3], kCircleRadius), 110);
  // The radius of a ring runs to the middle of its band, so growth goes into the width alone: 40 +
  // 2 * 10 = 60. Wires and arc wires widen the same way, and the other values packed in their
  // width words must survive.
  EXPECT_EQ(Int(r[4], kRingWidth), 60);
  EXPECT_EQ(Int(r[4], kRingRadius), 500);
  EXPECT_EQ(r[5][kWireWidth], MakeWireWidthWord(120, 1));
  EXPECT_EQ(r[6][kArcWidth], MakeArcWidthWord(50, 2, true));
  for (const ObjectRecord* x : r) EXPECT_TRUE(IsSelected(x));
  EXPECT_TRUE(Texts().empty());
}

// Shrinking to zero size or below removes a shape instead of turning it
// inside out; the user hears how many went.
TEST_F(Outlines, ShapesShrunkToNothingVanish) {
  // The shape is given as a function because each case builds it in a layout of its own.
  struct Case {
    const char* what;
    std::function<ObjectRecord*(SymbolDescription&)> make;
    int32_t d;
    bool vanishes;
  };
  const int32_t wire[] = {0, 0, 1000, 0};
  const int32_t square[] = {0, 0, 100, 0, 100, 100, 0, 100};
  const int32_t clockwise[] = {0, 0, 0, 100, 100, 100, 100, 0};
  const int32_t triangle[] = {0, 0, 100, 0, 50, 87};  // inner circle radius 28.9
  const int32_t step[] = {0, 0, 1000, 0, 1000, 1000, 510, 1000, 510, 990, 0, 990};  // a 10 step
  // Pairs of cases sit on either side of the limit. The 60 side of the rectangle is 0 at -30 but
  // still 2 at -29. The square at -60 would come out as -20 wide, that is inside out, and is tried
  // in both directions. In the stepped polygon the 10 long edge is far shorter than the shift of
  // 100, yet the shape as a whole must remain.
  const Case cases[] = {
      {"rectangle 100 x 60 by -30", [](auto& s) { return s.InsertRectangle(0, 0, 100, 60, 1); },
       -30, true},
      {"rectangle 100 x 60 by -29", [](auto& s) { return s.InsertRectangle(0, 0, 100, 60, 1); },
       -29, false},
      {"box by -20", [](auto& s) { return s.InsertBox(0, 0, 100, 40, 45, 1); }, -20, true},
      {"circle 100 by -150", [](auto& s) { return s.InsertCircle(0, 0, 100, 1); }, -150, true},
      {"circle 100 by -50", [](auto& s) { return s.InsertCircle(0, 0, 100, 1); }, -50, false},
      {"ring width 40 by -20", [](auto& s) { return s.InsertRing(0, 0, 500, 40, 1); }, -20, true},
      {"wire width 100 by -50", [&](auto& s) { return s.InsertWire(wire, 2, 100, 0, 1); }, -50,
       true},
      {"wire width 100 by -20", [&](auto& s) { return s.InsertWire(wire, 2, 100, 0, 1); }, -20,
       false},
      {"zero-width wire by -1", [&](auto& s) { return s.InsertWire(wire, 2, 0, 0, 1); }, -1, true},
      {"arc wire by -30", [](auto& s) { return s.InsertArcWire(0, 0, 100, 0, 0, 100, 60, 1); }, -30,
       true},
      {"square by -60", [&](auto& s) { return s.InsertPolygon(square, 4, 1); }, -60, true},
      {"square by -50", [&](auto& s) { return s.InsertPolygon(square, 4, 1); }, -50, true},
      {"clockwise square by -60", [&](auto& s) { return s.InsertPolygon(clockwise, 4, 1); }, -60,
       true},
      {"square by -40", [&](auto& s) { return s.InsertPolygon(square, 4, 1); }, -40, false},
      {"triangle by -35", [&](auto& s) { return s.InsertPolygon(triangle, 3, 1); }, -35, true},
      {"triangle by -20", [&](auto& s) { return s.InsertPolygon(triangle, 3, 1); }, -20, false},
      {"polygon with a small step by -100", [&](auto& s) { return s.InsertPolygon(step, 6, 1); },
       -100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingMessages heard;
    ScopedMessages scope(&heard);
    Layout fresh;
    SymbolDescription& s = *fresh.MainSymbol();
    s.UndoList().SetRecording(true);
    s.SelectObject(c.make(s));
    s.InsertRectangle(0, 0, 10, 10, 2);  // not selected: untouched
    s.UpdateSelection();
    // Taken after the selection is made, so the comparison after Undo covers the selection bits as
    // well as the geometry.
    const std::vector<uint32_t> before = Snapshot(s);
    s.UndoList().BeginStep();
    EXPECT_EQ(s.GrowShrinkSelection(c.d, false, false), c.vanishes ? 1 : 0);
    // The unselected rectangle is always one of the objects counted.
    EXPECT_EQ(s.ObjectCount(), c.vanishes ? 1 : 2);
    EXPECT_EQ(heard.Texts(),
              c.vanishes ? std::vector<std::string>{"1 object was shrunk to nothing and removed."}
                         : std::vector<std::string>{});
    s.UndoList().Undo();
    EXPECT_EQ(Snapshot(s), before);
  }
}

TEST_F(Outlines, ShrinkKeepsWhatIsLeftAndCountsTheRest) {
  Select(main.InsertRectangle(0, 0, 100, 60, 1));
  Select(Square(0, 100));
  Select(main.InsertCircle(0, 0, 20, 1));
  // The rectangle's short side becomes 60 - 60 = 0 and the circle's radius 20 - 30 = -10, so both
  // go. The square keeps 100 - 60 = 40 and runs from 30 to 70.
  EXPECT_EQ(Grow(-30), 2);
  ASSERT_EQ(main.ObjectCount(), 1);
  EXPECT_EQ(PointsOf(main.FirstObject()), (Points{30, 30, 70, 30, 70, 70, 30, 70}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"2 objects were shrunk to nothing and removed."}));
  EXPECT_EQ(main.SelectedCount(), 1);
}

TEST_F(Outlines, RoundedRectangleIsAPolygonOfQuarterArcs) {
  Select(main.InsertRectangle(0, 0, 100, 100, 1));
  Grow(10, true);
  const ObjectRecord* r = main.FirstObject();
  ASSERT_EQ(RecordType(r), ObjectType::Polygon);
  // That is 149 words: 144 for the 72 points, and five for the header and the four box words.
  EXPECT_EQ(RecordLength(r), 8u * 16 + 21);
  const Points p = PointsOf(r);
  ASSERT_EQ(p.size(), 2u * 72);
  EXPECT_EQ((Points{p[0], p[1], p[2], p[3]}), (Points{0, -10, 100, -10}));
  EXPECT_EQ(Box4(r), (Points{-10, -10, 110, 110}));
  // Rounding both coordinates to whole numbers can move a point by up to hypot(0.5, 0.5), about
  // 0.71, which the tolerance of 0.75 just covers.
  for (size_t i = 0; i < p.size(); i += 2)
    EXPECT_NEAR(DistanceToSquare(p[i], p[i + 1], 0, 100), 10, 0.75) << "point " << i / 2;
  EXPECT_GT(TwiceArea(p), 0);
}

TEST_F(Outlines, RoundedBoxStartsAtTheLeftEndOfItsTopEdge) {
  Select(main.InsertBox(1000, 2000, 400, 200, 90, 1));  // turned upright: top edge on the left
  Grow(50, true);
  const ObjectRecord* r = main.FirstObject();
  ASSERT_EQ(RecordType(r), ObjectType::Polygon);
  const Points p = PointsOf(r);
  ASSERT_EQ(p.size(), 2u * 72);
  // Before the turn the left end of the grown top edge is (-200, 150) from the centre. Turned by
  // 90 degrees it is (-150, -200), which puts it at (850, 1800).
  EXPECT_EQ((Points{p[0], p[1]}), (Points{1000 - 100 - 50, 2000 - 200}));
  for (size_t i = 0; i < p.size(); i += 2)  // the box spans x 900..1100, y 1800..2200
    EXPECT_NEAR(std::hypot(std::max({900.0 - p[i], 0.0, p[i] - 1100.0}),
                           std::max({1800.0 - p[i + 1], 0.0, p[i + 1] - 2200.0})),
                50, 0.75);
  EXPECT_GT(TwiceArea(p), 0);
}

// Straight edges stay 10 away; each corner gets 18 arc points between the
// two edge ends (72 per turn), whichever way the square runs.
TEST_F(Outlines, RoundedSquareKeepsItsStraightEdges) {
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    const int32_t ccw[] = {0, 0, 100, 0, 100, 100, 0, 100};
    const int32_t cw[] = {0, 0, 0, 100, 100, 100, 100, 0};
    Layout fresh;
    SymbolDescription& s = *fresh.MainSymbol();
    s.SelectObject(s.InsertPolygon(clockwise ? cw : ccw, 4, 1));
    s.UpdateSelection();
    s.GrowShrinkSelection(10, false, true);
    const Points p = PointsOf(s.FirstObject());
    // Four corners of 20 points each: 18 on the arc plus the two edge ends.
    ASSERT_EQ(p.size(), 2u * 4 * 20);
    int onEdges = 0;
    for (size_t i = 0; i < p.size(); i += 2) {
      EXPECT_NEAR(DistanceToSquare(p[i], p[i + 1], 0, 100), 10, 0.75);
      // An edge end is level with the original square on one axis, while points inside an arc lie
      // beyond it on both.
      const bool edge = (p[i] >= 0 && p[i] <= 100) || (p[i + 1] >= 0 && p[i + 1] <= 100);
      onEdges += edge ? 1 : 0;
    }
    EXPECT_EQ(onEdges, 8);  // the two ends of each straight edge
    EXPECT_EQ(Box4(s.FirstObject()), (Points{-10, -10, 110, 110}));
  }
}

// Grown beyond its hole a ring becomes a full disc of the outer radius.
TEST_F(Outlines, RingGrownPastItsHoleIsADisc) {
  Select(main.InsertRing(0, 0, 1500, 200, 1));
  Grow(2000);
  const ObjectRecord* r = main.FirstObject();
  // The ring's outer radius is 1500 + 100 = 1600 and grows to 3600. A disc of that size is a band
  // with radius 1800 and width 3600, whose inner radius is exactly 0.
  EXPECT_EQ(Int(r, kRingRadius), 1800);
  EXPECT_EQ(Int(r, kRingWidth), 3600);
}

TEST_F(Outlines, RoundedTriangleGrowsToo) {
  const int32_t triangle[] = {0, 0, 1000, 0, 0, 1000};
  Select(main.InsertPolygon(triangle, 3, 1));
  Grow(100, true);
  const ObjectRecord* r = main.FirstObject();
  EXPECT_GT(PolygonPointCount(r), 3);
  // Sharp mitred corners would reach about 1241 at the two 45 degree corners, so this box also
  // proves that the arcs are there.
  EXPECT_EQ(Box4(r), (Points{-100, -100, 1100, 1100}));  // the arcs reach 100 beyond every corner
}

TEST_F(Outlines, ShrinkingIsNeverRoundedAndKeepLeavesTheOriginals) {
  Select(main.InsertRectangle(0, 0, 100, 100, 1));
  Grow(-10, true, true);
  ASSERT_EQ(main.ObjectCount(), 2);
  EXPECT_EQ(Box4(main.RecordAt(0)), (Points{0, 0, 100, 100}));
  // RecordAt takes a word offset, and the copy directly follows the original rectangle. The
  // selection moves from the original to the copy.
  const ObjectRecord* copy = main.RecordAt(kRectangleWords);
  EXPECT_EQ(RecordType(copy), ObjectType::Rectangle);
  EXPECT_EQ(Box4(copy), (Points{10, 10, 90, 90}));
  EXPECT_FALSE(IsSelected(main.RecordAt(0)));
  EXPECT_TRUE(IsSelected(copy));
}

TEST_F(Outlines, GrowOfALargeSelectionUndoesExactly) {
  for (int i = 0; i < 2000; ++i) {
    Select(main.InsertRectangle(i * 100, 0, i * 100 + 50, 50, 1));
    Select(main.InsertCircle(i * 100, 100, i % 2 ? 10 : 40, 1));
  }
  const std::vector<uint32_t> before = Snapshot(main);
  // Rectangles shrink from 50 to 10 and stay. Circles of radius 40 stay too, while the 1000 with
  // radius 10 vanish.
  EXPECT_EQ(Grow(-20), 1000);
  EXPECT_EQ(main.ObjectCount(), 3000);
  main.UndoList().Undo();
  EXPECT_EQ(Snapshot(main), before);
  Grow(5, true);
  // Rounded growth turns the rectangles into polygons but leaves circles as circles.
  EXPECT_EQ(main.CountObjectsOfType(ObjectType::Polygon, false), 2000);
  main.UndoList().Undo();
  EXPECT_EQ(Snapshot(main), before);
}

// ---- corner rounding -----------------------------------------------------------

TEST_F(Outlines, RoundedCornersTouchBothEdges) {
  DbSettings().roundingRadius = 1000;
  Select(Square(0, 10000));
  main.UndoList().BeginStep();
  // True rounds every corner of the selected shapes; false, as in the node edit test, takes the
  // picked nodes only.
  main.RoundNodes(true);
  const Points p = PointsOf(main.FirstObject());
  // 90 degrees in 5 degree steps: the two touching points and 17 between.
  ASSERT_EQ(p.size(), 2u * 4 * 19);
  EXPECT_EQ((Points{p[0], p[1]}), (Points{0, 1000}));    // corner (0,0): first touching point
  // Index 36 is the x of point 18, the last of the first corner's 19 points.
  EXPECT_EQ((Points{p[36], p[37]}), (Points{1000, 0}));  // and the last
  EXPECT_EQ((Points{p[38], p[39]}), (Points{9000, 0}));  // the next corner starts on the edge
  for (size_t i = 0; i < 38; i += 2)  // the first corner's arc about (1000, 1000)
    EXPECT_NEAR(std::hypot(p[i] - 1000.0, p[i + 1] - 1000.0), 1000, 1.5);
  EXPECT_EQ(Box4(main.FirstObject()), (Points{0, 0, 10000, 10000}));
}

TEST_F(Outlines, CornersWithShortEdgesOrSmallTurnsStay) {
  DbSettings().roundingRadius = 1000;
  const int32_t small[] = {0, 0, 1500, 0, 1500, 1500, 0, 1500};  // edges < 2 R tan 45
  const int32_t flat[] = {0,     0,   10000, 0,
                          20000, 100, 20000, 10000};  // a turn below 5 degrees at (10000,0)
  const Points smallBefore(small, small + 8);
  Select(main.InsertPolygon(small, 4, 1));
  // Each corner would need R tan 45 = 1000 of both its edges, but an edge of 1500 cannot give 1000
  // at either end.
  main.RoundNodes(true);
  EXPECT_EQ(PointsOf(main.FirstObject()), smallBefore);
  main.DeselectAll();
  ObjectRecord* r = main.InsertPolygon(flat, 4, 1);
  const uint32_t at = main.IndexOf(r);
  Select(r);
  // Only the second polygon may be rounded. The first keeps its length, so the word index taken
  // above still finds the second one.
  main.DeselectObject(main.FirstObject());
  main.UpdateSelection();
  main.RoundNodes(true);
  const Points p = PointsOf(main.RecordAt(at));
  EXPECT_NE(std::find(p.begin(), p.end(), 10000), p.end());
  bool kept = false;
  // The pair has to match as a point, because 10000 is also a y coordinate in the input.
  for (size_t i = 0; i < p.size(); i += 2) kept |= p[i] == 10000 && p[i + 1] == 0;
  EXPECT_TRUE(kept) << "the nearly straight corner stays";
}

TEST_F(Outlines, WireKeepsItsEndsAndRectanglesBecomeRoundedPolygons) {
  DbSettings().roundingRadius = 500;
  // The setting gives 10 degree steps on the wire, whereas the rectangle's corners still come out
  // in 5 degree steps with 19 points each.
  DbSettings().ringNumSegments = 36;
  const int32_t path[] = {0, 0, 5000, 0, 5000, 5000};
  Select(main.InsertWire(path, 3, 200, 1, 1));
  Select(main.InsertRectangle(10000, 0, 20000, 5000, 1));
  main.UndoList().BeginStep();
  const std::vector<uint32_t> before = Snapshot(main);
  main.RoundNodes(true);
  const ObjectRecord* w = main.FirstObject();
  const Points p = PointsOf(w);
  // Two wire ends, two touching points and eight points between them. Only the middle point is a
  // corner, since a wire is not closed.
  ASSERT_EQ(p.size(), 2u * (2 + 2 + 8));  // 90 degrees in 10 degree steps: 8 between
  EXPECT_EQ((Points{p[0], p[1]}), (Points{0, 0}));
  EXPECT_EQ((Points{p[p.size() - 2], p.back()}), (Points{5000, 5000}));
  EXPECT_EQ(w[kWireWidth], MakeWireWidthWord(200, 1));
  const ObjectRecord* q = SymbolDescription::NextObject(w);
  ASSERT_EQ(RecordType(q), ObjectType::Polygon);
  EXPECT_EQ(PolygonPointCount(q), 4 * 19);
  main.UndoList().Undo();
  EXPECT_EQ(Snapshot(main), before);
}

TEST_F(Outlines, NodeEditRoundsOnlyTheSelectedNodes) {
  DbSettings().roundingRadius = 1000;
  DbSettings().editMode = kEditModeNodes;
  Select(Square(0, 10000));
  ASSERT_EQ(main.HandleCount(), 4);
  // Handles count from zero in point order, so 2 picks the corner (10000, 10000).
  main.SelectedHandles().push_back(2);
  main.RoundNodes(false);
  const Points p = PointsOf(main.FirstObject());
  ASSERT_EQ(p.size(), 2u * (3 + 19));
  EXPECT_EQ((Points{p[0], p[1], p[2], p[3], p[4], p[5]}), (Points{0, 0, 10000, 0, 10000, 9000}));
  // Two points come before the arc, so its last point is number 2 + 18 = 20, at index 40. The
  // untouched corner (0, 10000) follows.
  EXPECT_EQ((Points{p[40], p[41], p[42], p[43]}), (Points{9000, 10000, 0, 10000}));
  // The handles must be rebuilt for the new outline, which has 3 + 19 points.
  EXPECT_EQ(main.HandleCount(), 22);
}

}  // namespace
}  // namespace lom::test
