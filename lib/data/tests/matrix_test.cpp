/*
 * Checks row-ordered matrices of one to six dimensions: where elements lie, which indexes are
 * refused, how copies behave and when elements are released. Access by index tuple passes two
 * checks, first each index against its dimension ("Matrix bound fail"), then the resulting
 * position against the element count ("Out of bound"). The position comes from the virtual
 * linearIndexOf, so a derived class decides the layout. checkAddresses compares it with rowOrder,
 * which computes the same position separately, and raisedMessage supplies the text of an expected
 * error.
 */
#include "data/matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <string>
#include <vector>

#include "data/label.h"
#include "data/refptr.h"
#include "test_support.h"

namespace {

struct Point {
  double x = 0, y = 0;
};

// The base stays abstract until a derived class supplies linearIndexOf, so a matrix without a
// layout cannot be created.
static_assert(std::is_abstract_v<ccMatrixBase<int>> && std::is_abstract_v<ccMatrixBase6D<double>>);

// Storage position of an index tuple in row order, computed independently.
template <size_t N>
uint32_t rowOrder(const std::array<uint32_t, N>& sizes, const std::array<uint32_t, N>& index) {
  uint32_t position = 0, stride = 1;
  // Strides grow from the last dimension to the first. For sizes 2, 3, 4 and index 1, 2, 3 the sum
  // is 3*1 + 2*4 + 1*12 = 23. Testing before the decrement lets the unsigned counter finish at 0
  // without wrapping.
  for (size_t k = N; k-- > 0;) {
    position += index[k] * stride;
    stride *= sizes[k];
  }
  return position;
}

// Checks one row matrix: every element's address, and the bound test of each
// dimension (an index equal to its size fails although the position may exist).
template <class Matrix, size_t N>
void checkAddresses(Matrix& m, const std::array<uint32_t, N>& sizes, const char* name) {
  uint32_t count = 1;
  for (uint32_t s : sizes) count *= s;
  ASSERT_EQ(m.count(), count) << name;
  ASSERT_EQ(m.dimensionCount(), N) << name;
  std::array<uint32_t, N> index{};
  for (uint32_t linear = 0; linear < count; ++linear) {
    ASSERT_EQ(m.linearIndexOf(index), rowOrder(sizes, index)) << name;
    ASSERT_EQ(&m.atIndex(index), m.data() + rowOrder(sizes, index)) << name;
    // Works like an odometer: an index that reaches its size returns to 0 and carries into the one
    // before it, so the tuples appear in storage order.
    for (size_t k = N; k-- > 0;) {  // next tuple, last index fastest
      if (++index[k] < sizes[k]) break;
      index[k] = 0;
    }
  }
  for (size_t k = 0; k < N; ++k) {
    std::array<uint32_t, N> outside{};
    // Only one index is out of range and the others are 0, so a missing test for a single
    // dimension shows up.
    outside[k] = sizes[k];
    EXPECT_EQ(raisedMessage([&] { m.atIndex(outside); }), "Matrix bound fail") << name << " dimension " << k;
    EXPECT_EQ(m.dimensionSize(static_cast<uint32_t>(k)), sizes[k]) << name;
  }
  // Asking for a dimension that does not exist answers 0 and raises nothing.
  EXPECT_EQ(m.dimensionSize(N), 0u) << name;
  EXPECT_EQ(m.dimensionSize(1000), 0u) << name;
}

TEST(Matrix, ElementAddressesOfTwoToSixDimensions) {
  // The element types differ in size and kind, and some dimensions are 1, so that a stride counted
  // in bytes or a skipped dimension would show.
  ccRowMatrix<int> m2(2, 3);
  checkAddresses(m2, std::array<uint32_t, 2>{2, 3}, "2-D");
  ccRowMatrix3D<double> m3(2, 3, 4);
  checkAddresses(m3, std::array<uint32_t, 3>{2, 3, 4}, "3-D");
  ccRowMatrix4D<std::complex<double>> m4(2, 2, 2, 2);
  checkAddresses(m4, std::array<uint32_t, 4>{2, 2, 2, 2}, "4-D");
  ccRowMatrix5D<Point> m5(3, 1, 2, 4, 2);
  checkAddresses(m5, std::array<uint32_t, 5>{3, 1, 2, 4, 2}, "5-D");
  ccRowMatrix6D<strLabelSize<768>> m6(2, 3, 1, 2, 2, 3);
  checkAddresses(m6, std::array<uint32_t, 6>{2, 3, 1, 2, 2, 3}, "6-D");
}

TEST(Matrix, IndexTupleAccess) {
  ccRowMatrix<int> m(2, 3);
  // With one argument, at takes a storage position and answers a pointer; with one index per
  // dimension it answers a reference.
  for (uint32_t i = 0; i < 6; ++i) *m.at(i) = static_cast<int>(i);
  EXPECT_EQ(m.at(1, 2), 5);  // the last element
  EXPECT_EQ(m.at(1, 0), 3);
  EXPECT_EQ(m.linearIndex(1, 0), 3u);
  EXPECT_EQ(raisedMessage([&] { m.at(2, 0); }), "Matrix bound fail");
  EXPECT_EQ(raisedMessage([&] { m.at(0, 3); }), "Matrix bound fail");  // position 3 exists
  // As an unsigned 32-bit index, -1 is 4294967295 and lies past the size, so an upper bound is
  // enough to refuse it.
  EXPECT_EQ(raisedMessage([&] { m.at(-1, 0); }), "Matrix bound fail");
  m.at(0, 1) = 42;
  const ccRowMatrix<int>& constant = m;
  EXPECT_EQ(constant.at(0, 1), 42);

  ccRowMatrix3D<int> cube(2, 3, 4);
  EXPECT_EQ(cube.linearIndex(1, 2, 3), 23u);
  ccRowMatrix4D<int> four(2, 2, 2, 2);
  EXPECT_EQ(four.linearIndex(1, 1, 1, 1), 15u);
  EXPECT_EQ(raisedMessage([&] { four.at(0, 0, 0, 2); }), "Matrix bound fail");
  EXPECT_EQ(raisedMessage([&] { four.at(0, 0, 2, 0); }), "Matrix bound fail");
  ccRowMatrix3D<int> thin(4, 1, 2);
  EXPECT_EQ(thin.count(), 8u);
  // 3*2 + 0*2 + 1 = 7: the dimension of size 1 adds nothing and does not change the stride of the
  // first.
  EXPECT_EQ(thin.linearIndex(3, 0, 1), 7u);
}

// A matrix base answers in the order of the class derived from it.
TEST(Matrix, BaseAccessUsesTheDerivedLayout) {
  class ColumnMatrix : public ccMatrixBase<int> {
   public:
    using ccMatrixBase<int>::ccMatrixBase;
    // Column order: the first index moves fastest, so a step in the second skips a whole column of
    // sizes()[0] elements.
    uint32_t linearIndexOf(const Index& index) const override { return index[1] * sizes()[0] + index[0]; }
  };
  ColumnMatrix columns(2, 3);
  ccMatrixBase<int>& base = columns;
  EXPECT_EQ(&base.at(1, 2), columns.data() + 5);
  // This pair tells the layouts apart: column order gives 0*2 + 1 = 1, row order would give 3. For
  // (1, 2) both give 5.
  EXPECT_EQ(&base.at(1, 0), columns.data() + 1);

  class Broken : public ccMatrixBase<int> {  // answers a position past the end
   public:
    using ccMatrixBase<int>::ccMatrixBase;
    // The indexes 0, 0 pass the dimension test, but position 6 lies just past the six elements, so
    // the second check has to catch it.
    uint32_t linearIndexOf(const Index&) const override { return 6; }
  } broken(2, 3);
  EXPECT_EQ(raisedMessage([&] { broken.at(0, 0); }), "Out of bound");
}

TEST(Matrix, ElementAtAndTheInterfaces) {
  ccRowMatrix<double> m(2, 3);
  // One object is seen through its shape, address and store interfaces, and they must agree on
  // counts and addresses.
  ccDataND& shape = m;
  ccDataAddr<double>& addresses = m;
  const ccDataAddr<double>& reading = m;
  ccGenericStore<double>& store = m;
  EXPECT_EQ(shape.dimensionCount(), 2u);
  EXPECT_EQ(shape.dimensionSize(1), 3u);
  EXPECT_EQ(shape.elementSize(), sizeof(double));
  EXPECT_EQ(addresses.elementAt(5), m.data() + 5);
  EXPECT_EQ(reading.elementAt(5), m.data() + 5);
  EXPECT_EQ(raisedMessage([&] { addresses.elementAt(6); }), "Out of bound");
  EXPECT_EQ(raisedMessage([&] { reading.elementAt(6); }), "Out of bound");
  EXPECT_EQ(store.count(), 6u);
  EXPECT_TRUE(store.isContiguous());
  EXPECT_EQ(store.at(4), m.data() + 4);
  EXPECT_EQ(store.indexOf(m.data() + 4), 4);
  // A matrix offers the store interface but cannot grow, because its count is fixed by its shape.
  EXPECT_EQ(raisedMessage([&] { store.expand(1); }), "Array full");  // full from the start
  EXPECT_EQ(store.count(), 6u);
}

TEST(Matrix, ElementSizes) {
  EXPECT_EQ(ccRowVector<strLabelSize<768>>(1).elementSize(), 768u);
  EXPECT_EQ(ccRowVector<std::complex<double>>(1).elementSize(), 16u);
  EXPECT_EQ(ccRowVector<Point>(1).elementSize(), 16u);
  EXPECT_EQ(ccRowVector<int>(1).elementSize(), 4u);
}

TEST(Matrix, EmptyShapes) {
  // A single zero dimension leaves no elements and a null data pointer, yet the other sizes are
  // still reported.
  ccRowMatrix3D<int> empty(2, 0, 3);
  EXPECT_EQ(empty.count(), 0u);
  EXPECT_EQ(empty.data(), nullptr);
  EXPECT_EQ(empty.dimensionSize(1), 0u);
  EXPECT_EQ(empty.dimensionSize(2), 3u);
  EXPECT_EQ(raisedMessage([&] { empty.elementAt(0); }), "Out of bound");
  // Even index 0 is refused, since it is not below a size of 0.
  EXPECT_EQ(raisedMessage([&] { empty.at(0, 0, 0); }), "Matrix bound fail");
  EXPECT_EQ(raisedMessage([&] { empty.at(1, 0, 2); }), "Matrix bound fail");
  ccRowVector<double> none(0);
  EXPECT_EQ(none.count(), 0u);
  ccRowVector<double> copy(none);
  EXPECT_EQ(copy.dimensionSize(0), 0u);
}

TEST(Matrix, CopiesOwnTheirElements) {
  ccRowMatrix<strLabelSize<768>> m(2, 3);
  m.at(1, 1) = "source";
  ccRowMatrix<strLabelSize<768>> copy(m);
  EXPECT_EQ(copy.count(), 6u);
  EXPECT_EQ(copy.dimensionSize(0), 2u);
  EXPECT_EQ(copy.dimensionSize(1), 3u);
  EXPECT_NE(copy.data(), m.data());
  copy.at(1, 1) = "copy";
  EXPECT_EQ(m.at(1, 1), "source");

  ccRowMatrix<strLabelSize<768>> same(2, 3);
  same = copy;
  EXPECT_EQ(same.at(1, 1), "copy");
  ccRowMatrix<strLabelSize<768>> other(3, 2);  // same count, other shape
  // Both shapes hold six elements, so comparing counts would let this through and put elements
  // under other indexes. The refused assignment leaves the target as it was.
  EXPECT_EQ(raisedMessage([&] { other = copy; }), "Matrix shape mismatch");
  EXPECT_EQ(other.at(2, 1), "");
}

TEST(Matrix, VectorConstructors) {
  ccRowVector<double> filled(4, 2.5);
  EXPECT_EQ(filled.count(), 4u);
  for (double v : filled) EXPECT_EQ(v, 2.5);
  ccRowVector<int> ints(3, -7);
  EXPECT_EQ(ints[2], -7);

  ccVarArray<double> source;
  for (double v : {1.0, 2.0, 3.0, 4.0, 5.0}) source.append(v);
  ccRowVector<double> copied(source);
  EXPECT_EQ(copied.dimensionCount(), 1u);
  EXPECT_EQ(copied.dimensionSize(0), 5u);
  // The vector took its own copy, so a later change to the source must not reach it.
  source.elem(0) = 100;
  EXPECT_EQ(copied[0], 1.0);
  EXPECT_EQ(copied[4], 5.0);
  ccRowVector<double> fromVector(filled);  // the copy constructor, not the store one
  EXPECT_EQ(fromVector.count(), 4u);
  EXPECT_EQ(raisedMessage([&] { copied[5]; }), "Out of bound");
}

// Shapes whose element count does not fit in 32 bits are refused.
TEST(Matrix, OversizedShapes) {
  EXPECT_EQ(raisedMessage([] { ccRowMatrix<int> m(70000, 70000); }), "Matrix too large");
  // 256 to the fourth power is 4294967296, one more than 32 bits can hold; an unchecked product
  // would wrap to 0.
  EXPECT_EQ(raisedMessage([] { ccRowMatrix6D<char> m(256, 256, 256, 256, 1, 1); }), "Matrix too large");
  // This count, 4294901760, does fit in 32 bits. At 768 bytes each the elements would need over
  // three terabytes, so the count alone does not decide the refusal.
  EXPECT_EQ(raisedMessage([] { ccRowMatrix<strLabelSize<768>> m(65536, 65535); }), "Matrix too large");
}

// Elements of class type are constructed, copied and released with the matrix.
TEST(Matrix, ClassElementsAreReleased) {
  struct Item {
    virtual ~Item() = default;
  };
  ccRefPtr<Item> shared(new Item);
  {
    ccRowMatrix<ccRefPtr<Item>> refs(3, 2);
    for (uint32_t i = 0; i < refs.count(); ++i) *refs.at(i) = shared;
    ccRowMatrix<ccRefPtr<Item>> copy(refs);
    // One reference is held here and six in each of the two matrices: 1 + 6 + 6 = 13. The end of
    // the block must give back the twelve.
    EXPECT_EQ(shared.useCount(), 13);
  }
  EXPECT_EQ(shared.useCount(), 1);
}

}  // namespace

namespace {

// The element count stops at the first dimension of size 0.
TEST(Matrix, ElementCountOfEmptyDimensions) {
  EXPECT_EQ(ccRowVector<double>(0).elementCount(), 1u);
  EXPECT_EQ(ccRowMatrix<double>(0, 5).elementCount(), 1u);
  // The product covers the sizes before the first 0: 4 for (4, 0), 2 for (2, 0, 4), and the
  // starting value 1 when the first size is 0. Use count() for the number of stored elements.
  EXPECT_EQ(ccRowMatrix<double>(4, 0).elementCount(), 4u);
  EXPECT_EQ(ccRowMatrix<double>(3, 4).elementCount(), 12u);
  EXPECT_EQ(ccRowMatrix3D<int32_t>(2, 0, 4).elementCount(), 2u);
  EXPECT_EQ(ccRowMatrix<double>(4, 0).count(), 0u);  // nothing is stored
}

}  // namespace
