// The HTML and XHTML outputs: conversion, page head and end, headings,
// tables and their classes, images, CGI headers and the file outputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/tests/temp_userdir.h"
#include "expr/exprarg_docs.h"
#include "data/txtoutputstream.h"
#include "html/htmlconvert.h"
#include "html/reportoutputs.h"
#include "html/txthtmloutput.h"
#include "data/txtoutputkinds.h"

namespace {

// Reads the bytes unchanged: text mode could turn "\r\n" into "\n" on some platforms, and the file
// output test compares line ends. A file that cannot be opened gives an empty string, so the
// checks on its text fail instead of this helper.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The size test comes first because the subtraction is unsigned: with a text shorter than the end
// it would wrap to a huge offset and compare would throw.
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A memory stream that also keeps the bytes written as bytes.
class byteStream : public txtStringOutputStream {
 public:
  byteStream() : txtStringOutputStream(256) {}
  // The bytes land in the same text as ordinary writes, so text() shows both in the order they
  // were written. The result counts items, not bytes, as fwrite does.
  size_t writeBytes(const void* data, size_t itemSize, size_t count) override {
    append(static_cast<const char*>(data), itemSize * count);
    return count;
  }
};

class HtmlOutput : public ::testing::Test {
 protected:
  // The conversion table is one instance shared by the pages of the process, so the mode set by
  // one test would carry over to the next without this reset.
  void SetUp() override {
    htmlForgetSettings();
    htmlConvertTable::instance().setPreformatted(false);
  }
  void TearDown() override { htmlForgetSettings(); }
  TempUserDir user_;
  // A fixture member outlives the pages made inside a test body. That matters because a page's
  // destructor may still write its closing tags to this stream.
  txtStringOutputStream text_{1024};
};

TEST_F(HtmlOutput, ConversionFollowsPreformattedMode) {
  // In preformatted mode a blank becomes "&nbsp; " and a newline starts a new paragraph; outside
  // it the blank stays and the newline becomes one break. The "\r" of "\r\n" leaves no trace, so a
  // DOS line end gives one break, not two.
  const struct {
    bool preformatted;
    const char* in;
    const char* out;
  } cases[] = {
      {true, "a b\nc", "a&nbsp; b<p><br/></p>c"},
      {false, "a b\nc", "a b<br/>c"},
      {false, "x\r\ny", "x<br/>y"},
      {false, "1 < 2 & \"3\" > 0", "1 &lt; 2 &amp; &quot;3&quot; &gt; 0"},
  };
  for (const auto& c : cases) {
    txtStringOutputStream text(64);
    txtHtmlOutput page(&text, false, false);
    page.setPreformatted(c.preformatted);
    page.write(c.in);
    EXPECT_STREQ(text.text(), c.out) << c.in;
  }
}

TEST_F(HtmlOutput, LongTextsConvertWhole) {
  txtHtmlOutput page(&text_, false, false);
  // Each "<" grows to the four characters "&lt;", so 30000 characters must come out as 120000. The
  // check of the last eight shows that the tail was not cut or split.
  const std::string many(30000, '<');
  page.write(many.c_str());
  const std::string out = text_.text();
  ASSERT_EQ(out.size(), 4u * 30000u);
  EXPECT_EQ(out.substr(out.size() - 8), "&lt;&lt;");
}

TEST_F(HtmlOutput, HeadingAnchorKeeps94Characters) {
  txtHtmlOutput page(&text_, false, false);
  // The blank at index 3 becomes "_" in the anchor, which also stops after 94 of the 120
  // characters. The visible heading keeps its blank and its full length.
  std::string title(120, 'x');
  title[3] = ' ';
  page.heading(title.c_str(), 2);
  std::string anchor = std::string(94, 'x');
  anchor[3] = '_';
  EXPECT_EQ(std::string(text_.text()), "<a name=\"" + anchor + "\"><h2>" + title + "</h2></a>\n");
}

TEST_F(HtmlOutput, PageFlagOffWritesOnlyTheCallsMarkup) {
  {
    // The second argument turns the menu scripts on, the third the page frame. With the third off,
    // pageOpen returns at once and the destructor adds no end, so the paragraph stands alone.
    txtHtmlOutput page(&text_, true, false);
    page.pageOpen("T", nullptr, 0);
    page.paragraph("p");
  }
  EXPECT_STREQ(text_.text(), "<p>p</p>\n");
}

TEST_F(HtmlOutput, PageHeadAndEndOfBothFlavours) {
  {
    // The inner scope matters: the page end is written by the destructor, so the text is complete
    // only after the block.
    txtHtmlOutput page(&text_, true, true);
    page.pageOpen("T", "next.html", 5);
  }
  const std::string html = text_.text();
  EXPECT_EQ(html.find("<HTML>\n<head><TITLE>T</TITLE>\n<meta http-equiv=\"expires\" content=\"1 Jan 1970\">"
                      "<meta http-equiv=\"refresh\" content=\"5;url=next.html\">"),
            0u);
  // This script is written whenever menus are on, whatever the page head mask holds, so the check
  // does not depend on the mask.
  EXPECT_NE(html.find("<script type=\"text/javascript\" src=\"/scripts/bttools.js\"></script>\n"), std::string::npos);
  EXPECT_NE(html.find("</head>\n<BODY>\n<div id=\"overDiv\""), std::string::npos);
  // Nothing was written into the body, so the closing tags follow the overDiv element directly.
  EXPECT_TRUE(endsWith(html, "</div>\n<br/>\n</BODY>\n</HTML>\n"));

  txtStringOutputStream css(1024);
  {
    txtHtmlCSSOutput page(&css, true);
    page.pageOpen("T", nullptr, 0);
  }
  const std::string xhtml = css.text();
  EXPECT_EQ(xhtml.find("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\""), 0u);
  EXPECT_NE(xhtml.find("<head><title>Ri-RA - T</title>\n<link href=\"/style/crprocess.css\" title=\"btmain\""),
            std::string::npos);
  // The style-sheet output has menus on too, but its body gets no overDiv element, so the end
  // follows the body tag at once.
  EXPECT_TRUE(endsWith(xhtml, "<body>\n<br/>\n</body>\n</html>\n"));
}

TEST_F(HtmlOutput, NoPageEndWithoutAHead) {
  { txtHtmlOutput page(&text_, false, true); }
  EXPECT_STREQ(text_.text(), "");
}

TEST_F(HtmlOutput, TablesCarryBordersAndClasses) {
  {
    txtHtmlOutput page(&text_, false, false);
    // The final 0 ends the list of widths, as the nullptr in the next call ends the list of header
    // texts. Kind 1 gives the border.
    page.tableOpenWidths(1, 10, 20, 0);
    page.headerRow("a", "b", nullptr);
    page.tableClose();
  }
  const std::string html = text_.text();
  EXPECT_EQ(html.find("<table border=1>\n<tr>\n<td WIDTH=\"0\" "), std::string::npos);
  EXPECT_EQ(html, "<table border=1>\n<tr>\n<td>\na</td>\n<td>\nb</td>\n</tr>\n</table>\n");

  txtStringOutputStream css(256);
  {
    txtHtmlCSSOutput page(&css, false);
    page.tableOpenWidths(1, 10, 0);
    page.headerRow("a", nullptr);
    page.newRow();
    // The first 2 is the span and the second the horizontal alignment, which come out as
    // colspan="2" and align="center" on the next cell.
    page.setCellSpan(2, 2);
    page.cell("b");
    page.tableClose();
  }
  EXPECT_EQ(std::string(css.text()),
            "<table class=\"btdumpborder\">\n<tr>\n<td class=\"btdumpheader\">\na</td>\n</tr>\n<tr>\n"
            "<td class=\"btdumpbody\" colspan=\"2\" align=\"center\">\nb</td>\n</tr>\n</table>\n");
  // Style 5 is a colour and ignores the table kind: 5 - 3 = 2 picks "btredcell". Style 11 picks
  // the last row of the table of names and kind 2 its third column. Kind 3 and style 0 lie
  // outside, so they give no class.
  EXPECT_EQ(txtHtmlCSSOutput::cellClassName(5, 2), std::string("btredcell"));
  EXPECT_EQ(txtHtmlCSSOutput::cellClassName(11, 2), std::string("btversbodynowrap"));
  EXPECT_EQ(txtHtmlCSSOutput::cellClassName(1, 3), nullptr);
  EXPECT_EQ(txtHtmlCSSOutput::cellClassName(0, 0), nullptr);
}

// A memory stream with the name of a page file.
class namedStream : public txtStringOutputStream {
 public:
  namedStream() : txtStringOutputStream(256) {}
  // The page's own file name is what image() compares a picture's path with, so the picture can be
  // named relative to the page.
  const char* name() const override { return "/srv/reports/page.html"; }
};

TEST_F(HtmlOutput, ImagesIconsAndSymbols) {
  namedStream named;
  {
    txtHtmlOutput page(&named, false, false);
    page.image("/srv/reports/pictures/p0001.ps", 0);
    page.image("/srv/other/p0002.ps", 0);
  }
  EXPECT_STREQ(named.text(), "<img src=\"pictures/p0001.ps\" /><img src=\"other/p0002.ps\" />");
  txtStringOutputStream text(256);
  {
    txtHtmlOutput page(&text, false, false);
    // Numbers 3 and 30 have icons and 43 is the last one. Number 44 falls outside the icon table
    // and goes to the base class, which writes nothing for it, so no empty image element appears.
    page.symbol(3);
    page.symbol(30);
    page.symbol(44);  // no icon, no text symbol
    page.symbol(43);
    page.icon("x", "#map");
  }
  EXPECT_STREQ(text.text(),
               "<img src=\"/icons/eye.png\" /><img src=\"/icons/reset.png\" /><img src=\"/icons/navigator.png\" />"
               "<img src=\"/icons/x.png\" usemap=\"#map\" />");
}

TEST_F(HtmlOutput, CgiHeadersGoOutEvenWhileSuppressed) {
  // The headers reach the stream through writeBytes and not through the text path, so the test
  // needs a stream that records those bytes.
  byteStream bytes;
  txtHtmlOutput page(&bytes, false, false);
  // The filter suppresses what is written inside "hidden", which swallows the ordinary write below
  // but must let the header through.
  page.addXmlFilter("hidden", true);
  page.xmlOpen("hidden");
  page.write("not shown");
  page.cgiTextHeader();
  page.xmlClose();
  EXPECT_STREQ(bytes.text(), "Content-type: text/plain\r\n\r\n");
}

TEST_F(HtmlOutput, FileOutputsAndTheOutputBuiltInMakePages) {
  registerReportOutputs();
  const std::filesystem::path path = user_.path() / "r.html";
  {
    // Kind 3 yields the style-sheet output and kind 0 the plain HTML one. The casts check the
    // concrete class behind the common interface.
    ccRefOutput css = makeTextOutput(3, path.string().c_str());
    ASSERT_NE(dynamic_cast<txtFileCssHtmlOutput*>(css.get()), nullptr);
    css->documentOpen("Report");
    css->write("1 < 2 & 3");
    ccRefOutput html = makeTextOutput(0, (user_.path() / "h.html").string().c_str());
    EXPECT_NE(dynamic_cast<txtFileHtmlOutput*>(html.get()), nullptr);
    // The sub-document takes its name from its parent's, r.html giving r.0001.html, and the parent
    // receives the link to it. The caller owns the result and deletes it.
    txtOutput* sub = css->newSubDocument(subDocumentCssHtml, "next", nullptr, nullptr);
    ASSERT_NE(dynamic_cast<txtFileCssHtmlOutput*>(sub), nullptr);
    delete sub;
  }
  const std::string page = fileText(path);
  EXPECT_NE(page.find("1 &lt; 2 &amp; 3"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"r.0001.html\">next</a> "), std::string::npos);
  // The file holds "\r\n" where the memory streams of the other tests hold "\n", so the expected
  // end differs here.
  EXPECT_TRUE(endsWith(page, "<br/>\r\n</body>\r\n</html>\r\n"));
  EXPECT_TRUE(std::filesystem::exists(user_.path() / "r.0001.html"));
}

TEST_F(HtmlOutput, AppletTextWaitsForItsPicture) {
  txtHtmlOutput page(&text_, false, false);
  // Without appletAtOnce the element is held back, and the archive gets the web folder in front:
  // "jxA.jar" becomes "/webapps/jxA.jar". endJavaPicture then releases the text, even with no
  // picture to finish.
  page.applet("jxA", "jxA.jar", 100, 50, appletJavaPicture);
  EXPECT_STREQ(text_.text(), "");
  page.endJavaPicture(nullptr);
  EXPECT_STREQ(text_.text(),
               "<APPLET code=\"jxA\" archive=\"/webapps/btlib.jar,/webapps/jxA.jar\" width=\"100\" height=\"50\">"
               "<font color='red'>No java applet support</font></APPLET>\n");
}

}  // namespace
