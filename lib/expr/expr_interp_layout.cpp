// layoutElement .. portAdd: placing elements, collecting width profiles,
// connecting and moving ports, the element registers. The netlist work is the runner's
// netlist environment (defML_base); a runner without network answers with
// nothing placed and no nodes.
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "expr/expr_interp.h"
#include "expr/exprrunnerfunc.h"
#include "num/width.h"
#include "num/planegeometry.h"

namespace {

constexpr double kProfileTolerance = 1e-14;
constexpr uint32_t kWidthFunctionCache = 16;

int32_t low15(int32_t operand) {
  int32_t p = operand & 0x7fff;
  return p >= 0x4000 ? p - 0x8000 : p;
}

// A port name of the string pool ("Out of bound" outside it).
const char* poolText(const exprRunnerBase& r, int32_t index) {
  const char* text = r.stringConstantText(index);
  if (!text) TR2L_RAISE("Out of bound");
  return text;
}

affineTransform& currentTransform(exprRunnerBase& r) { return r.transforms.top(); }

// Replaces the current transform by the one that applies it first, then t.
void composeOnTop(exprRunnerBase& r, const affineTransform& t) {
  affineTransform top = r.transforms.pop();
  r.transforms.push(t.compose(top));
}

void moveRegisters(exprRunnerBase& r) {
  r.elements.previous = r.elements.current;
  r.elements.previousId = r.elements.currentId;
}

// layoutElement, operand below 0: the layout group.
void placeGroup(exprRunState& s, int32_t operand) {
  exprRunnerBase& r = s.runner;
  s.stack.push(exprValue(int32_t{0}));
  const char* name = r.identifierName(~operand);
  std::string group = (name && std::string(name) != "?") ? std::string(name).substr(0, 255) : "--";
  moveRegisters(r);
  mlNetlistObj* placed =
      r.placeLayoutGroup(group.substr(0, 127).c_str(), s.stack.top(), r.widthProfiles, r.currentPosition);
  r.elements.current = placed;
  if (placed) r.elements.currentId = s.stack.top().asInt();
}

// layoutElement, operand 0 or more: a library element with k arguments.
void placeLibraryElement(exprRunState& s, int32_t operand) {
  exprRunnerBase& r = s.runner;
  exprValue result(int32_t{0});
  int32_t k = 0;
  const mlElmDef* definition = r.findDefinition(operand, k);
  exprNeedValues(s.stack, static_cast<uint32_t>(k) + 1);
  if (definition) {
    moveRegisters(r);
    exprValue* arguments = k > 0 ? &s.stack.peek(static_cast<uint32_t>(k - 1)) : nullptr;
    mlNetlistObj* placed = r.placeElement(definition, arguments, r.widthProfiles, k, result, r.currentPosition);
    r.elements.current = placed;
    if (placed) r.elements.currentId = result.asInt();
  } else {
    r.placeElement(nullptr, nullptr, r.widthProfiles, k, result, r.currentPosition);
  }
  r.widthProfiles.clear();
  for (int32_t i = 0; i < k; ++i) s.stack.dropLast();
  s.stack.top() = std::move(result);
}

void addProfile(exprRunState& s, stdFunction* profile) {
  s.runner.widthProfiles.append(refStdFunction(profile));
  s.stack.push(exprValue(int32_t{0}));
}

// A constant width: the profile of the width collected before when it is
// the same number to the bit (a loop placing thousands of pieces of one
// width makes one profile).
void addConstantProfile(exprRunState& s, double w) {
  exprRunnerBase& r = s.runner;
  if (!r.constantWidth.get() || std::bit_cast<uint64_t>(w) != std::bit_cast<uint64_t>(r.constantWidthValue)) {
    r.constantWidth = refStdFunction(new widthConstant(w, kProfileTolerance));
    r.constantWidthValue = w;
  }
  r.widthProfiles.append(r.constantWidth);
  s.stack.push(exprValue(int32_t{0}));
}

void widthProfile(exprRunState& s, int32_t code, int32_t operand) {
  ccVarStack<exprValue>& st = s.stack;
  switch (code) {
    case exprCode::widthFix: addConstantProfile(s, exprPopNumber(st)); break;
    case exprCode::widthLin:
    case exprCode::widthPar: {
      double b = exprPopNumber(st), a = exprPopNumber(st);
      if (code == exprCode::widthLin) addProfile(s, new widthLinear(a, b, kProfileTolerance));
      else addProfile(s, new widthParabolic(a, b, kProfileTolerance));
      break;
    }
    case exprCode::widthExp: {
      double c = exprPopNumber(st), b = exprPopNumber(st), a = exprPopNumber(st);
      addProfile(s, new widthExponential(a, b, c, kProfileTolerance));
      break;
    }
    case exprCode::widthFun: {
      // The function keeps a copy of the frames; the variable's own frame goes.
      auto* f = new exprRunnerStdFunc(s.runner, {operand, true}, true, kWidthFunctionCache, false);
      s.runner.store.leaveFrame(true);
      addProfile(s, f);
      break;
    }
    default: {
      exprValue v = st.pop();
      s.runner.widthProfiles.append(s.runner.widthOfValue(v));
      st.push(exprValue(int32_t{0}));
      break;
    }
  }
}

// An element statement whose placement was refused (or whose element is
// unknown) leaves 0 as its element: it placed nothing, so its ports connect
// nothing and say nothing more. Component numbers start at 1.
bool nothingPlaced(const exprRunnerBase& r, const exprValue& element) {
  return r.hasNetwork() && element.asInt() == 0;
}

// The port position of node into value; the run-time error when it has none.
bool positionOf(exprRunnerBase& r, exprValue& value, int32_t node, const char* message) {
  if (r.portPosition(value, node)) return true;
  r.runtimeError(message);
  return false;
}

// portQuery: the position of a port of T's element, written into T.
void portQuery(exprRunState& s, int32_t operand) {
  exprRunnerBase& r = s.runner;
  int32_t node = r.portNode(s.stack.top(), poolText(r, low15(operand)));
  exprValue position;
  if (!positionOf(r, position, node, "Port not set yet, maybe you can try a ml::diffPort() instead")) return;
  s.stack.top() = std::move(position);
}

// portDifference: the placement of the second port seen from the first.
void portDifference(exprRunState& s, int32_t operand) {
  exprRunnerBase& r = s.runner;
  exprRunnerBase::Triple names = r.operandTriple(operand);
  const char* first = poolText(r, names.first);
  const char* second = poolText(r, names.second);
  exprNeedValues(s.stack, 2);
  int32_t a = r.portNode(s.stack.peek(1), first);
  int32_t b = r.portNode(s.stack.top(), second);
  affineTransform t;
  r.portDifference(a, b, r.currentPosition, t);
  s.stack.dropLast();
  s.stack.dropLast();
  exprValue point(shapePoint{t.tx, t.ty}, "");
  point.setAttribute("a", exprValue(std::atan2(t.m10, t.m00) / kRadiansPerDegree));
  s.stack.push(std::move(point));
}

// portTransform: a transform from three numbers or from a port's position.
void pushPortTransform(exprRunState& s, int32_t operand) {
  exprRunnerBase& r = s.runner;
  if (operand == 0) return;
  if (operand < 0) {
    exprNeedValues(s.stack, 4);
    s.stack.top().swap(s.stack.peek(3));
    double c = exprPopNumber(s.stack), b = exprPopNumber(s.stack), a = exprPopNumber(s.stack);
    int32_t node = 1;
    composeOnTop(r, r.newPortNode(static_cast<int32_t>(a), b, c, node));
    return;
  }
  int32_t node = r.portNode(s.stack.top(), poolText(r, low15(operand) - 1));
  s.stack.dropLast();
  exprValue position;
  if (!positionOf(r, position, node, "Port not set yet")) return;
  const exprValue* angle = position.findAttribute("a");
  std::complex<double> at = position.asComplex();
  composeOnTop(r, afTranslateRotate(at.real(), at.imag(), (angle ? angle->asDouble() : 0.0) * kRadiansPerDegree));
}

void pushRegisters(exprRunnerBase& r, bool push) {
  if (push) {
    r.pushNetworkPosition();
    r.savedElements.push_back(r.elements);
    return;
  }
  r.popNetworkPosition();
  if (r.savedElements.empty()) TR2L_RAISE("Empty stack");
  r.elements = r.savedElements.back();
  r.savedElements.pop_back();
}

// portAdd.
void ports(exprRunState& s, int32_t operand) {
  exprRunnerBase& r = s.runner;
  if (operand == 0) {
    s.stack.push(exprValue(r.hasNetwork() ? r.newNodeId() : int32_t{-1}));
    return;
  }
  int32_t node = exprPopInteger(s.stack);
  if (!r.hasNetwork()) {
    r.runtimeError("Port assign failed due to missing netlist");
    return;
  }
  if (operand < 2) TR2L_RAISE("Out of bound");
  exprNeedValues(s.stack, 1);
  if (nothingPlaced(r, s.stack.top())) return;
  const char* name = poolText(r, operand - 2);
  const affineTransform& t = currentTransform(r);
  bool assigned = t.isIdentity() ? r.assignPort(r.elements.currentId, name, node, nullptr, r.currentPosition)
                                 : r.assignPort(r.elements.currentId, name, node, &t, r.currentPosition);
  if (!assigned) r.runtimeError("Port assign failed");
}

// Relates B and A at the current transform, or fixes the one that is set.
void relateOrFix(exprRunnerBase& r, int32_t a, int32_t b) {
  const affineTransform& t = currentTransform(r);
  if (a >= 0 && b >= 0) r.relateNodes(b, a, t, r.currentPosition);
  else if (a >= 0 || b >= 0) r.fixNode(a >= 0 ? a : b, t, r.currentPosition);
}

// portConnect.
void connectPorts(exprRunState& s, int32_t operand) {
  exprRunnerBase& r = s.runner;
  ccVarStack<exprValue>& st = s.stack;
  if (operand < 0) {
    exprNeedValues(st, 4);
    double c = exprPopNumber(st), b = exprPopNumber(st), a = exprPopNumber(st);
    if (nothingPlaced(r, st.top())) return;
    int32_t target = r.portNode(st.top(), poolText(r, ~operand));
    int32_t node = 0;
    affineTransform t = r.newPortNode(static_cast<int32_t>(a), b, c, node);
    r.relateNodes(node, target, t.compose(currentTransform(r)), r.currentPosition);
    return;
  }
  int32_t a = -1, b = -1;
  if (operand == 0) {
    exprNeedValues(st, 1);
    if (nothingPlaced(r, st.top())) return;
    if (!r.elements.current) {
      r.runtimeError("No element to connect");
      return;
    }
    a = r.portNodeOf(r.elements.currentId, r.firstPort(r.elements.current));
    if (r.elements.previous) b = r.portNodeOf(r.elements.previousId, r.lastPort(r.elements.previous));
    relateOrFix(r, a, b);
    return;
  }
  int32_t p = low15(operand), second = operand / 32768;
  std::string first;
  if (p == 1) {
    first = st.top().asText().c_str();
    st.dropLast();
  } else {
    if (p < 2) TR2L_RAISE("Out of bound");
    first = poolText(r, p - 2);
  }
  // The statement's own element lies below the one its port joins.
  if (nothingPlaced(r, second != 0 ? st.peek(1) : st.top())) {
    if (second != 0) st.dropLast();
    return;
  }
  a = r.portNode(st.top(), first.c_str());
  if (second != 0) {
    b = a;
    a = r.portNode(st.peek(1), poolText(r, second - 1));
    st.dropLast();
  }
  relateOrFix(r, a, b);
}

// portConnectStack: gives a port of element e the node of a port named on the stack.
void connectFromStack(exprRunState& s, int32_t operand) {
  exprRunnerBase& r = s.runner;
  ccVarStack<exprValue>& st = s.stack;
  exprNeedValues(st, 3);
  st.peek(2).swap(st.top());
  if (nothingPlaced(r, st.peek(2))) {
    st.dropLast();
    st.dropLast();
    return;
  }
  std::string name = st.top().asText().c_str();
  st.dropLast();
  int32_t node = r.portNode(st.top(), name.c_str());
  st.dropLast();
  int32_t element = st.top().asInt();
  int32_t a = operand / 32768;
  if (!r.hasNetwork()) {
    r.runtimeError("Port assign failed due to missing netlist");
  } else if (a == 0 || !r.assignPort(element, poolText(r, a), node, &currentTransform(r), r.currentPosition)) {
    r.runtimeError("Port assign failed");
  }
}

}  // namespace

