// Code emission: constants, declarations, variable access sequences, index
// checks, attribute records and built-in calls.
#include <gtest/gtest.h>

#include "runner_fixture.h"

using runnertest::Runner;

namespace {

// Declares a double "a" in a fresh block (optionally an array) and an
// external "e"; answers their numbers.
void declareBoth(exprRunnerBase& r, int32_t& local, int32_t& external, int32_t dimensions = 0) {
  // The numbers go back through the two references, since callers have to push them as identifiers
  // before they ask for an access.
  r.openBlock(true);
  // The first argument is 1 for a variable of the script and 0 for an external one; the second is
  // the type, here 2 for a double.
  r.setDeclarationMode(1, 2);
  local = r.declareVariable(0, "a", false);
  // The dimensions belong to the declaration still open, so this has to come between
  // declareVariable and endDeclaration.
  if (dimensions > 0) r.declareArray(dimensions, true, 0);
  // Until a declaration is ended, a reference to its variable is reported as a use inside its own
  // definition.
  r.endDeclaration(true);
  r.setDeclarationMode(0, 2);
  external = r.declareVariable(0, "e", false);
  r.endDeclaration(true);
  // Back to internal mode, so that whatever the caller does next is not taken for an external
  // declaration.
  r.setDeclarationMode(1, 2);
}

// Two built-ins of the test's own, registered once: one called at run time,
// one performed while compiling.
int32_t plainBuiltin() {
  // The static initialiser runs on the first call only, so however many tests ask for the index,
  // the name enters the registry once. Nothing here deletes the definition, as the index has to
  // stay valid for later tests.
  static const int32_t index = (new exprArgChecker::sptGlbDef(groupSys, "plainTest", nullptr, 0))->registryIndex();
  return index;
}
int32_t compileTimeBuiltin() {
  static const int32_t index = [] {
    auto* definition = new exprArgChecker::sptGlbDef(groupSys, "atCompileTest", nullptr, 1);
    // The flag is set inside the one-time initialiser, so nobody can get the index of a definition
    // that still counts as a run-time call.
    definition->compileTime = true;
    return definition->registryIndex();
  }();
  return index;
}

}  // namespace

TEST(RunnerEmit, StringLiteralsShareOneEntryDoublesDoNot) {
  Runner t;
  ASSERT_TRUE(t.compile([](exprRunnerBase& r) {
    r.pushStringConstant("abc");
    r.pushStringConstant("abc");
    r.pushStringConstant("xyz");
    r.pushDoubleConstant(2.5);
    r.pushDoubleConstant(2.5);
  }));
  EXPECT_EQ(t.runner.stringConstants.count(), 2u);
  EXPECT_EQ(t.runner.doubleConstants.count(), 2u);
  // Each pair is operand first, then code. Both "abc" loads name string entry 0 and "xyz" names
  // entry 1, while the equal doubles get entries 0 and 1 of their own. The pair {1, 11} in front
  // and {0, 1009} at the end frame the program even when the parser emits nothing.
  std::vector<exprInst> expected = {{1, 11}, {0, 9}, {0, 9}, {1, 9}, {0, 8}, {1, 8}, {0, 1009}};
  EXPECT_EQ(t.code(), expected);
  EXPECT_STREQ(t.runner.stringConstantText(1), "xyz");
  // Entry 2 is one past the last string; the answer is null, not a read beyond the table.
  EXPECT_EQ(t.runner.stringConstantText(2), nullptr);
  // The index lives only during a compile.
  EXPECT_EQ(t.runner.stringConstantIndex.size(), 0u);
}

TEST(RunnerEmit, ComplexTokensSplitAtPlusI) {
  struct Case {
    const char* token;
    // The split is at "+I", so the sign of the imaginary part stands behind the I: "-2e3+I-0.5"
    // gives -2000 and -0.5. A token without "+I" is all real, with 0 as its imaginary part.
    double re, im;
  } cases[] = {{"1.5+I2.5", 1.5, 2.5}, {"3", 3.0, 0.0}, {"-2e3+I-0.5", -2000.0, -0.5}};
  for (const Case& c : cases) {
    Runner t;
    ASSERT_TRUE(t.compile([&](exprRunnerBase& r) {
      // pushComplexToken takes no argument and works on tokenText, so the text has to be in place
      // before the call.
      r.tokenText = c.token;
      r.pushComplexToken();
    }));
    ASSERT_EQ(t.runner.doubleConstants.count(), 2u) << c.token;
    EXPECT_EQ(t.runner.doubleConstants[0], c.re) << c.token;
    EXPECT_EQ(t.runner.doubleConstants[1], c.im) << c.token;
    // The operand names only the real part's entry, 0; the imaginary part lies in the entry behind
    // it.
    EXPECT_EQ(t.code()[1], (exprInst{0, exprCode::loadComplex})) << c.token;
  }
}

