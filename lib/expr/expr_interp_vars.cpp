// Variable instructions: reading, storing and stepping variables and their
// elements, attribute paths, array sizes, array construction and element
// lists, and object copies between variables and the stack.
//
// A store clones the value it keeps: after it no variable shares data with
// a stack value or another variable. Pointers to variables may point into
// the value stack, so none is held across a push.
#include <cmath>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "expr/expr_interp.h"
#include "result/resultfactory.h"
#include "result/resultitem.h"

namespace {

using Triple = exprRunnerBase::Triple;

struct Access {
  exprValue* variable = nullptr;
  int32_t indexCount = 0;
};

Access resolveVariable(exprRunState& s, int32_t operand) {
  Access a;
  Triple t = s.runner.operandTriple(operand);
  a.indexCount = t.third < 0 ? 0 : t.third;
  a.variable = s.runner.store.address(t.first, t.second);
  return a;
}

// Flat index from the k values at depth..depth+k-1 below the top (the last
// index nearest the top).
uint32_t indexAt(exprRunState& s, const exprValue& array, int32_t k, uint32_t depth) {
  if (k <= 0) return 0;
  exprNeedValues(s.stack, static_cast<uint32_t>(k) + depth);
  const exprValue* first = &s.stack.peek(depth + static_cast<uint32_t>(k) - 1);
  return s.runner.flatIndex(first, static_cast<uint32_t>(k), array);
}

void dropValues(exprRunState& s, int32_t n) {
  if (n <= 0) return;
  exprNeedValues(s.stack, static_cast<uint32_t>(n));
  for (int32_t i = 0; i < n; ++i) s.stack.dropLast();
}


// Storing instructions refuse attributes; the path is emptied.
void checkAttributeUse(exprRunState& s, int32_t indexCount) {
  if (s.attributePath.count() == 0) return;
  s.runner.runtimeError(indexCount > 0 ? "Can not yet combine attributes and array / matrix operators"
                                       : "Using attributes is not ok here");
  s.attributePath.clear();
}

// The component of the value's result named by the text (by name or first
// letter, as the result's element type reads it), kept in the runner's scratch
// value; null when the value holds no result or the result has no such
// component.
const exprValue* resultComponent(exprRunState& s, const exprValue* v, const char* name) {
  if (!v->hasData()) return nullptr;
  exprValue component = v->componentByLetter(name);
  if (!component.hasData()) return nullptr;
  s.runner.scratchValue = std::move(component);
  return &s.runner.scratchValue;
}

// Follows the path from the variable: each name is the value's own
// attribute, else a component of its result; an unknown name is reported and
// the walk stops at the value reached.
const exprValue* attributeLookup(exprRunState& s, const exprValue* v) {
  const ccVarArray<varAttr>& path = s.attributePath;
  std::string names;
  for (uint32_t i = 0; i < path.count(); ++i) {
    if (!names.empty()) names += '.';
    names += path[i].name.c_str();
    const exprValue* next = v->findAttribute(path[i].name.c_str());
    if (!next) next = resultComponent(s, v, path[i].name.c_str());
    if (!next) {
      s.runner.runtimeError(("Attribute '" + names + "' not known").c_str());
      return v;
    }
    v = next;
  }
  return v;
}

// Statistics selectors of the first path entry: 0 average, 1 minimum,
// 2 maximum, 3 count, 4 sum. A one-element variable answers its value.
void pushStatistics(exprRunState& s, const exprValue& v, const ccVarArray<int32_t>& selectors) {
  if (!v.hasData()) {
    s.stack.push(exprValue(0.0));
    return;
  }
  uint32_t n = v.elementCount();
  double sum = 0, lo = 1e100, hi = -1e100;
  for (uint32_t i = 0; i < n; ++i) {
    double x = v.element(i).asDouble();
    sum += x;
    lo = x < lo ? x : lo;
    hi = x > hi ? x : hi;
  }
  exprValue out(createResult(0, static_cast<int32_t>(selectors.count()), 0));
  for (uint32_t i = 0; i < selectors.count(); ++i) {
    double answer = 0;
    switch (selectors[i]) {
      case 0: answer = n ? sum / n : 0.0; break;
      case 1: answer = n ? lo : 0.0; break;
      case 2: answer = n ? hi : 0.0; break;
      case 3: answer = n; break;
      case 4: answer = sum; break;
      default: s.runner.runtimeError("Attribute query error"); continue;
    }
    out.setElement(exprValue(answer), i);
  }
  s.stack.push(out);
}

// Whether a read may push the variable's value itself, sharing its result:
// a scalar without an attribute table. Every instruction that changes a
// stack value in place first takes a result of its own when the result is
// shared (exprOwnValue), and a store clones what it does not take over, so
// the variable keeps its value. A value with a table is cloned: the copy
// would share the table, and a copy's attribute changes must not reach the
// variable.
bool sharedOnRead(const exprValue& v) {
  if (v.data.isInPlace()) return !v.hasAttributeTable();
  const btResult* r = v.result();
  return r && !v.hasAttributeTable() && r->isScalar();
}

// loadVar (read, a clone or a shared scalar) and referenceVar (reference, shares the
// variable).
void loadVariable(exprRunState& s, int32_t operand, bool reference) {
  Access a = resolveVariable(s, operand);
  if (!a.variable) {
    dropValues(s, a.indexCount);
    s.stack.push(exprValue(int32_t{0}));
    s.attributePath.clear();
    return;
  }
  const exprValue* v = a.variable;
  if (s.attributePath.count() > 0) {
    if (a.indexCount > 0) {
      s.runner.runtimeError("Can not yet combine attributes and array / matrix operators");
      s.attributePath.clear();
    } else if (s.attributePath[0].entries.count() > 0) {
      ccVarArray<int32_t> selectors = s.attributePath[0].entries;
      s.attributePath.clear();
      pushStatistics(s, *v, selectors);
      return;
    } else {
      v = attributeLookup(s, v);
    }
  }
  if (a.indexCount == 0 && !reference && sharedOnRead(*v)) {
    s.stack.push(*v);
    s.stack.top().errorFlag = 0;
    s.attributePath.clear();
    return;
  }
  exprValue out;
  if (a.indexCount > 0) {
    out = v->namedElement(indexAt(s, *v, a.indexCount, 0));
  } else if (reference) {
    // What the reference changes must reach this variable alone: a result
    // it shares (a constant's, say, pushed as an argument) becomes its own.
    // A number held in place becomes a result first, so that the reference
    // shares it (a unit set through the reference stays with the variable).
    exprOwnValue(*a.variable).ensureAttributeTable(4);
    (void)v->result();
    out = *v;
  } else {
    out = v->clone();
  }
  dropValues(s, a.indexCount);
  s.stack.push(std::move(out));
  s.attributePath.clear();
}

// Whether no other value shares v's result or attribute table (a clone of
// it would then equal it).
bool soleOwner(const exprValue& v) { return v.data.useCount() <= 1 && v.attributes.useCount() <= 1; }

// storeVar: T on top, the k index values below it; T stays.
void storeVariable(exprRunState& s, int32_t operand) {
  Access a = resolveVariable(s, operand);
  checkAttributeUse(s, a.indexCount);
  exprNeedValues(s.stack, 1);
  if (!a.variable) {
    s.stack.push(exprValue(int32_t{0}));
    return;
  }
  exprValue& t = s.stack.top();
  if (a.indexCount > 0) {
    uint32_t f = indexAt(s, *a.variable, a.indexCount, 1);
    exprOwnValue(*a.variable).setElement(t.clone(), f);
    exprValue kept = std::move(s.stack.top());
    s.stack.dropLast();
    dropValues(s, a.indexCount);
    s.stack.push(std::move(kept));
    return;
  }
  uint32_t e = a.variable->dimensionCount();
  if (e == 0 && a.variable != &t && soleOwner(t) && exprNextDrops(s, exprCode::pop, 1)) {
    // The statement drops T next: the variable takes it instead of a clone.
    *a.variable = std::move(t);
    a.variable->errorFlag = 0;
    return;
  }
  if (e > 0 && a.variable != &t) {
    uint32_t te = t.dimensionCount();
    if (te == 0 || te == e + 1) exprOwnValue(*a.variable).setElementChecked(t, 0);
    else if (te == e) *a.variable = t.clone();
    else s.runner.evaluationError("Array/matrix assign of different dimension");
  } else if (a.variable != &t) {
    *a.variable = t.clone();
  }
}

// v += amount on an integer or double scalar, its element changed directly
// as the compound arithmetic does; false for any other value.
bool stepScalar(exprValue& v, int32_t amount) {
  const int32_t op = amount > 0 ? opAdd : opSubtract;
  if (v.data.isInteger()) {
    btElement<int32_t>::operateScalar(1.0, op, v.data.integerRef());
    return true;
  }
  if (v.data.isReal()) {
    btElement<double>::operateScalar(1.0, op, v.data.realRef());
    return true;
  }
  btResult* r = v.result();
  if (!r) return false;
  if (typeid(*r) == typeid(btResItemSub<int32_t>)) {
    btElement<int32_t>::operateScalar(1.0, op, static_cast<btResItemSub<int32_t>*>(r)->value);
    return true;
  }
  if (typeid(*r) == typeid(btResItemSub<double>)) {
    btElement<double>::operateScalar(1.0, op, static_cast<btResItemSub<double>*>(r)->value);
    return true;
  }
  return false;
}

// postIncrement/postDecrement step after use, preIncrement/preDecrement
// before; with indexes the pushed value is an independent copy taken after
// the step.
void stepVariable(exprRunState& s, int32_t operand, int32_t code) {
  Access a = resolveVariable(s, operand);
  checkAttributeUse(s, a.indexCount);
  if (!a.variable) {
    dropValues(s, a.indexCount);
    s.stack.push(exprValue(int32_t{0}));
    return;
  }
  int32_t amount = code == exprCode::postIncrement || code == exprCode::preIncrement ? 1 : -1;
  bool after = code == exprCode::postIncrement || code == exprCode::postDecrement;
  exprValue& v = exprOwnValue(*a.variable);
  if (a.indexCount > 0) {
    uint32_t f = indexAt(s, v, a.indexCount, 0);
    v.addToElement(amount, f);
    exprValue out = v.clone();
    dropValues(s, a.indexCount);
    s.stack.push(std::move(out));
    return;
  }
  // A statement "i++;" drops the value at once: none is made.
  const bool dropped = exprNextDrops(s, exprCode::pop, 1);
  exprValue before;
  if (after && !dropped) before = v.clone();
  if (!stepScalar(v, amount)) {
    if (amount > 0) v.addAssign(exprValue(int32_t{1}));
    else v.subtractAssign(exprValue(int32_t{1}));
  }
  if (dropped) s.stack.push(exprValue());
  else s.stack.push(after ? std::move(before) : a.variable->clone());
}

// size0, sizeAll, dims.
void pushSize(exprRunState& s, int32_t operand, int32_t code) {
  Access a = resolveVariable(s, operand);
  int32_t d = code == exprCode::sizeAll ? exprPopInteger(s.stack) : 0;
  int32_t answer = 0;
  if (a.variable) {
    if (code == exprCode::dims) answer = static_cast<int32_t>(a.variable->dimensionCount());
    else if (d >= 0) answer = static_cast<int32_t>(a.variable->dimensionSize(static_cast<uint32_t>(d)));
  }
  s.stack.push(exprValue(answer));
}

// arrayIndex: the top n values become one array of the widest element type.
// The whole operand is the count (the parser packs nothing above it), so a
// brace list of more than 31 values takes them all off the stack.
void makeArray(exprRunState& s, int32_t operand) {
  int32_t n = operand;
  if (n <= 1) return;
  exprNeedValues(s.stack, static_cast<uint32_t>(n));
  int32_t type = 1;
  for (int32_t i = 0; i < n; ++i) {
    int32_t t = s.stack.peek(static_cast<uint32_t>(i)).elementType();
    type = t > type ? t : type;
  }
  exprValue out(createResult(type, n, 0));
  for (int32_t i = 0; i < n; ++i) {
    out.setElement(s.stack.top(), static_cast<uint32_t>(n - 1 - i));
    s.stack.dropLast();
  }
  s.stack.push(std::move(out));
}

// The d sizes as the script wrote them, truncated toward zero, the last one
// on top; a size below 0 or past 2^31 - 1 is refused before it can wrap.
void popArraySizes(exprRunState& s, int32_t d, int32_t* sizes) {
  double wanted[6] = {};
  for (int32_t i = d - 1; i >= 0; --i) wanted[i] = std::trunc(exprPopNumber(s.stack));
  for (int32_t i = 0; i < d; ++i) {
    if (wanted[i] < 0) TR2L_RAISE_FORMAT("Array size %.0f of dimension %d is negative", wanted[i], i + 1);
    if (!(wanted[i] <= INT32_MAX)) {
      TR2L_RAISE_FORMAT("Array size %.0f of dimension %d is too large (at most %d)", wanted[i], i + 1, INT32_MAX);
    }
    sizes[i] = static_cast<int32_t>(wanted[i]);
  }
}

// createArray: an empty array of d dimensions, the sizes popped.
void createArray(exprRunState& s, int32_t operand) {
  if (operand == 0) {
    s.stack.push(exprValue(0.0));
    return;
  }
  Triple t = s.runner.operandTriple(operand);
  int32_t d = t.third;
  if (d < 1 || d > 6) TR2L_RAISE_FORMAT("An array has 1 to 6 dimensions, not %d", d);
  int32_t size[6] = {0, 0, 0, 0, 0, 0};
  popArraySizes(s, d, size);
  btResult* r = nullptr;
  switch (d) {
    case 1: r = createResult(t.second, size[0], 0); break;
    case 2: r = createResult(t.second, size[0], size[1]); break;
    case 3: r = createResult3D(t.second, size[0], size[1], size[2]); break;
    case 4: r = createResult4D(t.second, size[0], size[1], size[2], size[3]); break;
    case 5: r = createResult5D(t.second, size[0], size[1], size[2], size[3], size[4]); break;
    default: r = createResult6D(t.second, size[0], size[1], size[2], size[3], size[4], size[5]); break;
  }
  if (!r) TR2L_RAISE_FORMAT("An array of %d dimensions with these sizes can not be made", d);
  s.stack.push(exprValue(r));
}

// assignArray: element i of the variable from the i-th of the top n values.
// A variable without data (an open-dimension array not yet given a value)
// takes the n values as a whole new array.
void assignElements(exprRunState& s, int32_t operand) {
  int32_t n = operand % 1024;
  Access a = resolveVariable(s, operand / 1024);
  exprNeedValues(s.stack, static_cast<uint32_t>(n));
  if (a.variable && !a.variable->hasData() && n > 1) {
    makeArray(s, n);
    *resolveVariable(s, operand / 1024).variable = s.stack.top();
    dropValues(s, 1);
    return;
  }
  if (a.variable) {
    exprValue& v = exprOwnValue(*a.variable);
    for (int32_t i = 0; i < n; ++i) v.setElement(s.stack.peek(static_cast<uint32_t>(n - 1 - i)).clone(), i);
  }
  dropValues(s, n);
}

// objectCopy's modes: 0 object to object, 1 object to stack, 2 stack to object.
struct ObjectCopy {
  Triple to, from;
  int32_t mode = 0, size = 0;
};

ObjectCopy objectCopyOperand(exprRunState& s, int32_t operand) {
  Triple t = s.runner.operandTriple(operand);
  ObjectCopy c;
  c.to = s.runner.operandTriple(t.first);
  c.from = s.runner.operandTriple(t.second);
  int32_t low = t.third & 0x7fff;
  c.size = low & 0x4000 ? low - 0x8000 : low;
  c.mode = (t.third - c.size) / 32768;
  if (c.size < 0) c.size = 0;
  return c;
}

exprValue* slotOf(exprRunState& s, const Triple& place, int32_t i) {
  return s.runner.store.address(place.first, place.second + i);
}

// The element of an object array's slot at index i. A member that is an
// array itself makes the slot one dimension more than the indexes: its
// element is the member's whole value at that first index.
exprValue slotElement(const exprValue& slot, int32_t k, uint32_t i) {
  return slot.dimensionCount() > static_cast<uint32_t>(k) ? slot.element(i) : slot.namedElement(i);
}

void setSlotElement(exprValue& slot, const exprValue& v, int32_t k, uint32_t i) {
  exprValue& own = exprOwnValue(slot);
  if (own.dimensionCount() > static_cast<uint32_t>(k)) own.setElementChecked(v, i);
  else own.setElement(v, i);
}

// The members of an object array element share its index: an index outside
// the array is reported for the first member, and once an error is recorded
// the other members are not indexed (the run ends after the instruction).
bool elementFailed(const exprRunState& s) { return s.runner.hasErrors(); }

void copyObjectToObject(exprRunState& s, const ObjectCopy& c) {
  int32_t kd = c.to.third < 0 ? 0 : c.to.third, ks = c.from.third < 0 ? 0 : c.from.third;
  exprNeedValues(s.stack, static_cast<uint32_t>(kd + ks));
  for (int32_t i = 0; i < c.size && !elementFailed(s); ++i) {
    exprValue* d = slotOf(s, c.to, i);
    exprValue* q = slotOf(s, c.from, i);
    if (!d || !q) continue;
    exprValue copy = ks > 0 ? slotElement(*q, ks, indexAt(s, *q, ks, 0)) : q->clone();
    if (kd > 0) setSlotElement(*d, copy, kd, indexAt(s, *d, kd, static_cast<uint32_t>(ks)));
    else *d = std::move(copy);
  }
  dropValues(s, kd + ks);
}

void copyObjectToStack(exprRunState& s, const ObjectCopy& c) {
  int32_t k = c.from.third < 0 ? 0 : c.from.third;
  for (int32_t i = 0; i < c.size; ++i) {
    exprValue* q = slotOf(s, c.from, i);
    exprValue v;
    if (q && !elementFailed(s))
      v = k > 0 ? slotElement(*q, k, indexAt(s, *q, k, static_cast<uint32_t>(i))) : q->clone();
    s.stack.push(std::move(v));
  }
}

void copyStackToObject(exprRunState& s, const ObjectCopy& c) {
  int32_t kd = c.to.third < 0 ? 0 : c.to.third;
  exprNeedValues(s.stack, static_cast<uint32_t>(1 + c.size + kd));
  exprValue top = std::move(s.stack.top());
  s.stack.dropLast();
  for (int32_t i = 0; i < c.size && !elementFailed(s); ++i) {
    exprValue* d = slotOf(s, c.to, i);
    if (!d) continue;
    exprValue v = s.stack.peek(static_cast<uint32_t>(c.size - 1 - i)).clone();
    if (kd > 0) setSlotElement(*d, v, kd, indexAt(s, *d, kd, static_cast<uint32_t>(c.size)));
    else *d = std::move(v);
  }
  dropValues(s, c.size + kd);
  s.stack.push(std::move(top));
}

void copyObject(exprRunState& s, int32_t operand) {
  ObjectCopy c = objectCopyOperand(s, operand);
  switch (c.mode) {
    case 0: copyObjectToObject(s, c); break;
    case 1: copyObjectToStack(s, c); break;
    case 2: copyStackToObject(s, c); break;
    default: TR2L_RAISE("Undefined object assignment operator");
  }
}

// classArray: the top values of a class's record become arrays of n objects,
// each element the constructor's value (a member that is an array itself
// takes the whole array in each element, not its norm).
void classArray(exprRunState& s, int32_t operand) {
  Triple t = s.runner.operandTriple(operand);
  int32_t n = exprPopInteger(s.stack);
  exprIdentInfo record;
  if (!s.runner.identifiers.get(static_cast<unsigned long>(t.first), static_cast<unsigned long>(t.second), &record)) {
    s.runner.evaluationError("fail on class store");
    return;
  }
  int32_t m = s.runner.recordSize(record);
  if (m <= 0) return;
  exprNeedValues(s.stack, static_cast<uint32_t>(m));
  for (int32_t i = 0; i < m; ++i) {
    exprValue& v = s.stack.peek(static_cast<uint32_t>(i));
    exprValue objects(upConvertArray(v, n));
    if (v.dimensionCount() > 0)
      for (int32_t k = 0; k < n; ++k) objects.setElementChecked(v, static_cast<uint32_t>(k));
    v = std::move(objects);
  }
}

// loadExt and storeExt: this runner knows no external variables.
void externalVariable(exprRunState& s, int32_t operand, bool write) {
  Triple t = s.runner.operandTriple(operand);
  int32_t k = t.third < 0 ? 0 : t.third;
  exprValue answer = s.runner.namedVariable(s.runner.identifierName(t.second));
  if (write) {
    if (k == 0) return;
    exprNeedValues(s.stack, static_cast<uint32_t>(k + 1));
    exprValue top = std::move(s.stack.top());
    s.stack.dropLast();
    dropValues(s, k);
    s.stack.push(std::move(top));
  } else {
    dropValues(s, k);
    s.stack.push(std::move(answer));
  }
  s.attributePath.clear();
}

}  // namespace

