// Alignment marks and test structures through their definitions: the point
// lists of the marks, inverse marks that fill their boxes with their marks,
// the aligner's mark set on its layers, the vernier's ticks, pitch, bar and
// tails, the resolution target's squares, lines and label, and the
// refusals and corrections of the definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <cstdio>
#include <string>

#include "element_units_fixture.h"

namespace {

// Drives the mark definitions by element name and argument list through a UnitsFixture, then
// compares what comes back (polygons, ports, messages) with numbers worked out by hand. A fixture
// keeps what was placed in it, so drawn() returns the polygons of earlier placements too; tables
// therefore build a new fixture per case, and f.number moves on to the latest placement. Outlines
// are compared as text with six significant digits, which hides binary rounding but not the sign
// of a zero: a coordinate of -0 prints as "-0" and fails against "0".
std::string pointList(const DrawnPolygon& polygon) {
  std::string text;
  char item[64];
  for (const shapePoint& p : polygon.points) {
    std::snprintf(item, sizeof item, "%s(%g,%g)", text.empty() ? "" : " ", p.x, p.y);
    text += item;
  }
  return text;
}

// The marks' polygons at one size, point by point as they are written.
TEST(Marks, PointListsOfTheMarks) {
  // The initializer lists only refer to arrays that live as long as the cases table below, so a
  // Case must not be copied out of this test.
  struct Case {
    const char* element;
    std::initializer_list<double> values;
    const char* points;
  };
  // The arrow {4, 10} has a shaft reaching 4 / 2 = 2 to each side, a head reaching 4, and its head
  // starts at 10 - 4 = 6. With length equal to width, {5, 5}, the shaft shrinks to 5 - 5 = 0 and
  // its points coincide, yet all seven stay in the list. The cross {10, 20, 2} spans 10 in y and
  // 20 in x, with bars reaching 1 to each side of the axes.
  const Case cases[] = {
      {"Arrow", {4, 10}, "(0,2) (6,2) (6,4) (10,0) (6,-4) (6,-2) (0,-2)"},
      {"Arrow", {5, 5}, "(0,2.5) (0,2.5) (0,5) (5,0) (0,-5) (0,-2.5) (0,-2.5)"},
      {"Cross", {10, 20, 2},
       "(-10,1) (-1,1) (-1,5) (1,5) (1,1) (10,1) (10,-1) (1,-1) (1,-5) (-1,-5) (-1,-1) (-10,-1)"},
      {"Maltese", {10}, "(-5,3) (-1,1) (-3,5) (3,5) (1,1) (5,3) (5,-3) (1,-1) (3,-5) (-3,-5) (-1,-1) (-5,-3)"},
      {"BrantelCross", {36},
       "(-18,3) (-12,3) (-12,2) (-6,2) (-6,3) (-3,3) (-3,6) (-2,6) (-2,12) (-3,12) (-3,18) (3,18) (3,12) (2,12) "
       "(2,6) (3,6) (3,3) (6,3) (6,2) (12,2) (12,3) (18,3) (18,-3) (12,-3) (12,-2) (6,-2) (6,-3) (3,-3) (3,-6) "
       "(2,-6) (2,-12) (3,-12) (3,-18) (-3,-18) (-3,-12) (-2,-12) (-2,-6) (-3,-6) (-3,-3) (-6,-3) (-6,-2) "
       "(-12,-2) (-12,-3) (-18,-3)"},
  };
  for (const Case& c : cases) {
    UnitsFixture f;
    ASSERT_NE(f.place(c.element, c.values), nullptr) << c.element << f.owner.text();
    const auto polygons = f.drawn();
    // Stops the test here, because polygons[0] below needs an entry.
    ASSERT_EQ(polygons.size(), 1u) << c.element;
    EXPECT_EQ(pointList(polygons[0]), c.points) << c.element;
  }
}

// An inverse mark and the mark of its hole together cover their box
// exactly once: areas add up to the box and neither pokes out of it.
TEST(Marks, InverseMarksAndTheirMarksFillTheBox) {
  struct Case {
    const char* mark;
    std::initializer_list<double> markValues;
    const char* inverse;
    std::initializer_list<double> inverseValues;
    // Width is the extent in y and length the extent in x, so 30, 40 is a box from -20 to 20 in x
    // and from -15 to 15 in y.
    double boxWidth, boxLength;
  };
  // The cross {10, 16, 2} covers 16 * 2 + 10 * 2 - 2 * 2 = 48, which leaves 1152 of the 30 x 40
  // box to its inverse. In the second case the box is just as large as the cross: the arms touch
  // its edge and the inverse keeps only the corners, 160 - 48 = 112.
  const Case cases[] = {
      {"Cross", {10, 16, 2}, "ICross", {10, 16, 2, 30, 40}, 30, 40},
      {"Cross", {10, 16, 2}, "ICross", {10, 16, 2, 10, 16}, 10, 16},
      {"Maltese", {50}, "IMaltese", {50, 100}, 100, 100},
      {"BrantelCross", {36}, "IBrantelCross", {36, 60}, 60, 60},
  };
  for (const Case& c : cases) {
    UnitsFixture f;
    ASSERT_NE(f.place(c.mark, c.markValues), nullptr) << c.mark;
    ASSERT_NE(f.place(c.inverse, c.inverseValues), nullptr) << c.inverse << f.owner.text();
    const auto polygons = f.drawn();
    // One polygon comes from the mark and two from its inverse, also when the box is no larger
    // than the mark.
    ASSERT_EQ(polygons.size(), 3u) << c.inverse;
    // An overlap would raise the sum above the box and a gap would lower it; the bounds below
    // catch a polygon that sticks out.
    EXPECT_NEAR(UnitsFixture::totalArea(polygons), c.boxWidth * c.boxLength, 1e-9) << c.inverse;
    const UnitsFixture::Box box = UnitsFixture::bounds(polygons);
    EXPECT_NEAR(box.x1 - box.x0, c.boxLength, 1e-12) << c.inverse;
    EXPECT_NEAR(box.y1 - box.y0, c.boxWidth, 1e-12) << c.inverse;
  }
}

// The crosses' ports: outer ends face out, inner ones face the centre.
TEST(Marks, CrossPorts) {
  UnitsFixture f;
  ASSERT_NE(f.place("Cross", {50, 50, 8}), nullptr);
  // On the plain cross an inner port shares the arm's end with the outer one and is only turned
  // round: both lie 50 / 2 = 25 from the centre, "No" facing away from it and "Ei" back towards
  // it.
  expectFrameAt(f.port(f.number, "No"), 0, 25, M_PI / 2, 1e-12, "No");
  expectFrameAt(f.port(f.number, "Ei"), 25, 0, M_PI, 1e-12, "Ei");
  ASSERT_NE(f.place("ICross", {10, 16, 2, 30, 40}), nullptr);
  // On the inverse cross the two kinds lie apart. Outer ports sit on the box, at 40 / 2 = 20 in x
  // and 30 / 2 = 15 in y, while inner ones sit on the hole, at 10 / 2 = 5 in y.
  expectFrameAt(f.port(f.number, "Wo"), -20, 0, M_PI, 1e-12, "Wo");
  expectFrameAt(f.port(f.number, "Si"), 0, -5, M_PI / 2, 1e-12, "Si");
  expectFrameAt(f.port(f.number, "So"), 0, -15, -M_PI / 2, 1e-12, "So");
}

// Group k on mask layer k: 1, 2, 1, 1 and 6 polygons; layer 0 leaves a
// group out; layers outside 0 to 255 are refused.
TEST(Marks, AlignerMarkSetLayers) {
  UnitsFixture f;
  // Five different layers, so that the count on each layer belongs to one group.
  ASSERT_NE(f.place("AlignEVG620", {3, 7, 9, 11, 13}), nullptr);
  std::map<int32_t, int> perLayer;
  for (const DrawnPolygon& p : f.drawn()) ++perLayer[p.layer];
  EXPECT_EQ(perLayer, (std::map<int32_t, int>{{3, 1}, {7, 2}, {9, 1}, {11, 1}, {13, 6}}));
  UnitsFixture one;
  // The fraction of a layer number is cut off: 1.9 draws on layer 1.
  ASSERT_NE(one.place("AlignEVG620", {1.9, 0, 0, 0, 0}), nullptr);
  const auto polygons = one.drawn();
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].layer, 1);
  EXPECT_EQ(polygons[0].points.size(), 31u);
  // The octagon (the square of 100 less four corners of 25 x 25 / 2) less
  // the square of 50 with its four tabs of 8 x 8.
  EXPECT_NEAR(polygons[0].area(), (100 * 100 - 4 * 312.5) - (2500 + 4 * 64), 1e-9);
  UnitsFixture none;
  ASSERT_NE(none.place("AlignEVG620", {0, 0, 0, 0, 0}), nullptr);
  EXPECT_TRUE(none.drawn().empty());
  EXPECT_EQ(none.owner.text(), "") << "an empty set still succeeds";
  // The bad layer comes last, so four acceptable ones before it do not save the call. -2.7 is
  // still negative once truncated, and 1e12 does not fit an int32_t, so the range has to be judged
  // on the double before it is converted.
  for (double bad : {-2.7, 256.0, 1e12}) {
    UnitsFixture g;
    EXPECT_EQ(g.place("AlignEVG620", {1, 0, 0, 0, bad}), nullptr) << bad;
    EXPECT_EQ(g.owner.count("Mask layers must be between 0 and 255"), 1) << g.owner.text();
  }
}

