// The standard maths table, its identifier hash and the lookup by name.
#include "expr/stdmaths.h"

#include <cstring>

#include "data/tokenizer.h"
#include "data/stderror.h"
#include "expr/exprcodes.h"

namespace {

// The rows in their fixed order: help line, name, code, constant flag, least
// and greatest argument count. Help lines name functions "__math::name",
// constants "physics::name" and headings "-".
struct rowText {
  const char* help;
  // Must be unique over functions and constants together, since one hash lookup serves both kinds
  // and a repeated name repeats its hash.
  const char* name;
  // Several names may share a code: min and minimum both carry mathMin. A named row must not use
  // 0, or it is left out of the lookup.
  int32_t code;
  // Compared directly with the kind a caller asks for, so the values must stay equal to those of
  // stdFunctionKind.
  uint8_t constant;
  // Heading rows carry 1 and 1 here although nothing can call them, so code has to be tested
  // before the counts mean anything.
  int32_t minArgs;
  int32_t maxArgs;
};

// clang-format off
const rowText kRows[stdFunctionRowCount] = {
    {"$\t-\tConversion;", "", 0, 0, 1, 1},
    {"$+\t__math::degree\tRadian -> degree;", "degree", exprCode::mathDegree, 0, 1, 1},
    {"$+\t__math::rad\tDegree -> radian;", "rad", exprCode::mathRad, 0, 1, 1},
    {"$+\t__math::loss2im\tCalculate the imaginary part of the refractive index for some loss;", "loss2im", exprCode::mathLoss2Im, 0, 2, 2},
    {"$+\t__math::im2loss\tCalculate the loss for some imaginary refractive index;", "im2loss", exprCode::mathIm2Loss, 0, 2, 2},
    {"$\t-\tGoniometrics;", "", 0, 0, 1, 1},
    {"$+\t__math::cos\tcos;", "cos", exprCode::mathCos, 0, 1, 1},
    {"$+\t__math::sin\tsin;", "sin", exprCode::mathSin, 0, 1, 1},
    {"$+\t__math::tan\ttan;", "tan", exprCode::mathTan, 0, 1, 1},
    {"$+\t__math::acos\tacos;", "acos", exprCode::mathAcos, 0, 1, 1},
    {"$+\t__math::asin\tasin;", "asin", exprCode::mathAsin, 0, 1, 1},
    {"$+\t__math::atan\tatan;", "atan", exprCode::mathAtan, 0, 1, 1},
    {"$+\t__math::cosh\tcosh;", "cosh", exprCode::mathCosh, 0, 1, 1},
    {"$+\t__math::acosh\tacosh;", "acosh", exprCode::mathAcosh, 0, 1, 1},
    {"$+\t__math::sinh\tsinh;", "sinh", exprCode::mathSinh, 0, 1, 1},
    {"$+\t__math::asinh\tasinh;", "asinh", exprCode::mathAsinh, 0, 1, 1},
    {"$+\t__math::tanh\ttanh;", "tanh", exprCode::mathTanh, 0, 1, 1},
    {"$+\t__math::atanh\tatanh;", "atanh", exprCode::mathAtanh, 0, 1, 1},
    {"$+\t__math::atan2\tatan2;", "atan2", exprCode::mathAtan2, 0, 2, 2},
    {"$\t-\tStandard functions;", "", 0, 0, 1, 1},
    {"$+\t__math::exp\texp;", "exp", exprCode::mathExp, 0, 1, 1},
    {"$+\t__math::log10\t10 log;", "log10", exprCode::mathLog10, 0, 1, 1},
    {"$+\t__math::log\tlog(x,base=e);", "log", exprCode::mathLog, 0, 1, 2},
    {"$+\t__math::ln\tnatural log;", "ln", exprCode::mathLn, 0, 1, 1},
    {"$+\t__math::abs\tAbsolute value;", "abs", exprCode::mathAbs, 0, 1, 1},
    {"$+\t__math::fac\tFactorial;", "fac", exprCode::mathFac, 0, 1, 1},
    {"$+\t__math::frac\tFraction;", "frac", exprCode::mathFrac, 0, 1, 1},
    {"$+\t__math::hypot\tHypothenusa;", "hypot", exprCode::mathHypot, 0, 2, 2},
    {"$+\t__math::min\tMin;", "min", exprCode::mathMin, 0, 1, 1000},
    {"$+\t__math::max\tMax;", "max", exprCode::mathMax, 0, 1, 1000},
    {"$+\t__math::minimum\tMinimum;", "minimum", exprCode::mathMin, 0, 1, 1000},
    {"$+\t__math::maximum\tMaximum;", "maximum", exprCode::mathMax, 0, 1, 1000},
    {"$+\t__math::mod\tModulo;", "mod", exprCode::mathMod, 0, 2, 2},
    {"$+\t__math::round\tRound;", "round", exprCode::mathRound, 0, 1, 1},
    {"$+\t__math::trunc\tTruncate;", "trunc", exprCode::mathTrunc, 0, 1, 1},
    {"$+\t__math::sign\tSign (-1, 0, 1);", "sign", exprCode::mathSign, 0, 1, 1},
    {"$+\t__math::sqr\tSquare;", "sqr", exprCode::mathSqr, 0, 1, 1},
    {"$+\t__math::sqrt\tSquare root;", "sqrt", exprCode::mathSqrt, 0, 1, 1},
    {"$+\t__math::polynom\tPolynom in first argument;", "polynom", exprCode::mathPolynom, 0, 1, 200},
    {"$\t-\tGeometrical bend functions;", "", 0, 0, 1, 1},
    {"$+\t__math::bendOL2R\tBend: Offset + length -> radius;", "bendOL2R", exprCode::mathBendOL2R, 0, 2, 2},
    {"$+\t__math::bendOL2A\tBend: Offset + length -> angle;", "bendOL2A", exprCode::mathBendOL2A, 0, 2, 2},
    {"$+\t__math::bendRA2L\tBend: Radius + angle -> length;", "bendRA2L", exprCode::mathBendRA2L, 0, 2, 2},
    {"$+\t__math::bendRA2O\tBend: Radius + angle -> offset;", "bendRA2O", exprCode::mathBendRA2O, 0, 2, 2},
    {"$+\t__math::bendOA2L\tBend: Offset + angle -> length;", "bendOA2L", exprCode::mathBendOA2L, 0, 2, 2},
    {"$+\t__math::bendOA2R\tBend: Offset + angle -> radius;", "bendOA2R", exprCode::mathBendOA2R, 0, 2, 2},
    {"$+\t__math::bendLA2O\tBend: Length + angle -> offset;", "bendLA2O", exprCode::mathBendLA2O, 0, 2, 2},
    {"$+\t__math::bendLA2R\tBend: Length + angle -> radius;", "bendLA2R", exprCode::mathBendLA2R, 0, 2, 2},
    {"$+\t__math::bendLR2O\tBend: Length + radius -> offset;", "bendLR2O", exprCode::mathBendLR2O, 0, 2, 2},
    {"$+\t__math::bendLR2A\tBend: Length + radius -> angle;", "bendLR2A", exprCode::mathBendLR2A, 0, 2, 2},
    {"$+\t__math::bendOR2L\tBend: Offset + radius -> length;", "bendOR2L", exprCode::mathBendOR2L, 0, 2, 2},
    {"$+\t__math::bendOR2A\tBend: Offset + radius -> angle;", "bendOR2A", exprCode::mathBendOR2A, 0, 2, 2},
    {"$\t-\tSpecial functions;", "", 0, 0, 1, 1},
    {"$+\t__math::besseli\tBessel-i;", "besseli", exprCode::mathBesselI, 0, 2, 2},
    {"$++\t__math::besseli0\ti0;", "besseli0", exprCode::mathBesselI0, 0, 1, 1},
    {"$++\t__math::besseli1\ti1;", "besseli1", exprCode::mathBesselI1, 0, 1, 1},
    {"$+\t__math::besselj\tBessel-j;", "besselj", exprCode::mathBesselJ, 0, 2, 2},
    {"$++\t__math::besselj0\tj0;", "besselj0", exprCode::mathBesselJ0, 0, 1, 1},
    {"$++\t__math::besselj1\tj1;", "besselj1", exprCode::mathBesselJ1, 0, 1, 1},
    {"$+\t__math::besselk\tBessel-k;", "besselk", exprCode::mathBesselK, 0, 2, 2},
    {"$++\t__math::besselk0\tk0;", "besselk0", exprCode::mathBesselK0, 0, 1, 1},
    {"$++\t__math::besselk1\tk1;", "besselk1", exprCode::mathBesselK1, 0, 1, 1},
    {"$+\t__math::bessely\tBessel-y;", "bessely", exprCode::mathBesselY, 0, 2, 2},
    {"$++\t__math::bessely0\ty0;", "bessely0", exprCode::mathBesselY0, 0, 1, 1},
    {"$++\t__math::bessely1\ty1;", "bessely1", exprCode::mathBesselY1, 0, 1, 1},
    {"$+\t__math::erf\tError function;", "erf", exprCode::mathErf, 0, 1, 1},
    {"$++\t__math::erfc\tConj. err.function;", "erfc", exprCode::mathErfc, 0, 1, 1},
    {"$+\t-\tGamma functions;", "", 0, 0, 1, 1},
    {"$++\t__math::gammln\tgammln;", "gammln", exprCode::mathGammLn, 0, 1, 1},
    {"$++\t__math::gammp\tgammp;", "gammp", exprCode::mathGammP, 0, 2, 2},
    {"$++\t__math::gammq\tgammq;", "gammq", exprCode::mathGammQ, 0, 2, 2},
    {"$\t-\tMisc;", "", 0, 0, 1, 1},
    {"$+\t__math::shift\tx<a ? 0.0 : x-a;", "shift", exprCode::mathShift, 0, 2, 2},
    {"$+\t__math::MySQL\tstart SQL command;", "MySQL", exprCode::mathSql, 0, 1, 1},
    {"$+\t__math::random\trandom number;", "random", exprCode::mathRandom, 0, 0, 2},
    {"$\t-\tConstants;", "", 0, 0, 1, 1},
    {"$+\tphysics::e0\tPermitivity (e0);", "e0", exprCode::physE0, 1, 0, 0},
    {"$+\tphysics::c\tSpeed of light (c);", "c", exprCode::physC, 1, 0, 0},
    {"$+\tphysics::h\tPlanck constant (h);", "h", exprCode::physH, 1, 0, 0},
    {"$+\tphysics::hr\tReduced Planck Constant (hr);", "hr", exprCode::physHr, 1, 0, 0},
    {"$+\tphysics::kB\tBoltzmann constant (kB);", "kB", exprCode::physKB, 1, 0, 0},
    {"$+\tphysics::kT\tThermal Energy (kT);", "kT", exprCode::physKT, 1, 0, 0},
    {"$+\tphysics::me\tFree electron mass (me);", "me", exprCode::physMe, 1, 0, 0},
    {"$+\tphysics::mn\tFree neutron mass (mn);", "mn", exprCode::physMn, 1, 0, 0},
    {"$+\tphysics::mp\tFree proton mass (mp);", "mp", exprCode::physMp, 1, 0, 0},
    {"$+\tphysics::NA\tAvogadro number (NA);", "NA", exprCode::physNA, 1, 0, 0},
    {"$+\tphysics::PI\tPI;", "PI", exprCode::physPi, 1, 0, 0},
    {"$+\tphysics::q\tElementary charge (q);", "q", exprCode::physQ, 1, 0, 0},
    {"$+\tphysics::eV\tElectron Volt (eV);", "eV", exprCode::physEV, 1, 0, 0},
    {"$+\tphysics::Ry\tRyberg energy (Ry);", "Ry", exprCode::physRy, 1, 0, 0},
    {"$+\tphysics::u0\tPermeability (u0);", "u0", exprCode::physU0, 1, 0, 0},
    {"$+\tphysics::PHI\tPHI;", "PHI", exprCode::physPhi, 1, 0, 0},
};
// clang-format on

stdFunctionRow* buildTable() {
  // Static storage, because the pointer returned is kept for the rest of the run. The rows share
  // their help and name texts with kRows.
  static stdFunctionRow rows[stdFunctionRowCount];
  for (int32_t i = 0; i < stdFunctionRowCount; ++i) {
    const rowText& r = kRows[i];
    // The hash is computed here instead of being written in kRows, so a renamed row cannot keep a
    // stale one. The order of the values must follow the fields of stdFunctionRow.
    rows[i] = {exprIdentHash(r.name), r.help, r.name, r.code, r.constant, r.minArgs, r.maxArgs};
  }
  return rows;
}

// Maps each named row's hash to its index in the table, for example the hash of "cos" to 6 and
// that of "c" to 77. The lambda runs once, on the first search, and fetches the table itself, so
// callers need no set-up order.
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
  // The local static makes the first caller build the table, even one that runs during static
  // initialisation, and later calls only return the pointer.
  static const stdFunctionRow* rows = buildTable();
  return rows;
}

