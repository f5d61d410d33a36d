// Series: the results with one to six dimensions.
//
// btResSeries<T,N> holds its elements in one contiguous row-major store
// (btResultRow<T>, the last index running fastest) beside its N sizes, and one
// axis per dimension. On that footing it answers, once for every shape, flat
// element access, setting an element from a script value, ++ and --, element
// texts and components, the named value of an element and the read and write
// hooks that carry the axes ("Axis0" .. "Axis{N-1}", each a nested
// "btResult_Axis"). The concrete items (one dimension: result/resultarray.h)
// add construction, clone, elementValue, setElement and their own fields.
//
// Flat access clamps: an index at or past the last element lands on the last
// one and sets "last"; a series without elements raises "Out of bound". The
// element loops of btResultItem<T> keep that meaning but run over the store
// directly.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "data/memorybudget.h"
#include "data/stderror.h"
#include "result/resultitem.h"

// The element store of a series: allocated once with its n elements (numbers
// 0, other types their own default) and never grown; room past the capacity
// raises "Array full". Stores above 2^32 - 1 elements or that cannot be had
// raise "Matrix too large".
template <class T>
class btResultRow : public ccVarArray<T> {
 public:
  explicit btResultRow(uint64_t n) : ccVarArray<T>(0) { rebuild(n, true); }
  btResultRow(const btResultRow& other) : ccGenericStore<T>(), ccVarArray<T>(other) {}
  btResultRow& operator=(const btResultRow&) = delete;

  uint32_t expand(uint32_t n) override {
    uint64_t needed = uint64_t{this->count_} + n;
    if (needed > this->capacity_) TR2L_RAISE("Array full");
    return static_cast<uint32_t>(this->capacity_ - needed);
  }
  // Replaces the buffer by one of n fresh elements, counted when full (else
  // the count is 0 and the store fills by appending).
  void rebuild(uint64_t n, bool full) {
    if (n > UINT32_MAX) TR2L_RAISE("Matrix too large");
    this->freeBuffer();
    try {
      this->reallocate(static_cast<uint32_t>(n));
    } catch (const std::bad_alloc&) {
      TR2L_RAISE("Matrix too large");
    }
    if (full) this->setFull(false);
  }
};

// The nested "exprValue" objects of a script-value series' "Data" while it
// is written (pointers to its own elements) or read (objects the reader made,
// owned here until they are taken over, and deleted when reading fails).
class btValueListIO {
 public:
  btValueListIO() = default;
  btValueListIO(const btValueListIO&) {}
  btValueListIO& operator=(const btValueListIO&) = delete;
  ~btValueListIO() { drop(); }

  void startWriting(ccGenericStore<exprValue>& elements) {
    drop();
    for (uint32_t i = 0; i < elements.count(); ++i) list.append(elements.at(i));
  }
  void startReading() {
    drop();
    reading_ = true;
  }
  // Every loaded value must be an "exprValue", else all are deleted and
  // "Non-exprValue read in exprValue array" raised. When there are expected
  // of them they become the elements (shared), otherwise the elements are
  // expected defaults; the loaded objects are deleted either way.
  void takeInto(btResultRow<exprValue>& elements, uint64_t expected) {
    for (IO_Object* loaded : list) {
      if (!dynamic_cast<exprValue*>(loaded)) {
        drop();
        TR2L_RAISE("Non-exprValue read in exprValue array");
      }
    }
    const bool complete = list.count() == expected;
    elements.rebuild(expected, !complete);
    for (IO_Object* loaded : list) {
      if (complete) elements.append(*static_cast<exprValue*>(loaded));
    }
    drop();
  }
  void drop() {
    if (reading_) {
      for (IO_Object* loaded : list) delete loaded;
    }
    list.clear();
    reading_ = false;
  }

  ccVarArray<IO_Object*> list{32};

 private:
  bool reading_ = false;
};

struct btNoValueList {};

// The bracket search over ascending or descending positions: the l with
// table[l] <= x <= table[l+1] (for a descending table the other way round),
// hunting outward from guess; -1 below the table, n - 1 above it; x equal to
// the first entry gives 0, equal to the last n - 2 (a guess of n - 1 with x at
// or above the last entry answers n - 1 at once). A guess outside 0 .. n-1
// bisects the whole table. The answer is also written to guess. An empty
// table raises "Boundary fail 0<=0<0"; every entry is read bound-checked.
int32_t huntIndex(const ccGenericStore<double>& table, double x, int32_t& guess);

// Applies X to every element type of the one- and two-dimensional items
// (instantiation lists).
#define TR2L_SERIES_ELEMENT_TYPES(X)                                                                                \
  X(int32_t) X(double) X(std::complex<double>) X(shapePoint) X(VectFld) X(strLabelSize<768>) X(lowTime) X(lowTimeDuration) \
  X(exprValue) X(ccRefPtr<genResultObject>)

