// The XML flavour: declaration, indented tags, escaped texts, element names
// made well-formed, text and empty elements, no end tags after destruction.
// With expat installed every document is also read back by it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tests/temp_userdir.h"
#include "data/txtreadyoutputs.h"
#include "test_support.h"

#ifdef TR2L_HAVE_EXPAT
#include <expat.h>
#endif

namespace {

// What expat makes of a document: the element names in order and the text.
struct ParsedXml {
  // Stays false when expat is not built in, so callers look at kHaveExpat before they trust this
  // result.
  bool wellFormed = false;
  std::vector<std::string> elements;
  std::string text;
};

ParsedXml parse(const std::string& document) {
  ParsedXml result;
#ifdef TR2L_HAVE_EXPAT
  // A null encoding lets expat take it from the document's own declaration.
  XML_Parser parser = XML_ParserCreate(nullptr);
  // The handlers are lambdas without captures, as a C interface needs; they reach result through
  // this pointer.
  XML_SetUserData(parser, &result);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char**) {
        static_cast<ParsedXml*>(data)->elements.push_back(name);
      },
      [](void*, const XML_Char*) {});
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    // Expat may deliver one text in several pieces and without an ending zero, so each piece is
    // appended by its length.
    static_cast<ParsedXml*>(data)->text.append(text, static_cast<size_t>(length));
  });
  // The final 1 marks the document as complete, which makes elements left open an error.
  result.wellFormed =
      XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
#else
  (void)document;
#endif
  return result;
}

#ifdef TR2L_HAVE_EXPAT
// A constant instead of an #ifdef in each test keeps the parsing code of the tests compiled in
// both builds.
constexpr bool kHaveExpat = true;
#else
constexpr bool kHaveExpat = false;
#endif

TEST(TxtXmlOutput, TitledDocumentWithIndentedChildren) {
  txtStringOutputStream stream(0);
  {
    txtXmlOutput xml(&stream);
    xml.documentOpen("report");
    // Attributes are handed over ready-made, quotes included, and appear unchanged in the tag.
    xml.xmlOpen("ports", "count=\"2\"");
    xml.xmlTextElement("port", "a<b & c");
    xml.xmlEmptyElement("gap", "width=\"3\"");
    xml.xmlClose();
    xml.xmlTextElement("note", "done");
    // True means that this call closed the last open element, the root.
    EXPECT_TRUE(xml.xmlClose());
  }
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<report>\n"
      "  <ports count=\"2\">\n"
      "    <port>\n"
      "      a&lt;b &amp; c\n"
      "    </port>\n"
      "    <gap width=\"3\"/>\n"
      "  </ports>\n"
      "  <note>\n"
      "    done\n"
      "  </note>\n"
      "</report>\n";
  EXPECT_EQ(stream.text(), expected);
  // Placed after the text comparison, so that check also runs where expat is not installed.
  if (!kHaveExpat) GTEST_SKIP() << "expat not installed";
  const ParsedXml parsed = parse(stream.text());
  EXPECT_TRUE(parsed.wellFormed);
  EXPECT_EQ(parsed.elements, (std::vector<std::string>{"report", "ports", "port", "gap", "note"}));
  // Searched for, not compared as a whole, because the indentation and line ends around it also
  // arrive as text.
  EXPECT_NE(parsed.text.find("a<b & c"), std::string::npos);
}