// Changes the first byte before hashing, so the second character counts twice. For "cos", 'o'
// (0x6F) XOR 0x1B is 0x74, and added to 'c' (0x63) it gives 0xD7. A one-letter name mixes with the
// zero behind it: "c" becomes 0x63 + 0x1B = 0x7E. The table and the search must both use this
// function, or no name would be found.
uint32_t exprIdentHash(const char* name) {
  unsigned char buffer[256] = {};
  // Copies at most 255 bytes, so the last byte of the zeroed buffer stays 0 and ends the text for
  // strlen below.
  if (name) std::memcpy(buffer, name, strnlen(name, sizeof buffer - 1));
  buffer[0] = static_cast<unsigned char>(buffer[0] + (buffer[1] ^ 0x1B));
  // The length is taken after the mixing because an empty name has by then become the single byte
  // 0x1B.
  return strHash(buffer, std::strlen(reinterpret_cast<const char*>(buffer)));
}

// Expects an empty lookup: entries already in it would raise count() and could hide a clash among
// the new rows. The values stored are positions in rows, so they are valid only for that same
// array.
void stdFunctionHashes(const stdFunctionRow* rows, int32_t count, stdFunctionHashLookup& lookup) {
  uint32_t inserted = 0;
  for (int32_t i = 0; i < count; ++i) {
    // All headings have the empty name and therefore one hash; adding them would look like a
    // clash.
    if (rows[i].code == 0) continue;
    lookup.add(rows[i].hash, i);
    ++inserted;
  }
  // A repeated hash shows up as fewer entries than additions. The 84 named rows of the table must
  // therefore leave 84 entries.
  if (lookup.count() < inserted) TR2L_RAISE("A dual-hash occured");
}

