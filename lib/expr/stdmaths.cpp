// The standard maths table, its identifier hash and the lookup by name.
#include "expr/stdmaths.h"

#include <cstring>

#include "data/tokenizer.h"
#include "data/stderror.h"

namespace {

// The rows in their fixed order: help line, name, code, constant flag, least
// and greatest argument count. Help lines name functions "__math::name",
// constants "physics::name" and headings "-".
struct rowText {
  const char* help;
  const char* name;
  int32_t code;
  uint8_t constant;
  int32_t minArgs;
  int32_t maxArgs;
};

// clang-format off
const rowText kRows[stdFunctionRowCount] = {
    {"$\t-\tConversion;", "", 0, 0, 1, 1},
    {"$+\t__math::degree\tRadian -> degree;", "degree", 901, 0, 1, 1},
    {"$+\t__math::rad\tDegree -> radian;", "rad", 900, 0, 1, 1},
    {"$+\t__math::loss2im\tCalculate the imaginary part of the refractive index for some loss;", "loss2im", 967, 0, 2, 2},
    {"$+\t__math::im2loss\tCalculate the loss for some imaginary refractive index;", "im2loss", 968, 0, 2, 2},
    {"$\t-\tGoniometrics;", "", 0, 0, 1, 1},
    {"$+\t__math::cos\tcos;", "cos", 902, 0, 1, 1},
    {"$+\t__math::sin\tsin;", "sin", 903, 0, 1, 1},
    {"$+\t__math::tan\ttan;", "tan", 904, 0, 1, 1},
    {"$+\t__math::acos\tacos;", "acos", 905, 0, 1, 1},
    {"$+\t__math::asin\tasin;", "asin", 906, 0, 1, 1},
    {"$+\t__math::atan\tatan;", "atan", 907, 0, 1, 1},
    {"$+\t__math::cosh\tcosh;", "cosh", 912, 0, 1, 1},
    {"$+\t__math::acosh\tacosh;", "acosh", 913, 0, 1, 1},
    {"$+\t__math::sinh\tsinh;", "sinh", 914, 0, 1, 1},
    {"$+\t__math::asinh\tasinh;", "asinh", 916, 0, 1, 1},
    {"$+\t__math::tanh\ttanh;", "tanh", 917, 0, 1, 1},
    {"$+\t__math::atanh\tatanh;", "atanh", 918, 0, 1, 1},
    {"$+\t__math::atan2\tatan2;", "atan2", 919, 0, 2, 2},
    {"$\t-\tStandard functions;", "", 0, 0, 1, 1},
    {"$+\t__math::exp\texp;", "exp", 908, 0, 1, 1},
    {"$+\t__math::log10\t10 log;", "log10", 909, 0, 1, 1},
    {"$+\t__math::log\tlog(x,base=e);", "log", 911, 0, 1, 2},
    {"$+\t__math::ln\tnatural log;", "ln", 910, 0, 1, 1},
    {"$+\t__math::abs\tAbsolute value;", "abs", 932, 0, 1, 1},
    {"$+\t__math::fac\tFactorial;", "fac", 935, 0, 1, 1},
    {"$+\t__math::frac\tFraction;", "frac", 936, 0, 1, 1},
    {"$+\t__math::hypot\tHypothenusa;", "hypot", 940, 0, 2, 2},
    {"$+\t__math::min\tMin;", "min", 947, 0, 1, 1000},
    {"$+\t__math::max\tMax;", "max", 946, 0, 1, 1000},
    {"$+\t__math::minimum\tMinimum;", "minimum", 947, 0, 1, 1000},
    {"$+\t__math::maximum\tMaximum;", "maximum", 946, 0, 1, 1000},
    {"$+\t__math::mod\tModulo;", "mod", 948, 0, 2, 2},
    {"$+\t__math::round\tRound;", "round", 953, 0, 1, 1},
    {"$+\t__math::trunc\tTruncate;", "trunc", 945, 0, 1, 1},
    {"$+\t__math::sign\tSign (-1, 0, 1);", "sign", 942, 0, 1, 1},
    {"$+\t__math::sqr\tSquare;", "sqr", 943, 0, 1, 1},
    {"$+\t__math::sqrt\tSquare root;", "sqrt", 944, 0, 1, 1},
    {"$+\t__math::polynom\tPolynom in first argument;", "polynom", 949, 0, 1, 200},
    {"$\t-\tGeometrical bend functions;", "", 0, 0, 1, 1},
    {"$+\t__math::bendOL2R\tBend: Offset + length -> radius;", "bendOL2R", 955, 0, 2, 2},
    {"$+\t__math::bendOL2A\tBend: Offset + length -> angle;", "bendOL2A", 956, 0, 2, 2},
    {"$+\t__math::bendRA2L\tBend: Radius + angle -> length;", "bendRA2L", 957, 0, 2, 2},
    {"$+\t__math::bendRA2O\tBend: Radius + angle -> offset;", "bendRA2O", 958, 0, 2, 2},
    {"$+\t__math::bendOA2L\tBend: Offset + angle -> length;", "bendOA2L", 959, 0, 2, 2},
    {"$+\t__math::bendOA2R\tBend: Offset + angle -> radius;", "bendOA2R", 960, 0, 2, 2},
    {"$+\t__math::bendLA2O\tBend: Length + angle -> offset;", "bendLA2O", 961, 0, 2, 2},
    {"$+\t__math::bendLA2R\tBend: Length + angle -> radius;", "bendLA2R", 962, 0, 2, 2},
    {"$+\t__math::bendLR2O\tBend: Length + radius -> offset;", "bendLR2O", 963, 0, 2, 2},
    {"$+\t__math::bendLR2A\tBend: Length + radius -> angle;", "bendLR2A", 964, 0, 2, 2},
    {"$+\t__math::bendOR2L\tBend: Offset + radius -> length;", "bendOR2L", 965, 0, 2, 2},
    {"$+\t__math::bendOR2A\tBend: Offset + radius -> angle;", "bendOR2A", 966, 0, 2, 2},
    {"$\t-\tSpecial functions;", "", 0, 0, 1, 1},
    {"$+\t__math::besseli\tBessel-i;", "besseli", 920, 0, 2, 2},
    {"$++\t__math::besseli0\ti0;", "besseli0", 921, 0, 1, 1},
    {"$++\t__math::besseli1\ti1;", "besseli1", 922, 0, 1, 1},
    {"$+\t__math::besselj\tBessel-j;", "besselj", 923, 0, 2, 2},
    {"$++\t__math::besselj0\tj0;", "besselj0", 924, 0, 1, 1},
    {"$++\t__math::besselj1\tj1;", "besselj1", 925, 0, 1, 1},
    {"$+\t__math::besselk\tBessel-k;", "besselk", 926, 0, 2, 2},
    {"$++\t__math::besselk0\tk0;", "besselk0", 927, 0, 1, 1},
    {"$++\t__math::besselk1\tk1;", "besselk1", 928, 0, 1, 1},
    {"$+\t__math::bessely\tBessel-y;", "bessely", 929, 0, 2, 2},
    {"$++\t__math::bessely0\ty0;", "bessely0", 930, 0, 1, 1},
    {"$++\t__math::bessely1\ty1;", "bessely1", 931, 0, 1, 1},
    {"$+\t__math::erf\tError function;", "erf", 933, 0, 1, 1},
    {"$++\t__math::erfc\tConj. err.function;", "erfc", 934, 0, 1, 1},
    {"$+\t-\tGamma functions;", "", 0, 0, 1, 1},
    {"$++\t__math::gammln\tgammln;", "gammln", 937, 0, 1, 1},
    {"$++\t__math::gammp\tgammp;", "gammp", 938, 0, 2, 2},
    {"$++\t__math::gammq\tgammq;", "gammq", 939, 0, 2, 2},
    {"$\t-\tMisc;", "", 0, 0, 1, 1},
    {"$+\t__math::shift\tx<a ? 0.0 : x-a;", "shift", 941, 0, 2, 2},
    {"$+\t__math::MySQL\tstart SQL command;", "MySQL", 915, 0, 1, 1},
    {"$+\t__math::random\trandom number;", "random", 950, 0, 0, 2},
    {"$\t-\tConstants;", "", 0, 0, 1, 1},
    {"$+\tphysics::e0\tPermitivity (e0);", "e0", 61, 1, 0, 0},
    {"$+\tphysics::c\tSpeed of light (c);", "c", 62, 1, 0, 0},
    {"$+\tphysics::h\tPlanck constant (h);", "h", 63, 1, 0, 0},
    {"$+\tphysics::hr\tReduced Planck Constant (hr);", "hr", 64, 1, 0, 0},
    {"$+\tphysics::kB\tBoltzmann constant (kB);", "kB", 65, 1, 0, 0},
    {"$+\tphysics::kT\tThermal Energy (kT);", "kT", 66, 1, 0, 0},
    {"$+\tphysics::me\tFree electron mass (me);", "me", 67, 1, 0, 0},
    {"$+\tphysics::mn\tFree neutron mass (mn);", "mn", 68, 1, 0, 0},
    {"$+\tphysics::mp\tFree proton mass (mp);", "mp", 69, 1, 0, 0},
    {"$+\tphysics::NA\tAvogadro number (NA);", "NA", 70, 1, 0, 0},
    {"$+\tphysics::PI\tPI;", "PI", 71, 1, 0, 0},
    {"$+\tphysics::q\tElementary charge (q);", "q", 73, 1, 0, 0},
    {"$+\tphysics::eV\tElectron Volt (eV);", "eV", 74, 1, 0, 0},
    {"$+\tphysics::Ry\tRyberg energy (Ry);", "Ry", 75, 1, 0, 0},
    {"$+\tphysics::u0\tPermeability (u0);", "u0", 76, 1, 0, 0},
    {"$+\tphysics::PHI\tPHI;", "PHI", 72, 1, 0, 0},
};
// clang-format on

stdFunctionRow* buildTable() {
  static stdFunctionRow rows[stdFunctionRowCount];
  for (int32_t i = 0; i < stdFunctionRowCount; ++i) {
    const rowText& r = kRows[i];
    rows[i] = {exprIdentHash(r.name), r.help, r.name, r.code, r.constant, r.minArgs, r.maxArgs};
  }
  return rows;
}

const stdFunctionHashLookup& tableLookup() {
  static const stdFunctionHashLookup lookup = [] {
    stdFunctionHashLookup built(64);
    stdFunctionHashes(stdFunctionTable(), stdFunctionRowCount, built);
    return built;
  }();
  return lookup;
}

}  // namespace

