// The report functions of scripts ("dsp::Cell" and its kin): their bodies on
// a runner whose current output is an XHTML page (or an XML document) in
// memory, and their registrations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tests/temp_userdir.h"
#include "data/txtoutputstream.h"
#include "data/txtreadyoutputs.h"
#include "data/txtxmloutput.h"
#include "expr/coreregistry.h"
#include "expr/expression.h"
#include "html/htmlconvert.h"
#include "html/reportfunctions.h"
#include "html/txthtmloutput.h"

namespace {

using Body = bool (exprArgChecker::*)(exprValue&, exprValue*, exprWidthProfiles&, int32_t);

// The two overloads let the argument lists below mix texts and numbers, so a case can pass a
// choice either as its number or as its text, such as v(2) or v("Right").
exprValue v(const char* text) { return exprValue(text); }
exprValue v(int32_t number) { return exprValue(number); }
// Gives tableOpen its column widths as one array value of two elements. A table opened with a
// single argument and no widths is refused, as a later test shows.
exprValue widths() {
  const double values[2] = {20, 40};
  return exprValue(values, 2);
}

// Declaration order matters here: page_ keeps writing to text_, and runner_ refers to page_, so
// each must be constructed after the object it points to and destroyed before it. Table, row and
// menu state lives in these members, which is why calls within one test build on each other while
// each test starts afresh.
class ReportFunctions : public ::testing::Test {
 protected:
  // The ini file has to exist before the settings are forgotten, so that a later read can find
  // this test's file. TearDown forgets them again, which keeps values from this temporary
  // directory out of the next test.
  void SetUp() override {
    writeFileBytes(user_.file("bt.ini"), "webDB.phppath=/btcr\n");
    htmlForgetSettings();
    page_.setPreformatted(false);  // as the script's fopen leaves it
  }
  void TearDown() override { htmlForgetSettings(); }

  // Calls a body with the arguments on the runner; answers its answer.
  bool call(Body body, std::vector<exprValue> arguments, exprValue* result = nullptr) {
    // The body is called through a member pointer of the base class on the runner. The width
    // profiles are new for each call, so nothing can carry over through them. An empty argument
    // list is passed as a null pointer with count 0, and a caller that gives no result pointer
    // gets its value dropped.
    exprValue ignored;
    exprWidthProfiles profiles;
    return (runner_.*body)(result ? *result : ignored, arguments.empty() ? nullptr : arguments.data(), profiles,
                           static_cast<int32_t>(arguments.size()));
  }
  // The text written since the last call of written().
  std::string written() {
    // The stream keeps its whole text, and seen_ marks how far the tests have read. If 120
    // characters were there at the last call and 150 are now, the last 30 are returned. A second
    // call without new output therefore returns an empty string.
    std::string all = text_.text();
    std::string fresh = all.substr(seen_);
    seen_ = all.size();
    return fresh;
  }

