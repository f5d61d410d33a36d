// The instruction texts, the program listing, the identifier dumps and the
// frame and stack state line.
#include <gtest/gtest.h>

#include "expr/runreporter.h"
#include "result/resultfactory.h"
#include "runner_fixture.h"

using runnertest::at;
using runnertest::Runner;

namespace {

// Pools and tables that the instruction texts refer to: identifiers
// "alpha" (1) and "beta" (2), strings "s0".."s3", doubles 1.5 and 2.5, an
// attribute record "colour" and the operand triples listed below.
void fillTables(exprRunnerBase& r) {
  r.variableIndex("alpha", true, false);
  r.variableIndex("beta", true, false);
  for (const char* s : {"s0", "s1", "s2", "s3"}) r.stringConstant(s);
  r.doubleConstants.append(1.5);
  r.doubleConstants.append(2.5);
  varAttr colour;
  colour.name = "colour";
  r.attributeRecords.append(colour);
  r.addOperandTriple(3, 4, 5);  // 1
  r.addOperandTriple(6, 7, 8);  // 2
  r.addOperandTriple(1, 2, 12);  // 3: object to object
  r.addOperandTriple(0, 1, 32768 + 3);  // 4: object to stack
  r.addOperandTriple(1, 0, 65536 + 4);  // 5: stack to object
  r.addOperandTriple(0, 0, 3 * 32768 + 1);  // 6: another kind
  r.addOperandTriple(0, 1, 2);  // 7: external alpha
  r.addOperandTriple(0, 99, 2);  // 8: no identifier record
  // finds: (code address, variables x 140 + position x 14 + method, variables)
  r.addOperandTriple(77, 6 + 14 + 140 * 2, 2);  // 9
  r.addOperandTriple(40001, 1 + 140, 1);  // 10: an address beyond 16 bits
  r.addOperandTriple(70000, 11 + 14 + 140, 1);  // 11: a root
  r.identifiers.set(3, 4, exprIdentInfo(exprIdentInfo::kindObject));
}

}  // namespace

