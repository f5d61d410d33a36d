// The instruction texts, the program listing, the identifier dumps and the
// frame and stack state line.
#include <gtest/gtest.h>

#include <iterator>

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
  // The order of these calls is part of the test data, because the rows of both tables refer to
  // the entries by number. Identifiers count from 1, so "alpha" answers to 1 and "beta" to 2. A
  // new entry belongs at the end of its group, or the later numbers shift and the expected texts
  // no longer match.
  r.variableIndex("alpha", true, false);
  r.variableIndex("beta", true, false);
  // Strings count from 0, unlike identifiers: operand 1 of loadString shows "s1".
  for (const char* s : {"s0", "s1", "s2", "s3"}) r.stringConstant(s);
  // The two doubles stand next to each other on purpose: loadComplex with operand 0 takes entry 0
  // as the real part and entry 1 as the imaginary part, which gives "1.5+I2.5".
  r.doubleConstants.append(1.5);
  r.doubleConstants.append(2.5);
  varAttr colour;
  colour.name = "colour";
  // This is attribute record 0 and the only one, so operand 0 shows "colour" while operand 9 finds
  // no record and shows "?".
  r.attributeRecords.append(colour);
  // Triples count from 1, as the trailing numbers say. This one serves most rows: its first two
  // numbers print as the variable "3#4", and the third prints as a count, a segment or a code
  // address, depending on the instruction.
  r.addOperandTriple(3, 4, 5);  // 1
  r.addOperandTriple(6, 7, 8);  // 2
  // An object copy names two other triples, target first and source second, and packs kind * 32768
  // + size into the third number. Here 12 is kind 0 with size 12, and triples 1 and 2 give
  // "3,4<=6,7".
  r.addOperandTriple(1, 2, 12);  // 3: object to object
  // 32768 + 3 is kind 1 with size 3. The target is number 0, which names no triple, so that side
  // prints as "0,0".
  r.addOperandTriple(0, 1, 32768 + 3);  // 4: object to stack
  r.addOperandTriple(1, 0, 65536 + 4);  // 5: stack to object
  // Kind 3 is neither of the object and stack pairings above, so the text falls back to "<O>"; the
  // remainder 1 is still shown as the size.
  r.addOperandTriple(0, 0, 3 * 32768 + 1);  // 6: another kind
  // For loadExt and storeExt the second number is the identifier, here 1 for "alpha", and the
  // third is the count shown after "#=".
  r.addOperandTriple(0, 1, 2);  // 7: external alpha
  // Identifier 99 was never registered. The classArray check further down uses this triple to
  // provoke the report about a missing class record.
  r.addOperandTriple(0, 99, 2);  // 8: no identifier record
  // finds: (code address, variables x 140 + position x 14 + method, variables)
  r.addOperandTriple(77, 6 + 14 + 140 * 2, 2);  // 9
  // 141 splits into 1 variable, position 0 and method 1, shown as "f-min", dim=1, alg=1. Triple 9
  // holds 300, which is 2 * 140 + 1 * 14 + 6: 2 variables, position 1 and method 6, shown as
  // "x-max". So position 0 reads as "f" and position 1 as "x".
  r.addOperandTriple(40001, 1 + 140, 1);  // 10: an address beyond 16 bits
  // 165 is 1 variable, position 1 and method 11. The findRoot text shows only the address, which,
  // like the one in triple 10, needs more than 16 bits and must come out whole.
  r.addOperandTriple(70000, 11 + 14 + 140, 1);  // 11: a root
  // The cell (3, 4) matches the first two numbers of triple 1, so classArray with operand 1 finds
  // its class record. Without this entry the row would write a failure message, and the check for
  // empty output after the loop would fail.
  r.identifiers.set(3, 4, exprIdentInfo(exprIdentInfo::kindObject));
}

}  // namespace

