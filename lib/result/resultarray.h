// One-dimensional result items: a row of n elements of one type with one axis
// of n positions. What a script value holds when it holds an array.
//
// Stored as the series fields, then "nx" (the length) and "Data" (the
// elements, in the array field kind of the element type; dates and durations
// cannot be stored: writing them fails with "Error writing file: Data" and
// reading leaves their default elements). Reading trusts nothing: "nx" above
// kMaxStoredBytes of elements, "nx" after "Data", or a "Data" of another count
// make the reader fail with "Error in file" after a warning; more values than
// "nx" raise "Array full".
//
// Double, complex, point and field-vector items interpolate linearly on
// their axis (interpolate) and resample onto new positions (resampleOnAxis);
// positions outside the axis give the zero of the type.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#include "data/stderror.h"
#include "result/resultseries.h"
#include "result/resultviews.h"

// Stored arrays whose elements would take more bytes than this are refused.
inline constexpr uint64_t kMaxStoredBytes = uint64_t{1} << 28;

// A copy of an item of elements T, script values among them copied deeply;
// nullptr when memory runs out.
template <class T, class Item>
btResult* cloneItemDeep(const Item& item) {
  try {
    auto* copy = new Item(item);
    if constexpr (btIsValueElement<T>) {
      for (exprValue& e : copy->elements) e = e.clone();
    }
    return copy;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

template <class T>
class btResArrayItemSub : public btResSeries<T, 1> {
  using Element = btElement<T>;
  using Series = btResSeries<T, 1>;

 public:
  // n elements: numbers 0, other types their own default (a date the local
  // time); axis positions i / (n - 1).
  explicit btResArrayItemSub(uint32_t n = 0, const char* name = "", int32_t unit = 0)
      : Series({n}, name, unit), nx(n) {}
  // n doubles from values.
  btResArrayItemSub(const T* values, uint32_t n, const char* name, int32_t unit) : btResArrayItemSub(n, name, unit) {
    for (uint32_t i = 0; i < n; ++i) *this->elements.at(i) = values[i];
  }
  btResArrayItemSub(const btResArrayItemSub& other) : IO_Base(), Series(other), nx(other.nx) {}

  char* getTypeName(char* buffer) const override {
    return IO_Object::putTypeName(buffer, btResultTag<T>("btResArrayItemSub").c_str());
  }
  bool isKindOf(const char* name) const override {
    return (name && btResultTag<T>("btResArrayItemSub") == name) || Series::isKindOf(name);
  }
  int declareTags(Parse_IO_Object& tags) override {
    if (Series::declareTags(tags) != 0) return 1;
    tags.addTag(IO_Object_Tag(this, "nx", &nx, true, ioUnsigned));
    this->declareDataTag(tags);
    return 0;
  }

  // Script values: every element a deep copy.
  btResult* clone() const override { return cloneItemDeep<T>(*this); }
  // Element i as an unnamed scalar; an index outside the row the double 0.0.
  exprValue elementValue(uint32_t i) const override {
    if (i >= this->elements.count()) return exprValue(0.0);
    return btElementValue(*this->elements.at(i), "");
  }
  intptr_t reservedQueryA() const override {
    if constexpr (std::is_same_v<T, VectFld>) return reinterpret_cast<intptr_t>(static_cast<const btResult*>(this));
    return 0;
  }
  // A value holding an array raises "Dimension mismatch", an index past the
  // end "Out of bound".
  // Script values take a deep copy of any value.
  bool setElement(const exprValue& value, uint32_t i) override {
    if (!btIsValueElement<T> && value.dimensionCount() != 0) TR2L_RAISE("Dimension mismatch");
    if (i >= this->elements.count()) TR2L_RAISE("Out of bound");
    *this->elements.at(i) = Element::fromValue(value);
    return true;
  }

  // The element at axis position x, linear between neighbours; the zero of T
  // outside the axis. An axis without positions, or of one position hit
  // exactly, raises "Boundary fail 0<=%u<%u".
  exprValue interpolate(double x) const override;
  // Double items: interpolate at x; complex and point items the double 0.0.
  exprValue interpolate2D(double x, double y) const override;
  // A new item on the positions u (taken as ascending): every position within
  // the old axis, both ends included, interpolated; the others 0. Name, unit,
  // axis unit and label are this item's. Null for the types that do not
  // interpolate.
  btResult* resampleOnAxis(const ccGenericStore<double>& u) const override;

  const ccGenericStore<T>* asData(T&) const override { return &this->elements; }

  // The fit of the elements' component against the axis positions, read
  // through the view addr1Dres, one value per position.
  regression& makeRegression(regression& record, int32_t kind, uint32_t component,
                             const exprValue* holder) const override {
    record = regression(addr1Dres<T>(*this, component, holder), kind);
    return record;
  }

  // --- reading and writing
  int beginWrite() override {
    nx = this->elements.count();
    return Series::beginWrite();
  }
  int fieldRead(Parse_IO_Object& tags, const char* name) override {
    if (std::strcmp(name, "nx") == 0) return readLength(tags);
    if (std::strcmp(name, "Data") == 0 && this->readCount() != nx) {
      TR2L_WARNING("Dimension of array is wrong in reading.");
      return 1;
    }
    return 0;
  }

  // The length as written and read.
  uint32_t nx;

 private:
  // Rebuilds the row for the length read: empty for the values of "Data" to
  // fill, or full of defaults for the types whose "Data" is not read.
  int readLength(Parse_IO_Object& tags) {
    const IO_Object_Tag* data = tags.findTag("Data");
    if (data && data->read) {
      TR2L_WARNING("Dimension of array is wrong in reading.");
      return 1;
    }
    if (uint64_t{nx} * sizeof(T) > kMaxStoredBytes) {
      TR2L_WARNING("Array too large in reading.");
      return 1;
    }
    this->elements.rebuild(nx, Series::fullAfterSizes);
    this->sizes()[0] = nx;
    return 0;
  }

  T valueAt(double x) const;
  // The element at x between positions l and l + 1 (read bound-checked).
  T between(const btResult::Axis& a, uint32_t l, double x) const;
  std::unique_ptr<btResArrayItemSub> resampled(const ccGenericStore<double>& u) const;
};

// The interpolating members are made once, with the items (resultitems.cpp),
// so callers reach them through the item's table.

template <class T>
exprValue btResArrayItemSub<T>::interpolate(double x) const {
  if constexpr (btIsValueElement<T>) {
    TR2L_RAISE("?");
  } else if constexpr (Element::interpolates) {
    return exprValue(new btResItemSub<T>(valueAt(x), "", 0));
  } else {
    return btResult::interpolate(x);
  }
}

template <class T>
exprValue btResArrayItemSub<T>::interpolate2D(double x, double y) const {
  if constexpr (btIsValueElement<T>) TR2L_RAISE("?");
  if constexpr (std::is_same_v<T, double>) return interpolate(x);
  if constexpr (std::is_same_v<T, std::complex<double>> || std::is_same_v<T, shapePoint>) return exprValue(0.0);
  return btResult::interpolate2D(x, y);
}

template <class T>
btResult* btResArrayItemSub<T>::resampleOnAxis(const ccGenericStore<double>& u) const {
  if constexpr (btIsValueElement<T>) {
    TR2L_RAISE("?");
  } else if constexpr (Element::interpolates) {
    return resampled(u).release();
  } else {
    return nullptr;
  }
}

template <class T>
T btResArrayItemSub<T>::valueAt(double x) const {
  const btResult::Axis& a = *this->constAxis(0);
  uint32_t n = a.count();
  if (n == 0) a.boundaryFail(0);
  if (!(x >= a.get(0) && x <= a.get(n - 1))) return T{};  // outside, or not a number
  int32_t l = 0;
  huntIndex(a, x, l);
  return between(a, static_cast<uint32_t>(l), x);
}

template <class T>
T btResArrayItemSub<T>::between(const btResult::Axis& a, uint32_t l, double x) const {
  double left = a.get(l), width = a.get(l + 1) - left;
  double w = width != 0.0 ? (x - left) / width : 0.0;  // equal neighbours: the left one
  if constexpr (Element::interpolates) {
    return Element::lerp(this->elements.elemConst(l), this->elements.elemConst(l + 1), w);
  } else {
    return T{};
  }
}

template <class T>
std::unique_ptr<btResArrayItemSub<T>> btResArrayItemSub<T>::resampled(const ccGenericStore<double>& u) const {
  const btResult::Axis& a = *this->constAxis(0);
  uint32_t m = u.count(), k = a.count();
  double first = a.get(0), last = a.get(k - 1);
  u.get(0);
  u.get(m - 1);
  auto out = std::make_unique<btResArrayItemSub>(m, this->name.c_str(), this->unit);
  out->axis(0)->assign(btResult::Axis(u, a.unit, a.label.c_str()));
  int32_t j = 0;
  for (uint32_t i = 0; i < m; ++i) {
    double x = u.get(i);
    if (!(x >= first && x <= last)) continue;  // outside (or not a number): stays 0
    huntIndex(a, x, j);
    *out->elements.at(i) = between(a, static_cast<uint32_t>(j), x);
  }
  return out;
}

#define TR2L_EXTERN_ARRAY_ITEM(T) extern template class btResArrayItemSub<T>;
TR2L_SERIES_ELEMENT_TYPES(TR2L_EXTERN_ARRAY_ITEM)
#undef TR2L_EXTERN_ARRAY_ITEM
