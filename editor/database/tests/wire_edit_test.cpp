// Joining wires, closing them into polygons, rings and arc wires as wires,
// and removing selected nodes.
#include <cmath>
#include <vector>

#include "database/settings.h"
#include "test_support.h"

namespace lom::test {
namespace {

using Points = std::vector<int32_t>;

// Copies the x and y pairs out of the record, so the result stays valid when the buffer changes.
Points WirePointsOf(const ObjectRecord* r) {
  return Points(WirePoints(r), WirePoints(r) + 2 * WirePointCount(r));
}

class WireEdit : public DatabaseTest {
 protected:
  void SetUp() override { main.UndoList().SetRecording(true); }
  // The settings are shared by the whole program; without the reset, the node edit mode set by one
  // test would carry over into the next.
  void TearDown() override { DbSettings() = DatabaseSettings{}; }

  // The wires get end style 1 and layer 3. The pointer leads into the symbol's buffer, so use it
  // before the next edit.
  ObjectRecord* Wire(const Points& p, int32_t width = 0, bool selected = true) {
    ObjectRecord* r = main.InsertWire(p.data(), static_cast<int>(p.size() / 2), width, 1, 3);
    if (selected) main.SelectObject(r);
    main.UpdateSelection();
    return r;
  }
  // The step marker separates the joining from the recorded inserts, so one Undo takes back the
  // joining alone.
  void Connect(int32_t tolerance = 50) {
    main.UndoList().BeginStep();
    main.ConnectWires(tolerance);
  }
};

// The zero-width wire's ends lie within 50 of each other: it closes into a
// polygon of its points but the last, and its width word does not become a point.
TEST_F(WireEdit, ZeroWidthWireWhoseEndsMeetBecomesAPolygon) {
  // The last point (30, 20) is near the first, (0, 0), so it is dropped and three corners remain.
  Wire({0, 0, 1000, 0, 1000, 1000, 30, 20});
  const std::vector<uint32_t> before = Snapshot(main);
  Connect();
  const ObjectRecord* r = main.FirstObject();
  ASSERT_EQ(RecordType(r), ObjectType::Polygon);
  EXPECT_EQ(RecordLength(r), static_cast<uint32_t>(PolygonRecordWords(3)));
  EXPECT_EQ(RecordLayer(r), 3);
  EXPECT_EQ(Points(PolygonPoints(r), PolygonPoints(r) + 6), (Points{0, 0, 1000, 0, 1000, 1000}));
  // Words 1 to 4 hold the bounding box, which must fit the new points.
  EXPECT_EQ((Points{Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4)}), (Points{0, 0, 1000, 1000}));
  EXPECT_TRUE(IsSelected(r));
  main.UndoList().Undo();
  EXPECT_EQ(Snapshot(main), before);
}

// The wire that comes first in the result gives up its touching end, and the other keeps its own.
// In the first case v is reversed to lead, so its (-10, 40) goes and (0, 0) stays; in the third w
// leads, so its (100, 0) goes and (100, 40) stays.
TEST_F(WireEdit, WiresJoinAtTheFirstPairOfEndsThatMeet) {
  struct Case {
    const char* rule;
    Points v;
    Points joined;
  };
  const Points w = {0, 0, 100, 0};
  const Case cases[] = {
      {"start meets start", {-10, 40, -200, 0}, {-200, 0, 0, 0, 100, 0}},
      {"start meets end", {-200, 0, 20, -30}, {-200, 0, 0, 0, 100, 0}},
      {"end meets start", {100, 40, 200, 0}, {0, 0, 100, 40, 200, 0}},
      {"end meets end", {300, 0, 130, 10}, {0, 0, 130, 10, 300, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    Layout fresh;
    SymbolDescription& s = *fresh.MainSymbol();
    s.SelectObject(s.InsertWire(w.data(), 2, 80, 2, 1));
    // Width, style and layer all differ from the first wire's, so the checks below show which wire
    // they came from.
    s.SelectObject(s.InsertWire(c.v.data(), 2, 10, 0, 5));
    s.UpdateSelection();
    s.ConnectWires(50);
    ASSERT_EQ(s.ObjectCount(), 1);
    const ObjectRecord* r = s.FirstObject();
    EXPECT_EQ(WirePointsOf(r), c.joined);
    EXPECT_EQ(r[kWireWidth], MakeWireWidthWord(80, 2));  // the first wire's width and style
    EXPECT_EQ(RecordLayer(r), 1);
  }
}

TEST_F(WireEdit, JoinedWiresLookForMorePartnersAndCloseWhenTheyMeet) {
  // The first wire passes over the second, takes the third and then ends at 200, where the second
  // starts. A single pass without a new search would leave the second apart.
  Wire({0, 0, 100, 0});
  Wire({200, 0, 300, 0});  // meets only once the next one has joined
  Wire({100, 0, 200, 0});
  Wire({300, 0, 400, 0}, 0, false);  // not selected: stays apart
  Connect();
  ASSERT_EQ(main.ObjectCount(), 2);
  EXPECT_EQ(WirePointsOf(main.FirstObject()), (Points{0, 0, 100, 0, 200, 0, 300, 0}));

  Layout fresh;
  SymbolDescription& s = *fresh.MainSymbol();
  // Both pairs of ends meet, and the start of a with the end of b is tried first. So b leads
  // without its (0, 10), and the joined wire runs from (1000, 1000) round to (1000, 1000). Its
  // width is 0, so it closes into a polygon without the repeated last point.
  const Points a = {0, 0, 1000, 0, 1000, 1000}, b = {1000, 1000, 0, 1000, 0, 10};
  s.SelectObject(s.InsertWire(a.data(), 3, 0, 0, 1));
  s.SelectObject(s.InsertWire(b.data(), 3, 0, 0, 1));
  s.UpdateSelection();
  s.ConnectWires(50);
  ASSERT_EQ(s.ObjectCount(), 1);
  const ObjectRecord* r = s.FirstObject();
  ASSERT_EQ(RecordType(r), ObjectType::Polygon);
  EXPECT_EQ(Points(PolygonPoints(r), PolygonPoints(r) + 8),
            (Points{1000, 1000, 0, 1000, 0, 0, 1000, 0}));
}

// The first wire has the points that close in the zero-width test, so its width alone keeps it
// open. The other two miss each other by one unit over the tolerance of 50.
TEST_F(WireEdit, WideWiresAndFarEndsStayApart) {
  Wire({0, 0, 1000, 0, 1000, 1000, 30, 20}, 10);  // closed only when of width 0
  Wire({5000, 0, 6000, 0});
  Wire({6051, 0, 7000, 0});  // 51 away
  const std::vector<uint32_t> before = Snapshot(main);
  Connect();
  EXPECT_EQ(Snapshot(main), before);
}

TEST_F(WireEdit, RingBecomesAClosedWireFromItsBottom) {
  ObjectRecord* r = main.InsertRing(1000, 2000, 500, 100, 4);
  main.SelectObject(r);
  main.UpdateSelection();
  main.UndoList().BeginStep();
  main.ConvertArcToWire();
  // Fetched again, since the conversion puts a wire record in place of the ring and the old
  // pointer may no longer be good.
  r = main.FirstObject();
  ASSERT_EQ(RecordType(r), ObjectType::Wire);
  const Points p = WirePointsOf(r);
  // A full turn is 72 segments of 5 degrees, and the first point is repeated at the end to close
  // the wire.
  ASSERT_EQ(p.size(), 2u * 73);
  EXPECT_EQ((Points{p[0], p[1]}), (Points{1000, 1500}));
  // Values 36 and 37 are point 18, and 18 times 5 degrees is 90.
  EXPECT_EQ((Points{p[36], p[37]}), (Points{1500, 2000}));  // a quarter turn on: counter-clockwise
  EXPECT_EQ((Points{p[144], p[145]}), (Points{1000, 1500}));
  EXPECT_EQ(r[kWireWidth], MakeWireWidthWord(100, 0));
  EXPECT_EQ(RecordLayer(r), 4);
  EXPECT_TRUE(IsSelected(r));
}

// Both cases share centre, start and stop, so only the direction bit in the width word decides
// between the short way and the long way round.
TEST_F(WireEdit, ArcWireBecomesAWireAlongItsCentreLine) {
  struct Case {
    bool clockwise;
    int32_t stopX, stopY;
    size_t points;
  };
  // Counter-clockwise a quarter turn (18 segments of 72 and one), clockwise
  // three quarters (54 and one).
  const Case cases[] = {{false, 0, 1000, 20}, {true, 0, 1000, 56}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clockwise ? "clockwise" : "counter-clockwise");
    Layout fresh;
    SymbolDescription& s = *fresh.MainSymbol();
    s.SelectObject(
        s.InsertArcWire(0, 0, 1000, 0, c.stopX, c.stopY, MakeArcWidthWord(50, 1, c.clockwise), 2));
    s.UpdateSelection();
    s.ConvertArcToWire();
    const ObjectRecord* r = s.FirstObject();
    ASSERT_EQ(RecordType(r), ObjectType::Wire);
    const Points p = WirePointsOf(r);
    ASSERT_EQ(p.size(), 2 * c.points);
    EXPECT_EQ((Points{p[0], p[1]}), (Points{1000, 0}));
    EXPECT_EQ((Points{p[p.size() - 2], p.back()}), (Points{c.stopX, c.stopY}));
    // p[3] is the y of the second point: from (1000, 0) a counter-clockwise arc goes up, a
    // clockwise one down.
    EXPECT_EQ(p[3] > 0, !c.clockwise) << "the second point lies on the arc's own side";
    // Points are rounded to whole units, so their distance from the centre may be slightly off the
    // radius.
    for (size_t i = 0; i < p.size(); i += 2) EXPECT_NEAR(std::hypot(p[i], p[i + 1]), 1000, 1);
    EXPECT_EQ(r[kWireWidth], MakeWireWidthWord(50, 1));  // end style kept, direction gone
  }
}

TEST_F(WireEdit, OtherKindsAreNotTurnedIntoWires) {
  // The circle is selected, so it is its type and not a missing selection that leaves it alone.
  main.SelectObject(main.InsertCircle(0, 0, 100, 1));
  main.UpdateSelection();
  const std::vector<uint32_t> before = Snapshot(main);
  main.ConvertArcToWire();
  EXPECT_EQ(Snapshot(main), before);
}

// Handles are point indices from 0. A removal that would leave fewer than 3 polygon points or 2
// wire points is refused as a whole: the square losing nodes 0 and 3 would keep 2, so it keeps all
// 4 and is not cut down to a triangle.
TEST_F(WireEdit, RemovingSelectedNodesKeepsAtLeastAWireOrATriangle) {
  struct Case {
    const char* what;
    bool wire;
    Points points;
    std::vector<int32_t> handles;
    Points left;  // empty: unchanged
  };
  const Case cases[] = {
      {"triangle, one node", false, {0, 0, 100, 0, 0, 100}, {1}, {}},
      {"square, one node", false, {0, 0, 100, 0, 100, 100, 0, 100}, {2}, {0, 0, 100, 0, 0, 100}},
      {"square, two nodes", false, {0, 0, 100, 0, 100, 100, 0, 100}, {0, 3}, {}},
      {"wire of 3, the middle", true, {0, 0, 50, 50, 100, 0}, {1}, {0, 0, 100, 0}},
      {"wire of 2, one end", true, {0, 0, 100, 0}, {0}, {}},
  };
  // Makes the selected handles stand for single nodes; TearDown restores the default.
  DbSettings().editMode = kEditModeNodes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout fresh;
    SymbolDescription& s = *fresh.MainSymbol();
    const int n = static_cast<int>(c.points.size() / 2);
    ObjectRecord* r = c.wire ? s.InsertWire(c.points.data(), n, 20, 0, 1)
                             : s.InsertPolygon(c.points.data(), n, 1);
    s.SelectObject(r);
    s.UpdateSelection();
    s.SelectedHandles() = c.handles;
    s.RemoveSelectedNodes();
    // Read again because removing points rewrites the record with another length.
    r = s.FirstObject();
    const Points now = c.wire
                           ? WirePointsOf(r)
                           : Points(PolygonPoints(r), PolygonPoints(r) + 2 * PolygonPointCount(r));
    EXPECT_EQ(now, c.left.empty() ? c.points : c.left);
    if (c.wire) {
      // The width word sits beside the points in the record and must survive their removal.
      EXPECT_EQ(WidthOf(r[kWireWidth]), 20);
    }
    if (!c.left.empty()) {
      // After a removal there is one handle per remaining point, 3 for the reduced square; stale
      // handles would refer to nodes that are gone.
      EXPECT_EQ(s.HandleCount(), static_cast<int>(c.left.size() / 2));
    }
  }
}

}  // namespace
}  // namespace lom::test