// Element names from labels and texts from tables stay well-formed.
TEST(TxtXmlOutput, LabelsTablesAndSymbolsStayWellFormed) {
  txtStringOutputStream stream(0);
  {
    txtXmlOutput xml(&stream);
    // A name may not start with a digit, so an underscore is put in front. The blank, the
    // ampersand and the second blank become three more: _2_reports___more.
    xml.documentOpen("2 reports & more");
    xml.textField("Port list (2)", "<none>", "ports", 10, true, nullptr, 0, false, false, false);
    xml.xmlOpen("table");
    xml.headerRow("x>y", "z", nullptr);
    xml.bodyRow("1", "2", nullptr);
    xml.tableClose();
    xml.symbol(10);
    // Closes the "table" element opened by hand; tableClose ends just the rows. The labelled check
    // box that follows is then a child of the root.
    xml.xmlClose();
    xml.labelledCheckBox("on", true, "on", nullptr, true, true, true);
    xml.xmlClose();
  }
  const std::string document = stream.text();
  EXPECT_NE(document.find("<_2_reports___more>\n"), std::string::npos) << document;
  EXPECT_NE(document.find("<Port_list__2_>\n"), std::string::npos) << document;
  EXPECT_NE(document.find("x&gt;y\tz\n1\t2\n"), std::string::npos) << document;
  if (!kHaveExpat) GTEST_SKIP() << "expat not installed";
  EXPECT_TRUE(parse(document).wellFormed) << document;
}

// Texts are UTF-8 in a document declared so; control characters and bytes
// that are no UTF-8 become U+FFFD, and expat reads the rest back unchanged.
TEST(TxtXmlOutput, ForeignCharactersKeepTheDocumentWellFormed) {
  struct Case {
    const char* text;
    const char* read;
  };
  // Each rejected byte gets its own U+FFFD: two for the overlong pair, three for the surrogate.
  // U+FFFE is correctly encoded but not allowed in XML, so its three bytes are replaced too, while
  // the four-byte character passes.
  const Case cases[] = {
      {"5 \xC2\xB5m", "5 \xC2\xB5m"},
      {"bell\x07 and \x1B", "bell\xEF\xBF\xBD and \xEF\xBF\xBD"},
      {"latin \xB5 cut \xC2", "latin \xEF\xBF\xBD cut \xEF\xBF\xBD"},
      {"overlong \xC0\xAF, surrogate \xED\xA0\x80", "overlong \xEF\xBF\xBD\xEF\xBF\xBD, surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xEF\xBF\xBE not a character, \xF0\x9F\x98\x80 is", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD not a character, \xF0\x9F\x98\x80 is"},
  };
  for (const Case& c : cases) {
    txtStringOutputStream stream(0);
    {
      txtXmlOutput xml(&stream);
      xml.documentOpen("report");
      xml.xmlTextElement("note", c.text);
      xml.xmlClose();
    }
    const std::string document = stream.text();
    EXPECT_EQ(document.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << document;
    // The raw document can be searched directly because none of these texts contains a character
    // that needs escaping.
    EXPECT_NE(document.find(c.read), std::string::npos) << document;
    // Continues instead of skipping, so the remaining cases still get their check of the raw
    // document.
    if (!kHaveExpat) continue;
    const ParsedXml parsed = parse(document);
    EXPECT_TRUE(parsed.wellFormed) << c.text;
    EXPECT_NE(parsed.text.find(c.read), std::string::npos) << parsed.text;
  }
}

TEST(TxtXmlOutput, OpenElementsGetNoEndTags) {
  TempUserDir user;
  {
    txtFileXmlOutput xml("~/data.xml", "w");
    xml.documentOpen("data");
    xml.xmlOpen("open");
    // Text from write gets neither indentation nor a line end, so the file stops right after it,
    // with both elements still open.
    xml.write("text");
  }
  // The file has CR LF line ends, where the memory stream in the other tests has a bare LF.
  EXPECT_EQ(readFileBytes(user.file("data.xml")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<data>\r\n  <open>\r\ntext");
}

TEST(TxtXmlOutput, SuppressedElementsWriteNoTags) {
  txtStringOutputStream stream(0);
  txtXmlOutput xml(&stream);
  xml.addXmlFilter("hidden", true);
  xml.xmlOpen("shown");
  xml.xmlOpen("hidden");
  // The filter covers whatever lies inside the hidden element, tags of nested and empty elements
  // included.
  xml.xmlTextElement("inner", "t");
  xml.xmlEmptyElement("empty", nullptr);
  // Suppressed elements still count and need their close. This one lifts the filter, and the next
  // writes the end tag of "shown".
  xml.xmlClose();
  xml.xmlClose();
  EXPECT_STREQ(stream.text(), "<shown>\n</shown>\n");
}

}  // namespace
