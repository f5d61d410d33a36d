// The class model: chains, sizes, member lookups by super level, the scope
// code of a class body, where definitions are entered and how the base
// class is recorded.
#include <gtest/gtest.h>

#include <string>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/parser.h"

namespace {

// Checks what the runner knows about classes after a compile. Most tests compile a short script
// through Model, turn class names into numbers and ask the runner for base, size, block or
// members. Two tests also look at the instructions appended to the store, by noting its count
// before the call. The external definition test compiles nothing and drives the runner's
// definition calls in order.
struct Model {
  // Declared before runner, which keeps writing its messages here; the tests print them when a
  // compile fails.
  txtStringOutput out{4096};
  exprRunnerBase runner{0, ccRefOutput(&out), nullptr, 64};
  bool ok = false;

  explicit Model(const char* text) {
    // The parser has to be installed before the first compile.
    exInstallParser();
    ok = runner.compile(text, false);
  }
  // Returns a value, so it can only use expectations: an unknown name is reported as a failure and
  // the test goes on with number 0.
  int32_t id(const char* name) {
    int32_t number = 0, kind = 0;
    EXPECT_TRUE(runner.lookupTypeName(name, number, kind)) << name;
    EXPECT_EQ(kind, exprTypeSettings::kindClass);
    return number;
  }
  int32_t number(const char* name) { return runner.variableIndex(name, false, false); }
};

// A constructor parameter counts as a member. Each class redefines get, while onlyA exists in the
// base alone, so a lookup can tell a redefined from an inherited member.
const char* const kChain =
    "class A(a) { var x = a; function get() { return x; } function onlyA() { return 1; } }\n"
    "class B(b) extends A(b + 1) { var y; function get() { return y; } }\n"
    "class C extends B(2) { var z; function get() { return z; } }\n";

}  // namespace

TEST(TypeSettings, ChainsSizesAndBlocks) {
  Model m(kChain);
  ASSERT_TRUE(m.ok) << m.out.text();
  int32_t a = m.id("A"), b = m.id("B"), c = m.id("C");
  EXPECT_EQ(m.runner.superclass(c), b);
  EXPECT_EQ(m.runner.superclass(b), a);
  // 0 stands for no base class.
  EXPECT_EQ(m.runner.superclass(a), 0);
  // A: a, x; B: b, A's two, y; C: B's four, z.
  EXPECT_EQ(m.runner.classSize(a), 2);
  EXPECT_EQ(m.runner.classSize(b), 4);
  EXPECT_EQ(m.runner.classSize(c), 5);
  // classOfBlock must undo classBlock for every class of the chain.
  for (int32_t cls : {a, b, c}) EXPECT_EQ(m.runner.classOfBlock(m.runner.classBlock(cls)), cls);
  // The number of a plain variable is accepted and answered with 0.
  EXPECT_EQ(m.runner.classBlock(m.number("x")), 0);
  exprIdentInfo object(exprIdentInfo::kindVar);
  object.classField = b;
  EXPECT_EQ(m.runner.recordSize(object), 4);
}

TEST(TypeSettings, MemberLookupBySuperLevel) {
  Model m(kChain);
  ASSERT_TRUE(m.ok) << m.out.text();
  int32_t a = m.id("A"), b = m.id("B"), c = m.id("C");
  int32_t get = m.number("get"), onlyA = m.number("onlyA");
  exprIdentInfo record;
  // The derived redefinition comes first.
  ASSERT_TRUE(m.runner.hasMember(m.runner.classBlock(c), get, record));
  // The record's segment is one above the block of the class that defines the member.
  EXPECT_EQ(record.segment, m.runner.classBlock(c) + 1);
  ASSERT_TRUE(m.runner.hasMember(m.runner.classBlock(c), onlyA, record));
  struct Case {
    int32_t superLevel;
    int32_t name;
    int32_t foundIn;  // class whose block holds the match, 0: none
  } cases[] = {{0, get, c}, {1, get, c}, {2, get, b}, {3, get, a}, {4, get, 0}, {1, onlyA, 0}, {0, onlyA, a}, {3, onlyA, a}};
  // Level 0 searches the whole chain. A higher level looks at one class only, counted from C as 1,
  // so onlyA is missed at level 1 and found at level 3. Level 4 is past the end of the chain.
  for (const Case& k : cases) {
    int32_t found = -1;
    bool hit = m.runner.findInClass(m.runner.classBlock(c), k.name, nullptr, k.superLevel, record, found);
    EXPECT_EQ(hit, k.foundIn != 0) << "level " << k.superLevel << " name " << k.name;
    if (hit) {
      EXPECT_EQ(found, m.runner.classBlock(k.foundIn)) << "level " << k.superLevel;
    }
  }
}

