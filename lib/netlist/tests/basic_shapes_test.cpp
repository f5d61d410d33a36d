// The straights and basic shapes through their definitions: create checks,
// outlines and port placements in a network.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "basic_shapes_fixture.h"
#include "graphics/tests/recordingdraw.h"
#include "mask/fixelements.h"
#include "netlist/polygon.h"
#include "netlist/straights.h"
#include "netlist/triangle.h"
#include "platform/angles.h"
#include "triangle_cases.h"

namespace {

using Outline = std::vector<shapePoint>;

// The remainder folds the angle difference into -pi to pi, so frames turned by pi and by -pi count
// as equal. The one tolerance serves both lengths and radians, and a NaN anywhere makes the result
// false.
bool near(const affineTransform& a, const affineTransform& b, double tolerance = 1e-9) {
  return std::fabs(a.tx - b.tx) < tolerance && std::fabs(a.ty - b.ty) < tolerance &&
         std::fabs(std::remainder(a.angle() - b.angle(), 2 * M_PI)) < tolerance;
}

// Prints six decimals, so two frames that near() tells apart at 1e-9 can look the same in a
// failure message.
std::string frameText(const affineTransform& t) {
  return "(" + std::to_string(t.tx) + ", " + std::to_string(t.ty) + ", " + std::to_string(t.angle()) + ")";
}

// The outlines of a mask outline dump.
std::vector<Outline> outlines(const std::string& dump) {
  std::vector<Outline> all;
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream head(line);
    std::string layer, type;
    int count = 0;
    // A header line holds layer, type and point count separated by tabs; a line that does not
    // parse as one is skipped.
    if (!std::getline(head, layer, '\t') || !std::getline(head, type, '\t') || !(head >> count)) continue;
    Outline points;
    // The count is tested before getline, so the line after the last point stays unread and can
    // serve as the next header. A dump that ends early yields the points read so far.
    for (int i = 0; i < count && std::getline(in, line); ++i) {
      std::istringstream xy(line);
      shapePoint p;
      xy >> p.x >> p.y;
      points.push_back(p);
    }
    all.push_back(points);
  }
  return all;
}

// The shoelace sum, with the modulo joining the last point to the first. For (0, 0), (2, 0), (2,
// 1) the terms are 0, 2 and 0, which gives area 1. The absolute value makes the winding direction
// irrelevant, and an empty outline gives 0.
double area(const Outline& o) {
  double sum = 0;
  for (size_t i = 0; i < o.size(); ++i) {
    const shapePoint& p = o[i];
    const shapePoint& q = o[(i + 1) % o.size()];
    sum += p.x * q.y - q.x * p.y;
  }
  return std::fabs(sum) / 2;
}

// Compares x and y separately and says nothing about the order or number of points, so tests that
// use it check that corners are present, not that the outline has no others.
bool hasPoint(const Outline& o, double x, double y, double tolerance = 2e-6) {
  for (const shapePoint& p : o)
    if (std::fabs(p.x - x) < tolerance && std::fabs(p.y - y) < tolerance) return true;
  return false;
}

// ---- the registry --------------------------------------------------------------------------------

TEST(BasicShapes, Declarations) {
  ShapeFixture f;
  struct Row {
    const char* name;
    int32_t group;
    uint32_t arguments, ports, kind, classPaths;
    bool description, instance;
    const char* labels;  // of the documentation picture, in order
  };
  const char* const triangle = "a|b|c|A|B|C|";
  // The numbers after the name are group, arguments, ports, kind flags and class paths, in the
  // order of Row's fields. The two flags tell whether there is a description text and whether a
  // default instance can be made; Polygon and Wire have neither, and their pictures carry no
  // labels.
  const Row rows[] = {
      {"Rectangle", 21, 2, 13, 3, 1, false, true, "Width|Length|"},
      {"Straight", 2, 2, 13, 3, 1, false, true, "Width|Length|"},
      {"StraightOffset", 2, 3, 13, 3, 1, false, true, "Width|Length|Offset|"},
      {"RectangleRounded", 2, 3, 18, 0, 1, true, true, "Width|Length|Radius|"},
      {"Triangle", 2, 6, 12, 0, 1, true, true, triangle},
      {"Triangle3L", 2, 3, 12, 0, 1, true, true, triangle},
      {"TriangleL2A", 2, 4, 12, 0, 1, true, true, triangle},
      {"Triangle2LA", 2, 4, 12, 0, 1, true, true, triangle},
      {"Circle", 3, 1, 9, 0, 1, true, true, "Radius|"},
      {"Donut", 3, 2, 13, 0, 1, true, true, "Inner radius|Outer radius|"},
      {"Ellipse", 3, 2, 11, 0, 1, true, true, "Radius (Z axis)|Radius (X axis)|"},
      {"Polygon", 2, 1, 14, 0, 0, false, false, ""},
      {"Wire", 2, 4, 13, 0, 0, false, false, ""},
  };
  for (const Row& r : rows) {
    const mlElmDef* def = f.definition(r.name);
    ASSERT_NE(def, nullptr) << r.name;
    EXPECT_STREQ(def->name(), r.name);
    EXPECT_EQ(def->group, r.group) << r.name;
    EXPECT_EQ(def->arguments.count(), r.arguments) << r.name;
    EXPECT_EQ(def->portCount(), r.ports) << r.name;
    EXPECT_EQ(def->kindFlags(), r.kind) << r.name;
    // The cast is not checked at run time, so a row may only name a definition that derives from
    // mlBoundBox.
    EXPECT_EQ(static_cast<const mlBoundBox*>(def)->classPaths.count(), r.classPaths) << r.name;
    txtStringOutput text(256);
    def->writeDescription(text);
    EXPECT_EQ(*text.text() != '\0', r.description) << r.name;
    ccVarArray<exprArgRecord> returned(6);
    def->listReturnValues(returned);
    // rfind with position 0 is a prefix test: the four names starting with "Triangle" return six
    // values, the other shapes none.
    EXPECT_EQ(returned.count(), std::string(r.name).rfind("Triangle", 0) == 0 ? 6u : 0u) << r.name;
    // This instance is not added to the network, so the test owns it and deletes it; for Polygon
    // and Wire it is null, which delete accepts.
    mlNetlistObj* instance = def->makeDefaultInstance(&f.net, nullptr, mlConstantWidthOne());
    EXPECT_EQ(instance != nullptr, r.instance) << r.name;
    delete instance;
    recordingDraw picture(150, 150);
    def->drawDocumentation(picture);
    std::string labels;
    for (const std::string& call : picture.calls) {
      const size_t open = call.find('\'');
      // Takes what stands between the quotes and relies on the closing quote being the last
      // character. With the opening quote at index 5 of a 12 character call, 12 - 5 - 2 = 5
      // characters remain, enough for "Width".
      if (call.rfind("text", 0) == 0 && open != std::string::npos)
        labels += call.substr(open + 1, call.size() - open - 2) + "|";
    }
    EXPECT_EQ(labels, r.labels) << r.name;
  }
  // Port numbers start at 0, so 11 and 12 are the last ports of the triangle's 12 and the donut's
  // 13.
  EXPECT_STREQ(f.definition("Triangle")->portName(11), "CG");
  EXPECT_STREQ(f.definition("Donut")->portName(12), "Wi");
}

