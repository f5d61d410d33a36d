// The cross-section primitives: their anchor points, their one-line
// descriptions, the reset on every use and the default descriptor.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "expr/exprgen.h"

namespace {

const char* const kBoxAnchors[] = {"LL", "LC", "LU", "ML", "MC", "MU", "RL", "RC", "RU"};

std::complex<double> anchor(const exprValue& value, const char* name) {
  const exprValue* a = value.findAttribute(name);
  EXPECT_NE(a, nullptr) << name;
  return a ? a->complexValue() : std::complex<double>(NAN, NAN);
}

exprValue anchorsOf(const defCS_object_base& object) {
  exprValue value(0.0);
  object.writeAnchors(value);
  return value;
}

std::string describe(const defCS_object_base& object) {
  char buffer[256];
  return object.describe(buffer, sizeof buffer);
}

TEST(CrossSectionObjects, AnchorTables) {
  defCS_base base;
  using P = std::complex<double>;
  struct Case {
    const char* name;
    defCS_object_base* object;
    P expected[9];  // LL LC LU ML MC MU RL RC RU
    bool range;     // "VL" and "VU" too
  };
  auto& line = base.line(4);
  line.x = 1, line.y = 2;
  Case lineCase{"line", &line, {{-1, 2}, {-1, 2}, {-1, 2}, {1, 2}, {1, 2}, {1, 2}, {3, 2}, {3, 2}, {3, 2}}, false};
  auto& rect = base.rect(4, 6);
  rect.x = 1, rect.y = 2;
  Case rectCase{"rect", &rect, {{-1, -1}, {-1, 2}, {-1, 5}, {1, -1}, {1, 2}, {1, 5}, {3, -1}, {3, 2}, {3, 5}}, false};
  auto& trap = base.trap(4, 6, 2);
  trap.x = 1, trap.y = 2;
  Case trapCase{"trap",
                &trap,
                {{-2, -1}, {-1.5, 2}, {-1, 5}, {1, -1}, {1, 2}, {1, 5}, {4, -1}, {3.5, 2}, {3, 5}},
                false};
  auto& ellipse = base.ellipse(3, 0.5);
  ellipse.x = -1, ellipse.y = 1;
  Case ellipseCase{"ellipse",
                   &ellipse,
                   {{-4, 0.5}, {-4, 1}, {-4, 1.5}, {-1, 0.5}, {-1, 1}, {-1, 1.5}, {2, 0.5}, {2, 1}, {2, 1.5}},
                   true};
  for (const Case& c : {lineCase, rectCase, trapCase, ellipseCase}) {
    SCOPED_TRACE(c.name);
    c.object->transform = afTranslateRotate(100, 100, 1.0);  // anchors ignore the transform
    exprValue value = anchorsOf(*c.object);
    EXPECT_EQ(anchor(value, "CP"), P(c.object->x, c.object->y));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(anchor(value, kBoxAnchors[i]), c.expected[i]) << kBoxAnchors[i];
    EXPECT_EQ(value.findAttribute("VL") != nullptr, c.range);
    EXPECT_EQ(value.findAttribute("VU") != nullptr, c.range);
    if (c.range) {
      EXPECT_EQ(value.findAttribute("VL")->asDouble(), 0.0);
      EXPECT_EQ(value.findAttribute("VU")->asDouble(), 1.0);
    }
  }
}

TEST(CrossSectionObjects, TrapezoidWithoutExtraWidthIsARectangle) {
  defCS_base base;
  auto& trap = base.trap(3, 2, 0);
  trap.x = 5, trap.y = -1;
  auto& rect = base.rect(3, 2);
  rect.x = 5, rect.y = -1;
  exprValue t = anchorsOf(trap), r = anchorsOf(rect);
  for (const char* name : kBoxAnchors) EXPECT_EQ(anchor(t, name), anchor(r, name)) << name;
}

TEST(CrossSectionObjects, PolygonAnchorsAreThoseOfItsBox) {
  defCS_base base;
  auto& polygon = base.polygon();
  polygon.x = 10, polygon.y = 20;
  // Mean of the points (2.75, 2.25), box centre (5, 4).
  for (shapePoint p : {shapePoint{0, 0}, shapePoint{1, 0}, shapePoint{0, 1}, shapePoint{10, 8}})
    polygon.points.append(p);
  polygon.transform = afRotation(0.5);
  exprValue value = anchorsOf(polygon);
  using P = std::complex<double>;
  EXPECT_EQ(anchor(value, "CP"), P(10, 20));
  EXPECT_EQ(anchor(value, "MC"), P(15, 24));
  EXPECT_EQ(anchor(value, "LL"), P(10, 20));
  EXPECT_EQ(anchor(value, "RU"), P(20, 28));
  EXPECT_EQ(anchor(value, "LC"), P(10, 24));
  EXPECT_EQ(anchor(value, "MU"), P(15, 28));
  EXPECT_NE(value.findAttribute("VU"), nullptr);

  // A fresh polygon has no points: only the centre point.
  auto& fresh = base.polygon();
  EXPECT_TRUE(fresh.points.isEmpty());
  exprValue empty = anchorsOf(fresh);
  EXPECT_EQ(empty.attributeCount(), 1u);
  EXPECT_EQ(anchor(empty, "CP"), P(0, 0));
}

TEST(CrossSectionObjects, AnchorsReplaceAttributesOfTheirName) {
  defCS_base base;
  exprValue value(1.0);
  value.setAttribute("CP", exprValue("old"));
  value.setAttribute("Keep", exprValue(7.0));
  base.line(2).writeAnchors(value);
  EXPECT_EQ(anchor(value, "CP"), std::complex<double>(0, 0));
  EXPECT_EQ(value.findAttribute("Keep")->asDouble(), 7.0);
  EXPECT_EQ(value.attributeCount(), 11u);  // Keep, CP and nine box points
}

TEST(CrossSectionObjects, Descriptions) {
  defCS_base base;
  auto place = [](defCS_object_base& o) -> defCS_object_base& {
    o.x = 1, o.y = 2;
    o.transform = afTranslation(10, 20);
    return o;
  };
  struct Case {
    defCS_object_base* object;
    const char* expected;
  } cases[] = {
      {&place(base.line(0.5)), "Line @ (11,22) -> w=0.5\n"},
      {&place(base.rect(2, 3)), "Rect @ (11,22) -> w=2, h=3\n"},
      {&place(base.trap(2, 3, 0.25)), "Trap @ (11,22) -> w=2, h=3, we=0.25\n"},
      {&place(base.ellipse(4, 1e-3)), "Ellipse @ (11,22) -> rx=4, ry=0.001\n"},
      {&place(base.polygon()), "Polygon @ (11,22) -> no points\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(*c.object), c.expected);

  auto& polygon = base.polygon();
  polygon.points.append(shapePoint{-3, 4.5});
  polygon.points.append(shapePoint{1, 1});
  EXPECT_EQ(describe(polygon), "Polygon @ (0,0) -> -3,4.5),...\n");

  char small[8];
  EXPECT_STREQ(base.rect(2, 3).describe(small, sizeof small), "Rect @ ");
}

TEST(CrossSectionObjects, EveryUseStartsAfresh) {
  defCS_base base;
  auto& rect = base.rect(2, 3);
  rect.x = 4, rect.y = 5;
  rect.transform = afRotation(1);
  auto& again = base.rect(7, 8);
  EXPECT_EQ(&again, &rect);
  EXPECT_EQ(again.x, 0.0);
  EXPECT_EQ(again.y, 0.0);
  EXPECT_TRUE(again.transform.isIdentity());
  EXPECT_EQ(again.w, 7.0);
  EXPECT_EQ(again.h, 8.0);
  // The other primitives keep their defaults.
  defCS_base fresh;
  EXPECT_EQ(describe(fresh.trap(1, 1, 0.1)), "Trap @ (0,0) -> w=1, h=1, we=0.1\n");
}

TEST(CrossSectionObjects, DefaultDescriptor) {
  exprValue value = defCS_base::defaultCrossSection();
  EXPECT_EQ(value.asDouble(), 5.0);
  ASSERT_EQ(value.attributeCount(), 2u);
  EXPECT_EQ(value.findAttribute("Width")->asDouble(), 5.0);
  EXPECT_EQ(value.findAttribute("Ybase")->asDouble(), 0.5);
}

}  // namespace
