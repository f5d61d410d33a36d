// Number text must not change when the process runs in a locale with a
// decimal comma (the editor's windows switch to the user's locale).
#include <gtest/gtest.h>

#include <clocale>

#include "database/units.h"
#include "platform/messages.h"

namespace lom {
namespace {

class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
      // setlocale returns null for a locale that is not installed, so the names are tried in turn
      // until one works.
      if (std::setlocale(LC_ALL, name)) {
        switched_ = true;
        break;
      }
    }
    ASSERT_TRUE(switched_) << "no locale with a decimal comma; generate one with "
                              "'localedef -i de_DE -f UTF-8 de_DE.UTF-8' (scripts/test.sh does)";
    // With a decimal point in force the tests would pass without testing anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  }
  // The locale belongs to the whole process, so it must be reset for the tests that run
  // afterwards.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }

  bool switched_ = false;
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
};

TEST_F(CommaLocale, UnitTextKeepsItsDecimalPoint) {
  // One unit of text is 1000 database units. Values below one keep three decimals, while 1500
  // loses its trailing zeros.
  EXPECT_EQ(DbUnitsToString(500), "0.500");
  EXPECT_EQ(DbUnitsToString(-20), "-0.020");
  EXPECT_EQ(DbUnitsToString(1500), "1.5");
  EXPECT_EQ(DbUnitsToString(1005), "1.005");
}

TEST_F(CommaLocale, ParsingReadsPointAndComma) {
  int32_t v = 0;
  EXPECT_EQ(TextToDbUnits("2.25", v), 0);
  EXPECT_EQ(v, 2250);
  EXPECT_EQ(TextToDbUnits("1,5", v), 0);
  EXPECT_EQ(v, 1500);
  EXPECT_EQ(TextToDbUnits("3e2", v), 0);
  EXPECT_EQ(v, 300000);
  // Text left over after the number gives the result 1 and a message.
  EXPECT_EQ(TextToDbUnits("1.5abc", v), 1);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"'1.5abc' is not a valid number"});
}

}  // namespace
}  // namespace lom
