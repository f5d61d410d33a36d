// The program store: the compiled program of a runner and its run-time
// stacks (block frames and values).
//
// A block frame is (base, block id, static flag). Slot s of a block whose
// frame has the flag 0 is value-stack entry base + s; with the flag 1 it is
// entry base + s of the runner's static values. Block 0 and the class-member
// blocks (id 10000000 and above) have no frames: their slot s is static value s.
// The whole store can be saved and put back by copying (the references to the
// runner's parts stay), as the numeric evaluation of compiled code does.
#pragma once

#include <cstdint>

#include "data/pairs.h"
#include "data/stack.h"
#include "expr/expressionident.h"
#include "expr/expressioninst.h"
#include "result/exprvalue.h"

class exprRunnerBase;
class exprArgChecker;
class txtOutput;

using exprFrame = ccTriple<int32_t, int32_t, int32_t>;  // (base, block id, static flag)

class programStore {
 public:
  programStore(ccVarArray<exprValue>& globals, exprArgChecker& checker, exprRunnerBase& owner,
               uint32_t codeCapacity);
  programStore(const programStore& other);
  programStore& operator=(const programStore& other);

  // One frame {0, 0, 0}, an empty value stack, the flag set; the code stays.
  void reset();

  // --- block frames
  // Pushes (value-stack size, 0, 0).
  void pushFrame();
  void setFrameBlock(int32_t id) { blockFrames.top().second = id; }
  void shiftFrameBase(int32_t n) { blockFrames.top().first -= n; }
  // Moves the topmost frame of block id and every frame above it by
  // (newBase - its base); "Unknown segment for class" when none has it.
  void rebaseFrom(int32_t id, int32_t newBase);
  exprFrame popFrame() { return blockFrames.pop(); }
  // With dropValues, values above the top frame's base go first.
  exprFrame leaveFrame(bool dropValues);
  exprValue popValue() { return valueStack.pop(); }

  // --- addresses
  // Where (block, slot) lives: index and whether in the value stack. An
  // unknown block is the run-time error "Unknown block %d, off %d".
  bool resolve(int32_t block, int32_t slot, uint32_t& index, bool& inStack);
  // The value behind (block, slot): a value-stack entry (the one just past
  // the top when the index equals the stack size) or a static value; null
  // when no frame has the block. A slot inside the value stack of a block
  // with a frame there (the run loop's common case) is found here, inline.
  exprValue* address(int32_t block, int32_t slot) {
    if (block != 0 && block < exprClassMemberBlock) {
      for (uint32_t i = blockFrames.count(); i-- > 0;) {
        const exprFrame& frame = blockFrames.data()[i];
        if (frame.second != block) continue;
        const int64_t at = int64_t{slot} + frame.first;
        if (frame.third == 0 && at >= 0 && at < int64_t{valueStack.count()}) return valueStack.data() + at;
        break;
      }
    }
    return resolvedAddress(block, slot);
  }
  // address of the (block, slot) of an operand triple.
  exprValue* operandAddress(int32_t operand);

  // The frames and the values on one line: " Seg[id@base,...]" and
  // " stck " with "=" where a frame's values begin.
  void writeState(txtOutput* output, bool showFrames, bool showStack, bool detailed, bool skipBelowTop) const;

  ccVarStack<exprFrame> blockFrames{128};
  ccVarStack<exprValue>& valueStackRef;
  ccVarArray<exprValue>& globalValues;
  exprArgChecker& checker;
  exprRunnerBase& runner;
  ccVarStack<exprValue> valueStack{2048};
  int32_t resetFlag = 1;
  ccVarArray<exprInst> codeArray;
  // Changes whenever the store takes another's code (copy, assignment): the
  // run loop's decoded form of the code is made again then.
  uint32_t codeGeneration = 0;

 private:
  // address through resolve: every case.
  exprValue* resolvedAddress(int32_t block, int32_t slot);
};
