// The binding of a script library and its callbacks: layer texts, unit conversion,
// counting, the object limit, the first error of a run, texts and references.
#include <gtest/gtest.h>

#include "database/layer.h"
#include "engine/script_engine.h"
#include "script_fixture.h"

namespace lom::testing {
namespace {

TEST(ScriptLayerText, NumbersNamesAndShortNames) {
  Layout layout;
  layout.SetLayer(std::make_unique<LayerDescription>(3, "Metal", -1, -1, -1, -1, 0, 1));
  layout.SetLayer(std::make_unique<LayerDescription>(5, "M1", -1, -1, -1, -1, 0, 1));
  layout.Layer(3)->shortName = "M1";  // one layer's short name is another's name
  const struct {
    const char* text;
    int layer;
  } kCases[] = {{"#7", 7},  {"#255", 255}, {"#256", 256}, {"#1234", 123}, {"#1a2", 12},
                {"#", 0},   {"#x", 0},     {"Metal", 3},  {"M1", 5},      {"nothing", -1}};
  for (const auto& c : kCases) EXPECT_EQ(ScriptLayerNumber(&layout, c.text), c.layer) << c.text;
}

TEST_F(ScriptHostTest, LayerNumbersAndNamesSelectTheLayer) {
  const ScriptRunOutcome o = RunLua("rectangle(0,0,1,1) layer('#9') rectangle(0,0,1,1)");
  const auto m = Members(o);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(RecordLayer(m[0]), 2);
  EXPECT_EQ(RecordLayer(m[1]), 9);
  EXPECT_NE(layout.Layer(9), nullptr);  // described, so that writers name it
  EXPECT_TRUE(messages.boxes.empty());
}

// Arguments that cannot be drawn as given end the run with a message naming the call;
// nothing after them is drawn (before, a NaN became 0, a layer out of range or unknown
// left the shapes on the previous layer, and a negative radius was drawn).
TEST_F(ScriptHostTest, ArgumentsThatCannotBeDrawnEndTheRun) {
  const struct {
    ObjectType kind;
    const char* script;
    const char* message;
  } kCases[] = {
      {ObjectType::LuaScript, "layer('#256')", "layer: #256 is out of range (#0 to #255)"},
      {ObjectType::LuaScript, "layer('#1234')", "layer: \"#1234\" is no layer number (#0 to #255)"},
      {ObjectType::LuaScript, "layer('#x')", "layer: \"#x\" is no layer number (#0 to #255)"},
      {ObjectType::LuaScript, "layer('nothing')", "layer: no layer is named \"nothing\""},
      {ObjectType::LuaScript, "circle(0, 0, 0/0)", "circle: a number is not finite (NaN or infinite)"},
      {ObjectType::LuaScript, "circle(0, 0, -2)", "circle: negative radius -2"},
      {ObjectType::LuaScript, "ring(0, 0, 5, -1)", "ring: negative width -1"},
      {ObjectType::LuaScript, "box(0, 0, 1, -1)", "box: negative width -1"},
      {ObjectType::LuaScript, "wire{0, 0, 1, 1, width = -3}", "wire: negative width -3"},
      {ObjectType::LuaScript, "polygon{0, 0, 1, 1, math.huge, 0}", "polygon: a number is not finite (NaN or infinite)"},
      {ObjectType::LuaScript, "rectangle(0, 0, 2e6, 1)",
       "rectangle: 2e+06 is beyond the layout's range of 1e+06"},
      {ObjectType::LuaScript, "text('a', {1, 0, 0, 1, 0/0, 0})", "text: a number is not finite (NaN or infinite)"},
      {ObjectType::LuaScript, "node(-1/0, 0)", "node: a number is not finite (NaN or infinite)"},
      {ObjectType::CScript, "int main(void){ circle(0, 0, -2); return 0; }", "circle: negative radius -2"},
      {ObjectType::CScript, "int main(void){ layer(\"#999\"); return 0; }", "layer: #999 is out of range (#0 to #255)"},
  };
  for (const auto& c : kCases) {
    messages.Clear();
    const std::string script = std::string(c.script) + (c.kind == ObjectType::LuaScript ? " rectangle(0,0,1,1)" : "");
    const ScriptRunOutcome o = Run(hosting, c.kind, script);
    ASSERT_EQ(messages.Texts().size(), 1u) << c.script;
    EXPECT_EQ(messages.Texts()[0], c.message) << c.script;
    EXPECT_TRUE(Members(o).empty()) << c.script;
  }
}

TEST_F(ScriptHostTest, MicrometresBecomeUnitsHalvesAwayFromZero) {
  const auto m = Members(RunLua("polygon{-0.0005, 0.0005, 1.2345, -2.5, 0.0004999, -1e-9}"));
  ASSERT_EQ(m.size(), 1u);
  const int32_t* p = PolygonPoints(m[0]);
  const int32_t expected[] = {-1, 1, 1235, -2500, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p[i], expected[i]) << i;
}

// The limit is the number of generated objects allowed: a run that makes exactly that
// many succeeds; the first one past it stops the run once and is not kept, and neither is
// anything a library sends after the stop (the test library ignores stops). A text
// counts with its glyphs.
TEST_F(ScriptHostTest, LimitIsTheNumberAllowedAndNothingPastItIsKept) {
  const struct {
    ObjectType kind;
    const char* script;
    int32_t limit;
    size_t members;
    bool failed;
  } kCases[] = {
      {ObjectType::LuaScript, "for i = 1, 2000 do rectangle(i, 0, i + 1, 1) end", 1000, 1000, true},
      {ObjectType::LuaScript, "for i = 1, 10 do rectangle(i, 0, i + 1, 1) end", 10, 10, false},
      {ObjectType::LuaScript, "for i = 1, 5000 do rectangle(i, 0, i + 1, 1) end", 10, 10, true},
      {ObjectType::TrellisScript, "rectangles", 3, 3, true},
      {ObjectType::TrellisScript, "rectangles", 5, 5, false},
      {ObjectType::LuaScript, "rectangle(0, 0, 1, 1) text('Ab', 0, 0)", 3, 1, true},
  };
  for (const auto& c : kCases) {
    messages.Clear();
    const ScriptRunOutcome o = Run(hosting, c.kind, c.script, c.limit);
    EXPECT_EQ(Members(o).size(), c.members) << c.script << " limit " << c.limit;
    EXPECT_EQ(o.failed, c.failed) << c.script << " limit " << c.limit;
    const std::vector<std::string> expected =
        c.failed ? std::vector<std::string>{"Maximum number of generated objects exceeded"}
                 : std::vector<std::string>{};
    EXPECT_EQ(messages.Texts(), expected) << c.script << " limit " << c.limit;
    EXPECT_EQ(o.errorCode, c.failed ? -1 : 0) << c.script;
  }
}

TEST_F(ScriptHostTest, TextCountsItselfAndItsGlyphs) {
  const ScriptRunOutcome o = RunLua("text('Ab', 0, 0)");
  const ObjectRecord* script = symbol->RecordAt(static_cast<uint32_t>(o.recordIndex));
  const auto m = Members(o);
  ASSERT_GE(m.size(), 2u);
  ASSERT_EQ(RecordType(m[0]), ObjectType::Text);
  EXPECT_EQ(Int(script, kScriptMembers), 1 + Int(m[0], 3));
  EXPECT_EQ(Int(script, kScriptObjects), 1);
  EXPECT_EQ(m.size(), static_cast<size_t>(Int(script, kScriptMembers)));
}

TEST_F(ScriptHostTest, FirstErrorOfARunIsTheOnlyOne) {
  const ScriptRunOutcome o = Run(hosting, ObjectType::TrellisScript, "error-then-rectangle");
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"broken"});
  EXPECT_EQ(o.errorCode, 7);
  EXPECT_EQ(Members(o).size(), 1u);  // what came after the error is still made
}

