// Cross-section and material instructions against a runner that records
// the cross-section objects it is handed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/parser.h"

namespace {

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
  void electricalBoundary(const shapePoint& p, int32_t kind, int32_t slot) override {
    electrodes.push_back({p.x, p.y, static_cast<double>(kind), static_cast<double>(slot)});
  }
  std::vector<Registered> registered;
  std::vector<std::vector<double>> electrodes;
};

struct Script {
  txtStringOutput out{4096};
  RecordingRunner runner{ccRefOutput(&out)};
  bool compiled = false;

  explicit Script(const std::string& text) {
    exInstallParser();
    compiled = runner.compile(text.c_str(), false);
  }
  bool run() {
    exprValue result;
    return compiled && runner.execute(nullptr, 256, &result) == 1;
  }
  std::string text() const { return out.text(); }
};

TEST(CrossSectionInstructions, ShapesPositionsAndNamedPoints) {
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
  Script s("cs::line(XX -> [0, 0] : 1);");
  ASSERT_TRUE(s.compiled) << s.text();
  EXPECT_FALSE(s.run());
  EXPECT_NE(s.text().find("No such point?"), std::string::npos) << s.text();
}

TEST(CrossSectionInstructions, AbsoluteAndRelativeTransforms) {
  // CSpush with operand -1 and x = 2: the absolute translation (-2, 0).
  Script s("");
  ccVarArray<exprInst> code;
  for (exprInst in : {exprInst{2, 7}, exprInst{-1, 1113}, exprInst{0, 1009}}) code.append(in);
  ASSERT_TRUE(s.runner.run(nullptr, 0, nullptr, 256, nullptr, &code)) << s.text();
  ASSERT_EQ(s.runner.transforms.count(), 2u);
  EXPECT_DOUBLE_EQ(s.runner.transforms.top().tx, -2);
  EXPECT_DOUBLE_EQ(s.runner.transforms.top().ty, 0);

  // A relative push composes with the top: (-2, 0) then (1, 1) rotated 90.
  ccVarArray<exprInst> more;
  for (exprInst in : {exprInst{1, 7}, exprInst{1, 7}, exprInst{90, 7}, exprInst{0, 1115}, exprInst{0, 1009}})
    more.append(in);
  ASSERT_TRUE(s.runner.run(nullptr, 0, nullptr, 256, nullptr, &more)) << s.text();
  shapePoint p = s.runner.transforms.top().map(1, 0);
  EXPECT_NEAR(p.x, -1, 1e-12);
  EXPECT_NEAR(p.y, 2, 1e-12);
}

TEST(CrossSectionInstructions, CallHandsTheFunctionsObjectsWithTheComposedTransform) {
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
  EXPECT_EQ(s.runner.transforms.count(), 1u);
  EXPECT_EQ(s.runner.store.valueStack.count(), 0u);
}

TEST(CrossSectionInstructions, ElectrodesKeepTheirValueAndReportTheirPoint) {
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
  s.runner.currentMaterial = ccRefPtr<defMaterial>(new defMaterial("Si$4"));
  ccVarArray<exprInst> code;
  for (exprInst in : {exprInst{0, 1117}, exprInst{5, 1118}, exprInst{6, 1119}, exprInst{0, 1101}, exprInst{0, 1009}})
    code.append(in);
  exprValue top;
  ASSERT_TRUE(s.runner.run(&top, 0, nullptr, 256, nullptr, &code)) << s.text();
  EXPECT_EQ(top.asInt(), 6);
  ASSERT_EQ(s.runner.materialArgs.size(), 1u);
  EXPECT_EQ(s.runner.materialArgs[0].get(), s.runner.currentMaterial.get());
  EXPECT_EQ(s.runner.backgroundMaterial.get(), s.runner.currentMaterial.get());
}

}  // namespace
