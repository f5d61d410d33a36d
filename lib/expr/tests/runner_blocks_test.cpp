// Blocks, functions, calls and name resolution at compile time; frames,
// addresses and flat indexes at run time.
#include <gtest/gtest.h>

#include "result/resultfactory.h"
#include "runner_fixture.h"

using runnertest::Runner;

namespace {

// Defines a function of kind 11 with count arguments, required of them
// required (-1: all); answers its number.
int32_t defineFunction(exprRunnerBase& r, const char* name, int32_t count, int32_t required) {
  // The name must be set before beginFunction, which has no name parameter. The arguments are
  // declared next, as type 2, and then the signature, before any body code. Argument names carry
  // the function's name, so "f" gets f_arg0 and f_arg1. The body just returns 99.
  r.identifierText = name;
  int32_t number = r.beginFunction(exprIdentInfo::kindFunction, false);
  r.setDeclarationMode(1, 2);
  for (int32_t i = 0; i < count; ++i) {
    std::string arg = std::string(name) + "_arg" + std::to_string(i);
    r.declareTypedArgument(r.variableIndex(arg.c_str(), true, true), i, 0);
  }
  r.setFunctionSignature(count, required, false, true);
  r.pushIntConstant(99);
  r.emitReturn(1, 0);
  r.endFunction(0, false);
  return number;
}

// Numbers a name and stores its record in block 0; answers the number.
int32_t enter(exprRunnerBase& r, const char* name, const exprIdentInfo& record) {
  // Writing the record straight into the table lets a test use an identifier kind without going
  // through its declaration. The number comes from variableIndex, so pushIdentifier can be given
  // it like that of a declared name.
  int32_t n = r.variableIndex(name, true, false);
  r.identifiers.set(0, static_cast<unsigned long>(n), record);
  return n;
}

}  // namespace

// The first closeBlock matches the open one; the second has nothing left to close. It must report
// and leave currentBlock alone, because a changed number would send later declarations to a wrong
// block. The lambda runs to its end, and the failure shows in the result of compile.
TEST(RunnerBlocks, ClosingBraceWithoutBlockKeepsTheCurrentBlock) {
  Runner t;
  int32_t before = -1, after = -1;
  EXPECT_FALSE(t.compile([&](exprRunnerBase& r) {
    r.openBlock(true);
    r.closeBlock(true);
    before = r.currentBlock;
    runnertest::at(r, 6, 1);
    r.closeBlock(true);
    after = r.currentBlock;
  }));
  EXPECT_EQ(before, after);
  EXPECT_EQ(t.text(), "Error in line 6, 1: Wrong amount of '}'?\n");
}

// The block opened with false takes number 2 but emits nothing, neither when opened nor when
// closed. That is why the two entries with code 12 carry 1 and 3, and why there are two
// instructions with code 13 for three closed blocks.
TEST(RunnerBlocks, BlockIdsCountUpAndFramesAreEmitted) {
  Runner t;
  ASSERT_TRUE(t.compile([](exprRunnerBase& r) {
    r.openBlock(true);
    r.openBlock(false);
    r.closeBlock(false);
    r.openBlock(true);
    r.closeBlock(true);
    r.closeBlock(true);
  }));
  std::vector<exprInst> expected = {{1, 11}, {1, 12}, {3, 12}, {0, 13}, {0, 13}, {0, 1009}};
  EXPECT_EQ(t.code(), expected);
}

