// The result templates: btResultItem<T> binds an element type and writes the
// element loops once; btResItemSub<T> is the scalar, one T held inline.
//
// The loops visit elements through elementPointer (i, last): a shape answers
// element min(i, n - 1) and sets last at the end (a scalar answers its value
// with last set), so every loop visits at least one element. valueAsDouble and
// valueAsComplex read the whole result through asData: a scalar copies its
// value out and answers null; a series answers its element store.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "data/freelist.h"
#include "result/elementtypes.h"
#include "result/resultreport.h"

template <class T>
class btResultItem : public btResult {
 public:
  using Element = btElement<T>;

  explicit btResultItem(const char* name = "", int32_t unit = 0) : btResult(name, unit) {}
  btResultItem(const btResultItem& other) : IO_Base(), btResult(other) {}

  char* getTypeName(char* buffer) const override { return putTypeName(buffer, "btResultItem"); }
  bool isKindOf(const char* name) const override {
    return (name && std::strcmp(name, "btResultItem") == 0) || btResult::isKindOf(name);
  }

  const char* componentName(uint32_t c) const override { return Element::componentName(c); }
  const char* componentLabel(uint32_t c, int32_t = 0) const override { return Element::componentLabel(c); }
  int32_t componentUnit(uint32_t c) const override { return Element::componentUnit(c, unit); }

  void applyFunction(const stdFunction& f) override {
    forEach([&](T& e) { Element::applyFunction(f, e); });
  }
  void operateElement(std::complex<double> b, int32_t op, uint32_t i) override {
    bool last = false;
    Element::operate(b, op, *elementPointer(i, last));
  }
  void operateElementScalar(double b, int32_t op, uint32_t i) override {
    bool last = false;
    Element::operateScalar(b, op, *elementPointer(i, last));
  }
  void operateAll(std::complex<double> b, int32_t op) override {
    forEach([&](T& e) { Element::operate(b, op, e); });
  }
  void operateAllScalar(double b, int32_t op) override {
    forEach([&](T& e) { Element::operateScalar(b, op, e); });
  }
  // A scalar: component 0; a series: the Euclidean norm of the components 0.
  double valueAsDouble() const override {
    T one{};
    const ccGenericStore<T>* store = asData(one);
    if (!store) return Element::componentValue(0, one);
    double sum = 0.0;
    forEachStored(*store, [&](const T& e) {
      double v = Element::componentValue(0, e);
      sum += v * v;
    });
    return std::sqrt(sum);
  }
  // A scalar: the element as complex; a series: sqrt of the sum of squares.
  std::complex<double> valueAsComplex() const override {
    T one{};
    const ccGenericStore<T>* store = asData(one);
    if (!store) return Element::complexValue(one);
    std::complex<double> sum;
    forEachStored(*store, [&](const T& e) {
      std::complex<double> w = Element::complexValue(e);
      sum += w * w;
    });
    return std::sqrt(sum);
  }
  // Script values answer the code of their first element (0 for none).
  int32_t typeCode() const override {
    if constexpr (btIsValueElement<T>) {
      T one{};
      const ccGenericStore<T>* store = asData(one);
      if (!store) return Element::typeCodeOf(one);
      return store->count() == 0 ? resultNone : Element::typeCodeOf(*store->at(0));
    } else {
      return Element::typeCode;
    }
  }
  exprValue componentByLetter(const char* name) const override {
    bool last = false;
    double out = 0.0;
    if (!Element::byLetter(name, *constElementPointer(0, last), out)) return exprValue();
    return exprValue(out, "");
  }

  // Copies a scalar's value to one and answers null; a series answers its
  // element store.
  virtual const ccGenericStore<T>* asData(T& one) const = 0;
  virtual T* elementPointer(uint32_t i, bool& last) = 0;
  virtual const T* constElementPointer(uint32_t i, bool& last) const = 0;

 protected:
  template <class Step>
  void forEach(Step step) {
    bool last = false;
    for (uint32_t i = 0; !last; ++i) step(*elementPointer(i, last));
  }
  // Every element of a store in order (a contiguous one read directly).
  template <class Step>
  static void forEachStored(const ccGenericStore<T>& store, Step step) {
    uint32_t n = store.count();
    if (n == 0) return;
    if (store.isContiguous()) {
      const T* first = store.at(0);
      for (uint32_t i = 0; i < n; ++i) step(first[i]);
    } else {
      for (uint32_t i = 0; i < n; ++i) step(*store.at(i));
    }
  }
};

// The element types' class-tag texts, e.g. "btResItemSub<double>".
template <class T>
std::string btResultTag(const char* shape) {
  return std::string(shape) + "<" + btElement<T>::tag + ">";
}

// Element e as a script value named name, unit 0: a new scalar, or the
// number itself where a value holds it in place (integers, doubles, complex
// numbers, points), which reads the same.
template <class T>
exprValue btElementValue(const T& e, const char* name);

template <class T>
class btResItemSub : public btResultItem<T> {
  using Element = btElement<T>;

 public:
  // The element type's default value.
  explicit btResItemSub(const char* name = "", int32_t unit = 0)
      : btResultItem<T>(name, unit), value(Element::defaultValue()) {}
  btResItemSub(const T& v, const char* name, int32_t unit) : btResultItem<T>(name, unit), value(v) {}
  btResItemSub(const btResItemSub& other) : IO_Base(), btResultItem<T>(other), value(other.value) {}