TEST(RunnerEmit, TypeCheckCodes) {
  struct Case {
    // The operand is a type code plus 256 for each level of depth: type 3 at depth 1 gives 256 + 3
    // = 259. Types 6 and 7 are written as 5 and 6, so type 6 at depth 2 gives 2 * 256 + 5 = 517.
    int32_t type, depth, operand;  // operand -1: nothing emitted
  } cases[] = {{1, 0, 1}, {2, 0, 2}, {3, 1, 259}, {4, 0, 4}, {6, 2, 517}, {7, 0, 6}, {5, 0, -1}, {13, 0, -1}, {0, 0, -1}};
  for (const Case& c : cases) {
    Runner t;
    ASSERT_TRUE(t.compile([&](exprRunnerBase& r) { r.checkType(c.type, c.depth); }));
    std::vector<exprInst> code = t.code();
    if (c.operand < 0) {
      // Two instructions are the bare frame of a program, so this size means that checkType added
      // nothing.
      EXPECT_EQ(code.size(), 2u) << "type " << c.type;
    } else {
      ASSERT_EQ(code.size(), 3u) << "type " << c.type;
      EXPECT_EQ(code[1], (exprInst{c.operand, exprCode::checkType})) << "type " << c.type;
    }
  }
}

TEST(RunnerEmit, DeclarationsTakeSlotsThisTakesNoneRedeclarationIsRefused) {
  Runner t;
  int32_t a = 0, self = 0, again = 0, b = 0;
  ASSERT_TRUE(t.compile([&](exprRunnerBase& r) {
    r.openBlock(true);
    r.setDeclarationMode(1, 1);
    a = r.declareVariable(0, "a", true);
    r.endDeclaration(true);
    // The name "this" gets an identifier number and a record like other variables, but its slot is
    // -1, so it must not be counted in the block's size.
    self = r.declareVariable(0, "this", true);
    r.endDeclaration(true);
    // The second "a" in the same block answers -1 instead of a number. The compile still succeeds,
    // and endDeclaration is called after the refusal just as after a real declaration.
    again = r.declareVariable(0, "a", true);
    r.endDeclaration(true);
    // A change of type does not restart the slots: the text "b" continues after the integer "a"
    // and gets slot 1.
    r.setDeclarationMode(1, 6);
    b = r.declareVariable(0, "b", true);
    r.endDeclaration(true);
  }));
  exprIdentInfo record;
  ASSERT_TRUE(t.runner.lookupIdentifier(1, a, record));
  EXPECT_EQ(record.kind, exprIdentInfo::kindInt);
  EXPECT_EQ(record.slot, 0);
  ASSERT_TRUE(t.runner.lookupIdentifier(1, self, record));
  EXPECT_EQ(record.slot, -1);
  EXPECT_EQ(again, -1);
  ASSERT_TRUE(t.runner.lookupIdentifier(1, b, record));
  EXPECT_EQ(record.kind, exprIdentInfo::kindText);
  EXPECT_EQ(record.slot, 1) << "neither 'this' nor the refused redeclaration took a slot";
  EXPECT_EQ(t.runner.blockSizes[1], 2);
}

TEST(RunnerEmit, DefaultValuesOfDeclarations) {
  struct Case {
    int32_t type;
    // For codes 8 and 9 the operand 0 is a position in the constant table, while for code 7 it is
    // the integer itself. Type 0 gets the empty value of code 3, and type 13 gets no instruction.
    exprInst expected;  // code -1: nothing
  } cases[] = {{1, {0, 7}}, {7, {0, 7}}, {2, {0, 8}}, {4, {0, 8}}, {6, {0, 9}}, {0, {0, 3}}, {13, {0, -1}}};
  for (const Case& c : cases) {
    Runner t;
    ASSERT_TRUE(t.compile([&](exprRunnerBase& r) {
      // pushDefaultValue also looks at the declaration mode, so the internal mode has to be set
      // for a default to be emitted.
      r.setDeclarationMode(1, c.type);
      r.pushDefaultValue(c.type);
    }));
    std::vector<exprInst> code = t.code();
    if (c.expected.code < 0) {
      EXPECT_EQ(code.size(), 2u) << "type " << c.type;
    } else {
      ASSERT_EQ(code.size(), 3u) << "type " << c.type;
      EXPECT_EQ(code[1], c.expected) << "type " << c.type;
    }
  }
  // An external declaration gets nothing.
  Runner ext;
  ASSERT_TRUE(ext.compile([](exprRunnerBase& r) {
    r.setDeclarationMode(0, 2);
    r.pushDefaultValue(2);
  }));
  EXPECT_EQ(ext.code().size(), 2u);
}