TEST(RunnerBlocks, FunctionSkipJumpLandsPastItsBody) {
  Runner t;
  uint32_t jumpAt = 0, bodyEnd = 0;
  int32_t f = 0;
  ASSERT_TRUE(t.compile([&](exprRunnerBase& r) {
    // The count is read before the definition, when the next free index is the marker's; the jump
    // follows it. Reading it after defineFunction would give the end of the body instead.
    jumpAt = r.store.codeArray.count() + 1;  // after the marker
    f = defineFunction(r, "f", 1, -1);
    bodyEnd = r.store.codeArray.count();
    r.pushIntConstant(5);
  }));
  const ccVarArray<exprInst>& code = t.runner.store.codeArray;
  ASSERT_EQ(code[jumpAt].code, 1000);
  // The jump's target is the first index behind the body, which is where the constant 5 then
  // lands. Code outside the function thus never runs into its body.
  EXPECT_EQ(static_cast<uint32_t>(code[jumpAt].operand), bodyEnd);
  EXPECT_EQ(code[bodyEnd - 1].code, 1007) << "the body ends with its return";
  EXPECT_EQ(code[bodyEnd], (exprInst{5, exprCode::loadInt}));
  exprIdentInfo record;
  ASSERT_TRUE(t.runner.lookupIdentifier(0, f, record));
  EXPECT_EQ(record.kind, exprIdentInfo::kindFunction);
  EXPECT_EQ(record.count, 1);
  // The signature was given -1 for the required count, and the record holds the resolved number, 1
  // of 1, so later checks need not know about -1.
  EXPECT_EQ(record.minimum, 1);
  EXPECT_EQ(record.segment, 1);
  // The slot of a function record is the index of its entry. Markers may stand there first, so
  // they are stepped over before the instruction is compared.
  uint32_t entry = static_cast<uint32_t>(record.slot);
  while (code[entry].code == exprCode::marker) ++entry;
  EXPECT_EQ(code[entry], (exprInst{1, exprCode::blockPush})) << "the entry sets the frame's block";
  EXPECT_EQ(t.runner.currentBlock, 0);
}

// The second argument of emitReturn is the number of blocks to leave. Two give two instructions of
// code 13, enclosed by codes 23 and 24, and then 1007, the return used inside a function.
TEST(RunnerBlocks, ReturnInsideTwoOpenBlocks) {
  Runner t;
  std::vector<exprInst> got;
  ASSERT_TRUE(t.compile([&](exprRunnerBase& r) {
    r.identifierText = "f";
    r.beginFunction(exprIdentInfo::kindFunction, false);
    r.setFunctionSignature(0, -1, false, false);
    r.openBlock(true);
    r.openBlock(true);
    uint32_t from = r.store.codeArray.count();
    r.pushIntConstant(3);
    r.emitReturn(1, 2);
    // Taken before the closing braces, so the list holds the block exits made by the return and
    // not those of closeBlock.
    got = runnertest::codeSince(r, from);
    r.closeBlock(true);
    r.closeBlock(true);
    r.endFunction(0, false);
  }));
  std::vector<exprInst> expected = {{3, 7}, {0, 23}, {0, 13}, {0, 13}, {0, 24}, {0, 1007}};
  EXPECT_EQ(got, expected);
}

// A return leaves one value. With none given, a constant 0 is pushed first; with one, nothing is
// added; with three, an instruction of code 2 precedes the return with operand 2, one less than
// the count. Outside a function the return is code 1009 instead of 1007.
TEST(RunnerBlocks, ReturnValueCounts) {
  struct Case {
    int32_t values;
    std::vector<exprInst> expected;
  } cases[] = {{0, {{0, 7}, {0, 1009}}}, {1, {{0, 1009}}}, {3, {{2, 2}, {0, 1009}}}};
  for (const Case& c : cases) {
    Runner t;
    std::vector<exprInst> got;
    ASSERT_TRUE(t.compile([&](exprRunnerBase& r) {
      uint32_t from = r.store.codeArray.count();
      r.emitReturn(c.values, 0);
      got = runnertest::codeSince(r, from);
    }));
    EXPECT_EQ(got, c.expected) << c.values << " values";
  }
}

