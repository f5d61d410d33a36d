// Physical units of results.
//
// Every result carries a unit kind (btUnit::Unit): a code with a name (used in
// stored files and by scripts), a symbol (used in reports) and a default SI
// prefix. btUnitStore is the table of these kinds with the product rules
// (Volt x Ampere = Power, ...); btUnitStore::instance() is the process-wide
// one, built on first use and never destroyed. btUnit chooses the SI prefix in
// which values of a kind are shown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/keystore.h"
#include "data/store.h"

class btUnit {
 public:
  enum Unit : int32_t {
    None = 0,
    Arbitrary_Units = 1,
    Volt = 2,
    Ampere = 3,
    Power = 4,
    Ohm = 5,
    Seconds = 6,
    Date = 7,
    Minute = 8,
    Rate = 9,
    Size = 10,
    Joule = 11,
    Meter = 12,
    Speed = 13,
    Acceleration = 14,
    Index = 15,
    D_Index = 16,
    VectorField = 17,
    E = 18,
    H = 19,
    Temperature = 20,
    Length = 21,
    X = 22,
    Y = 23,
    Z = 24,
    Degree = 25,
    Radian = 26,
    Force = 27,
    Pressure = 28,
    Power_per_Unit_Length = 29,
    Power_Density = 30,
    Coulomb = 31,
    Charge_per_Unit_Length = 32,
    Power_Loss = 33,
    Thermal_Conductivity = 34,
    per_Kelvin = 35,
    micrometer_per_Volt = 36,
    Pop_Density = 37,
    Photon_Density = 38,
  };

  // The prefix that shows values up to max(|a|, |b|) of the kind: 3 times the
  // engineering exponent plus the exponent of the kind's default prefix.
  btUnit(Unit kind, double a, double b);

  // Power of ten of an SI prefix letter ("k" 3, "u" -6, ...); 0 for others.
  static int prefixExponent(char letter);
  // Power of 1000 in which values up to max(|a|, |b|) of the kind are shown:
  // 0 for kinds without prefixes and for 0, NaN or infinite values, else
  // floor(log10(max) / 3) limited to -8..8 (the smallest and largest prefixes).
  static int engineeringExponent(Unit kind, double a, double b);
  // Letter of a power of ten: exponent / 3 (truncated) picks from
  // "yzafpnum kMGTPEZY"; a blank outside -8..8 and for 0.
  static char prefixLetter(int exponent);

  int exponent() const { return exponent_; }
  char prefixLetter() const { return prefixLetter(exponent_); }

 private:
  int exponent_;
};

class btUnitStore {
 public:
  struct Data {
    btUnit::Unit kind;
    const char* name;
    const char* symbol;  // may be empty
    char prefix;         // default prefix letter, ' ' for none
  };

  // A complete table: the records and the product rules.
  btUnitStore();
  btUnitStore(const btUnitStore&) = delete;
  btUnitStore& operator=(const btUnitStore&) = delete;
  ~btUnitStore() = default;

  // The process-wide table, built on the first call.
  static btUnitStore& instance();

  // The record of a kind; 0 answers "None"; a kind not in the table raises
  // "Unit not defined".
  const Data& find(btUnit::Unit kind) const;
  // The kind of the record named exactly so (case sensitive); 0 for a null,
  // empty or unknown name.
  btUnit::Unit kindOf(const char* name) const;
  // The default prefix letter (when not blank) and the symbol, written into
  // out (at most size bytes, always terminated); answers out.
  const char* symbolText(btUnit::Unit kind, char* out, size_t size) const;
  // The kind of a product a x b by the rules (in either order); 0 when no
  // rule gives one.
  btUnit::Unit product(btUnit::Unit a, btUnit::Unit b);

  uint32_t count() const { return records_.count(); }

 private:
  void addRecords();
  void addRule(btUnit::Unit a, btUnit::Unit b, btUnit::Unit c);

  ccVarArray<Data> records_;
  ccStore<btUnit::Unit, uint32_t, uint32_t, ccNoObject> rules_;
};
