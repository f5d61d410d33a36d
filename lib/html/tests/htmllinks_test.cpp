// Web-database links, popups and menus.
#include <gtest/gtest.h>

#include <string>

#include "data/tests/temp_userdir.h"
#include "data/txtoutputstream.h"
#include "html/htmlconvert.h"
#include "html/txthtmloutput.h"

namespace {

// Compares the links, popups and menus of txtHtmlOutput with the exact text they should write to a
// stream in memory. The fixture writes a bt.ini with "/folder" as the page folder and then drops
// the settings read before, in that order, so that addresses are built from this file; it drops
// them again at the end for the tests that follow. Each test makes its own page, because the menus
// flag is fixed on construction and the web context differs.
class HtmlLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFileBytes(user_.file("bt.ini"), "webDB.phppath=/folder\n");
    htmlForgetSettings();
  }
  void TearDown() override { htmlForgetSettings(); }
  TempUserDir user_;
  txtStringOutputStream text_{1024};
};

// "report" gets the folder and ".php", "/x/page" only ".php", and "@" is removed with the rest
// kept as it is. The literal page carries no session even though "S" is set; for "report" the
// session goes before the action.
TEST_F(HtmlLinks, AddressesOfPagesAndActions) {
  const struct {
    const char* name;
    const char* page;
    int32_t action;
    const char* extra;
    const char* sessionId;
    const char* expected;
  } cases[] = {
      {"plain address", "index.html", 32, "a=1", "", "\n<a href=\"index.html?a=1\">"},
      {"literal page", "@result.0001.html", 0, "", "S", "\n<a href=\"result.0001.html\">"},
      {"page with session", "report", 3, "", "S", "\n<a href=\"/folder/report.php?&amp;sid=S&amp;action=3\">"},
      {"page without session", "report", 3, "", "", "\n<a href=\"/folder/report.php?action=3\">"},
      {"extra arguments", "report", 4, "&amp;id=9", "", "\n<a href=\"/folder/report.php?action=4&amp;id=9\">"},
      {"rooted page", "/x/page", 5, "", "", "\n<a href=\"/x/page.php?action=5\">"},
  };
  for (const auto& c : cases) {
    // A new stream and page for each case keep the context of one from reaching the next.
    txtStringOutputStream text(256);
    txtHtmlOutput page(&text, false, false);
    page.setWebContext("", "", "start", c.sessionId, "", "");
    page.linkOpen(c.page, c.action, c.extra, nullptr);
    EXPECT_STREQ(text.text(), c.expected) << c.name;
  }
}

// The host goes only before the rooted "/p". The empty name becomes "start" in the configured
// folder, and only that link carries the submenu number.
TEST_F(HtmlLinks, HostTargetAndSubMenuNumber) {
  txtHtmlOutput page(&text_, false, false);
  page.setWebContext("example.org", "", "start", "", "srv", "");
  page.setSubMenuNumber(2);
  page.setLinkTarget("main");
  page.linkOpen("/p", 1, nullptr, nullptr);
  page.linkOpen("", 1, nullptr, nullptr);
  EXPECT_STREQ(text_.text(),
               "\n<a href=\"http://example.org/p.php?&amp;&amp;sqlsrv=srv&amp;action=1\" target=\"main\">"
               "\n<a href=\"/folder/start.php?&amp;&amp;sqlsrv=srv&amp;action=1&amp;submenu=2\" target=\"main\">");
}

TEST_F(HtmlLinks, PopupsAreEscapedInsideTheOverlibCall) {
  txtHtmlOutput page(&text_, false, false);
  // The text sits in a script string inside an HTML attribute, so two escapings apply: the
  // apostrophe and the backslash each get a backslash, while "<", ">" and blanks become entities.
  page.popupText("it's <b> \\ ok");
  EXPECT_STREQ(text_.text(),
               " onmouseover=\"return overlib('it\\'s&nbsp;&lt;b&gt;&nbsp;\\\\&nbsp;ok');\" "
               "onmouseout=\"return nd();\"");
}

TEST_F(HtmlLinks, ScriptTextWithoutPopupWritesOnlyTheText) {
  txtHtmlOutput page(&text_, false, false);
  // With the empty first argument the class and the script call are dropped as well.
  page.scriptText("", "t", "cls", "go()");
  EXPECT_STREQ(text_.text(), "t");
}

TEST_F(HtmlLinks, MenusWriteOnlyWithTheMenusFlag) {
  {
    txtHtmlOutput page(&text_, false, false);
    // Entries are numbered from 1 even when nothing is written. The second page below starts at 1
    // again, so the count belongs to the page.
    EXPECT_EQ(page.subMenuEntry("", "a"), 1);
    EXPECT_EQ(page.subMenuEntry("", "b"), 2);
    EXPECT_EQ(page.subMenuEntry("", "c"), 3);
    page.menuItem("report", 3, "", "x");
    page.menuSeparator();
    EXPECT_STREQ(text_.text(), "");
  }
  txtStringOutputStream menus(1024);
  txtHtmlOutput page(&menus, true, false);
  txtMenuEntry bar("Main", 0, 0, 0, 0);
  bar.setWidth(75);
  bar.clearCentred();
  page.menuBar(&bar, 0, "File", "Edit", "", nullptr);
  page.menuOpen("File", 0, "menu");
  // Action 31 writes the item as disabled text, while action 3 on the same page gives a link.
  page.menuItem("report", 31, "", "Disabled");
  page.menuItem("report", 3, "", "Open");
  EXPECT_EQ(page.subMenuEntry("", "More"), 1);
  page.menuClose();
  page.menuBarEnd();
  const std::string text = menus.text();
  // Position 0 is required: the style block has to come before the bar.
  EXPECT_EQ(text.find("<style type=\"text/css\">\n#menu_Main {\n  margin: 0px;\n  margin-left:0px;\n"), 0u);
  EXPECT_NE(text.find("  width: 75em;\n}\n</style>\n<div id=\"menu_Main\">\n<div class=\"menuBar\">\n"),
            std::string::npos);
  // The ids use the item names in lower case, so "Edit" is found as "menu_Main_edit".
  EXPECT_NE(text.find("buttonClick(event, 'menu_Main_edit');"), std::string::npos);
  EXPECT_NE(text.find(" <div id=\"menu_Main_file\" class=\"menu\">\n"), std::string::npos);
  EXPECT_NE(text.find("  <div class=\"menuItemDisabled\">Disabled</div>\n"), std::string::npos);
  EXPECT_NE(text.find(" <a class=\"menuItem\" href='/folder/report.php?action=3'>Open</a>\n"), std::string::npos);
  EXPECT_NE(text.find("menuItemMouseover(event,'subMenu__Main_1');"), std::string::npos);
  // The expected ending is exactly 18 characters long; a changed ending needs a changed number
  // too.
  EXPECT_EQ(text.substr(text.size() - 18), " </div>\n\n\n</div>\n\n");
}

}  // namespace
