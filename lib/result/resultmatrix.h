// Two-dimensional result items: nx rows by ny columns of one element type,
// row-major (element (i, j) is element i * ny + j of the store), with one axis
// per dimension. What a script value holds when it holds a matrix, and what a
// three-dimensional item hands out as a slice.
//
// Rows are handed out as one-dimensional items (unnamed, default positions)
// and set from a one-dimensional value (missing elements give 0, extra ones
// are ignored); a scalar fills the whole matrix. Double, complex and
// field-vector matrices interpolate bilinearly at a point (interpolate2D);
// those and point matrices resample onto a new grid (resampleOnGrid).
//
// Stored as the series fields, then "nx", "ny" and "Data". Reading trusts
// nothing: "nx" after "ny" or "Data", "ny" after "Data", a product of the
// sizes whose elements pass kMaxStoredBytes, or a "Data" of another count make
// the reader fail with "Error in file" after a warning. Dates and durations
// cannot be stored (writing fails with "Error writing file: Data").
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/stderror.h"
#include "result/resultarray.h"
#include "result/resultviews.h"

// The product of n stored sizes, computed in 64 bits; false (after a warning,
// upon which the caller fails the read) when the elements would take more
// than kMaxStoredBytes, or when one size would: every size gives an axis of
// that many positions, and slices and rows are made with default axes even
// when another size is 0.
template <class T>
bool storedShapeFits(const uint32_t* sizes, uint32_t n, uint64_t& product) {
  product = 1;
  for (uint32_t k = 0; k < n; ++k) {
    product *= sizes[k];  // at most 2^28 * (2^32 - 1) before the test: no wrap
    if (uint64_t{sizes[k]} * sizeof(double) > kMaxStoredBytes || product * sizeof(T) > kMaxStoredBytes) {
      TR2L_WARNING("Matrix too large in reading.");
      return false;
    }
  }
  return true;
}

template <class T>
class btResMatrixItemSub : public btResSeries<T, 2> {
  using Element = btElement<T>;
  using Series = btResSeries<T, 2>;

 public:
  // n rows, m columns: numbers 0, other types their own default; axis
  // positions i / (n - 1). Either size may be 0.
  explicit btResMatrixItemSub(uint32_t n = 0, uint32_t m = 0, const char* name = "", int32_t unit = 0)
      : Series({n, m}, name, unit), nx(n), ny(m) {}
  btResMatrixItemSub(const btResMatrixItemSub& other) : IO_Base(), Series(other), nx(other.nx), ny(other.ny) {}

  char* getTypeName(char* buffer) const override {
    return IO_Object::putTypeName(buffer, btResultTag<T>("btResMatrixItemSub").c_str());
  }
  bool isKindOf(const char* name) const override {
    return (name && btResultTag<T>("btResMatrixItemSub") == name) || Series::isKindOf(name);
  }
  int declareTags(Parse_IO_Object& tags) override {
    if (Series::declareTags(tags) != 0) return 1;
    tags.addTag(IO_Object_Tag(this, "nx", &nx, true, ioUnsigned));
    tags.addTag(IO_Object_Tag(this, "ny", &ny, true, ioUnsigned));
    this->declareDataTag(tags);
    return 0;
  }

  uint32_t rows() const { return this->sizes()[0]; }
  uint32_t columns() const { return this->sizes()[1]; }
  // Element (i, j): "Matrix bound fail" when i >= rows or j >= columns.
  const T& at(uint32_t i, uint32_t j) const {
    if (i >= rows() || j >= columns()) TR2L_RAISE("Matrix bound fail");
    return this->elements.elemConst(i * columns() + j);
  }
  T& at(uint32_t i, uint32_t j) { return const_cast<T&>(std::as_const(*this).at(i, j)); }