// The codes are plain numbers here, and several operands are packed. checkType holds 256 * first +
// second: 515 gives "@2 3", while -259 divides towards zero into -1 and -3, and the -1 prints
// unsigned as 4294967295. assignArray holds 1024 * triple + count, so 1031 is triple 1 with count
// 7. INT32_MAX for loadComplex lies far beyond the pool and must read as 0+I0. Code 5000 is not in
// the code list and gets the same text as the general maths functions.
TEST(RunnerListing, InstructionTexts) {
  // Operands of the layout codes change meaning with their range. For 1019 a negative value is the
  // complement of an identifier, so ~2 is "beta", and a positive one is 1024 * arguments + number.
  // For 1026, ~2 means string 2 going to a new port, 0 the last port and 1 the stack; from 2 on
  // the string index is the value less 2, so 5 is "s3". An upper part of 4 in units of 32768 names
  // the target "s3", one less than its number.
  struct Row {
    // Rows put the code first, but exprInst takes the operand first. Both fields are int32_t, so
    // swapping them would compile without complaint; the loop below therefore passes them by name
    // in the reverse order.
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
  // Each text is compared before the next one is asked for, so no row relies on an earlier
  // returned pointer staying valid.
  for (const Row& row : rows)
    EXPECT_STREQ(t.runner.instructionText(exprInst{row.operand, row.code}), row.text) << "code " << row.code;
  // Unresolved names such as "?", "-undef-" or "-MatObj-" are part of the text and must not write
  // to the runner's output. This check has to come before the next call, which does write a
  // message there.
  EXPECT_EQ(t.text(), "");
  // A missing class record is reported; a built-in shows its script name.
  EXPECT_STREQ(t.runner.instructionText(exprInst{8, exprCode::classArray}), "Class#[*stck]=0 99 2");
  // The text is still produced from the raw numbers of triple 8, and the report goes to the output
  // in addition to it.
  EXPECT_EQ(t.text(), "fail on class store\n");
  // The index depends on what has been registered, so it is looked up rather than written as a
  // number. The runner must exist before this call.
  const int32_t delay = exprArgChecker::findDefinition(groupSys, "delay");  // registered by the runner
  // A negative index means the name was not found, and multiplying it by 1024 would build a
  // meaningless operand for the next check.
  ASSERT_GE(delay, 0);
  // builtinCall packs 1024 * definition index + argument count. The row with index 90000 above
  // shows the other case, where no definition exists and "-*-" takes the place of the name.
  EXPECT_STREQ(t.runner.instructionText(exprInst{delay * 1024 + 2, exprCode::builtinCall}), "spt() delay #2");
  // Long names are cut to the 100-character buffer.
  t.runner.variableIndex(std::string(500, 'L').c_str(), true, false);
  // The long name is the third identifier after "alpha" and "beta", so ~3 selects it. 99
  // characters plus the terminating zero fill the buffer exactly.
  EXPECT_EQ(std::string(t.runner.instructionText(exprInst{~3, exprCode::layoutElement})).size(), 99u);
}

// Every instruction code once, in the order of the code list: its name keeps
// its number (compiled programs store the numbers) and the listing shows it as
// it always has.
TEST(RunnerListing, EveryCodeKeepsItsNumberAndText) {
  // A new instruction code needs a row here, at the same place as in exprCode::codeTexts, because
  // the loop below compares the two lists index by index. The operand is 0 unless the text needs a
  // table entry, in which case it picks one made by fillTables.
  struct Row {
    // The code comes from the named constant and the number is written out by hand. Keeping both
    // lets the test notice a constant that was renumbered, which comparing the constant with
    // itself could not do.
    int32_t code, number, operand;
    const char* text;
  } rows[] = {
      {exprCode::nop, 0, 0, "nop[0]"},
      {exprCode::marker, 1, 0, ""},
      {exprCode::pop, 2, 0, "POP #0"},
      {exprCode::pushEmpty, 3, 0, "PSH -empty-"},
      {exprCode::swap, 4, 0, "Swap0"},
      {exprCode::dup, 5, 0, "Dup"},
      {exprCode::toggle, 6, 0, "Toggle0"},
      {exprCode::loadInt, 7, 0, "LD-const 0"},
      {exprCode::loadDouble, 8, 0, "LD-d 1.5"},
      {exprCode::loadString, 9, 1, "LD-s s1"},
      {exprCode::loadComplex, 10, 0, "LD-c 1.5+I2.5"},
      {exprCode::blockPush, 11, 0, "BLKpush(0)"},
      {exprCode::segmentPush, 12, 0, "SEGpush(0)"},
      {exprCode::blockPop, 13, 0, "BLKpop()"},
      {exprCode::blockSet, 14, 1, "BLKset 3#4 seg5"},
      {exprCode::blockDelete, 15, 0, "BLKdel(0)"},
      {exprCode::loadVar, 16, 1, "LDvar 3#4 (#=5)"},
      {exprCode::storeVar, 17, 1, "STvar 3#4 (#=5)"},
      {exprCode::loadExt, 18, 7, "LDext alpha (#=2)"},
      {exprCode::storeExt, 19, 7, "SText alpha (#=2)"},
      {exprCode::checkType, 20, 2 * 256 + 3, "CHKtp@2 3"},
      {exprCode::attribute, 21, 0, " attr->colour"},
      {exprCode::size0, 22, 1, "size(0) 3#4 (#=5)"},
      {exprCode::stackToReg, 23, 0, "stck->reg0"},
      {exprCode::regToStack, 24, 0, "reg0->stck"},
      {exprCode::sizeAll, 25, 1, "size(*) 3#4 (#=5)"},
      {exprCode::dims, 26, 1, "dim(0) 3#4"},
      {exprCode::objectCopy, 27, 3, "Obj=[O->O sz=12] 3,4<=6,7"},
      {exprCode::postIncrement, 28, 1, "var++ 3#4 (#=5)"},
      {exprCode::postDecrement, 29, 1, "var-- 3#4 (#=5)"},
      {exprCode::preIncrement, 30, 1, "++var 3#4 (#=5)"},
      {exprCode::preDecrement, 31, 1, "--var 3#4 (#=5)"},
      {exprCode::referenceVar, 32, 1, "REFvar 3#4 (#=5)"},
      {exprCode::createArray, 33, 1, "Create#[]=5 4"},
      {exprCode::createArrayStack, 34, 1, "Create#[*stck]=5 4"},
      {exprCode::arrayIndex, 35, 0, "ArrIndex #0"},
      {exprCode::assignArray, 36, 1 * 1024 + 7, "Ass 3#4 #=7"},
      {exprCode::initArray, 37, 0, "Init array/matrix"},
      {exprCode::classArray, 38, 1, "Class#[*stck]=3 4 5"},
      {exprCode::classRefTop, 39, 0, "Cl.Ref->top 0"},
      {exprCode::add, 40, 0, "+"},
      {exprCode::subtract, 41, 0, "-"},
      {exprCode::multiply, 42, 0, "*"},
      {exprCode::divide, 43, 0, "/"},
      {exprCode::negate, 44, 0, "neg"},
      {exprCode::power, 45, 0, "^"},
      {exprCode::logicAnd, 46, 0, "&&"},
      {exprCode::logicOr, 47, 0, "||"},
      {exprCode::logicNot, 48, 0, "!"},
      {exprCode::equal, 49, 0, "=="},
      {exprCode::notEqual, 50, 0, "!="},
      {exprCode::less, 51, 0, "<"},
      {exprCode::greater, 52, 0, ">"},
      {exprCode::lessEqual, 53, 0, "<="},
      {exprCode::greaterEqual, 54, 0, ">="},
      {exprCode::findExtremum, 55, 9, "Find-x-max 77, dim=2,alg=6"},
      {exprCode::findRoot, 56, 11, "Find-root 70000"},
      {exprCode::integral, 57, 1, "Integral 5 [var=3#4]"},
      {exprCode::derivative, 58, 1, "Derivative 5 [var=3#4]"},
      {exprCode::functionArgument, 59, 1, "spt-F(*) @5 [var=3#4]"},
      {exprCode::makePoint, 60, 0, "xy->pnt"},
      {exprCode::physE0, 61, 0, "PhysConst"},
      {exprCode::physC, 62, 0, "PhysConst"},
      {exprCode::physH, 63, 0, "PhysConst"},
      {exprCode::physHr, 64, 0, "PhysConst"},
      {exprCode::physKB, 65, 0, "PhysConst"},
      {exprCode::physKT, 66, 0, "PhysConst"},
      {exprCode::physMe, 67, 0, "PhysConst"},
      {exprCode::physMn, 68, 0, "PhysConst"},
      {exprCode::physMp, 69, 0, "PhysConst"},
      {exprCode::physNA, 70, 0, "PhysConst"},
      {exprCode::physPi, 71, 0, "PhysConst"},
      {exprCode::physPhi, 72, 0, "PhysConst"},
      {exprCode::physQ, 73, 0, "PhysConst"},
      {exprCode::physEV, 74, 0, "PhysConst"},
      {exprCode::physRy, 75, 0, "PhysConst"},
      {exprCode::physU0, 76, 0, "PhysConst"},
      {exprCode::makeDate, 77, 1, "Pop(6)->DateTime"},
      {exprCode::regression, 78, 0, "Regr-Analyse(lin)"},
      {exprCode::spcAnalysis, 79, 0, "SPC-Analyse"},
      {exprCode::analysisArgs, 80, 0, "AnaArgs #=0"},
      {exprCode::filePrint, 81, 0, "fprnt"},
      {exprCode::fileClose, 82, 0, "fclose"},
      {exprCode::fileOpen, 83, 0, "fopen"},
      {exprCode::fileSelect, 84, 0, "fselect"},
      {exprCode::mathRad, 900, 0, " StdMathFunc"},
      {exprCode::mathDegree, 901, 0, " StdMathFunc"},
      {exprCode::mathCos, 902, 0, " StdMathFunc"},
      {exprCode::mathSin, 903, 0, " StdMathFunc"},
      {exprCode::mathTan, 904, 0, " StdMathFunc"},
      {exprCode::mathAcos, 905, 0, " StdMathFunc"},
      {exprCode::mathAsin, 906, 0, " StdMathFunc"},
      {exprCode::mathAtan, 907, 0, " StdMathFunc"},
      {exprCode::mathExp, 908, 0, " StdMathFunc"},
      {exprCode::mathLog10, 909, 0, " StdMathFunc"},
      {exprCode::mathLn, 910, 0, " StdMathFunc"},
      {exprCode::mathLog, 911, 0, " StdMathFunc"},
      {exprCode::mathCosh, 912, 0, " StdMathFunc"},
      {exprCode::mathAcosh, 913, 0, " StdMathFunc"},
      {exprCode::mathSinh, 914, 0, " StdMathFunc"},
      {exprCode::mathSql, 915, 0, "MySQL"},
      {exprCode::mathAsinh, 916, 0, " StdMathFunc"},
      {exprCode::mathTanh, 917, 0, " StdMathFunc"},
      {exprCode::mathAtanh, 918, 0, " StdMathFunc"},
      {exprCode::mathAtan2, 919, 0, " StdMathFunc"},
      {exprCode::mathBesselI, 920, 0, " StdMathFunc"},
      {exprCode::mathBesselI0, 921, 0, " StdMathFunc"},
      {exprCode::mathBesselI1, 922, 0, " StdMathFunc"},
      {exprCode::mathBesselJ, 923, 0, " StdMathFunc"},
      {exprCode::mathBesselJ0, 924, 0, " StdMathFunc"},
      {exprCode::mathBesselJ1, 925, 0, " StdMathFunc"},
      {exprCode::mathBesselK, 926, 0, " StdMathFunc"},
      {exprCode::mathBesselK0, 927, 0, " StdMathFunc"},
      {exprCode::mathBesselK1, 928, 0, " StdMathFunc"},
      {exprCode::mathBesselY, 929, 0, " StdMathFunc"},
      {exprCode::mathBesselY0, 930, 0, " StdMathFunc"},
      {exprCode::mathBesselY1, 931, 0, " StdMathFunc"},
      {exprCode::mathAbs, 932, 0, " StdMathFunc"},
      {exprCode::mathErf, 933, 0, " StdMathFunc"},
      {exprCode::mathErfc, 934, 0, " StdMathFunc"},
      {exprCode::mathFac, 935, 0, " StdMathFunc"},
      {exprCode::mathFrac, 936, 0, " StdMathFunc"},
      {exprCode::mathGammLn, 937, 0, " StdMathFunc"},
      {exprCode::mathGammP, 938, 0, " StdMathFunc"},
      {exprCode::mathGammQ, 939, 0, " StdMathFunc"},
      {exprCode::mathHypot, 940, 0, " StdMathFunc"},
      {exprCode::mathShift, 941, 0, " StdMathFunc"},
      {exprCode::mathSign, 942, 0, " StdMathFunc"},
      {exprCode::mathSqr, 943, 0, " StdMathFunc"},
      {exprCode::mathSqrt, 944, 0, " StdMathFunc"},
      {exprCode::mathTrunc, 945, 0, " StdMathFunc"},
      {exprCode::mathMax, 946, 0, " StdMathFunc"},
      {exprCode::mathMin, 947, 0, " StdMathFunc"},
      {exprCode::mathMod, 948, 0, "%"},
      {exprCode::mathPolynom, 949, 0, " StdMathFunc"},
      {exprCode::mathRandom, 950, 0, " StdMathFunc"},
      {exprCode::mathRound, 953, 0, " StdMathFunc"},
      {exprCode::mathBendOL2R, 955, 0, " StdMathFunc"},
      {exprCode::mathBendOL2A, 956, 0, " StdMathFunc"},
      {exprCode::mathBendRA2L, 957, 0, " StdMathFunc"},
      {exprCode::mathBendRA2O, 958, 0, " StdMathFunc"},
      {exprCode::mathBendOA2L, 959, 0, " StdMathFunc"},
      {exprCode::mathBendOA2R, 960, 0, " StdMathFunc"},
      {exprCode::mathBendLA2O, 961, 0, " StdMathFunc"},
      {exprCode::mathBendLA2R, 962, 0, " StdMathFunc"},
      {exprCode::mathBendLR2O, 963, 0, " StdMathFunc"},
      {exprCode::mathBendLR2A, 964, 0, " StdMathFunc"},
      {exprCode::mathBendOR2L, 965, 0, " StdMathFunc"},
      {exprCode::mathBendOR2A, 966, 0, " StdMathFunc"},
      {exprCode::mathLoss2Im, 967, 0, " StdMathFunc"},
      {exprCode::mathIm2Loss, 968, 0, " StdMathFunc"},
      {exprCode::jump, 1000, 0, "JMP 0"},
      {exprCode::stackDrop, 1001, 0, "STCK - #0"},
      {exprCode::jumpTrue, 1002, 0, "JMPtrue 0"},
      {exprCode::jumpFalse, 1003, 0, "JMPfalse 0"},
      {exprCode::initJump, 1004, 0, "INITJMP 0"},
      {exprCode::call, 1005, 0, "Call 0"},
      {exprCode::virtualCall, 1006, 1, "vCall bid=3,v=4,baseaddr=5"},
      {exprCode::ret, 1007, 0, "RET"},
      {exprCode::retNoValue, 1008, 0, "RETnv"},
      {exprCode::end, 1009, 0, "END"},
      {exprCode::errorEnd, 1010, 0, "ERR"},
      {exprCode::classFrame, 1011, 1, "BSetClas 3#4 seg5"},
      {exprCode::crossSectionLoad, 1012, 0, "CSthis load"},
      {exprCode::argMarker, 1013, 0, "ArgMarker"},
      {exprCode::argSearch, 1014, 0, "ArgSrch 0"},
      {exprCode::argEnd, 1015, 0, "ArgEnd"},
      {exprCode::copyToStatics, 1016, 0, "Dup->glb #0"},
      {exprCode::print, 1017, 0, "Print"},
      {exprCode::runtimeError, 1018, 0, "Runtime error"},
      {exprCode::layoutElement, 1019, ~2, "MaskLayout<beta>"},
      {exprCode::widthFix, 1020, 0, "ml::wFix"},
      {exprCode::widthLin, 1021, 0, "ml::wLin"},
      {exprCode::widthPar, 1022, 0, "ml::wPar"},
      {exprCode::widthExp, 1023, 0, "ml::wExp"},
      {exprCode::widthFun, 1024, 1, "ml::wFun @5 [var=3#4]"},
      {exprCode::widthRef, 1025, 0, "ml::wRef"},
      {exprCode::portConnect, 1026, 5, "ML@mv s3"},
      {exprCode::portConnectStack, 1027, 0, "MLmv stck"},
      {exprCode::portQuery, 1028, 32768 + 2, "ML@gt s2"},
      {exprCode::portDifference, 1029, 0, "ML @ diff"},
      {exprCode::portTransform, 1030, 0, "ML push 0"},
      {exprCode::portFlip, 1031, 1, "ML-flipX"},
      {exprCode::layoutName, 1032, 1, "LayoutName 'alpha'"},
      {exprCode::layoutPushPop, 1033, 1, "ml::Push"},
      {exprCode::elementDone, 1034, 0, "mlElmDone"},
      {exprCode::portAdd, 1035, 0, "addPort"},
      {exprCode::materialCreate, 1036, 0, "MatCrt"},
      {exprCode::csCall, 1100, 0, "CS call"},
      {exprCode::csBackground, 1101, 0, "CS background"},
      {exprCode::csLine, 1102, 0, "CS line"},
      {exprCode::csRect, 1103, 0, "CS rect"},
      {exprCode::csTrap, 1104, 0, "CS trap"},
      {exprCode::csEllipse, 1105, 0, "CS ellipse"},
      {exprCode::csElectrode, 1106, 0, "CS elec Volt"},
      {exprCode::csPolygon, 1107, 0, "CS poly (#=0)"},
      {exprCode::crossSectionName, 1108, 1, "CrossName 'alpha'"},
      {exprCode::materialProperty, 1109, 0x12ab, "MatF>0012AB"},
      {exprCode::crossSectionMove, 1110, 1, "CS @move s1"},
      {exprCode::crossSectionDone, 1111, 0, "CS done"},
      {exprCode::offsetNone, 1112, 0, "CSpush 0,0,0"},
      {exprCode::offsetX, 1113, 0, "CSpush *,0,0"},
      {exprCode::offsetXY, 1114, 0, "CSpush *,*,0"},
      {exprCode::offsetXYA, 1115, 0, "CSpush *,*,*"},
      {exprCode::offsetPop, 1116, 0, "CSpop"},
      {exprCode::materialListClear, 1117, 0, "list->0"},
      {exprCode::materialArgument, 1118, 1, "Mat 'alpha'->listMat"},
      {exprCode::etchantArgument, 1119, 2, "Etch 'beta'->listEtch"},
      {exprCode::builtinCall, 1200, 90000 * 1024 + 2, "spt() -*-() #2"},
  };
  Runner t;
  ASSERT_TRUE(t.compile(fillTables));
  // The sizes must agree before the loop starts, since it uses one index for both lists. A code
  // added to the list without a row here stops the test at this line.
  ASSERT_EQ(std::size(rows), exprCode::codeCount);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    EXPECT_EQ(row.code, row.number) << row.text;
    // This checks the order as well as the number: two swapped entries in codeTexts would fail
    // even though each number still exists.
    EXPECT_EQ(exprCode::codeTexts[i].code, row.number) << "row " << i;
    EXPECT_STREQ(t.runner.instructionText(exprInst{row.operand, row.code}), row.text) << "code " << row.number;
  }
  // fillTables supplies everything these rows refer to, apart from the built-in index 90000, and
  // that too must be shown without a message.
  EXPECT_EQ(t.text(), "");
  // These numbers lie just outside the used ranges or in holes within them: 85 follows the last
  // file code, while 951, 952 and 954 sit between maths codes. listingText answers null for a
  // number without an entry. Giving one of them to a new code means taking it out of this list.
  for (int32_t gap : {85, 899, 951, 952, 954, 969, 1037, 1099, 1120, 1199, 1201})
    EXPECT_EQ(exprCode::listingText(gap), nullptr) << gap;
}

