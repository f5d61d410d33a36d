// Result items of three to six dimensions, of int, double, complex, point or
// text elements: size0 x size1 x ... elements row-major (the last index runs
// fastest), one axis per dimension. An item answers the series tag as its own
// ("btResSeries<double,3>"); btResMatrix3DItemSub<T> .. btResMatrix6DItemSub<T>
// name the four shapes.
//
// Indexing goes one dimension at a time: elementValue (i) hands out the slice
// at first index i as a new item of one dimension fewer (a two-dimensional
// btResMatrixItemSub for three dimensions), unnamed, with default axes. A
// scalar fills the whole item; a value of one dimension fewer sets the slice
// at i, element by element through its own elementValue. Flat access
// (setElementAt, namedElementValue) is the series'.
//
// Stored as the series fields, then "sizes" (N unsigned numbers) and "Data"
// (the elements in storage order). Reading trusts nothing: "sizes" of another
// count or after "Data", a product whose elements pass kMaxStoredBytes, or a
// "Data" of another count make the reader fail with "Error in file" after a
// warning.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "data/stderror.h"
#include "result/resultmatrix.h"

template <class T, uint32_t N>
class btResMatrixNDItemSub;

// The item of one dimension fewer that a slice becomes.
template <class T, uint32_t N>
using btResSliceOf = std::conditional_t<N == 3, btResMatrixItemSub<T>, btResMatrixNDItemSub<T, N - 1>>;

template <class T, uint32_t N>
class btResMatrixNDItemSub : public btResSeries<T, N> {
  static_assert(N >= 3 && N <= 6, "items of three to six dimensions");
  using Element = btElement<T>;
  using Series = btResSeries<T, N>;

 public:
  using Sizes = typename Series::Sizes;

  // Every size 0 (the item the class factory makes for a read).
  btResMatrixNDItemSub() : Series(Sizes{}, "", 0) {}
  // Numbers 0, texts and points empty; axis positions i / (n - 1).
  explicit btResMatrixNDItemSub(const Sizes& sizes, const char* name = "", int32_t unit = 0)
      : Series(sizes, name, unit) {}
  btResMatrixNDItemSub(const btResMatrixNDItemSub& other) : IO_Base(), Series(other) {}

  // The series tag ("btResSeries<double,3>") is the item's own.
  int declareTags(Parse_IO_Object& tags) override {
    if (Series::declareTags(tags) != 0) return 1;
    tags.addTag(IO_Object_Tag(this, "sizes", &storedSizes, true, ioUnsignedArray));
    this->declareDataTag(tags);
    return 0;
  }