template <class T, uint32_t N>
class btResSeries : public btResultItem<T> {
  static_assert(N >= 1 && N <= 6, "series of one to six dimensions");
  using Element = btElement<T>;

 public:
  using Sizes = std::array<uint32_t, N>;

  // One size per axis; every axis gets unit 0, an empty label and its
  // default positions (i / (n - 1)).
  btResSeries(const Sizes& sizes, const char* name, int32_t unit)
      : btResultItem<T>(name, unit), elements(storeSize(sizes)), sizes_(sizes),
        axes_(newAxes(sizes, std::make_index_sequence<N>{})) {
    this->setDefaultAxisValues();
  }
  btResSeries(const btResSeries& other)
      : IO_Base(), btResultItem<T>(other), elements(charged(other)), sizes_(other.sizes_), axes_(other.axes_) {}
  ~btResSeries() override { dropLoadedAxes(); }

  char* getTypeName(char* buffer) const override {
    return IO_Object::putTypeName(buffer, seriesTag().c_str());
  }
  bool isKindOf(const char* name) const override {
    return (name && seriesTag() == name) || btResultItem<T>::isKindOf(name);
  }
  // The fields of every result, then "Axis0" .. "Axis{N-1}".
  int declareTags(Parse_IO_Object& tags) override {
    if (btResult::declareTags(tags) != 0) return 1;
    for (uint32_t k = 0; k < N; ++k) {
      strLabelSize<16> field;
      field.format("Axis%u", k);
      tags.addTag(IO_Object_Tag(this, field.c_str(), &axisFields_[k], true, ioObject));
    }
    return 0;
  }

  // --- ccDataND
  uint32_t dimensionCount() const override { return N; }
  uint32_t dimensionSize(const uint32_t& k) const override { return k < N ? sizes_[k] : 0; }
  uint32_t elementSize() const override { return sizeof(T); }

  // A table (one axis), a matrix (two) or the axes and the flat elements.
  bool writeReport(txtOutput& out, uint32_t component) override {
    return writeSeriesReport(out, *this, component);
  }
  // The axis block of the series' axes; scales holds N entries.
  bool writeAxesReport(txtOutput& out, bool listValues, double* scales) const {
    return ::writeAxesReport(out, *this, N, listValues, scales);
  }
  char* elementText(char* buffer, uint32_t i) const override {
    bool last = false;
    Element::format(buffer, *constElementPointer(i, last));
    return buffer;
  }
  btResult::Axis* axis(uint32_t k) override { return k < N ? &axes_[k] : nullptr; }
  const btResult::Axis* constAxis(uint32_t k) const override { return k < N ? &axes_[k] : nullptr; }

  // The loops run over the store; an empty series raises "Out of bound".
  void applyFunction(const stdFunction& f) override {
    for (T& e : nonEmpty()) Element::applyFunction(f, e);
  }
  void operateAll(std::complex<double> b, int32_t op) override {
    for (T& e : nonEmpty()) Element::operate(b, op, e);
  }
  void operateAllScalar(double b, int32_t op) override {
    for (T& e : nonEmpty()) Element::operateScalar(b, op, e);
  }

  // Element min(i, n - 1) as a scalar named by this result's name, unit 0;
  // script values: a deep copy of the element, unnamed.
  exprValue namedElementValue(uint32_t i) const override {
    bool last = false;
    if constexpr (btIsValueElement<T>) return constElementPointer(i, last)->clone();
    return btElementValue(*constElementPointer(i, last), this->name.c_str());
  }
  bool setElementFromResult(btResult* result, uint32_t i) override {
    if constexpr (btIsValueElement<T>) {
      if (!result || i >= elements.count()) return false;
      *elements.at(i) = exprValue(result);
      return true;
    }
    return false;
  }
  // False (nothing changed) for i past the end; an empty series raises.
  // Script values hold the value itself (shared).
  bool setElementAt(const exprValue& value, uint32_t i) override {
    bool last = false;
    T* element = elementPointer(i, last);
    if (i >= elements.count()) return false;
    *element = btSharedElement<T>(value);
    return true;
  }
  int32_t addToElement(int32_t amount, uint32_t i) override {
    if (i < elements.count()) Element::addAmount(*elements.at(i), amount);
    return 0;
  }
  double elementAsDouble(uint32_t i, uint32_t c) const override {
    return i < elements.count() ? Element::componentValue(c, *elements.at(i)) : 0.0;
  }

  const ccGenericStore<T>* asData(T&) const override { return &elements; }
  T* elementPointer(uint32_t i, bool& last) override {
    return const_cast<T*>(std::as_const(*this).constElementPointer(i, last));
  }
  const T* constElementPointer(uint32_t i, bool& last) const override {
    uint32_t n = elements.count();
    last = i >= n - 1;
    if (last) i = n - 1;
    if (i >= n) TR2L_RAISE("Out of bound");
    return elements.at(i);
  }