// "f" requires all its arguments, so any other count is refused with the exact number. "g" accepts
// one to three: 0 and 4 lie just outside the range, and 2 lies within it.
TEST(RunnerBlocks, CallArgumentCounts) {
  struct Case {
    const char* name;
    int32_t count, required, given;
    const char* message;  // null: the call is emitted
  } cases[] = {
      {"f", 2, -1, 3, "Expected 2 argument(s) for 'f', got 3\n"},
      {"f", 2, -1, 1, "Expected 2 argument(s) for 'f', got 1\n"},
      {"g", 3, 1, 0, "Expected at least 1 of 3 argument(s) for 'g', got 0\n"},
      {"g", 3, 1, 4, "Expected at least 1 of 3 argument(s) for 'g', got 4\n"},
      {"g", 3, 1, 2, nullptr},
  };
  for (const Case& c : cases) {
    Runner t;
    std::vector<exprInst> got;
    bool ok = t.compile([&](exprRunnerBase& r) {
      int32_t f = defineFunction(r, c.name, c.count, c.required);
      uint32_t from = r.store.codeArray.count();
      runnertest::at(r, 8, 3);
      // The callee is handed over by this push, and emitCall takes no name of its own. It must
      // come right before the call.
      r.pushIdentifier(f);
      EXPECT_EQ(r.emitCall(c.given, 0, 0, true), c.message == nullptr);
      got = runnertest::codeSince(r, from);
    });
    EXPECT_EQ(ok, c.message == nullptr);
    EXPECT_EQ(t.text(), c.message ? c.message : "");
    if (c.message) {
      // A refused call must leave no instructions behind, not even for the callee that was already
      // pushed.
      EXPECT_TRUE(got.empty()) << c.name << " " << c.given;
    } else {
      // Argument types are double (kind 2): checks for slots 1 and 0.
      exprIdentInfo record;
      // The number is 1 because the function's name is the first one this runner has numbered; the
      // lambda's own variable is out of reach here.
      ASSERT_TRUE(t.runner.lookupIdentifier(0, 1, record));
      // The block and the entry are taken from the record, since their values depend on the code
      // before the function. The checks with code 20 hold the type in the low part of the operand:
      // 2 is type 2, and 258 is the same type plus 256 for the next argument.
      std::vector<exprInst> expected = {{0, 1015}, {record.segment, 11}, {2, 20}, {2 + 256, 20}, {2, 1001},
                                        {1, 1014},  {record.slot, 1005}};
      EXPECT_EQ(got, expected);
    }
  }
}

// The names are looked up from block 3 while both were declared at block 1, so the search has to
// walk outwards.
TEST(RunnerBlocks, NameResolutionThroughBlocksAndClassMembers) {
  Runner t;
  ASSERT_TRUE(t.compile([&](exprRunnerBase& r) {
    r.openBlock(true);  // block 1
    r.setDeclarationMode(1, 2);
    int32_t outer = r.declareVariable(0, "outer", false);
    r.endDeclaration(true);
    r.setDeclarationMode(2, 2);  // a class member of block 1
    int32_t member = r.declareVariable(0, "member", false);
    r.endDeclaration(true);
    r.setDeclarationMode(1, 2);
    r.openBlock(true);  // block 2
    r.openBlock(true);  // block 3
    exprIdentInfo record;
    int32_t block = 0;
    EXPECT_EQ(r.resolveName(outer, record, block, nullptr, "Undefined variable: ", 0, true), 1);
    EXPECT_EQ(block, 1);
    // The block number is passed in and changed by resolveName, which left 1 here. It has to go
    // back to 0 before each new search.
    block = 0;
    EXPECT_EQ(r.resolveName(member, record, block, nullptr, "Undefined variable: ", 0, true), 1);
    // The member gets slot 0 although "outer" was declared before it: class members are counted
    // apart from the ordinary variables of their block.
    EXPECT_EQ(record.slot, 0);
    EXPECT_TRUE(r.lookupIdentifier(1, member, record)) << "found in the class-member block";
    // Super level -1 neither searches outer blocks nor reports.
    block = 0;
    EXPECT_EQ(r.resolveName(outer, record, block, nullptr, "Undefined variable: ", -1, true), 0);
    r.closeBlock(true);
    r.closeBlock(true);
    r.closeBlock(true);
  }));
  EXPECT_EQ(t.text(), "");
}

// The name gets a number but no record. Level 2 is reported as "1*", one less than the argument.
// The call then adds two messages of its own, so a single missing name can give several lines.
TEST(RunnerBlocks, UnresolvedNamesAreReported) {
  Runner t;
  EXPECT_FALSE(t.compile([](exprRunnerBase& r) {
    int32_t ghost = r.variableIndex("ghost", true, false);
    exprIdentInfo record;
    int32_t block = 0;
    runnertest::at(r, 2, 2);
    r.resolveName(ghost, record, block, nullptr, "Undefined function: ", 2, true);
    r.pushIdentifier(ghost);
    r.emitCall(0, 0, 0, true);
  }));
  EXPECT_EQ(t.text(),
            "Error in line 2, 2: Undefined function: ghost at 1* 'super' level\n"
            "Error in line 2, 2: Not a function: ghost\n"
            "Error in line 2, 2: Internal error; not callable element\n");
}

