// The function objects of the standard maths codes, from the numerics library.
#include "expr/stdmaths_objects.h"

#include <array>
#include <cmath>
#include <memory>

#include "num/bessel.h"
#include "num/elementary.h"
#include "num/gamma.h"
#include "platform/angles.h"

namespace {

// An order written as any number: truncated toward zero and held to the
// 32-bit range; NaN is 0.
int32_t orderOf(double parameter) {
  if (std::isnan(parameter)) return 0;
  if (parameter >= 2147483647.0) return INT32_MAX;
  if (parameter <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(parameter);
}

// The functions of one argument that take no parameter.
stdFunction* plainFunction(int32_t code) {
  switch (code) {
    case 900: return new stdLin(lom::kRadiansPerDegree, 0);
    case 901: return new stdLin(lom::kDegreesPerRadian, 0);
    case 902: return new stdCos(1, 0, 1);
    case 903: return new stdSin(1, 0, 1);
    case 904: return new stdTan;
    case 905: return new stdArcCos;
    case 906: return new stdArcSin;
    case 907: return new stdArcTan;
    case 908: return new stdExp(1, 0, 1);
    case 909: return new std10log;
    case 910: return new stdLn;
    case 912: return new stdCosh;
    case 913: return new stdArcCosh;
    case 914: return new stdSinh;
    case 916: return new stdArcSinh;
    case 917: return new stdTanh;
    case 918: return new stdArcTanh;
    case 921: return new stdBessI0;
    case 922: return new stdBessI1;
    case 924: return new stdBessJ0;
    case 925: return new stdBessJ1;
    case 927: return new stdBessK0;
    case 928: return new stdBessK1;
    case 930: return new stdBessY0;
    case 931: return new stdBessY1;
    case 932: return new stdAbs;
    case 933: return new stdErf;
    case 934: return new stdErfc;
    case 935: return new stdFac;
    case 936: return new stdFrac;
    case 937: return new stdGammLN;
    case 943: return new stdSqr;
    case 944: return new stdSqrt;
    case 945: return new stdTrunc;
    case 953: return new stdRound;
    default: return nullptr;
  }
}

// The functions whose parameter the interpreter pops first.
stdFunction* parameterFunction(int32_t code, int32_t count, double parameter) {
  switch (code) {
    case 911: return count == 1 ? static_cast<stdFunction*>(new stdLn) : new stdLogN(parameter);
    case 920: return new stdBessI(orderOf(parameter));
    case 923: return new stdBessJ(orderOf(parameter));
    case 926: return new stdBessK(orderOf(parameter));
    case 929: return new stdBessY(orderOf(parameter));
    case 938: return new stdGammP(parameter);
    case 939: return new stdGammQ(parameter);
    case 948: return new stdMod(parameter);
    case 950: return count == 1 ? new stdRandom1 : nullptr;
    default: return plainFunction(code);
  }
}

}  // namespace

refStdFunction stdCodeFunction(int32_t code, int32_t count, double parameter) {
  stdFunction* function = parameterFunction(code, count, parameter);
  return function ? refStdFunction(function) : refStdFunction();
}

const stdFunction* stdSharedCodeFunction(int32_t code) {
  constexpr int32_t kFirst = 900, kCount = 54;
  static const std::array<std::unique_ptr<stdFunction>, kCount> kShared = [] {
    std::array<std::unique_ptr<stdFunction>, kCount> made;
    for (int32_t k = 0; k < kCount; ++k) made[static_cast<size_t>(k)].reset(plainFunction(kFirst + k));
    return made;
  }();
  if (code < kFirst || code >= kFirst + kCount) return nullptr;
  return kShared[static_cast<size_t>(code - kFirst)].get();
}

bool stdCodeKeepsType(int32_t code) {
  switch (code) {
    case 932: case 935: case 936: case 941: case 943: case 944: case 945: case 948: case 953: return true;
    default: return false;
  }
}
