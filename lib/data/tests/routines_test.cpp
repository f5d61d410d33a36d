/*
 * Runs small free helpers and the array's dropLast on edge cases, mostly from tables of inputs and
 * expected results. Each test builds its own data, so none depends on another. Loops add the case
 * to the failure text, since one line checks many inputs.
 */
#include "data/routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/store.h"

namespace {

TEST(SmallRoutines, CopyBounded) {
  struct Case {
    const char* name;
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      {"fits exactly", "1234567", "1234567"},
      {"one too long", "12345678", "1234567"},
      {"much too long", "123456789abcdef", "1234567"},
      {"empty", "", ""},
      {"null", nullptr, ""},
  };
  for (const Case& c : cases) {
    char buffer[10];
    // The 'Z' fill shows which bytes were written: with a length of 8, "empty" must zero bytes 0
    // to 7 and leave byte 8 as 'Z'.
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(copyBounded(buffer, c.text, 8), buffer) << c.name;
    EXPECT_EQ(std::string(buffer), c.expected) << c.name;
    for (size_t i = c.expected.size(); i < 8; ++i) EXPECT_EQ(buffer[i], '\0') << c.name << " byte " << i;
    EXPECT_EQ(buffer[8], 'Z') << c.name << ": wrote past len";
  }
  char one = 'Z';
  copyBounded(&one, "abc", 1);
  EXPECT_EQ(one, '\0');
  copyBounded(&one, "abc", 0);  // nothing to write into
}

TEST(SmallRoutines, BitWidth) {
  struct Case {
    uint32_t value;
    int width;
  };
  // The width is the position of the highest set bit counted from 1, with 0 for 0: 255 gives 8,
  // 256 gives 9.
  const Case cases[] = {{0, 0},   {1, 1},   {2, 2},   {3, 2},          {4, 3},          {7, 3},
                        {255, 8}, {256, 9}, {1u << 31, 32}, {0xFFFFFFFFu, 32}, {1u << 12, 13}};
  for (const Case& c : cases) EXPECT_EQ(bitWidth(c.value), c.width) << c.value;
}

TEST(SmallRoutines, DropLast) {
  ccVarArray<int> one(2);
  one.append(5);
  one.dropLast();
  EXPECT_EQ(one.count(), 0u);
  one.dropLast();  // nothing to drop: no error
  EXPECT_EQ(one.count(), 0u);
  ccVarArray<int> three(3);
  for (int v : {1, 2, 3}) three.append(v);
  three.dropLast();
  EXPECT_EQ(three.count(), 2u);
  EXPECT_EQ(three.elem(1), 2);
}

struct IdentRecord {
  int kind;
  int slot;
};

TEST(SmallRoutines, MaterialIdentifiers) {
  for (int kind = 0; kind < 20; ++kind) {
    EXPECT_EQ(isMaterialIdent(IdentRecord{kind, 0}), kind == 12 || kind == 13) << kind;
  }
}

}  // namespace