TEST(RunnerListing, InstructionTexts) {
  struct Row {
    int32_t code, operand;
    const char* text;
  } rows[] = {
      {0, 5, "nop[5]"},
      {1, 12345, ""},
      {2, 3, "POP #3"},
      {3, 0, "PSH -empty-"},
      {4, 1, "Swap1"},
      {5, 0, "Dup"},
      {6, 2, "Toggle2"},
      {7, -4, "LD-const -4"},
      {8, 0, "LD-d 1.5"},
      {9, 1, "LD-s s1"},
      {10, 0, "LD-c 1.5+I2.5"},
      {10, INT32_MAX, "LD-c 0+I0"},
      {11, 1, "BLKpush(1)"},
      {12, 2, "SEGpush(2)"},
      {13, 0, "BLKpop()"},
      {14, 1, "BLKset 3#4 seg5"},
      {15, 3, "BLKdel(3)"},
      {16, 1, "LDvar 3#4 (#=5)"},
      {17, 1, "STvar 3#4 (#=5)"},
      {18, 7, "LDext alpha (#=2)"},
      {19, 7, "SText alpha (#=2)"},
      {20, 2 * 256 + 3, "CHKtp@2 3"},
      {20, -259, "CHKtp@4294967295 -3"},
      {21, 0, " attr->colour"},
      {21, 9, " attr->?"},
      {22, 1, "size(0) 3#4 (#=5)"},
      {23, 0, "stck->reg0"},
      {24, 0, "reg0->stck"},
      {25, 1, "size(*) 3#4 (#=5)"},
      {26, 1, "dim(0) 3#4"},
      {27, 3, "Obj=[O->O sz=12] 3,4<=6,7"},
      {27, 4, "Obj=[O->S sz=3] 0,0<=3,4"},
      {27, 5, "Obj=[S->O sz=4] 3,4<=0,0"},
      {27, 6, "Obj=[<O> sz=1] 0,0<=0,0"},
      {28, 1, "var++ 3#4 (#=5)"},
      {29, 1, "var-- 3#4 (#=5)"},
      {30, 1, "++var 3#4 (#=5)"},
      {31, 1, "--var 3#4 (#=5)"},
      {32, 1, "REFvar 3#4 (#=5)"},
      {33, 1, "Create#[]=5 4"},
      {34, 1, "Create#[*stck]=5 4"},
      {35, 3, "ArrIndex #3"},
      {36, 1 * 1024 + 7, "Ass 3#4 #=7"},
      {37, 0, "Init array/matrix"},
      {38, 1, "Class#[*stck]=3 4 5"},
      {39, 4, "Cl.Ref->top 4"},
      {40, 0, "+"},
      {44, 0, "neg"},
      {47, 0, "||"},
      {54, 0, ">="},
      {55, 9, "Find-x-max 77, dim=2,alg=6"},
      {55, 10, "Find-f-min 40001, dim=1,alg=1"},
      {56, 11, "Find-root 70000"},
      {57, 1, "Integral 5 [var=3#4]"},
      {58, 1, "Derivative 5 [var=3#4]"},
      {59, 1, "spt-F(*) @5 [var=3#4]"},
      {60, 0, "xy->pnt"},
      {61, 0, "PhysConst"},
      {76, 0, "PhysConst"},
      {77, 1, "Pop(6)->DateTime"},
      {77, 0, "Pop(3)->Date"},
      {78, 0, "Regr-Analyse(lin)"},
      {79, 0, "SPC-Analyse"},
      {80, 3, "AnaArgs #=3"},
      {81, 0, "fprnt"},
      {82, 0, "fclose"},
      {83, 0, "fopen"},
      {84, 0, "fselect"},
      {915, 0, "MySQL"},
      {948, 0, "%"},
      {1000, 12, "JMP 12"},
      {1001, 2, "STCK - #2"},
      {1002, 4, "JMPtrue 4"},
      {1003, 4, "JMPfalse 4"},
      {1004, 4, "INITJMP 4"},
      {1005, 4, "Call 4"},
      {1006, 1, "vCall bid=3,v=4,baseaddr=5"},
      {1007, 0, "RET"},
      {1008, 0, "RETnv"},
      {1009, 0, "END"},
      {1010, 0, "ERR"},
      {1011, -1, "BSetClas->X"},
      {1011, 1, "BSetClas 3#4 seg5"},
      {1012, 0, "CSthis load"},
      {1013, 0, "ArgMarker"},
      {1014, 2, "ArgSrch 2"},
      {1015, 0, "ArgEnd"},
      {1016, 3, "Dup->glb #3"},
      {1017, 0, "Print"},
      {1018, 0, "Runtime error"},
      {1019, ~2, "MaskLayout<beta>"},
      {1019, 3 * 1024 + 1, "MaskGen<-undef-> #arg=3"},
      {1020, 0, "ml::wFix"},
      {1021, 0, "ml::wLin"},
      {1022, 0, "ml::wPar"},
      {1023, 0, "ml::wExp"},
      {1024, 1, "ml::wFun @5 [var=3#4]"},
      {1025, 0, "ml::wRef"},
      {1026, ~2, "ML@mv s2->newport"},
      {1026, 0, "ML @last"},
      {1026, 1, "ML@mv stack"},
      {1026, 4 * 32768 + 2, "ML@mv s0->s3"},
      {1026, 5, "ML@mv s3"},
      {1027, 0, "MLmv stck"},
      {1028, 32768 + 2, "ML@gt s2"},
      {1029, 0, "ML @ diff"},
      {1030, 4, "ML push 4"},
      {1031, 1, "ML-flipX"},
      {1031, 0, "ML-flipY"},
      {1032, 1, "LayoutName 'alpha'"},
      {1032, 77, "LayoutName '?'"},
      {1033, 1, "ml::Push"},
      {1033, 0, "ml::Pop"},
      {1034, 0, "mlElmDone"},
      {1035, 0, "addPort"},
      {1036, 0, "MatCrt"},
      {1100, 0, "CS call"},
      {1105, 0, "CS ellipse"},
      {1106, 0, "CS elec Volt"},
      {1106, 1, "CS elec Power"},
      {1106, 7, "CS elec Temp"},
      {1107, 6, "CS poly (#=6)"},
      {1108, 2, "CrossName 'beta'"},
      {1109, 0x12ab, "MatF>0012AB"},
      {1110, 1, "CS @move s1"},
      {1111, 0, "CS done"},
      {1112, 0, "CSpush 0,0,0"},
      {1113, 0, "CSpush *,0,0"},
      {1114, 0, "CSpush *,*,0"},
      {1115, 0, "CSpush *,*,*"},
      {1116, 0, "CSpop"},
      {1117, 0, "list->0"},
      {1118, 1, "Mat 'alpha'->listMat"},
      {1118, 50, "Mat '-MatObj-'->listMat"},
      {1119, 2, "Etch 'beta'->listEtch"},
      {1200, 90000 * 1024 + 2, "spt() -*-() #2"},
      {900, 0, " StdMathFunc"},
      {968, 0, " StdMathFunc"},
      {5000, 0, " StdMathFunc"},
  };
  Runner t;
  ASSERT_TRUE(t.compile(fillTables));
  for (const Row& row : rows)
    EXPECT_STREQ(t.runner.instructionText(exprInst{row.operand, row.code}), row.text) << "code " << row.code;
  EXPECT_EQ(t.text(), "");
  // A missing class record is reported; a built-in shows its script name.
  EXPECT_STREQ(t.runner.instructionText(exprInst{8, 38}), "Class#[*stck]=0 99 2");
  EXPECT_EQ(t.text(), "fail on class store\n");
  const int32_t delay = exprArgChecker::findDefinition(groupSys, "delay");  // registered by the runner
  ASSERT_GE(delay, 0);
  EXPECT_STREQ(t.runner.instructionText(exprInst{delay * 1024 + 2, 1200}), "spt() delay #2");
  // Long names are cut to the 100-character buffer.
  t.runner.variableIndex(std::string(500, 'L').c_str(), true, false);
  EXPECT_EQ(std::string(t.runner.instructionText(exprInst{~3, 1019})).size(), 99u);
}

