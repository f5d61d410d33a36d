// The variable instructions on static variables (block 0): stores keep
// clones, element access, array building, steps, sizes, attribute paths and
// their errors.
#include <gtest/gtest.h>

#include <string>

#include "data/txtreadyoutputs.h"
#include "expr/parser.h"
#include "interp_fixture.h"

namespace {

using interptest::intArray;
using interptest::runCode;
using interptest::textOf;
using runnertest::Runner;

namespace c = exprCode;

struct Vars {
  Runner t;
  // The operand of static variable slot with k indexes.
  int32_t var(int32_t slot, int32_t k = 0) { return t.runner.addOperandTriple(0, slot, k); }
  exprValue& global(uint32_t slot) { return t.runner.globalValues.item(slot); }
  int32_t attribute(const char* name, std::vector<int32_t> selectors = {}) {
    varAttr a;
    a.name = name;
    for (int32_t s : selectors) a.entries.append(s);
    t.runner.attributeRecords.append(a);
    return static_cast<int32_t>(t.runner.attributeRecords.count() - 1);
  }
};

TEST(VariableInstructions, StoresKeepTheirOwnCopies) {
  // x = y = 1; y++; x
  Vars v;
  int32_t x = v.var(0), y = v.var(1);
  auto r = runCode(v.t, {},
                   {{1, c::loadInt},
                    {y, c::storeVar},
                    {x, c::storeVar},
                    {1, c::pop},
                    {y, c::postIncrement},
                    {1, c::pop},
                    {x, c::loadVar}});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(textOf(r.value), "1");
  EXPECT_EQ(textOf(v.global(1)), "2");

  // q = (p = 2) * 3 leaves p at 2.
  int32_t p = v.var(2), q = v.var(3);
  r = runCode(v.t, {},
              {{2, c::loadInt},
               {p, c::storeVar},
               {3, c::loadInt},
               {0, c::multiply},
               {q, c::storeVar},
               {1, c::pop},
               {p, c::loadVar}});
  EXPECT_EQ(textOf(r.value), "2");
  EXPECT_EQ(textOf(v.global(3)), "6");

  // A read of an array is a copy: changing it leaves the variable.
  v.global(4) = intArray({1, 2, 3});
  r = runCode(v.t, {}, {{v.var(4), c::loadVar}, {10, c::loadInt}, {0, c::add}, {1, c::pop}, {v.var(4), c::loadVar}});
  EXPECT_EQ(textOf(r.value), "[1,2,3]");
}

TEST(VariableInstructions, Elements) {
  Vars v;
  v.global(0) = intArray({1, 2, 3});
  int32_t a1 = v.var(0, 1);
  // a[2] = 5 leaves 5 and removes the index.
  auto r = runCode(v.t, {}, {{2, c::loadInt}, {5, c::loadInt}, {a1, c::storeVar}});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(textOf(r.value), "5");
  EXPECT_EQ(v.t.runner.store.valueStack.count(), 0u);
  EXPECT_EQ(textOf(v.global(0)), "[1,2,5]");

  // a[1]++ pushes a copy taken after the step; changing it leaves a.
  r = runCode(
      v.t, {},
      {{1, c::loadInt}, {a1, c::postIncrement}, {100, c::loadInt}, {0, c::add}, {1, c::pop}, {v.var(0), c::loadVar}});
  EXPECT_EQ(textOf(r.value), "[1,3,5]");

  // Index 3 of size 3 and -1: the boundary error, nothing outside written.
  for (int32_t index : {3, -1}) {
    Vars w;
    w.global(0) = intArray({1, 2, 3});
    r = runCode(w.t, {}, {{index, c::loadInt}, {9, c::loadInt}, {w.var(0, 1), c::storeVar}});
    EXPECT_FALSE(r.ok);
    std::string expected = "boundary fail [#0 0<=" + std::to_string(index) + "<3]";
    EXPECT_NE(r.output.find(expected), std::string::npos) << r.output;
    EXPECT_EQ(textOf(w.global(0)), "[1,2,3]");
  }
}

TEST(VariableInstructions, BuildingArrays) {
  Vars v;
  auto r = runCode(v.t, {exprValue(1), exprValue(2.5)}, {{2, c::arrayIndex}});
  EXPECT_EQ(r.value.elementType(), 2);
  EXPECT_EQ(textOf(r.value), "[1,2.5]");
  r = runCode(v.t, {exprValue(1), exprValue(2)}, {{2, c::arrayIndex}});
  EXPECT_EQ(r.value.elementType(), 1);
  // A list of 100 values (a brace list argument) takes them all.
  std::vector<exprValue> hundred = {exprValue(-1)};
  for (int32_t i = 1; i <= 100; ++i) hundred.push_back(exprValue(i));
  r = runCode(v.t, hundred, {{100, c::arrayIndex}});
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.value.elementCount(), 100u);
  EXPECT_EQ(textOf(r.value.element(99)), "100");
  ASSERT_EQ(v.t.runner.store.valueStack.count(), 1u) << "the run took the array as its value";
  EXPECT_EQ(textOf(v.t.runner.store.valueStack[0]), "-1") << "the value below the list stays";