  // Script values: every element a deep copy.
  btResult* clone() const override { return cloneItemDeep<T>(*this); }
  // Row i as an unnamed one-dimensional item with default positions; i past
  // the last row raises "Matrix bound fail" (unless there are no columns).
  exprValue elementValue(uint32_t i) const override {
    auto row = std::make_unique<btResArrayItemSub<T>>(columns(), "", 0);
    for (uint32_t j = 0; j < columns(); ++j) *row->elements.at(j) = at(i, j);
    return exprValue(row.release());
  }
  // A scalar fills every element (i unused); a one-dimensional value sets row
  // i from its elements 0 .. ny-1; any other shape raises "Dimension
  // mismatch". Answers true.
  intptr_t reservedQueryB() const override {
    if constexpr (std::is_same_v<T, VectFld>) return reinterpret_cast<intptr_t>(static_cast<const btResult*>(this));
    return 0;
  }
  // Script values: element i (flat) becomes a deep copy of the value; i past
  // the last raises "Out of bound".
  bool setElement(const exprValue& value, uint32_t i) override {
    if constexpr (btIsValueElement<T>) {
      if (i >= this->elements.count()) TR2L_RAISE("Out of bound");
      *this->elements.at(i) = value.clone();
      return true;
    }
    switch (value.dimensionCount()) {
      case 0: {
        const T converted = Element::fromValue(value);
        for (T& e : this->elements) e = converted;
        return true;
      }
      case 1:
        for (uint32_t j = 0; j < columns(); ++j) at(i, j) = Element::fromValue(value.element(j));
        return true;
      default:
        TR2L_RAISE("Dimension mismatch");
    }
  }

  // Double, complex and field-vector matrices: the bilinear value at (x, y),
  // the zero of the type outside the axes; point matrices the double 0.0;
  // the others the integer 0. An empty axis, or one of a single position,
  // raises "Boundary fail 0<=%u<%u"; axes longer than the matrix "Matrix
  // bound fail".
  exprValue interpolate2D(double x, double y) const override;
  // The interpolating types answer the double 0.0, the others the integer 0.
  exprValue interpolate(double x) const override {
    if constexpr (btIsValueElement<T>) TR2L_RAISE("?");
    if constexpr (Element::interpolates) return exprValue(0.0);
    return btResult::interpolate(x);
  }
  // A new matrix on the positions xs x ys (taken as ascending): every new
  // point inside the old axes, their ends included, interpolated bilinearly;
  // the others the zero of the type. Named by a copy of this name, with this
  // unit and the units and labels of these axes. Null for the types that do
  // not interpolate.
  btResult* resampleOnGrid(const ccGenericStore<double>& xs, const ccGenericStore<double>& ys) const override;

  // The regression and the process-control statistics read the matrix
  // through the view addr2Dres: row i is one group of values at axis position
  // i, of the length the holder's "row%u#" gives (all columns without it).
  regression& makeRegression(regression& record, int32_t kind, uint32_t component,
                             const exprValue* holder) const override {
    record = regression(addr2Dres<T>(*this, component, holder), kind);
    return record;
  }
  spcData& makeSpcData(spcData& record, uint32_t component, double l0, double l1, double l2, double l3,
                       const exprValue* holder) const override {
    record = spcData(addr2Dres<T>(*this, component, holder), l0, l1, l2, l3);
    return record;
  }

  // --- reading and writing
  int beginWrite() override {
    nx = rows();
    ny = columns();
    return Series::beginWrite();
  }
  int fieldRead(Parse_IO_Object& tags, const char* name) override {
    if (std::strcmp(name, "nx") == 0) return refuseAfter(tags, {"ny", "Data"}) ? 1 : 0;
    if (std::strcmp(name, "ny") == 0) return refuseAfter(tags, {"Data"}) || !rebuild() ? 1 : 0;
    if (std::strcmp(name, "Data") == 0 && (this->readCount() != uint64_t{nx} * ny || rows() != nx ||
                                           columns() != ny)) {
      TR2L_WARNING("Dimension of matrix is wrong in reading.");
      return 1;
    }
    return 0;
  }

  // The sizes as written and read.
  uint32_t nx;
  uint32_t ny;

 private:
  // True (after a warning) when one of the fields was already read.
  static bool refuseAfter(Parse_IO_Object& tags, std::initializer_list<const char*> later) {
    for (const char* field : later) {
      const IO_Object_Tag* tag = tags.findTag(field);
      if (tag && tag->read) {
        TR2L_WARNING("Dimension of matrix is wrong in reading.");
        return true;
      }
    }
    return false;
  }
  // The store for the sizes read: empty for "Data" to fill, or full of
  // defaults for the types whose "Data" is not read. Name, unit and caption
  // stay.
  bool rebuild() {
    const uint32_t sizes[2] = {nx, ny};
    uint64_t product = 0;
    if (!storedShapeFits<T>(sizes, 2, product)) return false;
    this->elements.rebuild(product, Series::fullAfterSizes);
    this->sizes() = {nx, ny};
    return true;
  }
};

// Bilinear weights of a position on an axis: the lower bracket index and the
// weight of the upper neighbour (0 for equal neighbours).
struct btGridBracket {
  uint32_t index;
  double weight;
};

