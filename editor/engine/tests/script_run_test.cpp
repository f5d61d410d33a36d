// Runs of script objects: loading the libraries (missing, without _Initialize), the
// time-out from the dialog's text, the placement, re-runs, and C scripts that misbehave.
#include <gtest/gtest.h>

#include "database/script_engines.h"
#include "script_fixture.h"

namespace lom::testing {
namespace {

TEST_F(ScriptHostTest, LibraryWithoutInitializeIsRefusedAndNeverCalled) {
  ScriptLibraryNames names = Names();
  names.lua = "lomtest_no_initialize.dll";
  ScriptHosting h(ScriptEngineFlags{true, false, true, true}, names);
  const ScriptRunOutcome o = Run(h, ObjectType::LuaScript, "rectangle(0,0,1,1)");
  EXPECT_FALSE(o.ran);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, "Error");
  EXPECT_EQ(messages.boxes[0].text, "Unable to initialize");
  EXPECT_EQ(symbol->ObjectCount(), 0);
  EXPECT_EQ(TestFunction<int (*)()>("lomtest_no_initialize.dll", "TestExecuted")(), 0);
  int32_t code = 5;
  EXPECT_FALSE(h.LastError(ObjectType::LuaScript, code));  // no error object
}

TEST_F(ScriptHostTest, MissingLibraryIsNamedAtEveryRun) {
  ScriptLibraryNames names = Names();
  names.cScript = "lomnothere.dll";
  ScriptHosting h(ScriptEngineFlags{true, false, true, true}, names);
  for (int run = 0; run < 2; ++run) {
    messages.Clear();
    EXPECT_FALSE(Run(h, ObjectType::CScript, "int main(void){return 0;}").ran);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_NE(messages.boxes[0].text.find("liblomnothere.so"), std::string::npos)
        << messages.boxes[0].text;
  }
  EXPECT_EQ(symbol->ObjectCount(), 0);
}

TEST_F(ScriptHostTest, LastErrorOfAKindWithoutEngineIsNoErrorObject) {
  int32_t code = 5;
  EXPECT_FALSE(hosting.LastError(ObjectType::LuaScript, code));     // never loaded
  EXPECT_FALSE(hosting.LastError(ObjectType::MatlabScript, code));  // no library kind
  RunLua("x = nil + 1");
  EXPECT_TRUE(hosting.LastError(ObjectType::LuaScript, code));
  EXPECT_EQ(code, 1);
  RunLua("rectangle(0,0,1,1)");
  EXPECT_FALSE(hosting.LastError(ObjectType::LuaScript, code));  // not the earlier run's
}

TEST_F(ScriptHostTest, TimeoutTextAboveHalfASecondReachesTheLibrary) {
  auto last = TestFunction<float (*)()>("lomtest_script_library.dll", "TestLastTimeout");
  const struct {
    const char* text;
    float seen;
    size_t boxes;
  } kCases[] = {{"0.5", -1, 0}, {"0.6", 0.6f, 0}, {"", 3, 1}, {"12,5", 12.5f, 0}};
  for (const auto& c : kCases) {
    messages.Clear();
    hosting.timeoutText = c.text;
    Run(hosting, ObjectType::TrellisScript, "rectangles");
    EXPECT_FLOAT_EQ(last(), c.seen) << c.text;
    EXPECT_EQ(messages.boxes.size(), c.boxes) << c.text;  // the number message only
  }
}

TEST_F(ScriptHostTest, PlacementScalesTurnsAndMovesTheGeneratedObjects) {
  ScriptRun run = MakeRun(ObjectType::LuaScript, "rectangle(1, 2, 3, 4)");
  const ScriptRunOutcome same = hosting.RunScriptObject(run);
  const auto m = Members(same);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(Int(m[0], 1), 1000);
  EXPECT_EQ(Int(m[0], 4), 4000);
  run.placement = {0, 2, -2, 0, 1000.9, -5};  // 200 %, 90 degrees
  const ScriptRunOutcome placed = hosting.RunScriptObject(run);
  const ObjectRecord* script = symbol->RecordAt(static_cast<uint32_t>(placed.recordIndex));
  EXPECT_EQ(ReadMatrix(script, kScriptMatrix), (TransformMatrix{0, 2, -2, 0, 1000, -5}));
  EXPECT_TRUE(IsSelected(script));
}

TEST_F(ScriptHostTest, RerunWithoutLibraryKeepsTheOldObject) {
  ScriptLibraryNames names = Names();
  names.lua = "lomnothere.dll";
  ScriptHosting h(ScriptEngineFlags{true, false, true, true}, names);
  ObjectRecord* r = symbol->InsertScriptObject(ObjectType::LuaScript, 0, 0, 0, 0, 10, "rectangle(0,0,1,1)",
                                               1000, DefaultTextFont(), 0);
  ASSERT_NE(r, nullptr);
  symbol->SelectObject(r);
  symbol->SetCurrentObject(r);
  EditScriptObject(*symbol, h.Present(), &h);
  EXPECT_EQ(symbol->ObjectCount(), 1);
  ASSERT_EQ(messages.boxes.size(), 1u);  // the library's name, and nothing more
  EXPECT_NE(messages.boxes[0].text.find("liblomnothere.so"), std::string::npos);
}

TEST_F(ScriptHostTest, RerunReplacesTheObject) {
  ScriptRun run = MakeRun(ObjectType::LuaScript, "rectangle(0,0,1,1) circle(0,0,1)");
  ObjectRecord* r = symbol->RecordAt(static_cast<uint32_t>(hosting.RunScriptObject(run).recordIndex));
  symbol->SetCurrentObject(r);
  EditScriptObject(*symbol, hosting.Present(), &hosting);
  EXPECT_EQ(symbol->ObjectCount(), 3);
  EXPECT_TRUE(messages.boxes.empty());
}

// A C script is the user's own program: what it sends over the pipe is checked, and it
// cannot take the host down.
TEST_F(ScriptHostTest, CScriptsThatMisbehaveEndWithAMessage) {
  const struct {
    const char* name;
    const char* script;
    const char* message;
  } kCases[] = {
      {"null", "int main(void){ int *p = 0; *p = 1; return 0; }", "The C script crashed"},
      {"abort", "#include <stdlib.h>\nint main(void){ abort(); }", "The C script crashed"},
      {"bad tag", "#include <unistd.h>\nint main(void){ write(3, \"Z\", 1); return 0; }",
       "The C script runner sent a malformed message"},
      {"huge count",
       "#include <unistd.h>\nint main(void){ write(3, \"P\\xff\\xff\\xff\\x7f\", 5); return 0; }",
       "The C script runner sent a malformed message"},
      {"no main", "int start(void){ return 0; }", "The C script has no function main"},
      {"exit code", "#include <stdlib.h>\nint main(void){ exit(4); }", "The C script ended with exit code 4"},
      {"main result", "int main(void){ rectangle(0,0,1,1); return 3; }", "The C script's main returned 3"},
      {"compile", "int main(void){\n  return x;\n}", "Line 2: 'x' undeclared"},
  };
  for (const auto& c : kCases) {
    messages.Clear();
    Run(hosting, ObjectType::CScript, c.script);
    ASSERT_EQ(messages.Texts().size(), 1u) << c.name;
    EXPECT_EQ(messages.Texts()[0].rfind(c.message, 0), 0u) << c.name << ": " << messages.Texts()[0];
  }
}

TEST_F(ScriptHostTest, CScriptStopsAtTheLimitWithoutRunningOn) {
  hosting.timeoutText = "20";
  const ScriptRunOutcome o = Run(hosting, ObjectType::CScript,
                                 "int main(void){ for (;;) rectangle(0,0,1,1); }", 50);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Maximum number of generated objects exceeded"});
  EXPECT_GE(Members(o).size(), 50u);  // objects already on their way are still made
}

}  // namespace
}  // namespace lom::testing
