// The standard maths table: the identifier hash, the table's shape and the
// lookup by name and kind.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "data/tests/test_support.h"
#include "expr/stdmaths.h"

namespace {

TEST(StdMathsTable, IdentHash) {
  // One character shows the first step of the hash: 'c' is 99, and 99 + (0 ^ 0x1B) = 99 + 27 =
  // 126. The empty name leaves just the 27, and null counts as the empty name.
  EXPECT_EQ(exprIdentHash("c"), 126u);
  EXPECT_EQ(exprIdentHash("cos"), 268379027u);
  EXPECT_EQ(exprIdentHash(""), 27u);
  EXPECT_EQ(exprIdentHash(nullptr), 27u);
  // The first byte wraps to 0 ('\xe5' + ('\x00' ^ 0x1B) = 256): length 0, hash 0.
  EXPECT_EQ(exprIdentHash("\xe5"), 0u);
  // Only the first 255 characters count, however long the name.
  const std::string first(255, 'q');
  const std::string longName = first + std::string(5000, 'z');
  EXPECT_EQ(exprIdentHash(longName.c_str()), exprIdentHash(first.c_str()));
  // The counterpart of the cut at 255: names of 255 and 254 equal characters must differ, so the
  // last character inside the limit still counts.
  EXPECT_NE(exprIdentHash(first.c_str()), exprIdentHash(first.substr(1).c_str()));
}

// The shape every row keeps: help line form, headings, code ranges; and every
// instruction code of the function range except 951, 952 and 954 is named.
TEST(StdMathsTable, Rows) {
  const stdFunctionRow* rows = stdFunctionTable();
  std::set<uint32_t> hashes;
  std::set<int32_t> functionCodes, constantCodes;
  int named = 0;
  for (int32_t i = 0; i < stdFunctionRowCount; ++i) {
    const stdFunctionRow& r = rows[i];
    SCOPED_TRACE(std::to_string(i) + " " + r.help);
    const std::string help = r.help;
    const size_t tab1 = help.find('\t'), tab2 = help.find('\t', tab1 + 1);
    // One check covers both tabs. If the first is missing, tab1 is npos, tab1 + 1 wraps to 0 and
    // the second search finds nothing either.
    ASSERT_NE(tab2, std::string::npos);
    const std::string level = help.substr(0, tab1), qualified = help.substr(tab1 + 1, tab2 - tab1 - 1);
    EXPECT_TRUE(level == "$" || level == "$+" || level == "$++");
    EXPECT_EQ(help.back(), ';');
    // Code 0 marks a heading. It has no name to hash or look up, so it is checked for its fixed
    // form and kept out of the counts and sets below.
    if (r.code == 0) {
      EXPECT_STREQ(r.name, "");
      EXPECT_EQ(qualified, "-");
      // The one heading of the second level is pinned by its index, so adding or removing a row
      // before it means changing the 67 here.
      EXPECT_EQ(level, i == 67 ? "$+" : "$");
      EXPECT_EQ(r.minArgs, 1);
      EXPECT_EQ(r.maxArgs, 1);
      continue;
    }
    ++named;
    hashes.insert(r.hash);
    EXPECT_EQ(r.hash, exprIdentHash(r.name));
    EXPECT_EQ(qualified, (r.constant ? "physics::" : "__math::") + std::string(r.name));
    EXPECT_LE(r.minArgs, r.maxArgs);
    if (r.constant) {
      EXPECT_TRUE(r.code >= 61 && r.code <= 76);
      EXPECT_EQ(r.maxArgs, 0);
      // A constant code may occur in one row only, hence the check that the insert was new.
      // Function codes are inserted without it because two names can share a code, as min and
      // minimum share 947.
      EXPECT_TRUE(constantCodes.insert(r.code).second);
    } else {
      EXPECT_TRUE(r.code >= 900 && r.code <= 968);
      functionCodes.insert(r.code);
    }
  }
  // The totals fit together: 84 named rows less 16 constants leave 68 function rows for 66 codes
  // (69 numbers from 900 to 968 less three). The two extra rows are the second names for 946 and
  // 947.
  EXPECT_EQ(named, 84);
  // As many hashes as named rows means that no two names collide, which stdFunctionHashes demands
  // when it fills the lookup.
  EXPECT_EQ(hashes.size(), 84u);
  EXPECT_EQ(constantCodes.size(), 16u);
  for (int32_t code = 900; code <= 968; ++code) {
    EXPECT_EQ(functionCodes.count(code), code == 951 || code == 952 || code == 954 ? 0u : 1u) << code;
  }
}

TEST(StdMathsTable, Lookup) {
  struct Case {
    const char* name;
    int32_t kind;
    bool found;
    int32_t code = 0, minArgs = 0, maxArgs = 0;
  };
  // The case table keeps only the pointer to these characters, so the string has to outlive it.
  const std::string tooLong = "cos" + std::string(300, 's');
  const Case cases[] = {
      {"cos", stdKindFunction, true, 902, 1, 1},
      {"Cos", stdKindFunction, false},
      {"cOs", stdKindFunction, false},
      {"COS", stdKindFunction, false},
      {"cos", stdKindConstant, false},
      {"cos ", stdKindFunction, false},
      {"jpc", stdKindFunction, false},  // shares the hash of "cos"
      {tooLong.c_str(), stdKindFunction, false},
      {"c", stdKindConstant, true, 62, 0, 0},
      {"c", stdKindFunction, false},
      {"", stdKindFunction, false},
      {"", stdKindConstant, false},
      {"min", stdKindFunction, true, 947, 1, 1000},
      {"minimum", stdKindFunction, true, 947, 1, 1000},
      {"max", stdKindFunction, true, 946, 1, 1000},
      {"maximum", stdKindFunction, true, 946, 1, 1000},
      {"random", stdKindFunction, true, 950, 0, 2},
      {"log", stdKindFunction, true, 911, 1, 2},
      {"polynom", stdKindFunction, true, 949, 1, 200},
      {"MySQL", stdKindFunction, true, 915, 1, 1},
      {"mysql", stdKindFunction, false},
      {"PHI", stdKindConstant, true, 72, 0, 0},
      {"PI", stdKindConstant, true, 71, 0, 0},
      {"pi", stdKindConstant, false},
      {"physics", stdKindConstant, false},
      {nullptr, stdKindFunction, false},
  };
  for (const Case& c : cases) {
    // A std::string cannot be built from null, so the null case gets a label of its own; the cut
    // to 20 characters keeps the overlong name out of the failure output.
    SCOPED_TRACE(c.name ? std::string(c.name).substr(0, 20) + " kind " + std::to_string(c.kind) : "null");
    int32_t row = -1;
    const bool found = findStdFunction(c.name, c.kind, row);
    EXPECT_EQ(found, c.found);
    if (!found) {
      EXPECT_EQ(row, -1);  // left as it was
      continue;
    }
    ASSERT_TRUE(row >= 0 && row < stdFunctionRowCount);
    const stdFunctionRow& r = stdFunctionTable()[row];
    EXPECT_STREQ(r.name, c.name);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.minArgs, c.minArgs);
    EXPECT_EQ(r.maxArgs, c.maxArgs);
  }
}