// Patching the constant must fail without touching it: its operand stays 1, while the jump's
// becomes 42. The checks start at index 1 because one instruction is already there before the
// lambda emits its own.
TEST(RunnerBlocks, PatchJumpRefusesOtherInstructions) {
  Runner t;
  EXPECT_FALSE(t.compile([](exprRunnerBase& r) {
    uint32_t j = r.emit(exprCode::jumpFalse, 0);
    uint32_t k = r.pushIntConstant(1);
    r.patchJump(j, 42);
    r.patchJump(k, 42);
  }));
  EXPECT_EQ(t.code()[1], (exprInst{42, exprCode::jumpFalse}));
  EXPECT_EQ(t.code()[2], (exprInst{1, exprCode::loadInt}));
  EXPECT_EQ(t.text(), "Instruction is not a jump\n");
}

TEST(RunnerBlocks, StaticBlocksGrowGlobalValuesWithoutFrames) {
  Runner t;
  programStore& s = t.runner.store;
  // The store is used here without compiling a program, so its state has to be set up by hand.
  s.reset();
  // Slot 5 needs six values, and slot 9 of a class-member block needs ten. Both grow the same
  // array, and neither needs a frame.
  EXPECT_NE(s.address(0, 5), nullptr);
  EXPECT_EQ(t.runner.globalValues.count(), 6u);
  EXPECT_NE(s.address(exprClassMemberBlock + 3, 9), nullptr);
  EXPECT_EQ(t.runner.globalValues.count(), 10u);
  // A frame with the static flag addresses globalValues from its base.
  s.pushFrame();
  s.setFrameBlock(4);
  // With base 20, slot 2 of block 4 is index 22. The array holds ten values at this point, so the
  // address call below has to make it grow once more.
  s.blockFrames.top().first = 20;
  s.blockFrames.top().third = 1;
  uint32_t index = 0;
  // Starts with the opposite of the expected answer, so that the check fails if resolve leaves it
  // unset.
  bool inStack = true;
  ASSERT_TRUE(s.resolve(4, 2, index, inStack));
  EXPECT_EQ(index, 22u);
  EXPECT_FALSE(inStack);
  EXPECT_NE(s.address(4, 2), nullptr);
  EXPECT_EQ(t.text(), "");
}

TEST(RunnerBlocks, StackFramesAndUnknownBlocks) {
  Runner t;
  programStore& s = t.runner.store;
  s.reset();
  // This value lies below the frame, so the frame's base is 1 and not 0. Otherwise a mix-up of
  // slot and stack index would go unnoticed.
  s.valueStack.push(exprValue(int32_t{1}));
  s.pushFrame();
  s.setFrameBlock(2);
  s.valueStack.push(exprValue(int32_t{7}));
  exprValue* v = s.address(2, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->asInt(), 7);
  // The stack holds two values, and slot 1 of a frame with base 1 is index 2, the one where the
  // next push goes. Asking for its address is allowed and pushes nothing.
  EXPECT_NE(s.address(2, 1), nullptr) << "the slot just past the top";
  EXPECT_EQ(s.valueStack.count(), 2u);
  // One slot further there is no address, and no message either. An unknown block gives null too,
  // but it is also reported, so the text checked below names block 7 alone.
  EXPECT_EQ(s.address(2, 2), nullptr);
  EXPECT_EQ(s.address(7, 2), nullptr);
  EXPECT_EQ(t.text(), "Runtime error: Unknown block 7, off 2\nUnknown block 7, off 2\n");
  // Other than address, rebaseFrom throws for an unknown block instead of returning an answer.
  EXPECT_THROW(s.rebaseFrom(9, 0), stdError_Range);
  // Moving the base from 1 to 0 puts the value pushed before the frame under the frame's control.
  // Leaving the frame then removes both values; with the old base the first would have stayed.
  s.rebaseFrom(2, 0);
  EXPECT_EQ(s.blockFrames.top().first, 0);
  exprFrame left = s.leaveFrame(true);
  EXPECT_EQ(left.second, 2);
  EXPECT_EQ(s.valueStack.count(), 0u) << "values above the moved base went";
}

