// The function objects of the standard maths codes, from the numerics library.
#include "expr/stdmaths_objects.h"

#include <array>
#include <cmath>
#include <memory>

#include "expr/exprcodes.h"
#include "num/bessel.h"
#include "num/elementary.h"
#include "num/gamma.h"
#include "platform/angles.h"

namespace {

// An order written as any number: truncated toward zero and held to the
// 32-bit range; NaN is 0.
int32_t orderOf(double parameter) {
  // NaN has to be caught first: both range comparisons are false for it, so it would reach the
  // cast, and converting NaN to an integer is undefined.
  if (std::isnan(parameter)) return 0;
  // Both limits are exact as doubles, so whatever passes the two tests fits the cast: 3e9 stops
  // here as INT32_MAX, -3e9 at the next line as INT32_MIN.
  if (parameter >= 2147483647.0) return INT32_MAX;
  if (parameter <= -2147483648.0) return INT32_MIN;
  // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<int32_t>(parameter);
}

// The functions of one argument that take no parameter.
stdFunction* plainFunction(int32_t code) {
  // The caller owns the object made here. Null means the code needs a parameter, is computed
  // elsewhere or is unknown; both callers pass that null on.
  switch (code) {
    case exprCode::mathRad: return new stdLin(lom::kRadiansPerDegree, 0);
    case exprCode::mathDegree: return new stdLin(lom::kDegreesPerRadian, 0);
    case exprCode::mathCos: return new stdCos(1, 0, 1);
    case exprCode::mathSin: return new stdSin(1, 0, 1);
    case exprCode::mathTan: return new stdTan;
    case exprCode::mathAcos: return new stdArcCos;
    case exprCode::mathAsin: return new stdArcSin;
    case exprCode::mathAtan: return new stdArcTan;
    case exprCode::mathExp: return new stdExp(1, 0, 1);
    case exprCode::mathLog10: return new std10log;
    case exprCode::mathLn: return new stdLn;
    case exprCode::mathCosh: return new stdCosh;
    case exprCode::mathAcosh: return new stdArcCosh;
    case exprCode::mathSinh: return new stdSinh;
    case exprCode::mathAsinh: return new stdArcSinh;
    case exprCode::mathTanh: return new stdTanh;
    case exprCode::mathAtanh: return new stdArcTanh;
    case exprCode::mathBesselI0: return new stdBessI0;
    case exprCode::mathBesselI1: return new stdBessI1;
    case exprCode::mathBesselJ0: return new stdBessJ0;
    case exprCode::mathBesselJ1: return new stdBessJ1;
    case exprCode::mathBesselK0: return new stdBessK0;
    case exprCode::mathBesselK1: return new stdBessK1;
    case exprCode::mathBesselY0: return new stdBessY0;
    case exprCode::mathBesselY1: return new stdBessY1;
    case exprCode::mathAbs: return new stdAbs;
    case exprCode::mathErf: return new stdErf;
    case exprCode::mathErfc: return new stdErfc;
    case exprCode::mathFac: return new stdFac;
    case exprCode::mathFrac: return new stdFrac;
    case exprCode::mathGammLn: return new stdGammLN;
    case exprCode::mathSqr: return new stdSqr;
    case exprCode::mathSqrt: return new stdSqrt;
    case exprCode::mathTrunc: return new stdTrunc;
    case exprCode::mathRound: return new stdRound;
    default: return nullptr;
  }
}

// The functions whose parameter the interpreter pops first.
stdFunction* parameterFunction(int32_t code, int32_t count, double parameter) {
  switch (code) {
    // With one argument there is no base, so parameter is ignored and the natural logarithm is
    // taken. The cast gives the two branches a common pointer type, without which the conditional
    // does not compile.
    case exprCode::mathLog: return count == 1 ? static_cast<stdFunction*>(new stdLn) : new stdLogN(parameter);
    case exprCode::mathBesselI: return new stdBessI(orderOf(parameter));
    case exprCode::mathBesselJ: return new stdBessJ(orderOf(parameter));
    case exprCode::mathBesselK: return new stdBessK(orderOf(parameter));
    case exprCode::mathBesselY: return new stdBessY(orderOf(parameter));
    case exprCode::mathGammP: return new stdGammP(parameter);
    case exprCode::mathGammQ: return new stdGammQ(parameter);
    case exprCode::mathMod: return new stdMod(parameter);
    case exprCode::mathRandom: return count == 1 ? new stdRandom1 : nullptr;
    // Codes that reach this line ignore count and parameter, so a code wrongly left out above
    // loses its parameter silently.
    default: return plainFunction(code);
  }
}

}  // namespace

refStdFunction stdCodeFunction(int32_t code, int32_t count, double parameter) {
  stdFunction* function = parameterFunction(code, count, parameter);
  return function ? refStdFunction(function) : refStdFunction();
}

const stdFunction* stdSharedCodeFunction(int32_t code) {
  // Both ends are included, hence the + 1. A parameterless code numbered after mathRound needs a
  // larger kCount, or it gets null here although stdCodeFunction can make it.
  constexpr int32_t kFirst = exprCode::mathFirst, kCount = exprCode::mathRound - kFirst + 1;
  // Built on the first call only; the language makes the initialisation of a local static
  // thread-safe. The table keeps ownership, so callers must not delete what they get.
  static const std::array<std::unique_ptr<stdFunction>, kCount> kShared = [] {
    std::array<std::unique_ptr<stdFunction>, kCount> made;
    // Codes in the range that plainFunction does not name leave their slot null, which is then the
    // answer for them.
    for (int32_t k = 0; k < kCount; ++k) made[static_cast<size_t>(k)].reset(plainFunction(kFirst + k));
    return made;
  }();
  if (code < kFirst || code >= kFirst + kCount) return nullptr;
  return kShared[static_cast<size_t>(code - kFirst)].get();
}

// mathShift is listed although stdCodeFunction makes no object for it: the answer concerns the
// code, however it is computed.
bool stdCodeKeepsType(int32_t code) {
  switch (code) {
    case exprCode::mathAbs:
    case exprCode::mathFac:
    case exprCode::mathFrac:
    case exprCode::mathShift:
    case exprCode::mathSqr:
    case exprCode::mathSqrt:
    case exprCode::mathTrunc:
    case exprCode::mathMod:
    case exprCode::mathRound: return true;
    default: return false;
  }
}
