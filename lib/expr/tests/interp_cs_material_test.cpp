// Cross-section and material instructions against a runner that records
// the cross-section objects it is handed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/parser.h"
#include "expr/sptmaterial.h"

namespace {

// The object arrives by reference, so what the tests need is copied out: its description, the
// transform in force and its position at the time of the call.
struct Registered {
  std::string description;
  affineTransform t;
  double x, y;
};

class RecordingRunner : public exprRunnerBase {
 public:
  explicit RecordingRunner(const ccRefOutput& out) : exprRunnerBase(0, out, nullptr, 64) {}
  void registerCrossSection(defCS_object_base& object, const affineTransform& t, exprValue&) override {
    char text[256];
    registered.push_back({object.describe(text, sizeof text), t, object.x, object.y});
  }
  // One electrode becomes one row of numbers in the order x, y, kind, slot; the tests index the
  // row by these positions.
  void electricalBoundary(const shapePoint& p, int32_t kind, int32_t slot) override {
    electrodes.push_back({p.x, p.y, static_cast<double>(kind), static_cast<double>(slot)});
  }
  std::vector<Registered> registered;
  std::vector<std::vector<double>> electrodes;
};

// The output is declared before the runner because members are built in that order and the runner
// is given a reference to it. Destruction runs the other way, so the output outlives the runner.
struct Script {
  txtStringOutput out{4096};
  RecordingRunner runner{ccRefOutput(&out)};
  bool compiled = false;