TEST_F(ScriptHostTest, MissingSymbolIsNamedNotAGenerationError) {
  const ScriptRunOutcome o = RunLua("reference('nothere', 0, 0)");
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Symbol nothere does not exist"});
  EXPECT_TRUE(o.failed);
}

TEST_F(ScriptHostTest, TextAndReferenceReadTheMatrixWithoutChangingIt) {
  ASSERT_NE(layout.NewSymbol(layout.NextSymbolNumber(), "S"), nullptr);
  const ScriptRunOutcome o = Run(hosting, ObjectType::TrellisScript, "matrix");
  const auto m = Members(o);
  ASSERT_GE(m.size(), 2u);
  ASSERT_EQ(RecordType(m[0]), ObjectType::Reference);
  const TransformMatrix placed = ReadMatrix(m[0], kRefMatrix);
  EXPECT_EQ(placed, (TransformMatrix{2, 0, 0, 2, 10000, 20000}));
  EXPECT_EQ(TestFunction<int (*)()>("lomtest_script_library.dll", "TestMatrixChanged")(), 0);
}

TEST_F(ScriptHostTest, NothingMadeAndNothingSaidIsAnError) {
  const ScriptRunOutcome o = RunLua("-- nothing");
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"No objects generated"});
  int32_t code = 0;
  EXPECT_TRUE(hosting.LastError(ObjectType::LuaScript, code));
  EXPECT_EQ(code, -1);
  EXPECT_EQ(Int(symbol->RecordAt(static_cast<uint32_t>(o.recordIndex)), kScriptMembers), 0);
}

TEST_F(ScriptHostTest, LuaErrorsCarryTheirLine) {
  const ScriptRunOutcome o = RunLua("rectangle(0,0,1,1)\n\nrectangle(0, 0, 'x')\n");
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(messages.Texts()[0].rfind("Line 3: bad argument", 0), 0u) << messages.Texts()[0];
  EXPECT_EQ(o.errorCode, 3);
  messages.Clear();
  EXPECT_EQ(RunLua("rectangle(0,0,1,1)\nlocal = 1\nrectangle(0,0,1,1)\n").errorCode, 2);  // a syntax error
}

// What a hostile script can try ends in an error, and the host runs on.
TEST_F(ScriptHostTest, LuaResourcesAreBounded) {
  const struct {
    const char* script;
    const char* message;
  } kCases[] = {
      {"local s = string.rep('x', 2^30)", "not enough memory"},
      {"local function f() return 1 + f() end\nf()", "Line 1: stack overflow"},
      {"setmetatable(_G, {__index = function() return rectangle end}) undefined(0,0,1,1)", ""},
  };
  for (const auto& c : kCases) {
    messages.Clear();
    RunLua(c.script);
    if (!*c.message) continue;  // only that it ends
    ASSERT_EQ(messages.Texts().size(), 1u) << c.script;
    EXPECT_NE(messages.Texts()[0].find(c.message), std::string::npos) << messages.Texts()[0];
  }
  messages.Clear();
  EXPECT_FALSE(RunLua("rectangle(0,0,1,1)").failed);
}

}  // namespace
}  // namespace lom::testing
