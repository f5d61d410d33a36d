// The six comparisons of script values. One procedure answers all of them: it
// finds how two values compare (a three-way order, or "unordered" for NaN and
// empty values) and each relation reads its answer from that.
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "result/exprvalue.h"

namespace {

// How a compares with b.
enum class Order { less, equal, greater, unordered };

// Points no further apart than this in x and in y are the same point.
constexpr double kPointTolerance = 1e-10;

template <class T>
Order orderOf(const T& a, const T& b) {
  if (a < b) return Order::less;
  if (b < a) return Order::greater;
  if (a == b) return Order::equal;
  return Order::unordered;  // NaN
}

// x first, then y; coordinates within the tolerance count as equal.
Order pointOrder(std::complex<double> a, std::complex<double> b) {
  auto coordinate = [](double p, double q) {
    if (std::fabs(p - q) <= kPointTolerance) return Order::equal;
    return orderOf(p, q);
  };
  Order x = coordinate(a.real(), b.real());
  return x == Order::equal ? coordinate(a.imag(), b.imag()) : x;
}

Order textOrder(const exprValue& a, const exprValue& b) {
  int c = std::strcmp(a.asText().c_str(), b.asText().c_str());  // compares unsigned bytes
  return c < 0 ? Order::less : c > 0 ? Order::greater : Order::equal;
}

// Same dimension count, element type and result class (each result class
// has its own stored class name, so the dynamic types decide).
bool sameKind(const exprValue& a, const exprValue& b) {
  if (a.dimensionCount() != b.dimensionCount() || a.elementType() != b.elementType()) return false;
  if (a.data.isInPlace() && b.data.isInPlace()) return true;  // numbers of one type held in place
  const auto& first = *a.result();
  const auto& second = *b.result();
  return typeid(first) == typeid(second);
}

// How two values compare: the order the four ordering relations read, and
// the equality of the other two (they differ for complex numbers only).
struct Comparison {
  Order order = Order::unordered;
  bool equal = false;
};

Comparison byOrder(Order order) { return {order, order == Order::equal}; }

// Two like values, by their element type.
Comparison likeComparison(const exprValue& a, const exprValue& b) {
  switch (a.elementType()) {
    case resultInt: return byOrder(orderOf(a.asInt(), b.asInt()));
    case resultComplex: return {orderOf(a.asDouble(), b.asDouble()), a.complexValue() == b.complexValue()};
    case resultPoint: return byOrder(pointOrder(a.asComplex(), b.asComplex()));
    case resultText: return byOrder(textOrder(a, b));
    case resultTime: return byOrder(orderOf(a.asTime(), b.asTime()));
    default: return byOrder(orderOf(a.asDouble(), b.asDouble()));
  }
}

enum Relation { greater, less, lessEqual, greaterEqual, equal, notEqual };

int32_t compare(const exprValue& a, const exprValue& b, Relation relation) {
  Comparison c;
  if (a.hasData() && b.hasData()) {
    if (sameKind(a, b)) {
      c = likeComparison(a, b);
    } else {
      if (relation == notEqual) return 1;
      c = byOrder(orderOf(a.asDouble(), b.asDouble()));
    }
  }
  switch (relation) {
    case greater: return c.order == Order::greater;
    case less: return c.order == Order::less;
    case lessEqual: return c.order == Order::less || c.order == Order::equal;
    case greaterEqual: return c.order == Order::greater || c.order == Order::equal;
    case equal: return c.equal;
    case notEqual: return !c.equal;
  }
  return 0;
}

}  // namespace

int32_t valueGreater(const exprValue& a, const exprValue& b) { return compare(a, b, greater); }
int32_t valueLess(const exprValue& a, const exprValue& b) { return compare(a, b, less); }
int32_t valueLessEqual(const exprValue& a, const exprValue& b) { return compare(a, b, lessEqual); }
int32_t valueGreaterEqual(const exprValue& a, const exprValue& b) { return compare(a, b, greaterEqual); }
int32_t valueEqual(const exprValue& a, const exprValue& b) { return compare(a, b, equal); }
int32_t valueNotEqual(const exprValue& a, const exprValue& b) { return compare(a, b, notEqual); }