// ---- straights -----------------------------------------------------------------------------------

TEST(BasicShapes, StraightWithLengthEndsWhereItsLengthSays) {
  struct Case {
    const char* name;
    std::vector<ShapeArg> args;
    affineTransform cout;
    std::vector<shapePoint> corners;
  };
  // The width is 2, so the edges lie 1 to either side of the centre line. An offset of 2 moves the
  // far corners from 1 and -1 to 3 and 1 while the near ones stay, which is a shear and not a
  // turn. Length 0 still has to give one outline, with both ends at x = 0.
  const Case cases[] = {
      {"Straight", {ShapeArg(), 100.0}, afTranslation(100, 0), {{0, 1}, {100, 1}, {100, -1}, {0, -1}}},
      {"Rectangle", {ShapeArg(), 0.0}, afTranslation(0, 0), {{0, 1}, {0, -1}}},
      {"StraightOffset", {ShapeArg(), 100.0, 2.0}, afTranslation(100, 2), {{0, 1}, {100, 3}, {100, 1}, {0, -1}}},
      {"StraightOffset", {ShapeArg(), 50.0}, afTranslation(50, 0), {{50, 1}, {50, -1}}},
  };
  for (const Case& c : cases) {
    ShapeFixture f;
    const int32_t n = f.place(c.name, c.args, {}, 2.0);
    ASSERT_NE(n, 0) << c.name;
    int32_t state = 0;
    EXPECT_TRUE(near(f.port(n, "cout", state), c.cout)) << c.name;
    // place() fixes the input port absolutely, and the state must carry over to the output port
    // through the component.
    EXPECT_EQ(state, mlNetwork::stateAbsolute);
    const std::vector<Outline> all = outlines(f.dump());
    ASSERT_EQ(all.size(), 1u) << c.name;
    for (const shapePoint& p : c.corners) EXPECT_TRUE(hasPoint(all[0], p.x, p.y)) << c.name << " " << p.x;
  }
}

TEST(BasicShapes, InformationRows) {
  struct Case {
    const char* element;
    std::vector<ShapeArg> args;
    std::vector<std::string> cells;  // in order
  };
  // RectangleRounded takes width, length, radius but reports length first, hence 100 before 50.
  // The cell wfix(2) is the constant profile of width 2 that the fixture builds.
  const Case cases[] = {
      {"StraightOffset", {ShapeArg(), 100.0, 2.0}, {"L", "100", "O", "2", "W(t)", "wfix(2)"}},
      {"RectangleRounded", {50.0, 100.0, 15.0}, {"l", "100", "w", "50", "r", "15"}},
  };
  for (const Case& c : cases) {
    ShapeFixture f;
    mlNetlistObj* made = f.make(c.element, c.args, 2.0);
    ASSERT_NE(made, nullptr);
    txtStringOutput info(256);
    // writeInfo adds rows only, so the caller has to open the table before it and close it
    // afterwards.
    info.tableOpenWidths(0, 3, 10, 40, 0);
    made->writeInfo(info);
    info.tableClose();
    const std::string text = info.text();
    size_t at = 0;
    for (const std::string& cell : c.cells) {
      // Searching on from the previous hit makes the order of the cells part of the check.
      at = text.find(cell, at);
      ASSERT_NE(at, std::string::npos) << c.element << " " << cell << "\n" << text;
    }
  }
}

