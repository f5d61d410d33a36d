// Two-dimensional items: row-major layout, rows handed out and set, fills,
// interpolation answers of the element types, the regression view's per-row
// lengths, clones and the listing text.
#include <gtest/gtest.h>

#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "data/tests/test_support.h"
#include "data/txtreadyoutputs.h"
#include "result/resultmatrix.h"

namespace {

using Complex = std::complex<double>;
using Text = strLabelSize<768>;

// A 3 x 4 double matrix holding 10 i + j at (i, j).
std::unique_ptr<btResMatrixItemSub<double>> counting() {
  auto m = std::make_unique<btResMatrixItemSub<double>>(3, 4, "m", btUnit::Volt);
  for (uint32_t i = 0; i < 3; ++i) {
    for (uint32_t j = 0; j < 4; ++j) m->at(i, j) = 10.0 * i + j;
  }
  return m;
}

// Copies the elements in storage order, so that a whole matrix can be compared with one flat list.
std::vector<double> elements(const btResMatrixItemSub<double>& m) {
  return std::vector<double>(m.elements.begin(), m.elements.end());
}

// The new item is handed over to the exprValue; nothing else here keeps a pointer to free it.
exprValue arrayOf(std::vector<double> values) {
  return exprValue(new btResArrayItemSub<double>(values.data(), static_cast<uint32_t>(values.size()), "", 0));
}

TEST(ResultMatrix, RowMajorLayoutAndRows) {
  auto m = counting();
  EXPECT_EQ(m->dimensionCount(), 2u);
  EXPECT_EQ(m->dimensionSize(0), 3u);
  EXPECT_EQ(m->dimensionSize(1), 4u);
  // A dimension past the last one has size 0 and raises nothing.
  EXPECT_EQ(m->dimensionSize(2), 0u);
  // The flat position is row * columns + column: 1 * 4 + 2 = 6.
  EXPECT_EQ(&m->at(1, 2), m->elements.at(6));
  double unused = 0;
  const ccGenericStore<double>* data = m->asData(unused);
  ASSERT_EQ(data->count(), 12u);
  // All twelve values are read through one pointer, which works only because the elements lie in
  // one block. The count is asserted first to keep the read in bounds.
  EXPECT_EQ((std::vector<double>(data->at(0), data->at(0) + 12)),
            (std::vector<double>{0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}));

  // Valid rows are 0 to 2, so 3 is the first index refused; -1 is refused as well.
  EXPECT_EQ(raisedMessage([&] { m->elementValue(3); }), "Matrix bound fail");
  exprValue row = m->elementValue(1);
  auto* r = dynamic_cast<const btResArrayItemSub<double>*>(row.result());
  ASSERT_TRUE(r);
  EXPECT_EQ(std::vector<double>(r->elements.begin(), r->elements.end()), (std::vector<double>{10, 11, 12, 13}));
  // A row is a copy of the values alone: the name "m" and the unit Volt stay behind, and its axis
  // is four even steps from 0 to 1.
  EXPECT_STREQ(r->name.c_str(), "");
  EXPECT_EQ(r->unit, 0);
  const btResult::Axis& axis = *r->constAxis(0);
  EXPECT_EQ(std::vector<double>(axis.begin(), axis.end()), (std::vector<double>{0, 1.0 / 3, 2.0 / 3, 1}));
  EXPECT_EQ(raisedMessage([&] { m->elementValue(-1); }), "Matrix bound fail");
}

TEST(ResultMatrix, SettingRowsAndFills) {
  auto m = counting();
  // A single number fills every element and the row index is not checked, so 99 passes on a matrix
  // of three rows.
  EXPECT_TRUE(m->setElement(exprValue(5.0), 99));
  EXPECT_EQ(elements(*m), std::vector<double>(12, 5.0));

  // A short array is padded: the row takes 7 and 8, then 0 for the two columns the array does not
  // reach.
  m->setElement(arrayOf({7, 8}), 2);
  EXPECT_EQ(elements(*m), (std::vector<double>{5, 5, 5, 5, 5, 5, 5, 5, 7, 8, 0, 0}));
  // A long array is cut at the column count. The 5 and 6 are dropped and do not spill into row 1.
  m->setElement(arrayOf({1, 2, 3, 4, 5, 6}), 0);
  EXPECT_EQ(elements(*m), (std::vector<double>{1, 2, 3, 4, 5, 5, 5, 5, 7, 8, 0, 0}));
  EXPECT_EQ(raisedMessage([&] { m->setElement(arrayOf({1}), 3); }), "Matrix bound fail");
  // A row wants a value of one dimension; a matrix is refused even though row 0 exists.
  EXPECT_EQ(raisedMessage([&] { m->setElement(exprValue(counting().release()), 0); }), "Dimension mismatch");

  // Conversions per element type: a point from a two-element array, a text
  // from a number, an int truncated toward zero.
  btResMatrixItemSub<shapePoint> points(1, 2);
  // Here the array is spread over the row, so each number becomes a point with y = 0. With
  // setElementAt below, the same array is one element and gives the point (3, 4).
  points.setElement(arrayOf({3, 4}), 0);
  EXPECT_EQ(points.at(0, 0), (shapePoint{3, 0}));
  EXPECT_EQ(points.at(0, 1), (shapePoint{4, 0}));
  EXPECT_TRUE(points.setElementAt(arrayOf({3, 4}), 1));
  EXPECT_EQ(points.at(0, 1), (shapePoint{3, 4}));
  btResMatrixItemSub<Text> texts(2, 2);
  texts.setElement(exprValue(2.5), 0);
  // The number went to all elements, so row 1 has the text too, although row 0 was named.
  EXPECT_STREQ(texts.at(1, 1).c_str(), "2.5");
  btResMatrixItemSub<int32_t> ints(1, 2);
  ints.setElement(exprValue(-2.7), 0);
  // Truncation gives -2 where rounding down would give -3.
  EXPECT_EQ(ints.at(0, 1), -2);
}

TEST(ResultMatrix, EmptyMatrix) {
  btResMatrixItemSub<double> empty;
  EXPECT_EQ(empty.dimensionCount(), 2u);
  EXPECT_EQ(empty.dimensionSize(0), 0u);
  EXPECT_EQ(empty.dimensionSize(1), 0u);
  // With no elements the bound check does not apply: row 7 comes back as an empty array, and the
  // two sets below succeed without doing anything.
  exprValue row = empty.elementValue(7);
  ASSERT_TRUE(row.result());
  EXPECT_EQ(row.dimensionCount(), 1u);
  EXPECT_EQ(row.dimensionSize(0), 0u);
  EXPECT_TRUE(empty.setElement(exprValue(1.0), 0));
  EXPECT_TRUE(empty.setElement(arrayOf({1, 2}), 5));
  // No columns: any row index hands out an empty row.
  btResMatrixItemSub<double> noColumns(3, 0);
  EXPECT_EQ(noColumns.elementValue(10).dimensionSize(0), 0u);
}

TEST(ResultMatrix, KindsAndTags) {
  btResMatrixItemSub<double> m(2, 2);
  char name[IO_Object::typeNameSize];
  EXPECT_STREQ(m.getTypeName(name), "btResMatrixItemSub<double>");
  EXPECT_TRUE(m.isKindOf("btResMatrixItemSub<double>"));
  // A matrix counts as its own class, as the two-dimensional series and as btResult, but not as
  // anything of one dimension.
  EXPECT_TRUE(m.isKindOf("btResSeries<double,2>"));
  EXPECT_TRUE(m.isKindOf("btResult"));
  EXPECT_FALSE(m.isKindOf("btResArrayItemSub<double>"));
  EXPECT_FALSE(m.isKindOf("btResSeries<double,1>"));
  EXPECT_STREQ(btResMatrixItemSub<Complex>(1, 1).getTypeName(name), "btResMatrixItemSub<ccomplex>");
  // Only axes 0 and 1 exist, so callers must expect a null pointer here, and likewise from
  // resampleOnAxis on a matrix.
  EXPECT_EQ(m.axis(2), nullptr);
  EXPECT_EQ(m.resampleOnAxis(ccVarArray<double>()), nullptr);
}

// What interpolate, interpolate2D and resampleOnGrid answer per element type.
TEST(ResultMatrix, InterpolationAnswersByType) {
  ccVarArray<double> half;
  half.append(0.5);
  btResMatrixItemSub<shapePoint> points(2, 2);
  // Points cannot be interpolated to a point; both calls answer the double 0.0.
  for (exprValue v : {points.interpolate2D(0.5, 0.5), points.interpolate(0.5)}) {
    EXPECT_EQ(v.result()->typeCode(), resultDouble);
    EXPECT_EQ(v.asDouble(), 0.0);
  }
  btResMatrixItemSub<int32_t> ints(2, 2);
  btResMatrixItemSub<Text> texts(2, 2);
  btResMatrixItemSub<lowTime> dates(2, 2);
  // These element types answer the integer 0, and resampling them on a grid gives a null pointer
  // that callers must check for.
  for (btResult* r : std::initializer_list<btResult*>{&ints, &texts, &dates}) {
    for (exprValue v : {r->interpolate2D(0.5, 0.5), r->interpolate(0.5)}) {
      EXPECT_EQ(v.result()->typeCode(), resultInt);
      EXPECT_EQ(v.asInt(), 0);
    }
    EXPECT_EQ(r->resampleOnGrid(half, half), nullptr);
  }
  btResMatrixItemSub<double> doubles(2, 2);
  EXPECT_EQ(doubles.interpolate(0.5).result()->typeCode(), resultDouble);
}

TEST(ResultMatrix, RowLengthsOfTheRegressionView) {
  btResMatrixItemSub<double> m(4, 5);
  // Attributes hang on the exprValue and not on the matrix, so the view takes its data from m and
  // the row lengths from holder.
  exprValue holder(m.clone());
  holder.setAttribute("row3#", exprValue(2.9));
  addr2Dres<double> view(m, 0, &holder);
  // The attribute 2.9 is cut to 2 points. Row 2 has no attribute and keeps all 5 columns.
  EXPECT_EQ(view.pointsInRow(3), 2u);
  EXPECT_EQ(view.pointsInRow(2), 5u);
  EXPECT_EQ(view.rows(), 4u);
  // The y positions come from the axis of the five columns, whose last point is 1.0.
  EXPECT_EQ(view.y(4), 1.0);
  // The fits read rows 0 to 2 whole and the first two values of row 3.
  regression fit;
  EXPECT_EQ(m.makeRegression(fit, 1, 0, &holder).kind, 1);
  // 5 + 5 + 5 + 2 = 17 points; without the attribute it would be 20.
  EXPECT_EQ(fit.count(), 17u);
  spcData spc;
  EXPECT_EQ(m.makeSpcData(spc, 0, 1, 2, 3, 4, &holder).warningFactor, 4.0);
  EXPECT_EQ(spc.valid, 1);
  // The 4 is the number of matrix rows, not its 5 columns: each row becomes one column of the
  // chart data.
  EXPECT_EQ(spc.columns, 4u);
}

TEST(ResultMatrix, ClonesAreIndependent) {
  auto m = counting();
  m->caption = "cap";
  // The axis is changed before cloning, and the copy is changed after it, so the checks on m show
  // that elements and axes are not shared.
  m->axis(1)->get(0) = -3;
  std::unique_ptr<btResult> copy(m->clone());
  auto* c = dynamic_cast<btResMatrixItemSub<double>*>(copy.get());
  ASSERT_TRUE(c);
  c->at(0, 0) = 99;
  c->axis(1)->get(0) = 7;
  EXPECT_EQ(m->at(0, 0), 0.0);
  EXPECT_EQ(m->constAxis(1)->get(0), -3.0);
  EXPECT_EQ(c->at(2, 3), 23.0);
  EXPECT_EQ(c->caption, m->caption);
  EXPECT_EQ(c->name, m->name);
  EXPECT_EQ(c->unit, btUnit::Volt);
}

TEST(ResultMatrix, ListingTexts) {
  char buffer[resultTextSize];
  // Sixteen elements are replaced by the marker, while the four of the 2 x 2 matrix below are
  // listed in storage order, with (1, 0) third.
  EXPECT_STREQ(btResMatrixItemSub<double>(4, 4, "m", 0).briefText(buffer), "m[,]##4*4[--large--]");
  txtStringOutput out(1024);
  btResMatrixItemSub<double>(4, 4, "m", 0).writeBrief(out);
  EXPECT_TRUE(std::string(out.text()).ends_with("##4*4[--large--]")) << out.text();
  btResMatrixItemSub<double> small(2, 2, "s", 0);
  small.at(1, 0) = 2.5;
  EXPECT_STREQ(small.briefText(buffer), "s[,]##2*2[0 0 2.5 0]");
}

}  // namespace
