// Clipping and slicing the selection at axis-parallel lines.
#include <cmath>
#include <vector>

#include "database/geometry.h"
#include "database/polygon_cleanup.h"
#include "test_support.h"

namespace lom::test {
namespace {

// Tests either cut main through the helpers below, or use a fresh Layout for each case of a loop
// so that object counts start from zero.
class ClipSlice : public DatabaseTest {
 protected:
  // Recording is on from the start so that the cuts run with undo active.
  void SetUp() override { main.UndoList().SetRecording(true); }

  // Cuts work on the selection, so a record is selected and the selection brought up to date
  // before it can be clipped. The returned pointer holds only until an insert or a cut moves the
  // records.
  ObjectRecord* Selected(ObjectRecord* r) {
    main.SelectObject(r);
    main.UpdateSelection();
    return r;
  }
  // Opens an undo step first, so the cut is kept apart from the inserts before it. With leave set,
  // the original stays and a copy is cut.
  void Clip(ClipSide side, int32_t a, bool leave = false) {
    main.UndoList().BeginStep();
    switch (side) {
      case ClipSide::Left: main.ClipLeft(a, leave); break;
      case ClipSide::Right: main.ClipRight(a, leave); break;
      case ClipSide::Top: main.ClipTop(a, leave); break;
      case ClipSide::Bottom: main.ClipBottom(a, leave); break;
    }
  }
  // The pointers lead into the object buffer, so the list must be taken again after a change to
  // the records.
  std::vector<const ObjectRecord*> All() {
    std::vector<const ObjectRecord*> out;
    for (const ObjectRecord* r : main.Objects()) out.push_back(r);
    return out;
  }
};

// The side names the edge that is cut off in x, so Left keeps x >= a and Right keeps x <= a. In y,
// Top keeps y <= a and Bottom keeps y >= a.
TEST_F(ClipSlice, RectanglesKeepTheirSide) {
  struct Case {
    ClipSide side;
    int32_t a;
    bool kept;
    int32_t x1, y1, x2, y2;
  };
  // A line that only touches the square leaves no area and deletes it, as Right at 0 and Bottom at
  // 100 show. Left at -10 misses the square and changes nothing. The coordinates of deleted cases
  // are not read.
  const Case cases[] = {
      {ClipSide::Left, 50, true, 50, 0, 100, 100},   {ClipSide::Left, 200, false, 0, 0, 0, 0},
      {ClipSide::Left, -10, true, 0, 0, 100, 100},   {ClipSide::Right, 50, true, 0, 0, 50, 100},
      {ClipSide::Right, 0, false, 0, 0, 0, 0},       {ClipSide::Top, 30, true, 0, 0, 100, 30},
      {ClipSide::Bottom, 30, true, 0, 30, 100, 100}, {ClipSide::Bottom, 100, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.side) << " at " << c.a);
    Layout fresh;
    SymbolDescription& s = *fresh.MainSymbol();
    s.SelectObject(s.InsertRectangle(0, 0, 100, 100, 1));
    s.UpdateSelection();
    if (c.side == ClipSide::Left) s.ClipLeft(c.a, false);
    if (c.side == ClipSide::Right) s.ClipRight(c.a, false);
    if (c.side == ClipSide::Top) s.ClipTop(c.a, false);
    if (c.side == ClipSide::Bottom) s.ClipBottom(c.a, false);
    ASSERT_EQ(s.ObjectCount(), c.kept ? 1 : 0);
    // A deleted rectangle leaves no record to look at.
    if (!c.kept) continue;
    const ObjectRecord* r = s.FirstObject();
    EXPECT_EQ(RecordType(r), ObjectType::Rectangle);
    EXPECT_EQ((std::vector<int32_t>{Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4)}),
              (std::vector<int32_t>{c.x1, c.y1, c.x2, c.y2}));
  }
}

