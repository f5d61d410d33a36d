// Forms and typed fields of the HTML pages: field names with classes and
// index suffixes, text inputs and areas, the FCKeditor block, calendar
// fields, forms, and values that hold markup.
#include <gtest/gtest.h>

#include <expat.h>

#include <string>

#include "data/tests/temp_userdir.h"
#include "data/stderror.h"
#include "data/txtoutputstream.h"
#include "html/htmlconvert.h"
#include "html/txthtmloutput.h"

namespace {

// Whether text is a well-formed fragment (wrapped in one element).
bool wellFormed(const std::string& text, std::string* error = nullptr) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  // No entities are declared, so only the five built into XML are accepted; an "&nbsp;" in the
  // text makes the parse fail.
  const std::string document = "<fragment>" + text + "</fragment>";
  // The final 1 marks the document as complete, so an element left open is an error too.
  const bool ok = XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
  // The error code belongs to the parser and has to be read before the parser is freed.
  if (!ok && error) *error = XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  return ok;
}

// Gives each test a page that writes to memory, with "/btcr" as the configured folder. The stream
// is declared before the page because the page holds its address and must be destroyed first.
class HtmlForms : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFileBytes(user_.file("bt.ini"), "webDB.phppath=/btcr\n");
    // Settings read earlier are dropped after bt.ini is written, so that the next lookup reads
    // this file. TearDown drops them again to keep "/btcr" out of later tests.
    htmlForgetSettings();
  }
  void TearDown() override { htmlForgetSettings(); }
  // Returns a copy, so a result kept by a test survives a later rewind.
  std::string text() const { return text_.text(); }
  TempUserDir user_;
  txtStringOutputStream text_{1024};
  txtHtmlCSSOutput page_{&text_, false};
};

// The part before the colon becomes the class of a SPAN around the field, and the index suffix
// goes on the name alone.
TEST_F(HtmlForms, FieldNamesCarryClassAndIndexes) {
  page_.setFieldIndexes(2, -1, -1);
  page_.hiddenField("grp:Weight", "5");
  EXPECT_EQ(text(), "<SPAN CLASS=\"grp\"><INPUT type=\"HIDDEN\" NAME=\"Weight[2]\" VALUE=\"5\" />\n</SPAN>\n");
  const struct {
    int32_t x, y, z;
    const char* name;
  } cases[] = {{-1, 4, 5, "w"}, {1, -1, 5, "w[1]"}, {1, 2, -1, "w[1][2]"}, {1, 2, 3, "w[1][2][3]"}};
  for (const auto& c : cases) {
    // Without the rewind the output of earlier cases would stay in front and the exact comparison
    // would fail.
    text_.rewind();
    page_.setFieldIndexes(c.x, c.y, c.z);
    page_.checkBox(true, "w", false);
    EXPECT_EQ(text(), std::string("<input type=\"checkbox\" checked=\"checked\" readonly=\"readonly\" NAME=\"") +
                          c.name + "\" />");
  }
}

// Size 40 gives a one-line input, while 600 gives a text area. The sixth number picks the key
// check (2 adds check_number), and the last flag turns the area into an editor block.
TEST_F(HtmlForms, TextFieldsBySize) {
  page_.textField(nullptr, "v", "f", 40, true, nullptr, 0, false, false, false);
  EXPECT_EQ(text(), "<INPUT type=\"text\" NAME=\"f\" value=\"v\" size=\"40\" />\n");
  text_.rewind();
  page_.textField(nullptr, "v", "f", 600, true, nullptr, 2, false, false, false);
  EXPECT_EQ(text(), "<textarea NAME=\"f\" rows=\"7\" onKeyPress='return check_number(event,this)' cols=\"100\">\n"
                    "v</textarea>\n");
  text_.rewind();
  page_.textField(nullptr, "v", "f", 600, true, nullptr, 0, false, false, true);
  EXPECT_NE(text().find("oFCKeditor0.Height = 70 ;\n    oFCKeditor0.Width = 1000 ;"), std::string::npos) << text();
  EXPECT_NE(text().find("<textarea NAME=\"f\" style=\"WIDTH: 800px; HEIGHT: 512px\">\nv</textarea>"),
            std::string::npos);
  text_.rewind();
  page_.phoneField("123", "tel", true);
  EXPECT_EQ(text(), "<INPUT type=\"text\" NAME=\"tel\" value=\"123\" size=\"0\" readonly=\"readonly\""
                    " onKeyPress='return check_phone(event,this)' />\n");
}

