// Changing the element type of a script value (upward only, or to any type),
// applying a function to every element, and the direction a value stands for.
#include <array>
#include <cmath>
#include <memory>

#include "data/stderror.h"
#include "result/exprvalue.h"
#include "result/elementtypes.h"
#include "result/resultfactory.h"
#include "platform/angles.h"

namespace {

// A new result of element type code shaped like value: scalars stay scalars,
// an n x 1 matrix becomes n elements (the factory's rule).
btResult* sameShape(const exprValue& value, int32_t code) {
  std::array<int32_t, 6> s{};
  for (uint32_t k = 0; k < 6; ++k) s[k] = static_cast<int32_t>(value.dimensionSize(k));
  switch (value.dimensionCount()) {
    case 3: return createResult3D(code, s[0], s[1], s[2]);
    case 4: return createResult4D(code, s[0], s[1], s[2], s[3]);
    case 5: return createResult5D(code, s[0], s[1], s[2], s[3], s[4]);
    case 6: return createResult6D(code, s[0], s[1], s[2], s[3], s[4], s[5]);
    default: return createResult(code, s[0], s[1]);
  }
}

// The elements a value really holds: the product of its sizes (0 when one is
// 0).
uint64_t heldElements(const exprValue& value) {
  uint64_t n = 1;
  for (uint32_t k = 0; k < value.dimensionCount(); ++k) n *= value.dimensionSize(k);
  return n;
}

}  // namespace

bool exprValue::changeHeldType(int32_t code) {
  // What the new scalar's element would read from this value.
  switch (code) {
    case resultInt: data.setInteger(asInt()); return true;
    case resultDouble: data.setReal(asDouble()); return true;
    case resultComplex: {
      const std::complex<double> z = complexValue();
      data.setComplex(z.real(), z.imag());
      return true;
    }
    case resultPoint: {
      const std::complex<double> z = asComplex();
      data.setPoint(z.real(), z.imag());
      return true;
    }
    default: return false;
  }
}

void exprValue::changeType(int32_t code, bool keepAxes) {
  if (!data) {
    data = ccRefPtr<btResult>(createResult(code, 1, 1));
    return;
  }
  if (keepAxes ? elementType() == code : elementType() >= code) return;
  if (data.isInPlace() && changeHeldType(code)) return;
  if (dimensionCount() > 6) {
    TR2L_RAISE(keepAxes ? "Too high dimension for conversion" : "Too high dimension for up-conversion");
  }
  std::unique_ptr<btResult> made(sameShape(*this, code));
  if (!made) return;
  if (keepAxes) {
    for (uint32_t k = 0; k < dimensionCount(); ++k) {
      btResult::Axis* to = made->axis(k);
      const btResult::Axis* from = data->constAxis(k);
      if (to && from) to->assign(*from);
    }
  }
  // A source without elements gives nothing to convert (the new shape keeps
  // its defaults).
  const uint64_t n = std::min<uint64_t>(made->elementCount(), heldElements(*this));
  for (uint32_t i = 0; i < n; ++i) made->setElementAt(namedElement(i), i);
  data = ccRefPtr<btResult>(made.release());
}

void exprValue::promoteType(int32_t code) { changeType(code, false); }

void exprValue::convertType(int32_t code) { changeType(code, true); }

exprValue& exprValue::applyFunction(const stdFunction& function, int32_t promoteCode) {
  if (promoteCode > elementType()) promoteType(promoteCode);
  switch (data.kind()) {
    case exprValueData::Kind::Integer: btElement<int32_t>::applyFunction(function, data.integerRef()); break;
    case exprValueData::Kind::Real: btElement<double>::applyFunction(function, data.realRef()); break;
    case exprValueData::Kind::Complex: {
      std::complex<double> z = complexValue();
      btElement<std::complex<double>>::applyFunction(function, z);
      data.setComplex(z.real(), z.imag());
      break;
    }
    case exprValueData::Kind::Point: {
      shapePoint p{data.first(), data.second()};
      btElement<shapePoint>::applyFunction(function, p);
      data.setPoint(p.x, p.y);
      break;
    }
    case exprValueData::Kind::Result:
      if (data) data->applyFunction(function);
      break;
  }
  return *this;
}

shapePoint exprValue::direction() const {
  if (!data) return {1.0, 0.0};
  const int32_t type = elementType();
  if (type == resultComplex || type == resultPoint) {
    const std::complex<double> z = complexValue();
    return {z.real(), z.imag()};
  }
  const double angle = lom::DegreesToRadians(asDouble());
  return {std::cos(angle), std::sin(angle)};
}
