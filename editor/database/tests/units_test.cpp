/*
 * Checks how database coordinates, integers of a thousandth of a micrometre, are rounded, clamped,
 * written as text and read back. The writing tests compare exact strings; the parsing tests share
 * a fixture that records message boxes, so each can tell a reported error from a silent one.
 * Across the parsers a zero or false result means success, and a failure leaves the caller's
 * variable as it was.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

#include "database/units.h"
#include "platform/messages.h"

namespace lom {
namespace {

// Saturation matters because converting an out-of-range double to int32_t is undefined in C++; NaN
// has no nearest integer and gives 0.
TEST(Dtoi, RoundsHalvesAwayFromZeroAndSaturates) {
  const struct {
    double in;
    int32_t out;
  } cases[] = {
      {0.5, 1},   {-0.5, -1},       {2.5, 3},          {-2.5, -3},       {2.4999, 2},
      {1e-9, 0},  {-1e-9, 0},       {0.0, 0},          {1e12, INT32_MAX}, {-1e12, INT32_MIN},
      {2147483647.4, INT32_MAX},    {-2147483648.4, INT32_MIN},          {NAN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(dtoi(c.in), c.out) << c.in;
}

TEST(ClampCoordinate, LimitsToOneMillionMicrometres) {
  EXPECT_EQ(ClampCoordinate(2000000000), 1000000000);
  EXPECT_EQ(ClampCoordinate(-2000000000), -1000000000);
  EXPECT_EQ(ClampCoordinate(12345), 12345);
}

// Below one micrometre all three decimals stay (500 gives 0.500); from there on trailing zeros go
// (1500 gives 1.5, 1000 gives 1). INT32_MIN is the edge case: its magnitude does not fit in an
// int32_t, so it cannot simply be negated first.
TEST(DbUnitsToStr, WritesMicrometres) {
  const struct {
    int32_t units;
    const char* text;
  } cases[] = {
      {0, "0"},          {5, "0.005"},       {500, "0.500"},       {-20, "-0.020"},
      {999, "0.999"},    {-999, "-0.999"},   {1000, "1"},          {-1000, "-1"},
      {1001, "1.001"},   {1005, "1.005"},    {1050, "1.05"},       {1500, "1.5"},
      {-2500, "-2.5"},   {-1005, "-1.005"},  {123456, "123.456"},  {1000000000, "1000000"},
      {INT32_MIN, "-2147483.648"},           {INT32_MAX, "2147483.647"},
  };
  for (const auto& c : cases) {
    char buffer[kDbUnitsTextSize];
    DbUnitsToStr(c.units, buffer);
    EXPECT_STREQ(buffer, c.text) << c.units;
    EXPECT_EQ(DbUnitsToString(c.units), c.text);
  }
}

// Both pointers are read after the second call; with one shared buffer, a would already show
// -0.020.
TEST(DbUnitsToText, KeepsTwoValuesApart) {
  const char* a = DbUnitsToText(1500);
  const char* b = DbUnitsToOtherText(-20);
  EXPECT_STREQ(a, "1.5");
  EXPECT_STREQ(b, "-0.020");
}

class UnitParsing : public ::testing::Test {
 protected:
  // Declared before the guard that points to it, so it is built first and destroyed last.
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
};

// A tab or line end finishes the number, so the text after it is ignored. The value 0.0005 is half
// a unit and rounds away from zero to 1.
TEST_F(UnitParsing, TextToDbUnitsAcceptsCommaBlanksAndExponents) {
  const struct {
    const char* text;
    int32_t units;
  } good[] = {
      {"1,5", 1500},        {"  2.25  ", 2250},  {"3e2", 300000}, {"-0,25", -250},
      {"12\tjunk", 12000},  {"7\r\n", 7000},     {"0.0005", 1},   {"-0.0005", -1},
      {"1,5e3", 1500000},   {"+4", 4000},
  };
  for (const auto& c : good) {
    int32_t v = -7;
    EXPECT_EQ(TextToDbUnits(c.text, v), 0) << c.text;
    EXPECT_EQ(v, c.units) << c.text;
  }
  EXPECT_TRUE(messages.boxes.empty());
}

// The words inf and nan are refused although strtod would take them. The message quotes at most 20
// characters of the input, as the last case shows.
TEST_F(UnitParsing, BadTextGivesTheOneMessageAndKeepsTheValue) {
  const struct {
    const char* text;
    const char* message;
  } bad[] = {
      {"1.5abc", "'1.5abc' is not a valid number"},
      {"", "'' is not a valid number"},
      {"abc", "'abc' is not a valid number"},
      {"1,5,", "'1,5,' is not a valid number"},
      {"inf", "'inf' is not a valid number"},
      {"nan", "'nan' is not a valid number"},
      {"abcdefghijklmnopqrstuvwxyz0123456789ABCD", "'abcdefghijklmnopqrst' is not a valid number"},
  };
  for (const auto& c : bad) {
    // The recorder keeps adding boxes, so the count of one below needs a fresh start for each
    // case.
    messages.Clear();
    int32_t v = 42;
    EXPECT_EQ(TextToDbUnits(c.text, v), 1) << c.text;
    EXPECT_EQ(v, 42);
    ASSERT_EQ(messages.boxes.size(), 1u) << c.text;
    EXPECT_EQ(messages.boxes[0].caption, "Error");
    EXPECT_EQ(messages.boxes[0].text, c.message);
  }
}

TEST_F(UnitParsing, OnlyTheFirstThirtyCharactersAreRead) {
  int32_t v = 0;
  // The letter at position 31 is never seen; the 30 ones saturate.
  EXPECT_EQ(TextToDbUnits(std::string(30, '1') + "x", v), 0);
  EXPECT_EQ(v, INT32_MAX);
  // With 29 ones the letter is character 30, still inside the limit, and makes the text invalid.
  EXPECT_EQ(TextToDbUnits(std::string(29, '1') + "x", v), 1);
}

TEST_F(UnitParsing, QuietFormsShowNothing) {
  int32_t v = 5;
  EXPECT_TRUE(TextToDbUnitsQuiet("x", v));
  EXPECT_TRUE(TextToIntQuiet("1.5.", v));
  // Still 5 after two failed calls; the successful ones below round 2.5 to 3 and -2.5 to -3.
  EXPECT_EQ(v, 5);
  EXPECT_FALSE(TextToIntQuiet("2.5", v));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(TextToIntQuiet("-2,5", v));
  EXPECT_EQ(v, -3);
  EXPECT_TRUE(messages.boxes.empty());
}

// Each fallback is a neutral value: no rotation, full scale, zero length. The fraction is read as
// a percentage, so 50 gives 0.5.
TEST_F(UnitParsing, ValueFormsFallBack) {
  EXPECT_DOUBLE_EQ(TextToRadians("90"), std::numbers::pi / 2);
  EXPECT_EQ(TextToRadians("a"), 0.0);
  EXPECT_DOUBLE_EQ(TextToFraction("50"), 0.5);
  EXPECT_EQ(TextToFraction("a"), 1.0);
  EXPECT_EQ(TextToDbUnitsOrZero("1,25"), 1250);
  EXPECT_EQ(TextToDbUnitsOrZero("x"), 0);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(UnitParsing, MessageFormsOfIntAndDouble) {
  int32_t i = 0;
  double d = 0;
  EXPECT_EQ(TextToInt("17", i), 0);
  EXPECT_EQ(i, 17);
  EXPECT_EQ(TextToDouble("0,125", d), 0);
  EXPECT_EQ(d, 0.125);
  EXPECT_EQ(TextToDouble("x1", d), 1);
  EXPECT_EQ(TextToInt("y", i), 1);
  EXPECT_EQ(messages.Texts(),
            (std::vector<std::string>{"'x1' is not a valid number", "'y' is not a valid number"}));
}

// The cell ends at the tab, so neither the value nor the message takes in the neighbouring column.
TEST_F(UnitParsing, TableCellsQuoteOnlyTheCell) {
  int32_t v = 0;
  EXPECT_FALSE(TableTextToDbUnits("12.5\t3", v));
  EXPECT_EQ(v, 12500);
  EXPECT_TRUE(TableTextToDbUnits("ab\tcd", v));
  EXPECT_EQ(v, 12500);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"'ab' is not a valid number"});
}

}  // namespace
}  // namespace lom
