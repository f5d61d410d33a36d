// Read-only views of one component of a one- or two-dimensional result with
// its axes, as the regression and the process-control statistics read them.
//
// A view reads through the result each time and copies nothing; it lives only
// while the operation that made it (makeRegression, makeSpcData) runs, and
// owns nothing. Positions past an axis raise "Boundary fail 0<=%u<%u";
// elements past the data "Out of bound" (one dimension) or "Matrix bound fail"
// (two).
#pragma once

#include <cmath>
#include <cstdint>

#include "data/label.h"
#include "data/stderror.h"
#include "num/fitrecords.h"
#include "result/resultitem.h"

// The position i of an axis (an absent axis has no positions).
inline double resultAxisPosition(const btResult::Axis* axis, uint32_t i) {
  static const btResult::Axis none;
  return axis ? axis->get(i) : none.get(i);
}

template <class T>
class addr1Dres : public addr1D {
 public:
  addr1Dres(const btResultItem<T>& result, uint32_t component, const exprValue* holder)
      : result_(result), component_(component), n_(result.dimensionSize(0)), axis0_(result.constAxis(0)),
        holder_(holder) {}

  uint32_t dimensionCount() const override { return 1; }
  double x(uint32_t i) const override { return resultAxisPosition(axis0_, i); }
  double y(uint32_t i) const override {
    if (i >= result_.elementCount() || i >= n_) TR2L_RAISE("Out of bound");
    bool last = false;
    return btElement<T>::componentValue(component_, *result_.constElementPointer(i, last));
  }
  uint32_t count() const override { return n_; }
  // Starts from y (0), so an empty view raises.
  addrRange range() const override {
    addrRange r{y(0), y(0)};
    for (uint32_t i = 0; i < n_; ++i) widen(r, y(i));
    return r;
  }

  static void widen(addrRange& r, double v) {
    if (v < r.minimum) {
      r.minimum = v;
    } else if (v > r.maximum) {
      r.maximum = v;
    }
  }

 private:
  const btResultItem<T>& result_;
  uint32_t component_;
  uint32_t n_;
  const btResult::Axis* axis0_;
  const exprValue* holder_;
};

template <class T>
class addr2Dres : public addr2D {
 public:
  addr2Dres(const btResultItem<T>& result, uint32_t component, const exprValue* holder)
      : result_(result), component_(component), rows_(result.dimensionSize(0)), columns_(result.dimensionSize(1)),
        axis0_(result.constAxis(0)), axis1_(result.constAxis(1)), holder_(holder) {}

  uint32_t dimensionCount() const override { return 2; }
  double x(uint32_t i) const override { return resultAxisPosition(axis0_, i); }
  double y(uint32_t j) const override { return resultAxisPosition(axis1_, j); }
  double z(uint32_t i, uint32_t j) const override {
    if (i >= rows_ || j >= columns_) TR2L_RAISE("Matrix bound fail");
    uint32_t flat = i * columns_ + j;
    if (flat >= result_.elementCount()) TR2L_RAISE("Out of bound");
    bool last = false;
    return btElement<T>::componentValue(component_, *result_.constElementPointer(flat, last));
  }
  uint32_t rows() const override { return rows_; }
  uint32_t columns() const override { return columns_; }
  // The holder's attribute "row<i>#" truncated toward zero (0 when negative),
  // else the number of columns.
  uint32_t pointsInRow(uint32_t i) const override {
    strLabelSize<768> key;
    key.format("row%u#", i);
    const exprValue* points = holder_ ? holder_->findAttribute(key.c_str()) : nullptr;
    if (!points) return columns_;
    double n = std::trunc(points->asDouble());
    return n > 0 && n < 4294967296.0 ? static_cast<uint32_t>(n) : 0;
  }
  // Rows outer, columns inner, starting from z (0, 0).
  addrRange range() const override {
    addrRange r{z(0, 0), z(0, 0)};
    for (uint32_t i = 0; i < rows_; ++i) {
      for (uint32_t j = 0; j < columns_; ++j) addr1Dres<T>::widen(r, z(i, j));
    }
    return r;
  }

 private:
  const btResultItem<T>& result_;
  uint32_t component_;
  uint32_t rows_;
  uint32_t columns_;
  const btResult::Axis* axis0_;
  const btResult::Axis* axis1_;
  const exprValue* holder_;
};