  // A [3][1] integer array is one-dimensional with 3 elements.
  int32_t shape = v.t.runner.addOperandTriple(0, 1, 2);
  r = runCode(v.t, {exprValue(3), exprValue(1)}, {{shape, c::createArray}});
  EXPECT_EQ(r.value.dimensionCount(), 1u);
  EXPECT_EQ(r.value.elementCount(), 3u);

  // 40 listed values fill 40 elements and leave nothing behind.
  int32_t forty = v.t.runner.addOperandTriple(0, 1, 1);
  std::vector<exprInst> code = {{40, c::loadInt}, {forty, c::createArray}, {v.var(0), c::storeVar}, {1, c::pop}};
  for (int32_t i = 1; i <= 40; ++i) code.push_back({i, 7});
  code.push_back({v.var(0) * 1024 + 40, c::assignArray});
  code.push_back({v.var(0), c::size0});
  r = runCode(v.t, {}, code);
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(textOf(r.value), "40");
  EXPECT_EQ(v.t.runner.store.valueStack.count(), 0u);
  EXPECT_EQ(textOf(v.global(0).element(39)), "40");
  r = runCode(v.t, {}, {{v.var(0), c::dims}});
  EXPECT_EQ(textOf(r.value), "1");
}

// Sizes that do not fit 32 bits are refused as the script wrote them, before
// they can wrap to 0 or to a negative size.
TEST(VariableInstructions, ArraySizesOutsideTheRangeAreRefusedAsWritten) {
  const struct {
    double size0, size1;
    const char* message;  // a part of the message; "" when made
  } cases[] = {
      {4294967296.0, 4294967296.0, "Array size 4294967296 of dimension 1 is too large (at most 2147483647)"},
      {3037000500.0, 3037000500.0, "Array size 3037000500 of dimension 1 is too large (at most 2147483647)"},
      {2.0, 1e300, "of dimension 2 is too large"},
      {-5.0, 2.0, "Array size -5 of dimension 1 is negative"},
      {3.0, -0.5, ""},  // truncated toward zero: a size of 0
  };
  for (const auto& k : cases) {
    Vars v;
    const int32_t shape = v.t.runner.addOperandTriple(0, 2, 2);
    const auto r = runCode(v.t, {exprValue(k.size0), exprValue(k.size1)}, {{shape, c::createArray}});
    EXPECT_EQ(r.ok, k.message[0] == '\0') << k.size0;
    if (k.message[0]) {
      EXPECT_NE(r.output.find(k.message), std::string::npos) << r.output;
    }
  }
}

