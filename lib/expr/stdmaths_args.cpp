// The argument lists of the standard maths codes.
#include "expr/stdmaths_args.h"

#include "data/units.h"

namespace {

class listBuilder {
 public:
  listBuilder& add(const char* name, double number, int32_t unit = 0) { return push({name, number, unit, false, nullptr}); }
  listBuilder& optional(const char* name, double number) { return push({name, number, 0, true, nullptr}); }
  listBuilder& text(const char* name, const char* text) { return push({name, 0, 0, false, text}); }
  stdArgList list;

 private:
  listBuilder& push(const stdArgSpec& entry) {
    if (list.count < stdArgListRoom) list.args[list.count++] = entry;
    return *this;
  }
};

// Two lengths, or a length and an angle: the bend conversions 955-966.
void bendArguments(int32_t code, listBuilder& b) {
  switch (code) {
    case 955: case 956: b.add("Offset", 1, btUnit::Length).add("Length", 1, btUnit::Length); break;
    case 957: case 958: b.add("Radius", 1, btUnit::Length).add("Angle", 1, btUnit::Degree); break;
    case 959: case 960: b.add("Offset", 1, btUnit::Length).add("Angle", 1, btUnit::Degree); break;
    case 961: case 962: b.add("Length", 1, btUnit::Length).add("Angle", 1, btUnit::Degree); break;
    case 963: case 964: b.add("Length", 1, btUnit::Length).add("Radius", 1, btUnit::Length); break;
    default: b.add("Offset", 1, btUnit::Length).add("Radius", 1, btUnit::Length); break;  // 965, 966
  }
}

void polynomArguments(listBuilder& b) {
  b.add("x", 1).add("a0", 1).optional("a1", 0).optional("a2", 0).optional("a3", 0);
  for (int i = 0; i < 10; ++i) b.optional("a..", 0);
  b.optional("aN", 0);
}

void extremumArguments(listBuilder& b) {
  static const char* const names[] = {"X2", "X3", "X4", "X5", "X6", "X7", "X8", "X9"};
  b.add("X1", 0);
  for (const char* name : names) b.optional(name, 0);
}

}  // namespace

stdArgList stdCallArguments(int32_t code) {
  listBuilder b;
  if (code < 900 || code > 968) return b.list;
  switch (code) {
    case 900: case 902: case 903: case 904: case 912: case 914: case 917: b.add("Radian", 0); break;
    case 901: b.add("Degree", 0); break;
    case 905: case 906: case 907: case 913: case 916: case 918: b.add("Y", 0); break;
    case 908: case 909: case 910: b.add("Value", 0); break;
    case 911: b.add("Value", 0).optional("Log-base", 10); break;
    case 915: b.text("Sql", "sql:host/database/user/pass:SELECT .. FROM ..:d"); break;
    case 919: b.add("Y", 0).add("X", 0); break;
    case 920: case 923: case 926: case 929: b.add("X", 0).add("Order", 0); break;
    case 938: case 939: b.add("Value", 0).add("Value", 1); break;
    case 940: b.add("X", 0).add("Y", 0); break;
    case 941: b.add("X", 0).add("Start", 0); break;
    case 946: case 947: extremumArguments(b); break;
    case 948: b.add("Value", 0).add("Modulo", 1); break;
    case 949: polynomArguments(b); break;
    case 950: b.optional("From/Range", 0).optional("To", 1); break;
    case 951: case 952: case 954: break;
    case 967: b.add("Wavelength", 1.5).add("Loss", 0.1, btUnit::Power_Loss); break;
    case 968: b.add("Wavelength", 1.5).add("Imaginary part of refr. index", 1e-6); break;
    default:
      if (code >= 955 && code <= 966) {
        bendArguments(code, b);
      } else {
        b.add("X", 0);
      }
      break;
  }
  return b.list;
}
