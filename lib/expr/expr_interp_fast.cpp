// The run loop of runs without a reporter, or with one that looks only at
// the position markers, over a decoded form of the program kept per compiled
// program. Straight code runs the plain way: the form is made at the first
// jump back or call, and its parts are decoded as they show that they run
// more than once (see "Decoding what runs more than once").
//
// The decoded form has one entry per instruction address. The entry runs the
// instruction at its address and, where one of the compiler's frequent
// sequences starts there, the whole sequence: a variable compared with a
// constant or variable and the conditional jump on the answer, a value stored
// into a variable and dropped, a variable stepped and dropped, an operator
// whose right operand is a constant or a variable. Its operands are decoded
// once: the variable's block and slot, the constant's number, the jump
// target. Position markers before and inside a sequence belong to its entry.
//
// Longer sequences have entries too: a numeric expression of variables,
// constants, elements, operators, comparisons and maths functions of one
// number (stored, pushed, or
// followed by the conditional jump on its answer; a real variable that
// takes itself with operands applied one by one is changed in place), a
// text variable joined with texts and numbers and stored back (appended to
// its own text), a call
// with the frame of its arguments, a return of a variable or of an
// operator's answer, and the end of a loop pass (BLKpop, the step, the test
// and the next pass's frame). Elements of arrays have entries of their own
// (expr_interp_fast_elements.inc): an element read by an index variable or
// constant, pushed or as a step of a numeric expression, an element read by
// the index (or row and column) an expression computed before it, and a
// number stored into an element by indexes given or computed. After decoding, a test that enters a block
// pushes its frame, a call passes over the callee's first BLKpush, an
// operation pushed as the last argument of a call and the call are one
// entry, and so are a test and the return of a variable it goes on to, and
// the step of a loop without a frame of its own and the loop's test.
//
// An entry does all of its work or none: when the values are not what it
// handles (a value holding a result, attributes, a variable not found, too
// few values), it leaves everything as it was, the instruction at its address
// runs as the plain loop runs it, and the decoded loop goes on from the
// address that instruction leaves (an entry of several parts does each part
// whole or not at all, and goes on at the address of the first part it did
// not do). Errors, messages and values are therefore the plain loop's. Entries read no position: the last marker passed reaches
// the runner before an instruction runs the plain way, before a call or a
// return (which keep the call positions) and when the run ends.
//
// The form for a reporter of the position markers has an entry of its own
// at every marker, which passes it as the plain loop does (the reporter
// asked, the run ended there when it answers so); no other entry reads past
// a marker, so at every marker the run stands where the plain loop would.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <complex>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "expr/expr_interp.h"
#include "result/elementtypes.h"
#include "result/resultarray.h"
#include "result/resultmatrix.h"
#include "result/resultitem.h"

namespace {

struct FastRun;
struct FastOp;
// Answers the address to go on from, or kBail when the entry did nothing.
using FastFn = int32_t (*)(FastRun&, const FastOp&);
constexpr int32_t kBail = std::numeric_limits<int32_t>::min();

struct FastOp {
  FastFn fn = nullptr;
  int32_t next = 0;    // the address after the entry's instructions
  int32_t target = 0;  // the jump target
  uint32_t position = 0;
  bool hasPosition = false;
  // A conditional jump passes the markers itself (the loop then sees none):
  // its own when it jumps, those up to the address it goes on from when not.
  uint32_t jumpPosition = 0, nextPosition = 0;
  bool hasJumpPosition = false, hasNextPosition = false;
  int32_t block = 0, slot = 0;    // the variable
  int32_t block2 = 0, slot2 = 0;  // a variable operand (slot -1 of block 0: none)
  int32_t block3 = 0, slot3 = 0;  // the variable an assignment reads
  int32_t code = 0;               // operator, comparison, conversion or amount
  int32_t conversion = 0;         // of an assignment: 0 none, 1 integer, 2 real
  bool integerConstant = false;
  double constant = 0;  // an integer constant as its double
  double constant2 = 0; // the imaginary part of a complex constant
  const stdFunction* function = nullptr;  // a maths function
  int32_t integer = 0;  // the integer constant itself
  int32_t index = 0;    // an element's index when it is a constant
  // A conditional jump that goes on into a block: the frame it pushes then.
  int32_t pushBlock = -1;
  const FastOp* chain = nullptr;  // the end of a loop pass: the step's entry
};

// One operand of a text join: a variable (block, slot), the text constant
// number a, or an integer or real constant.
struct TextPart {
  enum Kind : int32_t { Variable, Text, Integer, Real } kind = Variable;
  int32_t a = 0, b = 0;
  double real = 0;
};

struct ExprItem;  // a step of a numeric expression


// Where the topmost frame of a block begins: kept until that frame changes
// (an entry that changes the frames forgets the blocks it touches, an
// instruction run the plain way forgets every block).
struct FrameEntry {
  int32_t block = -1;
  int64_t base = 0;
};

struct FastRun {
  exprRunState& s;
  programStore& store;
  ccVarStack<exprValue>& stack;
  exprDebugger_Interface* reporter;  // of the position markers, or null
  uint32_t position = 0;
  bool moved = false;  // a marker was passed that the runner has not seen
  FrameEntry frames[8];
  const TextPart* textParts = nullptr;  // the operands of the text joins
  const FastOp* ops = nullptr;           // the entries, by address
  const ExprItem* exprItems = nullptr;   // the steps of the expressions
  // Attribute names wait for the next variable instruction (only an
  // instruction run the plain way names them); no frame is known then.
  bool attributesNamed = false;
  // The form whose entries these are (its undecoded entries decode parts of
  // it while the run goes on).
  exprFastCode* form = nullptr;
};

}  // namespace

namespace {

// Gives zeroed memory that the vector leaves as it is: an entry that is
// never decoded is never written, so the pages of a long program's entries
// cost nothing until parts of it are decoded. A zero entry is the empty
// entry (no function, no chain).
template <class T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) {}
  T* allocate(size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }
  // The calloc'ed memory holds the value-initialised entry already.
  template <class U>
  void construct(U*) {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const ZeroedAllocator<U>&) const { return true; }
};

static_assert(std::is_trivially_copyable_v<FastOp> && std::is_trivially_destructible_v<FastOp>);

}  // namespace

using FastOps = std::vector<FastOp, ZeroedAllocator<FastOp>>;

struct exprFastCode {
  // The entries by address (zero until decoded) and the function that runs
  // each (unseen or seen until it is decoded: the run loop calls these).
  FastOps ops;
  std::vector<FastFn> fns;
  std::vector<TextPart> textParts;
  std::vector<ExprItem> exprItems;
  uint32_t generation = 0;
  const exprInst* code = nullptr;
  bool markerEntries = false;  // every marker its own entry
};