// The position of a triangle's apex, the corner nearest to y = 0.
struct Tick {
  double x, apex;
};

// The vernier's triangles (their apexes), rectangles (as boxes) in the
// frame of "cin".
void splitVernier(const std::vector<DrawnPolygon>& polygons, std::vector<Tick>& ticks,
                  std::vector<UnitsFixture::Box>& rects) {
  for (const DrawnPolygon& p : polygons) {
    // Three points mean a tick; any other polygon is taken for the bar or a tail and reduced to
    // its box.
    if (p.points.size() == 3) {
      const shapePoint* apex = &p.points[0];
      // The apex is found by distance from y = 0 rather than by its place in the list, so one
      // search serves ticks that lie below the axis (reference) and above it (measuring).
      for (const shapePoint& q : p.points)
        if (std::fabs(q.y) < std::fabs(apex->y)) apex = &q;
      ticks.push_back({apex->x, apex->y});
    } else {
      rects.push_back(UnitsFixture::bounds({p}));
    }
  }
}

TEST(Marks, VernierTicksPitchBarAndTails) {
  // n counts the ticks on each side of the centre one, so 2n + 1 are drawn. The bar spans 2n
  // pitches plus one W: 8 * 5 + 4 = 44.
  struct Case {
    double W, r, S;
    bool reference;
    int n;
    double pitch, bar;
  };
  // The expected n is the number of whole resolutions in the stroke plus one: 1 / 0.3 gives 3 + 1
  // = 4, and 2.2 / 0.2 gives 11 + 1 = 12. The reference pitch is 1.25 W, here 5, and the measuring
  // scale adds one resolution to it, 5.3, which lengthens its bar to 8 * 5.3 + 4 = 46.4.
  const Case cases[] = {
      {4, 0.3, 1, true, 4, 5, 44},
      {4, 0.3, 1, false, 4, 5.3, 46.4},
      // 0.3 / 0.1 is 2.9999999999999996 in binary: the decimal multiple keeps its tick.
      {2, 0.1, 0.3, true, 4, 2.5, 22},
      {2, 0.2, 2.2, true, 12, 2.5, 62},
  };
  for (const Case& c : cases) {
    UnitsFixture f;
    ASSERT_NE(f.place("Vernier", {c.W, c.r, c.S, c.reference ? 1.0 : 0.0}), nullptr) << f.owner.text();
    auto* vernier = dynamic_cast<netVernier*>(f.net.componentAt(f.number));
    ASSERT_NE(vernier, nullptr);
    // ticks() takes the stroke first, while the element's argument list has the resolution before
    // the stroke.
    EXPECT_EQ(netVernier::ticks(c.S, c.r), c.n);
    std::vector<Tick> ticks;
    std::vector<UnitsFixture::Box> rects;
    splitVernier(f.drawn(), ticks, rects);
    const std::string at = "r " + std::to_string(c.r) + (c.reference ? " reference" : " measuring");
    // The count must hold before the loop below indexes xs up to 2n.
    ASSERT_EQ(ticks.size(), size_t(2 * c.n + 1)) << at;
    std::vector<double> xs;
    for (const Tick& t : ticks) {
      xs.push_back(t.x);
      EXPECT_NEAR(t.apex, c.reference ? -0.5 : 0.5, 1e-9) << at;
    }
    // Sorting frees the check from the order in which the ticks are drawn.
    std::sort(xs.begin(), xs.end());
    // Index k + n turns -n..n into 0..2n: with n = 4 and pitch 5, xs[0] is the tick at -20 and
    // xs[4] the one at 0.
    for (int k = -c.n; k <= c.n; ++k) EXPECT_NEAR(xs[k + c.n], k * c.pitch, 1e-9) << at << " tick " << k;
    // The bar and the tails: the centre's, and one per multiple of 5 each side.
    const size_t tails = 1 + 2 * (c.n / 5);
    // With n = 4 there is only the centre's tail, so 2 rectangles; n = 12 has 12 / 5 = 2 more on
    // each side, so 1 + 5 = 6.
    ASSERT_EQ(rects.size(), 1 + tails) << at;
    // Both start at 0, so a bar or centre tail that is never found fails the comparisons after the
    // loop.
    double barLength = 0, centreTail = 0;
    // The edge of the bar that faces the ticks: for W = 4 it lies 5.5 * 4 + 0.5 = 22.5 from the
    // axis, which is the top edge of the reference bar and the bottom edge of the measuring one.
    const double base = c.reference ? -(5.5 * c.W + 0.5) : 5.5 * c.W + 0.5;
    for (const UnitsFixture::Box& b : rects) {
      // Only the bar is wider than W. This is asked first, since a bar centred on x = 0 would also
      // pass the symmetry test for the centre tail.
      if (b.x1 - b.x0 > c.W + 1e-9) {
        barLength = b.x1 - b.x0;
        EXPECT_NEAR(c.reference ? b.y1 : b.y0, base, 1e-9) << at;
      } else if (std::fabs(b.x0 + b.x1) < 1e-9) {
        centreTail = b.y1 - b.y0;
      }
    }
    EXPECT_NEAR(barLength, c.bar, 1e-9) << at;
    EXPECT_NEAR(centreTail, 2 * c.W, 1e-9) << at;
  }
}

