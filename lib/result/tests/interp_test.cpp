// Linear interpolation and resampling of one-dimensional items on their axis
// (numpy.interp is the peer in interp_peer_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "data/tests/test_support.h"
#include "result/tests/result_grids.h"

namespace {

using Complex = std::complex<double>;

TEST(ResultInterpolation, BetweenAndOutsideTheAxis) {
  // 0.25 lies halfway between 0 and 0.5, hence 15, halfway between 10 and 20. Both end positions
  // belong to the axis.
  auto item = itemOn<double>({0, 0.5, 1}, {10, 20, 40});
  EXPECT_EQ(item->interpolate(0.25).asDouble(), 15.0);
  EXPECT_EQ(item->interpolate(0.0).asDouble(), 10.0);
  EXPECT_EQ(item->interpolate(1.0).asDouble(), 40.0);
  // Two elements are the least that can be interpolated. The message names the index that failed:
  // 0 for an empty item, 1 for a single element further down.
  EXPECT_EQ(raisedMessage([&] { itemOn<double>({}, {})->interpolate(0.0); }), "Boundary fail 0<=0<0");
  auto z = itemOn<Complex>({0, 1}, {{0, 0}, {2, -4}});
  EXPECT_EQ(z->interpolate(0.5).complexValue(), Complex(1, -2));
  // A complex item answers 0 in two dimensions, while the double item below ignores the second
  // coordinate: 0.75 gives 30 even with 99 beside it.
  EXPECT_EQ(z->interpolate2D(0.5, 0).asDouble(), 0.0);
  auto p = itemOn<shapePoint>({0, 1}, {{0, 0}, {2, -4}});
  // A quarter of the way to (2, -4) is (0.5, -1). The result stays a point but can also be read as
  // a complex number.
  exprValue mid = p->interpolate(0.25);
  EXPECT_EQ(mid.result()->typeCode(), resultPoint);
  EXPECT_EQ(mid.asComplex(), Complex(0.5, -1));
  auto f = itemOn<VectFld>({0, 1}, {VectFld(), VectFld(2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24)});
  exprValue halfway = f->interpolate(0.5);
  auto* half = asScalarItem<VectFld>(halfway.result());
  ASSERT_TRUE(half);
  EXPECT_TRUE(half->value == VectFld(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
  // Outside the axis the answer is a zero of the item's own type, without a name. NaN counts as
  // outside as well.
  exprValue outside = item->interpolate(1.5);
  EXPECT_EQ(outside.asDouble(), 0.0);
  EXPECT_EQ(outside.result()->typeCode(), resultDouble);
  EXPECT_STREQ(outside.result()->name.c_str(), "");
  EXPECT_EQ(item->interpolate2D(0.75, 99).asDouble(), 30.0);
  EXPECT_EQ(item->interpolate(std::nan("")).asDouble(), 0.0);
  EXPECT_EQ(raisedMessage([&] { itemOn<double>({1.0}, {5.0})->interpolate(1.0); }), "Boundary fail 0<=1<1");
  // An axis longer than the row reads past the elements.
  EXPECT_EQ(raisedMessage([&] { itemOn<double>({0, 1, 2}, {1, 2})->interpolate(1.5); }), "Out of bound");
  // Equal neighbours take the left element.
  EXPECT_EQ(itemOn<double>({0, 1, 1, 2}, {0, 5, 7, 9})->interpolate(1.0).asDouble(), 5.0);
}

TEST(ResultInterpolation, OtherTypesAnswerIntegerZero) {
  btResArrayItemSub<strLabelSize<768>> texts(2);
  // 0.5 lies inside the default axis 0, 1, so it is the element type that leads to the zero, and
  // that zero is an integer, not a double.
  exprValue zero = texts.interpolate(0.5);
  EXPECT_EQ(zero.result()->typeCode(), resultInt);
  EXPECT_EQ(zero.asDouble(), 0.0);
}

TEST(ResultInterpolation, ResamplingKeepsEndsAndLeavesOutsideZero) {
  auto item = itemOn<double>({0, 1, 2}, {0, 10, 20});
  std::unique_ptr<btResult> r(item->resampleOnAxis(positionsOf({-1, 0.5, 2, 3})));
  ASSERT_TRUE(r);
  // -1 and 3 lie outside and give 0, 0.5 gives 5, and 2 is the last position and still gives 20.
  EXPECT_EQ(elementsOf<double>(r.get()), (std::vector<double>{0, 5, 20, 0}));
  const btResult::Axis* axis = r->constAxis(0);
  // The result takes over the new positions as its axis, and has to carry units, label and name
  // besides its elements.
  EXPECT_EQ(std::vector<double>(axis->begin(), axis->end()), (std::vector<double>{-1, 0.5, 2, 3}));
  EXPECT_EQ(axis->unit, btUnit::Meter);
  EXPECT_STREQ(axis->label.c_str(), "position");
  EXPECT_STREQ(r->name.c_str(), "wave");
  EXPECT_EQ(r->unit, btUnit::Volt);

  std::unique_ptr<btResult> same(item->resampleOnAxis(positionsOf({0, 1, 2})));
  EXPECT_EQ(elementsOf<double>(same.get()), (std::vector<double>{0, 10, 20}));
  // Both ends included even when the new positions start below the axis.
  std::unique_ptr<btResult> ends(item->resampleOnAxis(positionsOf({-5, 0, 2, 7})));
  EXPECT_EQ(elementsOf<double>(ends.get()), (std::vector<double>{0, 0, 20, 0}));
  // The item above has 0 at its first position, which looks the same as a value outside. Starting
  // with 3 shows that position 0 is really included.
  std::unique_ptr<btResult> ends2(itemOn<double>({0, 1, 2}, {3, 10, 20})->resampleOnAxis(positionsOf({-5, 0, 2, 7})));
  EXPECT_EQ(elementsOf<double>(ends2.get()), (std::vector<double>{0, 3, 20, 0}));

  std::unique_ptr<btResult> z(
      itemOn<Complex>({0, 1, 2}, {{0, 0}, {10, 1}, {20, 2}})->resampleOnAxis(positionsOf({-1, 0.5, 2, 3})));
  EXPECT_EQ(elementsOf<Complex>(z.get()), (std::vector<Complex>{{0, 0}, {5, 0.5}, {20, 2}, {0, 0}}));
  std::unique_ptr<btResult> p(
      itemOn<shapePoint>({0, 1, 2}, {{0, 0}, {10, -1}, {20, -2}})->resampleOnAxis(positionsOf({-1, 0.5, 2, 3})));
  EXPECT_EQ(elementsOf<shapePoint>(p.get()),
            (std::vector<shapePoint>{{0, 0}, {5, -0.5}, {20, -2}, {0, 0}}));
  std::unique_ptr<btResult> f(itemOn<VectFld>({0, 1}, {VectFld(), VectFld(2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24)})
                                  ->resampleOnAxis(positionsOf({0.5, 1.5})));
  // 0.5 halves every component of the second field, as the first field is zero. 1.5 is past the
  // axis end at 1 and gives a zero field.
  std::vector<VectFld> fields = elementsOf<VectFld>(f.get());
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_TRUE(fields[0] == VectFld(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
  EXPECT_TRUE(fields[1].isZero());

  // No new positions, an empty item and a single element all raise, with the same messages as
  // interpolate.
  EXPECT_EQ(raisedMessage([&] { item->resampleOnAxis(positionsOf({})); }), "Boundary fail 0<=0<0");
  EXPECT_EQ(raisedMessage([&] { itemOn<double>({}, {})->resampleOnAxis(positionsOf({1})); }), "Boundary fail 0<=0<0");
  EXPECT_EQ(raisedMessage([&] { itemOn<double>({1.0}, {4.0})->resampleOnAxis(positionsOf({1})); }),
            "Boundary fail 0<=1<1");
  // Integers and dates cannot be resampled: the answer is null and nothing is raised, so callers
  // have to test the pointer.
  EXPECT_EQ(std::unique_ptr<btResult>(btResArrayItemSub<int32_t>(3).resampleOnAxis(positionsOf({0.5}))), nullptr);
  EXPECT_EQ(std::unique_ptr<btResult>(btResArrayItemSub<lowTime>(3).resampleOnAxis(positionsOf({0.5}))), nullptr);
}

}  // namespace
