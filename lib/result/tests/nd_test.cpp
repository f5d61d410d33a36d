// Items of three to six dimensions: shape, tags and axes, slicing one
// dimension per index, scalar and slice fills, flat access and conversions.
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "data/tests/test_support.h"
#include "result/resultmatrixnd.h"

namespace {

using Complex = std::complex<double>;
using Text = strLabelSize<768>;

// A 2 x 3 x 4 double item holding 100 i + 10 j + k at (i, j, k).
std::unique_ptr<btResMatrix3DItemSub<double>> cube() {
  auto c = std::make_unique<btResMatrix3DItemSub<double>>(std::array<uint32_t, 3>{2, 3, 4}, "cube", btUnit::Volt);
  // Integer division takes the flat position apart with strides 12, 4 and 1. For n = 23 that is 23
  // / 12 = 1, 23 / 4 % 3 = 2 and 23 % 4 = 3, so the value is 123.
  for (uint32_t n = 0; n < 24; ++n) *c->elements.at(n) = 100.0 * (n / 12) + 10.0 * (n / 4 % 3) + n % 4;
  return c;
}

// The index k must be below the dimension count, since the axis pointer is dereferenced.
std::vector<double> positions(const btResult& r, uint32_t k) {
  const btResult::Axis& a = *r.constAxis(k);
  return {a.begin(), a.end()};
}

TEST(ResultND, ShapeTagsAndAxes) {
  auto c = cube();
  EXPECT_EQ(c->elements.count(), 24u);
  EXPECT_EQ(c->dimensionCount(), 3u);
  EXPECT_EQ(c->dimensionSize(2), 4u);
  EXPECT_EQ(c->dimensionSize(3), 0u);
  EXPECT_EQ(c->axis(3), nullptr);
  char name[IO_Object::typeNameSize];
  EXPECT_STREQ(c->getTypeName(name), "btResSeries<double,3>");
  EXPECT_TRUE(c->isKindOf("btResSeries<double,3>"));
  // From three dimensions on the type tag is the series form alone; the class name is not accepted
  // as a kind.
  EXPECT_FALSE(c->isKindOf("btResMatrix3DItemSub<double>"));
  EXPECT_EQ(positions(*c, 0), (std::vector<double>{0, 1}));
  // Default positions run evenly from 0 to 1, so three points are 0, 0.5 and 1.
  EXPECT_EQ(positions(*c, 1), (std::vector<double>{0, 0.5, 1}));
  EXPECT_EQ(positions(*c, 2), (std::vector<double>{0, 1.0 / 3, 2.0 / 3, 1}));
  EXPECT_STREQ(btResMatrix6DItemSub<Text>({1, 1, 1, 1, 1, 1}).getTypeName(name), "btResSeries<strLabel,6>");
  EXPECT_STREQ(btResMatrix4DItemSub<shapePoint>({1, 1, 1, 1}).getTypeName(name), "btResSeries<shapePoint,4>");
  EXPECT_STREQ(btResMatrix5DItemSub<Complex>({1, 1, 1, 1, 1}).getTypeName(name), "btResSeries<ccomplex,5>");
  EXPECT_STREQ(btResMatrix3DItemSub<int32_t>({1, 1, 1}).getTypeName(name), "btResSeries<int,3>");
}

TEST(ResultND, SlicesAreTwoDimensionalCopies) {
  auto c = cube();
  c->axis(1)->get(0) = -7;  // not carried into the slice
  // An index fixes the first dimension, and the slice holds the other two: flat elements 12 to 23
  // as a 3 x 4 matrix.
  exprValue slice = c->elementValue(1);
  auto* m = dynamic_cast<const btResMatrixItemSub<double>*>(slice.result());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->rows(), 3u);
  EXPECT_EQ(m->columns(), 4u);
  for (uint32_t j = 0; j < 3; ++j) {
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(m->at(j, k), 100 + 10 * j + k);
  }
  EXPECT_STREQ(m->name.c_str(), "");
  EXPECT_EQ(m->unit, 0);
  // The slice has default positions, so it starts at 0 and not at the -7 set above.
  EXPECT_EQ(positions(*m, 0), (std::vector<double>{0, 0.5, 1}));
  EXPECT_EQ(raisedMessage([&] { c->elementValue(2); }), "Matrix bound fail");
  // Indexing element by element, as a script does.
  EXPECT_EQ(c->elementValue(1).element(2).element(3).asDouble(), 123.0);
}