// For a 3 by 4 array, row 1 and column 2.9 give 1 * 4 + 2 = 6, since the fraction is cut off.
TEST(RunnerBlocks, FlatIndexIsRowMajorAndGoesOnPastBounds) {
  Runner t;
  exprValue array(createResult(2, 3, 4));
  ASSERT_EQ(array.dimensionSize(0), 3u);
  ASSERT_EQ(array.dimensionSize(1), 4u);
  exprValue inside[] = {exprValue(int32_t{1}), exprValue(2.9)};
  EXPECT_EQ(t.runner.flatIndex(inside, 2, array), 6u);
  EXPECT_EQ(t.text(), "");
  exprValue onEdge[] = {exprValue(int32_t{3}), exprValue(int32_t{0})};
  // Row 3 gives 3 * 4 + 0 = 12, while the last valid index is 11. A caller can't take the answer
  // as a proof that the element exists.
  EXPECT_EQ(t.runner.flatIndex(onEdge, 2, array), 12u) << "reported, and the computation goes on";
  EXPECT_EQ(t.text(),
            "Runtime error: Runtime error: boundary fail [#0 0<=3<3]\n"
            "Runtime error: boundary fail [#0 0<=3<3]\n");
  exprValue huge[] = {exprValue(1e300), exprValue(-1e300)};
  t.runner.flatIndex(huge, 2, array);  // reported twice, no overflow
  // The double is limited to the range of a 32-bit integer before it is used, which is why the
  // message shows -2147483648 as the index of dimension 1.
  EXPECT_NE(t.text().find("[#1 0<=-2147483648<4]"), std::string::npos) << t.text();
}

// Type 0 marks an argument as untyped. "u" and "v" are declared so and "w" has type 2, which makes
// 2 of 3. The count belongs to the function's block, so it must be read before endFunction returns
// to the outer block, where it is 0.
TEST(RunnerBlocks, UntypedArgumentsAreCountedPerBlock) {
  Runner t;
  ASSERT_TRUE(t.compile([](exprRunnerBase& r) {
    r.identifierText = "h";
    r.beginFunction(exprIdentInfo::kindFunction, false);
    r.setDeclarationMode(1, 0);
    r.declareTypedArgument(r.variableIndex("u", true, false), 0, 0);
    r.declareTypedArgument(r.variableIndex("v", true, false), 1, 0);
    r.setDeclarationMode(1, 2);
    r.declareTypedArgument(r.variableIndex("w", true, false), 2, 0);
    r.setFunctionSignature(3, -1, false, true);
    EXPECT_EQ(r.argumentCount(r.currentBlock), 2);
    r.endFunction(0, false);
    EXPECT_EQ(r.argumentCount(r.currentBlock), 0);
  }));
}

// Constant dimensions give code 33, computed ones 34, and arrays of type 13 give 38 in both cases.
// The two cases with an error still emit their instruction, so the code goes on in a regular form
// after the message.
TEST(RunnerBlocks, ArrayDeclarationsAndInitialisation) {
  struct Case {
    int32_t mode, type, dimensions;
    bool constant;
    exprInst expected;  // code 0: nothing emitted
    const char* message;
  } cases[] = {
      {1, 2, 2, true, {-1, 33}, ""},
      {1, 1, 2, false, {-1, 34}, ""},
      {0, 2, 2, true, {0, 0}, ""},  // external: nothing
      {1, 13, 1, true, {-1, 38}, ""},
      {1, 13, 1, false, {-1, 38}, "Error in line 1, 0: Can not assign class array in initialization\n"},
      {1, 13, 2, true, {-1, 38}, "Error in line 1, 0: An array of objects has one dimension\n"},
  };
  for (const Case& c : cases) {
    Runner t;
    std::vector<exprInst> got;
    int32_t number = 0;
    // The result isn't checked here, because some cases are meant to fail; the message text tells
    // them apart.
    t.compile([&](exprRunnerBase& r) {
      r.openBlock(false);
      r.setDeclarationMode(c.mode, c.type);
      number = r.declareVariable(0, "m", false);
      uint32_t from = r.store.codeArray.count();
      r.declareArray(c.dimensions, c.constant, c.dimensions - 1);
      got = runnertest::codeSince(r, from);
      r.endDeclaration(true);
    });
    EXPECT_EQ(t.text(), c.message) << "type " << c.type;
    exprIdentInfo record;
    // An external declaration, mode 0, is stored in block 0. The others go to block 1, which
    // openBlock(false) opened without emitting code.
    ASSERT_TRUE(t.runner.lookupIdentifier(c.mode == 0 ? 0 : 1, number, record));
    EXPECT_EQ(record.count, c.dimensions);
    EXPECT_EQ(record.minimum, 1);
    if (c.expected.code == 0) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << "type " << c.type;
    EXPECT_EQ(got[0].code, c.expected.code);
    // The operand is too small for three numbers, so it is the index of a stored triple. For type
    // 13 the triple holds block, identifier number and dimensions; for plain types it holds 0, the
    // type and the dimensions.
    exprRunnerBase::Triple triple = t.runner.operandTriple(got[0].operand);
    if (c.type == 13) {
      EXPECT_EQ(triple, (exprRunnerBase::Triple{1, number, c.dimensions}));
    }
    else EXPECT_EQ(triple, (exprRunnerBase::Triple{0, c.type, c.dimensions}));
  }

  Runner init;
  std::vector<exprInst> got;
  EXPECT_FALSE(init.compile([&](exprRunnerBase& r) {
    r.openBlock(false);
    r.setDeclarationMode(1, 2);
    r.declareVariable(0, "v", false);
    uint32_t from = r.store.codeArray.count();
    r.emitArrayInit(3);
    // The count shares its operand with a triple index, as index * 1024 + count. It must therefore
    // stay below 1024, and 1024 itself is the first count to be refused.
    r.emitArrayInit(1024);
    r.endDeclaration(true);
    r.identifierText = "f";
    r.beginFunction(exprIdentInfo::kindFunction, false);
    r.setFunctionSignature(0, -1, false, false);
    r.endFunction(0, true);
    // Looks up the number that "f" already has, so that the function is the target of the next
    // initialisation.
    r.pushIdentifier(r.variableIndex("f", false, false));
    r.emitArrayInit(2);
    for (uint32_t i = from; i < r.store.codeArray.count(); ++i)
      if (r.store.codeArray[i].code == 36 || r.store.codeArray[i].code == 0) got.push_back(r.store.codeArray[i]);
  }));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].operand % 1024, 3);
  EXPECT_EQ(init.runner.operandTriple(got[0].operand / 1024), (exprRunnerBase::Triple{1, 0, 0}));
  EXPECT_EQ(got[2], (exprInst{0, exprCode::nop})) << "a function cannot be initialised: a nop";
  EXPECT_EQ(init.text(), "Array initialisation too large\nCan not init this\n");
}