TEST(RunnerEmit, UnknownVariableTypeEndsTheCompileAsReadingError) {
  Runner t;
  // The exception passes through compile, which writes its own message with number 500 and then
  // lets a stdError_Range out to the caller.
  EXPECT_THROW(t.compile([](exprRunnerBase& r) { r.pushDefaultValue(42); }), stdError_Range);
  EXPECT_NE(t.text().find(" == err @ 500 : File / script reading error =="), std::string::npos) << t.text();
  // compile must give up its registration even when it is left by an exception, or each later
  // compile in the process would be refused as a recursive one.
  EXPECT_EQ(exprRunnerBase::compilingRunner(), nullptr);
}

TEST(RunnerEmit, AccessSequencesLocalAndExternal) {
  const int32_t F = -999;  // stands for the operand triple of the access
  struct Case {
    int32_t access;
    // Access 2 shows the difference: a local takes the single code 30, while an external is
    // fetched with 18, gets the integer 1 and code 40, and goes back with 19 on the same triple.
    // Accesses 12 to 14 are alike for both kinds.
    std::vector<exprInst> local, external;
  } cases[] = {
      {0, {{F, 16}}, {{F, 18}}},
      {1, {{2, 20}, {F, 17}}, {{F, 19}}},
      {2, {{F, 30}}, {{F, 18}, {1, 7}, {0, 40}, {F, 19}}},
      {3, {{F, 31}}, {{F, 18}, {1, 7}, {0, 41}, {F, 19}}},
      {4, {{F, 28}}, {{F, 18}, {0, 5}, {1, 7}, {0, 40}, {F, 19}, {1, 2}}},
      {5, {{F, 29}}, {{F, 18}, {0, 5}, {1, 7}, {0, 41}, {F, 19}, {1, 2}}},
      {6, {{F, 16}, {1, 4}, {0, 40}, {2, 20}, {F, 17}}, {{F, 18}, {1, 4}, {0, 40}, {F, 19}}},
      {9, {{F, 16}, {1, 4}, {0, 43}, {2, 20}, {F, 17}}, {{F, 18}, {1, 4}, {0, 43}, {F, 19}}},
      {10, {{F, 22}}, {}},
      {11, {{F, 25}}, {}},
      {12, {{F, 26}}, {{F, 26}}},
      {13, {{3, 80}, {F, 78}}, {{3, 80}, {F, 78}}},
      {14, {{3, 80}, {F, 79}}, {{3, 80}, {F, 79}}},
  };
  for (const Case& c : cases) {
    for (bool external : {false, true}) {
      Runner t;
      std::vector<exprInst> got;
      int32_t operand = 0;
      ASSERT_TRUE(t.compile([&](exprRunnerBase& r) {
        int32_t a = 0, e = 0;
        declareBoth(r, a, e);
        // Taken after the declarations, so that their code stays out of the comparison.
        uint32_t from = r.store.codeArray.count();
        // variableAccess is not told which variable is meant; it works on the identifier pushed
        // just before.
        r.pushIdentifier(external ? e : a);
        // The last argument, 3, turns up only in accesses 13 and 14, as the operand of code 80.
        r.variableAccess(0, c.access, 3);
        // Copied while the compile is still running, before the closing instruction is added.
        got = runnertest::codeSince(r, from);
        // The number of a triple equals the table's count once it has been added, so it can be
        // read only after the access.
        operand = static_cast<int32_t>(r.operandTable.count());
      }) || (external && c.access >= 10 && c.access <= 11));
      std::vector<exprInst> expected = external ? c.external : c.local;
      for (exprInst& i : expected)
        if (i.operand == F) i.operand = operand;
      EXPECT_EQ(got, expected) << "access " << c.access << (external ? " external" : " local");
      exprRunnerBase::Triple triple = t.runner.operandTriple(operand);
      if (external) {
        // The first member of the triple tells the kinds apart: 0 for an external variable, 1 for
        // one of the script's own.
        EXPECT_EQ(triple.first, 0) << "access " << c.access;
      }
      else EXPECT_EQ(triple.first, 1) << "access " << c.access;
    }
  }
}

