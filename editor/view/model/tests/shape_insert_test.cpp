#include "viewmodel/shape_insert.h"

#include <gtest/gtest.h>

#include <cmath>

#include "database/layout.h"
#include "database/record_views.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "platform/angles.h"
#include "viewmodel/snapping.h"

namespace {

using Step = lom::ShapeInsert::Step;

// The orthogonal constraint of polygon edges and measuring lines, by the
// direction of an edge of length 1000 from the origin.
TEST(SnapOrtho, EdgesKeepToMultiplesOf45Degrees) {
  struct Case {
    double degrees;
    int32_t x, y;
  };
  const Case cases[] = {{20, 940, 0}, {30, 866, 866}, {50, 766, 766}, {70, 0, 940}, {-20, 940, 0},
                        {160, -940, 0}};
  for (const Case& c : cases) {
    int32_t x = static_cast<int32_t>(std::lround(1000 * std::cos(lom::DegreesToRadians(c.degrees))));
    int32_t y = static_cast<int32_t>(std::lround(1000 * std::sin(lom::DegreesToRadians(c.degrees))));
    lom::SnapOrthogonal(0, 0, y, x);
    EXPECT_EQ(x, c.x) << c.degrees;
    EXPECT_EQ(y, c.y) << c.degrees;
  }
  int64_t vx = -300, vy = 1000;  // circles and arcs: the same rule on a vector
  lom::SnapOrthoVector(vx, vy);
  EXPECT_EQ(vx, 0);
  EXPECT_EQ(vy, 1000);
}

struct ShapeInsertFixture {
  lom::Layout layout;
  lom::SymbolDescription& sym = *layout.MainSymbol();
  lom::ShapeInsert in;
};

TEST(ShapeInsert, PolygonByClicksAndItsLimit) {
  ShapeInsertFixture f;
  f.in.mode = 4;
  EXPECT_EQ(f.in.StatusText(), "Insert polygon...");
  f.in.Press(0, 0);
  f.in.Release();
  f.in.Move(1000, 0);
  EXPECT_EQ(f.in.StatusText(), "(0,0),(1,0) dx: 1 dy: 0 angle: 0");
  f.in.Release();
  f.in.Move(1000, 1000);
  EXPECT_EQ(f.in.StatusText(), "(0,0),(1,1) dx: 0 dy: 1 angle: 90");
  EXPECT_EQ(f.in.Press(1000, 1000), Step::None);
  f.in.Release();  // the first click of the double click fixes the third point
  EXPECT_EQ(f.in.DoubleClick(), Step::Finish);
  ASSERT_EQ(f.in.pointIndex, 3);
  lom::ObjectRecord* r = f.in.Insert(f.sym, 7);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(lom::PolygonPointCount(r), 3);
  EXPECT_TRUE(lom::IsSelected(r));
  EXPECT_FALSE(f.in.inserting);

  // 509 points fill the record; the next click is refused, nothing is written past it.
  f.in.mode = 4;
  f.in.Press(0, 0);
  for (int i = 1; i < lom::kMaxConstructionPoints + 5; ++i) {
    f.in.Release();
    f.in.Move(i * 10, (i % 2) * 10);
  }
  EXPECT_EQ(f.in.pointIndex, lom::kMaxConstructionPoints - 1);
  EXPECT_EQ(f.in.record.size(), 1024u);
  EXPECT_EQ(f.in.StatusText(), "A polygon can have at most 509 points");
  EXPECT_EQ(f.in.RightClick(), Step::Finish);
  r = f.in.Insert(f.sym, 7);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(lom::PolygonPointCount(r), lom::kMaxConstructionPoints - 1);
}

TEST(ShapeInsert, RightClickAfterTwoPointsInsertsNothing) {
  ShapeInsertFixture f;
  f.in.mode = 4;
  f.in.Press(0, 0);
  f.in.Release();
  f.in.Move(1000, 0);
  f.in.Release();
  f.in.Move(1000, 1000);
  EXPECT_EQ(f.in.RightClick(), Step::Finish);
  EXPECT_FALSE(f.in.Valid());
  EXPECT_EQ(f.in.Insert(f.sym, 1), nullptr);
  EXPECT_EQ(f.sym.ObjectCount(), 0);
  EXPECT_FALSE(f.sym.UndoList().Changed());
}

TEST(ShapeInsert, CircleAndArcWire) {
  ShapeInsertFixture f;
  f.in.mode = 6;
  f.in.snapOrtho = true;
  f.in.Press(1000, 1000);
  EXPECT_EQ(f.in.Release(), Step::None);  // a click: the radius comes with the next one
  f.in.Move(1300, 2000);                   // steep: x dropped
  EXPECT_EQ(f.in.StatusText(), "Center: 1,1, radius: 1, diameter: 2 (snap orthogonal)");
  f.in.Press(1300, 2000);
  EXPECT_EQ(f.in.Release(), Step::Finish);
  lom::ObjectRecord* c = f.in.Insert(f.sym, 2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(lom::Int(c, lom::kCircleRadius), 1000);

  f.in.mode = 7;
  f.in.snapOrtho = false;
  f.in.Press(0, 0);        // the centre
  f.in.Release();
  f.in.Move(1000, 0);      // the start
  f.in.Press(1000, 0);
  f.in.Release();
  f.in.Move(0, 3000);      // the stop slides on the circle
  EXPECT_EQ(f.in.StatusText(), "Center: (0,0), start: (1,0), end: (0,1)");
  EXPECT_EQ(f.in.RightClick(), Step::Redraw);  // the sweep turns round
  f.in.Press(0, 3000);
  EXPECT_EQ(f.in.Release(), Step::Finish);
  lom::ObjectRecord* a = f.in.Insert(f.sym, 2);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(lom::RecordType(a), lom::ObjectType::ArcWire);
  EXPECT_EQ(a[lom::kArcWidth] & 0x80000000u, 0x80000000u);
}

TEST(ShapeInsert, ParkedWireResumesOnlyOverItsSymbol) {
  ShapeInsertFixture f;
  f.in.mode = 5;
  f.in.Press(0, 0);
  f.in.Release();
  f.in.Move(500, 0);
  f.in.Suspend(-1);
  EXPECT_FALSE(f.in.inserting);
  EXPECT_FALSE(f.in.Resume(4, -1));  // another mode leaves it parked
  EXPECT_TRUE(f.in.Resume(5, -1));
  EXPECT_EQ(f.in.pointIndex, 1);
  f.in.Suspend(-1);
  EXPECT_FALSE(f.in.Resume(5, 3));  // another symbol drops it
  EXPECT_FALSE(f.in.HasParked());
}

TEST(MeasureText, LengthsAndAngle) {
  EXPECT_EQ(lom::MeasureStatusText(0, 0, 3000, 4000), "(0,0)->(3,4) dx: 3 dy: 4 angle: 53.13");
  EXPECT_EQ(lom::MeasureStatusText(0, 0, 0, 0), "(0,0)->(0,0) dx: 0 dy: 0");
  EXPECT_EQ(lom::MeasureStatusText(1000, 0, 0, 0), "(1,0)->(0,0) dx: 1 dy: 0 angle: 180");
}

}  // namespace