  // --- reading and writing the axes
  int beginRead() override {
    dropLoadedAxes();
    if constexpr (btIsValueElement<T>) values_.startReading();
    return 0;
  }
  // Takes each loaded axis over; a missing one, or an object of another
  // class, raises "Axis is not well-defined.".
  int endRead() override {
    for (uint32_t k = 0; k < N; ++k) {
      IO_Object* loaded = axisFields_[k];
      if (!loaded || !loaded->isKindOf("btResult_Axis")) {
        dropLoadedAxes();
        TR2L_RAISE("Axis is not well-defined.");
      }
      axes_[k].assign(*static_cast<btResult::Axis*>(loaded));
      delete loaded;
      axisFields_[k] = nullptr;
    }
    if constexpr (btIsValueElement<T>) values_.takeInto(elements, storeSize(sizes_));
    return 0;
  }
  int beginWrite() override {
    for (uint32_t k = 0; k < N; ++k) axisFields_[k] = &axes_[k];
    if constexpr (btIsValueElement<T>) values_.startWriting(elements);
    return 0;
  }
  int endWrite() override {
    axisFields_.fill(nullptr);
    if constexpr (btIsValueElement<T>) values_.drop();
    return 0;
  }

  btResultRow<T> elements;

 protected:
  // The "Data" field of the elements, in the array kind of the element type;
  // the types that cannot be stored hand it to their (failing) text hook.
  void declareDataTag(Parse_IO_Object& tags) {
    if constexpr (btIsValueElement<T>) {
      tags.addTag(IO_Object_Tag(this, "Data", &values_.list, true, ioObjectArray));
    } else if constexpr (Element::customData) {
      tags.addTag(IO_Object_Tag(this, "Data", ioOwnerText, true, Element::arrayKind));
    } else {
      tags.addTag(IO_Object_Tag(this, "Data", static_cast<ccVarArray<T>*>(&elements), true, Element::arrayKind));
    }
  }
  const Sizes& sizes() const { return sizes_; }
  Sizes& sizes() { return sizes_; }
  // The number of elements "Data" brought (script values: nested objects).
  uint64_t readCount() const {
    if constexpr (btIsValueElement<T>) {
      return values_.list.count();
    } else {
      return elements.count();
    }
  }
  // Script values: a store full of defaults is rebuilt empty for "Data".
  static constexpr bool fullAfterSizes = Element::customData && !btIsValueElement<T>;

 private:
  static std::string seriesTag() {
    return std::string("btResSeries<") + Element::tag + "," + std::to_string(N) + ">";
  }
  // One axis of each size, made where it stays (an axis assigned would be
  // made twice over, a copy of all its positions at once).
  template <size_t... K>
  static std::array<btResult::Axis, N> newAxes(const Sizes& sizes, std::index_sequence<K...>) {
    return {{btResult::Axis(sizes[K], 0, "")...}};
  }
  // The number of elements of a shape (64 bits: the store refuses too many),
  // its elements and axes charged to the run's memory bound first.
  static uint64_t storeSize(const Sizes& sizes) {
    memoryBudgetChargeShape(sizes.data(), N, sizeof(T), axisBytes(sizes));
    uint64_t n = 1;
    for (uint32_t size : sizes) {
      n *= size;
      if (n > UINT32_MAX) TR2L_RAISE("Matrix too large");
    }
    return n;
  }
  // The positions of the axes.
  static uint64_t axisBytes(const Sizes& sizes) {
    uint64_t n = 0;
    for (uint32_t size : sizes) n += size;
    return n * sizeof(double);
  }
  // The elements of other, once a copy of them is charged to the bound.
  static const btResultRow<T>& charged(const btResSeries& other) {
    memoryBudgetChargeShape(other.sizes_.data(), N, sizeof(T), axisBytes(other.sizes_));
    return other.elements;
  }
  btResultRow<T>& nonEmpty() {
    if (elements.count() == 0) TR2L_RAISE("Out of bound");
    return elements;
  }
  // Deletes the axis objects a read loaded and did not take over (the fields
  // point at the own axes only while writing).
  void dropLoadedAxes() {
    for (uint32_t k = 0; k < N; ++k) {
      if (axisFields_[k] != &axes_[k]) delete axisFields_[k];
      axisFields_[k] = nullptr;
    }
  }

  Sizes sizes_;
  std::array<btResult::Axis, N> axes_;
  std::array<IO_Object*, N> axisFields_{};
  [[no_unique_address]] std::conditional_t<btIsValueElement<T>, btValueListIO, btNoValueList> values_;
};