// Markers occupy an index but print no line, so the numbers in the listing jump. Index 1 holds the
// marker for 3:5 and index 4 the one for 4:1. The instruction at 3 shares the position of the one
// at 2 and needs no marker between them.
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
  // The end index is exclusive, so the element count lists the whole program. The first line shows
  // 1:1, the position a listing assumes until it meets a marker.
  t.runner.writeListing(&out, 0, t.runner.store.codeArray.count());
  EXPECT_EQ(std::string(out.text()),
            "Program\n"
            "   0[  1  1]: BLKpush(1)\n"
            "   2[  3  5]: Dup\n"
            "   3[  3  5]: LD-const 2\n"
            "   5[  4  1]: Swap1\n"
            "   7[  4  1]: END\n");
  txtStringOutput part(256);
  // The range 3 to 4 covers index 3 alone. The listing does not search backwards for the marker at
  // index 1, so the position falls back to 1:1.
  t.runner.writeListing(&part, 3, 4);
  EXPECT_EQ(std::string(part.text()), "Program\n   3[  1  1]: LD-const 2\n") << "no marker seen yet";
  txtStringOutput past(256);
  // The program has 8 entries, so an end of 100 runs past it. The lines up to the end are written
  // first and the range error is raised afterwards, which is why the output can still be checked
  // on the next line.
  EXPECT_THROW(t.runner.writeListing(&past, 5, 100), stdError_Range);
  // Starting at 5 skips the marker at 4, so Swap1 shows 1:1. The hidden entry at 6 is another
  // marker for 4:1, and END picks up its position from there.
  EXPECT_EQ(std::string(past.text()), "Program\n   5[  1  1]: Swap1\n   7[  4  1]: END\n");
  // The end of 100 would raise as above, so this also shows that a null output is dealt with
  // before the range matters.
  t.runner.writeListing(nullptr, 0, 100);  // nothing, no raise
}

