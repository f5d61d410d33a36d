// The find instruction: kinds to codes and methods, refused variable counts
// and kinds, and operands that decode to what was encoded.
#include <gtest/gtest.h>

#include <string>

#include "num/findcode.h"

namespace {

const char* const dimensionError = "The dimension of the find does not match the operator";

TEST(FindEncoding, EveryKindGivesItsCodeAndMethod) {
  struct Row {
    int kind;
    int32_t code;
    int method;
    int variables;  // a count the kind takes
  };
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
    const findEncoding e = encodeFindOperand(true, 8, 40000, variables);
    ASSERT_NE(e.error, nullptr);
    EXPECT_EQ(std::string(e.error), "A find searches at most 233 variables");
  }
}

}  // namespace
