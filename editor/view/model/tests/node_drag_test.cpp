/*
 * Checks the geometry of node editing on record copies: what dragging a handle does to a ring, an
 * arc or a rectangle, which handle or segment lies under a point, and how a node is inserted. The
 * fixture makes a shape current in a real symbol, lets the symbol build its handles and copies the
 * record out. ApplyHandleDrag then changes that copy, so the record in the symbol stays as it was.
 * Handles are a flat list of x, y pairs, and handle k starts at index 2k.
 */
#include "viewmodel/node_drag.h"

#include <gtest/gtest.h>

#include "database/layout.h"
#include "database/symbol.h"

namespace {

struct NodeDragFixture {
  lom::Layout layout;
  // This refers into the layout above, so the layout has to be declared, and thereby built, first.
  lom::SymbolDescription& sym = *layout.MainSymbol();

  // The record and its handles as the node edit mode sees them.
  std::vector<uint32_t> Current(lom::ObjectRecord* r, std::vector<int32_t>& handles) {
    // Clearing the selection first leaves r as the only selected object when the handles are made.
    sym.DeselectAll();
    sym.SelectObject(r);
    sym.SetCurrentObject(r);
    sym.MakeHandles();
    handles = sym.HandlePoints();
    r = sym.CurrentObject();
    // The copy covers the whole record, counted in 32-bit words from its start.
    return std::vector<uint32_t>(r, r + lom::RecordLength(r));
  }
};

TEST(NodeDrag, RingOuterEdgeDraggedPastTheInnerOne) {
  NodeDragFixture f;
  std::vector<int32_t> h;
  // Radius 1000, width 200: edges at 900 and 1100; the outer one goes to 700.
  std::vector<uint32_t> r = f.Current(f.sym.InsertRing(0, 0, 1000, 200, 1), h);
  ASSERT_EQ(h[5], 1100);
  // The edges swap roles: the ring now lies between 700 and 900, which keeps the width at 200 and
  // puts the radius at 800.
  ASSERT_TRUE(lom::ApplyHandleDrag(r, 2, h, 0, -400));
  EXPECT_EQ(lom::Int(r.data(), lom::kRingWidth), 200);
  EXPECT_EQ(lom::Int(r.data(), lom::kRingRadius), 800);
}

TEST(NodeDrag, ArcStartNearTheCentreLimitsTheWidth) {
  NodeDragFixture f;
  std::vector<int32_t> h;
  std::vector<uint32_t> r =
      f.Current(f.sym.InsertArcWire(0, 0, 1000, 0, 0, 1000, 400, 1), h);
  ASSERT_TRUE(lom::ApplyHandleDrag(r, 1, h, -850, 0));  // R = 150 < width / 2
  EXPECT_EQ(lom::Int(r.data(), lom::kArcStartX), 150);
  // The width may not exceed twice the radius, so 400 drops to 2 x 150 = 300. The mask leaves out
  // the top four bits of the word, which are not part of the width.
  EXPECT_EQ(r[lom::kArcWidth] & 0x0FFFFFFFu, 300u);
  EXPECT_EQ(lom::Int(r.data(), lom::kArcStopY), 150);  // the stop keeps its ray
  // The first drag left the start at 150, so another -150 gives a radius of zero and no ray to
  // keep the start on.
  EXPECT_FALSE(lom::ApplyHandleDrag(r, 1, h, -150, 0));  // onto the centre: refused
}

TEST(NodeDrag, RectangleHandlesAndMove) {
  NodeDragFixture f;
  std::vector<int32_t> h;
  const std::vector<uint32_t> base = f.Current(f.sym.InsertRectangle(0, 0, 1000, 500, 1), h);
  struct Case {
    int k;
    int32_t x1, y1, x2, y2;
  };
  // Handle 0 moves the whole rectangle, and 1 and 3 move opposite corners. Handles 5 to 8 each
  // move one side and ignore the other part of the drag: 5 moves y1, 6 x2, 7 y2 and 8 x1.
  const Case cases[] = {{0, 10, 20, 1010, 520}, {1, 10, 20, 1000, 500}, {3, 0, 0, 1010, 520},
                        {5, 0, 20, 1000, 500},  {6, 0, 0, 1010, 500},   {7, 0, 0, 1000, 520},
                        {8, 10, 0, 1000, 500}};
  for (const Case& c : cases) {
    // Each case starts from the untouched record, so the drags do not add up.
    std::vector<uint32_t> r = base;
    lom::ApplyHandleDrag(r, c.k, h, 10, 20);
    EXPECT_EQ(lom::Int(r.data(), 1), c.x1) << c.k;
    EXPECT_EQ(lom::Int(r.data(), 2), c.y1) << c.k;
    EXPECT_EQ(lom::Int(r.data(), 3), c.x2) << c.k;
    EXPECT_EQ(lom::Int(r.data(), 4), c.y2) << c.k;
  }
}

TEST(NodeDrag, FindHandleOrSegment) {
  const std::vector<int32_t> square = {0, 0, 1000, 0, 1000, 1000, 0, 1000};
  bool segment = false;
  EXPECT_EQ(lom::FindHandleAt(lom::ObjectType::Polygon, square, 1003, 2, 6, &segment), 1);
  EXPECT_FALSE(segment);
  // The point is 3 units from the edge between nodes 2 and 3. A segment is reported by its start
  // node, so only the flag tells this 2 from a hit on node 2.
  EXPECT_EQ(lom::FindHandleAt(lom::ObjectType::Polygon, square, 500, 997, 6, &segment), 2);
  EXPECT_TRUE(segment);
  // The closing segment belongs to polygons only.
  EXPECT_EQ(lom::FindHandleAt(lom::ObjectType::Polygon, square, 3, 500, 6), 3);
  EXPECT_EQ(lom::FindHandleAt(lom::ObjectType::Wire, square, 3, 500, 6), -1);
  EXPECT_EQ(lom::FindHandleAt(lom::ObjectType::Circle, square, 500, 997, 6), -1);
}

TEST(NodeDrag, NodeInsertedAfterASegmentStart) {
  NodeDragFixture f;
  const int32_t tri[] = {0, 0, 1000, 0, 0, 1000};
  lom::ObjectRecord* p = f.sym.InsertPolygon(tri, 3, 1);
  const std::vector<uint32_t> r = lom::WithNodeInserted(p, 1, 600, 600);
  ASSERT_EQ(lom::PolygonPointCount(r.data()), 4);
  // The new node becomes number 2, four words after the first point, and the old node 2 at (0,
  // 1000) moves up by two words.
  EXPECT_EQ(lom::Int(r.data(), lom::kPolygonPoints + 4), 600);
  EXPECT_EQ(lom::Int(r.data(), lom::kPolygonPoints + 6), 0);
  EXPECT_EQ(lom::Int(r.data(), lom::kBoxXmax), 1000);
}

}  // namespace

