/*
 * Turns (block, slot) pairs into places in the value stack or the static values, and keeps the
 * block frames that this mapping reads. resolve does the search. resolvedAddress makes a pointer
 * of its answer, and operandAddress first takes the pair from an operand triple. Frames are
 * searched from the top down, so the innermost frame of a block id wins. The listing of the state
 * changes nothing.
 */
#include "expr/expressionstore.h"

#include <cstdio>

#include "data/txtoutput.h"
#include "expr/expression.h"

programStore::programStore(ccVarArray<exprValue>& globals, exprArgChecker& argChecker, exprRunnerBase& owner,
                           uint32_t codeCapacity)
    : valueStackRef(valueStack), globalValues(globals), checker(argChecker), runner(owner), codeArray(codeCapacity) {
  reset();
}

// valueStackRef is bound to this object's own stack; taken from other, it would go on pointing
// into the source's stack.
programStore::programStore(const programStore& other)
    : blockFrames(other.blockFrames),
      valueStackRef(valueStack),
      globalValues(other.globalValues),
      checker(other.checker),
      runner(other.runner),
      valueStack(other.valueStack),
      resetFlag(other.resetFlag),
      codeArray(other.codeArray),
      codeGeneration(other.codeGeneration + 1) {}

programStore& programStore::operator=(const programStore& other) {
  if (this == &other) return *this;
  blockFrames = other.blockFrames;
  valueStack = other.valueStack;
  resetFlag = other.resetFlag;
  codeArray = other.codeArray;
  // Counts on from this store's own number instead of taking the other's, which could equal the
  // number already seen here and hide the change of code.
  ++codeGeneration;
  return *this;
}

void programStore::reset() {
  blockFrames.clear();
  // Leaves a bottom frame for top() to work on. A frame with id 0 is not found by resolve, which
  // sends block 0 to the static values before it looks at frames.
  blockFrames.push(exprFrame{0, 0, 0});
  valueStack.clear();
  resetFlag = 1;
}

void programStore::pushFrame() { blockFrames.push(exprFrame{static_cast<int32_t>(valueStack.count()), 0, 0}); }

void programStore::rebaseFrom(int32_t id, int32_t newBase) {
  for (uint32_t i = blockFrames.count(); i-- > 0;) {
    if (blockFrames[i].second != id) continue;
    // Taken before the loop, which changes this very base. With bases 0, 3, 5 and the middle one
    // moved to 4, the shift is 1 and the result 0, 4, 6.
    int32_t shift = newBase - blockFrames[i].first;
    for (uint32_t k = i; k < blockFrames.count(); ++k) blockFrames[k].first += shift;
    return;
  }
  stdError_Raise("lib/expr/expression", 155, "Unknown segment for class");
}

exprFrame programStore::leaveFrame(bool dropValues) {
  if (dropValues) {
    // The base is read while the frame is still on the stack, hence before the pop. A negative
    // base counts as 0 and empties the value stack.
    uint32_t base = static_cast<uint32_t>(blockFrames.top().first < 0 ? 0 : blockFrames.top().first);
    while (valueStack.count() > base) valueStack.dropLast();
  }
  return blockFrames.pop();
}

bool programStore::resolve(int32_t block, int32_t slot, uint32_t& index, bool& inStack) {
  if (block == 0 || block >= exprClassMemberBlock) {
    // A negative slot falls back to static value 0, and the array grows until the index exists.
    index = static_cast<uint32_t>(slot < 0 ? 0 : slot);
    while (globalValues.count() <= index) globalValues.append(exprValue());
    inStack = false;
    return true;
  }
  for (uint32_t i = blockFrames.count(); i-- > 0;) {
    const exprFrame& frame = blockFrames[i];
    if (frame.second != block) continue;
    // Added in 64 bits so that the sum cannot overflow. Base 4 and slot 2 give index 6; a sum
    // below 0 ends in the same error as an unknown block.
    int64_t at = int64_t{slot} + frame.first;
    if (at < 0) break;
    index = static_cast<uint32_t>(at);
    inStack = frame.third == 0;
    if (!inStack && globalValues.count() <= index) globalValues.item(index);
    return true;
  }
  char text[96];
  std::snprintf(text, sizeof text, "Unknown block %d, off %d", block, slot);
  runner.runtimeError(text);
  return false;
}

exprValue* programStore::resolvedAddress(int32_t block, int32_t slot) {
  uint32_t index = 0;
  bool inStack = false;
  if (!resolve(block, slot, index, inStack)) return nullptr;
  if (!inStack) return &globalValues[index];
  // Further past the top there is no entry to give: the answer is null, without a run-time error.
  if (index > valueStack.count()) return nullptr;
  // The slot just past the top is handed out uncounted, as the instructions
  // that push through it expect.
  if (index == valueStack.count()) valueStack.expand(1);
  return valueStack.data() + index;
}

exprValue* programStore::operandAddress(int32_t operand) {
  exprRunnerBase::Triple t = runner.operandTriple(operand);
  return address(t.first, t.second);
}

void programStore::writeState(txtOutput* output, bool showFrames, bool showStack, bool detailed,
                              bool skipBelowTop) const {
  if (!output) return;
  if (showFrames) {
    output->write(" Seg[");
    for (uint32_t i = 0; i < blockFrames.count(); ++i)
      output->printf("%2d@%d%c", blockFrames[i].second, blockFrames[i].first, i + 1 == blockFrames.count() ? ']' : ',');
  }
  if (!showStack) return;
  output->write(" stck ");
  uint32_t nextFrame = 0;
  int64_t topBase = blockFrames.isEmpty() ? 0 : blockFrames.top().first;
  for (uint32_t i = 0; i < valueStack.count(); ++i) {
    bool frameStart = false;
    while (nextFrame < blockFrames.count() && blockFrames[nextFrame].first < static_cast<int64_t>(i)) ++nextFrame;
    // Steps through the frames along with the values, which relies on bases that do not fall. With
    // bases 0, 2, 2 the values 0 and 2 get the mark, and the third frame is passed over at value
    // 3.
    if (nextFrame < blockFrames.count() && blockFrames[nextFrame].first == static_cast<int64_t>(i)) {
      frameStart = true;
      ++nextFrame;
    }
    if (skipBelowTop && static_cast<int64_t>(i) < topBase) continue;
    output->write(frameStart ? "=" : " ");
    const exprValue& value = valueStack[i];
    if (!value.hasData()) continue;
    if (detailed) value.result()->writeTypeLetter(*output);
    value.writeValueText(*output, 16);
  }
}
