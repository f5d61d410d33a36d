// The view drawing context over a recording picture: window, rectangle, pen,
// polygons, thin and wide wires, texts and the forwarded dimension lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/tests/recordingdraw.h"
#include "num/viewdc.h"
#include "num/width.h"

namespace {

// The pen index goes straight into the fill mode, so selectPen(1) fills polygons and selectPen(0)
// only outlines them. Red is passed on purpose: the recorded colour 0,0,0 then shows that setPen
// ignores it.
class penView : public viewDC {
 public:
  explicit penView(drawOutput& out) : viewDC(out, 7) {}
  void selectPen(int32_t index) override {
    const uint8_t red[3] = {255, 0, 0};
    setPen(red, static_cast<uint8_t>(index));
  }
};

ccVarArray<shapePoint> points(std::initializer_list<shapePoint> list) {
  ccVarArray<shapePoint> out;
  for (const shapePoint& p : list) out.append(p);
  return out;
}

TEST(ViewContext, StartsAsAStackWithTheDefaults) {
  recordingDraw picture(101, 101);
  penView view(picture);
  EXPECT_EQ(view.depth(), 1u);
  EXPECT_TRUE(view.top().isIdentity());
  EXPECT_EQ(view.kind(), 7);
  EXPECT_EQ(view.fillMode(), 0);
  EXPECT_TRUE(view.accepts(0));
  EXPECT_TRUE(view.accepts(255));
  double left = 0, top = 0, right = 0, bottom = 0;
  EXPECT_TRUE(view.getRect(left, top, right, bottom));
  EXPECT_EQ(left, 0);
  // The default rectangle runs from (0,0) to (1,1). getRect takes top from y2 and bottom from y1,
  // so top is 1 and bottom is 0.
  EXPECT_EQ(top, 1);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(bottom, 0);
  view.setRect({-2, -3}, {4, 5});
  view.getRect(left, top, right, bottom);
  EXPECT_EQ(left, -2);
  EXPECT_EQ(top, 5);
  EXPECT_EQ(right, 4);
  EXPECT_EQ(bottom, -3);
}

// The pen always draws black; the fill mode decides polygon filling.
TEST(ViewContext, PenAndPolygons) {
  recordingDraw picture(101, 101);
  penView view(picture);
  // Ten window units span device positions 0 to 100, so the corner at 5 is recorded as 50.
  view.setWindow({0, 0}, {10, 10});
  const auto square = points({{0, 0}, {5, 0}, {5, 5}, {0, 5}});
  view.selectPen(1);
  view.drawPolygon(square);
  view.selectPen(0);
  view.drawPolygon(square);
  ASSERT_EQ(picture.calls.size(), 2u);
  EXPECT_EQ(picture.calls[0], "polygon 0,0,0 fill 0,0 50,0 50,50 0,50");
  EXPECT_EQ(picture.calls[1], "polygon 0,0,0 line 0,0 50,0 50,50 0,50");
}

// Half-widths of at most one device unit at both ends: the centre line;
// otherwise the outline.
TEST(ViewContext, WiresThinAsLinesWideAsOutlines) {
  recordingDraw picture(101, 101);
  penView view(picture);
  view.setWindow({0, 0}, {100, 100});  // one window unit per device unit
  const auto centre = points({{10, 10}, {90, 10}});
  const auto outline = points({{10, 8}, {90, 8}, {90, 12}, {10, 12}});
  // The half-widths are compared after conversion to device units. The rows expect 1.4 (from 2.8)
  // to count as thin but 1.5 (from 3) not, which fits rounding to whole units. The -2 shows that
  // the sign is dropped, and the last row that one wide end, 1.6, is enough for the outline.
  const struct {
    double start, end;
    const char* kind;
  } rows[] = {{2, 2, "polyline"}, {-2, 2.8, "polyline"}, {2, 3, "polygon"}, {3.2, 0, "polygon"}};
  for (const auto& row : rows) {
    picture.calls.clear();
    const widthLinear width(row.start, row.end);
    view.drawWire(centre, width, outline);
    ASSERT_EQ(picture.calls.size(), 1u);
    // rfind from position 0 is a prefix test: only the kind of call is compared, not its points.
    EXPECT_EQ(picture.calls[0].rfind(row.kind, 0), 0u) << row.start << " " << row.end << ": " << picture.calls[0];
  }
}

TEST(ViewContext, TextsAndArrowsReachThePicture) {
  recordingDraw picture(101, 101);
  penView view(picture);
  view.setWindow({0, 0}, {10, 10});
  view.text({5, 5}, "port", 0);
  ASSERT_EQ(picture.calls.size(), 1u);
  EXPECT_NE(picture.calls[0].find("'port'"), std::string::npos);
  picture.calls.clear();
  view.dimensionLine({1, 1}, {9, 1}, "L", 0x20000);
  EXPECT_FALSE(picture.calls.empty());
  picture.calls.clear();
  // A disabled picture must record nothing, even though the context still forwards both calls to
  // it.
  picture.setEnabled(false);
  view.dimensionLine({1, 1}, {9, 1}, "L", 0x40404);
  view.bezierArrow({1, 1}, {9, 9}, {5, 0}, {0, 5}, "B", 0x40404);
  EXPECT_TRUE(picture.calls.empty());
}

}  // namespace
