// One compiled instruction and the names of the instruction codes that the
// code generator emits by name. The meaning of each code is the run loop's;
// the listing shows every code (expression_listing.cpp).
#pragma once

#include <cstdint>

struct exprInst {
  int32_t operand = 0;
  int32_t code = 0;

  bool operator==(const exprInst& o) const { return operand == o.operand && code == o.code; }
};

namespace exprCode {
enum : int32_t {
  nop = 0,
  marker = 1,  // operand: packed source position
  pop = 2,
  pushEmpty = 3,
  swap = 4,
  dup = 5,
  toggle = 6,
  loadInt = 7,
  loadDouble = 8,
  loadString = 9,
  loadComplex = 10,
  blockPush = 11,
  segmentPush = 12,
  blockPop = 13,
  blockSet = 14,
  blockDelete = 15,
  loadVar = 16,
  storeVar = 17,
  loadExt = 18,
  storeExt = 19,
  checkType = 20,
  attribute = 21,
  size0 = 22,
  stackToReg = 23,
  regToStack = 24,
  sizeAll = 25,
  dims = 26,
  objectCopy = 27,
  postIncrement = 28,
  postDecrement = 29,
  preIncrement = 30,
  preDecrement = 31,
  referenceVar = 32,
  createArray = 33,
  createArrayStack = 34,
  arrayIndex = 35,
  assignArray = 36,
  classArray = 38,
  classRefTop = 39,
  add = 40,
  subtract = 41,
  multiply = 42,
  divide = 43,
  makePoint = 60,
  regression = 78,
  spcAnalysis = 79,
  analysisArgs = 80,
  jump = 1000,
  stackDrop = 1001,
  jumpTrue = 1002,
  jumpFalse = 1003,
  initJump = 1004,
  call = 1005,
  virtualCall = 1006,
  ret = 1007,
  end = 1009,
  argSearch = 1014,
  argEnd = 1015,
  runtimeError = 1018,
  layoutPushPop = 1033,
  crossSectionMove = 1110,
  crossSectionDone = 1111,
  materialListClear = 1117,  // opens every built-in call
  builtinCall = 1200,
};
}  // namespace exprCode