TEST(VariableInstructions, AttributesAndStatistics) {
  Vars v;
  v.global(0) = exprValue(2.0);
  v.global(0).setAttribute("p", exprValue(7));
  v.global(1) = intArray({1, 2, 3});
  int32_t p = v.attribute("p"), q = v.attribute("q");
  auto r = runCode(v.t, {}, {{p, c::attribute}, {v.var(0), c::loadVar}});
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(textOf(r.value), "7");

  r = runCode(v.t, {}, {{p, c::attribute}, {q, c::attribute}, {v.var(0), c::loadVar}});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("Attribute 'p.q' not known"), std::string::npos) << r.output;

  struct Case {
    int32_t slot;
    std::vector<int32_t> selectors;
    const char* text;
  };
  const Case cases[] = {
      {1, {0, 1, 3}, "[2,1,3]"},        // average, minimum, count of {1, 2, 3}
      {1, {2, 4}, "[3,6]"},             // maximum, sum
      {0, {0, 1, 2, 3, 4}, "[2,2,2,1,2]"},  // one value answers itself, count 1
      {5, {0}, "0"},                    // no data
  };
  for (const Case& k : cases) {
    Vars w;
    w.global(0) = exprValue(2.0);
    w.global(1) = intArray({1, 2, 3});
    r = runCode(w.t, {}, {{w.attribute("", k.selectors), c::attribute}, {w.var(k.slot), c::loadVar}});
    EXPECT_TRUE(r.ok) << r.output;
    EXPECT_EQ(textOf(r.value), k.text);
  }

  // Attributes with indexes, and on a store, are refused.
  struct Refused {
    std::vector<exprInst> code;
    const char* text;
  };
  const Refused refused[] = {
      {{{0, c::loadInt}, {0, c::attribute}, {2, c::loadVar}},
       "Can not yet combine attributes and array / matrix operators"},
      {{{4, c::loadInt}, {0, c::attribute}, {1, c::storeVar}}, "Using attributes is not ok here"},
  };
  for (const Refused& k : refused) {
    Vars w;
    w.global(0) = intArray({1, 2, 3});
    w.var(0);
    w.var(0, 1);
    w.attribute("p");
    r = runCode(w.t, {}, k.code);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.output.find(k.text), std::string::npos) << r.output;
  }
}

// Objects of three slots: static slots 0-2 and 3-5.
TEST(VariableInstructions, ObjectCopies) {
  auto fresh = [](Vars& v) {
    for (uint32_t i = 0; i < 6; ++i) v.global(i) = exprValue(static_cast<int32_t>(i + 1));
  };
  auto slots = [](Vars& v, uint32_t first) {
    std::string out;
    for (uint32_t i = first; i < first + 3; ++i) out += textOf(v.global(i)) + ";";
    return out;
  };
  {  // O->O copies and shares nothing
    Vars v;
    fresh(v);
    int32_t op = v.t.runner.addOperandTriple(v.var(3), v.var(0), 3);
    auto r = runCode(v.t, {}, {{op, c::objectCopy}, {v.var(0), c::postIncrement}, {1, c::pop}});
    EXPECT_TRUE(r.ok) << r.output;
    EXPECT_EQ(slots(v, 3), "1;2;3;");
    EXPECT_EQ(v.t.runner.store.valueStack.count(), 0u);
  }
  {  // O->S pushes the three slots in order
    Vars v;
    fresh(v);
    int32_t op = v.t.runner.addOperandTriple(0, v.var(3), 32768 + 3);
    auto r = runCode(v.t, {exprValue(9)}, {{op, c::objectCopy}, {0, c::add}, {0, c::add}, {0, c::add}});
    EXPECT_EQ(textOf(r.value), "24");
    EXPECT_EQ(v.t.runner.store.valueStack.count(), 0u);
  }
  {  // S->O: only the value on top stays above the values' stack height
    Vars v;
    fresh(v);
    int32_t op = v.t.runner.addOperandTriple(v.var(0), 0, 2 * 32768 + 3);
    auto r =
        runCode(v.t, {exprValue(77), exprValue(7), exprValue(8), exprValue(9), exprValue(42)}, {{op, c::objectCopy}});
    EXPECT_TRUE(r.ok) << r.output;
    EXPECT_EQ(textOf(r.value), "42");
    EXPECT_EQ(slots(v, 0), "7;8;9;");
    ASSERT_EQ(v.t.runner.store.valueStack.count(), 1u);
    EXPECT_EQ(textOf(v.t.runner.store.valueStack.top()), "77");
  }
  {  // another mode
    Vars v;
    int32_t op = v.t.runner.addOperandTriple(v.var(0), v.var(3), 3 * 32768 + 3);
    EXPECT_FALSE(runCode(v.t, {}, {{op, c::objectCopy}}).ok);
  }
}