TEST(TypeSettings, ScopeCodeWalksThreeLevels) {
  Model m(kChain);
  ASSERT_TRUE(m.ok) << m.out.text();
  int32_t a = m.id("A"), b = m.id("B"), c = m.id("C");
  // Taken before the call, so that only the instructions it appends are examined.
  uint32_t from = m.runner.store.codeArray.count();
  m.runner.openClassScope(c, 7, 10);
  std::vector<exprInst> code;
  for (uint32_t i = from; i < m.runner.store.codeArray.count(); ++i)
    if (m.runner.store.codeArray[i].code != exprCode::marker) code.push_back(m.runner.store.codeArray[i]);
  ASSERT_EQ(code.size(), 3u);
  EXPECT_EQ(code[0].code, 1011);
  EXPECT_EQ(code[1].code, exprCode::blockSet);
  EXPECT_EQ(code[2].code, exprCode::blockSet);
  struct Level {
    int32_t cls, slot;
  } levels[] = {{c, 10}, {b, 10}, {a, 11}};  // each base part follows its class's parameters: C has none, B one
  // The first operand is the 7 passed in and the third the class's block. The slot starts at 10,
  // stays there for B because C has no parameters, and moves to 11 for A because B has one.
  for (size_t i = 0; i < 3; ++i) {
    exprRunnerBase::Triple t = m.runner.operandTriple(code[i].operand);
    EXPECT_EQ(t.first, 7);
    EXPECT_EQ(t.second, levels[i].slot);
    EXPECT_EQ(t.third, m.runner.classBlock(levels[i].cls));
  }
}

TEST(TypeSettings, NestedDefinitionsAreEnteredAtTheOutermostBlock) {
  Model m("{ { class Inner { var v; } } }");
  ASSERT_TRUE(m.ok) << m.out.text();
  exprIdentInfo record;
  // The class stands two blocks deep, yet it is found under block 0.
  EXPECT_TRUE(m.runner.identifiers.get(0, static_cast<unsigned long>(m.id("Inner")), &record));
  EXPECT_EQ(record.kind, exprIdentInfo::kindObject);
  EXPECT_EQ(record.classField, 1);
}

TEST(TypeSettings, ExternalDefinitionsHaveNoSkipJump) {
  // Mode 0 must append no jump over the definition, mode 1 must.
  for (int32_t mode : {0, 1}) {
    txtStringOutput out(256);
    exprRunnerBase r(0, ccRefOutput(&out), nullptr, 64);
    r.openBlock(false);
    r.setDeclarationMode(mode, 2);
    uint32_t before = r.store.codeArray.count();
    r.beginDefinition("mat", r.variableIndex("mat", true, true), exprTypeSettings::kindExtMaterial);
    bool jumped = false;
    for (uint32_t i = before; i < r.store.codeArray.count(); ++i) jumped = jumped || r.store.codeArray[i].code == exprCode::jump;
    EXPECT_EQ(jumped, mode != 0) << "mode " << mode;
    r.completeDefinition();
    // Completing the definition has to leave no open jump behind, whether or not one was made.
    EXPECT_TRUE(r.jumpStack.isEmpty());
  }
}

TEST(TypeSettings, BaseClassIsRecordedOnTheClassBeingDefined) {
  // "Late" has its number before "Early", which is defined first.
  Model m("var Late; class Early { var e; } class Late extends Early() { var l; }");
  ASSERT_TRUE(m.ok) << m.out.text();
  int32_t early = m.id("Early"), late = m.id("Late");
  // The test depends on this order: the class being defined has the lower number, so taking the
  // highest number as the current class would record the base on Early itself.
  ASSERT_LT(late, early);
  EXPECT_EQ(m.runner.superclass(late), early);
  EXPECT_EQ(m.runner.superclass(early), 0);
  // The size is Early's e plus its own l.
  EXPECT_EQ(m.runner.classSize(late), 2);
  txtStringOutput dump(1024);
  m.runner.dumpTypes(&dump);
  // Classes are listed in the order of their definition and not by number; the base is given as a
  // class number, here 2 for Early.
  EXPECT_EQ(std::string(dump.text()),
            "Class 'Early' #2 block 2 size 1 base 0\nClass 'Late' #1 block 3 size 2 base 2\n");
}