  // Scalars are made and dropped with nearly every step of a script: their
  // memory is recycled.
  static void* operator new(size_t size) {
    return size == sizeof(btResItemSub) ? ccFreeList<sizeof(btResItemSub)>::take() : ::operator new(size);
  }
  static void* operator new(size_t size, const std::nothrow_t& tag) noexcept {
    return size == sizeof(btResItemSub) ? ccFreeList<sizeof(btResItemSub)>::take(tag) : ::operator new(size, tag);
  }
  static void operator delete(void* block, size_t size) noexcept {
    if (size == sizeof(btResItemSub)) ccFreeList<sizeof(btResItemSub)>::give(block);
    else ::operator delete(block);
  }

  char* getTypeName(char* buffer) const override {
    return IO_Object::putTypeName(buffer, btResultTag<T>("btResItemSub").c_str());
  }
  bool isKindOf(const char* name) const override {
    return (name && btResultTag<T>("btResItemSub") == name) || btResultItem<T>::isKindOf(name);
  }
  // "Data" first, then the fields of every result.
  int declareTags(Parse_IO_Object& tags) override {
    if constexpr (Element::customData) {
      tags.addTag(IO_Object_Tag(this, "Data", ioOwnerText, true, Element::dataKind));
    } else {
      tags.addTag(IO_Object_Tag(this, "Data", &value, true, Element::dataKind));
    }
    return btResult::declareTags(tags);
  }

  // ccDataND: no dimensions.
  uint32_t dimensionCount() const override { return 0; }
  uint32_t dimensionSize(const uint32_t&) const override { return 0; }
  uint32_t elementSize() const override { return sizeof(T); }

  // The value of the component and a line end.
  bool writeReport(txtOutput& out, uint32_t component) override {
    if (component >= kReportComponentLimit) return false;
    writeScalarReport(out, Element::componentValue(component, value));
    return true;
  }
  char* elementText(char* buffer, uint32_t) const override {
    Element::format(buffer, value);
    return buffer;
  }
  btResult::Axis* axis(uint32_t) override { return nullptr; }
  const btResult::Axis* constAxis(uint32_t) const override { return nullptr; }
  // A script-value scalar answers a copy of the result it holds (null when
  // it holds none), not a new scalar.
  btResult* clone() const override {
    if constexpr (btIsValueElement<T>) {
      return value.hasData() ? value.result()->clone() : nullptr;
    } else {
      return new (std::nothrow) btResItemSub(*this);
    }
  }
  ccRefPtr<genResultObject> objectRef() const override {
    if constexpr (btIsValueElement<T> || btIsObjectElement<T>) {
      return Element::objectRefOf(value);
    } else {
      return {};
    }
  }
  // Index 0: the value, unnamed and without unit; any other: the double 0.0.
  exprValue elementValue(uint32_t i) const override {
    if (i != 0) return exprValue(0.0);
    return btElementValue(value, "");
  }
  // Script values: a deep copy of the held value, unnamed.
  exprValue namedElementValue(uint32_t) const override {
    if constexpr (btIsValueElement<T>) return value.clone();
    return btElementValue(value, this->name.c_str());
  }
  // Index 0 takes the value's conversion to T (script values: a deep copy);
  // any other changes nothing (script values raise "Out of bound").
  bool setElement(const exprValue& v, uint32_t i) override {
    if (i != 0) {
      if constexpr (btIsValueElement<T>) TR2L_RAISE("Out of bound");
      return false;
    }
    value = Element::fromValue(v);
    return true;
  }
  bool setElementFromResult(btResult* result, uint32_t i) override {
    if constexpr (btIsValueElement<T>) {
      if (i != 0 || !result) return false;
      value = exprValue(result);
      return true;
    }
    return false;
  }
  // Index 0 holds the value itself (shared); any other changes nothing.
  bool setElementAt(const exprValue& v, uint32_t i) override {
    if (i != 0) return false;
    value = btSharedElement<T>(v);
    return true;
  }
  int32_t addToElement(int32_t amount, uint32_t i) override {
    if (i == 0) Element::addAmount(value, amount);
    return 0;
  }
  double elementAsDouble(uint32_t i, uint32_t c) const override {
    return i == 0 ? Element::componentValue(c, value) : 0.0;
  }

  const ccGenericStore<T>* asData(T& one) const override {
    one = value;
    return nullptr;
  }
  T* elementPointer(uint32_t, bool& last) override {
    last = true;
    return &value;
  }
  const T* constElementPointer(uint32_t, bool& last) const override {
    last = true;
    return &value;
  }

  T value;
};

template <class T>
exprValue btElementValue(const T& e, const char* name) {
  if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, double> || std::is_same_v<T, std::complex<double>> ||
                std::is_same_v<T, shapePoint>) {
    return exprValue(e, name);
  } else {
    return exprValue(new btResItemSub<T>(e, name, 0));
  }
}

// The scalar item of a value's element type, or null.
template <class T>
const btResItemSub<T>* asScalarItem(const btResult* result) {
  return dynamic_cast<const btResItemSub<T>*>(result);
}
