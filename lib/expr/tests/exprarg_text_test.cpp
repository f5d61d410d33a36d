// The core's attribute, text, settings and emptiness built-ins, called as the call
// instruction calls them.
#include <gtest/gtest.h>

#include <string>

#include "data/tests/temp_userdir.h"
#include "expr/tests/builtin_call.h"
#include "data/tests/test_support.h"
#include "result/result.h"

namespace {

// "text" for a text result, "int n" for an integer, "(undefined)" without
// data: the type matters, leftString answers the integer 0 on a mismatch.
std::string typed(const exprValue& value) {
  if (!value.hasData()) return "(undefined)";
  switch (value.data->typeCode()) {
    case resultText: return std::string("\"") + value.asText().c_str() + "\"";
    case resultInt: return "int " + std::to_string(value.asInt());
    case resultDouble: return "double " + std::to_string(value.asDouble());
    default: return "type " + std::to_string(value.data->typeCode());
  }
}

struct TextCase {
  const char* builtin;
  exprValue first;
  exprValue second;
  const char* expected;
};

TEST(TextBuiltins, Cases) {
  const TextCase cases[] = {
      {"leftString", exprValue("trellis"), exprValue("tre"), "\"llis\""},
      {"leftString", exprValue("abcdef"), exprValue("abc"), "\"def\""},
      {"leftString", exprValue("abcdef"), exprValue("abd"), "int 0"},
      {"leftString", exprValue("abc"), exprValue("abcd"), "int 0"},
      {"leftString", exprValue("abc"), exprValue("abc"), "\"\""},
      {"leftString", exprValue("abc"), exprValue(""), "\"abc\""},
      {"leftString", exprValue("Trellis"), exprValue("tre"), "int 0"},
      {"leftString", exprValue(12.5), exprValue("12"), "\".5\""},
      {"leftString", exprValue(), exprValue("-nu"), "\"ll-\""},
      {"truncLeft", exprValue("script"), exprValue(2), "\"sc\""},
      {"truncLeft", exprValue("abcdef"), exprValue(3.9), "\"abc\""},
      {"truncLeft", exprValue("script"), exprValue(10), "\"script\""},
      {"truncLeft", exprValue("script"), exprValue(0), "\"\""},
      {"truncLeft", exprValue("script"), exprValue(-1), "\"script\""},
      {"truncRight", exprValue("script"), exprValue(3), "\"pt\""},
      {"truncRight", exprValue("abcdef"), exprValue(3), "\"ef\""},
      {"truncRight", exprValue("script"), exprValue(10), "\"script\""},
      {"truncRight", exprValue("script"), exprValue(6), "\"script\""},
      {"truncRight", exprValue("script"), exprValue(1), "\"\""},
      {"truncRight", exprValue("script"), exprValue(0), "\"\""},
      {"truncRight", exprValue("script"), exprValue(-2), "\"script\""},
      {"toHTML", exprValue("x<y z"), exprValue(), "\"x&lt;y&nbsp;z\""},
      {"toHTML", exprValue("\"a\" & b>c\nd"), exprValue(), "\"&quot;a&quot;&nbsp;&amp;&nbsp;b&gt;c<br/>d\""},
      {"toHTML", exprValue(), exprValue(), "\"-null-\""},
      {"varQueryEmpty", exprValue(), exprValue(), "int 1"},
      {"varQueryEmpty", exprValue(0), exprValue(), "int 0"},
      {"varQueryEmpty", exprValue(""), exprValue(), "int 0"},
  };
  for (const TextCase& c : cases) {
    const exprValue result = callBuiltin(groupSys, c.builtin, {c.first, c.second});
    EXPECT_EQ(typed(result), c.expected) << c.builtin << "(" << textOf(c.first) << ", " << textOf(c.second) << ")";
  }
}

// A long escaped text is cut to what a value holds before the entity that
// would not fit, never inside it.
TEST(TextBuiltins, ToHTMLCutsBetweenEntities) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {std::string(300, ' '),
       [] {
         std::string s;
         for (int i = 0; i < 127; ++i) s += "&nbsp;";
         return s;
       }()},
      {std::string(764, 'a') + "<b", std::string(764, 'a')},
      {std::string(762, 'a') + "<b", std::string(762, 'a') + "&lt;b"},
      {std::string(762, 'a') + "\n\n", std::string(762, 'a') + "<br/>"},
  };
  for (const auto& c : cases) {
    const exprValue result = callBuiltin(groupSys, "toHTML", {exprValue(c.text.c_str())});
    EXPECT_EQ(textOf(result), c.expected) << c.text.size();
  }
}