TEST(ResultND, FillsAndSliceSetting) {
  auto c = cube();
  // A single number fills the whole item, and the index 7 is not checked although only 0 and 1
  // exist.
  EXPECT_TRUE(c->setElement(exprValue(5.0), 7));
  EXPECT_EQ(std::vector<double>(c->elements.begin(), c->elements.end()), std::vector<double>(24, 5.0));
  exprValue row(new btResArrayItemSub<double>(4, "", 0));
  // The value must have exactly one dimension fewer than the item. A row of four is refused even
  // though the last dimension is 4.
  EXPECT_EQ(raisedMessage([&] { c->setElement(row, 0); }), "Dimension mismatch");

  // A 2-D value sets the slice at index 1 (its larger parts are ignored).
  auto source = std::make_unique<btResMatrixItemSub<double>>(4, 5);
  for (uint32_t n = 0; n < 20; ++n) *source->elements.at(n) = n;
  exprValue plane(source.release());
  c->setElement(plane, 1);
  // Slice 1 covers flat 12 to 23, so element 11 keeps its 5.0. The last one, (1, 2, 3), takes row
  // 2, column 3 of the source: 2 * 5 + 3 = 13.
  EXPECT_EQ(*c->elements.at(11), 5.0);
  EXPECT_EQ(*c->elements.at(12), 0.0);
  EXPECT_EQ(*c->elements.at(23), 13.0);
  // A smaller value reads past its end through its own elementValue.
  exprValue tiny(new btResMatrixItemSub<double>(2, 4));
  // The slice needs three rows and this value has two, so asking for row 2 raises after rows 0 and
  // 1 are already copied. A failed set can leave the item partly changed.
  EXPECT_EQ(raisedMessage([&] { c->setElement(tiny, 0); }), "Matrix bound fail");
  EXPECT_EQ(*c->elements.at(0), 0.0);  // rows read before the failure were written
  exprValue narrow(new btResMatrixItemSub<double>(3, 2));
  c->setElement(narrow, 1);  // columns past 2 read as a row's 0.0
  // Three rows are enough here, and the missing columns 2 and 3 become 0.0, which replaces the 13
  // from before.
  EXPECT_EQ(*c->elements.at(23), 0.0);
  EXPECT_EQ(raisedMessage([&] { c->setElement(plane, 2); }), "Matrix bound fail");

  // A 4-D item wants a 3-D value.
  btResMatrix4DItemSub<int32_t> four({2, 2, 2, 2});
  EXPECT_EQ(raisedMessage([&] { four.setElement(plane, 0); }), "Dimension mismatch");
  btResMatrix3DItemSub<int32_t> inner({2, 2, 2});
  inner.setElement(exprValue(int32_t{9}), 0);
  four.setElement(exprValue(inner.clone()), 1);
  // Slices of the 4-D item are 2 * 2 * 2 = 8 elements long, so index 1 starts at flat 8 and
  // element 7 still belongs to slice 0.
  EXPECT_EQ(*four.elements.at(7), 0);
  EXPECT_EQ(*four.elements.at(8), 9);

  // A zero inner size accepts any first index and changes nothing.
  btResMatrix3DItemSub<double> hollow({2, 0, 3});
  EXPECT_TRUE(hollow.setElement(plane, 99));
  EXPECT_EQ(hollow.elementValue(99).dimensionSize(0), 0u);
}

TEST(ResultND, FlatAccessAndConversions) {
  auto c = cube();
  exprValue nine(9.0);
  // Flat index 24 is one past the end: the call returns false and leaves the item unchanged.
  EXPECT_FALSE(c->setElementAt(nine, 24));
  EXPECT_EQ(*c->elements.at(23), 123.0);
  EXPECT_TRUE(c->setElementAt(nine, 23));
  EXPECT_EQ(*c->elements.at(23), 9.0);
  // An index past the end is held at the last element. Wrapping round would give element 10, which
  // is 22, and not the 9.0 expected here.
  exprValue last = c->namedElementValue(24 + 10);
  EXPECT_EQ(last.asDouble(), 9.0);
  // Unlike a slice, an element fetched this way carries the name of its item.
  EXPECT_STREQ(last.result()->name.c_str(), "cube");

  btResMatrix3DItemSub<shapePoint> points({1, 1, 2});
  double xy[] = {3, 4};
  // The array of two numbers is taken as one point, x and y, not as two elements.
  points.setElementAt(exprValue(new btResArrayItemSub<double>(xy, 2, "", 0)), 1);
  EXPECT_EQ(*points.elements.at(1), (shapePoint{3, 4}));
  btResMatrix3DItemSub<Text> texts({1, 1, 1});
  texts.setElementAt(exprValue(2.5), 0);
  EXPECT_STREQ(texts.elements.at(0)->c_str(), "2.5");
  btResMatrix3DItemSub<double> empty({0, 0, 0});
  // On an item without elements the call raises, where a filled one returns false for an index
  // past the end.
  EXPECT_EQ(raisedMessage([&] { empty.setElementAt(nine, 0); }), "Out of bound");
}

TEST(ResultND, SlicingDownFromSixDimensions) {
  btResMatrix6DItemSub<Complex> six({2, 1, 2, 1, 2, 3});
  for (uint32_t n = 0; n < six.elements.count(); ++n) *six.elements.at(n) = Complex(n, -1.0 * n);
  exprValue v(six.clone());
  const std::vector<uint32_t> index{1, 0, 1, 0};
  for (uint32_t level = 0; level < index.size(); ++level) {
    v = v.element(index[level]);
    // Each step takes off the leading dimension: five are left after the first index and two after
    // the fourth. The element type stays complex throughout.
    EXPECT_EQ(v.dimensionCount(), 5 - level);
    EXPECT_EQ(v.result()->typeCode(), resultComplex);
  }
  // (1, 0, 1, 0) leaves the 2 x 3 matrix starting at flat 12 + 6.
  auto* m = dynamic_cast<const btResMatrixItemSub<Complex>*>(v.result());
  ASSERT_TRUE(m);
  // The first 1 skips 12 elements and the second skips 6. Within the 2 x 3 matrix (1, 2) adds 3 +
  // 2, so the flat position is 12 + 6 + 5 = 23.
  EXPECT_EQ(m->at(1, 2), Complex(23, -23));
  std::unique_ptr<btResult> copy(six.clone());
  *dynamic_cast<btResMatrix6DItemSub<Complex>&>(*copy).elements.at(0) = Complex(7, 7);
  // The write went to the clone, so the first element of the source is still 0.
  EXPECT_EQ(*six.elements.at(0), Complex(0, 0));
}

}  // namespace
