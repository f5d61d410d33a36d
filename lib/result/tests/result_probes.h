// Test shapes for the result base: a vector of T over btResultItem<T> (with
// one axis; given a column count it is a row-major matrix with two), and a double scalar that claims any sizes and axes, so that the
// shape-independent parts (element loops, readings, element counts, default
// axes, listing texts) can be checked before the series exist.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "result/resultitem.h"

template <class T>
class VectorProbe : public btResultItem<T> {
 public:
  VectorProbe(std::initializer_list<T> values, const char* name = "", uint32_t columnCount = 0)
      : btResultItem<T>(name, 0), columns(columnCount) {
    for (const T& v : values) elements.append(v);
    positions = btResult::Axis(columns ? elements.count() / columns : elements.count(), 0, "x");
    columnPositions = btResult::Axis(columns, 0, "y");
    this->setDefaultAxisValues();
  }
  uint32_t dimensionCount() const override { return columns ? 2 : 1; }
  uint32_t dimensionSize(const uint32_t& i) const override {
    if (i == 0) return columns ? elements.count() / columns : elements.count();
    return i == 1 ? columns : 0;
  }
  uint32_t elementSize() const override { return sizeof(T); }
  bool writeReport(txtOutput&, uint32_t) override { return false; }
  char* elementText(char* buffer, uint32_t i) const override {
    btElement<T>::format(buffer, elements[i]);
    return buffer;
  }
  btResult::Axis* axis(uint32_t k) override {
    if (k == 1 && columns) return &columnPositions;
    return k == 0 ? &positions : nullptr;
  }
  const btResult::Axis* constAxis(uint32_t k) const override { return const_cast<VectorProbe*>(this)->axis(k); }
  btResult* clone() const override { return nullptr; }
  exprValue elementValue(uint32_t i) const override { return exprValue(new btResItemSub<T>(elements[i], "", 0)); }
  exprValue namedElementValue(uint32_t i) const override { return elementValue(i); }
  bool setElement(const exprValue& v, uint32_t i) override { return setElementAt(v, i); }
  bool setElementAt(const exprValue& v, uint32_t i) override {
    if (i >= elements.count()) return false;
    elements[i] = btElement<T>::fromValue(v);
    return true;
  }
  int32_t addToElement(int32_t, uint32_t) override { return 0; }
  double elementAsDouble(uint32_t i, uint32_t c) const override {
    return i < elements.count() ? btElement<T>::componentValue(c, elements[i]) : 0.0;
  }
  const ccGenericStore<T>* asData(T&) const override { return &elements; }
  T* elementPointer(uint32_t i, bool& last) override {
    uint32_t n = elements.count();
    last = i + 1 >= n;
    return &elements[i < n ? i : n - 1];
  }
  const T* constElementPointer(uint32_t i, bool& last) const override {
    return const_cast<VectorProbe*>(this)->elementPointer(i, last);
  }

  uint32_t columns;
  ccVarArray<T> elements;
  btResult::Axis positions;
  btResult::Axis columnPositions;
};

// A double scalar that answers the sizes and axes it is given.
class ShapeProbe : public btResItemSub<double> {
 public:
  explicit ShapeProbe(std::vector<uint32_t> shape, const char* name = "probe")
      : btResItemSub<double>(2.5, name, 0), sizes(std::move(shape)) {
    for (uint32_t n : sizes) axes.push_back(std::make_unique<btResult::Axis>(n, 0, "a"));
    setDefaultAxisValues();
  }
  uint32_t dimensionCount() const override { return static_cast<uint32_t>(sizes.size()); }
  uint32_t dimensionSize(const uint32_t& i) const override { return i < sizes.size() ? sizes[i] : 0; }
  btResult::Axis* axis(uint32_t k) override { return k < axes.size() ? axes[k].get() : nullptr; }

  std::vector<uint32_t> sizes;
  std::vector<std::unique_ptr<btResult::Axis>> axes;
};

// An object for object references that counts its deletions.
class CountedObject : public genResultObject {
 public:
  explicit CountedObject(int& deleted) : deleted_(deleted) {}
  ~CountedObject() override { ++deleted_; }

 private:
  int& deleted_;
};