// Code 38 turns the members of an object on the stack into arrays of the
// popped length: each keeps its element type, its own sizes following.
TEST(VariableInstructions, ClassArrays) {
  struct Case {
    exprValue member;
    int32_t type;
    uint32_t dimensions, elements;
  };
  const Case cases[] = {
      {exprValue(1), 1, 1, 4},             // an int: int[4]
      {exprValue(2.5), 2, 1, 4},           // a double: double[4]
      {intArray({1, 2}), 1, 2, 8},         // an int[2]: int[4][2]
  };
  Vars v;
  exprIdentInfo object(exprIdentInfo::kindObject);
  object.classField = 3;  // the object's size
  v.t.runner.identifiers.set(5, 9, object);
  std::vector<exprValue> stack = {exprValue(77)};
  for (const Case& k : cases) stack.push_back(k.member);
  stack.push_back(exprValue(4));
  auto r = runCode(v.t, stack, {{v.t.runner.addOperandTriple(5, 9, 0), c::classArray}});
  EXPECT_TRUE(r.ok) << r.output;
  const auto& values = v.t.runner.store.valueStack;
  // The count is popped and the members replaced in place; the run took the last one as its value.
  ASSERT_EQ(values.count(), 3u);
  EXPECT_EQ(textOf(values[0]), "77") << "below the object: untouched";
  for (uint32_t i = 0; i < 2; ++i) {
    const Case& k = cases[i];
    EXPECT_EQ(values[i + 1].elementType(), k.type) << i;
    EXPECT_EQ(values[i + 1].dimensionCount(), k.dimensions) << i;
    EXPECT_EQ(values[i + 1].elementCount(), k.elements) << i;
  }
  EXPECT_EQ(r.value.dimensionCount(), cases[2].dimensions);
  EXPECT_EQ(r.value.elementCount(), cases[2].elements);
  EXPECT_EQ(r.value.dimensionSize(0), 4u);
  // Each object of the array holds the member's whole array.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(textOf(r.value.element(i)), "[1,2]") << i;

  Vars w;
  r = runCode(w.t, {exprValue(1), exprValue(4)}, {{w.t.runner.addOperandTriple(5, 9, 0), c::classArray}});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("fail on class store"), std::string::npos) << r.output;
}

// An element outside an object array is one error, not one per member of
// the class, in every direction of the copy.
TEST(VariableInstructions, AnElementOutsideAnObjectArrayIsReportedOnce) {
  const char* const prologue =
      "class P(a, b = 2) { var c = a + b; function get() { return a + b + c; } }\n"
      "P(1) row[3];\nP(4) dst;\n";
  for (const char* use : {"printf(row[7].get());", "dst = row[7];", "row[7] = dst;", "row[-1] = P(5);",
                          "row[3] = row[0];", "row[0] = row[3];"}) {
    txtStringOutput out(4096);
    exprRunnerBase runner(0, ccRefOutput(&out), nullptr, 64);
    exInstallParser();
    ASSERT_TRUE(runner.compile((std::string(prologue) + use + "\nprintf(\"not reached\");").c_str(), false))
        << out.text();
    EXPECT_EQ(runner.execute(nullptr, 256, nullptr), 0) << use;
    const std::string text = out.text();
    size_t reports = 0;
    for (size_t at = text.find("boundary fail"); at != std::string::npos; at = text.find("boundary fail", at + 1))
      ++reports;
    EXPECT_EQ(reports, 2u) << use << ": the message and its written line\n" << text;
    EXPECT_EQ(text.find("not reached"), std::string::npos) << use;
  }
}

}  // namespace