TEST(RunnerListing, ListingAfterErrorsIsTheHeadingAlone) {
  Runner t;
  EXPECT_FALSE(t.compile([](exprRunnerBase& r) { r.compileError("x"); }));
  txtStringOutput out(64);
  // An end of 1000 does not raise here, in contrast to the test above: after a failed compile the
  // listing stops at its heading.
  t.runner.writeListing(&out, 0, 1000);
  EXPECT_EQ(std::string(out.text()), "Program\n");
}

// Each cell puts one identifier record into the table and looks for its text. All records share
// slot 3, count 2 and segment 5, so the differences come from the kind and the flags. The class
// field shows as "(^4)" for kind 7 but as "#size=4" for the object and material kinds. A set
// classMember adds the "$" in front.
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
  // A fresh runner for each cell keeps "thing" at number 1 and leaves no record of an earlier cell
  // in the table.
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
      // Index 2 is the third entry, which kind 12 prints as value@slot, "7@1". Entries left as
      // constructed print as "X". The other kinds ignore both tables in their text.
      record.slotTable[2] = 1;
      record.valueTable[2] = 7;
      r.identifiers.set(6, static_cast<unsigned long>(n), record);
    }));
    txtStringOutput out(256);
    t.runner.writeIdentifiers(&out);
    std::string text = out.text();
    // rfind with start 0 can only match at the very beginning, so this tests that the output
    // starts with the name list.
    EXPECT_EQ(text.rfind("vId Name\n  1 'thing'\n", 0), 0u) << text;
    for (const char* head : {"Block", "Ident", "Name", "Add. stuff", "thing"})
      EXPECT_NE(text.find(head), std::string::npos) << head;
    // The cell is searched for as a substring, so column widths and the rest of the table are free
    // to change.
    EXPECT_NE(text.find(c.text), std::string::npos) << "kind " << c.kind << ":\n" << text;
  }
}

