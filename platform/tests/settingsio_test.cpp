/*
 * Checks how settings pass between numbers and the text of an ini file. MicronText and
 * MicronTextToUnits convert at 1000 units to 1 in the text, the ReadIni functions add defaults and
 * limits, and the WriteIni functions make text that the readers take back. The first two tests
 * take the conversions alone; the last two go through an IniFile in memory.
 */
#include "platform/settingsio.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(SettingsIo, MicronText) {
  // Below 1000 units the text keeps three decimals, 500 giving 0.500; from 1000 on trailing zeros
  // go, 1500 giving 1.5. INT32_MIN has no positive counterpart in 32 bits, so plain negation
  // cannot take off its sign.
  struct Case { int32_t units; const char* text; };
  const Case cases[] = {{0, "0"},         {5, "0.005"},       {500, "0.500"},   {-20, "-0.020"},
                        {999, "0.999"},   {-999, "-0.999"},   {1000, "1"},      {-1000, "-1"},
                        {1001, "1.001"},  {1500, "1.5"},      {1050, "1.05"},   {-2500, "-2.5"},
                        {123456, "123.456"}, {1000000000, "1000000"},
                        {INT32_MIN, "-2147483.648"}};
  for (const Case& c : cases) EXPECT_EQ(lom::MicronText(c.units), c.text) << c.units;
}

TEST(SettingsIo, Rounding) {
  EXPECT_EQ(lom::RoundHalfAway(0.5), 1);
  EXPECT_EQ(lom::RoundHalfAway(-0.5), -1);
  EXPECT_EQ(lom::RoundHalfAway(2.4999), 2);
  EXPECT_EQ(lom::RoundHalfAway(1e-9), 0);
  // Values beyond the int32_t range stop at its ends.
  EXPECT_EQ(lom::RoundHalfAway(1e12), INT32_MAX);
  EXPECT_EQ(lom::RoundHalfAway(-1e12), INT32_MIN);
  EXPECT_EQ(lom::MicronTextToUnits("1.5"), 1500);
  EXPECT_EQ(lom::MicronTextToUnits("abc"), 0);
  EXPECT_EQ(lom::MicronTextToUnits("2.25mm"), 2250);
}

// The clamping rules of the settings file: a missing key gives the default,
// an empty value the default unclamped, text without digits 0 then clamped.
TEST(SettingsIo, ReadWithFallbackAndClamping) {
  lom::IniFile ini = lom::IniFile::Parse(
      "[S]\nLevels0=0\nLevels99=99\nLevelsEmpty=\nRing=8\nMaxPoly=40000\nAngle=-400000\n"
      "Junk=abc\nNoMax=123456789\nWire=1.5\nText=2.25\nRadius=0.05\nMicronsEmpty=\n");
  // A max of 0 means no upper limit: NoMax keeps 123456789 with min and max both 0.
  struct Case { const char* key; int32_t def, min, max, expected; };
  const Case ints[] = {
      {"Levels0", 30, 1, 30, 1},       {"Levels99", 30, 1, 30, 30},
      {"LevelsEmpty", 30, 1, 30, 30},  {"Missing", 30, 1, 30, 30},
      {"Ring", 72, 16, 512, 16},       {"MaxPoly", 200, 16, 32000, 32000},
      {"Angle", 0, -360000, 360000, -360000}, {"Junk", 1, 16, 512, 16},
      {"NoMax", 1, 0, 0, 123456789},   {"LevelsEmpty", 99, 1, 30, 99},
  };
  for (const Case& c : ints)
    EXPECT_EQ(lom::ReadIniInt(ini, "s", c.key, c.def, c.min, c.max), c.expected) << c.key;
  // Defaults and limits are in units: Radius=0.05 is 50 units and rises to the minimum 100, while
  // MicronsEmpty returns its default 50 although that is below 100.
  const Case microns[] = {
      {"Wire", 100000, 100, 0, 1500},   {"Text", 2000000, 1000, 0, 2250},
      {"Radius", 500000, 100, 0, 100},  {"Missing", 500000, 100, 0, 500000},
      {"MicronsEmpty", 50, 100, 0, 50},
  };
  for (const Case& c : microns)
    EXPECT_EQ(lom::ReadIniMicrons(ini, "S", c.key, c.def, c.min, c.max), c.expected) << c.key;
}

TEST(SettingsIo, WrittenValuesReadBack) {
  lom::IniFile ini;
  lom::WriteIniBool(ini, "S", "Fill", true);
  lom::WriteIniBool(ini, "S", "Grid", false);
  lom::WriteIniInt(ini, "S", "Angle", -45000);
  lom::WriteIniChar(ini, "S", "Eob", '*');
  // A NUL character is written as an empty value, so no zero byte gets into the text.
  lom::WriteIniChar(ini, "S", "Nul", '\0');
  lom::WriteIniMicrons(ini, "S", "Wire", 1500);
  lom::WriteIniString(ini, "S", "Name", "a b");
  EXPECT_EQ(ini.ToText(),
            "[S]\r\nFill=1\r\nGrid=0\r\nAngle=-45000\r\nEob=*\r\nNul=\r\nWire=1.5\r\nName=a b\r\n");
  EXPECT_TRUE(lom::ReadIniBool(ini, "S", "Fill", false));
  EXPECT_FALSE(lom::ReadIniBool(ini, "S", "Grid", true));
  EXPECT_TRUE(lom::ReadIniBool(ini, "S", "Missing", true));
  EXPECT_EQ(lom::ReadIniMicrons(ini, "S", "Wire", 0, 100, 0), 1500);
}

}  // namespace