TEST_F(HtmlForms, DateFieldsShowTheirValue) {
  // The value has to appear twice: in the hidden input that the form sends and in the span that
  // the reader sees.
  page_.dateField("2006-03-14", "day", false, true);
  const std::string editable = text();
  EXPECT_NE(editable.find("<input type=\"hidden\" name=\"day\" id=\"day_val\" readonly=\"1\" value=\"2006-03-14\" />"),
            std::string::npos);
  EXPECT_NE(editable.find("id=\"day_show\" >2006-03-14</span>"), std::string::npos);
  EXPECT_NE(editable.find("background-color: #ff8;"), std::string::npos);
  EXPECT_NE(editable.find("backgroundColor='#ff0'"), std::string::npos);
  EXPECT_NE(editable.find("Calendar.setup"), std::string::npos);
  EXPECT_TRUE(wellFormed(editable));
  text_.rewind();
  // Only the last argument differs from the first call; without it the highlight colour and the
  // calendar script are gone.
  page_.dateField("2006-03-14", "day", false, false);
  EXPECT_NE(text().find("background-color: #fff;"), std::string::npos);
  EXPECT_EQ(text().find("<script"), std::string::npos);
  text_.rewind();
  page_.dateTimeField("2006-03-14 10:2", "at", false, false);
  // The short time is kept as given and followed by a colon and two blanks.
  EXPECT_NE(text().find("value=\"2006-03-14 10:2:  \""), std::string::npos) << text();
}

// An empty page name falls back to "start" from the web context. The second form names its page
// and gets no submenu field, although number 4 is still set.
TEST_F(HtmlForms, FormsPostToTheirPage) {
  page_.setWebContext("", "", "start", "", "", "");
  page_.setSubMenuNumber(4);
  page_.formOpen("", 2, "", false, "");
  EXPECT_EQ(text(), "\n<form method='post' action='/btcr/start.php?action=2'>"
                    "<INPUT type=\"HIDDEN\" NAME=\"submenu\" VALUE=\"4\" />\n");
  text_.rewind();
  page_.formOpen("other", 1, "", true, "");
  EXPECT_EQ(text(), "\n<form enctype=\"multipart/form-data\" method='post' action='/btcr/other.php?action=1'>");
  try {
    page_.formOpen("x", -1, "", false, "");
    // Reached only when nothing was thrown. An exception of another type is not caught here and
    // fails the test as well.
    FAIL() << "a negative action was taken";
  } catch (const stdError_Range&) {
  }
}

TEST_F(HtmlForms, ValuesWithMarkupStayInsideTheirAttribute) {
  // Holds both kinds of quote, a tag and a ready-made entity, so each writer has to escape for its
  // own surroundings.
  const char* hostile = "x\" onclick=\"y' <b>&amp;";
  // The writers below all add to one stream without a rewind, so a single parse at the end covers
  // them together.
  page_.setFieldIndexes(-1, -1, -1);
  page_.hiddenField("a", hostile);
  page_.textField("L", hostile, "cls\":n\"ame", 10, true, nullptr, 0, false, false, false);
  page_.textField(nullptr, hostile, "t", 90, true, nullptr, 0, false, false, false);
  page_.selectOpen(hostile, 0, false);
  page_.option(hostile, hostile, true);
  page_.selectClose();
  page_.listOpen("l", 3, true, -1, false);
  page_.listClose();
  page_.button(hostile, "submit", 9);
  page_.fileField(hostile, "up");
  page_.dateField(hostile, hostile, false, true);
  page_.formOpen(hostile, 1, "", false, "");
  page_.formClose();
  std::string error;
  EXPECT_TRUE(wellFormed(text(), &error)) << error << "\n" << text();
  // Needed besides the parse: if only the double quotes stayed unescaped, the value would end
  // early and "onclick" would become a real attribute in XML that is still well-formed.
  EXPECT_EQ(text().find("onclick=\"y"), std::string::npos) << text();
}

}  // namespace
