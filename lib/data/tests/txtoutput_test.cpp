// The text output's core: the level report (the output as error sink),
// warnings, long texts and formatted writes, symbols, line numbering and the
// XML element counting.
#include <gtest/gtest.h>

#include <string>

#include "data/memorybudget.h"
#include "data/txtreadyoutputs.h"
#include "test_support.h"

namespace {

struct LevelCase {
  int32_t level;
  const char* expected;
  int thrown;  // -1: no throw, else the stdError_Range level
};

// Each level is reported as a word on the first line; 250 and above throw
// after the text was written, 1001 writes neither word nor line end.
const LevelCase kLevelCases[] = {
    {20, "==Error handler==, level=20\nnote\n", -1},
    {21, "==Error handler==, level=21 (warning)\nnote\n", -1},
    {50, "==Error handler==, level=50 (warning)\nnote\n", -1},
    {51, "==Error handler==, level=51 (error)\nnote\n", -1},
    {100, "==Error handler==, level=100 (error)\nnote\n", -1},
    {101, "==Error handler==, level=101 error\nnote\n", -1},
    {249, "==Error handler==, level=249 error\nnote\n", -1},
    {250, "==Error handler==, level=250 error\nnote\n", 2},
    {251, "==Error handler==, level=251 # severe error ##\nnote\n", 2},
    {500, "==Error handler==, level=500 # severe error ##\nnote\n", 2},
    {501, "==Error handler==, level=501 ## FATAL error ##\nnote\n", 3},
    {1000, "==Error handler==, level=1000 ## FATAL error ##\nnote\n", 3},
    {1001, "==Error handler==, level=1001note\n", 3},
    {-5, "==Error handler==, level=-5\nnote\n", -1},
};

TEST(TxtOutputLevels, ReportWordsLineEndsAndThrows) {
  for (const LevelCase& c : kLevelCases) {
    SCOPED_TRACE(c.level);
    txtStringOutput out(0);
    int thrown = -1;
    try {
      out.message(c.level, "note", 0);
    } catch (stdError_Range level) {
      thrown = level;
    }
    EXPECT_EQ(out.text(), std::string(c.expected));
    EXPECT_EQ(thrown, c.thrown);
    // The output stays usable after a throw.
    out.write("after");
    EXPECT_EQ(out.text(), std::string(c.expected) + "after");
  }
}

TEST(TxtOutputLevels, WarningNeverThrows) {
  txtStringOutput out(0);
  EXPECT_NO_THROW(out.warning("disk nearly full", 0));
  EXPECT_NO_THROW(out.warning(nullptr, 0));
  EXPECT_STREQ(out.text(), "=Warning= disk nearly full\n=Warning= \n");
}

TEST(TxtOutputLevels, InstalledOutputReportsRaisedErrors) {
  txtStringOutput out(0);
  stdErrorSinkScope scope(&out);
  try {
    TR2L_RAISE("Out of bound");
    FAIL() << "no throw";
  } catch (stdError_Range level) {
    EXPECT_EQ(level, stdError_Interface::levelFatal);
  }
  const std::string text = out.text();
  EXPECT_EQ(text.rfind("==Error handler==, level=1000 ## FATAL error ##\nError Out of bound at ", 0), 0u) << text;
  TR2L_WARNING("soft");
  EXPECT_NE(std::string(out.text()).find("=Warning= soft\n"), std::string::npos);
}

// Texts around the size of the scratch buffer arrive whole, converted ones
// (a numbering prefix after every newline) too.
TEST(TxtOutputWrite, LongTextsArriveWhole) {
  for (size_t n : {24000u, 24001u, 32767u, 32768u, 100000u}) {
    SCOPED_TRACE(n);
    txtStringOutput out(0);
    const std::string text(n, 'a');
    out.write(text.c_str());
    EXPECT_EQ(out.text(), text);
  }
  txtStringOutput numbered(0);
  numbered.setNumbering(true);
  const std::string lines(30000, '\n');
  numbered.write(lines.c_str());
  EXPECT_EQ(numbered.length(), 30000u + 9999u * 5u + 20001u * 6u);  // "%04u " grows at 10000
  EXPECT_EQ(std::string(numbered.text()).substr(0, 12), "\n0001 \n0002 ");
}

TEST(TxtOutputWrite, LongFormattedTextsArriveWhole) {
  const std::string text(40000, 'p');
  txtStringOutput out(0);
  out.printf("<%s>", text.c_str());
  EXPECT_EQ(out.text(), "<" + text + ">");
  txtStringOutput raw(0);
  raw.formattedTextOnly("%s|%d", text.c_str(), 7);
  EXPECT_EQ(raw.text(), text + "|7");
  txtStringOutput textOnly(0);
  textOnly.textOnlyPrintf("%s", text.c_str());
  EXPECT_EQ(textOnly.length(), 40000u);
}

// Collected text is charged to a run's memory bound: a growth the bound does
// not leave room for is refused, naming the bound, and the text stays whole;
// without a bound the same text grows freely.
TEST(TxtOutputWrite, CollectedTextIsChargedToTheMemoryBound) {
  const std::string line(1 << 20, 'x');
  {
    const memoryBudgetScope budget(24);
    txtStringOutput out(16);
    // Lines until the bound refuses one (doubling, the buffer passes the bound
    // long before 64 lines).
    size_t lines = 0;
    const std::string raised = raisedMessage([&] {
      for (int more = 0; more < 64; ++more) {
        out.writeText(line.c_str());
        ++lines;
      }
    });
    EXPECT_EQ(raised.rfind("The collected text output needs ", 0), 0u) << raised;
    EXPECT_NE(raised.find("of the run's memory bound of 24 MB (setting run.max_memory_mb)"), std::string::npos) << raised;
    EXPECT_GT(lines, 0u);
    EXPECT_EQ(out.length(), lines * line.size()) << "the refused line is not half written";
    EXPECT_LT(out.capacity(), size_t{24} << 20);
  }
  txtStringOutput free(16);
  for (int i = 0; i < 40; ++i) free.writeText(line.c_str());
  EXPECT_EQ(free.length(), 40 * line.size());
}

TEST(TxtOutputWrite, NumbersAndCounts) {
  txtStringOutput out(0);
  out.writeInt(-12).write(" ").writeUnsigned(4000000000u).write(" ").writeReal(0.25).write(" ").putPoint(1.5, -2);
  EXPECT_STREQ(out.text(), "-12 4000000000 0.25 [1.5,-2]");
  txtStringOutput counted(0);
  counted.countedWrite("a\nb\n\nc");
  counted.countedWrite(nullptr);
  EXPECT_EQ(counted.lineCount(), 3);
}

TEST(TxtOutputWrite, NumberingPrefixesEveryLine) {
  txtStringOutput out(0);
  out.setNumbering(true);
  out.write("first").newLine(1).write("second\nthird").newLine(1);
  EXPECT_STREQ(out.text(), "first\n0001 second\n0002 third\n0003 ");
  out.setNumbering(false);
  out.write("x\ny");
  EXPECT_STREQ(out.text(), "first\n0001 second\n0002 third\n0003 x\ny");
}

TEST(TxtOutputWrite, PageHeadRulesAndParagraphs) {
  txtStringOutput out(0);
  out.documentOpen("Ports");
  out.paragraph("text");
  out.heading("Title", 1);
  out.horizontalLine();
  EXPECT_EQ(std::string(out.text()), "== Ports ==\n\n\ntext\nTitle\n\n" + std::string(80, '-') + "\n");
  txtStringOutput untitled(0);
  untitled.documentOpen(nullptr);
  EXPECT_STREQ(untitled.text(), "");
}

struct SymbolCase {
  int32_t number;
  const char* text;
  const char* xml;
};

const SymbolCase kSymbols[] = {
    {1, "{zoom}", "magnify"}, {7, "{x}", "sort"},        {22, "{v}", "down"},
    {32, "{->}", "command"},  {38, "{Green Star}", "GreenStar"}, {41, "{ }", "empty_12"},
    {43, "<--->", "navigator"}, {30, "", ""},            {33, "", ""},
    {0, "", ""},              {44, "", ""},              {-1, "", ""},
};

TEST(TxtOutputSymbols, TextAndXmlNames) {
  for (const SymbolCase& c : kSymbols) {
    SCOPED_TRACE(c.number);
    txtStringOutput text(0);
    text.symbol(c.number);
    text.scriptIcon("popup", c.number);
    EXPECT_EQ(text.text(), std::string(c.text) + c.text);
    txtStringOutputStream stream(0);
    txtXmlOutput xml(&stream);
    xml.symbol(c.number);
    EXPECT_STREQ(stream.text(), c.xml);
  }
}

TEST(TxtOutputXml, CountingAndRoot) {
  txtOutputNoppes out;
  EXPECT_EQ(raisedMessage([&] { out.xmlClose(); }), "xml counting wrong");
  out.xmlOpen("a");
  EXPECT_TRUE(out.xmlClose());
  out.xmlOpen("a");
  out.xmlOpen("b");
  EXPECT_FALSE(out.xmlClose());
  EXPECT_TRUE(out.xmlClose());
  EXPECT_EQ(raisedMessage([&] { out.xmlClose(); }), "xml counting wrong");
}

// Text inside a filtered element never reaches the stream; the filter is
// lifted when the element closes.
TEST(TxtOutputXml, FilterSuppressesInsideMatchingElements) {
  txtStringOutput out(0);
  out.addXmlFilter("secret", true);
  out.addXmlFilter("tmp", false);
  out.write("a");
  out.xmlOpen("secret");
  out.write("b").newLine(1);
  out.xmlOpen("inner");
  out.write("c");
  out.xmlClose();
  out.xmlClose();
  out.xmlOpen("secrets");
  out.write("d");
  out.xmlClose();
  out.xmlOpen("tmpfile");
  out.write("e");
  out.xmlClose();
  EXPECT_STREQ(out.text(), "ad");
}

}  // namespace
