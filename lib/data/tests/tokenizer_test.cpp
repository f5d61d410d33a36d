#include "data/tokenizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every token of a text, with "<none>" for the end.
std::vector<std::string> tokens(const char* text, char separator = 0) {
  strTokenizer tokenizer(text);
  std::vector<std::string> out;
  for (int i = 0; i < 100; ++i) {
    const char* token = tokenizer.nextToken(separator);
    if (!token) break;
    out.emplace_back(token);
  }
  return out;
}

using Tokens = std::vector<std::string>;

TEST(Tokenizer, Tokens) {
  struct Case {
    const char* name;
    const char* text;
    char separator;
    Tokens expected;
  };
  const Case cases[] = {
      {"words and a quoted string", "a 'b c' d", 0, {"a", "b c", "d"}},
      {"separator keeps inner blanks", "x, y ,z", ',', {"x", "y ", "z"}},
      {"empty field ends the tokens", "a,,b", ',', {"a"}},
      {"two single quotes: empty token", "'' x", 0, {"", "x"}},
      {"doubled quotes stay", "'it''s' \"say \"\"hi\"\"\"", 0, {"it''s", "say \"\"hi\"\""}},
      {"other quote inside", "\"it's\" 'a\"b'", 0, {"it's", "a\"b"}},
      {"unterminated quote runs to the end", "'abc def", 0, {"abc def"}},
      {"quote right after a word", "ab'c d'", 0, {"ab'c", "d'"}},
      {"blanks only", " \t\r\n ", 0, {}},
      {"empty", "", 0, {}},
      {"tabs and line ends", "\tone\r\ntwo\n", 0, {"one", "two"}},
      {"separator at the end", "a;b;", ';', {"a", "b"}},
      {"separator right after a quote: empty field", "'a,b',c", ',', {"a,b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.text, c.separator), c.expected) << c.name;
}

TEST(Tokenizer, RestartAndBorrowedText) {
  char text[] = "one two";
  strTokenizer borrowed(text, true);
  EXPECT_STREQ(borrowed.nextToken(), "one");
  EXPECT_STREQ(text, "one two");  // tokens come from a work copy
  borrowed.restart();
  EXPECT_STREQ(borrowed.nextToken(), "one");
  EXPECT_STREQ(borrowed.nextToken(), "two");
  EXPECT_EQ(borrowed.nextToken(), nullptr);
  EXPECT_EQ(borrowed.nextToken(), nullptr);

  strTokenizer none(nullptr, true);
  EXPECT_EQ(none.nextToken(), nullptr);
  EXPECT_EQ(none.keywordIndex(0, {"a"}), -1);
  EXPECT_EQ(none.replaceAll("a", "b"), nullptr);
  strTokenizer nullCopy(nullptr);
  EXPECT_STREQ(nullCopy.text(), "");
}

TEST(Tokenizer, KeywordIndex) {
  strTokenizer text("abcd");
  EXPECT_EQ(text.keywordIndex(10, {"ab", "abc"}), 10);  // the first match wins
  EXPECT_EQ(text.keywordIndex(10, {"x", "abc"}), 11);
  EXPECT_EQ(text.keywordIndex(0, {"ABC"}), -1);  // case sensitive
  EXPECT_EQ(text.keywordIndex(0, {"abcde"}), -1);
  EXPECT_EQ(text.keywordIndex(0, {"x", nullptr, "abc"}), -1);  // null ends the list
  text.nextToken();
  EXPECT_EQ(text.keywordIndex(5, {"abcd"}), 5);  // the text, not the cursor
  strTokenizer extension("java");
  EXPECT_EQ(extension.keywordIndex(0, {"html", "java"}), 1);
}

TEST(Tokenizer, ReplaceAll) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
  };
  const Case cases[] = {
      {"banana", "a", "bb", "bbbnbbnbb"},
      {"banana", "an", "", "ba"},
      {"banana", "ana", "X", "bXna"},  // not overlapping
      {"aaaa", "aa", "a", "aa"},
      {"abc", "x", "y", "abc"},
      {"abc", "", "y", "abc"},
      {"", "a", "b", ""},
      {"a.b.c", ".", "::", "a::b::c"},
      {"end", "end", "start", "start"},
  };
  for (const Case& c : cases) {
    strTokenizer tokenizer(c.text);
    EXPECT_STREQ(tokenizer.replaceAll(c.pattern, c.replacement), c.expected) << c.text << " " << c.pattern;
    EXPECT_STREQ(tokenizer.text(), c.expected);
  }
  strTokenizer missing("abc");
  EXPECT_STREQ(missing.replaceAll(nullptr, "x"), "abc");
  EXPECT_STREQ(missing.replaceAll("a", nullptr), "abc");
}

// Many growing replacements never write past a buffer: the result gets room.
TEST(Tokenizer, ReplaceAllGrowsAsNeeded) {
  std::string text(5000, 'a');
  strTokenizer tokenizer(text.c_str());
  const char* result = tokenizer.replaceAll("a", "xyz");
  std::string expected;
  for (int i = 0; i < 5000; ++i) expected += "xyz";
  EXPECT_EQ(std::string(result), expected);
  EXPECT_STREQ(tokenizer.nextToken(), result);  // the work copy follows the grown text
}

// A caller's buffer is written only within its size; a longer result moves
// to the tokenizer's own buffer and leaves the caller's text as it was.
TEST(Tokenizer, ReplaceAllInACallersBuffer) {
  char roomy[32] = "a-b-c";
  strTokenizer inPlace(strTokenizer::Buffer{roomy, sizeof roomy});
  EXPECT_EQ(inPlace.replaceAll("-", "--"), roomy);
  EXPECT_STREQ(roomy, "a--b--c");

  char tight[6] = "a-b-c";
  strTokenizer moved(strTokenizer::Buffer{tight, sizeof tight});
  const char* result = moved.replaceAll("-", "--");
  EXPECT_NE(result, tight);
  EXPECT_STREQ(result, "a--b--c");
  EXPECT_STREQ(tight, "a-b-c");

  const char* literal = "x+y";
  strTokenizer readOnly(literal, true);
  EXPECT_STREQ(readOnly.replaceAll("+", "-"), "x-y");  // never writes into the borrowed text
  EXPECT_STREQ(literal, "x+y");
}

TEST(Tokenizer, Hash) {
  EXPECT_EQ(strHash("abc", 3), 26499u);
  const unsigned char e9 = 0xe9;
  EXPECT_EQ(strHash(&e9, 1), 268435225u);
  EXPECT_EQ(strHash("abc", 0), 0u);
  EXPECT_EQ(strHash("\x7e", 1), 126u);  // the identifier hash of "c" hashes this byte
  std::string longName(200, 'z');
  EXPECT_LT(strHash(longName.data(), longName.size()), 1u << 28);  // 28 bits
  // The ELF hash, computed independently with the bytes taken as signed values.
  const char* names[] = {"cos", "sinh", "atan2", "a_very_long_function_name_beyond_eight"};
  for (const char* name : names) {
    uint32_t h = 0;
    for (const char* p = name; *p; ++p) {
      h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
      if (uint32_t g = h & 0xF0000000u) h ^= g >> 24;
      h &= 0x0FFFFFFFu;
    }
    EXPECT_EQ(strHash(name, std::strlen(name)), h) << name;
  }
}

}  // namespace