namespace {

// The segments a node drag moves: next to each dragged node, once each; a
// polygon wraps round, a wire does not.
TEST(NodeDrag, SegmentsNextToTheDraggedNodes) {
  using Segments = std::vector<std::pair<int, int>>;
  struct Case {
    int count;
    std::vector<int32_t> selected;
    bool closed;
    Segments expected;
  };
  // The order counts, since whole lists are compared. It is that of a walk over the nodes where
  // each adds the segment before it only if the previous node is not selected: for 0 and 3 of 4,
  // node 0 adds {0, 1}, then node 3 adds {2, 3} and {3, 0}. Nodes outside the count add nothing.
  const Case cases[] = {
      {5, {2}, true, {{1, 2}, {2, 3}}},
      {5, {0}, true, {{4, 0}, {0, 1}}},
      {5, {4}, false, {{3, 4}}},
      {5, {0}, false, {{0, 1}}},
      {5, {1, 2}, false, {{0, 1}, {1, 2}, {2, 3}}},
      {4, {0, 3}, true, {{0, 1}, {2, 3}, {3, 0}}},
      {4, {0, 1, 2, 3}, true, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
      {4, {7, -1}, true, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lom::SegmentsNextToNodes(c.count, c.selected, c.closed), c.expected) << c.count;
}

}  // namespace