TEST(RunnerListing, ListingHidesMarkersAndShowsTheirPositions) {
  Runner t;
  ASSERT_TRUE(t.compile([](exprRunnerBase& r) {
    at(r, 3, 5);
    r.emitNoArg(exprCode::dup);
    r.appendCode(exprCode::loadInt, 2);
    at(r, 4, 1);
    r.emit(exprCode::swap, 1);
  }));
  txtStringOutput out(256);
  t.runner.writeListing(&out, 0, t.runner.store.codeArray.count());
  EXPECT_EQ(std::string(out.text()),
            "Program\n"
            "   0[  1  1]: BLKpush(1)\n"
            "   2[  3  5]: Dup\n"
            "   3[  3  5]: LD-const 2\n"
            "   5[  4  1]: Swap1\n"
            "   7[  4  1]: END\n");
  txtStringOutput part(256);
  t.runner.writeListing(&part, 3, 4);
  EXPECT_EQ(std::string(part.text()), "Program\n   3[  1  1]: LD-const 2\n") << "no marker seen yet";
  txtStringOutput past(256);
  EXPECT_THROW(t.runner.writeListing(&past, 5, 100), stdError_Range);
  EXPECT_EQ(std::string(past.text()), "Program\n   5[  1  1]: Swap1\n   7[  4  1]: END\n");
  t.runner.writeListing(nullptr, 0, 100);  // nothing, no raise
}

TEST(RunnerListing, ListingAfterErrorsIsTheHeadingAlone) {
  Runner t;
  EXPECT_FALSE(t.compile([](exprRunnerBase& r) { r.compileError("x"); }));
  txtStringOutput out(64);
  t.runner.writeListing(&out, 0, 1000);
  EXPECT_EQ(std::string(out.text()), "Program\n");
}

