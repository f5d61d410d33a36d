// N-dimensional data: the storage of array- and matrix-valued results.
//
// Two interfaces let any code ask N-dimensional data for its shape and its
// elements: ccDataND (number of dimensions, size of each, element size) and
// ccDataAddr<T> (address of the element at a storage position, bound-checked).
// Both are virtual bases, so a result that inherits them along several paths
// has one of each, answered by its data reference.
//
// ccDataRefND<T,N> (N = 1..6) implements both over one fixed array of
// S0 x S1 x ... x S(N-1) elements, allocated once at construction; the shape
// never changes. ccRowVector<T> is the one-dimensional form. The matrix bases
// ccMatrixBase<T> and ccMatrixBase3D<T> .. ccMatrixBase6D<T> add element
// access by index tuple, each index checked against its own size ("Matrix
// bound fail"), through the virtual linearIndex; the row matrices
// ccRowMatrix<T> and ccRowMatrix3D<T> .. ccRowMatrix6D<T> lay the elements
// out in row order, the last index running fastest:
//   position = ((i0 x S1 + i1) x S2 + i2) ... x S(N-1) + i(N-1).
// For a two-dimensional matrix S0 is the number of rows, S1 of columns.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <new>
#include <type_traits>

#include "data/memorybudget.h"
#include "data/store.h"

class ccDataND {
 public:
  virtual ~ccDataND() = default;
  virtual uint32_t dimensionCount() const = 0;
  // The size of dimension i; 0 for i at or past the number of dimensions.
  virtual uint32_t dimensionSize(const uint32_t& i) const = 0;
  // Bytes of one stored element.
  virtual uint32_t elementSize() const = 0;

  // The product of the sizes up to the first size 0: data without dimensions
  // counts 1, so do a vector of length 0 and a 0 x 5 matrix; a 4 x 0 matrix
  // counts 4.
  uint32_t elementCount() const {
    uint32_t product = 1;
    for (uint32_t i = 0; i < dimensionCount(); ++i) {
      uint32_t size = dimensionSize(i);
      if (size == 0) break;
      product *= size;
    }
    return product;
  }
};

template <class T>
class ccDataAddr {
 public:
  virtual ~ccDataAddr() = default;
  // The element at storage position i; "Out of bound" at or past the count.
  virtual T* elementAt(const uint32_t& i) = 0;
  virtual const T* elementAt(const uint32_t& i) const = 0;
};

// N arguments that are all sizes or indices.
template <uint32_t N, class... S>
concept ccIndexArgs = sizeof...(S) == N && (std::convertible_to<const S&, uint32_t> && ...);

template <class T, uint32_t N>
class ccDataRefND : public ccFixArray<T>, public virtual ccDataND, public virtual ccDataAddr<T> {
  static_assert(N >= 1 && N <= 6, "data of one to six dimensions");

 public:
  using Sizes = std::array<uint32_t, N>;

  // One size per dimension, dimension 0 first. Shapes of more than 2^32 - 1
  // elements (or too large to allocate) raise "Matrix too large".
  template <class... S>
    requires ccIndexArgs<N, S...>
  explicit ccDataRefND(const S&... sizes) try
      : ccFixArray<T>(storedCount(Sizes{static_cast<uint32_t>(sizes)...})),
        size_{static_cast<uint32_t>(sizes)...} {
    this->setFull(false);
  } catch (const std::bad_alloc&) {
    TR2L_RAISE("Matrix too large");
  }
  ccDataRefND(const ccDataRefND& other)
      : ccGenericStore<T>(), ccDataND(), ccDataAddr<T>(), ccFixArray<T>(other), size_(other.size_) {
    this->setFull(false);
  }
  // A vector of doubles holding a copy of any store of doubles.
  explicit ccDataRefND(const ccGenericStore<double>& source)
    requires(N == 1 && std::is_same_v<T, double>)
      : ccFixArray<T>(source), size_{source.count()} {
    this->setFull(false);
  }
  // Copies the elements of a reference of the same shape; another shape
  // raises "Matrix shape mismatch" and changes nothing.
  ccDataRefND& operator=(const ccDataRefND& other);

  uint32_t dimensionCount() const override { return N; }
  uint32_t dimensionSize(const uint32_t& i) const override { return i < N ? size_[i] : 0; }
  uint32_t elementSize() const override { return sizeof(T); }
  T* elementAt(const uint32_t& i) override {
    if (i >= this->count_) TR2L_RAISE("Out of bound");
    return this->data_ + i;
  }
  const T* elementAt(const uint32_t& i) const override {
    if (i >= this->count_) TR2L_RAISE("Out of bound");
    return this->data_ + i;
  }

  const Sizes& sizes() const { return size_; }

 private:
  // The product of the sizes, refused beyond 2^32 - 1 elements or 256 GB.
  static uint32_t storedCount(const Sizes& sizes);

  Sizes size_;
};

template <class T>
class ccRowVector : public ccDataRefND<T, 1> {
 public:
  explicit ccRowVector(const uint32_t& n) : ccDataRefND<T, 1>(n) {}
  // n elements, each set to value.
  ccRowVector(const uint32_t& n, const T& value) : ccDataRefND<T, 1>(n) { this->fill(value); }
  explicit ccRowVector(const ccGenericStore<double>& source)
    requires std::is_same_v<T, double>
      : ccDataRefND<T, 1>(source) {}
  ccRowVector(const ccRowVector& other) : ccGenericStore<T>(), ccDataND(), ccDataAddr<T>(), ccDataRefND<T, 1>(other) {}
  ccRowVector& operator=(const ccRowVector& other) {
    ccDataRefND<T, 1>::operator=(other);
    return *this;
  }
};