TEST(RunnerEmit, LengthOfExternalIsReportedWithoutPosition) {
  Runner t;
  EXPECT_FALSE(t.compile([](exprRunnerBase& r) {
    int32_t a = 0, e = 0;
    declareBoth(r, a, e);
    runnertest::at(r, 4, 2);
    r.pushIdentifier(e);
    r.variableAccess(0, 10, 0);
  }));
  EXPECT_EQ(t.text(), "Can not take the 'len' of extern variables\n");
}

TEST(RunnerEmit, IndexCountChecks) {
  struct Case {
    // The message names the declared count first and the given one second. A use without any []
    // passes even for two dimensions, while one index of two is too little and three are too many.
    int32_t dimensions, given;
    const char* message;  // null: accepted
  } cases[] = {
      {0, 1, "Too much [] for a (0 / 1)\n"},
      {2, 3, "Too much [] for a (2 / 3)\n"},
      {2, 1, "Too little [] for a (2 / 1)\n"},
      {2, 0, nullptr},
      {2, 2, nullptr},
  };
  for (const Case& c : cases) {
    Runner t;
    bool ok = t.compile([&](exprRunnerBase& r) {
      int32_t a = 0, e = 0;
      // With 0 dimensions declareArray is skipped and "a" is a plain variable, for which a single
      // [] is already too much.
      declareBoth(r, a, e, c.dimensions);
      runnertest::at(r, 9, 9);
      r.pushIdentifier(a);
      r.variableAccess(c.given, 0, 0);
    });
    EXPECT_EQ(ok, c.message == nullptr);
    EXPECT_EQ(t.text(), c.message ? c.message : "") << c.dimensions << "/" << c.given;
  }
}

TEST(RunnerEmit, UndefinedAndMisusedIdentifiers) {
  Runner t;
  EXPECT_FALSE(t.compile([](exprRunnerBase& r) {
    r.openBlock(true);
    runnertest::at(r, 2, 5);
    // The name is taken from identifierText, not from an argument. After the report of an unknown
    // name the compile goes on, so the second error below is found in the same run.
    r.identifierText = "nowhere";
    r.referenceCurrentIdentifier();
    r.setDeclarationMode(1, 2);
    runnertest::at(r, 3, 1);
    int32_t a = r.declareVariable(0, "a", false);
    r.identifierText = "a";
    r.referenceCurrentIdentifier();  // inside its own definition
    r.endDeclaration(true);
    // In spite of the error the number of "a" was pushed, so the step that takes an identifier
    // next still finds one.
    EXPECT_EQ(r.identifierStack.pop(), a);
  }));
  EXPECT_EQ(t.text(),
            "Error in line 2, 5: Undefined variable: nowhere\n"
            "Error in line 3, 1: Variable used inside its definition\n");
}

TEST(RunnerEmit, ReferenceToAVariable) {
  Runner t;
  std::vector<exprInst> got;
  // The compile fails because of "e" and "nobody"; the code is looked at all the same, to see what
  // the failed references leave behind.
  EXPECT_FALSE(t.compile([&](exprRunnerBase& r) {
    int32_t a = 0, e = 0;
    declareBoth(r, a, e);
    uint32_t from = r.store.codeArray.count();
    r.identifierText = "a";
    r.referenceVariable();
    r.identifierText = "e";
    r.referenceVariable();
    r.identifierText = "nobody";
    r.referenceVariable();
    got = runnertest::codeSince(r, from);
  }));
  // Three references leave two instructions: code 32 for "a", then a single integer 0, although
  // two references failed.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].code, 32);
  // The second member of the triple is the slot; "a" is the first variable of its block, so it is
  // 0.
  EXPECT_EQ(t.runner.operandTriple(got[0].operand).second, 0);
  EXPECT_EQ(got[1], (exprInst{0, exprCode::loadInt}));
  EXPECT_NE(t.text().find("Identifier is an external variable; can only reference internals"), std::string::npos);
  EXPECT_NE(t.text().find("\nCan not find variable reference\n"), std::string::npos) << t.text();
}