// The first identifier is the target and the third argument the source; -1 stands for the value
// stack on either side. The call answers the number of slots copied, which is the object's size.
TEST(RunnerBlocks, ObjectCopies) {
  Runner t;
  std::vector<exprInst> got;
  EXPECT_FALSE(t.compile([&](exprRunnerBase& r) {
    r.openBlock(false);
    // Builds object records directly in block 1, the current block, with the size in classField.
    // The slot equals the identifier number, so "a", "b" and "c" appear as 1, 2 and 3 in the
    // instruction texts below.
    auto object = [&](const char* name, int32_t size) {
      int32_t n = r.variableIndex(name, true, false);
      exprIdentInfo record(exprIdentInfo::kindObject);
      record.slot = n;
      record.classField = size;
      r.identifiers.set(1, static_cast<unsigned long>(n), record);
      return n;
    };
    int32_t a = object("a", 3), b = object("b", 3), c = object("c", 4);
    int32_t plain = r.declareVariable(0, "plain", false);
    uint32_t from = r.store.codeArray.count();
    EXPECT_EQ(r.emitObjectCopy(a, 0, b, 0), 3);
    EXPECT_EQ(r.emitObjectCopy(-1, 0, c, 0), 4);
    EXPECT_EQ(r.emitObjectCopy(a, 1, -1, 0), 3);
    r.emitObjectCopy(a, 0, c, 0);      // sizes differ
    r.emitObjectCopy(-1, 0, plain, 0);  // not an object
    got = runnertest::codeSince(r, from);
  }));
  // Five calls give four instructions, and the last two calls must add none: a size of 3 against 4
  // and a variable that is no object are reported instead.
  ASSERT_EQ(got.size(), 4u);
  // Reads as target, then source: block 1, slot 1 receives three values from block 1, slot 2. The
  // stack side of a copy is shown as 0,0.
  EXPECT_STREQ(t.runner.instructionText(got[0]), "Obj=[O->O sz=3] 1,1<=1,2");
  EXPECT_EQ(got[1].code, 39);
  EXPECT_STREQ(t.runner.instructionText(got[2]), "Obj=[O->S sz=4] 0,0<=1,3");
  EXPECT_STREQ(t.runner.instructionText(got[3]), "Obj=[S->O sz=3] 1,1<=0,0");
  EXPECT_EQ(t.text(),
            "Error in line 1, 0: size mismatch for types\n"
            "Variable is not an object / class; or can not be found\n");
}

