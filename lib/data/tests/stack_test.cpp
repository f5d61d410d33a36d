/*
 * Checks a stack built on a growing array: push adds at the top, pop hands back a copy, and peek
 * counts downwards from the top. The element type goes from int over pairs to whole stacks, so
 * both growth and deep copies are covered. Errors are compared by their raised text, and the depth
 * must be unchanged afterwards.
 */
#include "data/stack.h"

#include <gtest/gtest.h>

#include <string>

#include "data/label.h"
#include "data/pairs.h"
#include "test_support.h"

namespace {

TEST(Stack, PushPopAndPeek) {
  ccVarStack<int> stack(2);
  for (int v : {1, 2, 3}) stack.push(v);
  // Depth 0 is the top: after pushing 1, 2, 3, peek(0) is 3 and peek(2) is 1.
  EXPECT_EQ(stack.peek(0), 3);
  EXPECT_EQ(stack.peek(2), 1);
  EXPECT_EQ(stack.peekConst(1), 2);
  EXPECT_EQ(stack.top(), 3);
  EXPECT_EQ(stack.pop(), 3);
  EXPECT_EQ(stack.depth(), 2u);
  stack.peek(0) = 20;  // peek answers the element itself
  EXPECT_EQ(stack.pop(), 20);
  EXPECT_EQ(stack.pop(), 1);
  EXPECT_TRUE(stack.isEmpty());
}

// Popping or reading below the bottom raises "Empty stack" and changes nothing.
TEST(Stack, EmptyStackErrors) {
  ccVarStack<int> stack;
  const ccVarStack<int>& constant = stack;
  struct Case {
    const char* name;
    uint32_t depth;  // elements on the stack
    std::function<void()> call;
  };
  // The calls capture the stack by reference, so they act on the contents the loop below has
  // pushed. UINT32_MAX is there because a bounds check that adds 1 to the depth would wrap to 0
  // and pass.
  const Case cases[] = {
      {"pop of empty", 0, [&] { stack.pop(); }},
      {"peek 0 of empty", 0, [&] { stack.peek(0); }},
      {"peekConst of empty", 0, [&] { constant.peekConst(0); }},
      {"top of empty", 0, [&] { stack.top(); }},
      {"peek past the bottom", 3, [&] { stack.peek(3); }},
      {"peekConst past the bottom", 3, [&] { constant.peekConst(7); }},
      {"huge depth", 3, [&] { stack.peek(UINT32_MAX); }},
  };
  for (const Case& c : cases) {
    stack.clear();
    for (uint32_t i = 0; i < c.depth; ++i) stack.push(static_cast<int>(i));
    EXPECT_EQ(raisedMessage(c.call), "Empty stack") << c.name;
    EXPECT_EQ(stack.depth(), c.depth) << c.name;
  }
}

TEST(Stack, PoppingEveryElementThenOneMore) {
  ccVarStack<ccPair<int, int>> pairs(1);
  for (int i = 0; i < 100; ++i) pairs.push({i, -i});  // grows past its capacity
  EXPECT_GE(pairs.capacity(), 100u);
  for (int i = 99; i >= 0; --i) {
    ccPair<int, int> p = pairs.pop();
    ASSERT_EQ(p.first, i);
    ASSERT_EQ(p.second, -i);
  }
  EXPECT_EQ(raisedMessage([&] { pairs.pop(); }), "Empty stack");
}

// A stack of stacks pops a whole copy of the top stack, which stays valid
// after the vacated slot is reset.
TEST(Stack, StackOfStacks) {
  ccVarStack<ccVarStack<strLabelSize<64>>> levels(1);
  for (int level = 0; level < 5; ++level) {
    ccVarStack<strLabelSize<64>> names(1);
    // Level n gets n + 1 names, so the depth and text of a popped stack tell which level it was.
    for (int i = 0; i <= level; ++i) {
      strLabelSize<64> name;
      name.format("port%d.%d", level, i);
      names.push(name);
    }
    levels.push(names);
  }
  ccVarStack<strLabelSize<64>> top = levels.pop();
  EXPECT_EQ(levels.depth(), 4u);
  EXPECT_EQ(top.depth(), 5u);
  EXPECT_EQ(top.peek(0), "port4.4");
  EXPECT_EQ(top.peek(4), "port4.0");
  EXPECT_EQ(levels.peek(0).peek(0), "port3.3");
  ccVarStack<ccVarStack<strLabelSize<64>>> copy(levels);
  levels.clear();
  // Clearing levels must not reach the copy, whose fourth stack from the top is level 0 with its
  // single name.
  EXPECT_EQ(copy.peek(3).pop(), "port0.0");
}

}  // namespace
