// The affine transform: composition order, inversion and its refusal, the
// tolerances of equality, and the shortest text forms.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "data/stderror.h"
#include "data/txtreadyoutputs.h"
#include "num/affine.h"

namespace {

std::string text(const affineTransform& t) {
  txtStringOutput out(64);
  t.write(out);
  return out.text();
}

affineTransform make(double m00, double m01, double tx, double m10, double m11, double ty) {
  return affineTransform{m00, m01, tx, m10, m11, ty};
}

TEST(Affine, CompositionAppliesTheArgumentFirst) {
  const double quarter = std::numbers::pi / 2;
  shapePoint p = afRotation(quarter).map(1, 0);
  EXPECT_NEAR(p.x, 0, 1e-15);
  EXPECT_NEAR(p.y, 1, 1e-15);
  EXPECT_NEAR(afRotation(quarter).angle(), quarter, 1e-15);

  // Turned first, (1,0) becomes (0,1), and the move then gives (1,1). Swapped below, the move
  // gives (2,0) and the turn (0,2).
  p = afTranslation(1, 0).compose(afRotation(quarter)).map(1, 0);
  EXPECT_NEAR(p.x, 1, 1e-15);
  EXPECT_NEAR(p.y, 1, 1e-15);
  p = afRotation(quarter).compose(afTranslation(1, 0)).map(1, 0);
  EXPECT_NEAR(p.x, 0, 1e-15);
  EXPECT_NEAR(p.y, 2, 1e-15);
  p = afTranslateRotate(5, 6, quarter).map(1, 0);
  EXPECT_NEAR(p.x, 5, 1e-15);
  EXPECT_NEAR(p.y, 7, 1e-15);
}

TEST(Affine, InverseAndItsRefusal) {
  // The linear part has determinant 6, well away from zero. Both orders are checked because
  // composition does not commute.
  affineTransform t = afTranslateRotate(3, -2, 0.7).compose(make(2, 0.5, 0, 0, 3, 0));
  EXPECT_TRUE(t.compose(t.inverse()).isIdentity());
  EXPECT_TRUE(t.inverse().compose(t).isIdentity());
  // Three refusals: rows in proportion, 1*4 - 2*2 = 0; a determinant of 1e-120, which a double
  // still holds but which counts as singular here; and NaN, for which an ordered comparison with a
  // bound is false.
  EXPECT_THROW(make(1, 2, 0, 2, 4, 0).inverse(), stdError_Range);
  EXPECT_THROW(make(1e-60, 0, 0, 0, 1e-60, 0).inverse(), stdError_Range);
  EXPECT_THROW(make(NAN, 0, 0, 0, 1, 0).inverse(), stdError_Range);
}

TEST(Affine, EqualityTolerances) {
  // Offsets may differ by 5e-9 but not by 2e-8, while 2e-14 in a linear coefficient is already a
  // difference.
  EXPECT_TRUE(afTranslation(5e-9, 0).equals(afTranslation(0, 0)));
  EXPECT_TRUE(afTranslation(2e-8, 0).differs(afTranslation(0, 0)));
  EXPECT_TRUE(make(1 + 2e-14, 0, 0, 0, 1, 0).differs(affineTransform{}));
  EXPECT_FALSE(make(1 + 2e-14, 0, 0, 0, 1, 0).isIdentity());
  // Codes 0 and 7 leave points alone; 3 negates both coordinates.
  EXPECT_TRUE(afMirror(0).isIdentity());
  EXPECT_TRUE(afMirror(7).isIdentity());
  EXPECT_EQ(afMirror(3).map(2, 5).x, -2);
  EXPECT_EQ(afMirror(3).map(2, 5).y, -5);
}

TEST(Affine, ShortestTextForms) {
  // Parts equal to the identity drop out of the text, and a trailing T adds the offsets. The shear
  // form writes m10 before m01, so m01 = 0.5 with m10 = 0.25 reads afSh(0.25,0.5).
  struct Case {
    affineTransform t;
    const char* expected;
  } cases[] = {
      {affineTransform{}, "afId()"},
      {afTranslation(3, 4), "afT(3,4)"},
      {make(2, 0, 0, 0, 3, 0), "afSc(2,3)"},
      {make(1, 0.5, 0, 0, 1, 0), "afSh(0,0.5)"},
      {make(1, 0.5, 0, 0.25, 1, 0), "afSh(0.25,0.5)"},
      {make(2, 1, 0, 1, 3, 0), "afF(2,1,1,3)"},
      {make(1, 0.5, 7, 0, 1, 8), "afShT(0,0.5,7,8)"},
      {make(2, 0, 7, 0, 3, 8), "afScT(2,3,7,8)"},
      {make(2, 1, 7, 1, 3, 8), "afFT(2,1,7,1,3,8)"},
      {afTranslation(1e-15, 0), "afT(1e-15,0)"},  // the bound is strict
      {afTranslation(9e-16, 0), "afId()"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.t), c.expected) << c.expected;
}

TEST(Affine, RotationDirectionAndFraction) {
  affineTransform t = afTranslation(3, 4);
  t.setRotation(0.3);
  EXPECT_EQ(t.tx, 3);
  EXPECT_EQ(t.ty, 4);
  EXPECT_NEAR(t.angle(), 0.3, 1e-15);
  const affineTransform linear = t.linearPart();
  EXPECT_EQ(linear.tx, 0);
  EXPECT_EQ(linear.ty, 0);
  EXPECT_EQ(linear.m01, t.m01);

  // Half of a rigid motion: half the offsets, half the turn.
  const affineTransform half = afTranslateRotate(4, -2, 1.2).fraction(0.5);
  EXPECT_TRUE(half.equals(afTranslateRotate(2, -1, 0.6)));
  EXPECT_TRUE(afTranslateRotate(4, -2, 1.2).fraction(0).isIdentity());

  // Length does not count: (3,4) is five long and still gives a pure rotation. A zero vector, or
  // one as short as 1e-101, gives no turn, and an offset passed with a zero direction is kept.
  EXPECT_TRUE(afDirection(3, 4).equals(afRotation(std::atan2(4.0, 3.0))));
  EXPECT_TRUE(afDirection(0, 0).isIdentity());
  EXPECT_TRUE(afDirection(1e-101, 0).isIdentity());
  EXPECT_TRUE(afTranslateDirection(5, 6, 0, 0).equals(afTranslation(5, 6)));
  const shapePoint p = afTranslateDirection(5, 6, 0, 2).map(1, 0);
  EXPECT_NEAR(p.x, 5, 1e-15);
  EXPECT_NEAR(p.y, 7, 1e-15);
}

// The local frame maps its point to the origin and its direction onto +y.
TEST(Affine, LocalFrame) {
  const struct {
    shapePoint p, d;
  } cases[] = {{{0, 0}, {1, 0}}, {{3, -2}, {1, 1}}, {{-7, 5}, {0, -3}}, {{1e3, 2}, {-1, 1e-3}}};
  for (const auto& c : cases) {
    const affineTransform frame = afLocalFrame(c.p, c.d);
    const shapePoint origin = frame.map(c.p);
    EXPECT_NEAR(origin.x, 0, 1e-12);
    EXPECT_NEAR(origin.y, 0, 1e-12);
    // The point one whole direction vector on must land at that vector's length on +y, so the
    // frame may not scale: from (3,-2) along (1,1), the point (4,-1) goes to about (0,1.414).
    const shapePoint ahead = frame.map(c.p.x + c.d.x, c.p.y + c.d.y);
    EXPECT_NEAR(ahead.x, 0, 1e-12);
    EXPECT_NEAR(ahead.y, std::hypot(c.d.x, c.d.y), 1e-12);
  }
}

TEST(Affine, StackStartsWithTheIdentity) {
  affineStack stack(4);
  ASSERT_EQ(stack.depth(), 1u);
  EXPECT_TRUE(stack.top().isIdentity());
  // pop answers the transform it removes, and the identity below it is on top again.
  stack.push(afTranslation(1, 2));
  EXPECT_TRUE(stack.pop().equals(afTranslation(1, 2)));
  EXPECT_TRUE(stack.top().isIdentity());
}

}  // namespace
