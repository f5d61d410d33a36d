/*
 * Checks how units are looked up, named, multiplied and scaled. The store keeps one record per
 * kind, with a name, a symbol and a default prefix letter, and finds it by kind or by name.
 * Scaling works in steps of a thousand: the larger of two magnitudes picks the step, three times
 * the step plus the default prefix gives a power of ten, and that power gives the letter. An
 * undefined kind raises an error, which the tests catch as text, whereas an unknown name just
 * yields None.
 */
#include "data/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/tests/test_support.h"

namespace {

TEST(Units, KindsByName) {
  btUnitStore& units = btUnitStore::instance();
  // Both calls must return the same object, since the store is shared.
  EXPECT_EQ(&units, &btUnitStore::instance());
  struct Case {
    const char* name;
    btUnit::Unit kind;
  };
  // Names must match exactly, including case and blanks: "length" and "Volt " find nothing. They
  // are the texts of the table and not the enum names, as "Pop. Density" shows. A null name is
  // accepted and gives None.
  const Case cases[] = {
      {"Length", btUnit::Length},  {"length", btUnit::None},          {"", btUnit::None},
      {nullptr, btUnit::None},     {"Pop. Density", btUnit::Pop_Density}, {"d-Index", btUnit::D_Index},
      {"Volt ", btUnit::None},     {"None", btUnit::None},            {"Arbitrary_Units", btUnit::Arbitrary_Units},
  };
  for (const Case& c : cases) EXPECT_EQ(units.kindOf(c.name), c.kind) << (c.name ? c.name : "(null)");
}

// Every record of the table: its name leads back to its kind; kinds are unique.
TEST(Units, TableRoundTrip) {
  // A separate store has the full table as well, so the records do not depend on the shared
  // instance.
  btUnitStore units;
  EXPECT_EQ(units.count(), 38u);
  int found = 0;
  // Kinds run from 1 to 38 without a gap. Two records with the same name would fail here, because
  // a name can lead back to one kind only.
  for (int kind = 1; kind <= 38; ++kind) {
    const btUnitStore::Data& record = units.find(static_cast<btUnit::Unit>(kind));
    EXPECT_EQ(record.kind, kind);
    EXPECT_EQ(units.kindOf(record.name), kind) << record.name;
    ++found;
  }
  EXPECT_EQ(found, 38);
  // None can be looked up too, although the loop above does not reach it.
  EXPECT_STREQ(units.find(btUnit::None).name, "None");
  EXPECT_STREQ(units.find(btUnit::Thermal_Conductivity).symbol, "W/(m.K)");
  EXPECT_EQ(units.find(btUnit::Rate).prefix, 'u');
}

TEST(Units, UndefinedKinds) {
  // 39 is the first value after the last record; the others lie further outside on both sides.
  for (int kind : {39, 99, -1, 1000}) {
    EXPECT_EQ(raisedMessage([&] { btUnitStore::instance().find(static_cast<btUnit::Unit>(kind)); }),
              "Unit not defined")
        << kind;
  }
  char buffer[16];
  EXPECT_EQ(raisedMessage([&] { btUnitStore::instance().symbolText(static_cast<btUnit::Unit>(99), buffer, 16); }),
            "Unit not defined");
}

TEST(Units, SymbolTexts) {
  btUnitStore& units = btUnitStore::instance();
  char buffer[32];
  // The record's default prefix is put in front of its symbol, which gives "um" for a length. A
  // volt has no such letter.
  EXPECT_STREQ(units.symbolText(btUnit::Length, buffer, sizeof buffer), "um");
  EXPECT_STREQ(units.symbolText(btUnit::Volt, buffer, sizeof buffer), "V");
  EXPECT_STREQ(units.symbolText(btUnit::Index, buffer, sizeof buffer), "");
  EXPECT_STREQ(units.symbolText(btUnit::Rate, buffer, sizeof buffer), "um/min");
  EXPECT_STREQ(units.symbolText(btUnit::None, buffer, sizeof buffer), "None");
  // Room for two characters and the ending zero, so "um/min" is cut to "um".
  char small[3];
  EXPECT_STREQ(units.symbolText(btUnit::Rate, small, sizeof small), "um");  // cut, terminated
}

TEST(Units, ProductRules) {
  btUnitStore& units = btUnitStore::instance();
  struct Case {
    btUnit::Unit a, b, product;
  };
  // Volt and ampere are tried in both orders with the same result. Pairs without a rule, such as
  // volt times volt, give None and raise no error.
  const Case cases[] = {
      {btUnit::Volt, btUnit::Ampere, btUnit::Power},   {btUnit::Ampere, btUnit::Volt, btUnit::Power},
      {btUnit::Seconds, btUnit::Power, btUnit::Joule}, {btUnit::Force, btUnit::Meter, btUnit::Joule},
      {btUnit::Speed, btUnit::Seconds, btUnit::Meter}, {btUnit::Meter, btUnit::E, btUnit::Volt},
      {btUnit::H, btUnit::Meter, btUnit::Ampere},      {btUnit::Ampere, btUnit::Seconds, btUnit::Coulomb},
      {btUnit::Rate, btUnit::Minute, btUnit::Size},    {btUnit::Volt, btUnit::Volt, btUnit::None},
      {btUnit::Rate, btUnit::Rate, btUnit::None},
  };
  for (const Case& c : cases) EXPECT_EQ(units.product(c.a, c.b), c.product) << c.a << " x " << c.b;
}

TEST(Units, EngineeringExponents) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    btUnit::Unit kind;
    double a, b;
    int exponent;
  };
  // The exponent counts steps of a thousand for the larger magnitude: 0.002 is 2 x 10^-3 and gives
  // -1, and -2500 beats 1 and gives 1. Results stay within -8 and 8. Zero and values that are not
  // finite give 0, but a NaN does not hide a usable second value: NaN with 5000 gives 1.
  const Case cases[] = {
      {btUnit::Volt, 0.002, 0.0001, -1},
      {btUnit::Arbitrary_Units, 2500, 0, 0},
      {btUnit::Photon_Density, 1e20, 0, 0},
      {btUnit::Volt, 0, 0, 0},
      {btUnit::Volt, 999, 1, 0},
      {btUnit::Volt, 1000, 1, 1},
      {btUnit::Volt, 1, -2500, 1},
      {btUnit::Volt, 1e24, 0, 8},
      {btUnit::Volt, 1e30, 0, 8},    // beyond "Y": the largest prefix
      {btUnit::Volt, 1e300, 0, 8},
      {btUnit::Volt, 1e-24, 0, -8},
      {btUnit::Volt, 1e-40, 0, -8},  // beyond "y": the smallest prefix
      {btUnit::Volt, nan, 0, 0},
      {btUnit::Volt, inf, 0, 0},
      {btUnit::Volt, nan, 5000, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(btUnit::engineeringExponent(c.kind, c.a, c.b), c.exponent) << c.kind << " " << c.a << " " << c.b;
  }
}

