// The argument lists of the standard maths codes.
#include "expr/stdmaths_args.h"

#include "data/units.h"
#include "expr/exprcodes.h"

namespace {

// Collects one argument list in call order; each method returns the builder so that entries can be
// chained.
class listBuilder {
 public:
  listBuilder& add(const char* name, double number, int32_t unit = 0) { return push({name, number, unit, false, nullptr}); }
  listBuilder& optional(const char* name, double number) { return push({name, number, 0, true, nullptr}); }
  // The non-null text is what later makes makeRecord choose a string record over a numeric one.
  listBuilder& text(const char* name, const char* text) { return push({name, 0, 0, false, text}); }
  stdArgList list;

 private:
  listBuilder& push(const stdArgSpec& entry) {
    // Entries beyond the room are dropped silently. The longest list, polynom's, needs 16 places,
    // so stdArgListRoom must not fall below that.
    if (list.count < stdArgListRoom) list.args[list.count++] = entry;
    return *this;
  }
};

// Two lengths, or a length and an angle: the bend conversions.
void bendArguments(int32_t code, listBuilder& b) {
  // The two letters before the 2 name the arguments in order, and the letter after it, the result,
  // does not matter here. So RA2L and RA2O share a case: a radius as a length, then an angle in
  // degrees.
  switch (code) {
    case exprCode::mathBendOL2R:
    case exprCode::mathBendOL2A: b.add("Offset", 1, btUnit::Length).add("Length", 1, btUnit::Length); break;
    case exprCode::mathBendRA2L:
    case exprCode::mathBendRA2O: b.add("Radius", 1, btUnit::Length).add("Angle", 1, btUnit::Degree); break;
    case exprCode::mathBendOA2L:
    case exprCode::mathBendOA2R: b.add("Offset", 1, btUnit::Length).add("Angle", 1, btUnit::Degree); break;
    case exprCode::mathBendLA2O:
    case exprCode::mathBendLA2R: b.add("Length", 1, btUnit::Length).add("Angle", 1, btUnit::Degree); break;
    case exprCode::mathBendLR2O:
    case exprCode::mathBendLR2A: b.add("Length", 1, btUnit::Length).add("Radius", 1, btUnit::Length); break;
    default: b.add("Offset", 1, btUnit::Length).add("Radius", 1, btUnit::Length); break;  // mathBendOR2L, mathBendOR2A
  }
}

// Gives 5 named entries, ten that share the name "a.." and a final "aN", 16 in all. Names are thus
// not unique within a list, and position identifies an argument.
void polynomArguments(listBuilder& b) {
  b.add("x", 1).add("a0", 1).optional("a1", 0).optional("a2", 0).optional("a3", 0);
  for (int i = 0; i < 10; ++i) b.optional("a..", 0);
  b.optional("aN", 0);
}

// One required value and eight optional ones, 9 records in all.
void extremumArguments(listBuilder& b) {
  static const char* const names[] = {"X2", "X3", "X4", "X5", "X6", "X7", "X8", "X9"};
  b.add("X1", 0);
  for (const char* name : names) b.optional(name, 0);
}

}  // namespace

stdArgList stdCallArguments(int32_t code) {
  listBuilder b;
  // Needed before the switch, whose default would otherwise hand an "X" argument to a code that is
  // no maths function.
  if (!exprCode::isMath(code) || !exprCode::listingText(code)) return b.list;
  switch (code) {
    case exprCode::mathRad:
    case exprCode::mathCos:
    case exprCode::mathSin:
    case exprCode::mathTan:
    case exprCode::mathCosh:
    case exprCode::mathSinh:
    case exprCode::mathTanh: b.add("Radian", 0); break;
    case exprCode::mathDegree: b.add("Degree", 0); break;
    case exprCode::mathAcos:
    case exprCode::mathAsin:
    case exprCode::mathAtan:
    case exprCode::mathAcosh:
    case exprCode::mathAsinh:
    case exprCode::mathAtanh: b.add("Y", 0); break;
    case exprCode::mathExp:
    case exprCode::mathLog10:
    case exprCode::mathLn: b.add("Value", 0); break;
    case exprCode::mathLog: b.add("Value", 0).optional("Log-base", 10); break;
    case exprCode::mathSql: b.text("Sql", "sql:host/database/user/pass:SELECT .. FROM ..:d"); break;
    case exprCode::mathAtan2: b.add("Y", 0).add("X", 0); break;
    case exprCode::mathBesselI:
    // Only the general forms take an order; besselj0, besselj1 and their like reach the default
    // with X alone.
    case exprCode::mathBesselJ:
    case exprCode::mathBesselK:
    case exprCode::mathBesselY: b.add("X", 0).add("Order", 0); break;
    case exprCode::mathGammP:
    case exprCode::mathGammQ: b.add("Value", 0).add("Value", 1); break;
    case exprCode::mathHypot: b.add("X", 0).add("Y", 0); break;
    case exprCode::mathShift: b.add("X", 0).add("Start", 0); break;
    case exprCode::mathMax:
    // The names minimum and maximum need no labels, as they share these codes.
    case exprCode::mathMin: extremumArguments(b); break;
    case exprCode::mathMod: b.add("Value", 0).add("Modulo", 1); break;
    case exprCode::mathPolynom: polynomArguments(b); break;
    // Both are optional, matching the row's least count of 0.
    case exprCode::mathRandom: b.optional("From/Range", 0).optional("To", 1); break;
    case exprCode::mathLoss2Im: b.add("Wavelength", 1.5).add("Loss", 0.1, btUnit::Power_Loss); break;
    case exprCode::mathIm2Loss: b.add("Wavelength", 1.5).add("Imaginary part of refr. index", 1e-6); break;
    default:
      if (exprCode::isBend(code)) {
        bendArguments(code, b);
      } else {
        // Serves the remaining one-argument functions, such as sqrt, abs and erf. A new function
        // with two arguments needs its own case, or its list will describe just the first.
        b.add("X", 0);
      }
      break;
  }
  return b.list;
}