TEST(RunnerEmit, AttributeKinds) {
  varAttr record;
  // add answers true only when the kind needed a new entry; a repeated kind, or one sharing an
  // index with an earlier kind, answers false.
  EXPECT_TRUE(record.add(varAttr::attr2));
  EXPECT_TRUE(record.add(varAttr::attr32));
  EXPECT_FALSE(record.add(varAttr::attr512)) << "kinds 16 to 512 share one index";
  EXPECT_FALSE(record.add(varAttr::attr2));
  EXPECT_TRUE(record.add(varAttr::attr40000));
  EXPECT_EQ(record.indexOf(varAttr::attr2), 0);
  EXPECT_EQ(record.indexOf(varAttr::attr64), 1);
  // The entry shared by kinds 16 to 512 takes three places, 1 to 3, so the next kind starts at 4.
  // That makes the count 1 + 3 + 1 = 5.
  EXPECT_EQ(record.indexOf(varAttr::attr40000), 4);
  EXPECT_EQ(record.indexOf(varAttr::attr1), -1);
  EXPECT_EQ(record.count, 5);
  try {
    // A value that is no kind at all raises an exception instead of answering false; the record
    // stays usable, as it is emitted below.
    record.add(3);
    ADD_FAILURE() << "kind 3 was accepted";
  } catch (stdError_Range) {
  }
  Runner t;
  record.name = "alpha";
  ASSERT_TRUE(t.compile([&](exprRunnerBase& r) { r.addAttributeRecord(record); }));
  // The operand is the record's position in attributeRecords, where its name can be read after the
  // compile.
  EXPECT_EQ(t.code()[1], (exprInst{0, exprCode::attribute}));
  EXPECT_STREQ(t.runner.attributeRecords[0].name.c_str(), "alpha");
}

TEST(RunnerEmit, RuntimeBuiltinCall) {
  const int32_t index = plainBuiltin();
  Runner t;
  ASSERT_TRUE(t.compile([&](exprRunnerBase& r) {
    // Marks where the call's code begins, so it has to come before the first argument is pushed.
    r.markCallCode();
    r.pushIntConstant(4);
    r.emitBuiltinCall(index, 2);
  }));
  // The operand packs index and argument count as index * 1024 + count; index 3 with two arguments
  // would be 3074. The count is written as given: 2 here, although only one value was pushed.
  std::vector<exprInst> expected = {{1, 11}, {4, 7}, {index * 1024 + 2, 1200}, {0, 1009}};
  EXPECT_EQ(t.code(), expected);
  // An index outside the registry ends the compile.
  Runner outside;
  EXPECT_THROW(outside.compile([](exprRunnerBase& r) { r.emitBuiltinCall(100000, 0); }), stdError_Range);
}

TEST(RunnerEmit, CompileTimeBuiltinLeavesOnlyTheIntegerOne) {
  const int32_t index = compileTimeBuiltin();
  Runner t;
  std::vector<exprInst> afterCall;
  // The run loop does not yet perform calls and built-in calls, so the run of
  // the built-in fails and so does the compile; its code goes all the same.
  t.compile([&](exprRunnerBase& r) {
    // Pushed before the mark, so this constant is not part of the call and has to survive it.
    r.pushIntConstant(11);
    r.markCallCode();
    r.pushStringConstant("dir");
    r.emitBuiltinCall(index, 1);
    // Read at once, inside the parser callback, because the result of the compile as a whole is
    // left open here.
    afterCall = t.code();
  });
  // The push of "dir" came after the mark and is gone; {1, 7} stands in its place, while {11, 7}
  // from before the mark is untouched.
  std::vector<exprInst> expected = {{1, 11}, {11, 7}, {1, 7}};
  EXPECT_EQ(afterCall, expected);
}