TEST(BasicShapes, StraightRefusesANegativeLengthAndAMissingWidth) {
  ShapeFixture f;
  EXPECT_EQ(f.make("Straight", {ShapeArg(), -1.0}), nullptr);
  EXPECT_EQ(f.owner.text(), " == err @ 10 : Length is too small == line 7\n");
  // Width 0 makes the fixture pass no profile at all, while the length of 10 is valid, so the
  // missing profile is the cause of this refusal.
  EXPECT_EQ(f.make("StraightOffset", {ShapeArg(), 10.0}, 0.0), nullptr);
  // The owner's text still holds the first message, so this one is searched for instead of
  // compared as a whole.
  EXPECT_NE(f.owner.text().find("Too little width arguments"), std::string::npos) << f.owner.text();
}

// A straight without length between two fixed frames; the far end in the
// near end's frame decides its outline.
TEST(BasicShapes, StraightBetweenTwoPortsFollowsTheFarEnd) {
  struct Case {
    const char* name;
    affineTransform far;
    std::vector<shapePoint> corners;  // none: nothing drawn
  };
  const double s = 0.6, k = 0.8;  // the chord's direction for a far end at (40, 30)
  // For the far end at (40, 30) the chord's left normal is (-0.6, 0.8), and with half width 1 that
  // is the first corner. The offset kind keeps vertical end edges instead. The third row has dy
  // below 0.001 and a far end turned by 0.3, and neither may show in the outline; the last is too
  // short to draw but is no error.
  const Case cases[] = {
      {"Straight", afTranslation(40, 30), {{-s, k}, {40 - s, 30 + k}, {40 + s, 30 - k}, {s, -k}}},
      {"StraightOffset", afTranslation(40, 30), {{0, 1}, {40, 31}, {40, 29}, {0, -1}}},
      {"Straight", afTranslateRotate(100, 0.0005, 0.3), {{0, 1}, {100, 1}, {100, -1}, {0, -1}}},
      {"StraightOffset", afTranslation(0.000005, 0), {}},
  };
  for (const Case& c : cases) {
    ShapeFixture f;
    // A shifted and turned near end shows that just the relative position counts; the expected
    // corners are mapped through this frame before the comparison. The variable hides the function
    // near() inside the loop.
    const affineTransform near = afTranslateRotate(5, 7, 0.25);
    const int32_t n = f.place(c.name, {ShapeArg()}, near, 2.0);
    ASSERT_NE(n, 0) << c.name;
    // place() has fixed "cin" only, and without a length the straight needs its other end placed
    // as well.
    f.net.placePortAbsolute(n, mlPortCode("cout"), near.compose(c.far));
    const std::vector<Outline> all = outlines(f.dump());
    EXPECT_EQ(f.owner.text(), "") << c.name;
    ASSERT_EQ(all.size(), c.corners.empty() ? 0u : 1u) << c.name;
    for (const shapePoint& p : c.corners) {
      const shapePoint at = near.map(p);
      EXPECT_TRUE(hasPoint(all[0], at.x, at.y)) << c.name << " " << p.x << "," << p.y;
    }
  }
}

TEST(BasicShapes, StraightBetweenPortsNeedsBothEndsOfOneFrameKind) {
  ShapeFixture f;
  // The cast holds because an unset length makes the definition create a netStraightInBetween.
  auto* straight = static_cast<netStraightInBetween*>(f.make("Straight", {ShapeArg()}));
  ASSERT_NE(straight, nullptr);
  EXPECT_FALSE(straight->resolveEnds());  // not connected
  const int32_t in = f.net.setPort(f.number, mlPortCode("cin"), true, true);
  const int32_t out = f.net.setPort(f.number, mlPortCode("cout"), true, true);
  // The nodes are assigned by hand because this test calls resolveEnds and makeGeometry directly
  // and does not expand the network.
  straight->inNode = in, straight->outNode = out;
  f.net.setAbsolute(in, afTranslation(1, 2), 0);
  // Seeding without fixing leaves the output node floating while the input is absolute. No
  // relative position exists between the two, so resolveEnds has to fail.
  f.net.seedSubnet(out, false);
  f.net.endSeed();
  EXPECT_FALSE(straight->resolveEnds());  // absolute and floating
  ccVarArray<btMaskElement::Ref> list(2);
  EXPECT_FALSE(straight->makeGeometry(list, shapeSettings()));
  // A failed makeGeometry must leave the list as it was.
  EXPECT_TRUE(list.isEmpty());
  // Now both ends are absolute and 10 apart along x, so dx = 10 and dy = 0 give one piece.
  f.net.setAbsolute(out, afTranslation(11, 2), 0);
  EXPECT_TRUE(straight->resolveEnds());
  EXPECT_TRUE(straight->makeGeometry(list, shapeSettings()));
  EXPECT_EQ(list.count(), 1u);
}

// ---- rounded rectangle ---------------------------------------------------------------------------

TEST(BasicShapes, RoundedRectanglePortsAndOutline) {
  ShapeFixture f;
  const int32_t n = f.place("RectangleRounded", {50.0, 100.0, 15.0});
  ASSERT_NE(n, 0);
  struct Port {
    const char* name;
    affineTransform frame;
  };
  // The input port lies at the middle of the left edge, so the centre is at half the length, 50,
  // and "N" and "S" are at half the width, 25 above and below. The four side ports face outwards.
  const Port ports[] = {{"C", afTranslation(50, 0)},          {"N", afTranslateRotate(50, 25, M_PI / 2)},
                        {"E", afTranslation(100, 0)},         {"cout", afTranslation(100, 0)},
                        {"S", afTranslateRotate(50, -25, -M_PI / 2)}, {"W", afTranslateRotate(0, 0, M_PI)}};
  for (const Port& p : ports) {
    int32_t state = 0;
    const affineTransform at = f.port(n, p.name, state);
    EXPECT_TRUE(near(at, p.frame)) << p.name << " " << frameText(at);
  }
  const std::vector<Outline> all = outlines(f.dump());
  ASSERT_EQ(all.size(), 1u);
  // The straight side edges from (0, +-10), the top between the arcs.
  for (const shapePoint& p : {shapePoint{0, 10}, shapePoint{0, -10}, shapePoint{100, 10}, shapePoint{100, -10}})
    EXPECT_TRUE(hasPoint(all[0], p.x, p.y)) << p.x << "," << p.y;
  // Four rounded corners take (4 - pi) * 225 = 193.1 from the 5000 of the full rectangle, which
  // leaves about 4806.9. The tolerance of 2 allows for arcs drawn as chords.
  EXPECT_NEAR(area(all[0]), 100 * 50 - (4 - M_PI) * 15 * 15, 2.0);
}