// Relies on the drawing order: polygons 0 to 24 are the squares, 25 to 29 the lines starting at x
// = 20, 30 to 34 those starting at y = 19, and the rest the label. A change of that order in the
// element has to be followed here.
TEST(Marks, ResolutionTargetSquaresLinesAndLabel) {
  UnitsFixture f;
  ASSERT_NE(f.place("ResolutionTarget", {2}), nullptr);
  const auto polygons = f.drawn();
  ASSERT_GE(polygons.size(), 35u);
  std::set<std::pair<double, double>> squares;
  for (size_t i = 0; i < 25; ++i) {
    const UnitsFixture::Box b = UnitsFixture::bounds({polygons[i]});
    EXPECT_NEAR(b.x1 - b.x0, 2, 1e-12);
    EXPECT_NEAR(b.y1 - b.y0, 2, 1e-12);
    // Rounding to 1e-6 makes the corners usable as exact keys. Adding 1, half the width, turns the
    // lower edge into the square's middle, so y runs over 0, 4, ... 16 like x. As 25 squares must
    // fill 25 different keys, none can lie on another.
    squares.insert({std::round(b.x0 * 1e6) / 1e6, std::round((b.y0 + 1) * 1e6) / 1e6});
  }
  for (double x : {0, 4, 8, 12, 16})
    for (double y : {0, 4, 8, 12, 16}) EXPECT_EQ(squares.count({x, y}), 1u) << x << "," << y;
  for (size_t i = 25; i < 30; ++i) EXPECT_NEAR(UnitsFixture::bounds({polygons[i]}).x0, 20, 1e-12);
  for (size_t i = 30; i < 35; ++i) EXPECT_NEAR(UnitsFixture::bounds({polygons[i]}).y0, 19, 1e-12);
  EXPECT_NEAR(UnitsFixture::bounds({polygons[27]}).x1, 320, 1e-12) << "the middle line is 300 long";
  std::vector<DrawnPolygon> label(polygons.begin() + 35, polygons.end());
  ASSERT_FALSE(label.empty());
  const UnitsFixture::Box text = UnitsFixture::bounds(label);
  EXPECT_NEAR(text.x0, 24, 1e-9);
  EXPECT_NEAR(text.y0, 24, 1e-9);
  EXPECT_NEAR(text.y1, 24 + 40, 1e-9);
  UnitsFixture g;
  // The limit itself is refused; 0.0011, just above it, passes.
  EXPECT_EQ(g.place("ResolutionTarget", {0.001}), nullptr);
  EXPECT_EQ(g.owner.count("Width too low"), 1);
  EXPECT_NE(g.place("ResolutionTarget", {0.0011}), nullptr);
}

