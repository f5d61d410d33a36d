// The drawing surface: window mapping, label sizes and colours, arrow heads,
// dimension lines and curved arrows, checked on a back end that records its
// primitive calls.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "data/txtfactories.h"
#include "data/txttextoutput.h"
#include "graphics/drawfileoutput.h"
#include "graphics/drawoutput.h"
#include "graphics/drawpictures.h"
#include "graphics/tests/recordingdraw.h"

namespace {

// Checks how shapes given in window coordinates become device primitives, and how picture files
// get their numbered names. The drawing tests build a recordingDraw, make their calls and compare
// the strings gathered in draw.calls, so the order of primitives counts as well as their
// coordinates. The last two tests leave the recorder aside and use drawFileOutput and a picture
// made through the process-wide factory hook.
TEST(DrawOutput, WindowMapsToDeviceRoundingHalvesAwayFromZero) {
  recordingDraw draw(101, 101);
  // Ten window units span columns 0 to 100, so one unit is 10 columns. 0.05 lands on 0.5 and goes
  // to 1, -0.05 on -0.5 and goes to -1, while 0.04 gives 0.4 and stays 0.
  draw.setWindow({0, 0}, {10, 10});
  const struct {
    double x;
    int32_t column;
  } cases[] = {{0, 0}, {10, 100}, {0.05, 1}, {-0.05, -1}, {5, 50}, {0.04, 0}, {-0.04, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(draw.toColumn(c.x), c.column) << c.x;
    EXPECT_EQ(draw.toRow(c.x), c.column) << c.x;
  }
  EXPECT_EQ(draw.toDeviceX(0.05), 1);
  EXPECT_EQ(draw.toDeviceY(-2.5), -25);
}

TEST(DrawOutput, BeforeSetWindowTheWindowIsThePictureSize) {
  recordingDraw draw(11, 21);
  EXPECT_EQ(draw.toColumn(11), 10);
  EXPECT_EQ(draw.toRow(21), 20);
}

TEST(DrawOutput, ZeroExtentAndHugeCoordinatesStayDefined) {
  recordingDraw draw(100, 100);
  draw.setWindow({3, 4}, {3, 4});  // texts at one place only
  // With no extent there is no scale to divide by; the place goes to the middle of the picture.
  EXPECT_EQ(draw.toColumn(3), 50);
  EXPECT_EQ(draw.toRow(4), 50);
  // Out-of-range results are clamped and NaN becomes 0, because converting such a double straight
  // to an integer is undefined in C++.
  EXPECT_EQ(draw.toColumn(1e300), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(draw.toColumn(-1e300), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(draw.toColumn(std::nan("")), 0);
  // From here on the calls just have to return; no exact output is expected, only that something
  // was recorded.
  draw.textAt({3, 4}, "only", 2, 4);
  draw.dimensionLine({-1e300, 0}, {1e300, 0}, "far", 0x7043d);
  draw.bezierArrow({-1e300, 0}, {1e300, 1e300}, {1e308, -1e308}, {1e308, 1e308}, "far", 0x7043d);
  draw.setWindow({0, std::numeric_limits<double>::infinity()}, {1, 2});
  draw.line({0, 0}, {1, 1});
  EXPECT_FALSE(draw.calls.empty());
}

TEST(DrawOutput, TextAtSizeIsAShareOfTheLargerExtent) {
  recordingDraw draw(500, 300);
  draw.setWindow({0, 0}, {1000, 1});  // the window does not change the size
  // Size 1 means 1 percent of the larger extent: 500 / 100 = 5. The place still goes through the
  // window: 500 of 1000 gives 249.5 and rounds to 250, 0.5 of 1 gives 149.5 and rounds to 150.
  draw.textAt({500, 0.5}, "a", 1, 4);
  ASSERT_EQ(draw.calls.size(), 1u);
  EXPECT_EQ(draw.calls[0], "text 0,0,0 250,150 5 'a'");
}

TEST(DrawOutput, ContrastColourFollowsTheBackground) {
  // The 127,0,0 row rules out a plain sum of the channels: it totals 127 and wants a black label,
  // whereas grey 100 totals 300 and wants a white one.
  const struct {
    btColor background, proposalFor, label;
  } cases[] = {
      {{100, 100, 100}, {100, 100, 100}, {255, 255, 255}},
      {{200, 200, 200}, {200, 200, 200}, {0, 0, 0}},
      {{127, 0, 0}, {127, 0, 0}, {0, 0, 0}},
      {{0, 0, 0}, {0, 0, 0}, {255, 255, 255}},
      {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}},  // white proposed on white: black
  };
  for (const auto& c : cases) {
    recordingDraw draw(10, 10, c.background);
    draw.setContrastColor(c.proposalFor);
    EXPECT_EQ(draw.textColor(), c.label) << recordingDraw::rgb(c.background);
  }
}

TEST(DrawOutput, ArrowHeadsFollowTheTable) {
  // Start heads use the high byte of the flags, end heads the low byte. With tip 100,50 and
  // direction 10,0 a head is 5 long and reaches 5 to each side: its corners have x 95 on the line
  // and 105 outside it. The notch lies 2 from the tip, at 98 or 102.
  const struct {
    const char* name;
    uint32_t flags;
    bool start;
    int32_t dx, dy;
    std::vector<std::string> calls;
  } cases[] = {
      {"start tick", 0x100, true, 10, 0, {"polyline 255,255,255 100,45 100,55"}},
      {"start notched out", 0x400, true, 10, 0, {"polygon 255,255,255 fill 105,45 100,50 105,55 102,50"}},
      {"start triangle out", 0x800, true, 10, 0, {"polygon 255,255,255 fill 105,45 100,50 105,55"}},
      {"start notched on", 0x1000, true, 10, 0, {"polygon 255,255,255 fill 95,45 100,50 95,55 98,50"}},
      {"start triangle on", 0x2000, true, 10, 0, {"polygon 255,255,255 fill 95,45 100,50 95,55"}},
      {"end notched on, upwards", 0x04, false, 0, 10, {"polygon 255,255,255 fill 105,45 100,50 95,45 100,48"}},
      {"end notched out, upwards", 0x10, false, 0, 10, {"polygon 255,255,255 fill 105,55 100,50 95,55 100,52"}},
      {"bits 0x200 and 0x02 draw nothing", 0x202, true, 10, 0, {}},
      {"zero direction", 0x04, false, 0, 0, {"polygon 255,255,255 fill 100,50 100,50 100,50 100,50"}},
  };
  for (const auto& c : cases) {
    recordingDraw draw(200, 200);
    if (c.start) {
      draw.arrowHeadStart(100, 50, c.dx, c.dy, c.flags);
      draw.arrowHeadEnd(100, 50, c.dx, c.dy, c.flags & 0xff00);  // end bits only: nothing
    } else {
      draw.arrowHeadEnd(100, 50, c.dx, c.dy, c.flags);
      draw.arrowHeadStart(100, 50, c.dx, c.dy, c.flags & 0xff);
    }
    // Comparing whole vectors also catches surplus calls, so an empty list demands silence. A zero
    // direction still yields one polygon, with its four points on the tip.
    EXPECT_EQ(draw.calls, c.calls) << c.name;
  }
}

TEST(DrawOutput, EndHeadPartsDrawInIncreasingBitOrder) {
  recordingDraw draw(200, 200);
  // 0x3d is 0x01 + 0x04 + 0x08 + 0x10 + 0x20: five bits, five primitives.
  draw.arrowHeadEnd(0, 0, 10, 0, 0x3d);
  ASSERT_EQ(draw.calls.size(), 5u);
  EXPECT_EQ(draw.calls[0].rfind("polyline", 0), 0u);
  EXPECT_EQ(draw.calls[1], "polygon 255,255,255 fill -5,-5 0,0 -5,5 -2,0");  // 0x04 on the line
  EXPECT_EQ(draw.calls[2], "polygon 255,255,255 fill -5,-5 0,0 -5,5");
  EXPECT_EQ(draw.calls[3], "polygon 255,255,255 fill 5,-5 0,0 5,5 2,0");  // 0x10 outside
  EXPECT_EQ(draw.calls[4], "polygon 255,255,255 fill 5,-5 0,0 5,5");
}

TEST(DrawOutput, DimensionLabelsSitBesideTheLine) {
  // Labels are listed as p, q, middle. At size 9 the end labels of a vertical line stand at 10 + 9
  // = 19, those of a horizontal one at 10 - 9 = 1. The middle label depends on direction: 30 - 5 =
  // 25 when y grows, 30 + 4 = 34 when it falls.
  const struct {
    const char* name;
    shapePoint p, q;
    std::vector<std::string> labels;
  } cases[] = {
      {"vertical", {10, 10}, {10, 50}, {"text 0,0,0 19,10 9 'ab'", "text 0,0,0 19,50 9 'ab'", "text 0,0,0 10,25 9 'ab'"}},
      {"horizontal", {10, 10}, {50, 10}, {"text 0,0,0 10,1 9 'ab'", "text 0,0,0 50,1 9 'ab'", "text 0,0,0 30,5 9 'ab'"}},
      // Leftward: m = (2 * 9 * 3) >> 2 = 13.
      {"leftward", {50, 10}, {10, 10}, {"text 0,0,0 63,1 9 'ab'", "text 0,0,0 -3,1 9 'ab'", "text 0,0,0 30,5 9 'ab'"}},
      {"downward", {10, 50}, {10, 10}, {"text 0,0,0 19,50 9 'ab'", "text 0,0,0 19,10 9 'ab'", "text 0,0,0 10,34 9 'ab'"}},
  };
  for (const auto& c : cases) {
    recordingDraw draw(101, 101);
    draw.setWindow({0, 0}, {100, 100});
    // 0x70000 lies above both head bytes, so no arrow heads appear: call 0 is the line and the
    // three labels follow it.
    draw.dimensionLine(c.p, c.q, "ab", 0x70000);
    ASSERT_EQ(draw.calls.size(), 4u) << c.name;
    std::vector<std::string> labels(draw.calls.begin() + 1, draw.calls.end());
    EXPECT_EQ(labels, c.labels) << c.name;
  }
}

TEST(DrawOutput, PointsOnOneDevicePointDrawNothing) {
  recordingDraw draw(11, 11);
  draw.setWindow({0, 0}, {10, 10});
  // Both ends round to 1,1, which leaves no direction for heads or labels. The plain line below
  // still emits a polyline, with the repeated point merged into one.
  draw.dimensionLine({1, 1}, {1.2, 1.1}, "x", 0x70404);
  draw.bezierArrow({1, 1}, {1.2, 1.1}, {5, 0}, {0, 5}, "x", 0x70404);
  EXPECT_TRUE(draw.calls.empty());
  draw.line({1, 1}, {1.2, 1.1});
  ASSERT_EQ(draw.calls.size(), 1u);
  EXPECT_EQ(draw.calls[0], "polyline 255,255,255 1,1");
}

TEST(DrawOutput, DisabledDrawsNoLabelsArrowsOrDimensions) {
  recordingDraw draw(101, 101);
  draw.setEnabled(false);
  draw.textAt({1, 1}, "a", 1, 4);
  draw.dimensionLine({0, 0}, {50, 50}, "a", 0x70404);
  draw.bezierArrow({0, 0}, {50, 50}, {1, 0}, {0, 1}, "a", 0x70404);
  EXPECT_TRUE(draw.calls.empty());
  draw.line({0, 0}, {50, 50});  // plain lines ignore the switch
  EXPECT_EQ(draw.calls.size(), 1u);
  draw.setEnabled(true);
  draw.textAt({1, 1}, "a", 1, 4);
  EXPECT_EQ(draw.calls.size(), 2u);
}

TEST(DrawOutput, CurvedArrowSamplesTheCubicAndLabelsTheMiddle) {
  recordingDraw draw(1001, 1001);
  draw.setWindow({0, 0}, {1000, 1000});
  // A straight cubic with the tangents of a line: P(t) = (1000 t, 0).
  draw.bezierArrow({0, 0}, {1000, 0}, {1000, 0}, {1000, 0}, "m", 0x40000);
  ASSERT_EQ(draw.calls.size(), 2u);
  const std::string& curve = draw.calls[0];
  // The colour brings one space and each point another: 1 + 101 = 102. Steps of t = 0.01 are 10
  // pixels here, hence 0, 10, 20 up to 1000.
  EXPECT_EQ(std::count(curve.begin(), curve.end(), ' '), 102);  // "polyline", colour, 101 points
  EXPECT_NE(curve.find(" 0,0 10,0 20,0 "), std::string::npos);
  EXPECT_EQ(curve.substr(curve.size() - 7), " 1000,0");
  EXPECT_EQ(draw.calls[1], "text 0,0,0 500,0 9 'm'");
}

TEST(DrawOutput, CompositeShapesBuildTheirPointLists) {
  recordingDraw draw(101, 101);
  draw.setColor(255, 0, 0);
  // No window is set, so 0 to 101 maps onto 0 to 100: 10, 30 and 40 become 9.9, 29.7 and 39.6 and
  // round back.
  draw.rectangleBetween({10, 10}, {30, 40}, true);
  EXPECT_EQ(draw.calls.back(), "polygon 255,0,0 fill 10,40 30,40 30,10 10,10");
  draw.ellipse(draw.color(), false, 5, 5, 0, 0);
  std::string equal = "polygon 255,0,0 line";
  for (int i = 0; i < 72; ++i) equal += " 5,5";
  EXPECT_EQ(draw.calls.back(), equal);
  ccVarArray<shapePoint> points;
  // The second point maps to row 0.198 and rounds to 0, so it is a duplicate on the device though
  // not in the window.
  for (shapePoint p : {shapePoint{0, 0}, shapePoint{0, 0.2}, shapePoint{5, 5}, shapePoint{5, 0}}) points.append(p);
  draw.polygonOf(points, false);  // the duplicate second point is dropped
  EXPECT_EQ(draw.calls.back(), "polygon 255,0,0 line 0,0 5,5 5,0");
  draw.polylineOf(points);
  EXPECT_EQ(draw.calls.back(), "polyline 255,0,0 0,0 5,5 5,0");
}

}  // namespace

namespace {

// An empty or null prefix falls back to /tmp/bt_svg. Numbers are padded to four digits but not cut
// (3 gives 0003, 12345 stays whole), and a negative number adds no digits.
TEST(DrawFileNames, NumberedNamesFollowThePrefix) {
  EXPECT_STREQ(drawFileOutput::fileName("", "ps", 3).c_str(), "/tmp/bt_svg0003.ps");
  EXPECT_STREQ(drawFileOutput::fileName(nullptr, "ps", -1).c_str(), "/tmp/bt_svg.ps");
  EXPECT_STREQ(drawFileOutput::fileName("/tmp/rep", "png", 12345).c_str(), "/tmp/rep12345.png");
  // A name beyond 1023 characters is refused whole, never cut.
  EXPECT_STREQ(drawFileOutput::fileName(std::string(1100, 'a').c_str(), "ps", 1).c_str(), "");
}

// A stream that only has a name.
class namedStream : public txtEmptyOutputStream {
 public:
  const char* name() const override { return "/tmp/rep"; }
};

TEST(DrawFileNames, AnyFilePictureNamesTheStreamsNumberedFile) {
  // The hook is process-wide, so it is set back to null at the end; otherwise later tests in this
  // program would get file pictures too.
  txtOutputFactories::instance().makePicture = drawNewPicture;
  namedStream stream;
  txtTextOutputNoTab page(&stream);
  const uint8_t white[3] = {255, 255, 255};
  // The stream's name is the prefix and 0001 the number of the page's first picture. The caller
  // deletes the picture.
  drawOutput* picture = page.newPicture(34, 10, 10, white, "png");
  auto* file = dynamic_cast<drawToAnyFile*>(picture);
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ(file->path(), "/tmp/rep0001.png");
  EXPECT_FALSE(file->isOpen());
  picture->rectangleBetween({0, 0}, {1, 1}, true);  // draws nothing, opens nothing
  delete picture;
  txtOutputFactories::instance().makePicture = nullptr;
}

}  // namespace