TEST(Units, PrefixLetters) {
  struct Case {
    int exponent;
    char letter;
  };
  // Here the exponent is a power of ten, divided by 3 with the remainder dropped towards zero: 4
  // gives k, 26 still gives Y (8 steps), and 2 and -2 give a blank. 27 would be a ninth step,
  // which has no letter.
  const Case cases[] = {{0, ' '},  {3, 'k'},   {4, 'k'},   {-3, 'm'}, {-4, 'm'}, {-6, 'u'}, {24, 'Y'},
                        {-24, 'y'}, {26, 'Y'}, {27, ' '}, {-27, ' '}, {2, ' '}, {-2, ' '}};
  for (const Case& c : cases) EXPECT_EQ(btUnit::prefixLetter(c.exponent), c.letter) << c.exponent;
  // The blank at index 8 stands for no prefix: 3 x (8 - 8) = 0. The ends are y with 3 x (0 - 8) =
  // -24 and Y with 24.
  const std::string letters = "yzafpnum kMGTPEZY";
  for (size_t i = 0; i < letters.size(); ++i) {
    // The index is cast before the subtraction, since an unsigned value below 8 would wrap around.
    EXPECT_EQ(btUnit::prefixExponent(letters[i]), 3 * (static_cast<int>(i) - 8)) << letters[i];
  }
  // Unknown letters give 0, the same as the blank, so callers cannot tell the two apart. Case
  // matters: k is a prefix and K is not.
  EXPECT_EQ(btUnit::prefixExponent('x'), 0);
  EXPECT_EQ(btUnit::prefixExponent('K'), 0);
  EXPECT_EQ(btUnit::prefixExponent('\0'), 0);
}

TEST(Units, ScaledUnits) {
  // 2500 um is shown as 2.5 mm.
  btUnit length(btUnit::Length, 2500, 0);  // micro default: 3 x 1 - 6
  EXPECT_EQ(length.exponent(), -3);
  EXPECT_EQ(length.prefixLetter(), 'm');
  // Without a default prefix the step alone counts: 3 x -1 = -3.
  btUnit volts(btUnit::Volt, 0.002, 0);
  EXPECT_EQ(volts.exponent(), -3);
  EXPECT_EQ(volts.prefixLetter(), 'm');
  btUnit huge(btUnit::Volt, 1e30, 0);
  EXPECT_EQ(huge.prefixLetter(), 'Y');
  // An index is not scaled, however large its value.
  btUnit plain(btUnit::Index, 1e9, 0);
  EXPECT_EQ(plain.exponent(), 0);
  // The constructor itself raises the error, so no object of an undefined kind comes into being.
  EXPECT_EQ(raisedMessage([] { btUnit bad(static_cast<btUnit::Unit>(77), 1, 1); }), "Unit not defined");
}

}  // namespace
