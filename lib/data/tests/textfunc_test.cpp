/*
 * Checks the text helpers for HTML escaping, quoting, lower-casing and bounded formatting, mostly
 * through tables of input and expected output. Null, empty and overlong input appear beside the
 * ordinary cases, and a failing row prints its input. The last test changes the process-wide
 * locale and restores it before its final checks.
 */
#include "data/textfunc.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "data/stderror.h"

namespace {

TEST(TextFunctions, HtmlEscape) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"a b", "a&nbsp;b"},
      {"line\nnext", "line<br/>next"},
      {"R&D", "R&amp;D"},
      {"&amp;", "&amp;amp;"},  // every ampersand once, never twice
      {"<\"x\">", "&lt;&quot;x&quot;&gt;"},
      {"plain", "plain"},
      {"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(htmlEscape(c.text), c.expected) << (c.text ? c.text : "(null)");
  }
}

// Escaping that does not fit the scratch buffer is cut before an entity.
TEST(TextFunctions, HtmlEscapeOfLongTextStaysInsideItsBuffer) {
  std::string ampersands(10000, '&');
  std::string escaped = htmlEscape(ampersands.c_str());
  // One byte goes to the terminator and the division rounds down to whole five-byte entities: a
  // size of 1024, for example, would give 1023 / 5 * 5 = 1020.
  EXPECT_EQ(escaped.size(), (scratchBufferSize - 1) / 5 * 5);
  EXPECT_EQ(escaped.substr(escaped.size() - 5), "&amp;");
}

TEST(TextFunctions, QuoteIfNeeded) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"  word  ", "word"},
      {"two words", "'two words'"},
      {"snake_case_42", "snake_case_42"},
      {"", ""},
      {" \t\n ", ""},
      {nullptr, ""},
      {"a-b", "'a-b'"},
      {"gr\xC3\xBC\xC3\x9F", "'gr\xC3\xBC\xC3\x9F'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quoteIfNeeded(c.text), c.expected) << (c.text ? c.text : "(null)");
  }
  // A long text that needs quotes keeps both apostrophes.
  std::string longText = "x " + std::string(900, 'y');
  std::string quoted = quoteIfNeeded(longText.c_str()).c_str();
  // The text has 902 characters, so the result is cut to 765 of them plus the two apostrophes.
  EXPECT_EQ(quoted.size(), 767u);
  EXPECT_EQ(quoted.front(), '\'');
  EXPECT_EQ(quoted.back(), '\'');
  EXPECT_EQ(quoted.substr(1, 3), "x y");
}

TEST(TextFunctions, LowerCaseInPlace) {
  char text[] = "ABC def 123";
  EXPECT_EQ(strLower(text), text);
  EXPECT_STREQ(text, "abc def 123");
  EXPECT_EQ(strLower(nullptr), nullptr);
}

TEST(TextFunctions, BoundedFormattingInTheCLocale) {
  char buffer[8] = "#######";
  // Eight bytes hold seven characters and the terminator; the call answers true although the text
  // was cut.
  EXPECT_TRUE(strFormatN(buffer, sizeof buffer, "%s", "0123456789"));
  EXPECT_STREQ(buffer, "0123456");
  char untouched[4] = "abc";
  EXPECT_TRUE(strFormatN(untouched, 0, "%d", 12));
  EXPECT_STREQ(untouched, "abc");

  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale may overwrite the string behind the returned pointer.
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  char number[100];
  // Under this locale plain printf would write a decimal comma, "2,500".
  strFormatN(number, sizeof number, "%.3f", 2.5);
  strLabelSize<40> label;
  label.format("%g", 0.25);
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_STREQ(number, "2.500");
  EXPECT_EQ(label, "0.25");
}

}  // namespace