  explicit Script(const std::string& text) {
    exInstallParser();
    compiled = runner.compile(text.c_str(), false);
  }
  // A script that did not compile is not executed and counts as failed. Tests check compiled
  // first, so that a syntax error is not taken for a run-time error.
  bool run() {
    exprValue result;
    return compiled && runner.execute(nullptr, 256, &result) == 1;
  }
  std::string text() const { return out.text(); }
};

TEST(CrossSectionInstructions, ShapesPositionsAndNamedPoints) {
  // The rectangles are 4 wide and 2 high. Placed by CP at [1, 2], the first keeps that position;
  // placed by LL at [0, 0], the second moves by half its size, to (2, 1).
  Script s("cs::rectangle(CP -> [1, 2] : 4, 2);\n"
           "cs::rectangle(LL -> [0, 0] : 4, 2) r;\n"
           "printf(r.CP, \"\\n\");\n"
           "cs::polygon(: [0, 0], [2, 0], [0, 2]);");
  ASSERT_TRUE(s.compiled) << s.text();
  ASSERT_TRUE(s.run()) << s.text();
  ASSERT_EQ(s.runner.registered.size(), 3u);
  EXPECT_DOUBLE_EQ(s.runner.registered[0].x, 1) << "a move to CP leaves the object";
  EXPECT_DOUBLE_EQ(s.runner.registered[0].y, 2);
  EXPECT_DOUBLE_EQ(s.runner.registered[1].x, 2) << "the lower left corner lands on the position";
  EXPECT_DOUBLE_EQ(s.runner.registered[1].y, 1);
  EXPECT_EQ(s.runner.registered[2].description.rfind("Polygon", 0), 0u);
}

TEST(CrossSectionInstructions, UnknownPointIsARunTimeError) {
  // The compiler accepts any point name here, and the name is looked up when the object is placed.
  // That is why compiled is true and only the run fails.
  Script s("cs::line(XX -> [0, 0] : 1);");
  ASSERT_TRUE(s.compiled) << s.text();
  EXPECT_FALSE(s.run());
  EXPECT_NE(s.text().find("No such point?"), std::string::npos) << s.text();
}

TEST(CrossSectionInstructions, AbsoluteAndRelativeTransforms) {
  // CSpush with operand -1 and x = 2: the absolute translation (-2, 0).
  Script s("");
  ccVarArray<exprInst> code;
  for (exprInst in : {exprInst{2, exprCode::loadInt}, exprInst{-1, exprCode::offsetX}, exprInst{0, exprCode::end}})
    code.append(in);
  ASSERT_TRUE(s.runner.run(nullptr, 0, nullptr, 256, nullptr, &code)) << s.text();
  // One transform is there before any push, so a single push makes two. The run ends without
  // popping it, and the second program below builds on it.
  ASSERT_EQ(s.runner.transforms.count(), 2u);
  EXPECT_DOUBLE_EQ(s.runner.transforms.top().tx, -2);
  EXPECT_DOUBLE_EQ(s.runner.transforms.top().ty, 0);

  // A relative push composes with the top: (-2, 0) then (1, 1) rotated 90.
  ccVarArray<exprInst> more;
  // The values are pushed in the order x, y, angle, with the angle in degrees. Operand 0 makes the
  // push relative, where -1 above made it absolute and negative.
  for (exprInst in : {exprInst{1, exprCode::loadInt}, exprInst{1, exprCode::loadInt}, exprInst{90, exprCode::loadInt},
                      exprInst{0, exprCode::offsetXYA}, exprInst{0, exprCode::end}})
    more.append(in);
  ASSERT_TRUE(s.runner.run(nullptr, 0, nullptr, 256, nullptr, &more)) << s.text();
  // The point (1, 0) turns by 90 degrees to (0, 1), moves by (1, 1) to (1, 2) and then by the
  // earlier (-2, 0) to (-1, 2). The cosine of 90 degrees is not exactly 0 in floating point, hence
  // the tolerance.
  shapePoint p = s.runner.transforms.top().map(1, 0);
  EXPECT_NEAR(p.x, -1, 1e-12);
  EXPECT_NEAR(p.y, 2, 1e-12);
}

TEST(CrossSectionInstructions, CallHandsTheFunctionsObjectsWithTheComposedTransform) {
  // The call of rib moves by (0, 1), and the rectangle is registered there. Inside it, inner is
  // called with x = 1 alone, so its line gets (1, 1), the sum of both moves.
  Script s("crosssection inner() { cs::line(: 3); }\n"
           "crosssection rib(w) { cs::rectangle(: w, 1); cs::call(1) inner(); }\n"
           "cs::call(0, 1) rib(2);");
  ASSERT_TRUE(s.compiled) << s.text();
  ASSERT_TRUE(s.run()) << s.text();
  ASSERT_EQ(s.runner.registered.size(), 2u);
  EXPECT_DOUBLE_EQ(s.runner.registered[0].t.ty, 1);
  EXPECT_DOUBLE_EQ(s.runner.registered[0].t.tx, 0);
  EXPECT_DOUBLE_EQ(s.runner.registered[1].t.tx, 1) << "the nested call composes";
  EXPECT_DOUBLE_EQ(s.runner.registered[1].t.ty, 1);
  // Both calls have taken their transforms off again, which leaves the one that was there at the
  // start.
  EXPECT_EQ(s.runner.transforms.count(), 1u);
  EXPECT_EQ(s.runner.store.valueStack.count(), 0u);
}

TEST(CrossSectionInstructions, ElectrodesKeepTheirValueAndReportTheirPoint) {
  // The electrode is declared as a variable: its point goes to electricalBoundary, while 1.5 stays
  // readable under the name p.
  Script s("cs::Electrode([1, 2] : ElectrodePower) p = 1.5;\nprintf(p, \"\\n\");");
  ASSERT_TRUE(s.compiled) << s.text();
  ASSERT_TRUE(s.run()) << s.text();
  ASSERT_EQ(s.runner.electrodes.size(), 1u);
  EXPECT_EQ(s.runner.electrodes[0][0], 1);
  EXPECT_EQ(s.runner.electrodes[0][1], 2);
  EXPECT_EQ(s.runner.electrodes[0][2], 1);
  EXPECT_NE(s.text().find("1.5\n"), std::string::npos) << s.text();
  const auto& code = s.runner.store.codeArray;
  for (uint32_t i = 0; i < code.count(); ++i)
    if (code[i].code == 1106) {
      EXPECT_EQ(code[i].operand, 1);
      EXPECT_NE(code[i - 1].code == 7 && code[i - 1].operand == -1, true);
    }
}

TEST(MaterialInstructions, ListsTakeTheCurrentMaterialAndTheBackground) {
  Script s("");
  // The current material is set by hand, because this program has no instruction that makes one.
  // The list and the background must take this very object, so the checks compare pointers and not
  // names.
  s.runner.currentMaterial = ccRefPtr<defMaterial>(new defMaterial("Si$4"));
  ccVarArray<exprInst> code;
  for (exprInst in :
       {exprInst{0, exprCode::materialListClear}, exprInst{5, exprCode::materialArgument},
        exprInst{6, exprCode::etchantArgument}, exprInst{0, exprCode::csBackground}, exprInst{0, exprCode::end}})
    code.append(in);
  exprValue top;
  ASSERT_TRUE(s.runner.run(&top, 0, nullptr, 256, nullptr, &code)) << s.text();
  // The operands 5 and 6 are also left as values on the stack, so the last of them is the result.
  EXPECT_EQ(top.asInt(), 6);
  ASSERT_EQ(s.runner.materialArgs.size(), 1u);
  EXPECT_EQ(s.runner.materialArgs[0].get(), s.runner.currentMaterial.get());
  EXPECT_EQ(s.runner.backgroundMaterial.get(), s.runner.currentMaterial.get());
}

// A script material with a counter of the runs of its property code.
const char* const kCounted =
    "var runs = 0;\n"
    "material Si {\n"
    "  RefractiveIndex(l, p) { runs = runs + 1; return 3 + l + 10 * p; }\n"
    "  PoissonRatio() { runs = runs + 100; return 0.2; }\n"
    "}\n";

TEST(MaterialInstructions, PropertyCodeRunsOnceAndThenAnswersFromTheMaterial) {
  // The variable runs is printed last on each line and so shows the count after the queries before
  // it. PoissonRatio adds 100 and RefractiveIndex adds 1, which keeps the two apart in one number.
  Script s(std::string(kCounted) +
           "printf(Si.PoissonRatio(), \" \", Si.PoissonRatio(), \" \", runs, \"\\n\");\n"
           "printf(Si.RefractiveIndex(1, 0), \" \", Si.RefractiveIndex(1, 0), \" \", runs, \"\\n\");\n"
           "printf(Si.RefractiveIndex(2, 1), \" \", Si.RefractiveIndex(), \" \", runs, \"\\n\");\n"
           "printf(Si.ThermoOptic(), \" \", runs, \"\\n\");\n");
  ASSERT_TRUE(s.compiled) << s.text();
  ASSERT_TRUE(s.run()) << s.text();
  // Repeating a query with the same arguments adds no run. The values follow 3 + l + 10 * p: (1,
  // 0) gives 4 and (2, 1) gives 15. The call without arguments gives 4.55, that is l = 1.55 and p
  // = 0, and counts as a new query. ThermoOptic has no code here, so it answers with a default and
  // leaves 103.
  EXPECT_EQ(s.text(), "0.2 0.2 100\n4+I0 4+I0 101\n15+I0 4.55+I0 103\n1e-05 103\n");
  auto* made = dynamic_cast<sptMaterial*>(s.runner.definedMaterials.begin()->second.get());
  ASSERT_NE(made, nullptr);
  // One run of PoissonRatio and three of RefractiveIndex, for (1, 0), (2, 1) and the defaults.
  EXPECT_EQ(made->runs(), 4u);
}

TEST(MaterialInstructions, MaterialsMadeAtTwoPlacesHaveTwoNames) {
  Script s("material Si { PoissonRatio() { return 0.3; } }\n"
           "cs::background(Si());\n"
           "cs::rectangle(Si() : 1, 2);\n"
           "sim::AddMaterial(Si);\n");
  ASSERT_TRUE(s.compiled) << s.text();
  ASSERT_TRUE(s.run()) << s.text();
  // Both pointers are followed next, so a missing material has to stop the test here.
  ASSERT_TRUE(s.runner.backgroundMaterial && s.runner.currentMaterial);
  const std::string background = s.runner.backgroundMaterial->name.c_str();
  const std::string current = s.runner.currentMaterial->name.c_str();
  EXPECT_EQ(background.rfind("Si$", 0), 0u) << background;
  EXPECT_EQ(current.rfind("Si$", 0), 0u) << current;
  // Each place where Si() stands gets its own name, "Si$" and a suffix. The list of display
  // materials below keeps the plain name "Si".
  EXPECT_NE(background, current);
  EXPECT_DOUBLE_EQ(s.runner.currentMaterial->poissonRatio(), 0.3);
  EXPECT_DOUBLE_EQ(s.runner.currentMaterial->thermoOptic(), 1e-5) << "no code: the default";
  ASSERT_EQ(s.runner.displayMaterials.size(), 1u);
  EXPECT_STREQ(s.runner.displayMaterials.begin()->second.name().c_str(), "Si");
  EXPECT_EQ(s.runner.registered.size(), 1u);
}

TEST(MaterialInstructions, AnonymousAndNestedMaterials) {
  Script s("material Outer {\n"
           "  material Inner { PoissonRatio() { return Outer.PoissonRatio() / 2; } }\n"
           "  PoissonRatio() { return 0.4; }\n"
           "}\n"
           "cs::line(material { PoissonRatio() { return 0.1; } } : 1);\n"
           "printf(Inner.PoissonRatio(), \"\\n\");\n");
  ASSERT_TRUE(s.compiled) << s.text();
  ASSERT_TRUE(s.run()) << s.text();
  EXPECT_EQ(s.text(), "0.2\n");
  // The tree holds Outer, Inner and the unnamed material of the cs::line statement. Inner is at
  // depth 1 because it is defined inside Outer, yet the script reaches it by its bare name.
  ASSERT_EQ(s.runner.materialTree.size(), 3u);
  EXPECT_EQ(s.runner.materialTree[1].name, "Inner");
  EXPECT_EQ(s.runner.materialTree[1].depth, 1);
  EXPECT_EQ(std::string(s.runner.currentMaterial->name.c_str()).rfind("GenMat$", 0), 0u);
}

// A property whose code queries itself, directly or through another
// material, nests one run in another: the nesting ends with the call-depth
// error instead of exhausting the stack.
TEST(MaterialInstructions, PropertyQueryingItselfEndsWithTheDepthError) {
  // In the second script l grows by 1 with every round, 1.3, 2.3 and so on, so no query repeats an
  // earlier one and no stored answer can end the chain.
  for (const char* text : {"material M { PoissonRatio() { return M.PoissonRatio() + 1; } }\n"
                           "var x = M.PoissonRatio();\nprintf(\"not reached\");",
                           "material A {\n"
                           "  material B { RefractiveIndex(l, p) { return A.RefractiveIndex(l, p); } }\n"
                           "  RefractiveIndex(l, p) { return B.RefractiveIndex(l + 1, p); }\n"
                           "}\nvar x = A.RefractiveIndex(1.3, 1);\nprintf(\"not reached\");"}) {
    Script s(text);
    ASSERT_TRUE(s.compiled) << s.text();
    EXPECT_FALSE(s.run());
    EXPECT_NE(s.text().find("Stack depth too high"), std::string::npos) << s.text();
    EXPECT_EQ(s.text().find("not reached"), std::string::npos);
    // The error has to unwind the nesting counter completely; a rest would bring a later query on
    // the same runner closer to the limit.
    EXPECT_EQ(s.runner.propertyNesting, 0);
  }
}

TEST(MaterialInstructions, QueryOfANameThatIsNoMaterialEndsTheRun) {
  Script s("var plain = 1;");
  ASSERT_TRUE(s.run()) << s.text();
  // The instruction is written by hand, with the number of a plain variable where a material's
  // belongs. The error must name that variable before it asks for a material.
  const int32_t number = s.runner.variableIndex("plain", false, false);
  ccVarArray<exprInst> code;
  for (exprInst in :
       {exprInst{s.runner.addOperandTriple(1, number, 2), exprCode::materialProperty}, exprInst{0, exprCode::end}})
    code.append(in);
  EXPECT_FALSE(s.runner.run(nullptr, 0, nullptr, 256, nullptr, &code));
  const std::string text = s.text();
  const size_t name = text.find("plain"), material = text.find("Material?");
  ASSERT_NE(name, std::string::npos) << text;
  ASSERT_NE(material, std::string::npos) << text;
  EXPECT_LT(name, material);

  Script t("var plain = 1;");
  ASSERT_TRUE(t.run());
  ccVarArray<exprInst> make;
  // The number was looked up in the first runner. It fits here because both compile the same
  // script and so number their variables alike.
  for (exprInst in :
       {exprInst{t.runner.addOperandTriple(1, number, 0), exprCode::materialCreate}, exprInst{0, exprCode::end}})
    make.append(in);
  EXPECT_FALSE(t.runner.run(nullptr, 0, nullptr, 256, nullptr, &make));
  EXPECT_NE(t.text().find("Can not find material definition properties"), std::string::npos) << t.text();
}

TEST(MaterialInstructions, CompileErrorsOfMaterialUses) {
  struct Case {
    const char* script;
    const char* message;
  };
  // The three scripts fail in the compiler: a third argument for a property that takes two, a
  // material body with an entry it does not accept, and a call on a plain variable where a
  // material is expected.
  for (const Case& c : {Case{"material Si { } var x = Si.RefractiveIndex(1, 0, 2);", "Too much arguments"},
                        Case{"material Si { Density(a) { return a; } Bogus() { return 1; } }", "syntax error"},
                        Case{"var x = 1; cs::line(x() : 1);", "syntax error"}}) {
    Script s(c.script);
    EXPECT_FALSE(s.compiled) << c.script;
    EXPECT_NE(s.text().find(c.message), std::string::npos) << c.script << "\n" << s.text();
  }
}

TEST(MaterialInstructions, MaterialArgumentsNameMaterials) {
  Script s("material Si { } class Box { }");
  ASSERT_TRUE(s.compiled) << s.text();
  struct Case {
    const char* name;
    bool found;
    const char* message;
  };
  for (const Case& c : {Case{"Si", true, ""}, Case{"Nothing", false, "Undefined material: Nothing"},
                        Case{"Box", false, "Not a material: Box"}}) {
    // Any value but 0 would do. It shows that the check clears what an earlier lookup left, both
    // when the name is found and when it is not.
    s.runner.argumentMaterial = 7;
    const int32_t number = s.runner.checkMaterialArgument(c.name);
    EXPECT_EQ(number != 0, c.found) << c.name;
    EXPECT_EQ(s.runner.argumentMaterial, 0) << "only an external material is remembered";
    if (*c.message) {
      EXPECT_NE(s.text().find(c.message), std::string::npos) << s.text();
    }
  }
}

TEST(MaterialInstructions, MaterialVariablesKeepTheirOwnMaterials) {
  // Each variable's material keeps its own values; a property written by
  // its code stays with that material; rebinding a variable while the
  // material it held answers a query leaves that material alive.
  Script s("material M(double v) { var n = 0; ThermalConduct(d) { n = n + 1; return v + n; } }\n"
           "M(10) a; M(20) b;\n"
           "printf(a.ThermalConduct(0), \" \", a.ThermalConduct(0), \" \", b.ThermalConduct(0), \"\\n\");\n"
           "material Grow(double v) { PoissonRatio() { cs::line(Grow(v + 1) : 1); return v; } }\n"
           "cs::line(Grow(1) : 1);\n"
           "printf(Grow.PoissonRatio(), \" \", Grow.PoissonRatio(), \"\\n\");\n");
  ASSERT_TRUE(s.compiled) << s.text();
  ASSERT_TRUE(s.run()) << s.text();
  // The first line shows two separate counters: a gives 10 + 1 and 10 + 2, b gives 20 + 1. In the
  // second, the first query returns 1 while its code binds Grow to a material with v = 2, so the
  // next query returns 2.
  EXPECT_EQ(s.text(), "11 12 21\n1 2\n");
}

}  // namespace