  TempUserDir user_;
  txtStringOutputStream text_{1024};
  txtHtmlCSSOutput page_{&text_, false};
  exprRunnerBase runner_{0, ccRefOutput(&page_), nullptr, 64};
  size_t seen_ = 0;
};

// The arguments after the text are column span, horizontal alignment, vertical alignment and
// style. In the second case 1, 2, 0, 3 give no colspan, center, top and the green class; in the
// third the same positions are filled by texts.
TEST_F(ReportFunctions, CellLayoutsFromTheirArguments) {
  const struct {
    const char* name;
    std::vector<exprValue> arguments;
    const char* opening;
  } cases[] = {
      {"text only: body cell, vertical alignment kept", {v("x")}, "<td class=\"btbody\" valign=\"top\">\nx</td>"},
      {"span, center, top, green", {v("x"), v(1), v(2), v(0), v(3)}, "<td class=\"btgreencell\" align=\"center\" "
                                                                     "valign=\"top\">\nx</td>"},
      {"choice texts", {v("x"), v(3), v("Right"), v("Bottom"), v("Header")},
       "<td class=\"btheader\" colspan=\"3\" align=\"right\" valign=\"bottom\">\nx</td>"},
      {"style Body is style 0", {v("x"), v(1), v(0), v(2), v(0)}, "<td>\nx</td>"},
      {"markup in the text", {v("a<b & \"c\"")}, "a&lt;b &amp; &quot;c&quot;</td>"},
  };
  // Table and row are opened once and shared by all cases. Without an open table the loop would
  // only produce follow-up failures, hence the ASSERT.
  ASSERT_TRUE(call(&exprArgChecker::tableOpen, {v(0), widths()}));
  call(&exprArgChecker::Row, {});
  for (const auto& c : cases) {
    // The result is dropped on purpose: this moves the mark, so the search below sees just the
    // output of this case's cell.
    written();
    // A case can leave another vertical alignment behind, such as Bottom in the third one. The
    // reset makes the cases independent of their order, and the text-only case relies on it for
    // its valign="top".
    page_.setCellVAlign(0);  // what the output has before the call
    ASSERT_TRUE(call(&exprArgChecker::Cell, c.arguments)) << c.name;
    EXPECT_NE(written().find(c.opening), std::string::npos) << c.name << "\n" << text_.text();
  }
  call(&exprArgChecker::tableClose, {});
  EXPECT_NE(written().find("</table>"), std::string::npos);
}

// setCellIndex without arguments answers true on the silent runner but false on one with a page,
// so a missing output is decided before the arguments are looked at.
TEST_F(ReportFunctions, TableOpenNeedsItsWidthsAndEveryBodyNeedsAnOutput) {
  EXPECT_FALSE(call(&exprArgChecker::tableOpen, {v(1)}));
  EXPECT_EQ(written(), "");
  exprRunnerBase silent{0, ccRefOutput(), nullptr, 64};
  exprValue ignored;
  exprWidthProfiles profiles;
  exprValue text = v("x");
  EXPECT_TRUE(silent.Cell(ignored, &text, profiles, 1));
  EXPECT_TRUE(silent.setCellIndex(ignored, nullptr, profiles, 0));
}

// A header without a level becomes h1 and level 2 becomes h3, so the level counts from zero.
// Anchor and a link of type 1 both turn the space into an underscore; they must agree, or the link
// would miss its anchor.
TEST_F(ReportFunctions, HeadersAnchorsAndLinks) {
  call(&exprArgChecker::Header, {v("Intro")});
  EXPECT_NE(written().find("<h1>Intro</h1>"), std::string::npos);
  call(&exprArgChecker::Header, {v("Deep"), v(2)});
  EXPECT_NE(written().find("<h3>Deep</h3>"), std::string::npos);
  call(&exprArgChecker::Anchor, {v("Results list"), v("Results")});
  EXPECT_NE(written().find("<a name=\"Results_list\">Results</a>"), std::string::npos);
  call(&exprArgChecker::Link, {v("go"), v("Results list"), v(1)});
  EXPECT_NE(written().find("href=\"#Results_list\""), std::string::npos);
  // A quote in a popup or in the link arguments never ends the attribute.
  call(&exprArgChecker::Link, {v("go"), v("page"), v(0), v("say \"hi\""), v(1), v("a=\"1\"")});
  // Kept in a variable because two checks need the same text; a second written() would return
  // nothing.
  const std::string link = written();
  EXPECT_NE(link.find("href=\"page?a=&quot;1&quot;\""), std::string::npos) << link;
  EXPECT_EQ(link.find("\"hi\""), std::string::npos) << link;

  const struct {
    int32_t type;
    const char* expected;
  } targets[] = {{1, "@#Results_list"}, {2, "Results list"}, {0, "@Results list"}, {7, "@Results list"}};
  // Type 7 is no known type and gets the same form as type 0.
  for (const auto& t : targets) EXPECT_EQ(dspReport::linkTarget("Results list", t.type), t.expected);
}

TEST_F(ReportFunctions, MenuItemsByArgumentCount) {
  call(&exprArgChecker::MenuBarOpen, {v("File"), v("Edit")});
  const std::string bar = written();
  EXPECT_NE(bar.find("buttonClick(event, 'menu_btdbMenu_file');"), std::string::npos);
  // The script's bar: no margins, 75 em wide, not centred.
  EXPECT_NE(bar.find("#menu_btdbMenu {\n  margin: 0px;\n  margin-left:0px;\n  margin-top:0px;\n  margin-right:0px;\n"
                     "  margin-bottom:0px;\n  text-align: left;\n  width: 75em;\n}"),
            std::string::npos)
      << bar;
  // The id must equal the one in the bar's buttonClick call, including the lower-case "file", or
  // the button would not find its menu.
  call(&exprArgChecker::MenuSubOpen, {v("File")});
  EXPECT_NE(written().find("<div id=\"menu_btdbMenu_file\" class=\"menu\">"), std::string::npos);
  call(&exprArgChecker::MenuItem, {});
  EXPECT_NE(written().find("menuItemSep"), std::string::npos);
  call(&exprArgChecker::MenuItem, {v("Files")});
  EXPECT_NE(written().find("<div class=\"menuItemHdr\">Files</div>"), std::string::npos);
  call(&exprArgChecker::MenuItem, {v("Open"), v("page")});
  EXPECT_NE(written().find("href='page'>Open</a>"), std::string::npos);
  // The href stands in single quotes here, so an apostrophe in the target has to be escaped to
  // keep it from ending the attribute.
  call(&exprArgChecker::MenuItem, {v("a<b"), v("x'y")});
  EXPECT_NE(written().find("href='x&#39;y'>a&lt;b</a>"), std::string::npos);
  exprValue number;
  call(&exprArgChecker::MenuSubMenu, {v("More")}, &number);
  EXPECT_EQ(number.asInt(), 1);
  call(&exprArgChecker::MenuClose, {});
  call(&exprArgChecker::MenuClose, {});
}

// One array argument supplies many button texts. Of the values 0 to 149 the first hundred are
// taken, so 99 is the last label and 100 must be absent.
TEST_F(ReportFunctions, MenuBarTakesTheFirstHundredTexts) {
  double numbers[150];
  for (int i = 0; i < 150; ++i) numbers[i] = i;
  const exprValue items(numbers, 150);
  call(&exprArgChecker::MenuBarOpen, {items});
  const std::string bar = written();
  size_t buttons = 0;
  for (size_t at = bar.find("menuButton"); at != std::string::npos; at = bar.find("menuButton", at + 1)) ++buttons;
  EXPECT_EQ(buttons, 100u);
  EXPECT_NE(bar.find(">99</a>"), std::string::npos) << bar;
  EXPECT_EQ(bar.find(">100</a>"), std::string::npos);
}

// Indexes that were not given stay -1: after 2 and 5 the third entry is still unset.
TEST_F(ReportFunctions, StylesIndexesAndElements) {
  call(&exprArgChecker::TextAttr, {v("Italics")});
  EXPECT_EQ(page_.textStyle, 2);
  EXPECT_FALSE(call(&exprArgChecker::setCellIndex, {}));
  EXPECT_TRUE(call(&exprArgChecker::setCellIndex, {v(2), v(5)}));
  EXPECT_EQ(page_.fieldIndexes()[0], 2);
  EXPECT_EQ(page_.fieldIndexes()[1], 5);
  EXPECT_EQ(page_.fieldIndexes()[2], -1);

  txtStringOutputStream xmlText(256);
  txtXmlOutput xml(&xmlText);
  exprRunnerBase onXml{0, ccRefOutput(&xml), nullptr, 64};
  exprValue ignored;
  exprWidthProfiles profiles;
  std::vector<exprValue> named = {v("item")};
  onXml.xmlOpen(ignored, named.data(), profiles, 1);
  std::vector<exprValue> withOptions = {v("9 bad<name"), v("kind=\"a\"")};
  // An XML name can't start with a digit or contain a space or "<". So "9 bad<name" gets a leading
  // underscore and has both characters replaced, while the options text goes into the tag as it
  // is.
  onXml.xmlOpen(ignored, withOptions.data(), profiles, 2);
  onXml.xmlClose(ignored, nullptr, profiles, 0);
  onXml.xmlClose(ignored, nullptr, profiles, 0);
  const std::string document = xmlText.text();
  EXPECT_NE(document.find("<item>"), std::string::npos) << document;
  EXPECT_NE(document.find("<_9_bad_name kind=\"a\">"), std::string::npos) << document;
  EXPECT_NE(document.find("</item>"), std::string::npos) << document;
}

// This test uses no fixture, so it has to register the tables itself before it looks up names. A
// found definition has an index of 0 or more. The last check makes sure that "include" of the
// display group doesn't resolve to the same entry as the system group's.
TEST(ReportFunctionRegistry, EveryFunctionIsRegisteredInTheDisplayGroup) {
  registerCoreTables();
  for (const char* name : {"include", "tableOpen", "tableClose", "Row", "Cell", "CellOpen", "CellClose", "Hdr",
                           "HdrOpen", "HdrClose", "Header", "Anchor", "HiddenField", "Link", "Line", "TextAttr",
                           "MenuBarOpen", "MenuItem", "MenuSubMenu", "MenuSubOpen", "MenuBarClose", "MenuSubClose",
                           "xmlOpen", "xmlClose", "setCellIndex"})
    EXPECT_GE(exprArgChecker::findDefinition(groupDsp, name), 0) << name;
  EXPECT_NE(exprArgChecker::findDefinition(groupDsp, "include"), exprArgChecker::findDefinition(groupSys, "include"));
}

}  // namespace
