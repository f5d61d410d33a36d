// The find instruction: kinds to codes and methods, refused variable counts
// and kinds, and operands that decode to what was encoded.
#include <gtest/gtest.h>

#include <string>

#include "num/findcode.h"

namespace {

// Sends find descriptions through encodeFindOperand and reads the operand back with
// decodeFindOperand, so that the two must agree on one layout. An encoding either carries an error
// text or a code with its operand, and a null error is asserted before an operand is decoded. The
// kind does not come back from decoding, so its method number is compared instead. Range lists
// enter through findRangeCount, which packs ranges and element ranges into the one count the
// encoder takes.
const char* const dimensionError = "The dimension of the find does not match the operator";

TEST(FindEncoding, EveryKindGivesItsCodeAndMethod) {
  struct Row {
    int kind;
    int32_t code;
    int method;
    int variables;  // a count the kind takes
  };
  // Method numbers repeat between the codes: kinds 0 and 1 both give method 0, and only code 56 or
  // 55 tells them apart. Under code 55 the odd kinds 1 to 9 give methods 0 to 4 and the even kinds
  // 2 to 10 give 5 to 9.
  const Row rows[] = {
      {0, 56, 0, 1}, {11, 56, 10, 1}, {12, 56, 11, 1}, {13, 56, 12, 1}, {14, 56, 13, 1},
      {1, 55, 0, 1}, {2, 55, 5, 1},   {3, 55, 1, 1},   {4, 55, 6, 1},   {5, 55, 2, 2},
      {6, 55, 7, 3}, {7, 55, 3, 2},   {8, 55, 8, 4},   {9, 55, 4, 2},   {10, 55, 9, 5},
  };
  for (const Row& row : rows) {
    const findEncoding e = encodeFindOperand(false, row.kind, 7, row.variables);
    ASSERT_EQ(e.error, nullptr) << row.kind;
    EXPECT_EQ(e.code, row.code) << row.kind;
    const findOperand d = decodeFindOperand(e.operand);
    EXPECT_EQ(d.method, row.method) << row.kind;
    EXPECT_EQ(d.segment, 7u);
    EXPECT_EQ(d.variables, row.variables);
    // The encoder was given false for the position, so a true flag on the root rows comes from the
    // encoding and not from the argument.
    EXPECT_EQ(d.position, row.code == findCodeRoot) << row.kind << ": a root is always a position";
    EXPECT_EQ(findKindOf(row.kind)->kind, row.kind);
  }
}

TEST(FindEncoding, VariableCountsAndKindsOutsideTheTableAreCompileErrors) {
  struct Case {
    int kind;
    int variables;
    const char* error;
  };
  // Kinds 0, 14, 1 and 4 take exactly one variable, while 5, 7 and 10 need at least two. An
  // unknown kind gets its own message with either count, 1 or 2.
  const Case cases[] = {
      {0, 2, dimensionError},
      {14, 0, dimensionError},
      {1, 2, dimensionError},
      {4, 3, dimensionError},
      {5, 1, dimensionError},
      {10, 1, dimensionError},
      {7, 0, dimensionError},
      {3, -1, dimensionError},
      {15, 1, "Unknown 'find' selected"},
      {15, 2, "Unknown 'find' selected"},
      {-1, 1, "Unknown 'find' selected"},
  };
  for (const Case& c : cases) {
    const findEncoding e = encodeFindOperand(true, c.kind, 1, c.variables);
    ASSERT_NE(e.error, nullptr) << c.kind << " with " << c.variables;
    EXPECT_STREQ(e.error, c.error) << c.kind << " with " << c.variables;
  }
  EXPECT_EQ(findKindOf(15), nullptr);
}

TEST(FindEncoding, WholeAddressesAndUpTo233VariablesRoundTrip) {
  struct Case {
    bool position;
    int kind;
    uint32_t segment;
    int variables;
  };
  // Segments above 32767 and 65535 show that the address keeps its full 32 bits, up to 0xFFFFFFFF,
  // beside the flag, the method and the count. The count 233 is the largest accepted, tried with
  // both position values.
  const Case cases[] = {
      {true, 7, 40000, 2}, {false, 7, 40000, 2}, {true, 10, 40000, 233},     {false, 5, 0, 233},
      {true, 1, 32767, 1}, {false, 2, 65536, 1}, {true, 9, 0xFFFFFFFFu, 17},
  };
  for (const Case& c : cases) {
    const findEncoding e = encodeFindOperand(c.position, c.kind, c.segment, c.variables);
    ASSERT_EQ(e.error, nullptr);
    const findOperand d = decodeFindOperand(e.operand);
    EXPECT_EQ(d.segment, c.segment);
    EXPECT_EQ(d.position, c.position);
    EXPECT_EQ(d.variables, c.variables);
    EXPECT_EQ(d.method, findKindOf(c.kind)->method);
  }
}

TEST(FindEncoding, MoreThan233VariablesAreRefusedInPlainWords) {
  for (int variables : {234, 1000, 1 << 30}) {
    // Kind 8 takes several variables, so the refusal here can only come from the upper limit.
    const findEncoding e = encodeFindOperand(true, 8, 40000, variables);
    ASSERT_NE(e.error, nullptr);
    EXPECT_EQ(std::string(e.error), "A find searches at most 233 variables");
  }
}

TEST(FindEncoding, AnElementRangeIsOneVariableThatOnlyMethodsOfSeveralTake) {
  struct Case {
    int ranges, elementRanges, kind;
    bool taken;
  };
  // A plain count of 1 is refused for kind 5, but one element range is accepted there, because the
  // element part of the count marks it as needing a method of several variables.
  const Case cases[] = {
      {1, 1, 7, true},   // a[3] in [..] minimum Powell
      {1, 1, 5, true},   // the simplex too
      {2, 1, 9, true},   // with a plain range
      {3, 3, 10, true},  // element ranges only
      {1, 1, 1, false},  // minimum Brent searches one component
      {1, 1, 4, false},  // maximum Golden
      {1, 1, 0, false},  // a root
      {1, 1, 13, false},
      {2, 0, 1, false},  // two plain ranges still need a method of several
  };
  for (const Case& c : cases) {
    // With two ranges of which one is an element range, the count is 2 + 10000·1 = 10002, which
    // splits back into 2 and 1.
    const int32_t count = findRangeCount(c.ranges, c.elementRanges);
    EXPECT_EQ(count, c.ranges + 10000 * c.elementRanges);
    EXPECT_EQ(findVariablesOf(count), c.ranges);
    EXPECT_EQ(findElementRangesOf(count), c.elementRanges);
    const findEncoding e = encodeFindOperand(true, c.kind, 12, count);
    if (!c.taken) {
      ASSERT_NE(e.error, nullptr) << c.kind;
      EXPECT_STREQ(e.error, dimensionError);
      continue;
    }
    ASSERT_EQ(e.error, nullptr) << c.kind;
    // The element part of the count serves the check only: 10001 is encoded as 1 variable, not
    // 10001.
    EXPECT_EQ(decodeFindOperand(e.operand).variables, c.ranges) << "the descriptor counts variables";
  }
}

TEST(FindEncoding, HugeRangeListsAreRefusedWithoutOverflow) {
  // 233 element ranges are the most a count holds; more ranges saturate.
  EXPECT_EQ(encodeFindOperand(true, 7, 1, findRangeCount(233, 233)).error, nullptr);
  // Packed without a bound, 300000 element ranges would need 300000·10000 = 3e9, more than an
  // int32_t holds. The saturated count must still be above the limit, so that the message is about
  // 233 variables and not about the dimension.
  for (int ranges : {234, 300000, 1 << 30}) {
    const findEncoding e = encodeFindOperand(true, 7, 1, findRangeCount(ranges, ranges));
    ASSERT_NE(e.error, nullptr) << ranges;
    EXPECT_STREQ(e.error, "A find searches at most 233 variables");
  }
  // Counts no parser makes: more element ranges than variables, none at all.
  for (int32_t count : {10000, 20001, 0})
    EXPECT_STREQ(encodeFindOperand(true, 7, 1, count).error, dimensionError) << count;
}

}  // namespace
