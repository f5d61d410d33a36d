// The compound arithmetic of script values (-=, +=, *=, /=): the operands are
// arranged so that this value holds the one with more dimensions (or, at equal
// dimensions, the higher element type), then combined element by element when
// their shapes match, else with the operand's number as a whole; a text plus
// anything concatenates.
#include <algorithm>
#include <typeinfo>

#include "result/exprvalue.h"
#include "result/resultitem.h"

namespace {

// Numeric items of one element type whose elements lie in one block.
template <class T>
T* contiguousElements(btResult* result) {
  auto* item = dynamic_cast<btResultItem<T>*>(result);
  T one{};
  const ccGenericStore<T>* store = item ? item->asData(one) : nullptr;
  if (!store || store->count() == 0 || !store->isContiguous()) return nullptr;
  return const_cast<T*>(store->at(0));
}

template <class T>
const T* contiguousElements(const btResult* result) {
  return contiguousElements<T>(const_cast<btResult*>(result));
}

template <class B, class Op>
void combineEach(double* e, const B* b, uint32_t n, Op op) {
  for (uint32_t i = 0; i < n; ++i) e[i] = op(e[i], static_cast<double>(b[i]));
}

// Double elements combined with double or integer elements of the same
// count, directly: one loop per operator doing what resultOperateReal does
// (the element loop below), so the numbers are the same.
template <class B>
bool combineDirectly(btResult& target, const btResult& operand, uint32_t n, int32_t op) {
  double* e = contiguousElements<double>(&target);
  const B* b = contiguousElements<B>(&operand);
  if (!e || !b) return false;
  switch (op) {
    case opMultiply: combineEach(e, b, n, [](double x, double y) { return y * x; }); break;
    case opAdd: combineEach(e, b, n, [](double x, double y) { return y + x; }); break;
    case opDivide: combineEach(e, b, n, [](double x, double y) { return x / y; }); break;
    case opDivideInto: combineEach(e, b, n, [](double x, double y) { return y / x; }); break;
    case opSubtract: combineEach(e, b, n, [](double x, double y) { return x - y; }); break;
    case opSubtractFrom: combineEach(e, b, n, [](double x, double y) { return y - x; }); break;
    default: break;
  }
  return true;
}

// The texts of element 0 of left and right, joined and cut to 767
// characters.
strLabelSize<768> joinedText(const exprValue& left, const exprValue& right) {
  char buffer[resultTextSize];
  strLabelSize<768> text(left.toText(buffer, 0));
  text += right.toText(buffer, 0);
  return text;
}

// Appends the text of element 0 of right to the text target holds when that
// is an unnamed text scalar without unit or caption that nothing else
// shares: what the joined new scalar would hold. False when it is not such.
bool appendText(exprValueData& target, const exprValue& right) {
  using Text = btResItemSub<strLabelSize<768>>;
  if (target.useCount() != 1) return false;
  btResult* result = target.get();
  if (typeid(*result) != typeid(Text) || result->unit != 0 || result->name.c_str()[0] != '\0' ||
      result->caption.c_str()[0] != '\0') {
    return false;
  }
  char buffer[resultTextSize];
  static_cast<Text*>(result)->value += right.toText(buffer, 0);
  return true;
}

}  // namespace

bool exprValue::arrangeOperands(exprValue& other) {
  const uint32_t dims = dimensionCount(), otherDims = other.dimensionCount();
  if (dims < otherDims || (dims == otherDims && elementType() < other.elementType())) {
    swap(other);
    return true;
  }
  return false;
}