// The refusals in their order and the arrow's correction.
TEST(Marks, RefusalsAndCorrections) {
  struct Case {
    const char* element;
    std::initializer_list<double> values;
    // An empty message demands that nothing at all is reported. A message does not imply a
    // refusal: the first arrow is corrected and still placed.
    const char* message;
    bool placed;
  };
  // Several rows sit right on a limit: a stroke equal to the resolution is refused, while an
  // inverse Maltese box as wide as its mark passes. The last row asks for 1 / 1e-9 = 1e9 steps,
  // far beyond 9999.
  const Case cases[] = {
      {"Arrow", {5, 3}, "Length must be >= width, adjusted", true},
      {"Arrow", {0, 3}, "Width must be > 0", false},
      {"Cross", {2, 10, 2}, "Width must be > bar width", false},
      {"Cross", {10, 10, 0}, "Bar width must be > 0", false},
      {"Cross", {10, 2, 2}, "Length must be > bar width", false},
      {"ICross", {10, 10, 2, 9, 20}, "Box width size must be > width ", false},
      {"ICross", {10, 10, 2, 20, 9}, "Box length must be > length", false},
      {"IMaltese", {100, 99.9}, "Box width must be > width ", false},
      {"IMaltese", {100, 100}, "", true},
      {"Maltese", {-1}, "Width must be > 0.0", false},
      {"Vernier", {4, 0.2, 0.2, 1}, "Stroke must be > resolution", false},
      {"Vernier", {4, 0, 1, 1}, "Resolution must be > 0.0", false},
      {"Vernier", {4, 1e-9, 1, 1}, "Stroke / resolution must be at most 9999", false},
  };
  for (const Case& c : cases) {
    UnitsFixture f;
    EXPECT_EQ(f.place(c.element, c.values) != nullptr, c.placed) << c.element << " " << c.message;
    if (*c.message) EXPECT_EQ(f.owner.count(c.message), 1) << c.element << ": " << f.owner.text();
    else EXPECT_EQ(f.owner.text(), "") << c.element;
  }
  UnitsFixture f;
  auto* arrow = dynamic_cast<netArrow*>(f.place("Arrow", {5, 3}));
  ASSERT_NE(arrow, nullptr);
  // The given length 3 is raised to the width 5.
  EXPECT_DOUBLE_EQ(arrow->L, 5);
  auto* vernier = dynamic_cast<netVernier*>(f.place("Vernier", {4, 0.2, 1, 0.5}));
  ASSERT_NE(vernier, nullptr);
  EXPECT_EQ(vernier->reference, 0) << "0.5 truncates to false";
  // A default exprValue is a parameter left unset, which a list of doubles cannot express.
  std::vector<exprValue> unset = {exprValue(), exprValue(10.0), exprValue(2.0)};
  EXPECT_EQ(f.place("Cross", unset), nullptr);
  EXPECT_EQ(f.owner.count("All parameters must be set"), 1);
}

}  // namespace