TEST(RunnerListing, IdentifierNumbersAndTableCells) {
  struct Cell {
    int32_t kind;
    int32_t classField;
    uint8_t member, memberFunction;
    const char* text;
  } cells[] = {
      {1, 0, 0, 0, "int(3) #2"},
      {5, 0, 0, 0, "string(3) #2"},
      {6, 0, 0, 0, "time(3) #2"},
      {7, 0, 0, 0, "var(3) #2"},
      {7, 4, 0, 0, "var(3) #2 (^4)"},
      {8, 0, 0, 0, "#2"},
      {9, 0, 0, 0, "Arg(3) #2"},
      {10, 4, 0, 0, "obj@3 #size=4 seg=5"},
      {14, 4, 0, 0, "obj@3 #size=4 seg=5"},
      {11, 0, 0, 1, "Mem# Jmp=3 Arg=2 seg=5"},
      {11, 0, 0, 0, "Jmp=3 Arg=2 seg=5"},
      {12, 4, 0, 0, "Mat@3 Arg=2 #size=4 : X X 7@1 X X X X X X X X X X X X X X"},
      {13, 4, 0, 0, "ExtMat@3 Arg=2 #size=4"},
      {15, 0, 0, 0, "LayoutJmp=3 Arg=2 seg=5"},
      {1, 0, 1, 0, "$int(3) #2"},
  };
  for (const Cell& c : cells) {
    Runner t;
    ASSERT_TRUE(t.compile([&](exprRunnerBase& r) {
      int32_t n = r.variableIndex("thing", true, false);
      exprIdentInfo record(c.kind);
      record.slot = 3;
      record.count = 2;
      record.classField = c.classField;
      record.segment = 5;
      record.classMember = c.member;
      record.memberFunction = c.memberFunction;
      record.slotTable[2] = 1;
      record.valueTable[2] = 7;
      r.identifiers.set(6, static_cast<unsigned long>(n), record);
    }));
    txtStringOutput out(256);
    t.runner.writeIdentifiers(&out);
    std::string text = out.text();
    EXPECT_EQ(text.rfind("vId Name\n  1 'thing'\n", 0), 0u) << text;
    for (const char* head : {"Block", "Ident", "Name", "Add. stuff", "thing"})
      EXPECT_NE(text.find(head), std::string::npos) << head;
    EXPECT_NE(text.find(c.text), std::string::npos) << "kind " << c.kind << ":\n" << text;
  }
}

TEST(RunnerListing, FrameAndStackState) {
  Runner t;
  programStore& s = t.runner.store;
  s.reset();
  s.valueStack.push(exprValue(int32_t{1}));
  s.valueStack.push(exprValue());
  s.pushFrame();
  s.setFrameBlock(3);
  s.valueStack.push(exprValue(int32_t{3}));
  struct Case {
    bool frames, stack, detailed, skip;
    const char* text;
  } cases[] = {
      {true, false, false, false, " Seg[ 0@0, 3@2]"},
      {false, true, false, false, " stck =1 =3"},
      {true, true, true, false, " Seg[ 0@0, 3@2] stck =I:1 =I:3"},
      {false, true, false, true, " stck =3"},
  };
  for (const Case& c : cases) {
    txtStringOutput out(64);
    s.writeState(&out, c.frames, c.stack, c.detailed, c.skip);
    EXPECT_EQ(std::string(out.text()), c.text);
  }
  // Arrays show their text form.
  s.valueStack.push(exprValue(createResult(1, 2, 0)));
  txtStringOutput array(64);
  s.writeState(&array, false, true, false, true);
  EXPECT_EQ(std::string(array.text()), " stck =3 [0,0]");
  s.blockFrames.clear();
  txtStringOutput empty(64);
  s.writeState(&empty, true, false, false, false);
  EXPECT_EQ(std::string(empty.text()), " Seg[");
  s.writeState(nullptr, true, true, true, true);
}

TEST(RunnerListing, RunReporterListsTheRunnersProgram) {
  Runner t;
  ASSERT_TRUE(t.compile([](exprRunnerBase& r) { r.pushIntConstant(42); }));
  txtStringOutput out(256);
  exprDebugger_Reporter reporter(&out);
  reporter.setTraceFlags(exprDebugger_Reporter::traceCodeListing);
  reporter.attach(&t.runner);
  reporter.detach(&t.runner);
  std::string text = out.text();
  EXPECT_NE(text.find("Program\n   0[  1  1]: BLKpush(1)\n   1[  1  1]: LD-const 42\n"), std::string::npos) << text;
  EXPECT_EQ(t.runner.transformCount(), 1u);
  EXPECT_TRUE(t.runner.transformAt(0).isIdentity());
}