// The program store is driven directly, without compiling. The calls build a stack of 1, an empty
// value and 3, with a second frame opened after the first two, so the frame for block 3 has its
// base at 2.
TEST(RunnerListing, FrameAndStackState) {
  Runner t;
  programStore& s = t.runner.store;
  // The reset supplies the bottom frame, which appears as "0@0" although the test pushes only one
  // frame itself.
  s.reset();
  s.valueStack.push(exprValue(int32_t{1}));
  // The empty value is left out of the printed stack but still takes a place, which is why the
  // next frame starts at 2 and not at 1.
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
  // The detailed flag adds the type letter, turning "=1" into "=I:1". The skip flag leaves out
  // what lies below the newest frame's base, so only the 3 remains.
  for (const Case& c : cases) {
    txtStringOutput out(64);
    s.writeState(&out, c.frames, c.stack, c.detailed, c.skip);
    EXPECT_EQ(std::string(out.text()), c.text);
  }
  // Arrays show their text form.
  s.valueStack.push(exprValue(createResult(1, 2, 0)));
  txtStringOutput array(64);
  // With skip set, the 1 below the frame base is left out again, and the array follows the 3 as
  // "[0,0]" without an equals sign.
  s.writeState(&array, false, true, false, true);
  EXPECT_EQ(std::string(array.text()), " stck =3 [0,0]");
  // Clearing the frames leaves the values on the stack. Skip is off and the stack is not requested
  // in the next call, so only the empty frame list is exercised.
  s.blockFrames.clear();
  txtStringOutput empty(64);
  s.writeState(&empty, true, false, false, false);
  EXPECT_EQ(std::string(empty.text()), " Seg[");
  // All flags are on while no frame exists, so a null output has to return before frames or values
  // are looked at. Getting through the call is the check.
  s.writeState(nullptr, true, true, true, true);
}

TEST(RunnerListing, RunReporterListsTheRunnersProgram) {
  Runner t;
  ASSERT_TRUE(t.compile([](exprRunnerBase& r) { r.pushIntConstant(42); }));
  txtStringOutput out(256);
  exprDebugger_Reporter reporter(&out);
  // The flags are set before attach(), so the listing is already requested when the reporter meets
  // the runner. The text is read only after detach().
  reporter.setTraceFlags(exprDebugger_Reporter::traceCodeListing);
  reporter.attach(&t.runner);
  reporter.detach(&t.runner);
  std::string text = out.text();
  // No position was set in the body, so there is no marker and LD-const follows directly at index
  // 1. The search ignores whatever else the reporter writes around the listing.
  EXPECT_NE(text.find("Program\n   0[  1  1]: BLKpush(1)\n   1[  1  1]: LD-const 42\n"), std::string::npos) << text;
  // After compiling alone the runner holds exactly one transform, and it is the identity.
  EXPECT_EQ(t.runner.transformCount(), 1u);
  EXPECT_TRUE(t.runner.transformAt(0).isIdentity());
}