TEST(BasicShapes, RoundedRectangleRadiusLimits) {
  struct Case {
    double width, length, radius;
    const char* message;  // null: accepted
  };
  // The largest radius is half the smaller side and is itself accepted: 12.5 for a width of 25, 10
  // for a length of 20. The rows with several bad values pin the order of the checks: radius sign,
  // length, width, and the size limit last. For instance (25, -1, 5) reports the length although 5
  // is also too large for it. A shape of size zero is accepted.
  const Case cases[] = {
      {25, 100, 12.5, nullptr},
      {25, 100, 12.5001, "Radius too large"},
      {50, 20, 10, nullptr},
      {50, 20, 10.0001, "Radius too large"},
      {25, 100, 25, "Radius too large"},
      {25, 100, -1, "Radius cannot be negative"},
      {25, -1, -1, "Radius cannot be negative"},
      {25, -1, 5, "Length cannot be negative"},
      {-1, -1, 5, "Length cannot be negative"},
      {-1, 100, 5, "Width cannot be negative"},
      {0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    ShapeFixture f;
    mlNetlistObj* made = f.make("RectangleRounded", {c.width, c.length, c.radius});
    EXPECT_EQ(made == nullptr, c.message != nullptr) << c.radius;
    if (c.message) {
      // The fixture is new for every case, so the text has to consist of exactly this one message.
      EXPECT_EQ(f.owner.text(), std::string(" == err @ 10 : ") + c.message + " == line 7\n");
    }
  }
  // At half the width the corner arcs meet on the axis: no straight side edge.
  ShapeFixture f;
  f.place("RectangleRounded", {30.0, 100.0, 15.0});
  const std::vector<Outline> all = outlines(f.dump());
  ASSERT_EQ(all.size(), 1u);
  double lowest = 1e9, highest = -1e9;
  for (const shapePoint& p : all[0]) lowest = std::fmin(lowest, p.y), highest = std::fmax(highest, p.y);
  EXPECT_NEAR(highest, 15, 1e-5);  // the sampled arcs stop just short of the top
  EXPECT_NEAR(lowest, -15, 1e-5);
  // With radius 15 and width 30 the side edge shrinks to 15 - 15 = 0 on either side of the axis,
  // so the arcs meet in the points (0, 0) and (100, 0).
  EXPECT_TRUE(hasPoint(all[0], 0, 0));
  EXPECT_TRUE(hasPoint(all[0], 100, 0));
  // 3000 less the same 193.1 for the corners, about 2806.9.
  EXPECT_NEAR(area(all[0]), 100 * 30 - (4 - M_PI) * 15 * 15, 2.0);
}

// ---- polygon and wire ----------------------------------------------------------------------------

TEST(BasicShapes, PolygonPlacedThroughABoundaryPort) {
  // The bounding box of these points runs from -2 to 5 in x and from 0 to 7 in y; the ports in the
  // table below are its corners.
  const std::vector<shapePoint> xy = {{0, 0}, {5, 1}, {3, 7}, {-2, 4}};
  struct Case {
    const char* port;
    shapePoint corner;
  };
  const Case cases[] = {{"Bol", {5, 7}}, {"Bir", {-2, 0}}, {"Bil", {-2, 7}}, {"Bor", {5, 0}}};
  for (const Case& c : cases) {
    ShapeFixture f;
    // make() is used instead of place() because place() would fix the input port, while here a
    // corner port has to determine the position.
    f.make("Polygon", {xy});
    const affineTransform node = afTranslateRotate(10, 20, M_PI / 2);
    f.net.placePortAbsolute(f.number, mlPortCode(c.port), node);
    int32_t state = 0;
    const affineTransform centre = f.port(f.number, "C", state);
    EXPECT_EQ(state, mlNetwork::stateAbsolute) << c.port;
    // The centre frame is the node's frame moved back by the corner. For "Bol" at (5, 7) the step
    // (-5, -7), turned by 90 degrees, is (7, -5), so the centre lands at (17, 15).
    EXPECT_TRUE(near(centre, node.compose(afTranslation(-c.corner.x, -c.corner.y)))) << c.port << frameText(centre);
    // Going back from the centre to the port must return the node's own frame.
    EXPECT_TRUE(near(f.port(f.number, c.port, state), node)) << c.port;
    const std::vector<Outline> all = outlines(f.dump());
    ASSERT_EQ(all.size(), 1u);
    for (const shapePoint& p : xy) {
      const shapePoint at = centre.map(p);
      EXPECT_TRUE(hasPoint(all[0], at.x, at.y)) << c.port << " " << p.x << "," << p.y;
    }
  }
}

TEST(BasicShapes, PolygonOnAFloatingNodeStaysFloating) {
  ShapeFixture f;
  f.make("Polygon", {std::vector<shapePoint>{{0, 0}, {5, 1}, {3, 7}}});
  const int32_t bol = f.net.setPort(f.number, mlPortCode("Bol"), true, true);
  // Gives the corner node a frame without fixing it, so the frames found from it can be compared
  // with one another but have no place in the network yet.
  f.net.seedSubnet(bol, false);
  f.net.endSeed();
  int32_t state = 0, bolState = 0;
  const affineTransform centre = f.port(f.number, "C", state);
  const affineTransform corner = f.net.nodeTransform(bol, bolState);
  ASSERT_EQ(bolState, mlNetwork::stateFloating);
  EXPECT_EQ(state, mlNetwork::stateFloating);
  // The centre is compared relative to the corner, because the position of a floating sub-network
  // carries no meaning. The largest x and y of the three points are 5 and 7.
  EXPECT_TRUE(near(corner.inverse().compose(centre), afTranslation(-5, -7))) << frameText(centre);
  // Fixing the sub-network later fixes the polygon with it.
  f.net.setAbsolute(bol, afTranslation(100, 100), 0);
  // The new frame reaches the other nodes through propagate, which has to run before the port is
  // read: 100 - 5 = 95 and 100 - 7 = 93.
  f.net.propagate();
  EXPECT_TRUE(near(f.port(f.number, "C", state), afTranslation(95, 93)));
  EXPECT_EQ(state, mlNetwork::stateAbsolute);
}

TEST(BasicShapes, PolygonPortsOfTooFewPoints) {
  ShapeFixture f;
  auto* polygon = static_cast<netPolygon*>(f.make("Polygon", {std::vector<shapePoint>{{3, 4}}}));
  ASSERT_NE(polygon, nullptr);
  // A single point, even one away from the origin like (3, 4), spans no box, so the ports coincide
  // and the step between them is the identity.
  EXPECT_TRUE(polygon->portToPort(mlPortCode("C"), mlPortCode("Bol")).isIdentity());
  EXPECT_TRUE(polygon->portToPort(mlPortCode("Bir"), mlPortCode("Bol")).isIdentity());
}

TEST(BasicShapes, WireDirectionsFromANumberOrAPoint) {
  const std::vector<shapePoint> xy = {{0, 0}, {10, 0}, {10, 10}};
  struct Case {
    ShapeArg in, out;
    affineTransform cout;
  };
  // A direction is an angle in degrees or a point whose distance does not matter: (0, 1) and (0,
  // 3) both mean 90 degrees. Without an output direction the "cout" frame has angle 0, although
  // the last segment runs upwards.
  const Case cases[] = {
      {90.0, 90.0, afTranslateRotate(10, 10, M_PI / 2)},
      {ShapeArg::at(0, 1), ShapeArg::at(0, 3), afTranslateRotate(10, 10, M_PI / 2)},
      {ShapeArg(), 180.0, afTranslateRotate(10, 10, M_PI)},
      {ShapeArg(), ShapeArg(), afTranslation(10, 10)},
  };
  std::vector<Outline> drawn;
  for (const Case& c : cases) {
    ShapeFixture f;
    const int32_t n = f.place("Wire", {ShapeArg(), xy, c.in, c.out}, {}, 2.0);
    ASSERT_NE(n, 0);
    int32_t state = 0;
    EXPECT_TRUE(near(f.port(n, "cout", state), c.cout)) << frameText(f.port(n, "cout", state));
    const std::vector<Outline> all = outlines(f.dump());
    ASSERT_EQ(all.size(), 1u);
    // Kept in the order of the cases, since the checks after the loop pick outlines by index.
    drawn.push_back(all[0]);
  }
  // 90 degrees and the point (0, 1) start alike: the start edge lies along x.
  for (const Outline& o : {drawn[0], drawn[1]}) {
    // A start direction of 90 degrees puts the start edge along x, half the width of 2 to either
    // side of the first point.
    EXPECT_TRUE(hasPoint(o, 1, 0));
    EXPECT_TRUE(hasPoint(o, -1, 0));
  }
  EXPECT_TRUE(hasPoint(drawn[3], 0, 1));  // square to the first segment without one
  EXPECT_TRUE(hasPoint(drawn[3], 0, -1));
}

// ---- triangles -----------------------------------------------------------------------------------

TEST(BasicShapes, TriangleRefusals) {
  const ShapeArg u;
  struct Case {
    const char* element;
    std::vector<ShapeArg> args;
    const char* message;
  };
  // "Triangle" takes the angles A, B, C and then the sides a, b, c. In the first incompatible row
  // sin B would be 30 * sin 60 / 10 = 2.6. In the second, sin B = 0.953 gives B = 72.3 degrees,
  // which with A = 120 exceeds 180. Angles of 100 and 80 leave exactly 0 for the third, and sides
  // 1, 2, 3 collapse into a line; both are refused.
  const Case cases[] = {
      {"Triangle", {60.0, 60.0, 60.0, 100.0}, mlDef_Triangle::onlyThree},
      {"Triangle", {60.0, 60.0, 60.0}, mlDef_Triangle::threeAngles},
      {"Triangle", {u, 60.0, u, 100.0}, mlDef_Triangle::allNeeded},
      {"Triangle", {}, mlDef_Triangle::allNeeded},
      {"Triangle", {60.0, u, u, 10.0, 30.0}, mlDef_Triangle::incompatible},  // sine above 1
      {"Triangle", {120.0, u, u, 10.0, 11.0}, mlDef_Triangle::incompatible},  // no room for the third angle
      {"Triangle", {180.0, u, u, u, 10.0, 11.0}, mlDef_Triangle::angleRange},
      {"Triangle", {u, 0.0, u, 10.0, u, 11.0}, mlDef_Triangle::angleRange},
      {"Triangle", {u, 100.0, 80.0, 10.0}, mlDef_Triangle::angleRange},  // nothing left for A
      {"Triangle", {u, 60.0, 60.0, -1.0}, mlDef_Triangle::lengthNotPositive},
      {"Triangle", {30.0, u, u, 0.0, 10.0}, mlDef_Triangle::lengthNotPositive},
      {"Triangle3L", {1.0, 2.0, 3.0}, mlDef_Triangle::incompatible},
      {"Triangle3L", {0.0, 2.0, 3.0}, mlDef_Triangle::lengthNotPositive},
      {"Triangle3L", {3.0, 4.0}, mlDef_Triangle::allNeeded},
      {"TriangleL2A", {10.0, u, u, 1.0}, mlDef_Triangle::allNeeded},
      {"TriangleL2A", {10.0, 100.0, 90.0, 1.0}, mlDef_Triangle::angleRange},
      {"Triangle2LA", {u, u, 90.0, 1.0}, mlDef_Triangle::allNeeded},
      {"Triangle2LA", {10.0, 30.0, 60.0, 0.0}, mlDef_Triangle::incompatible},
      // A side whose square overflows: the third side is not a number.
      {"Triangle", {u, u, 13.0, 1e300, 235.0}, mlDef_Triangle::beyondRange},
  };
  for (const Case& c : cases) {
    ShapeFixture f;
    EXPECT_EQ(f.make(c.element, c.args), nullptr) << c.element << " " << c.message;
    EXPECT_EQ(f.owner.text(), std::string(" == err @ 10 : ") + c.message + " == line 7\n") << c.element;
    // make() empties the result before each call, so this shows that a refusal leaves no partly
    // solved values for the script.
    EXPECT_EQ(f.result.attributeCount(), 0u);
  }
}

TEST(BasicShapes, TriangleDefaultsAndTheAmbiguousCase) {
  ShapeFixture f;
  ASSERT_NE(f.make("Triangle", {ShapeArg(), 60.0, 60.0, 100.0}), nullptr);
  // The omitted angle A is 180 - 60 - 60 = 60, so the triangle is equilateral and the one given
  // side sets the other two.
  for (const char* side : {"a", "b", "c"}) EXPECT_NEAR(f.result.findAttribute(side)->asDouble(), 100, 1e-9);
  EXPECT_NEAR(f.result.findAttribute("A")->asDouble(), 60, 1e-9);
  // Two triangles have B = 35, a = 40, b = 30: the acute angle A is taken.
  ASSERT_NE(f.make("Triangle", {ShapeArg(), 35.0, ShapeArg(), 40.0, 30.0}), nullptr);
  // sin A = 40 / 30 * sin 35 = 0.765 allows A = 49.9 or 130.1 degrees, and either leaves room for
  // C. The expected value comes from asin, which yields the acute one.
  EXPECT_NEAR(f.result.findAttribute("A")->asDouble(), lom::RadiansToDegrees(std::asin(std::sin(lom::DegreesToRadians(35)) * 4 / 3)),
              1e-9);
  // Sides 30 and 40 enclosing a right angle A: a = 50.
  ASSERT_NE(f.make("Triangle2LA", {30.0, 40.0, 90.0, 1.0}), nullptr);
  EXPECT_NEAR(f.result.findAttribute("a")->asDouble(), 50, 1e-9);
  // The given sides are b = 30 and c = 40, so sin B = 30 / 50 = 0.6 and B is about 36.9 degrees.
  EXPECT_NEAR(f.result.findAttribute("B")->asDouble(), std::asin(0.6) * 180 / M_PI, 1e-9);
  // The same choice given as its text.
  ASSERT_NE(f.make("Triangle2LA", {30.0, 40.0, 90.0, ShapeArg::text("bc")}), nullptr);
  EXPECT_NEAR(f.result.findAttribute("a")->asDouble(), 50, 1e-9);
}

// Every solved triangle of the table: its outline has the solved sides and
// Heron's area, "CG" sits at the incentre, the side ports at the middles of
// the sides facing in and out.
TEST(BasicShapes, TriangleOutlineAndPortsMatchTheSolvedValues) {
  for (const TriangleCase& c : triangleCases()) {
    ShapeFixture f;
    auto* t = static_cast<netTriangle*>(f.make(c.element, c.args));
    ASSERT_NE(t, nullptr) << c.known;
    ccVarArray<btMaskElement::Ref> list(1);
    // The geometry is made directly, without placing the triangle, so the outline and the ports
    // read below share the triangle's own frame.
    ASSERT_TRUE(t->makeGeometry(list, shapeSettings()));
    auto* outline = dynamic_cast<btMaskFixPolygon*>(list[0].get());
    ASSERT_NE(outline, nullptr);
    // The outline lists its corners in the order B, C, A, and each side is opposite the corner of
    // the same letter: a joins B and C. The comparisons below depend on this order.
    const shapePoint B = (*outline)[0], C = (*outline)[1], A = (*outline)[2];
    auto dist = [](shapePoint p, shapePoint q) { return std::hypot(p.x - q.x, p.y - q.y); };
    const double a = dist(B, C), b = dist(C, A), cc = dist(A, B);
    EXPECT_NEAR(a, f.result.findAttribute("a")->asDouble(), 1e-9) << c.known;
    EXPECT_NEAR(b, f.result.findAttribute("b")->asDouble(), 1e-9) << c.known;
    EXPECT_NEAR(cc, f.result.findAttribute("c")->asDouble(), 1e-9) << c.known;
    const double s = (a + b + cc) / 2;
    // Heron's formula; the tolerance grows with s * s because an area scales with the square of
    // the lengths.
    EXPECT_NEAR(outline->area(), std::sqrt(s * (s - a) * (s - b) * (s - cc)), 1e-9 * s * s) << c.known;
    // The incentre is the mean of the corners weighted by the opposite sides, and 2 * s is the sum
    // of these weights.
    const shapePoint incentre{(a * A.x + b * B.x + cc * C.x) / (2 * s), (a * A.y + b * B.y + cc * C.y) / (2 * s)};
    const affineTransform cg = t->portTransform(mlPortCode("CG"));
    EXPECT_NEAR(cg.tx, incentre.x, 1e-9) << c.known;
    EXPECT_NEAR(cg.ty, incentre.y, 1e-9) << c.known;
    // The centroid lies inside every proper triangle, so it can tell the inner side of an edge
    // from the outer one.
    const shapePoint centroid{(A.x + B.x + C.x) / 3, (A.y + B.y + C.y) / 3};
    struct Side {
      const char *in, *out;
      shapePoint p, q;
    };
    for (const Side& side : {Side{"cia", "coa", B, C}, Side{"cib", "cob", C, A}, Side{"cic", "coc", A, B}}) {
      const affineTransform in = t->portTransform(mlPortCode(side.in));
      const affineTransform out = t->portTransform(mlPortCode(side.out));
      const shapePoint middle{(side.p.x + side.q.x) / 2, (side.p.y + side.q.y) / 2};
      EXPECT_NEAR(in.tx, middle.x, 1e-9) << c.known << side.in;
      EXPECT_NEAR(in.ty, middle.y, 1e-9) << c.known << side.in;
      // The two ports of a side share its midpoint and differ by half a turn.
      EXPECT_TRUE(near(out, in.compose(afRotation(M_PI)))) << c.known << side.out;
      const double dx = std::cos(in.angle()), dy = std::sin(in.angle());
      // A zero dot product means that the port stands square to its side; the check after it,
      // against the centroid, then settles that it faces inwards.
      EXPECT_NEAR(dx * (side.q.x - side.p.x) + dy * (side.q.y - side.p.y), 0, 1e-9) << c.known << side.in;
      EXPECT_GT(dx * (centroid.x - middle.x) + dy * (centroid.y - middle.y), 0) << c.known << side.in;
    }
  }
}

TEST(BasicShapes, TriangleEquilateralCentreAndReference) {
  ShapeFixture f;
  const int32_t n = f.place("Triangle3L", {60.0, 60.0, 60.0});
  int32_t state = 0;
  // The incentre of an equilateral triangle of side 60 is 60 * sqrt(3) / 6 = 10 * sqrt(3), about
  // 17.3, above the middle of the base, which is where "Ref" and the origin are.
  EXPECT_TRUE(near(f.port(n, "CG", state), afTranslateRotate(0, 10 * std::sqrt(3.0), M_PI / 2)));
  EXPECT_TRUE(near(f.port(n, "Ref", state), affineTransform()));
  txtStringOutput info(256);
  info.tableOpenWidths(0, 3, 10, 40, 0);
  f.net.componentAt(n)->writeInfo(info);
  info.tableClose();
  const std::string rows = info.text();
  for (const char* piece : {"A", "60", "c"}) EXPECT_NE(rows.find(piece), std::string::npos) << rows;
}

// ---- circular shapes -----------------------------------------------------------------------------

TEST(BasicShapes, CircularShapePorts) {
  struct Port {
    const char* name;
    affineTransform frame;
  };
  struct Case {
    const char* element;
    std::vector<ShapeArg> args;
    std::vector<Port> ports;
  };
  const double c = std::sqrt(15.0 * 15 - 10 * 10);
  // The foci lie on the longer axis, sqrt(225 - 100) = 11.18 from the centre, with "F1" on the
  // negative side. With equal radii both fall on the centre but keep the directions of an upright
  // ellipse. The donut's outer ports face away from the ring and its inner ports face the centre,
  // so "Ni" at (0, 4) points down.
  const Case cases[] = {
      {"Circle", {10.0}, {{"C", {}}, {"N", afTranslateRotate(0, 10, M_PI / 2)}, {"E", afTranslation(10, 0)},
                          {"S", afTranslateRotate(0, -10, -M_PI / 2)}, {"W", afTranslateRotate(-10, 0, M_PI)}}},
      {"Ellipse", {15.0, 10.0}, {{"N", afTranslateRotate(0, 10, M_PI / 2)}, {"E", afTranslation(15, 0)},
                                 {"F1", afTranslateRotate(-c, 0, M_PI)}, {"F2", afTranslation(c, 0)}}},
      {"Ellipse", {10.0, 15.0}, {{"W", afTranslateRotate(-10, 0, M_PI)}, {"S", afTranslateRotate(0, -15, -M_PI / 2)},
                                 {"F1", afTranslateRotate(0, -c, -M_PI / 2)}, {"F2", afTranslateRotate(0, c, M_PI / 2)}}},
      {"Ellipse", {10.0, 10.0}, {{"F1", afRotation(-M_PI / 2)}, {"F2", afRotation(M_PI / 2)}}},
      {"Donut", {10.0, 4.0}, {{"No", afTranslateRotate(0, 10, M_PI / 2)}, {"Eo", afTranslation(10, 0)},
                              {"So", afTranslateRotate(0, -10, -M_PI / 2)}, {"Wo", afTranslateRotate(-10, 0, M_PI)},
                              {"Ni", afTranslateRotate(0, 4, -M_PI / 2)}, {"Ei", afTranslateRotate(4, 0, M_PI)},
                              {"Si", afTranslateRotate(0, -4, M_PI / 2)}, {"Wi", afTranslation(-4, 0)}}},
  };
  // Placing the shape shifted and turned checks that the ports follow the placement; each expected
  // frame is composed onto this one.
  const affineTransform at = afTranslateRotate(3, -2, 0.7);
  for (const Case& k : cases) {
    ShapeFixture f;
    const int32_t n = f.place(k.element, k.args, at);
    ASSERT_NE(n, 0) << k.element;
    for (const Port& p : k.ports) {
      int32_t state = 0;
      const affineTransform frame = f.port(n, p.name, state);
      EXPECT_TRUE(near(frame, at.compose(p.frame))) << k.element << " " << p.name << " " << frameText(frame);
    }
  }
}

TEST(BasicShapes, CircularShapeOutlinesAndRefusals) {
  // Sampled by 50 steps per half: a regular 98-gon, mapped onto the ellipse.
  const double polygon = 49 * std::sin(2 * M_PI / 98);
  struct Case {
    const char* element;
    std::vector<ShapeArg> args;
    double area;
  };
  // The 98-gon in a unit circle has area 3.1394 instead of pi, so radius 10 expects 313.94 and not
  // 314.16, a gap far above the tolerance of 1e-4. An ellipse scales this by the product of its
  // radii, a ring by the difference of their squares, whichever radius comes first.
  const Case cases[] = {
      {"Circle", {10.0}, polygon * 100},
      {"Ellipse", {15.0, 10.0}, polygon * 150},
      {"Donut", {10.0, 4.0}, polygon * (100 - 16)},
      {"Donut", {4.0, 10.0}, polygon * (100 - 16)},  // inner above outer: drawn with the negative width
  };
  for (const Case& c : cases) {
    ShapeFixture f;
    ASSERT_NE(f.place(c.element, c.args), 0) << c.element;
    double total = 0;
    // area() is positive for each outline, so a hole drawn as an outline of its own would be added
    // and not subtracted; the sum fits when the outlines cover the ring without overlap.
    for (const Outline& o : outlines(f.dump())) total += area(o);
    EXPECT_NEAR(total, c.area, 1e-4) << c.element;
    EXPECT_EQ(f.owner.text(), "") << c.element;
  }
  const ShapeArg u;
  struct Refusal {
    const char* element;
    std::vector<ShapeArg> args;
    const char* message;
  };
  // A missing radius is reported before a bad one: (-1, unset) asks for the radius, and the sign
  // matters once both are there, as in (10, -2). Zero is refused like a negative value.
  const Refusal refusals[] = {
      {"Circle", {u}, "Radius must be given"},        {"Circle", {0.0}, "Radius must be > 0.0"},
      {"Donut", {10.0, u}, "Radius must be given"},   {"Donut", {-1.0, u}, "Radius must be given"},
      {"Donut", {10.0, -2.0}, "Radius must be > 0.0"}, {"Ellipse", {0.0, 3.0}, "Radius must be > 0.0"},
      {"Ellipse", {}, "Radius must be given"},
  };
  for (const Refusal& r : refusals) {
    ShapeFixture f;
    EXPECT_EQ(f.make(r.element, r.args), nullptr) << r.element;
    EXPECT_EQ(f.owner.text(), std::string(" == err @ 10 : ") + r.message + " == line 7\n") << r.element;
  }
}

// Values no outline can be drawn from are refused before anything is made.
TEST(BasicShapes, NonFiniteArgumentsAreRefused) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const ShapeArg u;
  struct Case {
    const char* element;
    std::vector<ShapeArg> args;
  };
  // The bad value sits in a plain number, in a polygon's point and in a wire's direction point, so
  // the check has to look inside points and lists as well. Comparisons such as length < 0 would
  // let both NaN and positive infinity through.
  const Case cases[] = {
      {"Straight", {u, inf}},
      {"StraightOffset", {u, 10.0, nan}},
      {"RectangleRounded", {50.0, nan, 10.0}},
      {"Polygon", {std::vector<shapePoint>{{0, 0}, {inf, 1}, {3, 7}}}},
      {"Wire", {u, std::vector<shapePoint>{{0, 0}, {5, 1}, {3, 7}}, ShapeArg::at(nan, 1)}},
      {"Triangle", {u, 60.0, 60.0, inf}},
      {"Triangle3L", {3.0, nan, 5.0}},
      {"Triangle2LA", {30.0, 40.0, -inf, 1.0}},
      {"Circle", {nan}},
      {"Ellipse", {10.0, inf}},
  };
  for (const Case& c : cases) {
    ShapeFixture f;
    EXPECT_EQ(f.make(c.element, c.args), nullptr) << c.element;
    // The same message is expected for every shape, which shows that this check comes before the
    // shapes' own range checks: -inf as an angle is not reported as out of range.
    EXPECT_EQ(f.owner.text(), " == err @ 10 : Arguments must be finite numbers == line 7\n") << c.element;
  }
}

}  // namespace