// "plain" is declared, but as an ordinary variable, so it has no members to search. resolveMember
// answers 0, and the call through it is refused even though a callee was pushed.
TEST(RunnerBlocks, CallsThroughSomethingThatIsNoObject) {
  Runner t;
  EXPECT_FALSE(t.compile([](exprRunnerBase& r) {
    r.setDeclarationMode(1, 2);
    int32_t plain = r.declareVariable(0, "plain", false);
    r.endDeclaration(true);
    int32_t kind = -1;
    EXPECT_EQ(r.resolveMember(plain, "plain", kind), 0);
    r.pushIdentifier(r.variableIndex("draw", true, false));
    EXPECT_FALSE(r.emitCall(0, plain, 0, true));
  }));
  EXPECT_EQ(t.text(),
            "Error in line 1, 0: Undefined object: plain\n"
            "Error in line 1, 0: Internal error; not callable element\n");
}

// The kind of the record decides how a call ends. Functions, materials and layouts jump to their
// slot with code 1005, a member function uses 1006, and an external material stops after the
// frame's block is set.
TEST(RunnerBlocks, CallAndInstantiationByKind) {
  struct Case {
    int32_t kind;
    uint8_t memberFunction;
    int32_t lastCode;  // the call's code; 11: nothing after the frame's block
  } calls[] = {
      {exprIdentInfo::kindFunction, 0, 1005}, {exprIdentInfo::kindFunction, 1, 1006},
      {exprIdentInfo::kindMaterial, 0, 1005}, {exprIdentInfo::kindExtMaterial, 0, 11},
      {exprIdentInfo::kindLayout, 0, 1005},
  };
  for (const Case& c : calls) {
    Runner t;
    std::vector<exprInst> got;
    t.compile([&](exprRunnerBase& r) {
      exprIdentInfo record(c.kind);
      // A number that nothing else here produces, so finding 77 in an operand shows that it came
      // from the record's slot.
      record.slot = 77;
      record.memberFunction = c.memberFunction;
      int32_t n = enter(r, "callee", record);
      uint32_t from = r.store.codeArray.count();
      r.pushIdentifier(n);
      EXPECT_TRUE(r.emitCall(0, 0, 0, false));
      got = runnertest::codeSince(r, from);
    });
    ASSERT_FALSE(got.empty()) << "kind " << c.kind;
    EXPECT_EQ(got.back().code, c.lastCode) << "kind " << c.kind << " member " << int(c.memberFunction);
    if (c.lastCode == 1006) {
      // A member call needs more than the entry, so its operand is the index of a triple whose
      // last number is the slot.
      EXPECT_EQ(t.runner.operandTriple(got.back().operand), (exprRunnerBase::Triple{0, 1, 77}));
    } else if (c.lastCode == 1005) {
      EXPECT_EQ(got.back().operand, 77);
    }
  }

  // A material is instantiated by a call to its slot, 77, between codes 14 and 15, and the latter
  // carries the classField value 5. Three further kinds are accepted without any code, and a
  // function is refused with a message.
  struct Instance {
    int32_t kind;
    std::vector<exprInst> expected;  // operand -1: an operand triple
    const char* message;
  } instances[] = {
      {exprIdentInfo::kindMaterial, {{-1, 14}, {77, 1005}, {5, 15}}, ""},
      {exprIdentInfo::kindExtern, {}, ""},
      {exprIdentInfo::kindObject2, {}, ""},
      {exprIdentInfo::kindVar, {}, ""},
      {exprIdentInfo::kindFunction, {}, "Error in line 1, 0: Identifier is not a variable\n"},
  };
  for (const Instance& c : instances) {
    Runner t;
    std::vector<exprInst> got;
    t.compile([&](exprRunnerBase& r) {
      exprIdentInfo record(c.kind);
      record.slot = 77;
      record.classField = 5;
      int32_t n = enter(r, "thing", record);
      uint32_t from = r.store.codeArray.count();
      // Without an identifier nothing may happen. The expected code and messages describe the
      // second call alone, so anything emitted or reported here would make the comparison fail.
      r.emitInstantiate(-1);
      r.emitInstantiate(n);
      got = runnertest::codeSince(r, from);
    });
    ASSERT_EQ(got.size(), c.expected.size()) << "kind " << c.kind;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].code, c.expected[i].code);
      if (c.expected[i].operand != -1) {
        EXPECT_EQ(got[i].operand, c.expected[i].operand);
      }
    }
    EXPECT_EQ(t.text(), c.message) << "kind " << c.kind;
  }
}