  btResult* clone() const override {
    try {
      return new btResMatrixNDItemSub(*this);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  // The slice at first index i: "Matrix bound fail" for i past the first
  // size, unless the slice has no elements.
  exprValue elementValue(uint32_t i) const override {
    auto slice = makeSlice();
    const uint64_t n = sliceCount();
    if (n != 0 && i >= this->sizes()[0]) TR2L_RAISE("Matrix bound fail");
    const T* from = this->elements.begin() + i * n;
    T* to = slice->elements.begin();
    for (uint64_t k = 0; k < n; ++k) to[k] = from[k];
    return exprValue(slice.release());
  }
  // A scalar fills every element (i unused); a value of N - 1 dimensions sets
  // the slice at i; any other shape raises "Dimension mismatch". Answers true.
  bool setElement(const exprValue& value, uint32_t i) override {
    const uint32_t d = value.dimensionCount();
    if (d == 0) {
      const T converted = Element::fromValue(value);
      for (T& e : this->elements) e = converted;
      return true;
    }
    if (d != N - 1) TR2L_RAISE("Dimension mismatch");
    const uint64_t n = sliceCount();
    if (n == 0) return true;
    if (const auto* same = dynamic_cast<const btResSeries<T, N - 1>*>(value.result()); same && covers(*same)) {
      if (i >= this->sizes()[0]) TR2L_RAISE("Matrix bound fail");
      copySliceFrom(*same, i);
      return true;
    }
    uint32_t index[N - 1] = {};
    for (uint64_t k = 0; k < n; ++k, advance(index)) {
      exprValue sub = value;
      for (uint32_t level = 0; level < N - 1; ++level) sub = sub.element(index[level]);
      T converted = Element::fromValue(sub);
      if (i >= this->sizes()[0]) TR2L_RAISE("Matrix bound fail");
      this->elements.begin()[i * n + k] = converted;
    }
    return true;
  }

  // --- reading and writing
  int beginWrite() override {
    storedSizes.clear();
    for (uint32_t size : this->sizes()) storedSizes.append(size);
    return Series::beginWrite();
  }
  int endWrite() override {
    storedSizes.clear();
    return Series::endWrite();
  }
  // A stored item without its sizes (axes alone) is refused, never read as
  // an empty item.
  int endRead() override {
    const int answer = Series::endRead();
    if (!sizesRead_) {
      TR2L_WARNING("Dimension of matrix is wrong in reading.");
      TR2L_RAISE("Error in file");
    }
    return answer;
  }
  int fieldRead(Parse_IO_Object& tags, const char* name) override {
    if (std::strcmp(name, "sizes") == 0) return readSizes(tags) ? 0 : 1;
    if (std::strcmp(name, "Data") == 0 && (!sizesRead_ || this->elements.count() != this->elementCountOfSizes())) {
      TR2L_WARNING("Dimension of matrix is wrong in reading.");
      return 1;
    }
    return 0;
  }

  // The sizes while the item is written or read.
  ccVarArray<uint32_t> storedSizes;

 private:
  uint64_t sliceCount() const {
    uint64_t n = 1;
    for (uint32_t k = 1; k < N; ++k) n *= this->sizes()[k];
    return n;
  }
  uint64_t elementCountOfSizes() const { return sliceCount() * this->sizes()[0]; }
  std::unique_ptr<btResSliceOf<T, N>> makeSlice() const {
    const Sizes& s = this->sizes();
    if constexpr (N == 3) {
      return std::make_unique<btResSliceOf<T, N>>(s[1], s[2], "", 0);
    } else {
      typename btResSliceOf<T, N>::Sizes inner{};
      for (uint32_t k = 1; k < N; ++k) inner[k - 1] = s[k];
      return std::make_unique<btResSliceOf<T, N>>(inner, "", 0);
    }
  }
  // The next index tuple inside sizes 1 .. N-1, last index fastest.
  void advance(uint32_t (&index)[N - 1]) const {
    for (uint32_t level = N - 1; level-- > 0;) {
      if (++index[level] < this->sizes()[level + 1]) return;
      index[level] = 0;
    }
  }
  // True when every size of the value reaches the slice's: its elements can
  // then be read directly instead of through a slice per index.
  bool covers(const btResSeries<T, N - 1>& value) const {
    for (uint32_t k = 1; k < N; ++k) {
      if (value.dimensionSize(k - 1) < this->sizes()[k]) return false;
    }
    return value.elementCount() != 0;
  }
  void copySliceFrom(const btResSeries<T, N - 1>& value, uint32_t i) {
    const uint64_t n = sliceCount();
    uint32_t index[N - 1] = {};
    T* to = this->elements.begin() + i * n;
    for (uint64_t k = 0; k < n; ++k, advance(index)) {
      uint64_t flat = 0;
      for (uint32_t level = 0; level < N - 1; ++level) flat = flat * value.dimensionSize(level) + index[level];
      to[k] = value.elements.elemConst(static_cast<uint32_t>(flat));
    }
  }
  bool readSizes(Parse_IO_Object& tags) {
    const IO_Object_Tag* data = tags.findTag("Data");
    uint64_t product = 0;
    if ((data && data->read) || storedSizes.count() != N) {
      TR2L_WARNING("Dimension of matrix is wrong in reading.");
      return false;
    }
    if (!storedShapeFits<T>(storedSizes.begin(), N, product)) return false;
    this->elements.rebuild(product, false);
    for (uint32_t k = 0; k < N; ++k) this->sizes()[k] = storedSizes[k];
    sizesRead_ = true;
    return true;
  }

  bool sizesRead_ = false;
};

template <class T>
using btResMatrix3DItemSub = btResMatrixNDItemSub<T, 3>;
template <class T>
using btResMatrix4DItemSub = btResMatrixNDItemSub<T, 4>;
template <class T>
using btResMatrix5DItemSub = btResMatrixNDItemSub<T, 5>;
template <class T>
using btResMatrix6DItemSub = btResMatrixNDItemSub<T, 6>;

#define TR2L_ND_ITEMS(prefix, T)                       \
  prefix template class btResMatrixNDItemSub<T, 3>;   \
  prefix template class btResMatrixNDItemSub<T, 4>;   \
  prefix template class btResMatrixNDItemSub<T, 5>;   \
  prefix template class btResMatrixNDItemSub<T, 6>;
TR2L_ND_ITEMS(extern, int32_t)
TR2L_ND_ITEMS(extern, double)
TR2L_ND_ITEMS(extern, std::complex<double>)
TR2L_ND_ITEMS(extern, shapePoint)
TR2L_ND_ITEMS(extern, strLabelSize<768>)