// Goes from name to hash, from hash to row index, and then checks the row itself. On failure row
// is left untouched, so callers must test the answer before they read it.
bool findStdFunction(const char* name, int32_t kind, int32_t& row) {
  if (!name) return false;
  const uint32_t hash = exprIdentHash(name);
  const int32_t* found = tableLookup().lookup(hash);
  if (!found) return false;
  const stdFunctionRow& r = stdFunctionTable()[*found];
  // A matching hash is not proof of a matching name, since an identifier outside the table can
  // hash like one inside it; strcmp settles that and keeps case significant. The kind test turns
  // away a name of the other sort: "PI" leads to row 86, but asked for as a function it is refused
  // because its constant flag is 1.
  if (!*r.name || r.constant != kind || r.hash != hash || std::strcmp(r.name, name) != 0) return false;
  row = *found;
  return true;
}

// Scans all rows instead of stopping at the first match, because names that share a code may have
// different limits and the validator must admit the widest one. For mathPolynom the answer is 200.
int32_t stdFunctionMaxArgs(int32_t code) {
  int32_t most = 0;
  const stdFunctionRow* rows = stdFunctionTable();
  for (int32_t i = 0; i < stdFunctionRowCount; ++i) {
    const stdFunctionRow& r = rows[i];
    // Without the test for 0, code 0 would match the headings and answer their count of 1 instead
    // of 0.
    if (r.code != 0 && r.code == code && !r.constant && r.maxArgs > most) most = r.maxArgs;
  }
  return most;
}
