// Bilinear interpolation at a point and resampling of matrices onto new grids:
// exact corner and edge values, the ranges kept at zero outside the old axes,
// every interpolating element type, and hostile shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/tests/test_support.h"
#include "result/tests/result_grids.h"

namespace {

using Complex = std::complex<double>;

// X = 0, 1, 2 and Y = 0, 1 with v(k, l) = k + 10 l.
std::unique_ptr<btResMatrixItemSub<double>> small() {
  // Row by row the elements are 0, 10, 1, 11, 2, 12. The formula is linear in both directions, so
  // inside the axes the expected value is simply x + 10 y.
  return matrixOn<double>({0, 1, 2}, {0, 1}, [](uint32_t k, uint32_t l) { return k + 10.0 * l; });
}

std::unique_ptr<btResult> resampled(const btResult& m, const std::vector<double>& s, const std::vector<double>& t) {
  return std::unique_ptr<btResult>(m.resampleOnGrid(positionsOf(s), positionsOf(t)));
}

TEST(ResultGrid, InterpolateAtAPoint) {
  // Rows are 0.5 apart, so index and position differ: x = 0.25 is half way between rows 0 and 1
  // and adds 1.5, y = 0.5 adds 3.5, and the total is 6.
  auto m = matrixOn<double>({0, 0.5, 1}, {0, 1}, [](uint32_t i, uint32_t j) { return 1 + i * 3.0 + j * 7.0; });
  // Compared exactly, not nearly: on a grid point the neighbours must add nothing, and the last
  // row and column count as inside.
  EXPECT_EQ(m->interpolate2D(0.5, 1).asDouble(), m->at(1, 1));
  EXPECT_EQ(m->interpolate2D(1, 1).asDouble(), m->at(2, 1));
  EXPECT_EQ(m->interpolate2D(0, 0).asDouble(), m->at(0, 0));
  EXPECT_DOUBLE_EQ(m->interpolate2D(0.25, 0.5).asDouble(), 1 + 1.5 + 3.5);
  // Past the end, before the start, and NaN in either coordinate. Each gives a zero of the element
  // type instead of raising.
  for (auto [x, y] : {std::pair{1.5, 0.0}, {0.0, -0.1}, {std::nan(""), 0.5}, {0.5, std::nan("")}}) {
    exprValue outside = m->interpolate2D(x, y);
    EXPECT_EQ(outside.result()->typeCode(), resultDouble);
    EXPECT_EQ(outside.asDouble(), 0.0) << x << " " << y;
  }
  EXPECT_STREQ(m->interpolate2D(0.5, 0.5).result()->name.c_str(), "");
  // The point lies on the only row and so counts as inside, but interpolation needs a second row.
  // The message reports index 1 against a count of 1.
  auto oneRow = matrixOn<double>({0.5}, {0, 1}, [](uint32_t, uint32_t) { return 1.0; });
  EXPECT_EQ(raisedMessage([&] { oneRow->interpolate2D(0.5, 0.5); }), "Boundary fail 0<=1<1");
  btResMatrixItemSub<double> empty;
  EXPECT_EQ(raisedMessage([&] { empty.interpolate2D(0, 0); }), "Boundary fail 0<=0<0");
  // Axes longer than the matrix (set by a script or read from a file).
  auto longAxis = small();
  // The axis now runs 0, 1, 2 over a matrix of two columns. The axis lookup for 1.5 succeeds, and
  // the read of column 2 is what gets refused.
  longAxis->axis(1)->append(2.0);
  EXPECT_EQ(raisedMessage([&] { longAxis->interpolate2D(0.5, 1.5); }), "Matrix bound fail");

  auto z = matrixOn<Complex>({0, 1}, {0, 1}, [](uint32_t i, uint32_t j) { return Complex(i, -2.0 * j); });
  EXPECT_EQ(z->interpolate2D(0.5, 0.5).complexValue(), Complex(0.5, -1));
  EXPECT_EQ(z->interpolate2D(2, 0.5).complexValue(), Complex(0, 0));
  EXPECT_EQ(z->interpolate2D(2, 0.5).result()->typeCode(), resultComplex);
  auto f = matrixOn<VectFld>({0, 1}, {0, 1}, [](uint32_t i, uint32_t j) {
    // Only corner (1, 1) is filled. At the middle it weighs 0.5 * 0.5 = 0.25, so 4, 8, 12 and so
    // on become 1, 2, 3, and a swapped component would show.
    return i + j == 2 ? VectFld(4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48) : VectFld();
  });
  exprValue middle = f->interpolate2D(0.5, 0.5), beside = f->interpolate2D(-1, 0.5);
  auto* quarter = asScalarItem<VectFld>(middle.result());
  ASSERT_TRUE(quarter);
  EXPECT_TRUE(quarter->value == VectFld(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
  auto* none = asScalarItem<VectFld>(beside.result());
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->value.isZero());
}

TEST(ResultGrid, ResampleInsideTheOldAxes) {
  auto m = small();
  std::unique_ptr<btResult> r = resampled(*m, {0.5, 1.5}, {0.5});
  // 0.5 + 10 * 0.5 = 5.5 and 1.5 + 10 * 0.5 = 6.5, one column per row.
  EXPECT_EQ(elementsOf<double>(r.get()), (std::vector<double>{5.5, 6.5}));
  EXPECT_EQ(r->dimensionSize(0), 2u);
  EXPECT_EQ(r->dimensionSize(1), 1u);
  // The new axis has the requested positions but keeps the unit and label of the old one.
  const btResult::Axis& rows = *r->constAxis(0);
  EXPECT_EQ(std::vector<double>(rows.begin(), rows.end()), (std::vector<double>{0.5, 1.5}));
  EXPECT_EQ(rows.unit, btUnit::Meter);
  EXPECT_STREQ(rows.label.c_str(), "rows");
  EXPECT_EQ(r->constAxis(1)->unit, btUnit::Seconds);
  EXPECT_STREQ(r->constAxis(1)->label.c_str(), "columns");
  EXPECT_EQ(r->unit, btUnit::Volt);
  EXPECT_STREQ(r->name.c_str(), "grid");

  // Every new row inside [0, 2], both old ends included; -1 and 2.5 stay 0.
  std::unique_ptr<btResult> wide = resampled(*m, {-1, 0, 0.5, 2, 2.5}, {-0.5, 0, 1, 1.5});
  // Five rows of four columns. The columns for -0.5 and 1.5 are zero throughout, and the row for
  // 0.5 reads 0, 0.5, 10.5, 0.
  EXPECT_EQ(elementsOf<double>(wide.get()),
            (std::vector<double>{0, 0, 0, 0, 0, 0, 10, 0, 0, 0.5, 10.5, 0, 0, 2, 12, 0, 0, 0, 0, 0}));
  // Onto its own axes: itself.
  std::unique_ptr<btResult> same = resampled(*m, {0, 1, 2}, {0, 1});
  EXPECT_EQ(elementsOf<double>(same.get()), std::vector<double>(m->elements.begin(), m->elements.end()));
  // Descending and unordered new positions are judged one by one.
  std::unique_ptr<btResult> down = resampled(*m, {2, 3, 0}, {1, std::nan(""), 0});
  // The row for 2 is 12, 0, 2 and the row for 0 is 10, 0, 0. The NaN column and the row for 3 are
  // zero, without disturbing the positions after them.
  EXPECT_EQ(elementsOf<double>(down.get()), (std::vector<double>{12, 0, 2, 0, 0, 0, 10, 0, 0}));
}

TEST(ResultGrid, ResampledMatrixKeepsTheWholeName) {
  auto m = small();
  std::string longName(767, 'n');
  // One different letter makes shifted characters visible, which a run of equal ones would hide.
  longName[50] = 'x';
  m->name = longName.c_str();
  std::unique_ptr<btResult> r = resampled(*m, {1}, {1});
  EXPECT_EQ(std::string(r->name.c_str()), longName);
}

TEST(ResultGrid, EveryInterpolatingType) {
  // The columns sit at 0 and 2, so position 1 is index 0.5. With row 0.5 this gives 0.5 + 0.5 = 1
  // and 0.5 - 4 * 0.5 = -1.5; row 3 is outside and gives zero.
  auto z = matrixOn<Complex>({0, 1}, {0, 2}, [](uint32_t i, uint32_t j) { return Complex(i + j, i - 4.0 * j); });
  std::unique_ptr<btResult> rz = resampled(*z, {0.5, 3}, {1});
  EXPECT_EQ(elementsOf<Complex>(rz.get()), (std::vector<Complex>{{1, -1.5}, {0, 0}}));
  auto p = matrixOn<shapePoint>({0, 1}, {0, 2}, [](uint32_t i, uint32_t j) { return shapePoint{1.0 * i, 8.0 * j}; });
  std::unique_ptr<btResult> rp = resampled(*p, {0.25}, {0.5, 2});
  // Column position 0.5 is index 0.25, so y is 8 * 0.25 = 2. Position 2 is the last column and
  // gives the full 8.
  EXPECT_EQ(elementsOf<shapePoint>(rp.get()), (std::vector<shapePoint>{{0.25, 2}, {0.25, 8}}));
  auto f = matrixOn<VectFld>({0, 1}, {0, 1}, [](uint32_t i, uint32_t j) {
    return i == 1 && j == 1 ? VectFld(4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48) : VectFld();
  });
  // The temporary result lives until the end of this statement, and elementsOf has copied the
  // fields out by then. The filled corner weighs 0.25 for the first row and 0.5 for the second.
  std::vector<VectFld> fields = elementsOf<VectFld>(resampled(*f, {0.5, 1}, {0.5}).get());
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_TRUE(fields[0] == VectFld(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
  EXPECT_TRUE(fields[1] == VectFld(2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24));
}

TEST(ResultGrid, EmptyAndHostileShapes) {
  auto m = small();
  // An empty list of new positions raises, as does an empty source, with index 0 against a count
  // of 0.
  EXPECT_EQ(raisedMessage([&] { resampled(*m, {}, {0.5}); }), "Boundary fail 0<=0<0");
  EXPECT_EQ(raisedMessage([&] { resampled(*m, {0.5}, {}); }), "Boundary fail 0<=0<0");
  btResMatrixItemSub<double> empty;
  EXPECT_EQ(raisedMessage([&] { resampled(empty, {0.5}, {0.5}); }), "Boundary fail 0<=0<0");
  auto oneColumn = matrixOn<double>({0, 1}, {0}, [](uint32_t i, uint32_t) { return 1.0 * i; });
  // Position 0 is on the only column, so a second column is looked for and index 1 is refused.
  EXPECT_EQ(raisedMessage([&] { resampled(*oneColumn, {0.5}, {0}); }), "Boundary fail 0<=1<1");
  // A point outside only: nothing read, nothing raised.
  EXPECT_EQ(elementsOf<double>(resampled(*oneColumn, {0.5}, {3}).get()), (std::vector<double>{0}));
  auto longRows = small();
  // Rows 0 to 3 on the axis, but only three in the matrix: 2.5 would need the row at index 3.
  longRows->axis(0)->append(3.0);
  EXPECT_EQ(raisedMessage([&] { resampled(*longRows, {2.5}, {0.5}); }), "Matrix bound fail");
  // Equal neighbouring positions take the lower one.
  auto flat = matrixOn<double>({0, 1, 1, 2}, {0, 1}, [](uint32_t i, uint32_t) { return 10.0 * i; });
  // Rows 1 and 2 both sit at position 1 and hold 10 and 20. The answer is 10, with no division by
  // their zero distance showing up as NaN.
  EXPECT_EQ(elementsOf<double>(resampled(*flat, {1}, {0}).get()), (std::vector<double>{10}));
}

}  // namespace