// The bracket of x on the axis, searched from guess (kept for the next
// search); x must lie within the axis. A single position raises "Boundary
// fail 0<=1<1".
btGridBracket gridBracket(const ccGenericStore<double>& axis, double x, int32_t& guess);
// True when x lies within [first, last] of the axis (not a number never
// does); an empty axis raises "Boundary fail 0<=0<0".
bool insideAxis(const ccGenericStore<double>& axis, double x);

// Registers the two- to six-dimensional items (called by
// registerResultClasses).
void registerMatrixClasses();

template <class T>
exprValue btResMatrixItemSub<T>::interpolate2D(double x, double y) const {
  if constexpr (btIsValueElement<T>) {
    TR2L_RAISE("?");
  } else if constexpr (std::is_same_v<T, shapePoint>) {
    return exprValue(0.0);
  } else if constexpr (Element::interpolates) {
    const btResult::Axis& a0 = *this->constAxis(0);
    const btResult::Axis& a1 = *this->constAxis(1);
    if (!insideAxis(a0, x) || !insideAxis(a1, y)) return exprValue(new btResItemSub<T>(T{}, "", 0));
    int32_t g0 = 0, g1 = 0;
    btGridBracket r = gridBracket(a0, x, g0), c = gridBracket(a1, y, g1);
    T low = Element::lerp(at(r.index, c.index), at(r.index + 1, c.index), r.weight);
    T high = Element::lerp(at(r.index, c.index + 1), at(r.index + 1, c.index + 1), r.weight);
    return exprValue(new btResItemSub<T>(Element::lerp(low, high, c.weight), "", 0));
  } else {
    return btResult::interpolate2D(x, y);
  }
}

template <class T>
btResult* btResMatrixItemSub<T>::resampleOnGrid(const ccGenericStore<double>& xs,
                                                 const ccGenericStore<double>& ys) const {
  if constexpr (btIsValueElement<T>) {
    TR2L_RAISE("?");
  } else if constexpr (Element::interpolates) {
    const btResult::Axis& a0 = *this->constAxis(0);
    const btResult::Axis& a1 = *this->constAxis(1);
    const uint32_t mx = xs.count(), my = ys.count();
    if (mx == 0) xs.boundaryFail(0);  // empty positions and axes raise
    if (my == 0) ys.boundaryFail(0);
    if (a0.count() == 0) a0.boundaryFail(0);
    if (a1.count() == 0) a1.boundaryFail(0);
    if (this->elements.count() != uint64_t{rows()} * columns()) TR2L_RAISE("Out of bound");
    auto out = std::make_unique<btResMatrixItemSub>(mx, my, "", this->unit);
    out->name = this->name;
    out->axis(0)->assign(btResult::Axis(xs, a0.unit, a0.label.c_str()));
    out->axis(1)->assign(btResult::Axis(ys, a1.unit, a1.label.c_str()));
    // Columns first: bracket and weight once each; columns outside stay out.
    std::vector<btGridBracket> column(my, btGridBracket{UINT32_MAX, 0.0});
    int32_t guess = 0;
    for (uint32_t c = 0; c < my; ++c) {
      if (!insideAxis(a1, ys.get(c))) continue;
      column[c] = gridBracket(a1, ys.get(c), guess);
      if (column[c].index + 1 >= columns()) TR2L_RAISE("Matrix bound fail");
    }
    guess = 0;
    const T* data = this->elements.begin();
    for (uint32_t r = 0; r < mx; ++r) {
      if (!insideAxis(a0, xs.get(r))) continue;
      btGridBracket row = gridBracket(a0, xs.get(r), guess);
      if (row.index + 1 >= rows()) TR2L_RAISE("Matrix bound fail");
      const T* low = data + uint64_t{row.index} * columns();
      const T* high = low + columns();
      T* target = out->elements.begin() + uint64_t{r} * my;
      for (uint32_t c = 0; c < my; ++c) {
        const btGridBracket& k = column[c];
        if (k.index == UINT32_MAX) continue;
        T left = Element::lerp(low[k.index], high[k.index], row.weight);
        T right = Element::lerp(low[k.index + 1], high[k.index + 1], row.weight);
        target[c] = Element::lerp(left, right, k.weight);
      }
    }
    return out.release();
  } else {
    return nullptr;
  }
}

#define TR2L_EXTERN_MATRIX_ITEM(T) extern template class btResMatrixItemSub<T>;
TR2L_SERIES_ELEMENT_TYPES(TR2L_EXTERN_MATRIX_ITEM)
#undef TR2L_EXTERN_MATRIX_ITEM
