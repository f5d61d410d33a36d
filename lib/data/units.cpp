/*
 * Describes the physical unit kinds and picks the SI prefix that suits a pair of values. The
 * shared store fills its records and product rules in its constructor. A btUnit built from a kind
 * and two values adds the scale of the values to the prefix the kind itself carries; the sum is a
 * power of ten that prefixLetter turns back into a letter. Names, symbols and products of kinds
 * are answered from the same store.
 */
#include "data/units.h"

#include <cmath>
#include <cstring>

#include "data/cformat.h"
#include "data/stderror.h"

namespace {

// SI prefix letters by power of 1000, from 1000^-8 to 1000^8.
constexpr char kPrefixLetters[] = "yzafpnum kMGTPEZY";
// Also the index of the blank in kPrefixLetters, so a letter's index minus 8 is its power of 1000.
constexpr int kLargestPrefix = 8;

// The unit kinds in the order of the table.
constexpr btUnitStore::Data kRecords[] = {
    {btUnit::Arbitrary_Units, "Arbitrary_Units", "a.u.", ' '},
    {btUnit::Volt, "Volt", "V", ' '},
    {btUnit::Ampere, "Ampere", "A", ' '},
    {btUnit::Power, "Power", "W", ' '},
    {btUnit::Ohm, "Ohm", "Ohm", ' '},
    {btUnit::Seconds, "Seconds", "s", ' '},
    {btUnit::Date, "Date", "s", ' '},
    {btUnit::Joule, "Joule", "J", ' '},
    {btUnit::Speed, "Speed", "m/s", ' '},
    {btUnit::Acceleration, "Acceleration", "m/s^2", ' '},
    {btUnit::Meter, "Meter", "m", ' '},
    {btUnit::Length, "Length", "m", 'u'},
    {btUnit::X, "X", "m", ' '},
    {btUnit::Y, "Y", "m", ' '},
    {btUnit::Z, "Z", "m", ' '},
    {btUnit::Index, "Index", "", ' '},
    {btUnit::D_Index, "d-Index", "", ' '},
    {btUnit::VectorField, "VectorField", "", ' '},
    {btUnit::E, "E", "V/m", ' '},
    {btUnit::H, "H", "A/m", ' '},
    {btUnit::Degree, "Degree", "deg", ' '},
    {btUnit::Radian, "Radian", "rad", ' '},
    {btUnit::Minute, "Minute", "min", ' '},
    {btUnit::Rate, "Rate", "m/min", 'u'},
    {btUnit::Size, "Size", "m", 'u'},
    {btUnit::Temperature, "Temperature", "C", ' '},
    {btUnit::Coulomb, "Coulomb", "C", ' '},
    {btUnit::Force, "Force", "N", ' '},
    {btUnit::Pressure, "Pressure", "Pa", ' '},
    {btUnit::Power_Loss, "Power_Loss", "dB/cm", ' '},
    {btUnit::Power_per_Unit_Length, "Power_per_Unit_Length", "W/m", ' '},
    {btUnit::Power_Density, "Power_Density", "W/m^2", ' '},
    {btUnit::Charge_per_Unit_Length, "Charge_per_Unit_Length", "C/m", ' '},
    {btUnit::Thermal_Conductivity, "Thermal_Conductivity", "W/(m.K)", ' '},
    {btUnit::per_Kelvin, "per_Kelvin", "1/K", ' '},
    {btUnit::micrometer_per_Volt, "micrometer_per_Volt", "m/V", 'u'},
    {btUnit::Pop_Density, "Pop. Density", "m^-3", ' '},
    {btUnit::Photon_Density, "Photon Density", "m^-3", ' '},
};

// None has no entry in kRecords; find() answers this record for it instead of raising.
constexpr btUnitStore::Data kNoneRecord = {btUnit::None, "None", "None", ' '};

// A letter before "m^-3" would be read as raised to the power too, so such kinds stay at exponent
// 0.
bool takesNoPrefix(btUnit::Unit kind) {
  switch (kind) {
    case btUnit::None:
    case btUnit::Arbitrary_Units:
    case btUnit::Index:
    case btUnit::D_Index:
    case btUnit::per_Kelvin:
    case btUnit::Pop_Density:
    case btUnit::Photon_Density:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// btUnit

btUnit::btUnit(Unit kind, double a, double b)
    : exponent_(3 * engineeringExponent(kind, a, b) + prefixExponent(btUnitStore::instance().find(kind).prefix)) {}

int btUnit::prefixExponent(char letter) {
  // The zero character must be caught here: strchr would find the terminator and yield an exponent
  // of 27. For 'u', index 6 gives 3 * (6 - 8) = -6; an unknown letter gives 0.
  if (letter == ' ' || letter == '\0') return 0;
  const char* at = std::strchr(kPrefixLetters, letter);
  return at ? 3 * static_cast<int>(at - kPrefixLetters - kLargestPrefix) : 0;
}

// Answers a power of 1000, not of ten; the constructor multiplies it by 3. For Length and 0.005,
// the floor of -2.3 / 3 is -1, and -3 plus the -6 of its own "u" makes -9, the letter "n".
int btUnit::engineeringExponent(Unit kind, double a, double b) {
  if (takesNoPrefix(kind)) return 0;
  // The larger magnitude decides, so 0.002 and -1500 give 1, "k". fmax passes over a single NaN.
  double largest = std::fmax(std::fabs(a), std::fabs(b));
  // Written as a negation so that NaN is caught along with zero, before the logarithm is taken.
  if (!(largest > 0) || !std::isfinite(largest)) return 0;
  double e = std::floor(std::log10(largest) / 3);
  if (e > kLargestPrefix) return kLargestPrefix;
  if (e < -kLargestPrefix) return -kLargestPrefix;
  return static_cast<int>(e);
}

char btUnit::prefixLetter(int exponent) {
  // Division drops the remainder towards zero: 7 gives "M" and -4 gives "m". Sums beyond 24 either
  // way, possible once a kind's own prefix is added, get a blank.
  int q = exponent / 3;
  if (q < -kLargestPrefix || q > kLargestPrefix) return ' ';
  return kPrefixLetters[q + kLargestPrefix];
}

// ---------------------------------------------------------------------------
// btUnitStore

btUnitStore::btUnitStore() : records_(256), rules_(256) {
  // Each rule reads first kind times second kind gives third.
  addRecords();
  addRule(btUnit::Volt, btUnit::Ampere, btUnit::Power);
  addRule(btUnit::Seconds, btUnit::Power, btUnit::Joule);
  addRule(btUnit::Force, btUnit::Meter, btUnit::Joule);
  addRule(btUnit::Acceleration, btUnit::Seconds, btUnit::Speed);
  addRule(btUnit::Speed, btUnit::Seconds, btUnit::Meter);
  addRule(btUnit::Meter, btUnit::E, btUnit::Volt);
  addRule(btUnit::Meter, btUnit::H, btUnit::Ampere);
  addRule(btUnit::Ampere, btUnit::Seconds, btUnit::Coulomb);
  // An etch rate in m/min times a time in minutes gives a size.
  addRule(btUnit::Rate, btUnit::Minute, btUnit::Size);
}

btUnitStore& btUnitStore::instance() {
  // Destroyed at exit, or when the script engine's library is unloaded.
  static btUnitStore table;
  return table;
}

void btUnitStore::addRecords() {
  for (const Data& record : kRecords) records_.append(record);
}

void btUnitStore::addRule(btUnit::Unit a, btUnit::Unit b, btUnit::Unit c) {
  // Stored in this order only; product() tries both orders.
  rules_.add(static_cast<uint32_t>(a), static_cast<uint32_t>(b), c);
}

const btUnitStore::Data& btUnitStore::find(btUnit::Unit kind) const {
  // A kind other than None needs an entry in kRecords, otherwise this raises, and so does building
  // a btUnit of that kind.
  if (kind == btUnit::None) return kNoneRecord;
  for (const Data& record : records_) {
    if (record.kind == kind) return record;
  }
  TR2L_RAISE("Unit not defined");
}

btUnit::Unit btUnitStore::kindOf(const char* name) const {
  if (!name || !*name) return btUnit::None;
  for (const Data& record : records_) {
    // Compares the exact name, case included, not the symbol: "C" stands for both Temperature and
    // Coulomb. Unlike find(), an unknown name is no error and gives None.
    if (std::strcmp(record.name, name) == 0) return record.kind;
  }
  return btUnit::None;
}

const char* btUnitStore::symbolText(btUnit::Unit kind, char* out, size_t size) const {
  const Data& record = find(kind);
  // Length gives "um", Volt "V" and Index an empty text.
  if (record.prefix != ' ') {
    tr2lFormat(out, size, "%c%s", record.prefix, record.symbol);
  } else {
    tr2lFormat(out, size, "%s", record.symbol);
  }
  return out;
}

btUnit::Unit btUnitStore::product(btUnit::Unit a, btUnit::Unit b) {
  btUnit::Unit c = btUnit::None;
  if (rules_.get(static_cast<uint32_t>(a), static_cast<uint32_t>(b), &c)) return c;
  // Makes the product independent of order: Ampere times Volt is found under Volt, Ampere. Rules
  // match kinds, not symbols, so Length times E gives None although Meter times E gives Volt.
  if (rules_.get(static_cast<uint32_t>(b), static_cast<uint32_t>(a), &c)) return c;
  return btUnit::None;
}