TEST_F(ClipSlice, CircleThroughItsCentreBecomesAHalfDisc) {
  Selected(main.InsertCircle(1000, 500, 400, 1));
  Clip(ClipSide::Left, 1000);
  ASSERT_EQ(main.ObjectCount(), 1);
  const ObjectRecord* r = main.FirstObject();
  ASSERT_EQ(RecordType(r), ObjectType::Polygon);
  EXPECT_TRUE(IsSelected(r));
  // Points on the line are counted because the cut must leave a straight edge, which needs at
  // least its two ends there.
  int onLine = 0;
  for (int i = 0; i < PolygonPointCount(r); ++i) {
    EXPECT_GE(PolygonPoints(r)[2 * i], 1000);
    onLine += PolygonPoints(r)[2 * i] == 1000 ? 1 : 0;
  }
  EXPECT_GE(onLine, 2);  // the straight edge lies on the line
  EXPECT_EQ(Int(r, kBoxXmin), 1000);
  EXPECT_EQ(Int(r, kBoxXmax), 1400);
  // SignedArea measures in units of 1000 by 1000, so a radius of 400 counts as 0.4 and the half
  // disc as about 0.251. The sign depends on the direction of the outline, and the tolerance makes
  // room for the chords that replace the circle.
  EXPECT_NEAR(std::fabs(SignedArea(PolygonPoints(r), PolygonPointCount(r))),
              std::acos(-1.0) * 0.4 * 0.4 / 2, 0.005);
}

// A seam is an edge from the outer to the inner circle away from the cut line;
// the kept part must be one C without one.
TEST_F(ClipSlice, RingThroughItsCentreHasNoSeamOnTheKeptSide) {
  // The edges of the ring lie at 900 and 1100.
  const int32_t cx = 0, cy = 0, radius = 1000, width = 200;
  // RingToPolygon puts its seam on the positive x axis. Left keeps the side where such a seam
  // would lie, and Top and Bottom cut along it, so the sides are not alike.
  for (ClipSide side : {ClipSide::Left, ClipSide::Right, ClipSide::Top, ClipSide::Bottom}) {
    SCOPED_TRACE(static_cast<int>(side));
    Layout fresh;
    SymbolDescription& s = *fresh.MainSymbol();
    s.SelectObject(s.InsertRing(cx, cy, radius, width, 1));
    s.UpdateSelection();
    if (side == ClipSide::Left) s.ClipLeft(0, false);
    if (side == ClipSide::Right) s.ClipRight(0, false);
    if (side == ClipSide::Top) s.ClipTop(0, false);
    if (side == ClipSide::Bottom) s.ClipBottom(0, false);
    ASSERT_EQ(s.ObjectCount(), 1);
    const ObjectRecord* r = s.FirstObject();
    ASSERT_EQ(RecordType(r), ObjectType::Polygon);
    const int n = PolygonPointCount(r);
    const int32_t* p = PolygonPoints(r);
    // Picks the coordinate measured across the cut line: x for Left and Right, y for Top and
    // Bottom.
    const bool alongX = side == ClipSide::Left || side == ClipSide::Right;
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      const int32_t a1 = alongX ? p[2 * i] : p[2 * i + 1], a2 = alongX ? p[2 * j] : p[2 * j + 1];
      // The two closing edges of the C rightly run from 900 to 1100, so they are left out of the
      // check.
      if (a1 == 0 && a2 == 0) continue;  // on the cut line
      const double r1 = std::hypot(p[2 * i] - cx, p[2 * i + 1] - cy);
      const double r2 = std::hypot(p[2 * j] - cx, p[2 * j + 1] - cy);
      // Both ends of a proper edge lie on the same circle, up to rounding; a seam would differ by
      // the width, 200.
      EXPECT_NEAR(r1, r2, 2.0) << "edge " << i << " crosses the ring";
    }
    // Half of the area between radii 1.1 and 0.9, about 0.628. A missing or doubled part would
    // show here even if the edges passed.
    const double ringArea = std::acos(-1.0) * (1.1 * 1.1 - 0.9 * 0.9) / 2;
    EXPECT_NEAR(std::fabs(SignedArea(p, n)), ringArea, 0.01);
  }
}