bool exprInterpLayout(exprRunState& s, const exprInst& in) {
  exprRunnerBase& r = s.runner;
  switch (in.code) {
    case exprCode::layoutElement:
      if (in.operand < 0) placeGroup(s, in.operand);
      else placeLibraryElement(s, in.operand);
      return true;
    case exprCode::widthFix:
    case exprCode::widthLin:
    case exprCode::widthPar:
    case exprCode::widthExp:
    case exprCode::widthFun:
    case exprCode::widthRef: widthProfile(s, in.code, in.operand); return true;
    case exprCode::portConnect: connectPorts(s, in.operand); return true;
    case exprCode::portConnectStack: connectFromStack(s, in.operand); return true;
    case exprCode::portQuery: portQuery(s, in.operand); return true;
    case exprCode::portDifference: portDifference(s, in.operand); return true;
    case exprCode::portTransform: pushPortTransform(s, in.operand); return true;
    case exprCode::portFlip: composeOnTop(r, afMirror(in.operand)); return true;
    case exprCode::layoutName: {
      const char* name = r.identifierName(in.operand);
      if (name && std::string(name) != "?") r.nameElement(s.stack.top(), name);
      return true;
    }
    case exprCode::layoutPushPop: pushRegisters(r, in.operand != 0); return true;
    case exprCode::elementDone: r.completeElement(s.stack.top()); return true;
    case exprCode::portAdd: ports(s, in.operand); return true;
    default: return false;
  }
}