bool exprInterpVariables(exprRunState& s, const exprInst& in) {
  const int32_t op = in.operand;
  switch (in.code) {
    case exprCode::loadVar: loadVariable(s, op, false); return true;
    case exprCode::referenceVar: loadVariable(s, op, true); return true;
    case exprCode::storeVar: storeVariable(s, op); return true;
    case exprCode::loadExt: externalVariable(s, op, false); return true;
    case exprCode::storeExt: externalVariable(s, op, true); return true;
    case exprCode::objectCopy: copyObject(s, op); return true;
    case exprCode::classArray: classArray(s, op); return true;
    case exprCode::attribute:
      if (op < 0 || static_cast<uint32_t>(op) >= s.runner.attributeRecords.count()) TR2L_RAISE("Out of bound");
      if (s.runner.attributeRecords[static_cast<uint32_t>(op)].isWhereSelection()) {
        exprNeedValues(s.stack, 1);
        s.whereClauses.emplace_back(s.stack.count() - 1, s.runner.attributeRecords[static_cast<uint32_t>(op)]);
      } else {
        s.attributePath.append(s.runner.attributeRecords[static_cast<uint32_t>(op)]);
      }
      return true;
    case exprCode::size0:
    case exprCode::sizeAll:
    case exprCode::dims: pushSize(s, op, in.code); return true;
    case exprCode::postIncrement:
    case exprCode::postDecrement:
    case exprCode::preIncrement:
    case exprCode::preDecrement: stepVariable(s, op, in.code); return true;
    case exprCode::createArray: createArray(s, op); return true;
    case exprCode::createArrayStack: s.stack.push(exprValue()); return true;
    case exprCode::arrayIndex: makeArray(s, op); return true;
    case exprCode::assignArray: assignElements(s, op); return true;
    default: return false;
  }
}