namespace {

// ---------------------------------------------------------------------------
// What the entries share

void flush(FastRun& f) {
  if (!f.moved) return;
  f.moved = false;
  exprSetPosition(f.s, f.position);
}

// flush inline, where a call is made.
[[gnu::always_inline]] inline void flushForCall(FastRun& f) {
  if (!f.moved) return;
  f.moved = false;
  exprReachPosition(f.s, f.position);
}

void passPosition(FastRun& f, uint32_t position) {
  f.position = position;
  f.moved = true;
}

[[gnu::always_inline]] inline bool isNumber(const exprValue& v) { return v.data.isInteger() || v.data.isReal(); }
[[gnu::always_inline]] inline double numberOf(const exprValue& v) { return v.data.isInteger() ? v.data.integer() : v.data.real(); }

// The variable of a block whose topmost frame is not known (or of the
// static block or a class member block): found in the frames or the static
// values; null where the plain instruction would have more to do (grow the
// static values, a frame in the static values, a slot outside the stack, an
// unknown block). A frame found is kept unless attributes are named (see
// plainVariable). Out of line: the entries keep only the known frame's path.
[[gnu::noinline]] exprValue* variableFound(FastRun& f, int32_t block, int32_t slot) {
  programStore& st = f.store;
  if (block == 0 || block >= exprClassMemberBlock) {
    if (slot < 0 || static_cast<uint32_t>(slot) >= st.globalValues.count()) return nullptr;
    return st.globalValues.data() + slot;
  }
  const exprFrame* frames = st.blockFrames.data();
  uint32_t i = st.blockFrames.count();
  while (i-- > 0 && frames[i].second != block) {
  }
  if (i == UINT32_MAX || frames[i].third != 0) return nullptr;
  if (!f.attributesNamed) {
    FrameEntry& known = f.frames[block & 7];
    known.block = block;
    known.base = frames[i].first;
  }
  const int64_t at = int64_t{slot} + frames[i].first;
  if (static_cast<uint64_t>(at) >= st.valueStack.count()) return nullptr;
  return st.valueStack.data() + at;
}

// The variable's value in the value stack (under a frame of its block) or
// the static values, as variableFound finds it; a block found before is
// asked for first (the lookups keep no static block (0) or class member
// block, so no such block is found there).
template <bool Plain>
[[gnu::always_inline]] inline exprValue* variableIn(FastRun& f, int32_t block, int32_t slot) {
  const FrameEntry& known = f.frames[block & 7];
  if (known.block != block) [[unlikely]] {
    // No frame is known while attributes are named: a known frame answers
    // for a plain variable without asking.
    if (Plain && f.attributesNamed) return nullptr;
    return variableFound(f, block, slot);
  }
  programStore& st = f.store;
  const int64_t at = int64_t{slot} + known.base;
  if (static_cast<uint64_t>(at) >= st.valueStack.count()) return nullptr;
  exprValue* v = st.valueStack.data() + at;
  // A slot below the count lies in the buffer.
  if (v == nullptr) __builtin_unreachable();
  return v;
}

[[gnu::always_inline]] inline exprValue* variableAt(FastRun& f, int32_t block, int32_t slot) {
  return variableIn<false>(f, block, slot);
}

// The topmost frame of the block changes (pushed, popped, renamed, moved).
[[gnu::always_inline]] inline void forgetFrame(FastRun& f, int32_t block) {
  FrameEntry& known = f.frames[block & 7];
  if (known.block == block) known.block = -1;
}

// The frame of the top one's block changes.
[[gnu::always_inline]] inline void forgetTopFrame(FastRun& f) {
  forgetFrame(f, f.store.blockFrames.data()[f.store.blockFrames.count() - 1].second);
}

// A frame of the block was pushed at base: the topmost one of its block now
// (the static block and the class member blocks are never kept: their
// variables are not in the frames).
[[gnu::always_inline]] inline void knowFrame(FastRun& f, int32_t block, int32_t base) {
  if (block <= 0 || block >= exprClassMemberBlock || f.attributesNamed) return;
  FrameEntry& known = f.frames[block & 7];
  known.block = block;
  known.base = base;
}

// After every instruction run the plain way (and before attributes are
// named): eight stores, no loop.
void forgetFrames(FastRun& f) {
  static_assert(sizeof(FastRun::frames) == 8 * sizeof(FrameEntry));
  FrameEntry* known = f.frames;
  known[0].block = known[1].block = known[2].block = known[3].block = -1;
  known[4].block = known[5].block = known[6].block = known[7].block = -1;
}

// The variable a reading or storing instruction may use without the plain
// instruction's attribute handling: none while attributes are named.
[[gnu::always_inline]] inline exprValue* plainVariable(FastRun& f, int32_t block, int32_t slot) {
  return variableIn<true>(f, block, slot);
}

// The real-to-int rule of the element arithmetic.
[[gnu::always_inline]] inline int32_t toInteger(double v) {
  return v > -2147483649.0 && v < 2147483648.0 ? static_cast<int32_t>(v) : resultRealToInt(v);
}

// e op= b as the element arithmetic does it for the codes decoded here.
[[gnu::always_inline]] inline void operate(double b, int32_t op, double& e) {
  switch (op) {
    case opMultiply: e = b * e; break;
    case opAdd: e = b + e; break;
    case opDivide: e = e / b; break;
    default: e = e - b; break;
  }
}

// S op= b where S holds its number in place: an integer with an integer
// stays one, a real takes either, an integer with a real becomes the real
// (the operators' scalar rules).
[[gnu::always_inline]] inline void combineNumber(exprValue& target, double b, bool integerOperand, int32_t op) {
  if (target.data.isReal()) {
    operate(b, op, target.data.realRef());
  } else if (integerOperand) {
    double v = target.data.integer();
    operate(b, op, v);
    target.data.integerRef() = toInteger(v);
  } else {
    double x = target.data.integer();
    operate(b, op, x);
    target.data.setReal(x);
  }
}


// A number held in place, or a constant.
struct Number {
  bool integer = false;
  int32_t whole = 0;
  double real = 0;
};

// One step of a numeric expression: its operand (a variable, block a and
// slot b, a constant, or the element of the array variable c / d by the
// index variable a / b or the integer constant whole) pushed, or the
// operator op (an arithmetic operator or a comparison code) applied to the
// top value and the operand, or to the top two values; or the top value
// (whole 1) or the top two (whole 2, row and column) replaced by the
// element of the array or matrix variable c / d that they index (Indexed);
// or a maths function of one number applied to the top value (Function).
struct ExprItem {
  enum Kind : int32_t { Variable, Constant, Operator, Element, Indexed, Function } kind = Variable;
  enum Step : int32_t { Push, Apply, Combine } step = Push;
  // What runSteps does: kind and step in one.
  enum Form : int32_t {
    PushVariable,
    PushConstant,
    ApplyVariable,
    ApplyConstant,
    CombineTop,
    PushElement,
    ApplyElement,
    IndexTop,
    IndexTop2,
    ApplyFunction
  } form = PushVariable;
  int32_t op = 0;
  int32_t a = 0, b = 0;
  int32_t c = 0, d = 0;
  bool integer = false;
  int32_t whole = 0;
  double real = 0;
  Number number;  // the constant
  // A maths function of one number applied to the top value (Function),
  // which an integer first becomes a real for when promote is 2.
  const stdFunction* function = nullptr;
  int32_t promote = 0;
  // Of the first step: the expression has no element, no division and no
  // constant but integers (its steps may run as integers).
  bool integers = false;
  // What evaluateIntegers does: form and operator in one.
  enum IntegerForm : int32_t {
    PushInteger,
    PushWhole,
    AddInteger,
    SubtractInteger,
    MultiplyInteger,
    AddWhole,
    SubtractWhole,
    MultiplyWhole,
    AddTop,
    SubtractTop,
    MultiplyTop
  } integerForm = PushInteger;
  // What evaluateReals does: a push, a function, or an application of the
  // operator (RealApplyVariable + 0 multiply, 1 add, 2 divide, 3 subtract)
  // or of the comparison op (RealCompareVariable ...) to the top value with
  // an operand or to the top two (RealCombineTop, RealCompareTop);
  // RealOther for every other step.
  enum RealForm : int32_t {
    RealPushVariable,
    RealPushConstant,
    RealPushElement,
    RealFunction,
    RealApplyVariable,
    RealApplyConstant = RealApplyVariable + 4,
    RealApplyElement = RealApplyConstant + 4,
    RealCombineTop = RealApplyElement + 4,
    RealCompareVariable = RealCombineTop + 4,  // the comparison op
    RealCompareConstant,
    RealCompareElement,
    RealCompareTop,
    RealIndexTop,   // the top value replaced by the element it indexes
    RealIndexTop2,  // the top two (row, column) by the matrix element
    RealOther
  } realForm = RealOther;
};

[[gnu::always_inline]] inline Number numberIn(const exprValue& v) {
  Number n;
  n.integer = v.data.isInteger();
  if (n.integer) n.whole = v.data.integer();
  else n.real = v.data.real();
  return n;
}

[[gnu::always_inline]] inline Number constantIn(const FastOp& op) {
  Number n;
  n.integer = op.integerConstant;
  n.whole = op.integer;
  n.real = op.constant;
  return n;
}

// The comparison of two numbers held in place: integers as integers, reals
// as reals, an integer and a real by number and never equal.
[[gnu::always_inline]] inline int32_t relation(int32_t code, const Number& a, const Number& b) {
  if (a.integer != b.integer) {
    const double x = a.integer ? a.whole : a.real, y = b.integer ? b.whole : b.real;
    return code == exprCode::notEqual ? 1 : exprRelation(code, x, y);
  }
  if (a.integer) return exprRelation(code, a.whole, b.whole);
  return exprRelation(code, a.real, b.real);
}

// a op b by combineNumber's rules.
[[gnu::always_inline]] inline Number combined(Number a, const Number& b, int32_t op) {
  const double y = b.integer ? b.whole : b.real;
  if (!a.integer) {
    operate(y, op, a.real);
  } else if (b.integer) {
    double v = a.whole;
    operate(y, op, v);
    a.whole = toInteger(v);
  } else {
    a.real = a.whole;
    a.integer = false;
    operate(y, op, a.real);
  }
  return a;
}

[[gnu::always_inline]] inline bool isComparisonCode(int32_t op) { return exprCode::isComparison(op); }

// a op= b by combined's rules, two integers without the detour through
// doubles where the answer fits; a comparison gives the integer answer of
// relation; false for a division by 0.
[[gnu::always_inline]] inline bool apply(Number& a, const Number& b, int32_t op) {
  if (isComparisonCode(op)) {
    a.whole = relation(op, a, b);
    a.integer = true;
    return true;
  }
  if (a.integer && b.integer && op != opDivide) {
    int32_t answer = 0;
    const bool over = op == opAdd        ? __builtin_add_overflow(a.whole, b.whole, &answer)
                      : op == opSubtract ? __builtin_sub_overflow(a.whole, b.whole, &answer)
                                         : __builtin_mul_overflow(a.whole, b.whole, &answer);
    if (!over) {
      a.whole = answer;
      return true;
    }
  }
  if (op == opDivide && std::fabs(b.integer ? b.whole : b.real) < 1e-300) return false;
  a = combined(a, b, op);
  return true;
}

// The maths function of a step applied to n as the plain instruction
// applies it to a number held in place: an integer made a real first when
// the function gives reals, else kept an integer by the real-to-int rule.
[[gnu::always_inline]] inline void applyFunctionTo(Number& n, const stdFunction& function, int32_t promote) {
  if (n.integer && promote >= resultDouble) {
    n.real = n.whole;
    n.integer = false;
  }
  if (n.integer) btElement<int32_t>::applyFunction(function, n.whole);
  else btElement<double>::applyFunction(function, n.real);
}

[[gnu::always_inline]] inline void setNumber(exprValue& v, const Number& n) {
  if (n.integer) v.data.setInteger(n.whole);
  else v.data.setReal(n.real);
}

[[gnu::always_inline]] inline void pushNumber(ccVarStack<exprValue>& stack, const Number& n) {
  exprValue& slot = stack.pushSlot();
  setNumber(slot, n);
  slot.attributes.release();
  slot.errorFlag = 0;
}

#include "expr/expr_interp_fast_complex.inc"

// ---------------------------------------------------------------------------
// The entries

int32_t bail(FastRun&, const FastOp&) { return kBail; }

int32_t passMarkers(FastRun&, const FastOp& op) { return op.next; }

int32_t jump(FastRun&, const FastOp& op) { return op.target; }

// A position marker (its position in op.position) passed as the plain loop
// passes it; a stop ends the run here.
int32_t reportMarker(FastRun& f, const FastOp& op) {
  if (!exprSetPosition(f.s, op.position, f.reporter)) return op.next;
  f.s.running = false;
  return kBail;
}

int32_t pushVariable(FastRun& f, const FastOp& op) {
  const exprValue* v = plainVariable(f, op.block, op.slot);
  if (!v || v->hasAttributeTable()) return kBail;
  if (isNumber(*v)) pushNumber(f.stack, numberIn(*v));
  else if (v->data.isComplex()) pushComplex(f.stack, v->data.first(), v->data.second());
  else return kBail;
  return op.next;
}

int32_t pushConstant(FastRun& f, const FastOp& op) {
  pushNumber(f.stack, constantIn(op));
  return op.next;
}

// An operator on the top two values.
template <int32_t Op>
int32_t arithmetic(FastRun& f, const FastOp& op) {
  const uint32_t n = f.stack.count();
  if (n < 2) return kBail;
  exprValue* top = f.stack.data() + n - 1;
  if (!isNumber(top[-1]) || !isNumber(top[0])) {
    if (!complexOperands(top[-1], top[0]) || !combineComplex<Op>(top[-1], top[0])) return kBail;
    f.stack.dropLast();
    return op.next;
  }
  const double b = numberOf(top[0]);
  if (Op == opDivide && std::fabs(b) < 1e-300) return kBail;
  combineNumber(top[-1], b, top[0].data.isInteger(), Op);
  f.stack.dropLast();
  return op.next;
}

// A constant loaded and an operator: the top value op= the constant.
template <int32_t Op>
int32_t arithmeticConstant(FastRun& f, const FastOp& op) {
  const uint32_t n = f.stack.count();
  if (n < 1 || !isNumber(f.stack.data()[n - 1])) return complexWithConstant<Op>(f, op) ? op.next : kBail;
  combineNumber(f.stack.data()[n - 1], op.constant, op.integerConstant, Op);
  return op.next;
}

// A variable loaded and an operator: the top value op= the variable.
template <int32_t Op>
int32_t arithmeticVariable(FastRun& f, const FastOp& op) {
  const uint32_t n = f.stack.count();
  const exprValue* v = plainVariable(f, op.block, op.slot);
  if (!v || !isNumber(*v) || n < 1 || !isNumber(f.stack.data()[n - 1])) return kBail;
  const double b = numberOf(*v);
  if (Op == opDivide && std::fabs(b) < 1e-300) return kBail;
  combineNumber(f.stack.data()[n - 1], b, v->data.isInteger(), Op);
  return op.next;
}

// A comparison of the top two values: S becomes the integer answer.
template <int32_t Code>
int32_t compare(FastRun& f, const FastOp& op) {
  const uint32_t n = f.stack.count();
  if (n < 2) return kBail;
  exprValue* top = f.stack.data() + n - 1;
  if (!isNumber(top[-1]) || !isNumber(top[0])) return kBail;
  const int32_t answer = relation(Code, numberIn(top[-1]), numberIn(top[0]));
  f.stack.dropLast();
  exprValue& v = f.stack.data()[n - 2];
  v.data.setInteger(answer);
  v.attributes.release();
  v.errorFlag = 0;
  return op.next;
}

// What code 12 does: a frame of the block over nothing yet.
[[gnu::always_inline]] inline void pushSegment(FastRun& f, int32_t block) {
  const auto base = static_cast<int32_t>(f.stack.count());
  f.store.blockFrames.push(exprFrame{base, block, 0});
  knowFrame(f, block, base);
}

// A variable (a, found as plainVariable finds (op.block, op.slot)) compared
// with a constant or a variable.
template <int32_t Code>
[[gnu::always_inline]] inline bool comparedWith(FastRun& f, const FastOp& op, const exprValue* a, int32_t& answer) {
  if (!a || !isNumber(*a)) return false;
  if (op.block2 == 0 && op.slot2 < 0) {
    answer = a->data.isInteger() && op.integerConstant ? exprRelation(Code, a->data.integer(), op.integer)
                                                       : relation(Code, numberIn(*a), constantIn(op));
  } else {
    const exprValue* b = variableAt(f, op.block2, op.slot2);
    if (!b || !isNumber(*b)) return false;
    answer = relation(Code, numberIn(*a), numberIn(*b));
  }
  return true;
}

// A variable compared with a constant or a variable, and the jump when the
// answer is 0: nothing reaches the stack.
template <int32_t Code>
[[gnu::always_inline]] inline bool compared(FastRun& f, const FastOp& op, int32_t& answer) {
  return comparedWith<Code>(f, op, plainVariable(f, op.block, op.slot), answer);
}

// compared for the test after a step whose variable x (plainVariable's) the
// step changed: x itself when the test reads the same variable first.
template <int32_t Code>
[[gnu::always_inline]] inline bool comparedAfter(FastRun& f, const FastOp& step, const exprValue* x, const FastOp& test,
                                                 int32_t& answer) {
  if (test.block == step.block && test.slot == step.slot) return comparedWith<Code>(f, test, x, answer);
  return compared<Code>(f, test, answer);
}

// Where a comparison with a jump goes on from its answer (the frame of the
// block it enters pushed, the markers passed).
[[gnu::always_inline]] inline int32_t branchOn(FastRun& f, const FastOp& op, int32_t answer) {
  if (answer != 0) {
    if (op.pushBlock >= 0) pushSegment(f, op.pushBlock);
    if (op.hasNextPosition) passPosition(f, op.nextPosition);
    return op.next;
  }
  if (op.hasJumpPosition) passPosition(f, op.jumpPosition);
  return op.target;
}

template <int32_t Code>
int32_t compareJump(FastRun& f, const FastOp& op) {
  int32_t answer = 0;
  if (!compared<Code>(f, op, answer)) return kBail;
  return branchOn(f, op, answer);
}

int32_t jumpFalse(FastRun& f, const FastOp& op) {
  const uint32_t n = f.stack.count();
  if (n < 1 || !f.stack.data()[n - 1].data.isInteger()) return kBail;
  const bool truth = f.stack.data()[n - 1].data.integer() != 0;
  f.stack.dropLast();
  return truth ? op.next : op.target;
}

// Conversion 1 (integer) or 2 (real) of a number on top, where it needs no
// rounding rule; false when it is not such.
[[gnu::always_inline]] inline bool canConvert(const exprValue& v, int32_t code) {
  return code == 0 || (isNumber(v) && (code == 2 || v.data.isInteger()));
}

[[gnu::always_inline]] inline void convert(exprValue& v, int32_t code) {
  if (code == 2 && v.data.isInteger()) v.data.setReal(v.data.integer());
}

int32_t convertTop(FastRun& f, const FastOp& op) {
  const uint32_t n = f.stack.count();
  if (n < 1 || !canConvert(f.stack.data()[n - 1], op.code)) return kBail;
  convert(f.stack.data()[n - 1], op.code);
  return op.next;
}

// The top value (converted first when code is 1 or 2) stored into a scalar
// variable and dropped: the variable takes it over.
int32_t storeDrop(FastRun& f, const FastOp& op) {
  const uint32_t n = f.stack.count();
  exprValue* v = plainVariable(f, op.block, op.slot);
  if (!v || n < 1) return kBail;
  exprValue& t = f.stack.data()[n - 1];
  if (!isNumber(*v) && !v->data.isComplex() && !v->data.isEmpty()) return kBail;
  if (t.data.isComplex() && (op.code == 0 || op.code == 3) && v != &t && t.attributes.useCount() <= 1) {
    if (t.attributes.isEmpty()) {
      v->data.setComplex(t.data.first(), t.data.second());
      v->attributes.release();
    } else {
      *v = std::move(t);
    }
    v->errorFlag = 0;
    f.stack.dropLast();
    return op.next;
  }
  if (v == &t || !isNumber(t) || t.attributes.useCount() > 1 || op.code == 3 || !canConvert(t, op.code)) return kBail;
  convert(t, op.code);
  if (t.attributes.isEmpty()) {
    setNumber(*v, numberIn(t));
    v->attributes.release();
  } else {
    *v = std::move(t);
  }
  v->errorFlag = 0;
  f.stack.dropLast();
  return op.next;
}

// y op c or y op z of scalar variables and a constant (block3 / slot3 y,
// block2 / slot2 z or the constant); false when the plain instructions would
// do more than that.
template <int32_t Op>
[[gnu::always_inline]] inline bool operation(FastRun& f, const FastOp& op, Number& answer) {
  const exprValue* y = plainVariable(f, op.block3, op.slot3);
  if (!y || !isNumber(*y) || y->hasAttributeTable()) return false;
  Number b = constantIn(op);
  if (op.block2 != 0 || op.slot2 >= 0) {
    const exprValue* z = variableAt(f, op.block2, op.slot2);
    if (!z || !isNumber(*z)) return false;
    b = numberIn(*z);
  }
  if (Op == opDivide && std::fabs(b.integer ? b.whole : b.real) < 1e-300) return false;
  answer = numberIn(*y);
  apply(answer, b, Op);
  return true;
}

// The answer stored into the scalar variable x as a store that takes over
// a number does it (converted first when conversion is 1 or 2); false when
// the plain instructions would do more (x missing or not such a variable,
// a real for an integer).
[[gnu::always_inline]] inline bool storeAnswer(exprValue* x, Number answer, int32_t conversion) {
  if (!x || (conversion == 1 && !answer.integer) || (!isNumber(*x) && !x->data.isEmpty())) return false;
  if (conversion == 2 && answer.integer) {
    answer.real = answer.whole;
    answer.integer = false;
  }
  setNumber(*x, answer);
  x->attributes.release();
  x->errorFlag = 0;
  return true;
}

// x = y of scalar variables (y block3 / slot3) where y holds a number or
// a complex number without attributes: stored as storeDrop stores the
// value LDvar y pushed, nothing reaching the stack.
int32_t copyStore(FastRun& f, const FastOp& op) {
  const exprValue* y = plainVariable(f, op.block3, op.slot3);
  if (!y || y->hasAttributeTable()) return kBail;
  if (isNumber(*y)) return storeAnswer(plainVariable(f, op.block, op.slot), numberIn(*y), op.conversion) ? op.next : kBail;
  exprValue* x = plainVariable(f, op.block, op.slot);
  if (!y->data.isComplex() || !x || op.conversion != 0 || (!isNumber(*x) && !x->data.isComplex() && !x->data.isEmpty()))
    return kBail;
  x->data.setComplex(y->data.first(), y->data.second());
  x->attributes.release();
  x->errorFlag = 0;
  return op.next;
}

// e op= b of two integers where the answer is an integer that fits (op
// addition, subtraction or multiplication); false otherwise.
[[gnu::always_inline]] inline bool applyInteger(int32_t& e, int32_t b, int32_t op) {
  int32_t answer = 0;
  bool over = true;
  switch (op) {
    case opAdd: over = __builtin_add_overflow(e, b, &answer); break;
    case opSubtract: over = __builtin_sub_overflow(e, b, &answer); break;
    case opMultiply: over = __builtin_mul_overflow(e, b, &answer); break;
    default: break;
  }
  if (over) return false;
  e = answer;
  return true;
}

// x = y op c or x = y op z, the value not kept: nothing reaches the stack.
template <int32_t Op>
int32_t assignOperation(FastRun& f, const FastOp& op) {
  Number answer;
  if (!operation<Op>(f, op, answer) || !storeAnswer(variableAt(f, op.block, op.slot), answer, op.conversion))
    return kBail;
  return op.next;
}

// x = x op c or x = x op z where x keeps its kind (integers whose answer
// fits, a real not stored as an integer) is changed in place, others as
// assignOperation does them.
// x is the variable as plainVariable finds it.
template <int32_t Op>
[[gnu::always_inline]] inline int32_t updateInPlace(FastRun& f, const FastOp& op, exprValue* x) {
  if (!x || !isNumber(*x) || x->hasAttributeTable()) return assignOperation<Op>(f, op);
  Number b = constantIn(op);
  if (op.block2 != 0 || op.slot2 >= 0) {
    const exprValue* z = variableAt(f, op.block2, op.slot2);
    if (!z || !isNumber(*z)) return assignOperation<Op>(f, op);
    b = numberIn(*z);
  }
  if (x->data.isReal()) {
    const double y = b.integer ? b.whole : b.real;
    if (op.conversion == 1 || (Op == opDivide && std::fabs(y) < 1e-300)) return assignOperation<Op>(f, op);
    operate(y, Op, x->data.realRef());
  } else if (!b.integer || op.conversion == 2 || !applyInteger(x->data.integerRef(), b.whole, Op)) {
    return assignOperation<Op>(f, op);
  }
  x->errorFlag = 0;
  return op.next;
}

template <int32_t Op>
int32_t updateOperation(FastRun& f, const FastOp& op) {
  return updateInPlace<Op>(f, op, plainVariable(f, op.block, op.slot));
}

// y op c or y op z pushed.
template <int32_t Op>
int32_t pushOperation(FastRun& f, const FastOp& op) {
  Number answer;
  if (!operation<Op>(f, op, answer)) return pushComplexOperation<Op>(f, op) ? op.next : kBail;
  pushNumber(f.stack, answer);
  return op.next;
}

// A scalar variable (v, as plainVariable finds it) stepped by the amount,
// the value not kept.
[[gnu::always_inline]] inline int32_t stepVariable(FastRun& f, const FastOp& op, exprValue* v) {
  if (!v || !isNumber(*v)) return kBail;
  const int32_t how = op.code > 0 ? opAdd : opSubtract;
  int32_t stepped = 0;
  if (v->data.isReal()) {
    operate(1.0, how, v->data.realRef());
  } else if (!__builtin_add_overflow(v->data.integer(), op.code > 0 ? 1 : -1, &stepped)) {
    v->data.integerRef() = stepped;
  } else {
    double x = v->data.integer();
    operate(1.0, how, x);
    v->data.integerRef() = toInteger(x);
  }
  return op.next;
}

[[gnu::always_inline]] inline int32_t stepVariable(FastRun& f, const FastOp& op) {
  return stepVariable(f, op, plainVariable(f, op.block, op.slot));
}

int32_t stepDrop(FastRun& f, const FastOp& op) { return stepVariable(f, op); }

// The text scalars a join appends to in place: unnamed, without unit or
// caption, held by one value alone (the form an append keeps).
using TextScalar = btResItemSub<strLabelSize<768>>;
constexpr int32_t kMaxTextParts = 4;

bool isOwnText(const exprValue& v) {
  if (v.data.isInPlace() || v.data.useCount() != 1 || v.hasAttributeTable()) return false;
  const btResult* r = v.result();
  return r && typeid(*r) == typeid(TextScalar) && r->unit == 0 && r->name.c_str()[0] == '\0' &&
         r->caption.c_str()[0] == '\0';
}

// A value whose text a join appends as the joins of the plain loop do: a
// number held in place or a text scalar.
bool isJoinable(const exprValue& v) {
  if (isNumber(v)) return true;
  if (v.data.isInPlace()) return false;
  const btResult* r = v.result();
  return r && typeid(*r) == typeid(TextScalar);
}

// The text of a join operand in buffer; false when the plain instructions
// would do more than append it.
bool partText(FastRun& f, const TextPart& part, const exprValue* target, char* buffer) {
  switch (part.kind) {
    case TextPart::Variable: {
      const exprValue* v = variableAt(f, part.a, part.b);
      if (!v || v == target || !isJoinable(*v)) return false;
      v->toText(buffer, 0);
      return true;
    }
    case TextPart::Text: exprTextConstant(f.s, part.a).toText(buffer, 0); return true;
    case TextPart::Integer: btElement<int32_t>::format(buffer, part.a); return true;
    default: btElement<double>::format(buffer, part.real); return true;
  }
}

// x = x + a + b ... of a text variable x, the value not kept: the operands'
// texts are appended to the text x holds alone, instead of to a copy of it
// that then replaces it (op.code: the first operand, op.integer: how many).
int32_t textJoin(FastRun& f, const FastOp& op) {
  exprValue* x = plainVariable(f, op.block, op.slot);
  if (!x || !isOwnText(*x)) return kBail;
  char texts[kMaxTextParts][resultTextSize];
  const TextPart* parts = f.textParts + op.code;
  for (int32_t i = 0; i < op.integer; ++i)
    if (!partText(f, parts[i], x, texts[i])) return kBail;
  strLabelSize<768>& text = static_cast<TextScalar*>(x->result())->value;
  for (int32_t i = 0; i < op.integer; ++i) text += texts[i];
  x->errorFlag = 0;
  return op.next;
}

int32_t popValues(FastRun& f, const FastOp& op) {
  if (f.stack.count() < static_cast<uint32_t>(op.code)) return kBail;
  for (int32_t i = 0; i < op.code; ++i) f.stack.dropLast();
  return op.next;
}

int32_t segmentPush(FastRun& f, const FastOp& op) {
  pushSegment(f, op.code);
  return op.next;
}

int32_t blockPush(FastRun& f, const FastOp& op) {
  if (f.store.blockFrames.isEmpty()) return kBail;
  forgetTopFrame(f);
  forgetFrame(f, op.code);
  f.store.setFrameBlock(op.code);
  return op.next;
}

// The top frame popped, the values above its base first (what code 13 and
// a return do); there is one.
[[gnu::always_inline]] inline void popFrame(FastRun& f) {
  ccVarStack<exprFrame>& frames = f.store.blockFrames;
  forgetTopFrame(f);
  const int32_t base = frames.data()[frames.count() - 1].first;
  f.stack.dropTo(base < 0 ? 0u : static_cast<uint32_t>(base));
  frames.dropLast();
}

// The top `taken` values dropped, popFrame, then the number pushed (a
// return): it takes the slot of the lowest value dropped when there is one.
[[gnu::always_inline]] inline void popFrameFor(FastRun& f, const Number& answer, uint32_t taken) {
  ccVarStack<exprFrame>& frames = f.store.blockFrames;
  const uint32_t n = frames.count();
  const exprFrame* top = frames.data() + n - 1;
  const int32_t base = top->first;
  // A recursive call returns to the frame of the same block below it.
  if (n > 1 && top[-1].second == top->second && top[-1].third == 0) knowFrame(f, top->second, top[-1].first);
  else forgetFrame(f, top->second);
  frames.dropLast();
  const uint32_t count = f.stack.count();
  const uint32_t keep = std::min(count - taken, base < 0 ? 0u : static_cast<uint32_t>(base));
  if (count <= keep) {
    pushNumber(f.stack, answer);
    return;
  }
  f.stack.dropTo(keep + 1);
  exprValue& slot = f.stack.data()[keep];
  setNumber(slot, answer);
  slot.attributes.release();
  slot.errorFlag = 0;
}

int32_t blockPop(FastRun& f, const FastOp& op) {
  if (f.store.blockFrames.isEmpty()) return kBail;
  popFrame(f);
  return op.next;
}

// The new frame has block 0, which no lookup goes through.
int32_t frameOpen(FastRun& f, const FastOp& op) {
  f.store.pushFrame();
  return op.next;
}

// Code 1001 with n >= 0: the top n values become the first slots of the top frame.
int32_t shiftBase(FastRun& f, const FastOp& op) {
  if (f.store.blockFrames.isEmpty() || f.stack.count() < static_cast<uint32_t>(op.code)) return kBail;
  forgetTopFrame(f);
  f.store.shiftFrameBase(op.code);
  return op.next;
}

// A call's own call position: a copy of the caller's (0 at the outermost level).
[[gnu::always_inline]] inline void pushCallPosition(ccVarStack<uint32_t>& positions) {
  const uint32_t n = positions.count();
  positions.push(n == 0 ? 0 : positions.data()[n - 1]);
}

int32_t call(FastRun& f, const FastOp& op) {
  exprRunState& s = f.s;
  if (s.pendingArguments != 0 || s.returnStack.count() > exprMaxCallDepth) return kBail;
  flush(f);
  pushCallPosition(s.runner.callPositions);
  s.returnStack.push(op.next);
  return op.target;
}

// Code 1007: back to the caller with the top value as the result.
int32_t callReturn(FastRun& f, const FastOp&) {
  exprRunState& s = f.s;
  if (s.returnStack.isEmpty() || s.returnStack.top() == kBail || f.stack.isEmpty() ||
      f.store.blockFrames.isEmpty())
    return kBail;
  flush(f);
  const int32_t back = s.returnStack.pop();
  if (!s.runner.callPositions.isEmpty()) s.runner.callPositions.dropLast();
  exprValue& top = f.stack.data()[f.stack.count() - 1];
  exprValueData data = std::move(top.data);
  ccRefPtr<ccLookup<exprValue>> attributes = std::move(top.attributes);
  const uint8_t errorFlag = top.errorFlag;
  f.stack.dropLast();
  forgetTopFrame(f);
  f.store.leaveFrame(true);
  exprValue& result = f.stack.pushSlot();
  result.data = std::move(data);
  result.attributes = std::move(attributes);
  result.errorFlag = errorFlag;
  return back;
}

// An operator whose answer is stored into a scalar variable and dropped:
// Kind 0 on the top two values, 1 the top value with the constant, 2 the
// top value with the variable block2 / slot2 (the stored variable block /
// slot, converted first when conversion is 1 or 2).
template <int32_t Op, int Kind>
int32_t operateStore(FastRun& f, const FastOp& op) {
  const uint32_t n = f.stack.count();
  if (n < (Kind == 0 ? 2u : 1u)) return kBail;
  exprValue* left = f.stack.data() + n - (Kind == 0 ? 2 : 1);
  if (!isNumber(*left) || !left->attributes.isEmpty()) return kBail;
  Number b = constantIn(op);
  if (Kind == 0) {
    if (!isNumber(left[1])) return kBail;
    b = numberIn(left[1]);
  } else if (Kind == 2) {
    const exprValue* v = plainVariable(f, op.block2, op.slot2);
    if (!v || !isNumber(*v)) return kBail;
    b = numberIn(*v);
  }
  if (Op == opDivide && std::fabs(b.integer ? b.whole : b.real) < 1e-300) return kBail;
  exprValue* x = plainVariable(f, op.block, op.slot);
  if (x == left || (Kind == 0 && x == left + 1) || !storeAnswer(x, combined(numberIn(*left), b, Op), op.conversion))
    return kBail;
  f.stack.dropLast();
  if (Kind == 0) f.stack.dropLast();
  return op.next;
}

// ArgEnd, BLKpush(b), STCK - #n, Call: a frame of block b (op.code) over
// the top n values (op.integer), then the call; the marker before the call
// (jumpPosition) is passed first. The callee's first entry, when it only
// names the frame b again, is passed over (its marker in op.position).
[[gnu::always_inline]] inline int32_t callFunction(FastRun& f, const FastOp& op) {
  exprRunState& s = f.s;
  const uint32_t n = f.stack.count();
  if (s.pendingArguments != 0 || s.returnStack.count() > exprMaxCallDepth || n < static_cast<uint32_t>(op.integer))
    return kBail;
  const int32_t base = static_cast<int32_t>(n) - op.integer;
  f.store.blockFrames.push(exprFrame{base, op.code, 0});
  knowFrame(f, op.code, base);
  if (op.hasJumpPosition) passPosition(f, op.jumpPosition);
  flushForCall(f);
  pushCallPosition(s.runner.callPositions);
  s.returnStack.push(op.next);
  return op.target;
}

// y op c or y op z pushed as the argument of the call that follows (the
// entry op.chain at op.next): both entries in one, the markers of the first
// (jumpPosition) passed before the call's.
template <int32_t Op>
int32_t operationCall(FastRun& f, const FastOp& op) {
  Number answer;
  if (!operation<Op>(f, op, answer)) {
    const int32_t at = pushOperation<Op>(f, op);
    if (at != kBail && op.hasJumpPosition) passPosition(f, op.jumpPosition);
    return at;
  }
  pushNumber(f.stack, answer);
  if (op.hasJumpPosition) passPosition(f, op.jumpPosition);
  const FastOp& call = *op.chain;
  const int32_t target = callFunction(f, call);
  if (target == kBail) return op.next;
  if (call.hasPosition) passPosition(f, call.position);
  return target;
}

// What code 1007 does after the result was taken from the stack (values:
// how many values the instructions before it took): the number pushed in
// the caller.
[[gnu::always_inline]] inline bool canReturn(FastRun& f, uint32_t values) {
  const ccVarStack<int32_t>& back = f.s.returnStack;
  const uint32_t n = back.count();
  return n != 0 && back.data()[n - 1] != kBail && f.stack.count() >= values && !f.store.blockFrames.isEmpty();
}

// The answer of the top `taken` values returned (canReturn(f, taken) holds).
// The marker passed reaches the runner; the call position it would set goes
// with the call.
[[gnu::always_inline]] inline int32_t returnNumber(FastRun& f, const FastOp& op, const Number& answer, uint32_t taken) {
  exprRunState& s = f.s;
  if (op.hasJumpPosition) passPosition(f, op.jumpPosition);
  if (f.moved) {
    f.moved = false;
    s.runner.currentPosition = f.position;
    stdError_SetContextOnly(static_cast<int32_t>(f.position));
  }
  ccVarStack<int32_t>& returns = s.returnStack;
  const int32_t back = returns.data()[returns.count() - 1];
  returns.dropLast();
  s.runner.callPositions.dropLast();
  popFrameFor(f, answer, taken);
  return back;
}

// LDvar x, RET: the variable's number is the result.
[[gnu::always_inline]] inline int32_t returnVariable(FastRun& f, const FastOp& op) {
  const exprValue* v = plainVariable(f, op.block, op.slot);
  if (!v || !isNumber(*v) || v->hasAttributeTable() || !canReturn(f, 0)) return kBail;
  return returnNumber(f, op, numberIn(*v), 0);
}

// A comparison whose jump goes past LDvar x, RET (op.chain at op.next):
// both entries in one, as `if (n < 2) return n;` is.
template <int32_t Code>
int32_t compareReturn(FastRun& f, const FastOp& op) {
  int32_t answer = 0;
  if (!compared<Code>(f, op, answer)) return kBail;
  if (answer == 0) {
    if (op.hasJumpPosition) passPosition(f, op.jumpPosition);
    return op.target;
  }
  if (op.hasNextPosition) passPosition(f, op.nextPosition);
  const int32_t back = returnVariable(f, *op.chain);
  return back == kBail ? op.next : back;
}

// An operator on the top two values, RET: its answer is the result.
template <int32_t Op>
int32_t returnOperation(FastRun& f, const FastOp& op) {
  if (!canReturn(f, 2)) return kBail;
  const exprValue* top = f.stack.data() + f.stack.count() - 1;
  if (!isNumber(top[-1]) || !isNumber(top[0]) || !top[-1].attributes.isEmpty() || top[-1].errorFlag != 0)
    return kBail;
  const Number b = numberIn(top[0]);
  if (Op == opDivide && std::fabs(b.integer ? b.whole : b.real) < 1e-300) return kBail;
  Number answer = numberIn(top[-1]);
  apply(answer, b, Op);
  return returnNumber(f, op, answer, 2);
}

// The steps of a numeric expression (op.integer steps from op.code) on
// numbers held in place, the plain instructions' rules for each; false when
// the plain instructions would do more (a variable that is not such a
// number or has attributes, a division by 0).
constexpr int32_t kMaxExprItems = 24, kMaxExprDepth = 8;


// The variable of an expression step, when it holds a number in place
// without attributes.
[[gnu::always_inline]] inline const exprValue* exprVariable(FastRun& f, const ExprItem& item) {
  const exprValue* v = plainVariable(f, item.a, item.b);
  return v && isNumber(*v) && !v->hasAttributeTable() ? v : nullptr;
}

// Defined with the element entries (expr_interp_fast_elements.inc), inlined into the steps.
[[gnu::always_inline]] inline bool elementNumber(FastRun& f, const ExprItem& item, Number& n);
[[gnu::always_inline]] inline bool indexedNumber(FastRun& f, const ExprItem& item, Number& n);
[[gnu::always_inline]] inline bool matrixNumber(FastRun& f, const ExprItem& item, Number& row, const Number& column);

// The values of an expression's steps: written before they are read, so
// left as they are until then.
union ExprValues {
  ExprValues() {}
  Number number[kMaxExprDepth];
};

// The integer of an expression step's variable, when it holds one in
// place without attributes.
[[gnu::always_inline]] inline bool integerVariable(FastRun& f, const ExprItem& item, int32_t& whole) {
  const exprValue* v = plainVariable(f, item.a, item.b);
  if (!v || !v->data.isInteger() || v->hasAttributeTable()) return false;
  whole = v->data.integer();
  return true;
}

// The steps of an expression whose first step says it has only integer
// constants, while they are integers whose answers fit: true with the
// answer when all are, else false with the step to go on from (i) and the
// values found so far (depth of them).
[[gnu::always_inline]] inline bool evaluateIntegers(FastRun& f, const ExprItem* items, int32_t count, int32_t& i,
                                                    Number* values, int32_t& depth, Number& answer) {
  // The top value stays in top (a register), the values below it in below,
  // whose first entry is a place holder: depth values in all.
  int32_t below[kMaxExprDepth + 1];
  int32_t top = 0;
  auto push = [&](int32_t value) __attribute__((always_inline)) {
    below[depth++] = top;
    top = value;
  };
  // The top two values combined by op into one.
  auto combine = [&](int32_t op) __attribute__((always_inline)) {
    int32_t left = below[depth - 1];
    if (!applyInteger(left, top, op)) return false;
    top = left;
    --depth;
    return true;
  };
  for (; i < count; ++i) {
    const ExprItem& item = items[i];
    int32_t b = 0;
    bool done = false;
    switch (item.integerForm) {
      case ExprItem::PushInteger:
        done = integerVariable(f, item, b);
        if (done) push(b);
        break;
      case ExprItem::PushWhole: done = true; push(item.whole); break;
      case ExprItem::AddInteger: done = integerVariable(f, item, b) && applyInteger(top, b, opAdd); break;
      case ExprItem::SubtractInteger: done = integerVariable(f, item, b) && applyInteger(top, b, opSubtract); break;
      case ExprItem::MultiplyInteger: done = integerVariable(f, item, b) && applyInteger(top, b, opMultiply); break;
      case ExprItem::AddWhole: done = applyInteger(top, item.whole, opAdd); break;
      case ExprItem::SubtractWhole: done = applyInteger(top, item.whole, opSubtract); break;
      case ExprItem::MultiplyWhole: done = applyInteger(top, item.whole, opMultiply); break;
      case ExprItem::AddTop: done = combine(opAdd); break;
      case ExprItem::SubtractTop: done = combine(opSubtract); break;
      default: done = combine(opMultiply); break;
    }
    if (!done) break;
  }
  if (i == count) {
    answer.integer = true;
    answer.whole = top;
    return true;
  }
  for (int32_t k = 1; k < depth; ++k) values[k - 1] = Number{true, below[k], 0};
  if (depth > 0) values[depth - 1] = Number{true, top, 0};
  return false;
}

// The steps of an expression from step i to count by the rules of apply,
// the values left in values (depth of them).
[[gnu::always_inline]] inline bool runSteps(FastRun& f, const ExprItem* items, int32_t i, int32_t count,
                                            Number* values, int32_t& depth) {
  for (; i < count; ++i) {
    const ExprItem& item = items[i];
    const exprValue* v = nullptr;
    switch (item.form) {
      case ExprItem::PushVariable:
        if (!(v = exprVariable(f, item))) return false;
        values[depth++] = numberIn(*v);
        break;
      case ExprItem::PushConstant: values[depth++] = item.number; break;
      case ExprItem::ApplyVariable:
        if (!(v = exprVariable(f, item)) || !apply(values[depth - 1], numberIn(*v), item.op)) return false;
        break;
      case ExprItem::ApplyConstant:
        if (!apply(values[depth - 1], item.number, item.op)) return false;
        break;
      case ExprItem::PushElement:
        if (!elementNumber(f, item, values[depth])) return false;
        ++depth;
        break;
      case ExprItem::ApplyElement: {
        Number element;
        if (!elementNumber(f, item, element) || !apply(values[depth - 1], element, item.op)) return false;
        break;
      }
      case ExprItem::IndexTop:
        if (!indexedNumber(f, item, values[depth - 1])) return false;
        break;
      case ExprItem::IndexTop2:
        --depth;
        if (!matrixNumber(f, item, values[depth - 1], values[depth])) return false;
        break;
      case ExprItem::ApplyFunction: applyFunctionTo(values[depth - 1], *item.function, item.promote); break;
      default:
        --depth;
        if (!apply(values[depth - 1], values[depth], item.op)) return false;
        break;
    }
  }
  return true;
}

// The operand of a pushing or applying step as a double, whole telling
// whether it is an integer: false where it is neither.
[[gnu::always_inline]] inline bool variableOperand(FastRun& f, const ExprItem& item, double& b, bool& whole) {
  const exprValue* v = plainVariable(f, item.a, item.b);
  if (!v || v->hasAttributeTable()) return false;
  if (v->data.isReal()) {
    b = v->data.real();
    whole = false;
    return true;
  }
  if (!v->data.isInteger()) return false;
  b = v->data.integer();
  whole = true;
  return true;
}

[[gnu::always_inline]] inline bool elementOperand(FastRun& f, const ExprItem& item, double& b, bool& whole) {
  Number n;
  if (!elementNumber(f, item, n)) return false;
  whole = n.integer;
  b = whole ? n.whole : n.real;
  return true;
}

// value op= b as apply's rules give it: two integers (held exactly in the
// doubles) as integers while the answer fits, else a real answer; false
// where two integers divide or overflow, or a divisor is 0.
template <int32_t Op>
[[gnu::always_inline]] inline bool applyReal(double b, bool whole, double& value, bool& valueWhole) {
  if (whole && valueWhole) {
    int32_t e = static_cast<int32_t>(value);
    if (Op == opDivide || !applyInteger(e, static_cast<int32_t>(b), Op)) return false;
    value = e;
    return true;
  }
  if (Op == opDivide && std::fabs(b) < 1e-300) return false;
  operate(b, Op, value);
  valueWhole = false;
  return true;
}

// An operand (Kind 0 a variable, 1 a constant, 2 an element) applied by Op
// to the top value as applyReal does it.
template <int32_t Kind, int32_t Op>
[[gnu::always_inline]] inline bool applyOperand(FastRun& f, const ExprItem& item, double& top, bool& topWhole) {
  double b = 0;
  bool whole = false;
  if constexpr (Kind == 0) {
    if (!variableOperand(f, item, b, whole)) return false;
  } else if constexpr (Kind == 1) {
    b = item.real;
    whole = item.integer;
  } else {
    if (!elementOperand(f, item, b, whole)) return false;
  }
  return applyReal<Op>(b, whole, top, topWhole);
}

// The steps of an expression in doubles, each value marked whole or not:
// what apply's rules give (two integers as integers while the answer fits,
// an integer met by a real becomes that real, a comparison gives the
// integer answer of relation, an index its element), without their tests
// of kind at each step. False where an operand is not a number, two
// integers divide or overflow, a divisor is 0 or an element is not taken
// here (the steps are then run by those rules from the start: reading
// changes nothing).
// The top value stays in top (a register), the values below it in values;
// each step is one branch of one switch (realForm: the form and the
// operator in one). Pushed: the first step, a push, is done already and
// pushed the real first.
template <bool Pushed = false>
[[gnu::always_inline]] inline bool evaluateReals(FastRun& f, const ExprItem* items, int32_t count, Number& answer,
                                                 double first = 0) {
  using R = ExprItem::RealForm;
  double values[kMaxExprDepth + 1];
  bool wholes[kMaxExprDepth + 1];
  double top = 0, b = 0;
  bool topWhole = true, whole = false;
  int32_t below = 0;  // the values under top, the first of them a place holder
  if (Pushed) {
    values[below] = top;
    wholes[below++] = topWhole;
    top = first;
    topWhole = false;
  }
  auto push = [&]() __attribute__((always_inline)) {
    values[below] = top;
    wholes[below++] = topWhole;
    top = b;
    topWhole = whole;
  };
  // The top two values combined by Op into one.
  auto combine = [&]<int32_t Op>() __attribute__((always_inline)) {
    double left = values[--below];
    bool leftWhole = wholes[below];
    if (!applyReal<Op>(top, topWhole, left, leftWhole)) return false;
    top = left;
    topWhole = leftWhole;
    return true;
  };
  // The element that the number x (whole or not) indexes, made the top value.
  auto element = [&](bool found, const Number& x) __attribute__((always_inline)) {
    if (found) {
      top = x.integer ? x.whole : x.real;
      topWhole = x.integer;
    }
    return found;
  };
  // top = the comparison of top with b: an integer answer.
  auto compare = [&](int32_t code) __attribute__((always_inline)) {
    const Number left{topWhole, topWhole ? static_cast<int32_t>(top) : 0, top};
    const Number right{whole, whole ? static_cast<int32_t>(b) : 0, b};
    top = relation(code, left, right);
    topWhole = true;
  };
  for (int32_t i = Pushed ? 1 : 0; i < count; ++i) {
    const ExprItem& item = items[i];
    bool done = true;
    switch (static_cast<int32_t>(item.realForm)) {
      case R::RealPushVariable:
        done = variableOperand(f, item, b, whole);
        if (done) push();
        break;
      case R::RealPushConstant:
        b = item.real;
        whole = item.integer;
        push();
        break;
      case R::RealPushElement:
        done = elementOperand(f, item, b, whole);
        if (done) push();
        break;
      case R::RealFunction:
        // An integer that the function keeps an integer goes by the general rules.
        done = !topWhole || item.promote >= resultDouble;
        if (done) btElement<double>::applyFunction(*item.function, top);
        topWhole = false;
        break;
      case R::RealApplyVariable + 0: done = applyOperand<0, opMultiply>(f, item, top, topWhole); break;
      case R::RealApplyVariable + 1: done = applyOperand<0, opAdd>(f, item, top, topWhole); break;
      case R::RealApplyVariable + 2: done = applyOperand<0, opDivide>(f, item, top, topWhole); break;
      case R::RealApplyVariable + 3: done = applyOperand<0, opSubtract>(f, item, top, topWhole); break;
      case R::RealApplyConstant + 0: done = applyOperand<1, opMultiply>(f, item, top, topWhole); break;
      case R::RealApplyConstant + 1: done = applyOperand<1, opAdd>(f, item, top, topWhole); break;
      case R::RealApplyConstant + 2: done = applyOperand<1, opDivide>(f, item, top, topWhole); break;
      case R::RealApplyConstant + 3: done = applyOperand<1, opSubtract>(f, item, top, topWhole); break;
      case R::RealApplyElement + 0: done = applyOperand<2, opMultiply>(f, item, top, topWhole); break;
      case R::RealApplyElement + 1: done = applyOperand<2, opAdd>(f, item, top, topWhole); break;
      case R::RealApplyElement + 2: done = applyOperand<2, opDivide>(f, item, top, topWhole); break;
      case R::RealApplyElement + 3: done = applyOperand<2, opSubtract>(f, item, top, topWhole); break;
      case R::RealCombineTop + 0: done = combine.template operator()<opMultiply>(); break;
      case R::RealCombineTop + 1: done = combine.template operator()<opAdd>(); break;
      case R::RealCombineTop + 2: done = combine.template operator()<opDivide>(); break;
      case R::RealCombineTop + 3: done = combine.template operator()<opSubtract>(); break;
      case R::RealCompareVariable:
        done = variableOperand(f, item, b, whole);
        if (done) compare(item.op);
        break;
      case R::RealCompareConstant:
        b = item.real;
        whole = item.integer;
        compare(item.op);
        break;
      case R::RealCompareElement:
        done = elementOperand(f, item, b, whole);
        if (done) compare(item.op);
        break;
      case R::RealIndexTop: {
        Number x{topWhole, topWhole ? static_cast<int32_t>(top) : 0, top};
        done = element(indexedNumber(f, item, x), x);
        break;
      }
      case R::RealIndexTop2: {
        const Number column{topWhole, topWhole ? static_cast<int32_t>(top) : 0, top};
        const double row = values[--below];
        const bool rowWhole = wholes[below];
        Number x{rowWhole, rowWhole ? static_cast<int32_t>(row) : 0, row};
        done = element(matrixNumber(f, item, x, column), x);
        break;
      }
      case R::RealCompareTop:
        b = top;
        whole = topWhole;
        top = values[--below];
        topWhole = wholes[below];
        compare(item.op);
        break;
      case R::RealOther: done = false; break;
      // Every step has one of the forms above (realFormOf): no range test.
      default: __builtin_unreachable();
    }
    if (!done) return false;
  }
  // A whole answer is an integer operand or a comparison's answer, exact.
  answer.integer = topWhole;
  if (topWhole) answer.whole = static_cast<int32_t>(top);
  else answer.real = top;
  return count > 0;
}

// The steps of an expression, integers as integers while the answers fit
// (evaluateIntegers), reals as reals (evaluateReals), the rest by the rules
// of apply.
[[gnu::always_inline]] inline bool evaluateSteps(FastRun& f, const FastOp& op, Number& answer) {
  ExprValues steps;
  Number* values = steps.number;
  int32_t depth = 0, i = 0;
  const ExprItem* items = f.exprItems + op.code;
  if (items[0].integers && evaluateIntegers(f, items, op.integer, i, values, depth, answer)) return true;
  if (evaluateReals(f, items, op.integer, answer)) return true;
  if (!runSteps(f, items, i, op.integer, values, depth)) return false;
  answer = values[0];
  return true;
}

// A numeric expression of variables, constants and at least two operators,
// its value pushed.
int32_t expressionPush(FastRun& f, const FastOp& op) {
  Number answer;
  if (!evaluateSteps(f, op, answer)) return kBail;
  pushNumber(f.stack, answer);
  return op.next;
}

// Such an expression (a comparison last, as a rule) and the jump when its
// answer is the integer 0: nothing reaches the stack.
int32_t expressionJump(FastRun& f, const FastOp& op) {
  Number answer;
  if (!evaluateSteps(f, op, answer) || !answer.integer) return kBail;
  return branchOn(f, op, answer.whole);
}

// x = such an expression, the value not kept (converted first when
// conversion is 1 or 2).
int32_t expressionStore(FastRun& f, const FastOp& op) {
  Number answer;
  if (!evaluateSteps(f, op, answer) || !storeAnswer(plainVariable(f, op.block, op.slot), answer, op.conversion))
    return kBail;
  return op.next;
}

// x = x op b op c ... (every step after x a variable, a constant or an
// element applied to the value so far) where x holds a real without
// attributes: x changed in place when every step is done; others as
// expressionStore does them.
int32_t accumulate(FastRun& f, const FastOp& op) {
  exprValue* x = plainVariable(f, op.block, op.slot);
  if (!x || !x->data.isReal() || x->hasAttributeTable()) return expressionStore(f, op);
  double value = x->data.real();
  const ExprItem* items = f.exprItems + op.code;
  for (int32_t i = 1; i < op.integer; ++i) {
    const ExprItem& item = items[i];
    Number b;
    const exprValue* v = nullptr;
    switch (item.form) {
      case ExprItem::ApplyVariable:
        if (!(v = exprVariable(f, item))) return kBail;
        b = numberIn(*v);
        break;
      case ExprItem::ApplyConstant: b = item.number; break;
      default:
        if (!elementNumber(f, item, b)) return kBail;
        break;
    }
    const double y = b.integer ? b.whole : b.real;
    if (item.op == opDivide && std::fabs(y) < 1e-300) return kBail;
    operate(y, item.op, value);
  }
  x->data.realRef() = value;
  x->errorFlag = 0;
  return op.next;
}

// The end of a loop pass where the next pass would push the frame the
// BLKpop pops, over the same values, and the step and the test use no
// variable of that block (the decoding saw to that): the frame stays (the
// values above its base go) instead of being popped and pushed again. kBail
// when that does not apply; the frame is popped where the pass does not go
// on.
template <int32_t Code>
[[gnu::always_inline]] inline int32_t keepPassFrame(FastRun& f, const FastOp& op) {
  const FastOp& step = *op.chain;
  const FastOp& test = f.ops[step.next];
  ccVarStack<exprFrame>& frames = f.store.blockFrames;
  if (frames.isEmpty()) return kBail;
  const exprFrame top = frames.data()[frames.count() - 1];
  const int32_t block = top.second;
  if (test.pushBlock != block || top.third != 0 || top.first < 0 || static_cast<uint32_t>(top.first) > f.stack.count())
    return kBail;
  f.stack.dropTo(static_cast<uint32_t>(top.first));
  auto leave = [&f, &frames, block](int32_t at) {
    forgetFrame(f, block);
    frames.dropLast();
    return at;
  };
  if (op.hasJumpPosition) passPosition(f, op.jumpPosition);
  exprValue* x = plainVariable(f, step.block, step.slot);
  if (stepVariable(f, step, x) == kBail) return leave(op.next);
  if (step.hasPosition) passPosition(f, step.position);
  int32_t answer = 0;
  if (!comparedAfter<Code>(f, step, x, test, answer)) return leave(step.next);
  if (answer == 0) {
    if (test.hasJumpPosition) passPosition(f, test.jumpPosition);
    return leave(test.target);
  }
  if (test.hasNextPosition) passPosition(f, test.nextPosition);
  return test.next;
}

// The end of a loop pass: BLKpop, the step of the loop variable (op.chain)
// and the loop's test (the step's successor), with the frame of the next
// pass when the test pushes one. The markers of each part are passed when
// it is done (the BLKpop's kept in jumpPosition); when a part can not be
// done here, the run goes on at its address.
template <int32_t Code, bool KeepFrame>
int32_t loopEnd(FastRun& f, const FastOp& op) {
  if (KeepFrame) {
    const int32_t kept = keepPassFrame<Code>(f, op);
    if (kept != kBail) return kept;
  }
  if (blockPop(f, op) == kBail) return kBail;
  if (op.hasJumpPosition) passPosition(f, op.jumpPosition);
  const FastOp& step = *op.chain;
  exprValue* x = plainVariable(f, step.block, step.slot);
  if (stepVariable(f, step, x) == kBail) return op.next;
  if (step.hasPosition) passPosition(f, step.position);
  const FastOp& test = f.ops[step.next];
  int32_t answer = 0;
  if (!comparedAfter<Code>(f, step, x, test, answer)) return step.next;
  return branchOn(f, test, answer);
}

// A step of a variable or x = x op b that goes on at the test of a loop
// without a frame of its own (a comparison with a jump, op.chain): one entry
// does both. The step's markers are passed before the test (jumpPosition);
// when the test can not be done here, the run goes on at its address.
// Step 0 is a step of a variable, 1 and 2 x = x + b and x = x - b.
template <int32_t Step, int32_t Code>
int32_t stepCompareJump(FastRun& f, const FastOp& op) {
  exprValue* x = plainVariable(f, op.block, op.slot);
  const int32_t next = Step == 0   ? stepVariable(f, op, x)
                       : Step == 1 ? updateInPlace<opAdd>(f, op, x)
                                   : updateInPlace<opSubtract>(f, op, x);
  if (next == kBail) return kBail;
  if (op.hasJumpPosition) passPosition(f, op.jumpPosition);
  const FastOp& test = *op.chain;
  int32_t answer = 0;
  if (!comparedAfter<Code>(f, op, x, test, answer)) return next;
  return branchOn(f, test, answer);
}

// The entry of an element operator (opMultiply, opAdd, opDivide, opSubtract)
// or of a comparison code (exprCode::equal to greaterEqual): entry(c) with c the code as a type.
template <class Entry>
FastFn byOperator(int32_t op, Entry entry) {
  switch (op) {
    case opMultiply: return entry(std::integral_constant<int32_t, opMultiply>{});
    case opAdd: return entry(std::integral_constant<int32_t, opAdd>{});
    case opDivide: return entry(std::integral_constant<int32_t, opDivide>{});
    case opSubtract: return entry(std::integral_constant<int32_t, opSubtract>{});
    default: return nullptr;
  }
}

template <class Entry>
FastFn byComparison(int32_t code, Entry entry) {
  switch (code) {
    case exprCode::equal: return entry(std::integral_constant<int32_t, exprCode::equal>{});
    case exprCode::notEqual: return entry(std::integral_constant<int32_t, exprCode::notEqual>{});
    case exprCode::less: return entry(std::integral_constant<int32_t, exprCode::less>{});
    case exprCode::greater: return entry(std::integral_constant<int32_t, exprCode::greater>{});
    case exprCode::lessEqual: return entry(std::integral_constant<int32_t, exprCode::lessEqual>{});
    case exprCode::greaterEqual: return entry(std::integral_constant<int32_t, exprCode::greaterEqual>{});
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Decoding

// Reads the instructions from an address on, passing the markers (the last
// one's position kept).
struct Reader {
  const exprInst* code;
  int32_t count;
  int32_t at;
  bool markerEntries = false;  // a marker ends what can be read
  uint32_t position = 0;
  bool hasPosition = false;
  int32_t markers = 0;  // markers passed before the last instruction read

  const exprInst* next() {
    markers = 0;
    if (markerEntries && at < count && code[at].code == exprCode::marker) return nullptr;
    while (at < count && code[at].code == exprCode::marker) {
      position = static_cast<uint32_t>(code[at].operand);
      hasPosition = true;
      ++markers;
      ++at;
    }
    return at < count ? &code[at++] : nullptr;
  }
  // The entry covers what was read.
  FastOp finish(FastFn fn, FastOp op) const {
    op.fn = fn;
    op.next = at;
    op.position = position;
    op.hasPosition = hasPosition;
    return op;
  }
};

// The (block, slot) of a variable instruction without indexes.
bool plainOperand(const exprRunnerBase& r, const exprInst* in, int32_t code, int32_t& block, int32_t& slot) {
  if (!in || in->code != code || in->operand <= 0 || static_cast<uint32_t>(in->operand) > r.operandTable.count())
    return false;
  const exprRunnerBase::Triple t = r.operandTriple(in->operand);
  if (t.third > 0) return false;
  block = t.first;
  slot = t.second;
  return true;
}

bool constantOf(const exprRunnerBase& r, const exprInst* in, FastOp& op) {
  if (!in) return false;
  if (in->code == exprCode::loadInt) {
    op.integerConstant = true;
    op.integer = in->operand;
    op.constant = in->operand;
    return true;
  }
  if (in->code != exprCode::loadDouble || in->operand < 0 ||
      static_cast<uint32_t>(in->operand) >= r.doubleConstants.count())
    return false;
  op.integerConstant = false;
  op.constant = r.doubleConstants.data()[in->operand];
  return true;
}

// The element operator of an arithmetic code, -1 for others.
int32_t operatorOf(const exprInst* in) {
  if (!in) return -1;
  switch (in->code) {
    case exprCode::initArray:
    case exprCode::add: return opAdd;
    case exprCode::subtract: return opSubtract;
    case exprCode::multiply: return opMultiply;
    case exprCode::divide: return opDivide;
    default: return -1;
  }
}

bool isComparison(const exprInst* in) { return in && exprCode::isComparison(in->code); }

bool isDropOne(const exprInst* in, const Reader& reader) {
  return in && in->code == exprCode::pop && in->operand == 1 && reader.markers <= 1;
}

bool compareJumpAt(const exprRunnerBase& r, Reader reader, FastOp& out) {
  FastOp op;
  if (!plainOperand(r, reader.next(), exprCode::loadVar, op.block, op.slot)) return false;
  const exprInst* second = reader.next();
  op.slot2 = -1;
  if (!constantOf(r, second, op) && !plainOperand(r, second, exprCode::loadVar, op.block2, op.slot2)) return false;
  if (second->code == exprCode::loadVar && op.block2 == 0 && op.slot2 < 0) return false;
  const exprInst* comparison = reader.next();
  if (!isComparison(comparison)) return false;
  op.code = comparison->code;
  const exprInst* branch = reader.next();
  if (!branch || branch->code != exprCode::jumpFalse || branch->operand == kBail) return false;
  op.target = branch->operand;
  out = reader.finish(byComparison(op.code, [](auto c) -> FastFn { return compareJump<decltype(c)::value>; }), op);
  return true;
}

// [CHKtp@0 1|2], STvar x, POP #1: the conversion (0 without CHKtp) and x.
bool readStore(const exprRunnerBase& r, Reader& reader, int32_t& conversion, int32_t& block, int32_t& slot,
               bool complexToo = false) {
  const exprInst* in = reader.next();
  if (in && in->code == exprCode::checkType) {
    if (in->operand != 1 && in->operand != 2 && !(complexToo && in->operand == 3)) return false;
    conversion = in->operand;
    in = reader.next();
  }
  return plainOperand(r, in, exprCode::storeVar, block, slot) && isDropOne(reader.next(), reader);
}

bool storeDropAt(const exprRunnerBase& r, Reader reader, FastOp& out) {
  FastOp op;
  if (!readStore(r, reader, op.code, op.block, op.slot, true)) return false;
  out = reader.finish(storeDrop, op);
  return true;
}

bool stepDropAt(const exprRunnerBase& r, Reader reader, FastOp& out) {
  FastOp op;
  const exprInst* in = reader.next();
  if (!in || in->code < exprCode::postIncrement || in->code > exprCode::preDecrement) return false;
  op.code = in->code == exprCode::postIncrement || in->code == exprCode::preIncrement ? 1 : -1;
  if (!plainOperand(r, in, in->code, op.block, op.slot)) return false;
  if (!isDropOne(reader.next(), reader)) return false;
  out = reader.finish(stepDrop, op);
  return true;
}

// LDvar y, a constant or LDvar z, an operator: y op b.
bool readOperation(const exprRunnerBase& r, Reader& reader, FastOp& op) {
  if (!plainOperand(r, reader.next(), exprCode::loadVar, op.block3, op.slot3)) return false;
  const exprInst* second = reader.next();
  op.slot2 = -1;
  if (!constantOf(r, second, op) && !plainOperand(r, second, exprCode::loadVar, op.block2, op.slot2)) return false;
  if (second->code == exprCode::loadVar && op.block2 == 0 && op.slot2 < 0) return false;
  op.code = operatorOf(reader.next());
  return op.code >= 0;
}

bool assignOperationAt(const exprRunnerBase& r, Reader reader, FastOp& out) {
  FastOp op;
  if (!readOperation(r, reader, op) || !readStore(r, reader, op.conversion, op.block, op.slot)) return false;
  const bool update = op.block3 == op.block && op.slot3 == op.slot;
  out = reader.finish(update ? byOperator(op.code, [](auto c) -> FastFn { return updateOperation<decltype(c)::value>; })
                             : byOperator(op.code, [](auto c) -> FastFn { return assignOperation<decltype(c)::value>; }),
                      op);
  return true;
}

// LDvar y, [CHKtp@0 1|2], STvar x, POP #1.
bool copyStoreAt(const exprRunnerBase& r, Reader reader, FastOp& out) {
  FastOp op;
  if (!plainOperand(r, reader.next(), exprCode::loadVar, op.block3, op.slot3) || (op.block3 == 0 && op.slot3 < 0) ||
      !readStore(r, reader, op.conversion, op.block, op.slot))
    return false;
  out = reader.finish(copyStore, op);
  return true;
}

bool pushOperationAt(const exprRunnerBase& r, Reader reader, FastOp& out) {
  FastOp op;
  if (!readOperation(r, reader, op)) return false;
  out = reader.finish(byOperator(op.code, [](auto c) -> FastFn { return pushOperation<decltype(c)::value>; }), op);
  return true;
}

bool operandOperatorAt(const exprRunnerBase& r, Reader reader, FastOp& out) {
  FastOp op;
  const exprInst* in = reader.next();
  const bool constant = constantOf(r, in, op);
  if (!constant && !plainOperand(r, in, exprCode::loadVar, op.block, op.slot)) return false;
  op.code = operatorOf(reader.next());
  if (op.code < 0) return false;
  if (constant && op.code == opDivide && std::fabs(op.constant) < 1e-300) return false;
  out = reader.finish(constant ? byOperator(op.code, [](auto c) -> FastFn { return arithmeticConstant<decltype(c)::value>; })
                                    : byOperator(op.code, [](auto c) -> FastFn { return arithmeticVariable<decltype(c)::value>; }), op);
  return true;
}

// Whether the step pushes an operand (a variable, a constant, an element).
bool isOperand(const ExprItem& item) {
  return item.kind != ExprItem::Operator && item.kind != ExprItem::Indexed && item.kind != ExprItem::Function;
}

// How many values the step leaves on the expression's stack more than it
// found (an index replaced by its element: none).
int32_t depthChange(const ExprItem& item) {
  return item.kind == ExprItem::Operator   ? -1
         : item.kind == ExprItem::Indexed  ? 1 - item.whole
         : item.kind == ExprItem::Function ? 0
                                           : 1;
}

// The step of an expression that the instruction is, false for others.
bool exprItemOf(const exprRunnerBase& r, const exprInst* in, int32_t depth, ExprItem& item) {
  FastOp constant;
  if (plainOperand(r, in, exprCode::loadVar, item.a, item.b)) {
    item.kind = ExprItem::Variable;
    return item.a != 0 || item.b >= 0;
  }
  if (constantOf(r, in, constant)) {
    item.kind = ExprItem::Constant;
    item.integer = constant.integerConstant;
    item.whole = constant.integer;
    item.real = constant.constant;
    return true;
  }
  if (in && (item.function = exprMathsFunctionOf(*in, item.promote))) {
    item.kind = ExprItem::Function;
    item.step = ExprItem::Combine;
    return depth >= 1;
  }
  item.kind = ExprItem::Operator;
  item.step = ExprItem::Combine;
  item.op = isComparison(in) ? in->code : operatorOf(in);
  return item.op >= 0 && depth >= 2;
}

#include "expr/expr_interp_fast_elements.inc"

// An operand followed by its operator becomes one step.
int32_t mergeOperands(ExprItem* items, int32_t n) {
  int32_t out = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (isOperand(items[i]) && i > 0 && i + 1 < n && items[i + 1].kind == ExprItem::Operator) {
      items[out] = items[i];
      items[out].step = ExprItem::Apply;
      items[out++].op = items[++i].op;
    } else {
      items[out++] = items[i];
    }
  }
  return out;
}

// Whether the steps of an expression stored into x (op.integer of them)
// are x and then operands applied one by one, the answer not converted to
// an integer.
bool accumulates(const ExprItem* items, const FastOp& op) {
  if (op.conversion == 1 || items[0].form != ExprItem::PushVariable || items[0].a != op.block ||
      items[0].b != op.slot)
    return false;
  for (int32_t i = 1; i < op.integer; ++i)
    if ((items[i].form != ExprItem::ApplyVariable && items[i].form != ExprItem::ApplyConstant &&
         items[i].form != ExprItem::ApplyElement) ||
        isComparisonCode(items[i].op))
      return false;
  return true;
}

// The longest run of variables, constants and operators that leaves one
// value and has two operators or more, then [CHKtp@0 1|2], STvar x, POP #1
// (stored) or not (pushed).
bool expressionAt(const exprRunnerBase& r, Reader reader, FastOp& out, std::vector<ExprItem>& items) {
  ExprItem found[kMaxExprItems];
  int32_t n = 0, depth = 0, operators = 0, length = 0;
  bool elements = false;
  Reader end = reader;
  while (n < kMaxExprItems && nextExprItem(r, reader, depth, found[n])) {
    elements = elements || found[n].kind == ExprItem::Element || found[n].kind == ExprItem::Indexed;
    const bool isOperator = found[n].kind == ExprItem::Operator || found[n].kind == ExprItem::Function;
    depth += depthChange(found[n++]);
    operators += isOperator ? 1 : 0;
    if (depth > kMaxExprDepth) break;
    // One operator suffices with an element: no shorter entry reads one.
    if (depth == 1 && (operators >= 2 || (elements && operators >= 1))) {
      length = n;
      end = reader;
    }
  }
  if (length == 0) return false;
  FastOp op;
  op.code = static_cast<int32_t>(items.size());
  op.integer = mergeOperands(found, length);
  Reader store = end;
  const exprInst* in = store.next();
  if (in && in->code == exprCode::checkType && (in->operand == 1 || in->operand == 2)) {
    op.conversion = in->operand;
    in = store.next();
  }
  const bool stored = in && in->code == exprCode::checkType ? false
                                                             : plainOperand(r, in, exprCode::storeVar, op.block, op.slot) &&
                                                                   isDropOne(store.next(), store);
  keepItems(found, op.integer, items);
  Reader branch = end;
  const exprInst* test = stored ? nullptr : branch.next();
  if (test && test->code == exprCode::jumpFalse && test->operand != kBail) {
    op.conversion = 0;
    op.target = test->operand;
    out = branch.finish(expressionJump, op);
  } else if (stored) {
    out = store.finish(accumulates(items.data() + op.code, op) ? accumulate : expressionStore, op);
  } else {
    op.conversion = 0;
    out = end.finish(expressionPush, op);
  }
  return true;
}

// The integer form of a step with its form (variables, integer constants
// and the operators +, - and * only).
ExprItem::IntegerForm integerFormOf(const ExprItem& item) {
  const int32_t op = item.op == opAdd ? 0 : item.op == opSubtract ? 1 : 2;
  switch (item.form) {
    case ExprItem::PushVariable: return ExprItem::PushInteger;
    case ExprItem::PushConstant: return ExprItem::PushWhole;
    case ExprItem::ApplyVariable: return static_cast<ExprItem::IntegerForm>(ExprItem::AddInteger + op);
    case ExprItem::ApplyConstant: return static_cast<ExprItem::IntegerForm>(ExprItem::AddWhole + op);
    default: return static_cast<ExprItem::IntegerForm>(ExprItem::AddTop + op);
  }
}

// The real form of a step with its form (ExprItem::RealForm).
ExprItem::RealForm realFormOf(const ExprItem& item) {
  using R = ExprItem::RealForm;
  const int32_t op = item.op == opMultiply ? 0 : item.op == opAdd ? 1 : item.op == opDivide ? 2 : 3;
  const bool arithmetic = item.op == opMultiply || item.op == opAdd || item.op == opDivide || item.op == opSubtract;
  if (item.step != ExprItem::Push && item.kind != ExprItem::Function && isComparisonCode(item.op)) {
    switch (item.form) {
      case ExprItem::ApplyVariable: return R::RealCompareVariable;
      case ExprItem::ApplyConstant: return R::RealCompareConstant;
      case ExprItem::ApplyElement: return R::RealCompareElement;
      case ExprItem::CombineTop: return R::RealCompareTop;
      default: return R::RealOther;
    }
  }
  switch (item.form) {
    case ExprItem::PushVariable: return R::RealPushVariable;
    case ExprItem::PushConstant: return R::RealPushConstant;
    case ExprItem::PushElement: return R::RealPushElement;
    case ExprItem::ApplyFunction: return R::RealFunction;
    case ExprItem::IndexTop: return R::RealIndexTop;
    case ExprItem::IndexTop2: return R::RealIndexTop2;
    case ExprItem::ApplyVariable: return arithmetic ? static_cast<R>(R::RealApplyVariable + op) : R::RealOther;
    case ExprItem::ApplyConstant: return arithmetic ? static_cast<R>(R::RealApplyConstant + op) : R::RealOther;
    case ExprItem::ApplyElement: return arithmetic ? static_cast<R>(R::RealApplyElement + op) : R::RealOther;
    case ExprItem::CombineTop: return arithmetic ? static_cast<R>(R::RealCombineTop + op) : R::RealOther;
    default: return R::RealOther;
  }
}

// The merged steps found (n of them) given their forms and kept in items.
void keepItems(ExprItem* found, int32_t n, std::vector<ExprItem>& items) {
  bool integers = true;
  for (int32_t i = 0; i < n; ++i) {
    ExprItem& item = found[i];
    item.number.integer = item.integer;
    item.number.whole = item.whole;
    item.number.real = item.real;
    const bool variable = item.kind == ExprItem::Variable;
    const bool element = item.kind == ExprItem::Element || item.kind == ExprItem::Indexed;
    switch (item.step) {
      case ExprItem::Push:
        item.form = element ? ExprItem::PushElement : variable ? ExprItem::PushVariable : ExprItem::PushConstant;
        break;
      case ExprItem::Apply:
        item.form = element ? ExprItem::ApplyElement : variable ? ExprItem::ApplyVariable : ExprItem::ApplyConstant;
        break;
      default: item.form = ExprItem::CombineTop; break;
    }
    if (item.kind == ExprItem::Indexed) item.form = item.whole == 1 ? ExprItem::IndexTop : ExprItem::IndexTop2;
    if (item.kind == ExprItem::Function) item.form = ExprItem::ApplyFunction;
    integers = integers && !element && item.kind != ExprItem::Function &&
               (variable || item.kind == ExprItem::Operator || item.integer) &&
               (item.step == ExprItem::Push || (item.op != opDivide && !isComparisonCode(item.op)));
    item.integerForm = integerFormOf(item);
    item.realForm = realFormOf(item);
  }
  if (n > 0) found[0].integers = integers;
  items.insert(items.end(), found, found + n);
}

// An operand of a text join.
bool textPartOf(const exprRunnerBase& r, const exprInst* in, TextPart& part) {
  if (!in) return false;
  switch (in->code) {
    case exprCode::loadVar:
      part.kind = TextPart::Variable;
      return plainOperand(r, in, in->code, part.a, part.b) && (part.a != 0 || part.b >= 0);
    case exprCode::loadString:
      part.kind = TextPart::Text;
      part.a = in->operand;
      return in->operand >= 0 && static_cast<uint32_t>(in->operand) < r.stringConstants.count();
    case exprCode::loadInt:
      part.kind = TextPart::Integer;
      part.a = in->operand;
      return true;
    case exprCode::loadDouble:
      part.kind = TextPart::Real;
      if (in->operand < 0 || static_cast<uint32_t>(in->operand) >= r.doubleConstants.count()) return false;
      part.real = r.doubleConstants.data()[in->operand];
      return true;
    default: return false;
  }
}

// LDvar x, then one to four times an operand and +, CHKtp@0 5, STvar x,
// POP #1.
bool textJoinAt(const exprRunnerBase& r, Reader reader, FastOp& out, std::vector<TextPart>& parts) {
  FastOp op;
  if (!plainOperand(r, reader.next(), exprCode::loadVar, op.block, op.slot)) return false;
  TextPart found[kMaxTextParts];
  int32_t n = 0;
  const exprInst* in = reader.next();
  while (in && in->code != exprCode::checkType) {
    if (n == kMaxTextParts || !textPartOf(r, in, found[n]) || operatorOf(reader.next()) != opAdd) return false;
    ++n;
    in = reader.next();
  }
  if (n == 0 || !in || in->operand != 5) return false;
  int32_t block = 0, slot = 0;
  if (!plainOperand(r, reader.next(), exprCode::storeVar, block, slot) || block != op.block || slot != op.slot)
    return false;
  if (!isDropOne(reader.next(), reader)) return false;
  op.code = static_cast<int32_t>(parts.size());
  op.integer = n;
  parts.insert(parts.end(), found, found + n);
  out = reader.finish(textJoin, op);
  return true;
}

// An operator (after a constant or a variable, or on the top two values),
// [CHKtp@0 1|2], STvar x, POP #1.
bool operateStoreAt(const exprRunnerBase& r, Reader reader, FastOp& out) {
  FastOp op;
  op.slot2 = -1;
  const exprInst* in = reader.next();
  int kind = 0;
  if (constantOf(r, in, op)) {
    kind = 1;
    in = reader.next();
  } else if (plainOperand(r, in, exprCode::loadVar, op.block2, op.slot2)) {
    if (op.block2 == 0 && op.slot2 < 0) return false;
    kind = 2;
    in = reader.next();
  }
  op.code = operatorOf(in);
  if (op.code < 0 || (kind == 1 && op.code == opDivide && std::fabs(op.constant) < 1e-300)) return false;
  if (!readStore(r, reader, op.conversion, op.block, op.slot)) return false;
  FastFn fn = nullptr;
  switch (kind) {
    case 0: fn = byOperator(op.code, [](auto c) -> FastFn { return operateStore<decltype(c)::value, 0>; }); break;
    case 1: fn = byOperator(op.code, [](auto c) -> FastFn { return operateStore<decltype(c)::value, 1>; }); break;
    default: fn = byOperator(op.code, [](auto c) -> FastFn { return operateStore<decltype(c)::value, 2>; }); break;
  }
  out = reader.finish(fn, op);
  return true;
}

// The entry covers a call or a return: the markers it passes go before it
// (jumpPosition), none after it.
FastOp beforeCall(FastOp op) {
  op.jumpPosition = op.position;
  op.hasJumpPosition = op.hasPosition;
  op.hasPosition = false;
  return op;
}

// ArgEnd, BLKpush(b), STCK - #n with n >= 0, Call.
bool callFunctionAt(Reader reader, FastOp& out) {
  FastOp op;
  const exprInst* in = reader.next();
  if (!in || in->code != exprCode::argEnd) return false;
  in = reader.next();
  if (!in || in->code != exprCode::blockPush) return false;
  op.code = in->operand;
  in = reader.next();
  if (!in || in->code != exprCode::stackDrop || in->operand < 0) return false;
  op.integer = in->operand;
  in = reader.next();
  if (!in || in->code != exprCode::call || in->operand == kBail) return false;
  op.target = in->operand;
  out = beforeCall(reader.finish(callFunction, op));
  return true;
}

// LDvar x, RET or an operator and RET.
bool returnAt(const exprRunnerBase& r, Reader reader, FastOp& out) {
  FastOp op;
  const exprInst* in = reader.next();
  FastFn fn = nullptr;
  if (plainOperand(r, in, exprCode::loadVar, op.block, op.slot)) {
    if (op.block == 0 && op.slot < 0) return false;
    fn = returnVariable;
  } else if (operatorOf(in) >= 0) {
    fn = byOperator(operatorOf(in), [](auto c) -> FastFn { return returnOperation<decltype(c)::value>; });
  } else {
    return false;
  }
  in = reader.next();
  if (!in || in->code != exprCode::ret) return false;
  out = beforeCall(reader.finish(fn, op));
  return true;
}

// attr->name (a record without entries), LDvar x.
bool componentAt(const exprRunnerBase& r, Reader reader, FastOp& out) {
  FastOp op;
  const exprInst* in = reader.next();
  if (!in || in->code != exprCode::attribute || in->operand < 0 ||
      static_cast<uint32_t>(in->operand) >= r.attributeRecords.count() ||
      r.attributeRecords[static_cast<uint32_t>(in->operand)].entries.count() != 0)
    return false;
  op.code = in->operand;
  if (!plainOperand(r, reader.next(), exprCode::loadVar, op.block, op.slot) || (op.block == 0 && op.slot < 0))
    return false;
  out = reader.finish(pushComponent, op);
  return true;
}

// The entry of one instruction.
bool singleAt(const exprRunnerBase& r, Reader reader, FastOp& out) {
  FastOp op;
  const exprInst* in = reader.next();
  if (!in) return false;
  FastFn fn = nullptr;
  const int32_t operand = in->operand;
  switch (in->code) {
    case exprCode::nop:
    case exprCode::argMarker: fn = passMarkers; break;
    case exprCode::pop: fn = operand > 0 ? popValues : passMarkers; op.code = operand; break;
    case exprCode::loadInt:
    case exprCode::loadDouble: fn = constantOf(r, in, op) ? pushConstant : nullptr; break;
    case exprCode::loadComplex:
      if (operand >= 0 && static_cast<uint32_t>(operand) + 1 < r.doubleConstants.count()) {
        op.constant = r.doubleConstants.data()[operand];
        op.constant2 = r.doubleConstants.data()[operand + 1];
        fn = pushComplexConstant;
      }
      break;
    case exprCode::loadVar: fn = plainOperand(r, in, in->code, op.block, op.slot) ? pushVariable : nullptr; break;
    case exprCode::checkType: fn = operand == 1 || operand == 2 ? convertTop : nullptr; op.code = operand; break;
    case exprCode::blockPush: fn = blockPush; op.code = operand; break;
    case exprCode::segmentPush: fn = segmentPush; op.code = operand; break;
    case exprCode::blockPop: fn = blockPop; break;
    case exprCode::argEnd: fn = frameOpen; break;
    case exprCode::stackDrop: fn = operand >= 0 ? shiftBase : nullptr; op.code = operand; break;
    case exprCode::jump: fn = operand != kBail ? jump : nullptr; op.target = operand; break;
    case exprCode::jumpFalse: fn = operand != kBail ? jumpFalse : nullptr; op.target = operand; break;
    default:
      if (operatorOf(in) >= 0) {
        fn = byOperator(operatorOf(in), [](auto c) -> FastFn { return arithmetic<decltype(c)::value>; });
      } else if (isComparison(in)) {
        fn = byComparison(in->code, [](auto c) -> FastFn { return compare<decltype(c)::value>; });
      } else if ((op.function = exprMathsFunctionOf(*in, op.code))) {
        fn = mathsFunction;
      }
      break;
  }
  if (!fn) return false;
  out = reader.finish(fn, op);
  return true;
}

// Calls and returns keep the call positions: they take no markers, so that
// the position before them has reached the runner when they run.
bool callAt(Reader reader, FastOp& out) {
  const exprInst* in = reader.next();
  if (!in || reader.markers > 0) return false;
  FastOp op;
  if (in->code == exprCode::call && in->operand != kBail) {
    op.target = in->operand;
    out = reader.finish(call, op);
    return true;
  }
  if (in->code != exprCode::ret) return false;
  out = reader.finish(callReturn, op);
  return true;
}

FastOp decodeAt(const exprRunnerBase& r, const exprInst* code, int32_t count, int32_t at, bool markerEntries,
              exprFastCode& decoded) {
  const Reader reader{code, count, at, markerEntries};
  FastOp op;
  if (markerEntries && code[at].code == exprCode::marker) {
    op.fn = reportMarker;
    op.next = at + 1;
    op.position = static_cast<uint32_t>(code[at].operand);
    return op;
  }
  if (callAt(reader, op) || callFunctionAt(reader, op) || returnAt(r, reader, op) || compareJumpAt(r, reader, op) ||
      elementCompareJumpAt(r, reader, op) ||
      textJoinAt(r, reader, op, decoded.textParts) || operateStoreAt(r, reader, op) || assignOperationAt(r, reader, op) ||
      copyStoreAt(r, reader, op) ||
      storeElementValueAt(r, reader, op, decoded.exprItems) || storeComputedElementAt(r, reader, op, decoded.exprItems) ||
      expressionAt(r, reader, op, decoded.exprItems) ||
      pushOperationAt(r, reader, op) ||
      pushElementAt(r, reader, op) || storeElementAt(r, reader, op) || componentAt(r, reader, op) ||
      storeDropAt(r, reader, op) ||
      stepDropAt(r, reader, op) || operandOperatorAt(r, reader, op) || singleAt(r, reader, op))
    return op;
  // Markers before an instruction without an entry are passed here.
  Reader markers = reader;
  while (markers.at < count && code[markers.at].code == exprCode::marker) {
    markers.position = static_cast<uint32_t>(code[markers.at].operand);
    markers.hasPosition = true;
    ++markers.at;
  }
  if (markers.at > at) return markers.finish(passMarkers, op);
  op.fn = bail;
  return op;
}

bool isUndecoded(const exprFastCode& d, int32_t at);

// The entry at the address, when it is a plain jump (after markers): its
// target and the last marker before it. An address not decoded yet is read
// from the code, as its entry will be decoded.
bool jumpAt(const exprFastCode& d, int32_t at, int32_t& target, uint32_t& position, bool& hasPosition) {
  const FastOps& ops = d.ops;
  if (at < 0 || static_cast<size_t>(at) >= ops.size()) return false;
  if (!isUndecoded(d, at)) {
    const FastOp& j = ops[static_cast<size_t>(at)];
    if (j.fn != jump) return false;
    target = j.target;
    position = j.position;
    hasPosition = j.hasPosition;
    return true;
  }
  Reader reader{d.code, static_cast<int32_t>(ops.size()), at, d.markerEntries};
  const exprInst* in = reader.next();
  if (!in || in->code != exprCode::jump || in->operand == kBail) return false;
  target = in->operand;
  position = reader.position;
  hasPosition = reader.hasPosition;
  return true;
}

// Goes on from address at, passing the jumps found there (a few at most,
// a loop of jumps stays): the address reached and the last marker passed.
int32_t passJumps(const exprFastCode& d, int32_t at, uint32_t& position, bool& hasPosition) {
  for (int hops = 0; hops < 4; ++hops) {
    int32_t target = 0;
    uint32_t jumpPosition = 0;
    bool jumpHasPosition = false;
    if (!jumpAt(d, at, target, jumpPosition, jumpHasPosition)) break;
    if (jumpHasPosition) {
      position = jumpPosition;
      hasPosition = true;
    }
    at = target;
  }
  return at;
}

// An entry that goes on from the address of a jump goes on from its target
// instead (taking the jump's markers).
// Whether the entry calls or returns (it goes on in another frame).
bool callsOrReturns(FastFn fn) {
  bool found = fn == call || fn == callReturn || fn == callFunction || fn == returnVariable;
  for (int32_t code : {opMultiply, opAdd, opDivide, opSubtract})
    found = found || fn == byOperator(code, [](auto c) -> FastFn { return returnOperation<decltype(c)::value>; });
  return found;
}

// A comparison with a jump, of a variable, of an element or of an
// expression.
bool isCompareJump(FastFn fn) {
  bool found = fn == expressionJump;
  for (int32_t code = exprCode::comparisonFirst; code <= exprCode::comparisonLast; ++code) {
    found = found || fn == byComparison(code, [](auto c) -> FastFn { return compareJump<decltype(c)::value>; });
    found = found || fn == byComparison(code, [](auto c) -> FastFn { return elementCompareJump<decltype(c)::value>; });
  }
  return found;
}

void threadJumps(const exprFastCode& d, FastOp& op) {
  if (op.fn == bail || callsOrReturns(op.fn) || op.fn == jumpFalse) return;
  if (op.fn == jump) {
    op.target = passJumps(d, op.target, op.position, op.hasPosition);
    return;
  }
  if (!isCompareJump(op.fn)) {
    op.next = passJumps(d, op.next, op.position, op.hasPosition);
    return;
  }
  op.jumpPosition = op.nextPosition = op.position;
  op.hasJumpPosition = op.hasNextPosition = op.hasPosition;
  op.hasPosition = false;
  op.next = passJumps(d, op.next, op.nextPosition, op.hasNextPosition);
}

// A call whose callee begins by naming the frame the call made (BLKpush(b)
// after its markers) goes on after that, the markers passed after the call.
void enterCallee(const FastOps& ops, FastOp& op) {
  if (op.fn != callFunction || op.target < 0 || static_cast<size_t>(op.target) >= ops.size()) return;
  const FastOp& first = ops[static_cast<size_t>(op.target)];
  if (first.fn != blockPush || first.code != op.code) return;
  op.target = first.next;
  op.position = first.position;
  op.hasPosition = first.hasPosition;
}


// A conditional jump that goes on into a block (SEGpush after its markers)
// pushes the block's frame itself and goes on after it.
void enterBlock(FastOps& ops, FastOp& op) {
  if (!isCompareJump(op.fn) || op.next < 0 || static_cast<size_t>(op.next) >= ops.size()) return;
  const FastOp& push = ops[static_cast<size_t>(op.next)];
  if (push.fn != segmentPush || push.code < 0) return;
  op.pushBlock = push.code;
  op.next = push.next;
  if (push.hasPosition) {
    op.nextPosition = push.position;
    op.hasNextPosition = true;
  }
}

// The entry at the address, when it goes on there with fn.
const FastOp* entryAt(const FastOps& ops, int32_t at, FastFn fn) {
  if (at < 0 || static_cast<size_t>(at) >= ops.size() || ops[static_cast<size_t>(at)].fn != fn) return nullptr;
  return &ops[static_cast<size_t>(at)];
}

// The entry becomes fn, going on with next; the markers it passes go
// before it, as for a call.
void joinWith(FastOp& op, FastFn fn, const FastOp* next) {
  op = beforeCall(op);
  op.fn = fn;
  op.chain = next;
}

// BLKpop, a step of a variable and a comparison with a jump, each going on
// at the next: one entry at the BLKpop's address.
void endLoopPass(FastOps& ops, FastOp& op) {
  if (op.fn != blockPop) return;
  const FastOp* step = entryAt(ops, op.next, stepDrop);
  if (!step || step->next < 0 || static_cast<size_t>(step->next) >= ops.size()) return;
  const FastOp& test = ops[static_cast<size_t>(step->next)];
  // The next pass's frame may stay where neither the step nor the test reads
  // a variable of its block.
  const int32_t block = test.pushBlock;
  const bool keep = block >= 0 && step->block != block && test.block != block && test.block2 != block;
  FastFn fn = nullptr;
  for (int32_t code = exprCode::comparisonFirst; code <= exprCode::comparisonLast; ++code)
    if (test.fn == byComparison(code, [](auto c) -> FastFn { return compareJump<decltype(c)::value>; }))
      fn = keep ? byComparison(code, [](auto c) -> FastFn { return loopEnd<decltype(c)::value, true>; })
                : byComparison(code, [](auto c) -> FastFn { return loopEnd<decltype(c)::value, false>; });
  if (!fn) return;
  joinWith(op, fn, step);
}

// The steps that end a pass of a loop without a frame (a step of a variable,
// x = x op b with + or -) and go on at the loop's test: one entry each with
// the test. Steps that the end of a pass with a frame does itself (chained)
// stay as they are.
void stepThenTest(FastOps& ops, FastOp& op, const std::vector<const FastOp*>& chained) {
  if (std::binary_search(chained.begin(), chained.end(), &op)) return;
  const FastOp* test = nullptr;
  FastFn fused = nullptr;
  for (int32_t code = exprCode::comparisonFirst; code <= exprCode::comparisonLast && !fused; ++code) {
    test = entryAt(ops, op.next, byComparison(code, [](auto c) -> FastFn { return compareJump<decltype(c)::value>; }));
    if (!test) continue;
    if (op.fn == stepDrop)
      fused = byComparison(code, [](auto c) -> FastFn { return stepCompareJump<0, decltype(c)::value>; });
    else if (op.fn == updateOperation<opAdd>)
      fused = byComparison(code, [](auto c) -> FastFn { return stepCompareJump<1, decltype(c)::value>; });
    else if (op.fn == updateOperation<opSubtract>)
      fused = byComparison(code, [](auto c) -> FastFn { return stepCompareJump<2, decltype(c)::value>; });
  }
  if (!fused) return;
  joinWith(op, fused, test);
}

// The entries that the given entries do as part of themselves (their
// chains), sorted.
std::vector<const FastOp*> chainedEntries(const std::vector<FastOp*>& entries) {
  std::vector<const FastOp*> chained;
  for (const FastOp* op : entries)
    if (op->chain) chained.push_back(op->chain);
  std::sort(chained.begin(), chained.end());
  return chained;
}

// An operation pushed (y op c, y op z) that goes on at a call of a script
// function: one entry does both.
void callWithOperation(FastOps& ops, FastOp& op) {
  FastFn fused = nullptr;
  for (int32_t code : {opMultiply, opAdd, opDivide, opSubtract})
    if (op.fn == byOperator(code, [](auto c) -> FastFn { return pushOperation<decltype(c)::value>; }))
      fused = byOperator(code, [](auto c) -> FastFn { return operationCall<decltype(c)::value>; });
  const FastOp* call = fused ? entryAt(ops, op.next, callFunction) : nullptr;
  if (!call) return;
  joinWith(op, fused, call);
}

// A comparison with a jump that goes on (without a frame of its own) at
// the return of a variable: one entry does both.
void testThenReturn(FastOps& ops, FastOp& op) {
  FastFn fused = nullptr;
  for (int32_t code = exprCode::comparisonFirst; code <= exprCode::comparisonLast; ++code)
    if (op.fn == byComparison(code, [](auto c) -> FastFn { return compareJump<decltype(c)::value>; }))
      fused = byComparison(code, [](auto c) -> FastFn { return compareReturn<decltype(c)::value>; });
  const FastOp* back = fused && op.pushBlock < 0 ? entryAt(ops, op.next, returnVariable) : nullptr;
  if (!back) return;
  op.fn = fused;
  op.chain = back;
}

// The passes that join a call or a return with the entry before it; out of
// line, so that the run loop's function stays as it was.
[[gnu::noinline]] void joinCallEntries(FastOps& ops, const std::vector<FastOp*>& entries) {
  for (FastOp* op : entries) callWithOperation(ops, *op);
  for (FastOp* op : entries) testThenReturn(ops, *op);
}

#include "expr/expr_interp_fast_counted.inc"

// ---------------------------------------------------------------------------
// Decoding what runs more than once
//
// A form begins with every entry undecoded: the first time the run reaches
// one, it only notes that (unseen becomes seen); the instruction runs the
// plain way. Parts of the program are decoded when they show that they
// repeat: a loop when a jump goes back to its start, a function when it is
// called, and the code from an entry reached a second time. Straight code
// that runs once is never decoded. A part is decoded whole (its entries and
// then the joins among them, as for the whole program); an entry decoded
// earlier is read as it is and never changed, an undecoded one joins
// nothing (a plain jump is passed over as its entry will be), so every join
// sees entries that stay what it found.

int32_t unseen(FastRun& f, const FastOp& op);
int32_t seen(FastRun& f, const FastOp& op);

bool isUndecoded(const exprFastCode& d, int32_t at) {
  const FastFn fn = d.fns[static_cast<size_t>(at)];
  return fn == unseen || fn == seen;
}

bool isJumpCode(int32_t code) {
  return code == exprCode::jump || code == exprCode::jumpTrue || code == exprCode::jumpFalse;
}

// Decodes the undecoded entries from first to last (inclusive), then joins
// them with each other and with the decoded entries they go on to.
void decodeRange(const exprRunnerBase& r, exprFastCode& d, int32_t first, int32_t last) {
  FastOps& ops = d.ops;
  const auto count = static_cast<int32_t>(ops.size());
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  std::vector<FastOp*> fresh;
  for (int32_t at = first; at <= last; ++at) {
    if (!isUndecoded(d, at)) continue;
    FastOp& op = ops[static_cast<size_t>(at)];
    op = decodeAt(r, d.code, count, at, d.markerEntries, d);
    fresh.push_back(&op);
  }
  if (fresh.empty()) return;
  for (FastOp* op : fresh) threadJumps(d, *op);
  for (FastOp* op : fresh) enterCallee(ops, *op);
  for (FastOp* op : fresh) enterBlock(ops, *op);
  for (FastOp* op : fresh) endLoopPass(ops, *op);
  const std::vector<const FastOp*> chained = chainedEntries(fresh);
  for (FastOp* op : fresh) stepThenTest(ops, *op, chained);
  joinCallEntries(ops, fresh);
  for (FastOp* op : fresh) countLoop(ops, *op);
  for (FastOp* op : fresh) countPass(ops, *op);
  for (const FastOp* op : fresh) d.fns[static_cast<size_t>(op - ops.data())] = op->fn;
}

// A jump from address from back to address to: the loop from the lowest
// address that a jump inside it goes back to, up to that jump.
void decodeLoop(const exprRunnerBase& r, exprFastCode& d, int32_t from, int32_t to) {
  const exprInst* code = d.code;
  int32_t first = to, scanFirst = to, scanLast = from;
  for (;;) {
    int32_t lowest = first;
    for (int32_t at = scanFirst; at <= scanLast; ++at)
      if (isJumpCode(code[at].code) && code[at].operand >= 0 && code[at].operand < lowest) lowest = code[at].operand;
    if (lowest >= first) break;
    scanFirst = lowest;
    scanLast = first - 1;
    first = lowest;
  }
  decodeRange(r, d, first, from);
}

// Code reached again or called at address first: up to the first return,
// plain jump or end that no jump before it goes past, or up to an entry
// decoded before.
void decodeBody(const exprRunnerBase& r, exprFastCode& d, int32_t first) {
  const exprInst* code = d.code;
  const auto count = static_cast<int32_t>(d.ops.size());
  int32_t reach = first, last = first;
  for (; last < count && isUndecoded(d, last); ++last) {
    const exprInst& in = code[last];
    if (isJumpCode(in.code) || in.code == exprCode::initJump) reach = std::max(reach, in.operand);
    const bool leaves =
        in.code == exprCode::jump || in.code == exprCode::ret || in.code == exprCode::retNoValue || in.code == exprCode::end;
    if (leaves && reach <= last) break;
  }
  decodeRange(r, d, first, last);
}

// After an instruction run the plain way at address from (its code given),
// the run goes on at to: a jump back decodes the loop, a call the function,
// unless they are decoded already.
void decodeAfterStep(const exprRunnerBase& r, exprFastCode& d, int32_t from, int32_t code, int32_t to) {
  const auto count = static_cast<int32_t>(d.ops.size());
  if (to < 0 || to >= count || from < 0 || from >= count) return;
  if (isJumpCode(code) && to <= from) {
    if (isUndecoded(d, from)) decodeLoop(r, d, from, to);
  } else if (code == exprCode::call || code == exprCode::virtualCall) {
    if (isUndecoded(d, to)) decodeBody(r, d, to);
  }
}

// The pools of the decoded entries grow as parts are decoded.
void refreshPools(FastRun& f) {
  f.textParts = f.form->textParts.data();
  f.exprItems = f.form->exprItems.data();
}

int32_t unseen(FastRun& f, const FastOp& op) {
  f.form->fns[static_cast<size_t>(&op - f.ops)] = seen;
  return kBail;
}

int32_t seen(FastRun& f, const FastOp& op) {
  decodeBody(f.s.runner, *f.form, static_cast<int32_t>(&op - f.ops));
  refreshPools(f);
  return kBail;
}

// A form of the current program with nothing decoded yet.
std::shared_ptr<exprFastCode> undecodedForm(const exprRunnerBase& r, bool markerEntries) {
  auto form = std::make_shared<exprFastCode>();
  form->ops.resize(r.store.codeArray.count());
  form->fns.assign(r.store.codeArray.count(), unseen);
  form->generation = r.store.codeGeneration;
  form->code = r.store.codeArray.data();
  form->markerEntries = markerEntries;
  return form;
}

bool isCurrent(const exprFastCode& decoded, const programStore& store) {
  return decoded.generation == store.codeGeneration && decoded.code == store.codeArray.data() &&
         decoded.ops.size() == store.codeArray.count();
}

// The code of the instruction at address at, -1 where there is none.
int32_t codeAt(const programStore& store, int32_t at) {
  return at >= 0 && static_cast<uint32_t>(at) < store.codeArray.count() ? store.codeArray.data()[at].code : -1;
}

}  // namespace

namespace {

// The entries from address ip on, until one does nothing or the address
// leaves the program: that address. Out of line, so that what it keeps
// from entry to entry stays in registers.
[[gnu::noinline]] int32_t runEntries(FastRun& f, const FastOp* ops, const FastFn* fns, uint32_t count, int32_t ip) {
  while (static_cast<uint32_t>(ip) < count) {
    const FastOp& op = ops[ip];
    const int32_t next = fns[ip](f, op);
    if (next == kBail) break;
    if (op.hasPosition) passPosition(f, op.position);
    ip = next;
  }
  return ip;
}

// The decoded loop from s.ip until the run ends, or until the code changes
// under it (false: the plain loop runs the rest); slot is the runner's
// holder of the form.
bool runDecoded(exprRunState& s, FastRun& f, const std::shared_ptr<exprFastCode>& decoded,
                const std::shared_ptr<exprFastCode>& slot) {
  exprRunnerBase& r = s.runner;
  const FastOp* ops = decoded->ops.data();
  const FastFn* fns = decoded->fns.data();
  const auto count = static_cast<uint32_t>(decoded->ops.size());
  int32_t ip = s.ip;
  for (;;) {
    ip = runEntries(f, ops, fns, count, ip);
    flush(f);
    s.ip = ip;
    if (!exprPlainStep(s, f.reporter) || !s.running) return true;
    const int32_t from = ip;
    ip = s.ip;
    forgetFrames(f);
    f.attributesNamed = s.attributePath.count() != 0;
    // The code changed under the run (a compile or a store taken over).
    if (slot != decoded || !isCurrent(*decoded, r.store)) return false;
    // Only a jump or a call goes on elsewhere than at the next address.
    if (ip != from + 1) decodeAfterStep(r, *decoded, from, codeAt(r.store, from), ip);
    // A run inside the instruction may have decoded parts too.
    refreshPools(f);
  }
}

// Whether the run can use a decoded form now.
bool canDecode(const exprRunState& s) {
  const exprRunnerBase& r = s.runner;
  return !s.alternative && s.running && s.ip >= 0 && exprValueData::numbersInPlace && !r.hasErrors() &&
         exprRunnerBase::compilingRunner() != &r && r.store.codeArray.count() <= uint32_t{INT32_MAX};
}

// The plain loop until a jump back or a call, where the program shows a
// part that repeats; false when the run ended first. from and code are the
// address and code of the instruction that jumped or called.
bool runUntilRepeat(exprRunState& s, exprDebugger_Interface* markers, int32_t& from, int32_t& code) {
  for (;;) {
    from = s.ip;
    if (!exprPlainStep(s, markers)) return false;
    if (s.ip == from + 1) continue;
    code = codeAt(s.runner.store, from);
    if ((isJumpCode(code) && s.ip <= from) || code == exprCode::call || code == exprCode::virtualCall) return true;
  }
}

}  // namespace

bool exprFastCycle(exprRunState& s, exprDebugger_Interface* markers) {
  exprRunnerBase& r = s.runner;
  if (!canDecode(s)) return false;
  std::shared_ptr<exprFastCode>& slot = r.fastCode[markers ? 1 : 0];
  if (!slot || !isCurrent(*slot, r.store)) {
    // Straight code runs the plain way; the form is made when something
    // repeats.
    int32_t from = 0, code = 0;
    if (!runUntilRepeat(s, markers, from, code)) return true;
    if (!canDecode(s)) {
      while (exprPlainStep(s, markers)) {
      }
      return true;
    }
    // A run inside the plain instructions may have made one.
    if (!slot || !isCurrent(*slot, r.store)) slot = undecodedForm(r, markers != nullptr);
    decodeAfterStep(r, *slot, from, code, s.ip);
  }
  const std::shared_ptr<exprFastCode> decoded = slot;
  FastRun f{s, r.store, s.stack, markers, 0, false, {}};
  f.ops = decoded->ops.data();
  f.form = decoded.get();
  refreshPools(f);
  f.attributesNamed = s.attributePath.count() != 0;
  try {
    if (runDecoded(s, f, decoded, slot)) return true;
  } catch (...) {
    // What the run reports of the failure names the last position passed.
    flush(f);
    throw;
  }
  while (exprPlainStep(s, markers)) {
  }
  return true;
}