TEST(TextBuiltins, RightAndMidStringAreNotThereYet) {
  EXPECT_EQ(raisedMessage([] {
              callBuiltin(groupSys, "rightString", {exprValue("abc"), exprValue("b"), exprValue(1)});
            }),
            "Not yet");
  EXPECT_EQ(raisedMessage([] { callBuiltin(groupSys, "midString", {exprValue("abc"), exprValue("b")}); }), "Not yet");
}

// --- attributes

// A variable with the attribute table a reference shares, as "&name" passes
// it.
TEST(AttributeBuiltins, SetFindAndListThroughAReference) {
  exprValue variable(1.0);
  variable.ensureAttributeTable(1);
  exprValue reference = variable;
  callBuiltin(groupSys, "varAttrSet", {reference, exprValue("w"), exprValue(2.5)});
  callBuiltin(groupSys, "varAttrSet", {reference, exprValue("w"), exprValue(3.0)});
  callBuiltin(groupSys, "varAttrSet", {reference, exprValue("a"), exprValue("left")});
  ASSERT_EQ(variable.attributeCount(), 2u);
  EXPECT_EQ(variable.findAttribute("w")->asDouble(), 3.0);

  const struct {
    const char* builtin;
    exprValue second;
    const char* expected;
  } cases[] = {
      {"varAttrFind", exprValue("w"), "int 1"},
      {"varAttrFind", exprValue("W"), "int 0"},
      {"varAttrFindValue", exprValue("w"), "double 3.000000"},
      {"varAttrFindValue", exprValue("x"), "(undefined)"},
      {"varAttrName", exprValue(0), "\"a\""},
      {"varAttrName", exprValue(1.7), "\"w\""},
      {"varAttrName", exprValue(2), "\"\""},
      {"varAttrName", exprValue(-1), "\"\""},
      {"varAttrCount", exprValue(), "int 2"},
      {"varAttrValue", exprValue(0), "\"left\""},
      {"varAttrValue", exprValue(1), "double 3.000000"},
      {"varAttrValue", exprValue(2), "(undefined)"},
      {"varAttrValue", exprValue(-1), "(undefined)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(typed(callBuiltin(groupSys, c.builtin, {variable, c.second})), c.expected)
        << c.builtin << "(" << textOf(c.second) << ")";
  }
}

TEST(AttributeBuiltins, AValueWithoutAttributes) {
  for (const exprValue& value : {exprValue(4), exprValue()}) {
    EXPECT_EQ(typed(callBuiltin(groupSys, "varAttrFind", {value, exprValue("w")})), "int 0");
    EXPECT_EQ(typed(callBuiltin(groupSys, "varAttrCount", {value})), "int 0");
    EXPECT_EQ(typed(callBuiltin(groupSys, "varAttrName", {value, exprValue(0)})), "\"\"");
    EXPECT_EQ(typed(callBuiltin(groupSys, "varAttrValue", {value, exprValue(0)})), "(undefined)");
    EXPECT_FALSE(value.hasAttributeTable());
  }
}

// --- settings in "~/bt.ini" of a temporary user folder

class SettingsBuiltins : public ::testing::Test {
 protected:
  std::string iniText() const { return readFileBytes(user.file("bt.ini")); }
  bool iniExists() const { return std::filesystem::exists(user.file("bt.ini")); }

  TempUserDir user;
};

TEST_F(SettingsBuiltins, GetOfAMissingKeyLeavesTheFileAlone) {
  EXPECT_EQ(typed(callBuiltin(groupSys, "IniFileGet", {exprValue("script.count"), exprValue("Integer")})), "int 0");
  EXPECT_FALSE(iniExists());
  writeFileBytes(user.file("bt.ini"), "other=1\n");
  EXPECT_EQ(typed(callBuiltin(groupSys, "IniFileGet", {exprValue("script.count"), exprValue("Double")})),
            "double 0.000000");
  EXPECT_EQ(typed(callBuiltin(groupSys, "IniFileGet", {exprValue("script.name"), exprValue("Readable text")})), "\"\"");
  EXPECT_EQ(iniText(), "other=1\n");
}

TEST_F(SettingsBuiltins, SetAddsAMissingKeyAndKeepsAnExistingOne) {
  EXPECT_EQ(
      typed(callBuiltin(groupSys, "IniFileSet", {exprValue("script.count"), exprValue("Integer"), exprValue(11)})),
      "int 11");
  EXPECT_EQ(iniText(), "script.count=11\r\n");
  EXPECT_EQ(
      typed(callBuiltin(groupSys, "IniFileSet", {exprValue("script.count"), exprValue("Integer"), exprValue(12)})),
      "int 11");
  EXPECT_EQ(iniText(), "script.count=11\r\n");
  EXPECT_EQ(typed(callBuiltin(groupSys, "IniFileGet", {exprValue("script.count"), exprValue(0)})), "int 11");

  EXPECT_EQ(
      typed(callBuiltin(groupSys, "IniFileSet", {exprValue("script.scale"), exprValue("double"), exprValue(2.5)})),
      "double 2.500000");
  EXPECT_EQ(typed(callBuiltin(groupSys, "IniFileSet",
                              {exprValue("script.name"), exprValue("Readable text"), exprValue("mask A")})),
            "\"mask A\"");
  EXPECT_EQ(
      typed(callBuiltin(groupSys, "IniFileSet", {exprValue("script.trunc"), exprValue("Integer"), exprValue(-7.9)})),
      "int -7");
  EXPECT_EQ(typed(callBuiltin(groupSys, "IniFileGet", {exprValue("script.name"), exprValue(5)})), "\"mask A\"");
  EXPECT_EQ(iniText(), "script.count=11\r\nscript.scale=2.5\r\nscript.name=mask A\r\nscript.trunc=-7\r\n");
}

TEST_F(SettingsBuiltins, UnsupportedTypesWarnAndGiveZero) {
  for (const char* builtin : {"IniFileGet", "IniFileSet"}) {
    RecordingSink sink;
    stdErrorSinkScope scope(&sink);
    const exprValue result =
        callBuiltin(groupSys, builtin, {exprValue("script.z"), exprValue("Complex"), exprValue(3)});
    EXPECT_EQ(typed(result), "int 0") << builtin;
    ASSERT_EQ(sink.log.size(), 1u) << builtin;
    EXPECT_EQ(sink.log[0].entry, "warning");
    EXPECT_EQ(sink.log[0].text, "Type is not yet supported");
  }
  EXPECT_FALSE(iniExists());
}

// The keys that bound runs are refused, however the key is written, and the
// file stays as it was; reading them is allowed, and so are keys that only
// begin alike.
TEST_F(SettingsBuiltins, SetRefusesTheKeysThatBoundRuns) {
  writeFileBytes(user.file("bt.ini"), "run.max_memory_mb=300\r\n");
  for (const char* key : {"run.max_memory_mb", " run.max_memory_mb ", "run.other", "run"}) {
    EXPECT_EQ(raisedMessage([key] {
                callBuiltin(groupSys, "IniFileSet", {exprValue(key), exprValue("Integer"), exprValue(100000)});
              }),
              std::string("The setting ") + key + " bounds every run; a script cannot set it")
        << key;
  }
  EXPECT_EQ(iniText(), "run.max_memory_mb=300\r\n");
  EXPECT_EQ(typed(callBuiltin(groupSys, "IniFileGet", {exprValue("run.max_memory_mb"), exprValue("Integer")})),
            "int 300");
  EXPECT_EQ(
      typed(callBuiltin(groupSys, "IniFileSet", {exprValue("runs.count"), exprValue("Integer"), exprValue(2)})),
      "int 2");
  EXPECT_EQ(iniText(), "run.max_memory_mb=300\r\nruns.count=2\r\n");
}

TEST_F(SettingsBuiltins, AnEmptyKeyIsAnError) {
  EXPECT_EQ(raisedMessage([] {
              callBuiltin(groupSys, "IniFileGet", {exprValue(""), exprValue("Integer")});
            }),
            "Ini file fail: the setting has no key");
}

}  // namespace