const stdFunctionRow* stdFunctionTable() {
  static const stdFunctionRow* rows = buildTable();
  return rows;
}

uint32_t exprIdentHash(const char* name) {
  unsigned char buffer[256] = {};
  if (name) std::memcpy(buffer, name, strnlen(name, sizeof buffer - 1));
  buffer[0] = static_cast<unsigned char>(buffer[0] + (buffer[1] ^ 0x1B));
  return strHash(buffer, std::strlen(reinterpret_cast<const char*>(buffer)));
}

void stdFunctionHashes(const stdFunctionRow* rows, int32_t count, stdFunctionHashLookup& lookup) {
  uint32_t inserted = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (rows[i].code == 0) continue;
    lookup.add(rows[i].hash, i);
    ++inserted;
  }
  if (lookup.count() < inserted) TR2L_RAISE("A dual-hash occured");
}

bool findStdFunction(const char* name, int32_t kind, int32_t& row) {
  if (!name) return false;
  const uint32_t hash = exprIdentHash(name);
  const int32_t* found = tableLookup().lookup(hash);
  if (!found) return false;
  const stdFunctionRow& r = stdFunctionTable()[*found];
  if (!*r.name || r.constant != kind || r.hash != hash || std::strcmp(r.name, name) != 0) return false;
  row = *found;
  return true;
}

int32_t stdFunctionMaxArgs(int32_t code) {
  int32_t most = 0;
  const stdFunctionRow* rows = stdFunctionTable();
  for (int32_t i = 0; i < stdFunctionRowCount; ++i) {
    const stdFunctionRow& r = rows[i];
    if (r.code != 0 && r.code == code && !r.constant && r.maxArgs > most) most = r.maxArgs;
  }
  return most;
}