// Every named row is found by its own name and kind at its own index, and
// never as the other kind.
TEST(StdMathsTable, EveryRowFindsItself) {
  const stdFunctionRow* rows = stdFunctionTable();
  for (int32_t i = 0; i < stdFunctionRowCount; ++i) {
    if (rows[i].code == 0) continue;
    SCOPED_TRACE(rows[i].name);
    int32_t row = -1;
    // The constant field of a row doubles as the kind to search for: it is 0 for a function and 1
    // for a constant, so 1 - constant is the other kind.
    EXPECT_TRUE(findStdFunction(rows[i].name, rows[i].constant, row));
    EXPECT_EQ(row, i);
    EXPECT_FALSE(findStdFunction(rows[i].name, 1 - rows[i].constant, row));
  }
}

TEST(StdMathsTable, SharedHashIsRaised) {
  const stdFunctionRow clash[] = {
      {exprIdentHash("cos"), "$+\t__math::cos\tcos;", "cos", 902, 0, 1, 1},
      {exprIdentHash("jpc"), "$+\t__math::jpc\tjpc;", "jpc", 903, 0, 1, 1},
  };
  // Makes sure that the two names really collide; if the hash changed, the check for the raised
  // message would have no clash to find.
  ASSERT_EQ(clash[0].hash, clash[1].hash);
  stdFunctionHashLookup lookup(64);
  EXPECT_EQ(raisedMessage([&] { stdFunctionHashes(clash, 2, lookup); }), "A dual-hash occured");

  // Headings share the hash of the empty name without clashing: they are left out.
  const stdFunctionRow headings[] = {
      {exprIdentHash(""), "$\t-\tOne;", "", 0, 0, 1, 1},
      {exprIdentHash(""), "$\t-\tTwo;", "", 0, 0, 1, 1},
      clash[0],
  };
  stdFunctionHashLookup fine(64);
  stdFunctionHashes(headings, 3, fine);
  EXPECT_EQ(fine.count(), 1u);
  ASSERT_NE(fine.lookup(clash[0].hash), nullptr);
  // The lookup maps a hash to the index of its row in the table passed in. The two headings are
  // skipped but still counted, so cos is at 2.
  EXPECT_EQ(*fine.lookup(clash[0].hash), 2);
}

// Where several rows share a code they agree on the count, as min and minimum do with 1000.
// Heading rows carry a greatest count of 1, yet code 0 answers 0, so a heading's own count must
// not leak out.
TEST(StdMathsTable, MaxArgsByCode) {
  EXPECT_EQ(stdFunctionMaxArgs(947), 1000);
  EXPECT_EQ(stdFunctionMaxArgs(949), 200);
  EXPECT_EQ(stdFunctionMaxArgs(902), 1);
  EXPECT_EQ(stdFunctionMaxArgs(951), 0);
  EXPECT_EQ(stdFunctionMaxArgs(62), 0);  // the constant c
  EXPECT_EQ(stdFunctionMaxArgs(0), 0);   // headings
}

}  // namespace