bool exprValue::combineElementwise(const exprValue& operand, int32_t t, int32_t op) {
  if (t < resultNone || t > resultPoint) return false;
  const uint32_t dims = dimensionCount();
  if (dims == 0 || dims != operand.dimensionCount()) return false;
  uint64_t n = 1;
  for (uint32_t k = 0; k < dims; ++k) {
    if (dimensionSize(k) != operand.dimensionSize(k)) return false;
    n *= dimensionSize(k);
  }
  const auto count = static_cast<uint32_t>(std::min<uint64_t>(n, UINT32_MAX));
  if (t == resultComplex || t == resultPoint) {
    for (uint32_t i = 0; i < count; ++i) data->operateElement(operand.namedElement(i).complexValue(), op, i);
    return true;
  }
  if (combineDirectly<double>(*data, *operand.data, count, op) ||
      combineDirectly<int32_t>(*data, *operand.data, count, op)) {
    return true;
  }
  for (uint32_t i = 0; i < count; ++i) data->operateElementScalar(operand.namedElement(i).asDouble(), op, i);
  return true;
}

void exprValue::combineHeld(const exprValue& operand, int32_t op, int32_t swappedOp) {
  // The steps of compoundAssign for two scalars: the operand of the higher
  // type is moved here (with its attributes and error mark), then takes the
  // other's number as a whole.
  const bool swapped = data.kind() < operand.data.kind();  // the kinds' order is their types'
  const exprValue& held = swapped ? operand : *this;
  const exprValue& other = swapped ? *this : operand;
  const int32_t code = swapped ? swappedOp : op;
  switch (held.data.kind()) {
    case exprValueData::Kind::Integer: {
      int32_t e = held.data.integer();
      btElement<int32_t>::operateScalar(other.asDouble(), code, e);
      data.setInteger(e);
      break;
    }
    case exprValueData::Kind::Real: {
      double e = held.data.real();
      btElement<double>::operateScalar(other.asDouble(), code, e);
      data.setReal(e);
      break;
    }
    case exprValueData::Kind::Complex: {
      std::complex<double> e = held.complexValue();
      btElement<std::complex<double>>::operate(other.complexValue(), code, e);
      data.setComplex(e.real(), e.imag());
      break;
    }
    default: {
      shapePoint e{held.data.first(), held.data.second()};
      btElement<shapePoint>::operate(other.complexValue(), code, e);
      data.setPoint(e.x, e.y);
      break;
    }
  }
  if (swapped) {
    attributes = operand.attributes;
    errorFlag = operand.errorFlag;
  }
}

exprValue& exprValue::compoundAssign(const exprValue& operand, int32_t op, int32_t swappedOp) {
  if (!data) return *this;
  if (data.isInPlace() && operand.data.isInPlace()) {
    combineHeld(operand, op, swappedOp);
    return *this;
  }
  exprValue other = operand;
  const bool swapped = arrangeOperands(other);
  const int32_t t = std::max(elementType(), other.elementType());
  const int32_t code = swapped ? swappedOp : op;
  if (combineElementwise(other, t, code)) return *this;
  switch (t) {
    case resultNone: case resultInt: case resultDouble: case resultDuration:
      data->operateAllScalar(other.asDouble(), code);
      break;
    case resultComplex: case resultPoint:
      data->operateAll(other.complexValue(), code);
      break;
    case resultText:
      if (op == opSubtract) {
        data->operateAllScalar(other.asDouble(), code);
      } else if (op == opAdd && !swapped && appendText(data, other)) {
        break;
      } else if (op == opAdd) {
        data = ccRefPtr<btResult>(new btResItemSub<strLabelSize<768>>(
            swapped ? joinedText(other, *this) : joinedText(*this, other), "", 0));
      }
      break;
    default: break;
  }
  return *this;
}

exprValue& exprValue::subtractAssign(const exprValue& operand) {
  return compoundAssign(operand, opSubtract, opSubtractFrom);
}
exprValue& exprValue::addAssign(const exprValue& operand) { return compoundAssign(operand, opAdd, opAdd); }
exprValue& exprValue::multiplyAssign(const exprValue& operand) {
  return compoundAssign(operand, opMultiply, opMultiply);
}
exprValue& exprValue::divideAssign(const exprValue& operand) { return compoundAssign(operand, opDivide, opDivideInto); }