TEST(RunnerEmit, DefaultsOfLeftOutArguments) {
  using Arg = exprArgChecker::Arg;
  Arg undefined = Arg::makeExpression("u", 2.0, 0);
  // The flag outranks the value: the 2.0 given above is not emitted, and the empty value of code 3
  // is expected instead.
  undefined.undefinedDefault = true;
  struct Case {
    Arg record;
    // A choice becomes the position of its default in the tab-separated list: "b" in "a\tb\tc"
    // gives 1, and "zz", which is not in the list, gives 0. The colour 0x030201 is split from its
    // lowest byte up into 1, 2 and 3, followed by code 35 with operand 3.
    std::vector<exprInst> expected;
  } cases[] = {
      {Arg::makeExpression("x", 2.5, 0), {{0, 8}}},
      {Arg::makeString("s", "abc", 0), {{0, 9}}},
      {Arg::makeChoice("c", "b", "a\tb\tc", 0), {{1, 7}}},
      {Arg::makeChoice("c", "zz", "a\tb", 0), {{0, 7}}},
      {Arg::makeBoolean("b", 1, 0), {{1, 7}}},
      {Arg::makeColor("k", 0x030201), {{1, 7}, {2, 7}, {3, 7}, {3, 35}}},
      {undefined, {{0, 3}}},
      {Arg::makeWidthProfile("w", 0, 1.0), {{0, 3}}},
  };
  for (const Case& c : cases) {
    Runner t;
    ASSERT_TRUE(t.compile([&](exprRunnerBase& r) { EXPECT_TRUE(r.pushArgumentDefault(c.record, &r)); }));
    std::vector<exprInst> code = t.code();
    // Cuts off the first and the last instruction, the frame that surrounds the default's own
    // code.
    std::vector<exprInst> got(code.begin() + 1, code.end() - 1);
    EXPECT_EQ(got, c.expected) << c.record.name.c_str();
    // The undefined record is an expression too but adds no constant, so entry 0 must not be read
    // for it.
    if (c.record.type == Arg::typeExpression && !c.record.undefinedDefault) {
      EXPECT_EQ(t.runner.doubleConstants[0], 2.5);
    }
  }
  Runner none;
  // A record made by makeValue has no default to push, which the caller learns from the false
  // answer.
  EXPECT_FALSE(none.runner.pushArgumentDefault(Arg::makeValue("v"), nullptr));
}

TEST(RunnerEmit, ProgramEndsOnceAndDropsATrailingPop) {
  Runner t;
  ASSERT_TRUE(t.compile([](exprRunnerBase& r) {
    r.pushIntConstant(1);
    r.popValues(1);
    // A count of 0 must add no instruction of its own; the pop before it is the one dropped at the
    // end of the program.
    r.popValues(0);
  }));
  std::vector<exprInst> expected = {{1, 11}, {1, 7}, {0, 1009}};
  EXPECT_EQ(t.code(), expected);
  Runner ends;
  // The return at the top level already writes the closing instruction, so finishing the program
  // must not add a second one.
  ASSERT_TRUE(ends.compile([](exprRunnerBase& r) { r.emitReturn(1, 0); }));
  expected = {{1, 11}, {0, 1009}};
  EXPECT_EQ(ends.code(), expected);
}

TEST(RunnerEmit, ArrayIndexAndPointLiteral) {
  Runner t;
  ASSERT_TRUE(t.compile([](exprRunnerBase& r) {
    r.emitArrayIndex(0, 0);
    r.emitArrayIndex(1, 0);
    r.emitArrayIndex(2, 1);
    r.pointLiteral(3, 4);
  }));
  // The three index calls leave two instructions, {0, 3} and {34, 35}. In the latter the second
  // argument, 1, adds 32 to the count: 32 + 2 = 34. The point pushes both coordinates before its
  // code 60.
  std::vector<exprInst> expected = {{1, 11}, {0, 3}, {34, 35}, {3, 7}, {4, 7}, {0, 60}, {0, 1009}};
  EXPECT_EQ(t.code(), expected);
}

TEST(RunnerEmit, EmptyArgumentPositions) {
  Runner t;
  std::vector<exprInst> got;
  ASSERT_TRUE(t.compile([&](exprRunnerBase& r) {
    r.emptyArgument();  // no call open: an empty value
    exprArgChecker::ArgValidator records;
    exprArgChecker::Arg flag = exprArgChecker::Arg::makeBoolean("b", 1, 0);
    flag.optional = true;
    records.append(flag);
    // From here until closeCall a call is open, and an empty argument is looked up in these
    // records.
    r.pushValidator(records);
    r.checkArgument(1, 0);
    r.emptyArgument();  // the record's default
    r.closeCall(1, false);
  })) << t.text();
  // The same emptyArgument gives two results: {0, 3} outside a call and {1, 7}, the boolean's
  // default of 1, inside it.
  std::vector<exprInst> expected = {{1, 11}, {0, 3}, {1, 7}, {0, 1009}};
  EXPECT_EQ(t.code(), expected);
}

TEST(RunnerEmit, StandardFunctionsComeFromTheMathsTable) {
  Runner t;
  exprArgChecker& checker = t.runner;
  // Starts at -1 so that the check for 0 or more proves that the lookup wrote the row.
  int32_t row = -1;
  EXPECT_TRUE(checker.findStdFunction("sin", 0, row));
  EXPECT_GE(row, 0);
  EXPECT_FALSE(checker.findStdFunction("sin", 1, row)) << "not a constant";
  EXPECT_FALSE(checker.findStdFunction("nosuchfunction", 0, row));
}