namespace {

// Both units register their definitions in their fixed order, after the
// waveguide unit; the port lists the definitions declare.
TEST(Marks, RegistrationOrderAndPorts) {
  mlElementRegistry registry;
  registerElement_MEMS(registry, nullptr);
  registerElement_Markers(registry, nullptr);
  const char* const names[] = {"Comb", "CombDrive", "Spring", "FoldedSpring", "CurvedComb", "CurvedCombDrive",
                               "MovePane", "BeamEndSmoother", "DualBeamEndSmoother", "Arrow", "Text", "SysText",
                               "Cross", "ICross", "Maltese", "IMaltese", "BrantelCross", "IBrantelCross", "Vernier",
                               "AlignEVG620", "ResolutionTarget"};
  // The loop below reads names[i] up to registry.count(), so the sizes have to agree first.
  ASSERT_EQ(registry.count(), std::size(names));
  for (uint32_t i = 0; i < registry.count(); ++i) EXPECT_STREQ(registry.at(i)->name(), names[i]);
  // Joins the port names in index order, so the comparisons below also fix each port's number.
  const auto ports = [&](const char* name) {
    std::string list;
    const mlElmDef* def = registry.findElement(name, false);
    for (uint32_t i = 0; i < def->portCount(); ++i) list += std::string(i ? "," : "") + def->portName(int32_t(i));
    return list;
  };
  EXPECT_EQ(ports("CurvedCombDrive"),
            "Bil,Bir,Bol,Bor,cin,cout,C,Crot,ci0,llto,llti,lrto,lrti,llbs,lrbs,co0,urto,urti,ulto,ulti,urbs,ulbs");
  EXPECT_EQ(ports("Comb"), "Bil,Bir,Bol,Bor,cin,cout,lto,lti,rto,rti,lbs,cbs,rbs");
  EXPECT_EQ(ports("Vernier"), "Bil,Bir,Bol,Bor,cin,cout");
  EXPECT_EQ(ports("SysText"), "Bil,Bir,Bol,Bor,wher");
  EXPECT_EQ(ports("AlignEVG620"), "C");
  EXPECT_EQ(ports("ICross"), "Bil,Bir,Bol,Bor,C,No,Eo,So,Wo,Ni,Ei,Si,Wi");
  EXPECT_EQ(registry.findElement("Comb", false)->kindFlags(), uint32_t(kindMask));
  txtStringOutput example(1024);
  registry.findElement("Vernier", false)->writeExample(example);
  const std::string text = example.text();
  // Searching backwards from position 0 can only match at the very start, so this tests the
  // prefix.
  EXPECT_EQ(text.rfind("Example:\n", 0), 0u) << text;
  EXPECT_NE(text.find("ml::Vernier(cin->[0] : 10,0.2,5,true);"), std::string::npos) << text;
  EXPECT_NE(text.find("ml::Vernier(cin->[0] : 10,0.2,5,false);"), std::string::npos) << text;
}

}  // namespace
