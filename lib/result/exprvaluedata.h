// What a script value holds as its data: a counted reference to a result, or
// an integer, a real, a complex number or a point held in place.
//
// Most values a script makes are unnamed numbers without unit; holding them
// in place spares making, copying and destroying a result object for each.
// A complex number and a point are a pair of doubles (re, im) / (x, y).
// Such a number reads exactly like the unnamed scalar result (unit 0) of its
// type: the first use that needs a result object (get, ->, *) makes that
// scalar and holds it from then on ("materialises" it), so every reader that
// works on results sees what it always saw. Readers that know the in-place
// form ask isInteger / isReal first and read the number without making one.
//
// The interface of the counted reference is kept (get, ->, release,
// useCount, assignment from a reference), so that code written against the
// reference keeps working. A number held in place belongs to its value
// alone: copies hold their own number, useCount answers 1.
#pragma once

#include <cstdint>
#include <utility>

#include "data/refptr.h"
#include "result/result.h"

class exprValueData {
 public:
  // The number of a kind held in place is the element type code of its
  // scalar (resultInt, resultDouble, resultComplex, resultPoint).
  enum class Kind : uint8_t { Result = 0, Integer = 1, Real = 2, Complex = 3, Point = 4 };

  exprValueData() noexcept = default;
  explicit exprValueData(btResult* result) : ref_(result) {}
  exprValueData(const ccRefPtr<btResult>& ref) : ref_(ref) {}  // NOLINT: shares
  exprValueData(ccRefPtr<btResult>&& ref) noexcept : ref_(std::move(ref)) {}  // NOLINT
  exprValueData(const exprValueData& other) noexcept = default;
  exprValueData(exprValueData&& other) noexcept
      : ref_(std::move(other.ref_)), kind_(other.kind_), number_(other.number_) {}
  exprValueData& operator=(const exprValueData& other) noexcept {
    ref_ = other.ref_;
    kind_ = other.kind_;
    number_ = other.number_;
    return *this;
  }
  exprValueData& operator=(exprValueData&& other) noexcept {
    ref_ = std::move(other.ref_);
    kind_ = other.kind_;
    number_ = other.number_;
    return *this;
  }
  exprValueData& operator=(const ccRefPtr<btResult>& ref) noexcept {
    ref_ = ref;
    kind_ = Kind::Result;
    return *this;
  }
  exprValueData& operator=(ccRefPtr<btResult>&& ref) noexcept {
    ref_ = std::move(ref);
    kind_ = Kind::Result;
    return *this;
  }

  // Whether values made from a number hold it in place (the default). The
  // value tests clear it to run over the result form as well.
  static bool numbersInPlace;

  // --- the in-place numbers
  void setInteger(int32_t value) noexcept {
    ref_.release();
    kind_ = Kind::Integer;
    number_.integer = value;
  }
  void setReal(double value) noexcept {
    ref_.release();
    kind_ = Kind::Real;
    number_.real = value;
  }
  // A complex number (re, im) / a point (x, y).
  void setComplex(double re, double im) noexcept { setPair(Kind::Complex, re, im); }
  void setPoint(double x, double y) noexcept { setPair(Kind::Point, x, y); }
  Kind kind() const noexcept { return kind_; }
  bool isInteger() const noexcept { return kind_ == Kind::Integer; }
  bool isReal() const noexcept { return kind_ == Kind::Real; }
  // An integer or a real held in place.
  bool isIntegerOrReal() const noexcept { return kind_ == Kind::Integer || kind_ == Kind::Real; }
  bool isComplex() const noexcept { return kind_ == Kind::Complex; }
  bool isPoint() const noexcept { return kind_ == Kind::Point; }
  // A complex number or a point held in place.
  bool isPair() const noexcept { return kind_ == Kind::Complex || kind_ == Kind::Point; }
  bool isInPlace() const noexcept { return kind_ != Kind::Result; }
  // The number held in place (only when isInteger / isReal / isPair).
  int32_t integer() const noexcept { return number_.integer; }
  double real() const noexcept { return number_.real; }
  int32_t& integerRef() noexcept { return number_.integer; }
  double& realRef() noexcept { return number_.real; }
  // The pair's first and second double.
  double first() const noexcept { return number_.pair[0]; }
  double second() const noexcept { return number_.pair[1]; }

  // --- the reference's interface; a number in place is materialised first.
  btResult* get() const {
    if (kind_ != Kind::Result) materialise();
    return ref_.get();
  }
  btResult* operator->() const { return get(); }
  btResult& operator*() const { return *get(); }
  // The reference itself (materialised).
  const ccRefPtr<btResult>& ref() const {
    if (kind_ != Kind::Result) materialise();
    return ref_;
  }
  operator const ccRefPtr<btResult>&() const { return ref(); }  // NOLINT: shares
  explicit operator bool() const noexcept { return kind_ != Kind::Result || !ref_.isEmpty(); }
  bool isEmpty() const noexcept { return kind_ == Kind::Result && ref_.isEmpty(); }
  int32_t useCount() const noexcept { return kind_ != Kind::Result ? 1 : ref_.useCount(); }
  void release() noexcept {
    ref_.release();
    kind_ = Kind::Result;
  }

 private:
  void setPair(Kind kind, double a, double b) noexcept {
    ref_.release();
    kind_ = kind;
    number_.pair[0] = a;
    number_.pair[1] = b;
  }
  // Makes the unnamed scalar (unit 0) of the number and holds it.
  void materialise() const;

  mutable ccRefPtr<btResult> ref_;
  mutable Kind kind_ = Kind::Result;
  union {
    int32_t integer;
    double real;
    double pair[2];
  } number_{};
};