// Element access by index tuple over a layout that derived classes choose.
template <class T, uint32_t N>
class ccMatrixBaseND : public ccDataRefND<T, N> {
  static_assert(N >= 2, "vectors have no index-tuple access");

 public:
  using Index = std::array<uint32_t, N>;

  template <class... S>
    requires ccIndexArgs<N, S...>
  explicit ccMatrixBaseND(const S&... sizes) : ccDataRefND<T, N>(sizes...) {}
  ccMatrixBaseND(const ccMatrixBaseND& other)
      : ccGenericStore<T>(), ccDataND(), ccDataAddr<T>(), ccDataRefND<T, N>(other) {}
  ccMatrixBaseND& operator=(const ccMatrixBaseND& other) {
    ccDataRefND<T, N>::operator=(other);
    return *this;
  }

  // The storage position of an index tuple.
  virtual uint32_t linearIndexOf(const Index& index) const = 0;

  template <class... I>
    requires ccIndexArgs<N, I...>
  uint32_t linearIndex(const I&... i) const {
    return linearIndexOf(Index{static_cast<uint32_t>(i)...});
  }
  // The element at (i0, i1, ...), every index checked against its size.
  template <class... I>
    requires ccIndexArgs<N, I...>
  T& at(const I&... i) {
    return this->data_[checkedPosition(Index{static_cast<uint32_t>(i)...})];
  }
  template <class... I>
    requires ccIndexArgs<N, I...>
  const T& at(const I&... i) const {
    return this->data_[checkedPosition(Index{static_cast<uint32_t>(i)...})];
  }
  T& atIndex(const Index& index) { return this->data_[checkedPosition(index)]; }
  const T& atIndex(const Index& index) const { return this->data_[checkedPosition(index)]; }
  // The store's access by storage position stays available.
  using ccDataRefND<T, N>::at;

 protected:
  // Row order: the last index runs fastest; S0 takes no part.
  uint32_t rowOrderIndex(const Index& index) const;

 private:
  uint32_t checkedPosition(const Index& index) const;
};

template <class T>
class ccMatrixBase : public ccMatrixBaseND<T, 2> {
 public:
  ccMatrixBase(const uint32_t& rows, const uint32_t& columns) : ccMatrixBaseND<T, 2>(rows, columns) {}
};

// The matrices of three to six indices.
template <class T>
using ccMatrixBase3D = ccMatrixBaseND<T, 3>;
template <class T>
using ccMatrixBase4D = ccMatrixBaseND<T, 4>;
template <class T>
using ccMatrixBase5D = ccMatrixBaseND<T, 5>;
template <class T>
using ccMatrixBase6D = ccMatrixBaseND<T, 6>;

// The row-ordered matrices: the only matrices ever created.
template <class T>
class ccRowMatrix : public ccMatrixBase<T> {
 public:
  ccRowMatrix(const uint32_t& rows, const uint32_t& columns) : ccMatrixBase<T>(rows, columns) {}
  uint32_t linearIndexOf(const typename ccMatrixBase<T>::Index& index) const override {
    return this->rowOrderIndex(index);
  }
};

template <class T, uint32_t N>
class ccRowMatrixND : public ccMatrixBaseND<T, N> {
 public:
  using ccMatrixBaseND<T, N>::ccMatrixBaseND;
  uint32_t linearIndexOf(const typename ccMatrixBaseND<T, N>::Index& index) const override {
    return this->rowOrderIndex(index);
  }
};

template <class T>
using ccRowMatrix3D = ccRowMatrixND<T, 3>;
template <class T>
using ccRowMatrix4D = ccRowMatrixND<T, 4>;
template <class T>
using ccRowMatrix5D = ccRowMatrixND<T, 5>;
template <class T>
using ccRowMatrix6D = ccRowMatrixND<T, 6>;

// ---------------------------------------------------------------------------

template <class T, uint32_t N>
uint32_t ccDataRefND<T, N>::storedCount(const Sizes& sizes) {
  // Element buffers above this many bytes are refused before allocating.
  constexpr uint64_t kMaxBytes = uint64_t{1} << 38;
  uint64_t count = 1;
  for (uint32_t size : sizes) {
    count *= size;
    if (count > UINT32_MAX) TR2L_RAISE("Matrix too large");
  }
  if (count * sizeof(T) > kMaxBytes) TR2L_RAISE("Matrix too large");
  memoryBudgetChargeShape(sizes.data(), N, sizeof(T));
  return static_cast<uint32_t>(count);
}

template <class T, uint32_t N>
ccDataRefND<T, N>& ccDataRefND<T, N>::operator=(const ccDataRefND& other) {
  if (this == &other) return *this;
  if (size_ != other.size_) TR2L_RAISE("Matrix shape mismatch");
  std::copy(other.data_, other.data_ + other.count_, this->data_);
  return *this;
}

template <class T, uint32_t N>
uint32_t ccMatrixBaseND<T, N>::rowOrderIndex(const Index& index) const {
  uint32_t position = index[0];
  for (uint32_t k = 1; k < N; ++k) position = position * this->sizes()[k] + index[k];
  return position;
}

template <class T, uint32_t N>
uint32_t ccMatrixBaseND<T, N>::checkedPosition(const Index& index) const {
  for (uint32_t k = 0; k < N; ++k) {
    if (index[k] >= this->sizes()[k]) TR2L_RAISE("Matrix bound fail");
  }
  uint32_t position = linearIndexOf(index);
  if (position >= this->count_) TR2L_RAISE("Out of bound");
  return position;
}