TEST_F(ClipSlice, SlicedSquareGivesTwoSelectedPolygonsMeetingAtTheLine) {
  const int32_t square[] = {0, 0, 100, 0, 100, 100, 0, 100};
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical);
    Layout fresh;
    SymbolDescription& s = *fresh.MainSymbol();
    // Inserted first, it stays at index 0, which leaves indices 1 and 2 for the two pieces.
    s.InsertRectangle(500, 500, 600, 600, 1);  // unselected: left whole
    s.SelectObject(s.InsertPolygon(square, 4, 3));
    s.UpdateSelection();
    if (vertical) s.SliceVertical(40, false);
    else s.SliceHorizontal(40, false);
    ASSERT_EQ(s.ObjectCount(), 3);
    std::vector<const ObjectRecord*> all;
    for (const ObjectRecord* r : s.Objects()) all.push_back(r);
    ASSERT_EQ(all.size(), 3u);  // the walk agrees with the count: lengths are sound
    EXPECT_EQ(s.SelectedCount(), 2);
    // The first piece lies on the low side and ends at the line, the second begins there. A
    // vertical cut is read from x, a horizontal one from y.
    const int lo = vertical ? kBoxXmax : kBoxYmax, hi = vertical ? kBoxXmin : kBoxYmin;
    for (int k : {1, 2}) {
      EXPECT_TRUE(IsSoundRecord(all[k], RecordLength(all[k])));
      EXPECT_EQ(RecordType(all[k]), ObjectType::Polygon);
      EXPECT_EQ(RecordLayer(all[k]), 3);
      EXPECT_TRUE(IsSelected(all[k]));
    }
    EXPECT_EQ(Int(all[1], lo), 40);
    EXPECT_EQ(Int(all[2], hi), 40);
    // The pieces cover 4000 and 6000 square units, together 0.01 in the units of SignedArea. The
    // tight tolerance rules out a gap or an overlap.
    EXPECT_NEAR(std::fabs(SignedArea(PolygonPoints(all[1]), PolygonPointCount(all[1]))) +
                    std::fabs(SignedArea(PolygonPoints(all[2]), PolygonPointCount(all[2]))),
                0.01, 1e-9);
  }
}

TEST_F(ClipSlice, UndoingASliceRestoresTheOriginal) {
  const int32_t square[] = {0, 0, 100, 0, 100, 100, 0, 100};
  Selected(main.InsertPolygon(square, 4, 1));
  // Taken after selecting, so the comparison covers the state right before the slice.
  const std::vector<uint32_t> before = Snapshot(main);
  // Without a step of its own, the slice could be undone together with the insert.
  main.UndoList().BeginStep();
  main.SliceVertical(50, false);
  ASSERT_EQ(main.ObjectCount(), 2);
  main.UndoList().Undo();
  EXPECT_EQ(main.ObjectCount(), 1);
  EXPECT_EQ(Snapshot(main), before);
}

// All four objects lie left of the line, but just the rectangle is of a kind that clipping cuts.
// The others stay although they are selected.
TEST_F(ClipSlice, OtherObjectsAreNeitherClippedNorDeleted) {
  LOGFONTA font{};
  Selected(main.InsertText(-500, 0, 0, "T", 100, font, 1));
  Selected(main.InsertGroup(-500, 0, 0, 0));
  Selected(main.InsertNode(-500, 0, 0, 1));
  Selected(main.InsertRectangle(-600, 0, -400, 100, 1));
  // The word count must fall as well, which shows that the rectangle's record left the buffer.
  const size_t words = main.UsedWords();
  Clip(ClipSide::Left, 0);
  EXPECT_EQ(main.ObjectCount(), 3);
  EXPECT_LT(main.UsedWords(), words);
  for (const ObjectRecord* r : main.Objects()) EXPECT_NE(RecordType(r), ObjectType::Rectangle);
}

TEST_F(ClipSlice, LeaveOriginalCutsSelectedCopies) {
  ObjectRecord* r = Selected(main.InsertRectangle(0, 0, 100, 100, 1));
  // Copied out before the cut, since making the copy may move the records. The selected bit is
  // cleared because the original is expected to end up unselected and otherwise the same word for
  // word.
  std::vector<uint32_t> original(r, r + RecordLength(r));
  original[0] &= ~kSelectedBit;
  Clip(ClipSide::Right, 30, true);
  std::vector<const ObjectRecord*> all = All();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_FALSE(IsSelected(all[0]));
  EXPECT_EQ(std::vector<uint32_t>(all[0], all[0] + RecordLength(all[0])), original);
  EXPECT_TRUE(IsSelected(all[1]));
  EXPECT_EQ(Int(all[1], 3), 30);
}

TEST_F(ClipSlice, InstalledCleanUpRunsAfterTheCut) {
  int calls = 0;
  // The hook stays installed beyond a single call and refers to the local counter, so the previous
  // one has to be put back before this test returns.
  PolygonNormaliser previous = SetPolygonNormaliser([&](SymbolDescription&) { ++calls; });
  Selected(main.InsertCircle(0, 0, 100, 1));
  Clip(ClipSide::Top, 0);
  // The half disc left by the clip is still selected, so the slice has something to cut. The hook
  // runs once per operation, not once per piece.
  main.SliceVertical(0, false);
  SetPolygonNormaliser(previous);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace lom::test
