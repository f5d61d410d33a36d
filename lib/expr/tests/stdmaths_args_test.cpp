// The argument lists of the standard maths codes: the lists the issue names,
// the codes without arguments, and a cross-check of every list against the
// argument counts of the table.
#include <gtest/gtest.h>

#include <string>

#include "expr/stdmaths.h"
#include "expr/stdmaths_args.h"

namespace {

struct Want {
  const char* name;
  double number;
  int32_t unit;
  bool optional;
};

void expectList(int32_t code, std::initializer_list<Want> want) {
  SCOPED_TRACE(code);
  const stdArgList list = stdCallArguments(code);
  ASSERT_EQ(list.count, static_cast<int32_t>(want.size()));
  int32_t i = 0;
  for (const Want& w : want) {
    const stdArgSpec& got = list.args[i++];
    EXPECT_STREQ(got.name, w.name);
    EXPECT_EQ(got.number, w.number) << w.name;
    EXPECT_EQ(got.unit, w.unit) << w.name;
    EXPECT_EQ(got.optional, w.optional) << w.name;
    EXPECT_EQ(got.text, nullptr) << w.name;
  }
}

TEST(StdMathsArguments, Lists) {
  expectList(911, {{"Value", 0, 0, false}, {"Log-base", 10, 0, true}});
  expectList(967, {{"Wavelength", 1.5, 0, false}, {"Loss", 0.1, 33, false}});
  expectList(968, {{"Wavelength", 1.5, 0, false}, {"Imaginary part of refr. index", 1e-6, 0, false}});
  expectList(957, {{"Radius", 1, 21, false}, {"Angle", 1, 25, false}});
  expectList(966, {{"Offset", 1, 21, false}, {"Radius", 1, 21, false}});
  expectList(950, {{"From/Range", 0, 0, true}, {"To", 1, 0, true}});
  expectList(953, {{"X", 0, 0, false}});
  expectList(901, {{"Degree", 0, 0, false}});
  expectList(939, {{"Value", 0, 0, false}, {"Value", 1, 0, false}});

  const stdArgList polynom = stdCallArguments(949);
  ASSERT_EQ(polynom.count, 16);
  const char* names[16] = {"x", "a0", "a1", "a2", "a3"};
  for (int i = 5; i < 15; ++i) names[i] = "a..";
  names[15] = "aN";
  for (int i = 0; i < 16; ++i) {
    EXPECT_STREQ(polynom.args[i].name, names[i]);
    EXPECT_EQ(polynom.args[i].number, i < 2 ? 1 : 0) << i;
    EXPECT_EQ(polynom.args[i].optional, i >= 2) << i;
  }
  const stdArgList extremum = stdCallArguments(947);
  ASSERT_EQ(extremum.count, 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(std::string(extremum.args[i].name), "X" + std::to_string(i + 1));
    EXPECT_EQ(extremum.args[i].optional, i > 0);
  }

  const stdArgList sql = stdCallArguments(915);
  ASSERT_EQ(sql.count, 1);
  EXPECT_STREQ(sql.args[0].name, "Sql");
  EXPECT_STREQ(sql.args[0].text, "sql:host/database/user/pass:SELECT .. FROM ..:d");
}

TEST(StdMathsArguments, CodesWithoutArguments) {
  for (int32_t code : {951, 952, 954, 0, 61, 899, 969, -900}) {
    EXPECT_EQ(stdCallArguments(code).count, 0) << code;
  }
}

// Every function row's list fits its argument counts: the required arguments
// are the least count and the list is no longer than the greatest. polynom is
// the one exception: it requires x and a0 though its row allows one argument.
TEST(StdMathsArguments, ListsFitTheTable) {
  const stdFunctionRow* rows = stdFunctionTable();
  for (int32_t i = 0; i < stdFunctionRowCount; ++i) {
    const stdFunctionRow& r = rows[i];
    if (r.code == 0 || r.constant) continue;
    SCOPED_TRACE(r.name);
    const stdArgList list = stdCallArguments(r.code);
    int32_t required = 0;
    for (int32_t k = 0; k < list.count; ++k) {
      if (!list.args[k].optional) required = k + 1;
    }
    EXPECT_EQ(required, r.code == 949 ? 2 : r.minArgs);
    EXPECT_LE(list.count, r.maxArgs);
    if (r.maxArgs <= 2) {
      EXPECT_EQ(list.count, r.maxArgs);
    }
  }
}

}  // namespace
